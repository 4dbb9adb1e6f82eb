/*
 * Checks the table of slots through which free functions such as show_message and get_tile_mgr
 * reach the application. A call goes to the object in its slot; if the slot is empty, it writes a
 * debug line naming the slot and throws "program error". The tests swap the table with scoped
 * helpers, namely AppSeams for a whole application, FakeSlot for one slot and c_seam_guard for the
 * table itself, and each helper restores what it found. As the table is shared by all tests, these
 * scopes must nest.
 */
#include "seams/app/app_seam.h"
#include "seams/app/layer_registry.h"
#include "seams/app/pic_registry.h"
#include "seams/app/seams.h"
#include "seams/app/show_message.h"
#include "document/stroke_source.h"
#include "foundation/config.h"
#include "platform/debug_output.h"
#include "tests/support/app_fixture.h"
#include "tests/support/fake_slot.h"
#include "seams/tools/tool_seam.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// True only for a thrown C string with exactly this text. Another text gives false, no exception
// gives false, and an exception of another type passes through and fails the test.
bool throws_program_error(const std::function<void()>& call)
{
    try {
        call();
    } catch (const char* text) {
        // Compared as a string, because comparing the pointers would test the address and not the
        // text.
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
        // Answers 0 for flags 16 and 1 otherwise, so both results of show_message can be seen.
        return flags != 16;
    };
    EXPECT_TRUE(show_message("読み込みエラー", 0));
    EXPECT_FALSE(show_message("x", 16));
    // This one takes the text first and the caption second, and uses the caller's caption where
    // show_message puts the product title. That is why the last recorded line has the two the
    // other way round.
    EXPECT_TRUE(show_toolkit_message("対応していないモード", "ファイルオープンエラー", 0));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::string(QV_GRAY ? "Ashquor" : "Quorvel") + "|読み込みエラー|0");
    EXPECT_EQ(seen[2], "ファイルオープンエラー|対応していないモード|0");
}

TEST(Seams, TheBoxAnswersTheButtonChosen)
{
    qvtest::AppSeams app;
    app.on_message = [](const std::string&, const std::string& text, int flags) {
        // The low four bits of the flags choose the set of buttons, as in the Windows message box,
        // so 4 is answered with 7 and the rest with 2. The number must come back unchanged,
        // including the 0 for a box that was not shown.
        return text == "not shown" ? 0 : (flags & 0xF) == 4 ? 7 : 2;
    };
    EXPECT_EQ(show_message("保存しますか", 4), 7);       // MB_YESNO: IDNO
    EXPECT_EQ(show_toolkit_message("x", "", 1), 2);     // MB_OKCANCEL: IDCANCEL
    EXPECT_EQ(show_message("not shown", 0), 0);
}

TEST(Seams, WithoutAnApplicationAMessageIsADebugLine)
{
    // No AppSeams is set up here, so the message ends as one debug line of title, text and line
    // end, and the call still reports success.
    std::vector<std::string> lines;
    platform::set_debug_output_hook([&](const std::string& s) { lines.push_back(s); });
    EXPECT_TRUE(show_message("hello", 0));
    // The hook refers to the local vector and has to go before that does.
    platform::set_debug_output_hook({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], std::string(paint::product_title()) + ": hello\n");
}

