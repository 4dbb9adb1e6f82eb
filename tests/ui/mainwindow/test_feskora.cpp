#include "ui/mainwindow/feskora.h"

#include "app/cmd_info.h"
#include "color/color_mgr.h"
#include "document/picture.h"
#include "document/undo.h"
#include "foundation/config.h"
#include "foundation/interface_language.h"
#include "foundation/params.h"
#include "platform/mmsystem.h"
#include "raster/tile_mgr.h"
#include "tests/document/sample_picture.h"
#include "tests/support/test_support.h"
#include "tests/ui/mainwindow/mainwindow_test.h"
#include "ui/mainwindow/dock_frame.h"
#include "ui/mainwindow/menu_actions.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Separators come out as "-", so one list comparison covers labels, order and grouping together.
QStringList texts(const QList<QAction*>& actions)
{
    QStringList out;
    for (QAction* a : actions)
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

QStringList menu_titles(Feskora& window)
{
    return texts(window.menuBar()->actions());
}

// The index counts from the left and depends on the window: "test" is at 13 in window 0 but at 8
// in the others. The result is null for a title that has no menu.
QMenu* menu_at(Feskora& window, int index)
{
    return window.menuBar()->actions().at(index)->menu();
}

// Every action text of the menu and its submenus, depth first.
void collect_texts(QMenu* menu, QStringList& out)
{
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        // A submenu's own title is added before its contents, so titles are covered as well as
        // leaf items. The title of the menu passed in is not.
        out << a->text();
        if (a->menu())
            collect_texts(a->menu(), out);
    }
}

// A menu test: the seams with an empty program folder of its own and the interface language
// put back afterwards.
class MenuBar : public ::testing::Test {
protected:
    // The member initializer reads the global before the body overwrites it; saving it later would
    // keep the 1 set below.
    MenuBar() : saved_language_(paint::g_interface_language)
    {
        // Has to be in place before a test builds its window, which reads its preset lists from
        // this folder.
        app.app_dir_override = dir.program_path();
        paint::g_interface_language = 1;
    }
    // Runs even when a failed ASSERT leaves the test body early, so the language cannot leak into
    // the next test.
    ~MenuBar() override { paint::g_interface_language = saved_language_; }

    // Binary mode keeps the "\r\n" line ends exactly as the test gives them on every platform.
    // Call it before building the window that should see the file.
    void write_file(const char* relative, const std::string& text)
    {
        fs::create_directories(fs::path(dir.path()) / "config");
        std::ofstream(fs::path(dir.path()) / "config" / relative, std::ios::binary) << text;
    }

    // Declared before `app`, so the folder is destroyed after the seams that hold its path.
    qvtest::TempDir dir;
    qvtest::MenuSeams app;

private:
    unsigned char saved_language_;
};

// Windows other than the first lack the colour, brush, config, help and alpha menus, which is why
// positions after the script menu shift.
TEST_F(MenuBar, WindowZeroHasFourteenMenusAndOtherWindowsNine)
{
    Feskora first(0);
    const QStringList all = {"ファイル(&F)", "編集(&E)",   "ｲﾒｰｼﾞ(&I)", "ﾚｲﾔｰ(&L)", "選択範囲(&S)",
                             "ビュー(&V)",   "ウィンドウ(&W)", "スクリプト", "色(&C)",    "ブラシ",
                             "設定",         "ヘルプ(&H)", "α",         "test"};
    EXPECT_EQ(menu_titles(first), all);
    Feskora second(1);
    EXPECT_EQ(menu_titles(second),
              QStringList({"ファイル(&F)", "編集(&E)", "ｲﾒｰｼﾞ(&I)", "ﾚｲﾔｰ(&L)", "選択範囲(&S)", "ビュー(&V)",
                           "ウィンドウ(&W)", "スクリプト", "test"}));
    // The test menu holds its one plain item in every window.
    EXPECT_EQ(texts(menu_at(second, 8)->actions()), QStringList({"test"}));
    // A second window's script menu keeps only its separator however often it opens.
    app.script_host = true;
    // A host and a title are both present, so only the window's number can keep the script menu
    // empty.
    app.scripts = {"x"};
    for (int i = 0; i < 2; ++i) {
        menu_at(second, 7)->popup(QPoint(0, 0));
        menu_at(second, 7)->hide();
    }
    EXPECT_EQ(texts(menu_at(second, 7)->actions()), QStringList({"-"}));
}

