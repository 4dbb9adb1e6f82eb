// The key settings window on a whole application object (its key tables, tool state, colour
// model and brush library), driven by Qt key and mouse events on the real window.
#include "app/app_install.h"
#include "app/app_object.h"
#include "app/brush_text.h"
#include "app/key_cmd.h"
#include "app/key_form.h"
#include "app/window_commands.h"
#include "color/color_mgr.h"
#include "document/picture.h"
#include "document/stroke_source.h"
#include "foundation/config.h"
#include "foundation/config_file.h"
#include "platform/keyboard.h"
#include "platform/mmsystem.h"
#include "platform/screen_metrics.h"
#include "platform/winuser.h"
#include "raster/layer.h"
#include "tests/app/app_test_util.h"
#include "tools/tool_data.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using paint::c_key_cmd2;
using paint::Rgb;

bool same_rgb(const Rgb& a, const Rgb& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// The window and the application share the same live key records: press(), release() and click()
// act on the window, main_down() and main_up() go straight to the application as keys of a main
// window, and the tests compare what each side sees. As the key states are global, they are
// cleared before and after each test.
class KeyForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvtest::ensure_qapp();
        paint::install_app_seams();
        platform::clear_key_states();
        paint::key_state = paint::c_key_state();
        // Time moves only when a test adds to now, which decides whether two presses count as a
        // double tap.
        platform::set_time_source([this] { return now; });
        platform::set_message_box_handler([](const std::string&, const std::string&, UINT) { return IDOK; });
        // Created last, so the seams, the clock and the message handler are in place before the
        // application starts.
        app = std::make_unique<paint::c_paint_app>(parts);
    }
    void TearDown() override
    {
        // The application has to go before the handlers that it may still use, and those have to
        // go before the fixture they capture.
        app.reset();
        platform::set_message_box_handler({});
        platform::set_time_source({});
        platform::clear_key_states();
        paint::key_state = paint::c_key_state();
    }

    QKeyForm* open()
    {
        // The window is opened by its command, the way the program does it, and not constructed
        // directly. The result can be null, so it is checked before activation.
        paint::exec_window_command(36129);
        QKeyForm* f = app->key_form();
        // Activation matters beyond focus: the window takes over the modifier state when it
        // becomes active and drops it when it stops being so.
        if (f)
            QApplication::setActiveWindow(f);
        return f;
    }
    // A key event on the window, the key-state table following as the application's filter
    // makes it.
    void press(QKeyForm* f, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, int vk = 0)
    {
        // A vk of 0 leaves the table alone, which is enough for plain keys; modifiers pass their
        // code so that the table agrees with the event.
        if (vk)
            platform::set_key_down(vk, true);
        QTest::keyPress(f, key, mods);
    }
    void release(QKeyForm* f, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, int vk = 0)
    {
        if (vk)
            platform::set_key_down(vk, false);
        QTest::keyRelease(f, key, mods);
    }
    // The point lies near the left edge at half height, where a check box has its box, and works
    // equally for the buttons.
    void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(8, w->height() / 2)); }
    // A key press and release of a main window.
    void main_down(int vk)
    {
        platform::set_key_down(vk, true);
        // Calls the application directly, so the settings window sees nothing of this key and
        // cannot switch to another record.
        app->on_key_down(vk, 0);
    }
    void main_up(int vk)
    {
        platform::set_key_down(vk, false);
        app->on_key_up(vk, 0);
    }

    qvtest::AppTestSeams seams;
    qvtest::ProgramDir dir{false};
    qvtest::RecordingParts parts{dir.program()};
    // Declared after parts, from which it is built.
    std::unique_ptr<paint::c_paint_app> app;
    DWORD now = 100000;
};

