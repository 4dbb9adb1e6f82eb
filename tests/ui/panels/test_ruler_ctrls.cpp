// The ruler dock's controls: the check box against the active picture's rulers, the list of
// ruler kinds against the current kind, and the division sliders against the grids they shape.
#include "document/picture.h"
#include "foundation/interface_language.h"
#include "foundation/params.h"
#include "foundation/perspective_grid.h"
#include "tests/support/app_pools.h"
#include "tests/ui/panels/option_test_util.h"
#include "tests/ui/widgets/controls/controls_test.h"
#include "ui/panels/ruler_ctrls.h"
#include "view/canvas_rulers.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct RulerDock : ::testing::Test {
    RulerDock() { qvtest::widget_app(); }
    qvtest::AppFixture app;
    paint::Pic a{&app.tiles, 64, 64};
    paint::Pic b{&app.tiles, 64, 64};
};

TEST_F(RulerDock, WithoutAPictureTheBoxChangesAlone)
{
    QRulerCheck box;
    EXPECT_EQ(box.text(), QString::fromUtf8("定規"));
    box.setChecked(true);
    bool done = true;
    box.idle(10, &done);
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(app.rulers_toggled, 0);
    EXPECT_FALSE(a.rulers_shown);
}

TEST_F(RulerDock, TheBoxFollowsTheActivePictureAtIdleWithoutTogglingIt)
{
    paint::toggle_rulers(&a);
    ASSERT_TRUE(a.rulers_shown);
    app.rulers_toggled = 0;
    QRulerCheck box;
    bool done = true;
    app.active = &a;
    box.idle(10, &done);
    EXPECT_TRUE(box.isChecked());
    // B's rulers are hidden: the next idle pass unchecks the box and leaves B alone.
    app.active = &b;
    box.idle(10, &done);
    EXPECT_FALSE(box.isChecked());
    EXPECT_FALSE(b.rulers_shown);
    EXPECT_TRUE(a.rulers_shown);
    EXPECT_EQ(app.rulers_toggled, 0);
    // The user's tick shows B's rulers, once.
    box.setChecked(true);
    EXPECT_TRUE(b.rulers_shown);
    EXPECT_EQ(app.rulers_toggled, 1);
    box.idle(10, &done);
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(app.rulers_toggled, 1);
}

TEST_F(RulerDock, PickingAKindMakesItTheCurrentOne)
{
    optiontest::Settings settings;
    app.on_set_current_ruler = [](int kind) { paint::prm::ruler_kind = kind; };
    paint::prm::ruler_kind = 1;
    QRulerType list;
    ASSERT_EQ(list.count(), 9);
    EXPECT_EQ(list.currentText(), QString::fromUtf8("直線"));
    EXPECT_TRUE(app.rulers_set.empty());
    const std::pair<const char*, int> cases[] = {{"楕円", 6}, {"集中線", 3}, {"平行線", 2}, {"パースグリッド2", 8}};
    for (const auto& c : cases) {
        list.setCurrentIndex(list.findText(QString::fromUtf8(c.first)));
        EXPECT_EQ(app.rulers_set.back(), c.second) << c.first;
        EXPECT_EQ(paint::prm::ruler_kind, c.second) << c.first;
    }
    // A kind set elsewhere is selected when the list is made (and so set again).
    app.rulers_set.clear();
    paint::prm::ruler_kind = 9;
    QRulerType again;
    EXPECT_EQ(again.currentText(), QString::fromUtf8("同心円"));
    EXPECT_EQ(app.rulers_set, std::vector<int>{9});
}

TEST_F(RulerDock, AStoredKindOfNoneShowsTheFirstEntryAndStaysUntilAPick)
{
    optiontest::Settings settings;
    paint::prm::ruler_kind = 0;
    QRulerType list;
    EXPECT_EQ(list.currentIndex(), 0);
    EXPECT_EQ(list.currentText(), QString::fromUtf8("直線"));
    EXPECT_TRUE(app.rulers_set.empty());
    EXPECT_EQ(paint::prm::ruler_kind, 0);
    // The English interface names every kind.
    const unsigned char saved = paint::g_interface_language;
    paint::g_interface_language = 0;
    QRulerType english;
    paint::g_interface_language = saved;
    const char* names[] = {"line",   "concentrated lines", "parallel lines",     "curve",
                           "circle", "concentric circles", "ellipse",            "perspective grid 1",
                           "perspective grid 2"};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(english.itemText(i), QString(names[i]));
}

// Lines of a type 8 grid over a square, per set.
std::pair<int, int> grid_lines()
{
    std::unique_ptr<paint::Grid> grid(paint::make_perspective_grid2(paint::Pos2d(10, 10), paint::Pos2d(90, 10),
                                                                     paint::Pos2d(100, 90), paint::Pos2d(0, 90)));
    return {grid->set_at(0)->lines.size(), grid->set_at(1)->lines.size()};
}

TEST_F(RulerDock, TheDivisionSlidersWriteAtOnceAndOneDivisionLeavesNoInnerLine)
{
    optiontest::Settings settings;
    QRulerHDiv h;
    QRulerVDiv v;
    EXPECT_EQ(h.caption(), QString::fromUtf8("分割1"));
    EXPECT_EQ(v.caption(), QString::fromUtf8("分割2"));
    EXPECT_EQ(h.value(), 4.0);
    const std::pair<int, int> four = grid_lines();
    h.resize(200, 20);
    v.resize(200, 20);
    // Pressed at the left end: the setting is 1 before the button comes up.
    qvtest::press(&h, 0);
    EXPECT_EQ(paint::prm::perspective_divisions1, 1);
    qvtest::release(&h, 0);
    const std::pair<int, int> one = grid_lines();
    EXPECT_EQ(one.first, four.first - 3);
    EXPECT_EQ(one.second, four.second);
    qvtest::press(&v, 100);
    EXPECT_EQ(paint::prm::perspective_divisions2, 50);
    qvtest::release(&v, 100);
}

} // namespace