TEST_F(MenuBar, WithTheFlagClearEveryTitleAndLabelIsEnglish)
{
    // Set before the window is built, overriding the fixture's 1, since the titles are chosen
    // during construction.
    paint::g_interface_language = 0;
    app.folders.add("/pics");
    Feskora window(0);
    EXPECT_EQ(menu_titles(window), QStringList({"&file", "&edit", "image(&I)", "&layer", "&select", "&view", "&window",
                                                "script", "&color", "brush", "config", "&help", "alpha", "test"}));
    QStringList all;
    for (QAction* a : window.menuBar()->actions())
        collect_texts(a->menu(), all);
    // A label still in Japanese has a character at or above 0x80 and fails here, whichever menu it
    // is in. The bar's own titles are compared exactly above.
    for (const QString& text : all) {
        for (QChar c : text)
            EXPECT_LT(c.unicode(), 0x80) << text.toStdString();
    }
    EXPECT_TRUE(all.contains("paint layer mask"));
    EXPECT_TRUE(all.contains("Correct S"));
    EXPECT_TRUE(all.contains("link color"));
    EXPECT_TRUE(all.contains("save /pics"));
}

TEST_F(MenuBar, MenusHoldTheirItemsWithIdsCheckMarksAndSubmenus)
{
    Feskora window(0);
    QMenu* layer = menu_at(window, 3);
    QList<QAction*> items = layer->actions();
    // An ASSERT, because the fixed indices up to 23 below would run past a shorter list.
    ASSERT_EQ(items.size(), 24);
    EXPECT_EQ(items[0]->data().toInt(), 34049);
    EXPECT_EQ(items[14]->text(), "レイヤーマスク");
    ASSERT_NE(items[14]->menu(), nullptr);
    EXPECT_EQ(items[14]->menu()->actions().size(), 7);
    EXPECT_TRUE(items[14]->menu()->actions()[0]->isCheckable());
    EXPECT_EQ(items[23]->data().toInt(), 34104);
    EXPECT_TRUE(items[23]->isCheckable());

    QMenu* alpha = menu_at(window, 12);
    QStringList alpha_texts = texts(alpha->actions());
    // Three texts from position 6: so entry 7 is "補正S", and its submenu is the one opened two
    // lines below.
    EXPECT_EQ(alpha_texts.mid(6, 3), QStringList({"自動保存", "補正S", "ツール一時切り替え"}));
    EXPECT_EQ(alpha_texts.mid(alpha_texts.size() - 2), QStringList({"-", "-"}));
    EXPECT_EQ(alpha->actions()[7]->menu()->actions()[0]->data().toInt(), 37072);

    QMenu* color = menu_at(window, 8);
    EXPECT_EQ(texts(color->actions()), QStringList({"前景色、背景色 連動", "連動 H", "連動 S", "連動 V"}));
    for (QAction* a : color->actions())
        EXPECT_TRUE(a->isCheckable());

    EXPECT_EQ(texts(menu_at(window, 10)->actions()),
              QStringList({"レイヤー", "ブラシセット", "タブレット", "ツールウィンドウ折りたたみ"}));
    EXPECT_EQ(texts(menu_at(window, 11)->actions()),
              QStringList({"Qtについて", "Quorvelについて", "-", "音声OFF", "音声ON", "保存"}));
}