TEST(KeyDisplayName, EveryNamedCodeAndTheLowByteForTheRest)
{
    struct row {
        int vk;
        const char* name;
    };
    // Codes without a name show the character of their low byte: 0x141 keeps 0x41 and gives "A",
    // and 0xE9 gives "é", two bytes in UTF-8. The F names end at 123, so 124 falls through to "|".
    const row rows[] = {
        {96, "num0"},  {101, "num5"},      {105, "num9"},     {112, "F1"},    {123, "F12"},    {9, "Tab;"},
        {8, "Backspace"}, {13, "Enter"},   {33, "PageUp"},    {34, "PageDown"}, {35, "End"},   {36, "Home"},
        {45, "Insert"}, {46, "Delete"},    {37, "←"},         {38, "↑"},      {39, "→"},       {40, "↓"},
        {106, "*"},    {107, "+"},         {109, "-"},        {110, "."},     {111, "/"},      {186, ":"},
        {187, ";"},    {188, ","},         {189, "-"},        {190, "."},     {191, "/"},      {192, "@"},
        {219, "["},    {220, "\\"},        {221, "]"},        {222, "^"},     {226, "\\"},     {65, "A"},
        {81, "Q"},     {53, "5"},          {27, "\x1b"},      {0x141, "A"},   {124, "|"},      {0xE9, "é"},
    };
    for (const row& r : rows)
        EXPECT_EQ(key_display_name(r.vk), r.name) << r.vk;
}

TEST_F(KeyForm, TheHeldModifiersChooseTheTableAndTheTitle)
{
    QKeyForm* f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), QString::fromUtf8("キー設定2 設定するキーを押してください"));
    struct Case {
        std::vector<std::pair<Qt::Key, int>> held;
        Qt::KeyboardModifiers mods;
        int table;
        const char* title;
    };
    // Ctrl comes before Shift and Shift before Alt, as in the key lookup of a main window. The
    // title names only the modifier that chose the table, so Ctrl with Shift reads "ctrl + A".
    const Case cases[] = {
        {{}, Qt::NoModifier, 0, "A"},
        {{{Qt::Key_Control, VK_CONTROL}}, Qt::ControlModifier, 1, "ctrl + A"},
        {{{Qt::Key_Control, VK_CONTROL}, {Qt::Key_Shift, VK_SHIFT}}, Qt::ControlModifier | Qt::ShiftModifier, 1,
         "ctrl + A"},
        {{{Qt::Key_Shift, VK_SHIFT}}, Qt::ShiftModifier, 2, "shift + A"},
        {{{Qt::Key_Alt, VK_MENU}}, Qt::AltModifier, 4, "alt + A"},
        {{{Qt::Key_Alt, VK_MENU}, {Qt::Key_Shift, VK_SHIFT}}, Qt::AltModifier | Qt::ShiftModifier, 2, "shift + A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        for (const auto& k : c.held)
            press(f, k.first, Qt::NoModifier, k.second);
        press(f, Qt::Key_A, c.mods);
        // The addresses are compared: the window must hold the application's own record, not a
        // copy, or its edits would have no effect on the keys.
        EXPECT_EQ(f->record, app->key_cmd(c.table, 65));
        EXPECT_EQ(f->windowTitle(), QString::fromUtf8(c.title));
        release(f, Qt::Key_A, c.mods);
        for (const auto& k : c.held)
            release(f, k.first, Qt::NoModifier, k.second);
    }
    // Shift alone after A: the title keeps the last plain key's flags.
    press(f, Qt::Key_A);
    release(f, Qt::Key_A);
    // A modifier alone selects no record. If it did, holding Shift would take the user away from
    // the key being edited.
    press(f, Qt::Key_Shift, Qt::NoModifier, VK_SHIFT);
    EXPECT_EQ(f->windowTitle(), QString("A"));
    EXPECT_EQ(f->record, app->key_cmd(0, 65));
    release(f, Qt::Key_Shift, Qt::NoModifier, VK_SHIFT);
    // Keypad 5 and the main row's 5; Tab is a key here, not a focus move.
    press(f, Qt::Key_5, Qt::KeypadModifier);
    EXPECT_EQ(f->windowTitle(), QString("num5"));
    EXPECT_EQ(f->record, app->key_cmd(0, 101));
    press(f, Qt::Key_5);
    EXPECT_EQ(f->windowTitle(), QString("5"));
    press(f, Qt::Key_Tab);
    EXPECT_EQ(f->windowTitle(), QString("Tab;"));
    EXPECT_EQ(f->record, app->key_cmd(0, 9));
    // A second command shows the same window.
    f->hide();
    paint::exec_window_command(36129);
    EXPECT_EQ(app->key_form(), f);
    EXPECT_TRUE(f->isVisible());
}

