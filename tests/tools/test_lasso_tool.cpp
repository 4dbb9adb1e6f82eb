// The lasso and the lasso fill: a dragged outline selects, deselects, fills or erases its inside
// as one undo step and leaves the tool path empty and the command 0; a click deselects; the
// polygon mode keeps the outline open across releases while shift (setting 10306 = 1) or the
// lasso key is held, lets the hover move a temporary last point, and finishes on a release
// without the key or when the key goes up.
#include "tools/ctools.h"

#include "document/picture.h"
#include "foundation/params.h"
#include "foundation/path_records.h"
#include "platform/keyboard.h"
#include "tests/tools/shape_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

using namespace paint;

namespace {

constexpr int LASSO = 13;
constexpr int LASSO_FILL = 33;
constexpr int N = 256;

// The lasso settings at their defaults while it lives.
struct LassoSettings {
    LassoSettings()
    {
        prm::lasso_fill_opacity = prm::lasso_tools_fill_opacity = 256;
        prm::lasso_erase_opacity = prm::lasso_tools_erase_opacity = 256;
        prm::lasso_antialias = prm::lasso_tools_antialias = true;
        prm::lasso_add = false;
        prm::lasso_shift_key = 1;
    }
    ~LassoSettings()
    {
        prm::lasso_fill_opacity = saved_ints[0];
        prm::lasso_tools_fill_opacity = saved_ints[1];
        prm::lasso_erase_opacity = saved_ints[2];
        prm::lasso_tools_erase_opacity = saved_ints[3];
        prm::lasso_shift_key = saved_ints[4];
        prm::lasso_antialias = saved_bools[0];
        prm::lasso_tools_antialias = saved_bools[1];
        prm::lasso_add = saved_bools[2];
    }
    LassoSettings(const LassoSettings&) = delete;
    LassoSettings& operator=(const LassoSettings&) = delete;
    int saved_ints[5] = {prm::lasso_fill_opacity, prm::lasso_tools_fill_opacity, prm::lasso_erase_opacity,
                         prm::lasso_tools_erase_opacity, prm::lasso_shift_key};
    bool saved_bools[3] = {prm::lasso_antialias, prm::lasso_tools_antialias, prm::lasso_add};
};

struct LassoRig : qvtest::ShapeRig {
    explicit LassoRig(int tool = LASSO) : ShapeRig(tool, N, N) {}

    // A press at the first point, drags through the others, the release at the last.
    void gesture(const std::vector<c_dpoint>& points)
    {
        const int n = points.size();
        tools->lasso_down(x(points[0]), y(points[0]), 0);
        for (int i = 1; i < n; ++i)
            tools->lasso_drag(x(points[i]), y(points[i]), 0);
        tools->lasso_up(x(points[n - 1]), y(points[n - 1]), 0);
    }
    // The alternate action on or off, through an alt binding as the user gets it.
    void alternate(bool on)
    {
        if (!binding) {
            binding = state.add_key_binding("alt", 0, 0);
            binding->alternate = 1;
        }
        key_state.alt = on ? 1 : 0;
        state.update_temporary_tool(0);
        ASSERT_EQ(state.alternate_action(), on);
    }
    int selected(int px, int py) { return f.selection_bytes()[py * N + px]; }
    bool outline_open() { return f.pic().current_tool_sub_path != nullptr; }
    int outline_items() { return f.pic().current_tool_sub_path ? f.pic().current_tool_sub_path->items.size() : 0; }
    // Nothing of an outline is left: no tool sub-path, no overlay, no command.
    void expect_outline_gone()
    {
        EXPECT_EQ(f.pic().current_tool_sub_path, nullptr);
        EXPECT_EQ(f.pic().tool_path->sub_paths.size(), 0);
        EXPECT_EQ(f.doc.pools.canvas_overlay_items, 0);
        EXPECT_EQ(f.pic().command_id, 0);
        EXPECT_EQ(tools->lasso_active, 0);
    }

    static int x(const c_dpoint& p) { return static_cast<int>(p.x); }
    static int y(const c_dpoint& p) { return static_cast<int>(p.y); }