TEST_F(MenuBar, TheWindowMenuListsEveryDockToggleInGroups)
{
    Feskora window(0);
    QMenu* menu = menu_at(window, 6);
    QList<QAction*> items = menu->actions();
    // Key item, separator, 25 toggles and a separator after each of the four groups.
    ASSERT_EQ(items.size(), 2 + 25 + 4);
    EXPECT_EQ(items[0]->data().toInt(), 36129);
    EXPECT_EQ(items[2], window.find_dock("color_panel")->toggle_action);
    EXPECT_EQ(items[3], window.find_dock("color_list_panel")->toggle_action);
    // This dock exists in the window, yet its toggle must not be offered in the menu.
    for (QAction* a : items)
        EXPECT_NE(a, window.find_dock("vec_prs_panel")->toggle_action);
    // Opening it checks exactly the visible docks.
    window.show();
    // Check marks are brought up to date when the menu opens, so they are compared while it is up.
    // The window is shown first, because docks inside a hidden window all report themselves
    // invisible.
    menu->popup(QPoint(0, 0));
    for (NDockWidget* dock : window.docks())
        EXPECT_EQ(dock->toggle_action->isChecked(), dock->isVisible()) << dock->panel_name.toStdString();
    menu->hide();
}

TEST(WindowMenu, DocksAWindowLacksLeaveNoGap)
{
    // This test does without the fixture, so the application object that QMenu needs is created
    // here.
    qvtest::mainwindow_app();
    QMenu menu;
    std::vector<QAction*> made;
    // Returning null stands for a dock the window does not have. Four names are refused, leaving
    // 21 toggles; the four group separators stay, and no empty entry marks a missing dock.
    add_dock_toggles(&menu, [&](const char* name) -> QAction* {
        const std::string n = name;
        if (n == "rgb_slider_panel" || n == "hsv_slider_panel" || n == "brush_ex_panel" || n == "channel_panel")
            return nullptr;
        made.push_back(new QAction(QString::fromLatin1(name), &menu));
        return made.back();
    });
    QStringList t = texts(menu.actions());
    EXPECT_EQ(t, QStringList({"color_panel", "color_list_panel", "swatch_panel", "-", "brush_panel",
                              "brush_mix_panel", "brush_rot_panel", "brush_prs_panel", "brush_prs_curve_panel", "-",
                              "brush_set_panel", "sample_brush_panel", "brush_bitmap", "texture_bitmap", "-",
                              "layer_panel", "layer_mask_panel", "navi_panel", "navi_panel2", "layer_view_panel",
                              "tool_box_panel", "tool_option_panel", "ruler_panel", "key1_panel", "-"}));
}

TEST(PresetSize, LinesGiveTheirFirstThreeDigitRuns)
{
    struct Case {
        const char* line;
        bool valid;
        int width, height, resolution; // the resolution stays 72 without a third run
    };
    // Runs are taken by position, not by meaning: "A4 2480 3508" gives width 4, height 2480 and
    // resolution 3508. Digits after the third run are ignored. A run too large for an int rejects
    // the whole line, even when it is the third; 2147483647 is the largest that passes.
    const Case cases[] = {
        {"800 600", true, 800, 600, 72},
        {"1024x768 (XGA)", true, 1024, 768, 72},
        {"A4 2480 3508", true, 4, 2480, 3508},
        {"2480 3508 300", true, 2480, 3508, 300},
        {"1 2 3 4 5", true, 1, 2, 3},
        {"800", false, 0, 0, 0},
        {"no digits", false, 0, 0, 0},
        {"", false, 0, 0, 0},
        {"12345678901234567890 600", false, 0, 0, 0},
        {"800 600 99999999999", false, 0, 0, 0},
        {"2147483647 1", true, 2147483647, 1, 72},
    };
    for (const Case& c : cases) {
        // The -1 values show whether the outputs were written, and 72 is the caller's default,
        // which a line with only two runs must leave alone.
        int w = -1, h = -1, dpi = 72;
        EXPECT_EQ(parse_preset_size(c.line, w, h, dpi), c.valid) << c.line;
        if (c.valid) {
            EXPECT_EQ(w, c.width) << c.line;
            EXPECT_EQ(h, c.height) << c.line;
            EXPECT_EQ(dpi, c.resolution) << c.line;
        } else {
            // In "800 600 99999999999" the first two runs are good, yet the width must still be
            // -1: nothing is stored until the whole line has passed.
            EXPECT_EQ(w, -1) << c.line;
            EXPECT_EQ(dpi, 72) << c.line;
        }
    }
}