TEST(Seams, EverySlotIsNamedWhenEmptyAndACallThroughItIsAProgramError)
{
    EXPECT_TRUE(paint::missing_seams().empty()); // the test entry point fills them all
    {
        // Restores the full table at the end of this block, whatever is installed in between.
        paint::c_seam_guard guard;
        paint::install_seams(paint::c_seams());
        // The whole list is compared, so the order of the names counts as well as their presence.
        EXPECT_EQ(paint::missing_seams(),
                  (std::vector<std::string>{"pools", "program", "registries", "document", "replay", "tool_host",
                                            "clients", "views", "command_host", "file_menu", "main_window",
                                            "recorder", "layer_panel", "brush_sets", "tools", "strokes", "colors", "commands",
                                            "canvas", "scripts"}));
        // Each front end names the slot it needed.
        const struct {
            const char* slot;
            // The arguments do not matter, not even the null ones: the call stops at the empty
            // slot before anything uses them.
            std::function<void()> call;
        } calls[] = {
            {"pools", [] { get_tile_mgr(); }},
            {"program", [] { show_message("x", 0); }},
            {"registries", [] { app_register_pic(nullptr); }},
            {"document", [] { get_active_pic(); }},
            {"replay", [] { paint::stroke_replay().delete_brush(nullptr); }},
            {"tool_host", [] { app_set_tool(2); }},
            {"clients", [] { app_add_listener(nullptr); }},
            {"views", [] { new_form(); }},
            {"command_host", [] { exec_command(33281); }},
            {"file_menu", [] { paint::file_menu_host().recent_files_list(); }},
            {"main_window", [] { app_timer_tick(); }},
            {"recorder", [] { paint::recorder_link().recorder_enabled(); }},
            {"layer_panel", [] { app_layer_pixmap(0); }},
            {"brush_sets", [] { app_on_message("x", 0, 0); }},
            {"tools", [] { paint::tool_seam(); }},
            {"strokes", [] { paint::stroke_source(); }},
            {"colors", [] { paint::is_transparent_color(); }},
            {"commands", [] { paint::command_table_ops(); }},
        };
        for (const auto& c : calls) {
            SCOPED_TRACE(c.slot);
            // A fresh list for each call, so the comparison below also proves that just one line
            // was written.
            std::vector<std::string> lines;
            platform::set_debug_output_hook([&](const std::string& s) { lines.push_back(s); });
            EXPECT_TRUE(throws_program_error(c.call));
            platform::set_debug_output_hook({});
            EXPECT_EQ(lines, std::vector<std::string>{std::string("seam not installed: ") + c.slot + "\n"});
        }

        // A test fakes only the slot it uses: the pools alone answer, the rest still refuses.
        struct Pools : paint::c_tile_pools {
            // The object's own address serves as a recognisable result. It is only compared and
            // never used as a tile manager.
            paint::TileMgr* tile_mgr() override { return reinterpret_cast<paint::TileMgr*>(this); }
            paint::ScTileMgr* sc_tile_mgr() override { return nullptr; }
        } pools;
        {
            // The slot is chosen by a pointer to the table's member, and holds the fake until this
            // inner block ends.
            qvtest::FakeSlot<paint::c_tile_pools> only_pools(&paint::c_seams::pools, &pools);
            EXPECT_EQ(get_tile_mgr(), reinterpret_cast<paint::TileMgr*>(&pools));
            EXPECT_NO_THROW(get_sc_tile_mgr());
            EXPECT_TRUE(throws_program_error([] { show_message("x", 0); }));
        }
        // The slot is empty again, so the fake was taken out with its scope.
        EXPECT_TRUE(throws_program_error([] { get_tile_mgr(); }));

        // One slot left empty is the only one named.
        qvtest::AppSeams app;
        // A copy of the table that AppSeams has just filled; changing it has no effect until
        // install_seams is called.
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
    // A copy rather than a reference, as the table itself changes while the fixtures are alive.
    const paint::c_seams before = paint::seams();
    {
        qvtest::AppSeams outer;
        outer.mask_editing = true;
        EXPECT_TRUE(layer_mask_editing());
        {
            qvtest::AppSeams inner;
            // The inner fixture starts with its own default and does not inherit the outer one's
            // setting.
            EXPECT_FALSE(layer_mask_editing());
            // The fixture is converted to the host's base class first, so that both sides are the
            // same kind of pointer.
            EXPECT_EQ(&paint::document_host(), static_cast<paint::c_document_host*>(&inner));
        }
        EXPECT_TRUE(layer_mask_editing());
        EXPECT_EQ(&paint::document_host(), static_cast<paint::c_document_host*>(&outer));
    }
    EXPECT_EQ(paint::seams().pools, before.pools);
    EXPECT_EQ(paint::seams().document, before.document);
    EXPECT_EQ(paint::seams().clients, before.clients);
    EXPECT_EQ(paint::seams().layer_panel, before.layer_panel);
    EXPECT_EQ(paint::seams().tools, before.tools);
    EXPECT_EQ(paint::seams().strokes, before.strokes);
    EXPECT_EQ(paint::seams().colors, before.colors);
    EXPECT_EQ(paint::seams().commands, before.commands);
}

TEST(Seams, RegistriesComeFromTheApplication)
{
    qvtest::AppSeams app;
    // The application is there but holds no registry, which gives -1 instead of a program error.
    EXPECT_EQ(app_register_pic(nullptr), -1); // no registry
    std::int32_t id = -1;
    app_register_layer(nullptr, &id);
    EXPECT_EQ(id, -1);

    paint::c_pic_registry pictures;
    paint::c_layer_registry layers;
    app.pictures = &pictures;
    app.layers = &layers;
    // Ids count up from 0 in order of registration, and a null picture takes one as well.
    EXPECT_EQ(app_register_pic(nullptr), 0);
    EXPECT_EQ(app_register_pic(nullptr), 1);
    app_unregister_pic(0);
    app_unregister_pic(7); // not held: nothing
    // The entry is marked and not erased, so picture 1 keeps its place and its id.
    EXPECT_TRUE(pictures.entries[0].removed);
    EXPECT_FALSE(pictures.entries[1].removed);
    app_register_layer(nullptr, &id);
    // Layers have their own count: the first gets 0 although two pictures are already registered.
    EXPECT_EQ(id, 0);
    app_unregister_layer(0);
    EXPECT_TRUE(layers.at(0)->removed);
}

} // namespace