TEST_F(KeyForm, UntilTheFirstPlainKeyEveryClickIsIgnored)
{
    QKeyForm* f = open();
    press(f, Qt::Key_Control, Qt::NoModifier, VK_CONTROL);
    release(f, Qt::Key_Control, Qt::NoModifier, VK_CONTROL);
    // A modifier press and release leaves the window without a record, the state in which each
    // click has to cope with null.
    EXPECT_EQ(f->record, nullptr);
    // A colour other than black, so that a colour button that copied it anyway would show in the
    // records or the preview.
    paint::set_color_rgb(Rgb(10, 20, 30));
    for (QWidget* w : std::vector<QWidget*>{f->effective_check, f->temp_check, f->color_page->check, f->color_page->button,
                                            f->brush_page->check, f->brush_page->button, f->layer_page->check,
                                            f->layer_page->button, f->tool_page->check, f->tool_page->button})
        click(w);
    // All 1280 records are searched, since a stray click could have changed one in any table.
    for (int t = 0; t < paint::KEY_CMD_TABLES; ++t)
        for (int vk = 0; vk < paint::KEY_CMD_CODES; ++vk) {
            const c_key_cmd2* r = app->key_cmd(t, vk);
            ASSERT_FALSE(r->enabled || r->temporary || r->set_color || r->set_brush || r->set_layer || r->set_tool)
                << t << " " << vk;
            ASSERT_TRUE(r->brush_text.empty() && same_rgb(r->color, Rgb()));
        }
    EXPECT_TRUE(same_rgb(f->color_page->color_preview->color, Rgb(0, 0, 0)));
    EXPECT_TRUE(f->layer_page->layer_preview->text.empty());
    EXPECT_TRUE(f->tool_page->tool_preview->text.empty());
}

TEST_F(KeyForm, TheChecksShowTheRecordAndEditItAtOnce)
{
    c_key_cmd2* q = app->key_cmd(0, 'Q');
    q->enabled = 1;
    q->set_tool = 1;
    q->tool = 3;
    // Colour and layer name are filled in while their flags stay 0: the previews show what is
    // stored, and the checks show whether it is used.
    q->color = Rgb(1, 2, 3);
    q->layer_name = "線画";
    QKeyForm* f = open();
    press(f, Qt::Key_Q);
    EXPECT_TRUE(f->effective_check->isChecked());
    EXPECT_FALSE(f->temp_check->isChecked());
    EXPECT_TRUE(f->tool_page->check->isChecked());
    EXPECT_FALSE(f->color_page->check->isChecked());
    EXPECT_EQ(f->tool_page->tool_preview->text, "消しゴム");
    EXPECT_EQ(f->layer_page->layer_preview->text, "線画");
    EXPECT_TRUE(same_rgb(f->color_page->color_preview->color, Rgb(1, 2, 3)));
    // The click turns 1 into 0 in the record itself, with no step for saving or confirming.
    click(f->effective_check);
    EXPECT_EQ(q->enabled, 0);
    click(f->temp_check);
    EXPECT_EQ(q->temporary, 1);
    click(f->tool_page->check);
    EXPECT_EQ(q->set_tool, 0);
    click(f->brush_page->check);
    EXPECT_EQ(q->set_brush, 1);
    click(f->layer_page->check);
    EXPECT_EQ(q->set_layer, 1);

    // A hide and show keeps the record and what the checks show.
    f->close();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(app->key_form(), f);
    paint::exec_window_command(36129);
    EXPECT_EQ(f->record, q);
    EXPECT_EQ(f->windowTitle(), QString("Q"));
    EXPECT_FALSE(f->effective_check->isChecked());
    EXPECT_TRUE(f->temp_check->isChecked());

    // Another key's record shows its own state.
    press(f, Qt::Key_W);
    EXPECT_FALSE(f->temp_check->isChecked());
    EXPECT_FALSE(f->brush_page->check->isChecked());
    EXPECT_EQ(f->tool_page->tool_preview->text, "ブラシ");
}