TEST_F(MenuBar, TheFileMenuListsSizesRecentFilesAndFoldersThenTwoSeparators)
{
    // These parameters are global and supply the "800 x 800" entry, so they are saved here and
    // restored at the end.
    const int saved_w = paint::prm::new_picture_width;
    const int saved_h = paint::prm::new_picture_height;
    paint::prm::new_picture_width = 800;
    paint::prm::new_picture_height = 800;
    // Of the five lines, "640" has a single run and the last one overflows, so only three become
    // entries. Each entry shows its line as written.
    write_file(QV_GRAY ? "preset_sizes_gray.txt" : "preset_sizes.txt",
               "800 600\r\n1024x768 (XGA)\r\nA4 2480 3508\r\n640\r\n12345678901234567890 5\r\n");
    // Later additions are listed first, so "/b.psd" stands above "/a.psd"; the empty path between
    // them gets no entry.
    app.files.add("/a.psd");
    app.files.add("");
    app.files.add("/b.psd");
    app.folders.add("/f1");
    Feskora window(0);
    QStringList t = texts(window.file_wrapper().menu()->actions());
    EXPECT_EQ(t, QStringList({"新規(&N)...", "開く(&O)...", "-", "閉じる(&C)", "保存(&S)", "別名で保存(&A)...",
                              "web用に保存...", "-", "800 x 800", "800 600", "1024x768 (XGA)", "A4 2480 3508",
                              "/b.psd", "/a.psd", "-", "保存 /f1", "-", "-"}));
    const ptrvector<NewPicAction>& sizes = window.new_pic_actions();
    // The default size comes first and the three valid lines follow, so index 3 is the "A4 2480
    // 3508" line.
    ASSERT_EQ(sizes.size(), 4);
    EXPECT_EQ(sizes[3]->width, 4);
    EXPECT_EQ(sizes[3]->height, 2480);
    EXPECT_EQ(sizes[3]->resolution, 3508);
    // "800 600" names no resolution, so it takes the edition's default.
    EXPECT_EQ(sizes[1]->resolution, QV_GRAY ? 600 : 72);
    sizes[1]->trigger();
    ASSERT_EQ(app.new_pictures.size(), 1u);
    EXPECT_EQ(app.new_pictures[0], (std::vector<int>{800, 600, QV_GRAY ? 600 : 72}));
    // Index 0 is the topmost recent entry, not the first one recorded.
    window.recent_actions()[0]->trigger();
    EXPECT_EQ(app.opened, std::vector<std::string>{"/b.psd"});
    paint::prm::new_picture_width = saved_w;
    paint::prm::new_picture_height = saved_h;
}

TEST_F(MenuBar, TheEditionPicksItsPresetList)
{
    write_file("preset_sizes.txt", "100 100\r\n");
    {
        // The inner scope ends this window before the grey list is written. Both editions expect
        // two entries, the default size and "100 100", so the grey one falls back to the colour
        // list when its own is absent.
        Feskora window(0);
        EXPECT_EQ(window.new_pic_actions().size(), 2); // only the colour list is there
    }
    write_file("preset_sizes_gray.txt", "200 200\r\n300 300\r\n");
    Feskora window(0);
    const ptrvector<NewPicAction>& sizes = window.new_pic_actions();
#if QV_GRAY
    // The default size plus the two grey lines; once its own list exists, the colour list is no
    // longer used.
    ASSERT_EQ(sizes.size(), 3);
    EXPECT_EQ(sizes[1]->text(), "200 200");
#else
    // The colour edition ignores the grey list: the default size plus one line.
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_EQ(sizes[1]->text(), "100 100");
#endif
}

