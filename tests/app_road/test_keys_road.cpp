// The program's keys as a person uses them, in the running program on a real X11 screen: the
// tool keys, the layout slots bound in "config/key.txt" before the start, Tab for the docks and
// the sounds the commands ask for once sounds are on.
#include "tests/app_road/road_program.h"

#include "app/key_form.h"
#include "platform/mmsystem.h"
#include "ui/panels/key1_ctrl.h"

#include <QApplication>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace roadtest;

class KeysRoad : public RoadWalk {
public:
    static void SetUpTestSuite()
    {
        // Layout slot 1 saved on Ctrl+F9 and loaded on Ctrl+F10.
        start_program([](const std::string& dir) {
            write_file(dir, "config/key.txt", "3377 レイアウト保存1 {Ctrl + F9}\n3393 レイアウト読み込み1 {Ctrl + F10}\n");
        });
    }

protected:
    void TearDown() override
    {
        platform::set_sound_sink({});
        RoadWalk::TearDown();
    }
    // The program on a copy of the plain picture, its window 1000 x 940 and the docks below the
    // colour list closed, so that the list's rows show.
    void open_with_colour_list(const std::string& source, const std::string& name)
    {
        open(source, name);
        road.form->resize(1000, 940);
        for (const char* panel : {"sample_brush_panel", "navi_panel", "layer_view_panel", "layer_panel"})
            road.show_dock(panel, false);
        road.settle();
    }
    void click_colour(const char* name)
    {
        CNamedColorList* list = road.in_dock<CNamedColorList>("color_list_panel");
        ASSERT_NE(list, nullptr);
        const QRect row = named_colour_row(list, name);
        ASSERT_FALSE(row.isNull()) << name;
        road.click(list->viewport(), row.center());
    }
    // Waits until the screen shows picture pixel (x, y) dark (every channel below 0x50) or light
    // (some channel above 0xA0); whether it does.
    bool picture_pixel_becomes(int x, int y, bool dark)
    {
        QRgb seen = 0;
        road.canvas_until([&](const QImage& c) {
            seen = c.pixel(road.on_host(x, y));
            return dark ? qRed(seen) < 80 && qGreen(seen) < 80 && qBlue(seen) < 80
                        : qRed(seen) > 160 || qGreen(seen) > 160 || qBlue(seen) > 160;
        });
        const bool is_dark = qRed(seen) < 80 && qGreen(seen) < 80 && qBlue(seen) < 80;
        const bool is_light = qRed(seen) > 160 || qGreen(seen) > 160 || qBlue(seen) > 160;
        EXPECT_TRUE(dark ? is_dark : is_light) << "picture pixel (" << x << ", " << y << ") shows " << std::hex << seen;
        return dark ? is_dark : is_light;
    }
    // A black brush stroke across the picture at row y (the brush from the tool box).
    void black_stroke_at(int y)
    {
        road.choose_tool(2);
        road.mouse_stroke(road.at(10, y), road.at(90, y));
        picture_pixel_becomes(50, y, true);
    }
    // A drag down the picture's column x with the key held, as the window gets it; Ctrl also
    // held on the X server (the program asks the server which modifiers are held).
    void held_drag_down(Qt::Key key, int x)
    {
        // The main window has the keyboard, not the key settings window.
        road.form->activateWindow();
        ASSERT_TRUE(eventually([&] { return QApplication::activeWindow() == road.form; })) << "the window has no keyboard";
        const bool ctrl = key == Qt::Key_Control;
        if (ctrl) {
            ASSERT_TRUE(Road::hold_key("ctrl", true));
        }
        QTest::keyPress(road.form, key, ctrl ? Qt::ControlModifier : Qt::NoModifier);
        road.settle();
        Road::drag(road.target, road.at(x, 4), road.at(x, 50));
        QTest::keyRelease(road.form, key);
        if (ctrl) {
            ASSERT_TRUE(Road::hold_key("ctrl", false));
        }
        road.settle();
    }
    CtrlClick1* ctrl_chooser()
    {
        road.show_dock("key1_panel");
        return road.in_dock<CtrlClick1>("key1_panel");
    }

    // Whether any dock shows.
    bool a_dock_shows() const
    {
        for (QDockWidget* d : road.form->findChildren<QDockWidget*>())
            if (d->isVisible())
                return true;
        return false;
    }
};