    LassoSettings lasso_settings;
    c_key_data* binding = nullptr;
};

// The diamond of "radius" r about (128, 128), walked in steps of 10 pixels and back to the start.
std::vector<c_dpoint> diamond(int r)
{
    const c_dpoint corners[] = {{128.0, 128.0 - r}, {128.0 + r, 128.0}, {128.0, 128.0 + r}, {128.0 - r, 128.0}};
    std::vector<c_dpoint> out;
    for (int k = 0; k < 4; ++k) {
        const c_dpoint a = corners[k], b = corners[(k + 1) % 4];
        for (int i = 0; i < r; i += 10)
            out.push_back(c_dpoint(a.x + (b.x - a.x) * i / r, a.y + (b.y - a.y) * i / r));
    }
    out.push_back(corners[0]);
    return out;
}

// How far the pixel's centre lies outside the diamond of radius r, in pixels (negative inside).
double diamond_distance(int px, int py, int r)
{
    return (std::abs(px + 0.5 - 128) + std::abs(py + 0.5 - 128) - r) / std::sqrt(2.0);
}

TEST(LassoTool, ADragSelectsItsInsideWithSmoothEdgesAndAltTakesItAway)
{
    LassoRig rig;
    rig.state.set_lasso_mode(2);
    const size_t steps = rig.undo_steps();
    rig.tools->lasso_down(128, 28, 0);
    EXPECT_EQ(rig.f.pic().command_id, 35874);
    EXPECT_EQ(rig.f.doc.pools.canvas_overlay_items, 1);
    const std::vector<c_dpoint> outline = diamond(100);
    for (size_t i = 1; i < outline.size(); ++i)
        rig.tools->lasso_drag(LassoRig::x(outline[i]), LassoRig::y(outline[i]), 0);
    EXPECT_EQ(rig.outline_items(), static_cast<int>(outline.size()));
    EXPECT_EQ(rig.f.doc.pools.canvas_overlay_items, static_cast<int>(outline.size()));
    rig.tools->lasso_up(128, 28, 0);
    EXPECT_EQ(rig.undo_steps(), steps + 1);
    rig.expect_outline_gone();
    EXPECT_TRUE(rig.f.doc.pools.commands_run.empty());

    int partial = 0;
    for (int py = 0; py < N; ++py)
        for (int px = 0; px < N; ++px) {
            const double d = diamond_distance(px, py, 100);
            const int s = rig.selected(px, py);
            if (d < -1.5)
                ASSERT_EQ(s, 255) << px << "," << py;
            else if (d > 1.5)
                ASSERT_EQ(s, 0) << px << "," << py;
            else
                partial += s > 0 && s < 255;
        }
    EXPECT_GT(partial, 200) << "antialiased along the four edges";

    // With alt a smaller diamond is taken out of the selection.
    rig.alternate(true);
    rig.gesture(diamond(50));
    EXPECT_EQ(rig.undo_steps(), steps + 2);
    rig.expect_outline_gone();
    EXPECT_EQ(rig.selected(128, 128), 0);
    EXPECT_EQ(rig.selected(128, 60), 255) << "between the two diamonds";
    EXPECT_EQ(rig.selected(5, 5), 0);
}

TEST(LassoTool, AClickWithoutMovingFivePixelsDeselectsAndDropsTheOutline)
{
    for (const int tool : {LASSO, LASSO_FILL}) {
        LassoRig rig(tool);
        rig.f.select(10, 10, 100, 100, 255);
        const auto layer = rig.f.layer_bytes();
        const size_t steps = rig.undo_steps();
        rig.gesture({{50, 50}, {53, 52}, {54, 53}});
        EXPECT_EQ(rig.f.doc.pools.commands_run, std::vector<int>{34306}) << tool;
        rig.expect_outline_gone();
        EXPECT_EQ(rig.undo_steps(), steps);
        EXPECT_EQ(rig.f.layer_bytes(), layer);
    }
    // Six pixels away counts as a drawn outline: nothing is deselected.
    LassoRig rig;
    rig.gesture({{50, 50}, {56, 50}, {56, 56}, {50, 50}});
    EXPECT_TRUE(rig.f.doc.pools.commands_run.empty());
}

// The lasso fill fills (opacity 10311) even in lasso mode 2 and erases with alt (opacity 10312);
// the lasso fills in mode 1 with its own opacities 10301 and 10302.
TEST(LassoTool, FillAndEraseUseTheToolsOwnOpacities)
{
    struct row {
        int tool, mode;
        bool alternate;
        int expected; // the inside's alpha, after an opaque fill first when erasing
    } rows[] = {{LASSO_FILL, 2, false, 200}, {LASSO_FILL, 2, true, 192}, {LASSO, 1, false, 100}, {LASSO, 1, true, 223}};
    for (const row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "tool " << r.tool << " mode " << r.mode << (r.alternate ? " alt" : ""));
        LassoRig rig(r.tool);
        rig.state.set_lasso_mode(r.mode);
        prm::lasso_tools_fill_opacity = 200;
        prm::lasso_tools_erase_opacity = 64;
        prm::lasso_fill_opacity = 100;
        prm::lasso_erase_opacity = 32;
        const std::vector<c_dpoint> box = {{40, 40}, {200, 40}, {200, 200}, {40, 200}, {40, 40}};
        if (r.alternate) {
            // Something to erase: the whole picture filled opaque by the lasso fill.
            prm::lasso_tools_fill_opacity = 256;
            rig.f.doc.pools.canvas_press_tool = LASSO_FILL;
            rig.gesture({{0, 0}, {N, 0}, {N, N}, {0, N}, {0, 0}});
            ASSERT_EQ(rig.f.alpha(128, 128), 255);
            rig.f.doc.pools.canvas_press_tool = r.tool;
            rig.alternate(true);
        }
        const size_t steps = rig.undo_steps();
        rig.gesture(box);
        EXPECT_EQ(rig.undo_steps(), steps + 1);
        rig.expect_outline_gone();
        EXPECT_NEAR(rig.f.alpha(128, 128), r.expected, 1);
        EXPECT_EQ(rig.f.alpha(20, 128), r.alternate ? 255 : 0) << "outside";
        EXPECT_EQ(rig.selected(128, 128), 0) << "the selection is left alone";
    }
}

