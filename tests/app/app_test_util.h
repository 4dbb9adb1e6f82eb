// What the application object's tests share: a Qt application, a program folder of the
// test's own (with or without the shipped resources) and application parts that record every
// step and can make one fail.
#pragma once

#include "app/app_object.h"
#include "app/app_parts.h"
#include "app/app_state.h"
#include "app/cmd_info.h"
#include "app/command_blocks.h"
#include "app/commands.h"
#include "platform/path_map.h"
#include "tests/support/app_fixture.h"

#include <QApplication>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace qvtest {

inline void ensure_qapp()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "test_app";
        static char* argv[] = {name, nullptr};
        static QApplication* app = new QApplication(argc, argv);
        (void)app;
    }
}

// A fresh folder under /tmp, removed with its content when the object goes.  With
// `resources` the shipped cursor and icon folders are copied into it.
class ProgramDir {
public:
    explicit ProgramDir(bool resources = true)
    {
        char pattern[] = "/tmp/qv-app-XXXXXX";
        system_path = mkdtemp(pattern);
        if (resources) {
            const std::string cmd = std::string("cp -r '") + QV_SOURCE_DIR + "/resources/cursor' '" +
                                    QV_SOURCE_DIR + "/resources/icon' '" + system_path + "/'";
            if (std::system(cmd.c_str()) != 0)
                system_path.clear();
        }
    }
    ~ProgramDir()
    {
        if (!system_path.empty())
            std::system(("rm -rf '" + system_path + "'").c_str());
    }
    ProgramDir(const ProgramDir&) = delete;
    ProgramDir& operator=(const ProgramDir&) = delete;

    std::string program() const { return platform::to_program_path(system_path); }
    std::string file(const std::string& relative) const { return system_path + "/" + relative; }

    std::string system_path;
};

// The parts of an application in a test folder: they record each step, check when the
// application is reachable, and make the step named `fail_at` throw.  A fake colour model
// keeps the listener the application registers and, at the step where the colour model goes
// (it writes its colours then), tells whatever listener it still holds.
class RecordingParts : public paint::c_app_parts {
public:
    explicit RecordingParts(const std::string& program_dir) : dir_(program_dir) {}

    std::string program_dir() override { return dir_; }
    void step(const char* name) override
    {
        steps.push_back(name);
        app_reachable.push_back(paint::get_app() != nullptr);
        if (name == std::string("color_mgr") && building_done)
            for (paint::c_app_impl* l : color_listeners)
                on_color_change(l);
        if (fail_at == name && !building_done)
            throw "error";
    }
    void attach_color_listener(paint::c_app_impl* l) override { color_listeners.push_back(l); }
    void detach_color_listener(paint::c_app_impl* l) override
    {
        for (auto it = color_listeners.begin(); it != color_listeners.end(); ++it)
            if (*it == l) {
                color_listeners.erase(it);
                break;
            }
    }

    std::vector<std::string> steps;
    std::vector<bool> app_reachable;
    std::string fail_at;
    // Set by the test between construction and destruction.
    bool building_done = false;
    std::vector<paint::c_app_impl*> color_listeners;
    std::function<void(paint::c_app_impl*)> on_color_change = [](paint::c_app_impl*) {};

private:
    std::string dir_;
};

// The seams of a test of the application object: the application state answers the
// application's slots from the object under test (nothing while there is none), and the real
// command table lets the settings write the shortcut file; the tool, brush, colour, canvas and
// script slots are the fake's.
class AppTestSeams : public AppSeams {
public:
    AppTestSeams()
    {
        use_commands(paint::command_table());
        paint::c_seams table = paint::seams();
        paint::put_app_state(table);
        paint::install_seams(table);
    }
};

// Puts the handlers of every block in the dispatcher, and the ones it found back when it goes.
struct installed_blocks {
    installed_blocks()
    {
        for (int b : blocks)
            saved.push_back(paint::command_block(b));
        paint::install_command_blocks();
    }
    ~installed_blocks()
    {
        for (std::size_t i = 0; i < saved.size(); ++i)
            paint::set_command_block(blocks[i], saved[i]);
    }
    installed_blocks(const installed_blocks&) = delete;
    installed_blocks& operator=(const installed_blocks&) = delete;

    static constexpr int blocks[] = {paint::CMD_BLOCK_FILE,  paint::CMD_BLOCK_EDIT,   paint::CMD_BLOCK_IMAGE,
                                     paint::CMD_BLOCK_LAYER, paint::CMD_BLOCK_SELECT, paint::CMD_BLOCK_PATH,
                                     paint::CMD_BLOCK_TOOL,  paint::CMD_BLOCK_SOUND,  paint::CMD_BLOCK_BRUSH_PRESET,
                                     paint::CMD_BLOCK_WINDOW, paint::CMD_BLOCK_SETTING};
    std::vector<paint::c_command_block*> saved;
};

} // namespace qvtest