// With sounds on (ヘルプ > 音声ON) Ctrl+Z asks for the program's wav/undo.wav, and the tool keys
// E and K check the eraser's and the bucket's buttons and ask for their sounds; layout slot 1
// brings back the brush dock hidden after it was saved; Tab hides every dock and shows them
// again.  The layout slots and Tab ask for no sound.
TEST_F(KeysRoad, ToolKeysLayoutSlotsAndTabWorkAndTheCommandsAskForTheirSounds)
{
    std::vector<std::string> sounds;
    platform::set_sound_sink([&](const std::string& path) { sounds.push_back(path); });
    const std::string dir = program().dir();
    auto asked = [&] {
        std::string all;
        for (const std::string& s : sounds)
            all += (s.compare(0, dir.size() + 1, dir + "/") == 0 ? s.substr(dir.size() + 1) : s) + " ";
        return all;
    };

    open(corpus("rgb8/basic/pt_1layer.psd"), "blocks.psd");
    // Wide enough for every menu title.
    road.form->resize(1300, 800);
    road.settle();
    road.run_menu_item("音声ON", "ヘルプ");
    const QPoint middle = road.target->mapFromGlobal(road.host->mapToGlobal(road.host->rect().center()));
    road.mouse_stroke(middle - QPoint(30, 10), middle + QPoint(30, 10));
    road.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(eventually([&] { return !sounds.empty() && sounds.back() == dir + "/wav/undo.wav"; })) << asked();
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(dir + "/wav/undo.wav"))) << "the program folder has no wav/undo.wav";

    road.key(Qt::Key_E, Qt::NoModifier);
    EXPECT_TRUE(eventually([&] { return road.tool_button(3) && road.tool_button(3)->isChecked(); })) << "E: no eraser";
    road.key(Qt::Key_K, Qt::NoModifier);
    EXPECT_TRUE(eventually([&] { return road.tool_button(8) && road.tool_button(8)->isChecked(); })) << "K: no bucket";

    // Layout slot 1 kept, the brush dock hidden from the window menu, the slot loaded.
    road.key(Qt::Key_F9, Qt::ControlModifier);
    const QRegularExpression kept(QStringLiteral("^windowState=[A-Za-z0-9+/]{20,}"), QRegularExpression::MultilineOption);
    EXPECT_TRUE(eventually([&] {
        return kept.match(QString::fromStdString(read_file(dir + "/config/layout1.cfg"))).hasMatch();
    })) << "config/layout1.cfg keeps no window state";
    road.show_dock("brush_panel", false);
    road.key(Qt::Key_F10, Qt::ControlModifier);
    EXPECT_TRUE(eventually([&] { return road.dock("brush_panel")->isVisible(); })) << "Ctrl+F10 left the brush dock hidden";
    EXPECT_NE(road.in_dock<CSlider>("brush_panel"), nullptr) << "the brush dock shows no slider";

    road.key(Qt::Key_Tab, Qt::NoModifier);
    EXPECT_TRUE(eventually([&] { return !a_dock_shows(); })) << "Tab left a dock shown";
    road.key(Qt::Key_Tab, Qt::NoModifier);
    EXPECT_TRUE(eventually([&] { return road.dock("brush_panel")->isVisible(); })) << "the second Tab did not show the docks";
    EXPECT_NE(road.in_dock<CSlider>("brush_panel"), nullptr) << "the brush dock shows no slider";

    EXPECT_EQ(asked(), "wav/undo.wav wav/erase_tool.wav wav/bucket_tool.wav ");
    road.run_menu_item("音声OFF", "ヘルプ");
}

