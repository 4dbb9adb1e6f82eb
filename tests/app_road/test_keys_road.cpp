// The program's keys as a person uses them, in the running program on a real X11 screen: the
// tool keys, the layout slots bound in "config/key.txt" before the start, Tab for the docks and
// the sounds the commands ask for once sounds are on.
#include "tests/app_road/road_program.h"

#include "platform/mmsystem.h"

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

} // namespace