// Which release keeps the outline open: shift while 10306 is 1, the lasso key (the key bound
// to the lasso tool command) whatever 10306 says; with 10306 at 0 shift makes the finished
// selection add to the old one instead.
TEST(LassoTool, APolygonKeyHeldAtTheReleaseKeepsTheOutlineOpen)
{
    struct row {
        int shift_setting;
        bool shift, lasso_key;
        bool open;
    } rows[] = {{1, true, false, true}, {1, false, false, false}, {0, true, false, false},
                {0, false, true, true}, {1, false, true, true}};
    for (const row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "10306=" << r.shift_setting << (r.shift ? " shift" : "")
                                          << (r.lasso_key ? " key" : ""));
        LassoRig rig;
        prm::lasso_shift_key = r.shift_setting;
        rig.state.lasso_hold_key = 'L';
        rig.f.select(0, 0, 10, 10, 255);
        key_state.shift = r.shift ? 1 : 0;
        platform::set_key_down('L', r.lasso_key);
        rig.gesture({{50, 50}, {150, 50}, {150, 150}});
        EXPECT_EQ(rig.outline_open(), r.open);
        EXPECT_EQ(rig.tools->lasso_active, r.open ? 1 : 0);
        if (r.open) {
            EXPECT_EQ(rig.f.pic().command_id, 35874);
            EXPECT_EQ(rig.selected(100, 70), 0) << "nothing selected yet";
        } else {
            EXPECT_EQ(rig.selected(130, 70), 255);
            EXPECT_EQ(rig.selected(5, 5), r.shift ? 255 : 0) << "added to or replaced";
        }
        platform::set_key_down('L', false);
    }
}