TEST_F(MenuBar, ARecordedPathComesToTheTopOnce)
{
    // The program's form of the paths, shown in the system's.
    app.files.add("\\a");
    app.files.add("\\b");
    Feskora window(0);
    QMenu* menu = window.file_wrapper().menu();
    // Picks the recent entries by their type, in menu order, so the result reflects where they
    // really stand among the other items.
    auto recent = [&] {
        QStringList out;
        for (QAction* a : menu->actions())
            if (dynamic_cast<OpenRecentAction*>(a))
                out << a->text();
        return out;
    };
    EXPECT_EQ(recent(), QStringList({"/b", "/a"}));
    window.add_recent_file_action("\\a");
    EXPECT_EQ(recent(), QStringList({"/a", "/b"}));
    // Compares the action pointers rather than the texts, so an entry removed and made anew under
    // the same label would also be noticed.
    const QList<QAction*> before = menu->actions();
    window.add_recent_file_action("\\a"); // already the topmost: nothing changes
    EXPECT_EQ(menu->actions(), before);
    window.add_recent_file_action("\\home\\user\\線.psd");
    EXPECT_EQ(recent(), QStringList({"/home/user/線.psd", "/a", "/b"}));
    // Recording "\\a" again moved its entry instead of adding one, so a, b and the new path make
    // three.
    EXPECT_EQ(window.recent_actions().size(), 3);
    EXPECT_EQ(window.recent_anchor()->text(), "/home/user/線.psd");
    EXPECT_EQ(window.recent_anchor(), window.find_recent_action("\\home\\user\\線.psd")); // what it opens
}

TEST_F(MenuBar, WithNoRecentFilesAtBuildTheFirstOneGoesToTheVeryEnd)
{
    Feskora window(0);
    QMenu* menu = window.file_wrapper().menu();
    QStringList t = texts(menu->actions());
    ASSERT_GE(t.size(), 3);
    EXPECT_EQ(t.mid(t.size() - 2), QStringList({"-", "-"}));
    EXPECT_TRUE(t[t.size() - 3].contains(" x ")); // the default size, then the two separators
    // There is no recent entry to insert before, so this one is appended after the closing
    // separators. It then serves as the place the second one goes above.
    window.add_recent_file_action("/first");
    window.add_recent_file_action("/second");
    t = texts(menu->actions());
    EXPECT_EQ(t.mid(t.size() - 4), QStringList({"-", "-", "/second", "/first"}));
    // Folders recorded later stack at the very end the same way, with no separator of their own.
    window.add_save_folder_action("\\out\\pages");
    t = texts(menu->actions());
    EXPECT_EQ(t.last(), "保存 /out/pages");
    EXPECT_EQ(t[t.size() - 2], "/first");
}

TEST_F(MenuBar, SaveToEntriesAreEnabledOnlyWithAnActivePicture)
{
    app.folders.add("/x");
    app.folders.add("/y");
    Feskora window(0);
    QMenu* menu = window.file_wrapper().menu();
    // The newest folder comes first, so index 0 is "/y", the one the trigger below must save to.
    ASSERT_EQ(window.save_to_actions().size(), 2);
    // The enabled state is set as the menu opens, so the menu has to be opened again after the
    // active picture changes.
    menu->popup(QPoint(0, 0));
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(window.save_to_actions()[i]->isEnabled());
    menu->hide();
    paint::Pic picture(&app.tiles, 8, 8);
    app.active = &picture;
    menu->popup(QPoint(0, 0));
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(window.save_to_actions()[i]->isEnabled());
    menu->hide();
    window.save_to_actions()[0]->trigger();
    EXPECT_EQ(app.saved_to, std::vector<std::string>{"/y"});
    // The picture is a local that is destroyed before the window and the seams, so the pointer to
    // it is cleared first.
    app.active = nullptr;
}

