// The toolkit application: start and shutdown, the command table, message boxes, the brush cache
// and the pseudo-random sequence.
#include "tests/toolkit/sgui/toolkit_test.h"

#include "toolkit/screen/screen.h"
#include "toolkit/sgui/idle_controls.h"
#include "toolkit/sgui/menu_item.h"

#include <memory>

namespace {
// Checks the toolkit's application object and the global state that hangs off it. Each test begins
// with the toolkit already started by the fixture and acts through Application or the free
// functions beside it, then reads the result from the command table, the recorded message boxes,
// the GDI object count or the idle lists. Menu items reach the command table just by being
// constructed, and their ids lead back to them when a command is executed. The hook and the idle
// lists are emptied again before their tests end.
class ToolkitApplication : public qvtest::Toolkit {};
}

TEST_F(ToolkitApplication, StartAndShutdownMakeAndDeleteTheObjects)
{
    EXPECT_NE(Application, nullptr);
    EXPECT_NE(TScreen::current(), nullptr);
    EXPECT_NE(toolkit_font(), nullptr);
    LOGFONTA lf;
    ASSERT_TRUE(platform::font_record(toolkit_font(), &lf));
    EXPECT_STREQ(lf.lfFaceName, "ＭＳ 明朝");
    EXPECT_EQ(lf.lfWidth, 6);
    EXPECT_EQ(lf.lfHeight, 12);
    EXPECT_TRUE(Application->active);
    sgui_shutdown();
    EXPECT_EQ(Application, nullptr);
    EXPECT_EQ(TScreen::current(), nullptr);
    // With no application object the call must return quietly, without recording a box; the random
    // function likewise falls back to 0.
    TApplication::show_message("nobody sees this");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(toolkit_next_random(), 0);
    // Starts the toolkit again, so the test ends in the state in which it began.
    sgui_init(nullptr);
}

TEST_F(ToolkitApplication, MenuItemsTakeTheFirstFreeCommandId)
{
    auto first = std::make_unique<TMenuItem>();
    TMenuItem second;
    EXPECT_EQ(first->command_id, 1000);
    EXPECT_EQ(second.command_id, 1001);
    // Destroying the item frees id 1000 while 1001 is still held, so the third item gets 1000 and
    // not 1002.
    first.reset();
    TMenuItem third;
    EXPECT_EQ(third.command_id, 1000);
    EXPECT_EQ(Application->command_item(1000), &third);
}

TEST_F(ToolkitApplication, WithEverySlotTakenANewItemKeepsMinusOne)
{
    std::vector<std::unique_ptr<TMenuItem>> items;
    // Ids run from 1000 to 29999, so 29000 items fill the table. This counts on no other item
    // being registered when the test starts.
    for (int i = 1000; i < 30000; ++i)
        items.push_back(std::make_unique<TMenuItem>());
    EXPECT_EQ(items.back()->command_id, 29999);
    TMenuItem extra;
    EXPECT_EQ(extra.command_id, -1);
    // An item with id -1 owns no slot, so unregistering it must leave the table alone; the last
    // slot is read back to show that.
    Application->unregister_item(&extra);
    EXPECT_EQ(Application->command_item(29999), items.back().get());
}

TEST_F(ToolkitApplication, ExecuteCommandRunsOnlyACompleteEvent)
{
    int runs = 0;
    TMenuItem with_null_function;
    // The object is set but the function is null: the command must return 0 without a call. The
    // later count of exactly one run covers this case too.
    with_null_function.on_click = TEvent(nullptr, &runs);
    EXPECT_EQ(Application->execute_command(with_null_function.command_id), 0);
    TMenuItem item;
    item.on_click = TEvent(
        [](void* o, void* sender) {
            // The event's stored object arrives first and the item that fired second. Returning
            // the sender's id lets one comparison prove both that the right item was passed and
            // that the handler's result comes back to the caller.
            ++*static_cast<int*>(o);
            return static_cast<TMenuItem*>(sender)->command_id;
        },
        &runs);
    EXPECT_EQ(Application->execute_command(item.command_id), item.command_id);
    EXPECT_EQ(runs, 1);
    // -1 is the id of an item without a slot and 30000 is one past the last id, so both ends of
    // the range check are tried.
    EXPECT_EQ(Application->execute_command(-1), 0);
    EXPECT_EQ(Application->execute_command(30000), 0);
}

