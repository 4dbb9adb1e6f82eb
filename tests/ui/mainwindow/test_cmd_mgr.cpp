/*
 * Checks what the command layer tells the menus about a command id: its name, whether it is
 * visible, checkable and checked, and which shortcuts it has. The functions under test take little
 * more than an id, so each test first puts the state they read into globals or into the
 * application seams: language, active view and picture, parameters, colour model or settings. That
 * state is shared by the whole process, which is why tests save and restore it or clear it at the
 * end. Key names and combination texts are checked apart from any command.
 */
#include "ui/mainwindow/cmd_mgr.h"

#include "app/cmd_info.h"
#include "foundation/config.h"
#include "foundation/interface_language.h"
#include "foundation/params.h"
#include "document/picture.h"
#include "tests/support/app_pools.h"
#include "tests/support/test_support.h"
#include "color/color_mgr.h"
#include "view/canvas_view.h"

#include <gtest/gtest.h>

namespace {

// Restores the interface language a test switches.
class LanguageGuard {
public:
    // Takes the current value on construction and puts it back on leaving the scope, also when a
    // failed assertion returns early.
    LanguageGuard() : saved_(paint::g_interface_language) {}
    ~LanguageGuard() { paint::g_interface_language = saved_; }

private:
    unsigned char saved_;
};

TEST(CommandDisplay, NamesFollowTheInterfaceLanguage)
{
    LanguageGuard guard;
    struct Case {
        int id;
        const char* japanese;
        const char* english;
    };
    const Case cases[] = {
        {33281, "新規", "new"},
        {34049, "新規ﾚｲﾔｰ(&N)", "new layer(&N)"},
        {35606, "全体表示 0°", "show whole rot0"},
        {37101, "消去された絵を再生しない", "skip erased"},
        {33288, "???", "???"},
        {0, "???", "???"},
        {40000, "???", "???"},
    };
    for (const Case& c : cases) {
        paint::g_interface_language = 1;
        EXPECT_EQ(cmd_name(c.id), QString::fromUtf8(c.japanese)) << c.id;
        paint::g_interface_language = 0;
        EXPECT_EQ(cmd_name(c.id), QString::fromUtf8(c.english)) << c.id;
    }
}

TEST(CommandDisplay, CheckableSetHasItsRangesAndNothingBeside)
{
    // Scans 32768 to 37375, a span that holds each id listed below. The sum has one term per group
    // of that list and comes to 50, so an extra checkable id fails here even if no line below
    // names it.
    int count = 0;
    for (int id = 0x8000; id < 0x9200; ++id)
        count += cmd_checkable(id) ? 1 : 0;
    // 34104, 34160, 34323, 35616-35618, 35620, 35622, 35623, 36945-36949, 36969, 36977, 36981,
    // 36986, 36994, 36995, 37024-37027, 37040, 37043-37050, 37056-37060, 37063, 37066-37068,
    // 37072-37076, 37088, 37092, 37101.
    EXPECT_EQ(count, 3 + 3 + 1 + 2 + 5 + 1 + 3 + 2 + 4 + 1 + 8 + 5 + 1 + 3 + 5 + 3);
    for (int id : {34104, 35616, 35617, 35618, 36949, 37043, 37050, 37060, 37101})
        EXPECT_TRUE(cmd_checkable(id)) << id;
    // Mostly the neighbours of the ranges: 35619 and 35621 lie on either side of the single id
    // 35620, and 36944 and 36950 just outside 36945-36949.
    for (int id : {35619, 35621, 36944, 36950, 37051, 37061, 37077, 33281})
        EXPECT_FALSE(cmd_checkable(id)) << id;
}

TEST(CommandDisplay, EveryIdIsVisible)
{
    for (int id : {0, -5, 33281, 33288, 37101, 99999})
        EXPECT_TRUE(cmd_visible(id)) << id;
}

TEST(CommandDisplay, ViewChecksNeedAnActiveCanvasView)
{
    qvtest::AppSeams app;
    paint::CanvasView view(nullptr, nullptr, nullptr);
    // The flags run 1, 0, 0, 1, so within each pair a check that read its neighbour's field would
    // give the opposite answer.
    view.hflip = 1;
    view.vflip = 0;
    view.hq_a = 0;
    view.hq_b = 1;
    EXPECT_FALSE(cmd_checked(35616)); // no active view, whatever the last one showed
    app.view = &view;
    EXPECT_TRUE(cmd_checked(35616));
    EXPECT_FALSE(cmd_checked(35617));
    EXPECT_FALSE(cmd_checked(35622));
    EXPECT_TRUE(cmd_checked(35623));
    app.mask_editing = true;
    EXPECT_TRUE(cmd_checked(34160));
    EXPECT_FALSE(cmd_checked(34104)); // no active picture
}

TEST(CommandDisplay, PictureChecksReadTheActivePicture)
{
    qvtest::AppFixture app;
    // The picture is given the fixture's tiles, so it is declared after `app` and destroyed before
    // it.
    paint::Pic picture(&app.tiles, 8, 8);
    picture.show_current_layer_only = true;
    picture.rulers_shown = true;
    EXPECT_FALSE(cmd_checked(34104));
    EXPECT_FALSE(cmd_checked(35620));
    app.active = &picture;
    EXPECT_TRUE(cmd_checked(34104));
    EXPECT_TRUE(cmd_checked(35620));
    picture.rulers_shown = false;
    EXPECT_FALSE(cmd_checked(35620));
}

TEST(CommandDisplay, SettingChecksCompareTheCurrentValue)
{
    // The parameters are globals, put back by hand at the end. EXPECT lets the test run on after a
    // failure, so those lines are still reached; an ASSERT in between would skip them.
    const int saved_feature = paint::prm::feature_setting;
    const int saved_hold = paint::prm::tool_switch_hold_ms;
    const int saved_minutes = paint::prm::auto_save_minutes;
    for (int v = 0; v <= 10; ++v) {
        paint::prm::feature_setting = v;
        // 37092 is a threshold and 37088 an exact match: 0 checks only 37088, 1 to 3 check
        // neither, 4 to 10 check only 37092.
        EXPECT_EQ(cmd_checked(37092), v >= 4) << v;
        EXPECT_EQ(cmd_checked(37088), v == 0) << v;
    }
    struct Case {
        int value;
        int checked_id; // the only one of 37066..37068 checked; 0 for none
    };
    // The match is exact: 999999, one short of 1000000, leaves all three unchecked.
    for (Case c : {Case{1000000, 37066}, Case{300, 37067}, Case{500, 37068}, Case{999999, 0}, Case{0, 0}}) {
        paint::prm::tool_switch_hold_ms = c.value;
        for (int id = 37066; id <= 37068; ++id)
            EXPECT_EQ(cmd_checked(id), id == c.checked_id) << c.value << " " << id;
    }
    paint::prm::auto_save_minutes = 15;
    for (int id = 37056; id <= 37060; ++id)
        EXPECT_EQ(cmd_checked(id), id == 37059) << id;
    EXPECT_FALSE(cmd_checked(37101));
    EXPECT_FALSE(cmd_checked(33288));
    paint::prm::feature_setting = saved_feature;
    paint::prm::tool_switch_hold_ms = saved_hold;
    paint::prm::auto_save_minutes = saved_minutes;
}

TEST(CommandDisplay, ColourLinkChecksFollowTheColourModel)
{
    // Must come before the model is constructed: cmd_checked is given only an id and finds the
    // model by itself.
    EXPECT_FALSE(cmd_checked(36946)); // no colour model
    paint::ColorMgr colors;
    colors.set_linked(true);
    // Turning one link off clears 36947 alone; the other three ids stay checked.
    colors.link_saturation = false;
    EXPECT_TRUE(cmd_checked(36945));
    EXPECT_TRUE(cmd_checked(36946));
    EXPECT_FALSE(cmd_checked(36947));
    EXPECT_TRUE(cmd_checked(36948));
}

TEST(CommandDisplay, KeyNames)
{
    struct Case {
        int vk;
        const char* name;
    };
    // The codes are Windows virtual-key codes. What 192, 186 and 222 show follows the Japanese
    // keyboard, where they are @, : and ^.
    const Case cases[] = {
        {112, "F1"},      {123, "F12"},   {38, "↑"},       {40, "↓"},    {37, "←"},   {39, "→"},
        {33, "PgUp"},     {34, "PgDown"}, {8, "Backspace"}, {13, "Enter"}, {96, "num0"}, {105, "num9"},
        {107, "numplus"}, {109, "num-"},  {110, "num."},   {192, "@"},    {186, ":"},  {222, "^"},
        {226, "＼"},      {220, "\\"},    {65, "A"},       {48, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(key_name(c.vk), QString::fromUtf8(c.name)) << c.vk;
}

TEST(CommandDisplay, KeyComboTextPutsCtrlShiftAltFirst)
{
    // The members stand in the order alt, shift, ctrl, the reverse of the printed order: {1, 0, 0}
    // prints as Alt and {0, 1, 1} as Ctrl+Shift.
    const paint::c_key_mods ctrl_shift{0, 1, 1};
    const paint::c_key_mods all{1, 1, 1};
    EXPECT_EQ(key_combo_text(make_key_combo(ctrl_shift, 112)), "Ctrl+Shift+F1");
    EXPECT_EQ(key_combo_text(make_key_combo(all, 'Z')), "Ctrl+Shift+Alt+Z");
    EXPECT_EQ(key_combo_text(make_key_combo({0, 0, 0}, 112)), "F1");
    EXPECT_EQ(key_combo_text(make_key_combo({1, 0, 0}, 96)), "Alt+num0");
}

TEST(CommandDisplay, ShortcutsComeFromTheNonEmptySlotsOfTheRecord)
{
    qvtest::TempDir dir;
    qvtest::AppSeams app;
    app.use_commands(paint::command_table());
    auto* cfg = new paint::c_config(dir.program_path());
    paint::g_config = cfg;
    cfg->load();
    const paint::c_key_combo none;
    // Each record has three key slots. Undo fills only the middle one and redo the first and last,
    // so an empty slot must be skipped without ending the search.
    cfg->command_table()->set_command(33537, "undo", none, make_key_combo({0, 0, 1}, 'Z'), none);
    cfg->command_table()->set_command(33538, "redo", make_key_combo({0, 1, 1}, 'Z'), none,
                                      make_key_combo({0, 0, 0}, 96));

    QList<QKeySequence> keys;
    cmd_shortcuts(keys, 33537);
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys[0], QKeySequence(Qt::CTRL | Qt::Key_Z));

    keys.clear();
    cmd_shortcuts(keys, 33538);
    ASSERT_EQ(keys.size(), 2); // "num0" is handed over as it stands
    EXPECT_EQ(keys[0], QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));

    keys = {QKeySequence(Qt::Key_A)};
    // Id 38288 has no record. The list is seeded with one key beforehand, because an empty list
    // could not show that it was left alone.
    cmd_shortcuts(keys, 33288 + 5000); // no record: the list stays
    EXPECT_EQ(keys.size(), 1);

    delete cfg;
    paint::g_config = nullptr;
    // Emptied first, since a lookup that finds nothing leaves earlier entries in place.
    keys.clear();
    cmd_shortcuts(keys, 33537); // no settings: no table
    EXPECT_TRUE(keys.empty());
}

} // namespace
