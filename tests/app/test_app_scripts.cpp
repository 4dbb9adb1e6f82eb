// The application's script host: made at start-up over the program folder's scripts, reached
// through the script menu's titles and the dispatcher's script block, gone at shutdown.
#include "tests/app/app_test_util.h"

#include "platform/debug_output.h"
#include "scripting/script_host.h"
#include "seams/app/app_seam.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(AppScripts, TheHostRunsTheStartUpModuleAndTheMenuThroughTheDispatcher)
{
    qvtest::ensure_qapp();
    qvtest::AppTestSeams seams;
    paint::install_command_blocks();
    qvtest::ProgramDir dir(false);
    std::system(("mkdir -p '" + dir.file("script/menu") + "'").c_str());
    // Initialising the global calls start(), so loading the module is enough to print the line.
    std::ofstream(dir.file("script/qv.qas")) << "int g = start();\nint start() { qv_dputs(\"qv started\"); return 1; }\n";
    // The line names the file, the function and, after the #, the menu title; neither the # nor
    // the line ending may show up in the title read back below.
    std::ofstream(dir.file("script/menu/list.txt")) << "a.qas go #Tools/Go\r\n";
    std::ofstream(dir.file("script/menu/a.qas")) << "void go() { qv_dputs(\"menu ran\"); }\n";
    std::vector<std::string> lines;
    // The hook has to be in place before the application is built, since the start-up module
    // prints during construction.
    platform::set_debug_output_hook([&](const std::string& s) { lines.push_back(s); });
    auto count = [&](const std::string& text) {
        int n = 0;
        // Matches on part of a line, so text added around the message does not matter.
        for (const std::string& line : lines)
            n += line.find(text) != std::string::npos;
        return n;
    };
    qvtest::RecordingParts parts(dir.program());
    {
        paint::c_paint_app app(parts);
        ASSERT_NE(paint::qas::script_host(), nullptr);
        EXPECT_EQ(count("qv started"), 1);
        std::vector<std::string> titles;
        EXPECT_TRUE(paint::file_menu_host().script_menu_titles(titles));
        EXPECT_EQ(titles, std::vector<std::string>{"Tools/Go"});
        // The only menu entry answers to command 0x9100.
        EXPECT_TRUE(is_command_enabled(0x9100));
        exec_command(0x9100);
        EXPECT_EQ(count("menu ran"), 1);
    }
    // The hook holds a reference to the local lines, so it is removed before they go out of scope.
    platform::set_debug_output_hook({});
    EXPECT_EQ(paint::qas::script_host(), nullptr);
    std::vector<std::string> titles;
    // Without a host the call reports false, not just an empty list.
    EXPECT_FALSE(paint::file_menu_host().script_menu_titles(titles));
}

} // namespace
