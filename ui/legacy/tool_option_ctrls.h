// One option control per kind of tool: stroke mode buttons, parameter sliders and check boxes
// and option lists, laid out again at every resize from "ui.cfg" sizes ("slider_height",
// "check_box_height", "menu_list_height", "button_size").  Rows fill the width W less a margin
// of 2 on each side from the top y = 2; mode buttons stand B by B in rows that wrap where the
// next button would pass W.  A control makes its children in its constructor and deletes them
// with itself; its children keep themselves current at every idle pass.
#pragma once

#include "toolkit/sgui/control.h"

namespace paint {

class TParamSlider;
class TParamSlider2;
class TParamCheckBox;
class TBrushModeButton;
class TLassoModeButton;
class TShapeModeButton;
class TGradModeButton;
class TLassoPatternList;
class TShapePatternList;
class TBucketPatternList;
class TMagicWandPatternList;
class TSpuitTargetList;
class TGradBlendModeList;
class TGradColorList;
class TBucketTargetList;
class TMagicWandTargetList;

class TToolOptionCtrl : public sgui::TWinControl2 {
public:
    // Takes no focus on click.
    TToolOptionCtrl();
    // Deletes the children.
    ~TToolOptionCtrl() override;

    // The mode buttons' size when "ui.cfg" has no "button_size".
    int button_size = 22;
};

// Brush, eraser, selection brush and selection eraser: mode buttons freehand, line, ellipse,
// rectangle, continuous lines and curve; shape pressure (10501, "%"), rotational symmetry
// (10503), mirror symmetry (10502).
class TBrushOptionCtrl : public TToolOptionCtrl {
public:
    TBrushOptionCtrl();
    void on_resize() override { layout(); }
    void layout();

    TBrushModeButton* mode_buttons[6];
    TParamSlider* shape_pressure;
    TParamSlider* rotation_count;
    TParamCheckBox* mirror;
};

// Lasso: fill and select buttons; fill and erase opacity (10301, 10302), anti-alias (10303),
// add (10305), pattern.
class TLassoOptionCtrl : public TToolOptionCtrl {
public:
    TLassoOptionCtrl();
    void on_resize() override { layout(); }
    void layout();

    TLassoModeButton* mode_buttons[2];
    TParamSlider* fill_opacity;
    TParamSlider* erase_opacity;
    TParamCheckBox* antialias;
    TParamCheckBox* add;
    TLassoPatternList* pattern;
};

// Shape: a row of five selection modes and a row of the five fill modes of the same shapes;
// opacity (10601), erase opacity (10605), anti-alias (10602), pattern (as high as a slider).
class TShapeOptionCtrl : public TToolOptionCtrl {
public:
    TShapeOptionCtrl();
    void on_resize() override { layout(); }
    void layout();

    TShapeModeButton* select_buttons[5];
    TShapeModeButton* fill_buttons[5];
    TParamSlider* opacity;
    TParamSlider* erase_opacity;
    TParamCheckBox* antialias;
    TShapePatternList* pattern;
};

// Colour picker: the sampling target.
class TSpuitOptionCtrl : public TToolOptionCtrl {
public:
    TSpuitOptionCtrl();
    void on_resize() override { layout(); }
    void layout();

    TSpuitTargetList* target;
};

// Gradation: linear and circular buttons, blend mode, colours, opacity (10701, shown to 100).
class TGradOptionCtrl : public TToolOptionCtrl {
public:
    TGradOptionCtrl();
    void on_resize() override { layout(); }
    void layout();

    TGradModeButton* mode_buttons[2];
    TGradBlendModeList* blend_mode;
    TGradColorList* colors;
    TParamSlider* opacity;
};

// Bucket: all layers (10201), target, anti-alias (10202) and contiguous (10206) side by side,
// tolerance (10204), expand (10203), the size limit's box (10208, no caption) beside its size
// (10207), opacity (10205), pattern.
class TBucketOptionCtrl : public TToolOptionCtrl {
public:
    TBucketOptionCtrl();
    void on_resize() override { layout(); }
    void layout();

    TParamCheckBox* all_layers;
    TBucketTargetList* target;
    TParamCheckBox* antialias;
    TParamCheckBox* contiguous;
    TParamSlider* tolerance;
    TParamSlider* expand;
    TParamCheckBox* size_limit_on;
    TParamSlider2* size_limit;
    TParamSlider* opacity;
    TBucketPatternList* pattern;
};

// Magic wand: the bucket's first five rows on 10101 .. 10107, pattern, use the selection
// (10111), the close-gaps box (10109, no caption) beside its width (10110).
class TMagicWandOptionCtrl : public TToolOptionCtrl {
public:
    TMagicWandOptionCtrl();
    void on_resize() override { layout(); }
    void layout();

    TParamCheckBox* all_layers;
    TMagicWandTargetList* target;
    TParamCheckBox* antialias;
    TParamCheckBox* contiguous;
    TParamSlider* tolerance;
    TParamSlider* expand;
    TParamCheckBox* size_limit_on;
    TParamSlider2* size_limit;
    TMagicWandPatternList* pattern;
    TParamCheckBox* use_selection;
    TParamCheckBox* close_gaps_on;
    TParamSlider* close_gaps;
};

} // namespace paint
