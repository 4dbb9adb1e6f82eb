// The small panels of the first generation: the brush set panel (the set list beside the slot
// view, brush_set_ctrls.h), the empty help panel, and the two-pane layout operation.
#pragma once

#include "toolkit/sgui/control.h"

class TBrushSet;
class TBrushSetList;

namespace paint {

class TBrushSetPanel : public sgui::TWinControl2 {
public:
    // A slot view and a set list, both children, the list linked to the view.
    explicit TBrushSetPanel(void* owner = nullptr);
    ~TBrushSetPanel() override;

    // With row height r (ui.cfg "brush_set_item_height", default 17) and n brushes per set
    // (setting 30540): H = n r + 2; the list at (2, 0), w / 2 - 4 wide; the slots at
    // (w / 2 + 2, 0) up to w - 2; both H high; the panel w x H.
    void set_width(int w) override;

    TBrushSet* slot_view;
    TBrushSetList* list;
};

// A panel that takes no focus, draws nothing and does nothing.
class TSimpleHelp : public sgui::TWinControl2 {
public:
    explicit TSimpleHelp(void* owner = nullptr);
    void on_idle() override {}
};

// Two controls side by side in the container for a width w: split = (w - 4) x ratio; the
// height H the larger of the two controls' heights with their top and bottom margins (a
// missing control counting 0 high); the left control at (2, left_top), split - 4 wide, the
// right one at (split + 2, right_top), w - split - 4 wide, each H less its margins high; the
// container w x H.
void layout_two_panes(TControl* container, TControl* left, TControl* right, double ratio, int left_top,
                      int right_top, int left_bottom, int right_bottom, int w);

} // namespace paint