TEST_F(MenuBar, ScriptTitlesNestIntoSubmenusOnTheFirstOpeningWithAHost)
{
    Feskora window(0);
    QMenu* menu = window.script_wrapper().menu();
    menu->popup(QPoint(0, 0)); // no script host yet: nothing, and the next opening tries again
    menu->hide();
    EXPECT_FALSE(window.script_menu_built());
    app.script_host = true;
    // Ids follow the position in this list, counted from 37120, and not the place in the menu:
    // "a/" is 37121, "x" 37122 and "a/b/d" 37123. The part before each slash names a submenu,
    // shared by titles with the same prefix; "a/" leaves an item with an empty label inside "a".
    app.scripts = {"a/b/c", "a/", "x", "a/b/d"};
    menu->popup(QPoint(0, 0));
    menu->hide();
    EXPECT_TRUE(window.script_menu_built());
    EXPECT_EQ(texts(menu->actions()), QStringList({"-", "a", "x"}));
    QMenu* a = menu->actions()[1]->menu();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(texts(a->actions()), QStringList({"b", ""}));
    EXPECT_EQ(a->actions()[1]->data().toInt(), 37121);
    QMenu* b = a->actions()[0]->menu();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(texts(b->actions()), QStringList({"c", "d"}));
    EXPECT_EQ(b->actions()[1]->data().toInt(), 37123);
    // A submenu is looked up by its full path with the closing slash, so "b/" alone finds nothing
    // although a menu titled "b" exists.
    ASSERT_NE(window.find_script_menu("a/b/"), nullptr);
    EXPECT_EQ(window.find_script_menu("b/"), nullptr);
    // A script item runs its command.
    menu->actions()[2]->trigger();
    EXPECT_EQ(app.executed, std::vector<int>{37122});
    // Built once: the list is not read again.
    app.scripts = {"y"};
    menu->popup(QPoint(0, 0));
    menu->hide();
    EXPECT_EQ(menu->actions().size(), 3);
}

TEST_F(MenuBar, WindowActionsExistButQtNeverTriggersThem)
{
    // The command table and the loaded configuration must be there before the window is built,
    // since its actions are given their shortcuts from them.
    app.use_commands(paint::command_table());
    auto* cfg = new paint::c_config(dir.program_path());
    paint::g_config = cfg;
    cfg->load();
    {
        // The scope destroys the window before the configuration is deleted below.
        Feskora window(0);
        QList<QAction*> actions;
        // Picks the window's direct child actions that were added to no widget. Qt delivers a
        // shortcut only through a widget the action belongs to, so these never react to keys.
        for (QAction* a : window.findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly))
            if (a->data().toInt() >= 35608 && !a->parent()->inherits("QMenu") && a->associatedWidgets().isEmpty())
                actions << a;
        ASSERT_EQ(actions.size(), 16);
        EXPECT_EQ(actions[0]->text(), "カーソルを中心にズームイン");
        EXPECT_EQ(actions[2]->text(), "???");
        EXPECT_EQ(actions[13]->data().toInt(), 36899);
        EXPECT_EQ(actions[13]->shortcuts(), QList<QKeySequence>({QKeySequence(Qt::Key_D)}));
        EXPECT_EQ(actions[15]->shortcuts(), QList<QKeySequence>({QKeySequence(Qt::Key_Tab)}));
        // Menu items take their shortcuts from the command table too.
        EXPECT_EQ(window.file_wrapper().actions()[0]->shortcuts(),
                  QList<QKeySequence>({QKeySequence(Qt::CTRL | Qt::Key_N)}));
        window.show();
        // Key D is the shortcut of actions[13], checked above, and still nothing runs.
        QTest::keyClick(&window, Qt::Key_D);
        QTest::keyClick(&window, Qt::Key_X);
        EXPECT_TRUE(app.executed.empty());
        actions[13]->trigger(); // only a direct trigger runs the command
        EXPECT_EQ(app.executed, std::vector<int>{36899});
    }
    delete cfg;
    paint::g_config = nullptr;
}

