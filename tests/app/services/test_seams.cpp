/*
 * Calls the program's free functions and checks that they reach whatever is installed in one
 * shared table of seam slots. qvtest::AppSeams puts itself in the application slot for its scope
 * and puts back the table it found, so fixtures can nest. With an empty slot a call writes a debug
 * line naming it and throws a text, which throws_program_error recognises. The table is
 * process-wide, so a test that changes it needs a guard or a fixture that restores it.
 */
#include "app/services/app_seam.h"
#include "app/services/layer_registry.h"
#include "app/services/pic_registry.h"
#include "app/services/seams.h"
#include "app/services/show_message.h"
#include "document/stroke_source.h"
#include "foundation/config.h"
#include "platform/debug_output.h"
#include "tests/support/app_fixture.h"
#include "tools/services/tool_seam.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// An empty seam throws a plain string literal, so it is caught as const char* and compared by
// content. No exception gives false, and one of another type passes through to the test.
bool throws_program_error(const std::function<void()>& call)
{
    try {
        call();
    } catch (const char* text) {
        return std::string(text) == "program error";
    }
    return false;
}

TEST(Seams, MessagesGoToTheApplicationsBoxWithTheProductTitle)
{
    qvtest::AppSeams app;
    std::vector<std::string> seen;
    app.on_message = [&](const std::string& caption, const std::string& text, int flags) {
        seen.push_back(caption + "|" + text + "|" + std::to_string(flags));
        return flags != 16;
    };
    EXPECT_TRUE(show_message("読み込みエラー", 0));
    EXPECT_FALSE(show_message("x", 16));
    EXPECT_TRUE(show_toolkit_message("対応していないモード", "ファイルオープンエラー", 0));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::string(QV_GRAY ? "Ashquor" : "Quorvel") + "|読み込みエラー|0");
    EXPECT_EQ(seen[2], "ファイルオープンエラー|対応していないモード|0");
}

TEST(Seams, TheBoxAnswersTheButtonChosen)
{
    qvtest::AppSeams app;
    app.on_message = [](const std::string&, const std::string& text, int flags) {
        // The low four bits of the flags hold the kind of buttons: flags of 4 answer 7, flags of 1
        // answer 2, and the text "not shown" answers 0 whatever the flags.
        return text == "not shown" ? 0 : (flags & 0xF) == 4 ? 7 : 2;
    };
    EXPECT_EQ(show_message("保存しますか", 4), 7);       // MB_YESNO: IDNO
    EXPECT_EQ(show_toolkit_message("x", "", 1), 2);     // MB_OKCANCEL: IDCANCEL
    EXPECT_EQ(show_message("not shown", 0), 0);
}

TEST(Seams, WithoutAnApplicationAMessageIsADebugLine)
{
    std::vector<std::string> lines;
    platform::set_debug_output_hook([&](const std::string& s) { lines.push_back(s); });
    EXPECT_TRUE(show_message("hello", 0));
    platform::set_debug_output_hook({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], std::string(paint::product_title()) + ": hello\n");
}

TEST(Seams, EverySlotIsNamedWhenEmptyAndACallThroughItIsAProgramError)
{
    EXPECT_TRUE(paint::missing_seams().empty()); // the test entry point fills them all
    {
        // The guard is declared before the fixture below, so it is destroyed after it: the fixture
        // first puts back the empty table, then the guard the full one.
        paint::c_seam_guard guard;
        paint::install_seams(paint::c_seams());
        EXPECT_EQ(paint::missing_seams(),
                  (std::vector<std::string>{"app", "tools", "strokes", "colors", "commands", "canvas", "scripts"}));
        std::vector<std::string> lines;
        platform::set_debug_output_hook([&](const std::string& s) { lines.push_back(s); });
        EXPECT_TRUE(throws_program_error([] { get_tile_mgr(); }));
        EXPECT_TRUE(throws_program_error([] { show_message("x", 0); }));
        EXPECT_TRUE(throws_program_error([] { app_register_pic(nullptr); }));
        EXPECT_TRUE(throws_program_error([] { paint::tool_seam(); }));
        EXPECT_TRUE(throws_program_error([] { paint::stroke_source(); }));
        EXPECT_TRUE(throws_program_error([] { paint::is_transparent_color(); }));
        EXPECT_TRUE(throws_program_error([] { paint::command_table_ops(); }));
        platform::set_debug_output_hook({});
        // Each of the seven calls writes its line before throwing, in call order: the first line
        // is for app, the seventh for commands.
        ASSERT_EQ(lines.size(), 7u);
        EXPECT_EQ(lines[0], "seam not installed: app\n");
        EXPECT_EQ(lines[6], "seam not installed: commands\n");

        // One slot left empty is the only one named.
        qvtest::AppSeams app;
        // The table is copied from the fixture's, so the other slots stay filled and just colors
        // is emptied.
        paint::c_seams table = paint::seams();
        table.colors = nullptr;
        paint::install_seams(table);
        EXPECT_EQ(paint::missing_seams(), std::vector<std::string>{"colors"});
    }
    // The guard put the table back as it found it.
    EXPECT_TRUE(paint::missing_seams().empty());
    EXPECT_NO_THROW(get_tile_mgr());
}

TEST(Seams, AFixtureRestoresTheTableItFound)
{
    const paint::c_seams before = paint::seams();
    {
        qvtest::AppSeams outer;
        outer.mask_editing = true;
        EXPECT_TRUE(layer_mask_editing());
        {
            qvtest::AppSeams inner;
            // A new fixture starts with mask editing off, so false here shows that the inner one
            // answers and not the outer, where it is on.
            EXPECT_FALSE(layer_mask_editing());
            EXPECT_EQ(&paint::app_seam(), static_cast<paint::c_app_seam*>(&inner));
        }
        EXPECT_TRUE(layer_mask_editing());
        EXPECT_EQ(&paint::app_seam(), static_cast<paint::c_app_seam*>(&outer));
    }
    EXPECT_EQ(paint::seams().app, before.app);
    EXPECT_EQ(paint::seams().tools, before.tools);
    EXPECT_EQ(paint::seams().strokes, before.strokes);
    EXPECT_EQ(paint::seams().colors, before.colors);
    EXPECT_EQ(paint::seams().commands, before.commands);
}

TEST(Seams, RegistriesComeFromTheApplication)
{
    qvtest::AppSeams app;
    EXPECT_EQ(app_register_pic(nullptr), -1); // no registry
    std::int32_t id = -1;
    app_register_layer(nullptr, &id);
    EXPECT_EQ(id, -1);

    paint::c_pic_registry pictures;
    paint::c_layer_registry layers;
    app.pictures = &pictures;
    app.layers = &layers;
    EXPECT_EQ(app_register_pic(nullptr), 0);
    EXPECT_EQ(app_register_pic(nullptr), 1);
    // Unregistering marks an entry as removed and leaves it in the list, so entry 1 keeps its
    // index.
    app_unregister_pic(0);
    app_unregister_pic(7); // not held: nothing
    EXPECT_TRUE(pictures.entries[0].removed);
    EXPECT_FALSE(pictures.entries[1].removed);
    app_register_layer(nullptr, &id);
    EXPECT_EQ(id, 0);
    app_unregister_layer(0);
    EXPECT_TRUE(layers.at(0)->removed);
}

} // namespace
