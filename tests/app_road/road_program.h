// The program of a road suite, started once and shared by the suite's walks: the program folder
// with the shipped resources, the program's parts installed and its top-level object with main
// window 0, as the entry point starts it, on the real X11 screen.  `RoadWalk` is the fixture of
// such a suite: the program starts before its first case and ends after its last; each case
// opens the pictures it walks on and leaves the program as it found it (no picture open, the
// window's size and docks, the tool, the colours and the tool brushes as at the start).
//
//     class LayerPanelRoad : public roadtest::RoadWalk {};
//     TEST_F(LayerPanelRoad, ANewLayerTakesAStroke) {
//         open("../shared/testdata/psd/rgb8/basic/pt_1layer.psd", "layers.psd");
//         road.mouse_stroke(road.at(10, 20), road.at(50, 20));
//         ...
//     }
//
// A suite whose program needs files in its folder before the start (settings, key bindings, a
// palette, tips, pages) gives them in its own SetUpTestSuite: `start_program(prepare)`.  A walk
// that checks what the program keeps across a restart ends it (`end_program`, which writes the
// settings as closing window 0 does) and starts it again on the same folder (`restart_program`).
#pragma once

#include "tests/app_road/road.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace paint {
class c_brush;
}

namespace roadtest {

// Puts files into the program folder (a system path) before the program starts.
using Prepare = std::function<void(const std::string& dir)>;

// Writes the text into the file under the program folder, making its folders.
void write_file(const std::string& dir, const std::string& relative, const std::string& text);
// The file's bytes, empty when it cannot be read.
std::string read_file(const std::string& path);

class RoadProgram {
public:
    // A fresh program folder with the shipped resources, `prepare` run on it, then the program
    // started with window 0 shown.
    explicit RoadProgram(const Prepare& prepare = {});
    // Ends the program when it runs and removes the folder.
    ~RoadProgram();
    RoadProgram(const RoadProgram&) = delete;
    RoadProgram& operator=(const RoadProgram&) = delete;

    // Whether the program runs with window 0 exposed on the screen.
    bool running() const { return top_ != nullptr && form_ != nullptr; }
    // Ends the program as closing window 0 does (the settings written, the event loop left),
    // every picture closed unsaved first; the event loop's result, -1 when it did not run.
    int end();
    // Starts the program again on the same folder, after `prepare`.
    void restart(const Prepare& prepare = {});

    paint::c_paint_app* app() const;
    TQuorvelForm* form() const { return form_; }
    // The program folder as the system names it.
    const std::string& dir() const { return parts_.dir; }

    // Closes every open picture without a question (and any dialog or menu a failed walk left
    // open), then puts the window's size and docks, the tool, the colours and the tool brushes
    // back as they were when the program started.
    void reset();

private:
    void start(const Prepare& prepare);

    RoadParts parts_;
    std::unique_ptr<paint::c_seam_guard> guard_;
    std::unique_ptr<qv7_qt> top_;
    TQuorvelForm* form_ = nullptr;
    QSize start_size_;
    QByteArray start_layout_;
    std::vector<std::unique_ptr<paint::c_brush>> start_brushes_;
};

// The fixture of a road suite (see the top of the file).
class RoadWalk : public ::testing::Test {
public:
    static void SetUpTestSuite() { start_program(); }
    static void TearDownTestSuite() { end_program(); }

protected:
    // The suite's program, started when none runs.
    static void start_program(const Prepare& prepare = {});
    // Ends the suite's program and removes its folder.
    static void end_program();
    // Ends the program (its settings written) and starts it again on the same folder; `road`
    // then knows the new main window and no picture.
    void restart_program(const Prepare& prepare = {});
    static RoadProgram& program();

    void SetUp() override;
    void TearDown() override;

    // Opens a writable copy of the file (a corpus path from the project root, or a path inside
    // the program folder) under the name in the program folder, as the command line opens a
    // file, and attaches `road` to its page once the picture is drawn; the copy's path.
    std::string open(const std::string& source, const std::string& name);
    // Attaches `road` again to the current page (after a new tab or picture).
    void attach();

    Road road;
};

} // namespace roadtest
