// The painting recorder of a picture: the sequence of brush-engine operations applied to the
// picture (paint operations opened and closed, strokes with their points, current-command
// changes), kept so that it can be played back into a picture later.
//
// The brush engine and the picture's command setter feed the picture's recorder, each only
// while the picture's recording check (CPicture::is_recording) answers yes.  The program never
// switches the check on, so nothing is recorded and a replay finds an empty list; tests switch
// it on with set_recording_check.  A replay repeats the recorded edits through the engine's
// live-input entry points (seams/app/stroke_replay.h), with the brush and colour current at
// the time of the replay.  GUI thread only.
#pragma once

#include "foundation/ptrvector.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace paint {

class CPicture;

// The recorder interface; every operation does nothing here.
class i_anime_logger {
public:
    virtual ~i_anime_logger() = default;
    // The first, a next and the last point of a stroke.
    virtual void stroke_begin(double x, double y, double pressure, int time) {}
    virtual void stroke_point(double x, double y, double pressure, int time) {}
    virtual void stroke_end(double x, double y, double pressure, int time) {}
    // A paint operation was opened with this mode (tool id), or closed.
    virtual void begin_paint(int mode) {}
    virtual void end_paint() {}
    // The picture's current command changed.
    virtual void set_command(int command_id) {}
    // Plays the recording back into the picture.
    virtual void replay(CPicture* picture) {}

    // Set when the recorder is made; clear while it is the target of a replay, so that a
    // replay does not record itself.
    bool enabled = true;
};

// What a recorded command replays into.
struct c_anime_context {
    CPicture* picture;
};

// One recorded command.
class c_anime_cmd {
public:
    virtual ~c_anime_cmd() = default;
    virtual void replay(c_anime_context& context) = 0;
};

// A stroke: its points through the engine's stroke_begin, stroke_point and stroke_end.  A
// stroke of fewer than three points (a click) is skipped.
class cac_stroke : public c_anime_cmd {
public:
    struct c_point {
        float x;
        float y;
        // 0 for the first and the last point of a stroke.
        float pressure;
        // The engine's time stamp, truncated toward zero.
        std::int32_t time;
    };

    void replay(c_anime_context& context) override;

    std::vector<c_point> points;
};

// The engine's begin_paint (the picture, no owning view, the mode).
class cac_be_begin_paint : public c_anime_cmd {
public:
    explicit cac_be_begin_paint(int m) : mode(m) {}
    void replay(c_anime_context& context) override;
    int mode;
};

// The engine's end_paint.
class cac_be_end_paint : public c_anime_cmd {
public:
    void replay(c_anime_context& context) override;
};

// The picture's set_command (the id, no handler object).
class cac_set_command : public c_anime_cmd {
public:
    explicit cac_set_command(int id) : command_id(id) {}
    void replay(c_anime_context& context) override;
    int command_id;
};

class c_anime_logger : public i_anime_logger {
public:
    // An empty recorder: no command, no open stroke.
    c_anime_logger() = default;
    // Deletes the recorded commands and the open stroke.
    ~c_anime_logger() override;
    c_anime_logger(const c_anime_logger&) = delete;
    c_anime_logger& operator=(const c_anime_logger&) = delete;

    // A new open stroke with the point at pressure 0 (an open stroke that never ended is
    // dropped).
    void stroke_begin(double x, double y, double pressure, int time) override;
    // The point with its pressure; nothing without an open stroke.
    void stroke_point(double x, double y, double pressure, int time) override;
    // The point at pressure 0, and the stroke joins the list; nothing without an open stroke.
    void stroke_end(double x, double y, double pressure, int time) override;
    void begin_paint(int mode) override;
    void end_paint() override;
    void set_command(int command_id) override;
    // Nothing unless the target is a document picture (Pic).  Clears the enabled flag of the
    // target's recorder, replays every command in recording order, and sets the flag again
    // (also when a command fails).  The recording stays and can be replayed again.
    void replay(CPicture* picture) override;

    ptrvector<c_anime_cmd> commands; // owned, in recording order
    cac_stroke* open_stroke = nullptr; // owned while open

private:
    void add_point(double x, double y, double pressure, int time);
    // The list owns the command from here on.
    void append(std::unique_ptr<c_anime_cmd> cmd);
};

// Plays the picture's recording back into it; nothing for null or a picture without a
// recorder.
void replay_recording(CPicture* picture);

// The recording check of every picture: off in the program; a test seam switches it on.
void set_recording_check(bool on);
bool recording_check();

} // namespace paint
