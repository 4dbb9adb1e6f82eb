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

// The settings each control binds are named in foundation/tool_option_settings.h.

// Brush, eraser, selection brush and selection eraser: mode buttons freehand, line, ellipse,
// rectangle, continuous lines and curve; shape pressure ("%"), rotational symmetry, mirror
// symmetry.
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

// Lasso: fill and select buttons; fill and erase opacity, anti-alias, add, pattern.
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
// opacity, erase opacity, anti-alias, pattern (as high as a slider).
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

// Gradation: linear and circular buttons, blend mode, colours, opacity (shown to 100).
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

// Bucket: all layers, target, anti-alias and contiguous side by side, tolerance, expand, the
// size limit's box (no caption) beside its size, opacity, pattern.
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

// Magic wand: the bucket's first rows on the wand's settings, pattern, use the selection, the
// close-gaps box (no caption) beside its width.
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