TEST_F(ToolkitApplication, ShowMessageIsAnOkBoxWithAnEmptyCaption)
{
    TApplication::show_message("保存しました");
    // A box is recorded as caption, text and type joined by bars, so the empty caption leaves a
    // leading bar and type 0 is MB_OK.
    EXPECT_EQ(boxes, std::vector<std::string>{"|保存しました|0"});
    // The seam stands in for the user's answer; 7 (IDNO) to a type 4 (MB_YESNO) box must come back
    // unchanged.
    seams.on_message = [](const std::string&, const std::string&, int) { return 7; };
    EXPECT_EQ(Application->message_box("?", "q", 4), 7);
}

TEST_F(ToolkitApplication, TheBrushCacheMakesOneBrushPerColour)
{
    const int before = platform::gdi_object_count();
    HBRUSH a = Application->system_color_brush(static_cast<int32_t>(0x8000000F));
    // The second request for the same colour must return the same handle, which is why the object
    // count below rises by one and not by two.
    HBRUSH b = Application->system_color_brush(static_cast<int32_t>(0x8000000F));
    EXPECT_EQ(a, b);
    EXPECT_EQ(platform::gdi_object_count(), before + 1);
    EXPECT_NE(Application->system_color_brush(0xFF), a);
}

TEST_F(ToolkitApplication, TheRandomSequenceWalksTheFixedTable)
{
    // The table is the documented generator written out.
    uint32_t x = 1;
    for (int i = 0; i < RANDOM_TABLE_SIZE; ++i) {
        // The state is cut to 31 bits and the output is its bits 16 to 30. For the first step x
        // becomes 1103527590, which gives 16838 as entry 0.
        x = (1103515245u * x + 12345u) & 0x7FFFFFFFu;
        ASSERT_EQ(toolkit_random_table[i], (x >> 16) & 0x7FFF) << i;
    }
    // The index moves on before the table is read, so a fresh application starts with entry 1, and
    // each result is twice the entry.
    EXPECT_EQ(toolkit_next_random(), 2 * toolkit_random_table[1]);
    EXPECT_EQ(toolkit_next_random(), 2 * toolkit_random_table[2]);
    Application->random_index = RANDOM_TABLE_SIZE - 1;
    EXPECT_EQ(toolkit_next_random(), 2 * toolkit_random_table[0]);  // wraps
    EXPECT_EQ(Application->random_index, 0);
}

TEST_F(ToolkitApplication, TheActivateHookHearsTheApplicationMessage)
{
    // Static, so that the lambda can reach it without a capture.
    static bool heard = false;
    set_activate_app_hook([](bool active) { heard = active; });
    qvtest::probe c;
    // SendMessageA returns only after the message is handled, so the hook has run before it is
    // removed on the next line.
    SendMessageA(c.handle(), WM_ACTIVATEAPP, 1, 0);
    set_activate_app_hook(nullptr);
    EXPECT_TRUE(heard);
    DestroyWindow(c.window_handle);
}

TEST_F(ToolkitApplication, IdleControlsRegisterOnceAndLeave)
{
    struct idler : sgui::TWinControl2 {
        int idles = 0;
        void on_idle() override { ++idles; }
    } a, b;
    app_add_idle_control(&a);
    app_add_idle_control(&b);
    // Adding a control again must not add a second entry; otherwise the loop below would count two
    // idles for it.
    app_add_idle_control(&a);
    ASSERT_EQ(idle_controls().size(), 2u);
    for (sgui::TWinControl2* c : idle_controls())
        c->on_idle();
    EXPECT_EQ(a.idles, 1);
    app_remove_idle_control(&a);
    // Removing a control that is no longer listed must do nothing, and must leave the other one in
    // place.
    app_remove_idle_control(&a);
    EXPECT_EQ(idle_controls(), std::vector<sgui::TWinControl2*>{&b});
    // The list holds plain pointers, so a local control has to leave it before it goes out of
    // scope.
    app_remove_idle_control(&b);
    sgui::TGraphicControl2 g;
    app_add_idle_graphic(&g);
    EXPECT_EQ(idle_graphics().size(), 1u);
    app_remove_idle_graphic(&g);
    EXPECT_TRUE(idle_graphics().empty());
}