TEST_F(MenuBar, TheTestItemCoversTheCurrentLayerWithCloudsAsOneUndoStep)
{
    // Red foreground, white background, a picture of 100 x 80 whose layer holds some pixels; the
    // clock fixed, so that the pattern is always the same.
    platform::set_time_source([] { return DWORD(31415); });
    paint::ColorMgr colors;
    colors.set_rgb(paint::Rgb(255, 0, 0));
    colors.set_other_rgb(paint::Rgb(255, 255, 255));
    paint::Pic picture(&app.tiles, 100, 80);
    paint::Layer* layer = qvtest::sample_layer(picture);
    qvtest::sample_content(picture, layer, 3, 1);
    picture.set_current_layer(layer);
    picture.rebuild_layer_tree();
    // Building the sample may leave undo steps of its own; with those cleared, the one step
    // expected at the end can only come from the menu item.
    picture.clear_undo();
    app.active = &picture;
    // Joins the raw bytes of the layer's tiles row by row. A tile that does not exist adds
    // nothing, so the length also tells how many tiles there are.
    auto pixels = [&] {
        std::vector<unsigned char> out;
        for (int ty = 0; ty < picture.tiles_down; ++ty)
            for (int tx = 0; tx < picture.tiles_across; ++tx) {
                paint::c_tile_reader r(layer->find_raster_tile(tx, ty));
                if (r.pixels)
                    out.insert(out.end(), r.pixels, r.pixels + paint::Tile::RAW_SIZE);
            }
        return out;
    };
    const std::vector<unsigned char> before = pixels();

    Feskora window(0);
    QAction* test_menu = window.menuBar()->actions().last();
    ASSERT_EQ(test_menu->text(), "test");
    ASSERT_TRUE(test_menu->menu());
    test_menu->menu()->actions().at(0)->trigger();

    // Every pixel of the 2 x 2 tiles opaque, between red and white: blue and green (the grey)
    // rise together from 0 to 255, red stays 255; both ends show.
    const std::vector<unsigned char> clouds = pixels();
    // All four tiles must exist afterwards, including those the sample content left out.
    ASSERT_EQ(clouds.size(), static_cast<std::size_t>(4 * paint::Tile::RAW_SIZE));
    int low = 255, high = 0;
    for (std::size_t i = 0; i < clouds.size(); i += paint::PIXEL_BYTES) {
        // The last byte of a pixel is its opacity. With four bytes the order is blue, green, red,
        // opacity, so equal first and second bytes with a third of 255 lie between red and white.
        ASSERT_EQ(clouds[i + paint::PIXEL_BYTES - 1], 255);
        if (paint::PIXEL_BYTES == 4) {
            ASSERT_EQ(clouds[i + 1], clouds[i]);
            ASSERT_EQ(clouds[i + 2], 255);
        }
        low = std::min<int>(low, clouds[i]);
        high = std::max<int>(high, clouds[i]);
    }
    // Loose bounds: the pattern need not reach 0 or 255, but it has to spread towards both
    // colours.
    EXPECT_LT(low, 96);
    EXPECT_GT(high, 160);

    EXPECT_EQ(picture.undo(), paint::UNDO_PAINT) << "one step gives the layer back";
    // Byte for byte as before, including the number of tiles, so tiles added by the clouds must be
    // gone again.
    EXPECT_EQ(pixels(), before);
    EXPECT_FALSE(picture.can_undo());
    app.active = nullptr;
    platform::set_time_source({});
}

TEST_F(MenuBar, TheTestItemReportsAFailureAndLeavesNoEditOpen)
{
    paint::Pic picture(&app.tiles, 64, 64);
    paint::Layer* layer = qvtest::sample_layer(picture);
    picture.set_current_layer(layer);
    picture.rebuild_layer_tree();
    app.active = &picture;
    std::vector<std::string> messages;
    // Stands in for the message box: it keeps the text and answers 1 at once, so the test does not
    // wait for a user.
    app.on_message = [&](const std::string&, const std::string& text, int) {
        messages.push_back(text);
        return 1;
    };
    Feskora window(0);
    // Every tile allocation fails from here on. The window is built before this, and the hook is
    // removed right after the trigger, so the failure hits the menu item alone.
    paint::set_tile_malloc_hook([](std::size_t) -> void* { return nullptr; });
    window.menuBar()->actions().last()->menu()->actions().at(0)->trigger();
    paint::set_tile_malloc_hook(nullptr);
    EXPECT_EQ(messages, std::vector<std::string>{"Unknown Error"});
    // The failed command must also have closed the edit it began.
    EXPECT_EQ(picture.edit_mode, 0);
    app.active = nullptr;
}

} // namespace