// The key settings window from the window menu draws its texts; Q titles it; red from the
// colour list and the colour row's 更新 turn its swatch red, the eraser and the tool row's 更新
// put its name in the preview.  With 一時的に変更 ticked, holding Q erases with black chosen and
// the release gives back black; 消しゴム for Ctrl in the key1 dock makes a Ctrl+drag erase.
// Both are kept across a restart (key2.dat and qv.cfg written at the end).
TEST_F(KeysRoad, TheKeySettingsWindowBindsQToATemporaryEraserKeptAcrossARestart)
{
    const std::string file = program().dir() + "/key_settings.psd";
    open_with_colour_list(corpus("rgb8/basic/pt_1layer.psd"), "key_settings.psd");
    road.run_menu_item("キー設定2", "ウィンドウ");
    QKeyForm* keys = nullptr;
    ASSERT_TRUE(eventually([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* k = qobject_cast<QKeyForm*>(w); k && k->isVisible() && k->windowHandle() && k->windowHandle()->isExposed())
                keys = k;
        return keys != nullptr;
    })) << "no key settings window";
    EXPECT_EQ(keys->windowTitle(), QStringLiteral("キー設定2 設定するキーを押してください"));
    // Away from the docks, as a person moves it.
    keys->move(1300, 700);
    road.settle();
    EXPECT_EQ(keys->effective_check->text(), QStringLiteral("有効"));
    EXPECT_EQ(keys->temp_check->text(), QStringLiteral("一時的に変更"));
    EXPECT_TRUE(shows_text(keys->effective_check)) << "有効";
    EXPECT_TRUE(shows_text(keys->temp_check)) << "一時的に変更";
    const std::vector<std::pair<QKeyWidget*, const char*>> rows = {
        {keys->color_page, "色"}, {keys->brush_page, "ﾌﾞﾗｼ"}, {keys->layer_page, "ﾚｲﾔｰ"}, {keys->tool_page, "ﾂｰﾙ"}};
    for (const auto& [row, caption] : rows) {
        EXPECT_EQ(row->check->text(), QString::fromUtf8(caption));
        EXPECT_TRUE(shows_text(row->check)) << caption;
    }
    EXPECT_EQ(keys->color_page->button->text(), QStringLiteral("更新"));
    EXPECT_TRUE(shows_text(keys->color_page->button)) << "更新";

    keys->activateWindow();
    QTest::keyClick(keys, Qt::Key_Q);
    EXPECT_TRUE(eventually([&] { return keys->windowTitle() == QStringLiteral("Q"); })) << keys->windowTitle().toStdString();

    click_colour("赤");
    road.click(keys->color_page->button, keys->color_page->button->rect().center());
    QWidget* swatch = keys->color_page->color_preview;
    QRgb shown = 0;
    EXPECT_TRUE(eventually([&] { return (shown = screen_of(swatch).pixel(swatch->rect().center()) & 0xFFFFFF) == 0xFF0000; }))
        << std::hex << "the colour row's swatch shows " << shown;

    QWidget* tool_name = keys->tool_page->tool_preview;
    EXPECT_TRUE(shows_text(tool_name)) << "the tool preview shows no name";
    const QImage brush_named = screen_of(tool_name);
    road.choose_tool(3);
    road.click(keys->tool_page->button, keys->tool_page->button->rect().center());
    EXPECT_TRUE(eventually([&] { return changed_pixels(brush_named, screen_of(tool_name)) > 20; }))
        << "the tool preview does not change to the eraser's name";

    road.click_box(keys->temp_check);
    EXPECT_TRUE(keys->temp_check->isChecked());
    click_colour("black");
    black_stroke_at(20);
    held_drag_down(Qt::Key_Q, 50);
    EXPECT_TRUE(picture_pixel_becomes(50, 20, false)) << "holding Q did not erase across the stroke";
    black_stroke_at(35);

    CtrlClick1* ctrl = ctrl_chooser();
    ASSERT_NE(ctrl, nullptr);
    const QString ctrl_at_start = ctrl->currentText();
    road.choose_in_combo(ctrl, QStringLiteral("消しゴム"));
    EXPECT_EQ(ctrl->currentIndex(), 3);
    held_drag_down(Qt::Key_Control, 30);
    EXPECT_TRUE(picture_pixel_becomes(30, 35, false)) << "the Ctrl+drag did not erase";
    ASSERT_TRUE(road.save(file));

    restart_program();
    ASSERT_TRUE(program().running());
    EXPECT_FALSE(read_file(program().dir() + "/config/key2.dat").empty()) << "key2.dat not written";
    EXPECT_TRUE(QRegularExpression(QStringLiteral("(^|\\n)ctrl_click1=3"))
                    .match(QString::fromStdString(read_file(program().dir() + "/config/qv.cfg")))
                    .hasMatch())
        << "qv.cfg does not keep ctrl_click1=3";

    open_with_colour_list(file, "key_settings_again.psd");
    black_stroke_at(45);
    click_colour("black");
    held_drag_down(Qt::Key_Q, 70);
    EXPECT_TRUE(picture_pixel_becomes(70, 45, false)) << "after the restart Q does not erase";
    ctrl = ctrl_chooser();
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(ctrl->currentIndex(), 3) << ctrl->currentText().toStdString();

    // Ctrl's chooser put back as it was.
    road.choose_in_combo(ctrl, ctrl_at_start);
}

} // namespace