TEST_F(KeyForm, TheButtonsCopyTheCurrentColourBrushToolAndLayer)
{
    QKeyForm* f = open();
    press(f, Qt::Key_E);
    c_key_cmd2* e = app->key_cmd(0, 'E');
    ASSERT_EQ(f->record, e);
    paint::set_color_rgb(Rgb(200, 10, 20));
    paint::set_transparent_color(true);
    // Copying a value also turns on the record and the flag of that part, so one click gives a
    // working key. The checks have to follow, although they were not clicked themselves.
    click(f->color_page->button);
    EXPECT_TRUE(same_rgb(e->color, get_select_color()));
    EXPECT_EQ(e->transparent, 1);
    EXPECT_EQ(e->enabled, 1);
    EXPECT_EQ(e->set_color, 1);
    EXPECT_TRUE(f->effective_check->isChecked());
    EXPECT_TRUE(f->color_page->check->isChecked());
    EXPECT_TRUE(same_rgb(f->color_page->color_preview->color, get_select_color()));
    paint::set_transparent_color(false);

    // The layer button without a picture leaves the record.
    click(f->layer_page->button);
    EXPECT_EQ(e->set_layer, 0);
    EXPECT_TRUE(e->layer_name.empty());
    EXPECT_FALSE(f->layer_page->check->isChecked());

    app->set_tool(11);
    click(f->tool_page->button);
    EXPECT_EQ(e->tool, 11);
    EXPECT_EQ(e->set_tool, 1);
    EXPECT_EQ(f->tool_page->tool_preview->text, "スポイト");

    click(f->brush_page->button);
    // The record keeps the text that describes the brush at the time of the click, the same form
    // that a key press applies later.
    EXPECT_EQ(e->brush_text, paint::brush_params_text());
    EXPECT_FALSE(e->brush_text.empty());
    EXPECT_EQ(e->set_brush, 1);
    EXPECT_TRUE(f->brush_page->check->isChecked());

    // From now on there is a current layer, and the same button that did nothing before copies its
    // name.
    paint::CPicture* picture = app->new_picture(64, 64, 72, "key");
    ASSERT_NE(picture, nullptr);
    picture->get_current_clayer()->name = "下書き";
    click(f->layer_page->button);
    EXPECT_EQ(e->layer_name, "下書き");
    EXPECT_EQ(e->set_layer, 1);
    EXPECT_EQ(f->layer_page->layer_preview->text, "下書き");
}

TEST_F(KeyForm, TheRowsPlaceTheirButtonsAndPreviewsFromTheRight)
{
    QKeyForm* f = open();
    for (QKeyWidget* row : std::vector<QKeyWidget*>{f->color_page, f->brush_page, f->layer_page, f->tool_page}) {
        EXPECT_EQ(row->size(), QSize(200, 25));
        // Places count back from the row's width of 200: the button takes the last 40, from 160.
        // The colour preview of 25 ends there and starts at 135, and the text previews of 100
        // start at 60.
        EXPECT_EQ(row->button->geometry(), QRect(160, 0, 40, 25));
        EXPECT_EQ(row->check->geometry(), QRect(4, 2, 100, 20));
    }
    EXPECT_EQ(f->color_page->color_preview->geometry(), QRect(135, 0, 25, 25));
    EXPECT_EQ(f->layer_page->layer_preview->geometry(), QRect(60, 2, 100, 20));
    EXPECT_EQ(f->tool_page->tool_preview->geometry(), QRect(60, 2, 100, 20));
    EXPECT_EQ(f->color_page->pos(), QPoint(10, 40));
    EXPECT_EQ(f->tool_page->pos(), QPoint(10, 130));
}

