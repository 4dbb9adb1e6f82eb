/*
 * Places pairs of controls side by side: the brush set panel creates, links and sizes its own two
 * children, while layout_two_panes sizes controls handed in by a caller, any of which may be null.
 */
#include "ui/legacy/small_panels.h"

#include "brush/brush_set.h"
#include "foundation/config.h"
#include "foundation/params.h"
#include "ui/legacy/brush_set_ctrls.h"

#include <algorithm>

namespace paint {

TBrushSetPanel::TBrushSetPanel(void* owner)
{
    this->owner = owner;
    slot_view = new TBrushSet();
    slot_view->set_parent(this);
    list = new TBrushSetList();
    list->set_parent(this);
    list->link(slot_view);
}

TBrushSetPanel::~TBrushSetPanel()
{
    // The list goes first: it refers to the slot view.
    for (TControl* child : {static_cast<TControl*>(list), static_cast<TControl*>(slot_view)}) {
        // Detached before deletion, so the panel's child list holds no dead control when the base
        // destructor runs after this body.
        remove_child(child);
        delete child;
    }
}

void TBrushSetPanel::set_width(int w)
{
    const int r = ui_config_int("brush_set_item_height", 17);
    const int n = std::clamp(prm::brushes_per_set, BRUSH_SETS_MIN, BRUSH_SETS_MAX);
    const int h = n * r + 2;
    // With w = 200 the list covers x 2 to 98 and the slots 102 to 198; an odd w gives its spare
    // pixel to the slots.
    const int half = w / 2;
    list->set_bounds(2, 0, half - 4, h);
    slot_view->set_bounds(half + 2, 0, (w - 2) - (half + 2), h);
    set_bounds(left(), top(), w, h);
}

TSimpleHelp::TSimpleHelp(void* owner)
{
    this->owner = owner;
    focus_on_click = false;
}

void layout_two_panes(TControl* container, TControl* left, TControl* right, double ratio, int left_top,
                      int right_top, int left_bottom, int right_bottom, int w)
{
    // For w = 204 and ratio 0.5 the split is 100: the left pane is 96 wide from x 2, the right one
    // 100 wide from x 102.
    const int split = static_cast<int>((w - 4) * ratio);
    const int h = std::max(left_top + left_bottom + (left ? left->height() : 0),
                           right_top + right_bottom + (right ? right->height() : 0));
    if (left)
        left->set_bounds(2, left_top, split - 4, h - left_bottom - left_top);
    if (right)
        right->set_bounds(split + 2, right_top, w - split - 4, h - right_bottom - right_top);
    if (container)
        container->set_bounds(container->left(), container->top(), w, h);
}

} // namespace paint
