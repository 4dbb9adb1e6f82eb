// The per-tool option controls: each control's children in layout order with the rectangles
// the layout rules give for two widths, the wrapping of the mode button rows, the caption-less
// check boxes beside their sliders, "ui.cfg" sizes and the children's captions.
#include "tests/ui/legacy/legacy_test.h"

#include "brush/brush_vocabulary.h"
#include "foundation/config_file.h"
#include "toolkit/sgui/slider.h"
#include "ui/legacy/check_box.h"
#include "ui/legacy/param_controls.h"
#include "ui/legacy/tool_mode_buttons.h"
#include "ui/legacy/tool_option_ctrls.h"
#include "ui/legacy/tool_option_lists.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace legacytest;

// Bounds of one child as the control reports them. Moving a control leaves its children's values
// unchanged, so the expected numbers hold wherever the control stands.
struct option_rect {
    int x, y, w, h;
    bool operator==(const option_rect& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

// Google Test finds this by argument-dependent lookup, so it has to stay in the namespace of
// option_rect. Without it a failed comparison would print raw bytes instead of coordinates.
std::ostream& operator<<(std::ostream& os, const option_rect& r)
{
    return os << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}

// The control's children in creation order, which is their layout order.
std::vector<option_rect> option_child_rects(const TControl& ctrl)
{
    // Children are collected without regard to visibility, so a missing, extra or reordered child
    // fails the comparison just as a wrong rectangle does.
    std::vector<option_rect> out;
    for (const TControl* c : ctrl.children())
        out.push_back({c->left(), c->top(), c->width(), c->height()});
    return out;
}

// Every test gets its own settings. The ui pointer is borrowed from settings.config, so it is
// assigned in the constructor body, once settings exists, and is valid only as long as that
// member.
struct ToolOptionLayout : Legacy {
    ToolOptionLayout() { ui = settings.config->ui_file(); }
    temp_settings settings;
    paint::c_config_file* ui;
};

// One control at one width. The maker returns a new control that the caller must own, and rects
// lists the children in creation order.
struct layout_case {
    const char* name;
    std::function<paint::TToolOptionCtrl*()> make;
    int width;
    std::vector<option_rect> rects;
};

} // namespace

// Two kinds of row hold a pair of children. A split row divides at 60 percent of the width: 155
// gives 93 for the first part and 155 - 93 = 62 for the second, and since the first starts at x 4
// but keeps the full 93, the two overlap by 4. A check box with its slider puts the box at x 4, 15
// wide and 2 lower than the slider, which starts at 16 and is 22 narrower than the control: 200
// gives 178.
TEST_F(ToolOptionLayout, EachControlPlacesItsChildrenByTheRowRules)
{
    ASSERT_NE(ui, nullptr);
    // A plain row starts at x 2 and is 4 narrower than the control, so 200 gives 196. Mode buttons
    // are 22 wide and start at x 2: at width 100 the fourth ends at 90 and a fifth would end at
    // 112, so it wraps. The first option row lies 10 below the last button row, 2 + 22 + 10 = 34
    // after one row and 24 + 22 + 10 = 56 after two. The shape control's second group of five
    // starts a new row even where the first has room left.
    const layout_case cases[] = {
        // Six buttons fit one row at 200; at 100 four do and the fifth and sixth wrap.
        {"brush 200", [] { return new paint::TBrushOptionCtrl; }, 200,
         {{2, 2, 22, 22}, {24, 2, 22, 22}, {46, 2, 22, 22}, {68, 2, 22, 22}, {90, 2, 22, 22}, {112, 2, 22, 22},
          {2, 34, 196, 20}, {2, 56, 196, 20}, {4, 80, 196, 18}}},
        {"brush 100", [] { return new paint::TBrushOptionCtrl; }, 100,
         {{2, 2, 22, 22}, {24, 2, 22, 22}, {46, 2, 22, 22}, {68, 2, 22, 22}, {2, 24, 22, 22}, {24, 24, 22, 22},
          {2, 56, 96, 20}, {2, 78, 96, 20}, {4, 102, 96, 18}}},
        // Narrower than two buttons: a button a row.
        {"brush 30", [] { return new paint::TBrushOptionCtrl; }, 30,
         {{2, 2, 22, 22}, {2, 24, 22, 22}, {2, 46, 22, 22}, {2, 68, 22, 22}, {2, 90, 22, 22}, {2, 112, 22, 22},
          {2, 144, 26, 20}, {2, 166, 26, 20}, {4, 190, 26, 18}}},
        {"lasso 200", [] { return new paint::TLassoOptionCtrl; }, 200,
         {{2, 2, 22, 22}, {24, 2, 22, 22}, {2, 34, 196, 17}, {2, 53, 196, 17}, {2, 72, 196, 18}, {2, 92, 196, 18},
          {2, 112, 196, 18}}},
        // The lasso's two buttons never wrap.
        {"lasso 30", [] { return new paint::TLassoOptionCtrl; }, 30,
         {{2, 2, 22, 22}, {24, 2, 22, 22}, {2, 34, 26, 17}, {2, 53, 26, 17}, {2, 72, 26, 18}, {2, 92, 26, 18},
          {2, 112, 26, 18}}},
        {"shape 200", [] { return new paint::TShapeOptionCtrl; }, 200,
         {{2, 2, 22, 22}, {24, 2, 22, 22}, {46, 2, 22, 22}, {68, 2, 22, 22}, {90, 2, 22, 22},
          {2, 24, 22, 22}, {24, 24, 22, 22}, {46, 24, 22, 22}, {68, 24, 22, 22}, {90, 24, 22, 22},
          {2, 56, 196, 20}, {2, 78, 196, 20}, {2, 100, 196, 18}, {2, 120, 196, 20}}},
        {"shape 100", [] { return new paint::TShapeOptionCtrl; }, 100,
         {{2, 2, 22, 22}, {24, 2, 22, 22}, {46, 2, 22, 22}, {68, 2, 22, 22}, {2, 24, 22, 22},
          {2, 46, 22, 22}, {24, 46, 22, 22}, {46, 46, 22, 22}, {68, 46, 22, 22}, {2, 68, 22, 22},
          {2, 100, 96, 20}, {2, 122, 96, 20}, {2, 144, 96, 18}, {2, 164, 96, 20}}},
        {"spuit 200", [] { return new paint::TSpuitOptionCtrl; }, 200, {{2, 2, 196, 20}}},
        {"spuit 90", [] { return new paint::TSpuitOptionCtrl; }, 90, {{2, 2, 86, 20}}},
        {"gradation 200", [] { return new paint::TGradOptionCtrl; }, 200,
         {{2, 2, 22, 22}, {24, 2, 22, 22}, {2, 34, 196, 20}, {2, 56, 196, 20}, {2, 78, 196, 20}}},
        {"gradation 30", [] { return new paint::TGradOptionCtrl; }, 30,
         {{2, 2, 22, 22}, {24, 2, 22, 22}, {2, 34, 26, 20}, {2, 56, 26, 20}, {2, 78, 26, 20}}},
        {"bucket 200", [] { return new paint::TBucketOptionCtrl; }, 200,
         {{4, 2, 196, 18}, {2, 22, 196, 18}, {4, 44, 120, 18}, {120, 44, 80, 18}, {2, 64, 196, 17},
          {2, 83, 196, 17}, {4, 106, 15, 18}, {16, 104, 178, 17}, {2, 123, 196, 17}, {2, 144, 196, 18}}},
        {"bucket 155", [] { return new paint::TBucketOptionCtrl; }, 155,
         {{4, 2, 151, 18}, {2, 22, 151, 18}, {4, 44, 93, 18}, {93, 44, 62, 18}, {2, 64, 151, 17},
          {2, 83, 151, 17}, {4, 106, 15, 18}, {16, 104, 133, 17}, {2, 123, 151, 17}, {2, 144, 151, 18}}},
        {"magic wand 200", [] { return new paint::TMagicWandOptionCtrl; }, 200,
         {{4, 2, 196, 18}, {2, 22, 196, 20}, {4, 46, 120, 18}, {120, 46, 80, 18}, {2, 66, 196, 20},
          {2, 88, 196, 20}, {4, 114, 15, 18}, {16, 112, 178, 20}, {2, 134, 196, 20}, {4, 158, 196, 18},
          {4, 178, 15, 18}, {16, 176, 178, 20}}},
        {"magic wand 120", [] { return new paint::TMagicWandOptionCtrl; }, 120,
         {{4, 2, 116, 18}, {2, 22, 116, 20}, {4, 46, 72, 18}, {72, 46, 48, 18}, {2, 66, 116, 20},
          {2, 88, 116, 20}, {4, 114, 15, 18}, {16, 112, 98, 20}, {2, 134, 116, 20}, {4, 158, 116, 18},
          {4, 178, 15, 18}, {16, 176, 98, 20}}},
    };
    for (const layout_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<paint::TToolOptionCtrl> ctrl(c.make());
        // The resize alone must place the children: the control has no parent here and no idle
        // pass is run.
        ctrl->set_bounds(0, 0, c.width, 300);
        EXPECT_EQ(option_child_rects(*ctrl), c.rects);
    }
}

TEST_F(ToolOptionLayout, UiConfigSizesReachEveryRowAndAMoveDoesNotLayOutAgain)
{
    // Both sizes are set before the controls get their first bounds, so the first layout already
    // uses them.
    ui->set_int("slider_height", 30);
    ui->set_int("button_size", 24);
    paint::TMagicWandOptionCtrl wand;
    // The second slider moves to 66 + 30 + 2 = 98. The slider with a check box follows at 98 + 30
    // + 4 = 132, with its box at 134.
    wand.set_bounds(0, 0, 200, 300);
    // Sliders 30 high and the rows below them moved; the target list stays M high with its gap.
    const std::vector<option_rect> want = {
        {4, 2, 196, 18},  {2, 22, 196, 20},  {4, 46, 120, 18},  {120, 46, 80, 18},
        {2, 66, 196, 30}, {2, 98, 196, 30},  {4, 134, 15, 18},  {16, 132, 178, 30},
        {2, 164, 196, 20}, {4, 188, 196, 18}, {4, 208, 15, 18}, {16, 206, 178, 30}};
    EXPECT_EQ(option_child_rects(wand), want);

    paint::TGradOptionCtrl grad;
    grad.set_bounds(0, 0, 200, 300);
    // The larger button shifts its neighbour to 2 + 24 = 26 and the first row to 2 + 24 + 10 = 36.
    // Only the last child, the slider, becomes 30 high.
    EXPECT_EQ(option_child_rects(grad),
              (std::vector<option_rect>{{2, 2, 24, 24}, {26, 2, 24, 24}, {2, 36, 196, 20}, {2, 58, 196, 20},
                                       {2, 80, 196, 30}}));
    // The shape's pattern list takes the slider height, whatever "menu_list_height" says.
    ui->set_int("menu_list_height", 25);
    paint::TShapeOptionCtrl shape;
    shape.set_bounds(0, 0, 200, 300);
    // The two keys hold different values, 30 and 25, so the height tells which one was used.
    EXPECT_EQ(option_child_rects(shape).back().h, 30);

    // Moving keeps the children where they are; only a resize places them again.
    ui->set_int("slider_height", 20);
    ui->set_int("menu_list_height", 20);
    // The stored slider height is now 20, so a layout run by this move would show up as sliders no
    // longer 30 high.
    wand.set_bounds(10, 10, 200, 300);
    EXPECT_EQ(option_child_rects(wand), want);
    wand.set_bounds(10, 10, 201, 300);
    // One pixel more in width triggers the layout, which reads the sizes afresh: child 4, the
    // first slider, gets 201 - 4 = 197 and the new height 20.
    EXPECT_EQ(option_child_rects(wand)[4], (option_rect{2, 66, 197, 20}));
}

// Rectangles alone would not reveal a child bound to the wrong setting, so the ids are checked
// here.
TEST_F(ToolOptionLayout, ChildrenAreBoundToTheirSettingsWithTheirCaptions)
{
    paint::TBucketOptionCtrl bucket;
    EXPECT_EQ(bucket.all_layers->param_id, 10201);
    EXPECT_EQ(bucket.all_layers->caption, "すべてのﾚｲﾔｰを使用");
    EXPECT_EQ(bucket.contiguous->caption, "隣接");
    // This box is only 15 wide and stands beside its slider, so it must not draw a caption; the
    // full-width boxes do.
    EXPECT_EQ(bucket.size_limit_on->show_caption, 0);
    EXPECT_EQ(bucket.all_layers->show_caption, 1);
    EXPECT_EQ(bucket.size_limit->param_id, 10207);
    EXPECT_EQ(bucket.pattern->key_id, 10209);
    paint::TMagicWandOptionCtrl wand;
    EXPECT_EQ(wand.close_gaps_on->show_caption, 0);
    EXPECT_EQ(wand.close_gaps->param_id, 10110);
    EXPECT_EQ(wand.use_selection->caption, "選択範囲を使用");

    paint::TGradOptionCtrl grad;
    EXPECT_EQ(grad.opacity->display_scale, 100);
    EXPECT_EQ(grad.mode_buttons[1]->mode, 2);

    // Mode numbers in layout order, and the English captions under the English-names flag.
    ui_english_names = true;
    // Captions are chosen during construction, so the flag has to be set before these two controls
    // are made.
    paint::TBrushOptionCtrl brush;
    paint::TShapeOptionCtrl shape;
    // The flag is global and is reset before the checks; the English captions expected below must
    // therefore have been stored in the controls.
    ui_english_names = false;
    std::vector<int> modes;
    for (auto* b : brush.mode_buttons)
        modes.push_back(b->mode);
    EXPECT_EQ(modes, (std::vector<int>{1, 2, 5, 6, 3, 4}));
    modes.clear();
    for (auto* b : shape.select_buttons)
        modes.push_back(b->mode);
    // The second group is appended after the first, as in the layout. Each of its modes is one
    // above its counterpart: 5 and 6, 1 and 2, up to 9 and 10.
    for (auto* b : shape.fill_buttons)
        modes.push_back(b->mode);
    EXPECT_EQ(modes, (std::vector<int>{5, 1, 3, 7, 9, 6, 2, 4, 8, 10}));
    EXPECT_EQ(brush.shape_pressure->caption, "shape prs");
    EXPECT_EQ(brush.shape_pressure->suffix, "%");
    EXPECT_EQ(brush.mirror->caption, "symmetry");
    EXPECT_EQ(shape.antialias->caption, "aa");
}