// The window edits the live record: the next key press of a main window uses it, and a
// temporary colour record gives the colour back at the release.
TEST_F(KeyForm, AnEditIsUsedByTheNextKeyPressOfAMainWindow)
{
    QKeyForm* f = open();
    // Pressing Q chooses its record for editing; the release follows so that the later main window
    // press starts from a key that is up.
    press(f, Qt::Key_Q);
    release(f, Qt::Key_Q);
    app->set_tool(3);
    click(f->tool_page->button);
    paint::set_color_rgb(Rgb(255, 0, 0));
    click(f->color_page->button);
    // The buttons have already enabled the record, so the temporary flag is the only one left to
    // set by hand.
    click(f->temp_check);
    // Tool and colour go back to other values than the recorded 3 and red, so the press has
    // something to change and the release something to restore.
    app->set_tool(2);
    paint::set_color_rgb(Rgb(0, 0, 0));

    main_down('Q');
    EXPECT_EQ(paint::get_tool_data()->selected_tool(), 3);
    EXPECT_TRUE(same_rgb(get_select_color(), Rgb(255, 0, 0)));
    // A release one second after a single press gives tool and colour back; only a quick second
    // press would keep them.
    now += 1000;
    main_up('Q');
    EXPECT_EQ(paint::get_tool_data()->selected_tool(), 2);
    EXPECT_TRUE(same_rgb(get_select_color(), Rgb(0, 0, 0)));

    // Unticking "有効" turns the record off for the next press (Q's shortcut may run instead).
    click(f->effective_check);
    // Keeps this press clear of the earlier one, so it is not judged as a double tap.
    now += 1000;
    main_down('Q');
    EXPECT_EQ(app->key_cmd_state().active, nullptr);
    EXPECT_TRUE(same_rgb(get_select_color(), Rgb(0, 0, 0)));
    main_up('Q');
}

// Alt held while the window loses the keyboard and released elsewhere: the next plain key is
// filed in table 0, not in Alt's table.
TEST_F(KeyForm, AModifierReleasedInAnotherWindowIsNotStuckHere)
{
    QKeyForm* f = open();
    QWidget other;
    other.show();
    press(f, Qt::Key_Alt, Qt::NoModifier, VK_MENU);
    EXPECT_TRUE(f->alt_down);
    // Losing activation has to drop the flag, because the release of Alt will go to the other
    // window and never arrive here.
    QApplication::setActiveWindow(&other);
    EXPECT_FALSE(f->alt_down);
    // Only the table learns of the release, as when the key comes up over another window.
    platform::set_key_down(VK_MENU, false);
    QApplication::setActiveWindow(f);
    press(f, Qt::Key_J);
    EXPECT_EQ(f->record, app->key_cmd(0, 'J'));
    EXPECT_EQ(f->windowTitle(), QString("J"));

    // Ctrl pressed elsewhere and still held when the window comes back counts as held.
    QApplication::setActiveWindow(&other);
    // The key is entered in the table without an event to this window, so on activation the window
    // must read the table to learn that Ctrl is down.
    platform::set_key_down(VK_CONTROL, true);
    QApplication::setActiveWindow(f);
    EXPECT_TRUE(f->ctrl_down);
    press(f, Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(f->record, app->key_cmd(1, 'J'));
}

TEST_F(KeyForm, ThePlacementIsKeptAndComesBackOnTheDesktop)
{
    paint::c_config_file* layout = app->config()->layout_file();
    ASSERT_NE(layout, nullptr);
    // Nothing stored: the defaults.
    QKeyForm* f = open();
    // The default placement is also written to the layout file at once, before the user has moved
    // anything.
    EXPECT_EQ(f->geometry(), QRect(10, 40, 250, 180));
    EXPECT_EQ(layout->get_int("key_form.left2", -1), 10);
    f->setGeometry(30, 50, 250, 180);
    // Lets Qt deliver pending move and resize events, so the new placement has reached the layout
    // file before it is read back.
    QApplication::processEvents();
    EXPECT_EQ(layout->get_int("key_form.left2", -1), 30);
    EXPECT_EQ(layout->get_int("key_form.top2", -1), 50);
    EXPECT_EQ(layout->get_int("key_form.width2", -1), 250);

    // A position off every screen comes back on the desktop, with the stored size.
    layout->set_int("key_form.left2", -5000);
    layout->set_int("key_form.top2", 90000);
    layout->set_int("key_form.width2", 300);
    layout->set_int("key_form.height2", 200);
    // A second window reads the stored placement when it is constructed. Being local, it is
    // destroyed before TearDown() deletes the application it was given.
    QKeyForm again(app.get());
    // The virtual screen spans all monitors, so its left edge need not be 0 and the expected place
    // is worked out from the metrics.
    const int desk_left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int desk_bottom = GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    EXPECT_EQ(again.x(), desk_left);
    // The stored 90000 is pulled up until 64 pixels of the window's height lie above the bottom
    // edge, enough to grab it; the stored size is not touched by this.
    EXPECT_EQ(again.y(), desk_bottom - 64);
    EXPECT_EQ(again.size(), QSize(300, 200));
}

} // namespace