TEST(LassoTool, ThePolygonFollowsTheHoverAndClosesOnAReleaseWithoutShift)
{
    LassoRig rig;
    const size_t steps = rig.undo_steps();
    key_state.shift = 1;
    rig.gesture({{50, 50}, {150, 50}});
    key_state.shift = 0;
    ASSERT_EQ(rig.outline_items(), 3) << "the press, the drag and the release";
    // The first hover adds a temporary point, the later ones move it.
    rig.tools->lasso_hover(150, 150, 0);
    EXPECT_EQ(rig.outline_items(), 4);
    EXPECT_EQ(rig.f.doc.pools.canvas_overlay_items, 4);
    rig.tools->lasso_hover(100, 160, 0);
    ASSERT_EQ(rig.outline_items(), 4);
    const c_path_item* last = rig.f.pic().current_tool_sub_path->items.at(3);
    EXPECT_EQ(last->anchor.x, 100);
    EXPECT_EQ(last->anchor.y, 160);
    EXPECT_EQ(last->in.y, 160);
    EXPECT_EQ(last->out.y, 160);
    EXPECT_EQ(rig.undo_steps(), steps);
    // A click without shift there closes the triangle (50, 50), (150, 50), (100, 160).
    rig.tools->lasso_down(100, 160, 0);
    rig.tools->lasso_hover(120, 120, 0);
    EXPECT_EQ(rig.outline_items(), 4) << "no hover while the button is down";
    rig.tools->lasso_up(100, 160, 0);
    EXPECT_EQ(rig.undo_steps(), steps + 1);
    rig.expect_outline_gone();
    EXPECT_EQ(rig.selected(100, 80), 255);
    EXPECT_EQ(rig.selected(70, 130), 0);
    EXPECT_EQ(rig.selected(140, 60), 255);
    EXPECT_TRUE(rig.f.doc.pools.commands_run.empty());
}

TEST(LassoTool, LettingThePolygonKeyGoWhileNoButtonIsDownFinishes)
{
    for (const int key : {16, static_cast<int>('L')}) {
        LassoRig rig;
        rig.state.lasso_hold_key = 'L';
        key_state.shift = key == 16;
        platform::set_key_down('L', key == 'L');
        rig.gesture({{50, 50}, {150, 50}});
        rig.gesture({{150, 150}, {150, 150}});
        ASSERT_TRUE(rig.outline_open()) << key;
        // Other keys, and the key while the button is down, leave it open.
        rig.tools->lasso_key_up('X');
        rig.tools->lasso_down(100, 160, 0);
        rig.tools->lasso_key_up(key);
        rig.tools->lasso_up(100, 160, 0);
        ASSERT_TRUE(rig.outline_open()) << key;
        key_state.shift = 0;
        platform::set_key_down('L', false);
        rig.tools->lasso_key_up(key);
        rig.expect_outline_gone();
        EXPECT_EQ(rig.selected(100, 80), 255) << key;
        EXPECT_EQ(rig.selected(70, 130), 0) << key;
    }
    // With 10306 at 0 shift is no polygon key.
    LassoRig rig;
    prm::lasso_shift_key = 0;
    rig.state.lasso_hold_key = 'L';
    platform::set_key_down('L', true);
    rig.gesture({{50, 50}, {150, 50}});
    platform::set_key_down('L', false);
    rig.tools->lasso_key_up(16);
    EXPECT_TRUE(rig.outline_open());
    rig.tools->lasso_finish();
    rig.expect_outline_gone();
}

// Finishing without an open outline leaves the tool path alone: it may hold another tool's
// pending curve.
TEST(LassoTool, FinishWithoutAnOpenOutlineLeavesTheToolPathAlone)
{
    LassoRig rig;
    rig.f.pic().begin_tool_sub_path();
    SubPath* curve = rig.f.pic().current_tool_sub_path;
    curve->add_item(c_dpoint(10, 10), c_dpoint(10, 10), c_dpoint(10, 10), 1, 2);
    curve->add_item(c_dpoint(90, 90), c_dpoint(90, 90), c_dpoint(90, 90), 1, 2);
    const size_t steps = rig.undo_steps();
    rig.tools->lasso_finish();
    rig.tools->lasso_key_up(16);
    EXPECT_EQ(rig.f.pic().current_tool_sub_path, curve);
    EXPECT_EQ(rig.undo_steps(), steps);
}

} // namespace
