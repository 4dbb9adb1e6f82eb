/*
 * Shows the brush tips as clickable thumbnails and keeps the frame on the tip in use. The grid
 * makes its items once, in the constructor; an item holds just the index of its tip and asks the
 * manager for it again at each paint, click and layout. A click changes the current brush, and the
 * grid's listener repaints the visible items when it is told of a switched brush or a changed tip.
 * Which items are visible, and where, is decided by layout_items alone.
 */
#include "ui/legacy/tip_bitmap_ctrl.h"

#include "brush/brush.h"
#include "brush/library_pictures.h"
#include "foundation/dib.h"
#include "toolkit/sgui/canvas.h"
#include "ui/legacy/param_binding.h"

#include <algorithm>

namespace {

constexpr int32_t TIP_FRAME = 0xFF0000;  // blue as COLORREF

// Null without a brush manager, so callers test the result before they use it.
paint::BrushBitmapSource* tip_of(int index)
{
    paint::c_brush_mgr* mgr = paint::get_brush_mgr();
    return mgr ? mgr->tip_bitmap_at(index) : nullptr;
}

} // namespace

// ---- Items ------------------------------------------------------------------------------------

TBrushBitmapItem::TBrushBitmapItem(void* owner)
{
    this->owner = owner;
    focus_on_click = false;
    set_bounds(left(), top(), SIZE, SIZE);
}

TBrushBitmapItem::~TBrushBitmapItem() = default;

void TBrushBitmapItem::paint()
{
    paint::BrushBitmapSource* tip = tip_of(index);
    if (!tip)
        return;
    c_canvas scope(canvas);
    if (paint::c_dib24* thumb = tip->thumbnail())
        draw_dib_part(canvas->handle(), 0, 0, thumb->width, thumb->height, thumb, 0, 0);
    paint::c_brush* brush = paint::current_brush();
    // Compares the pictures themselves and not their names, so a tip of the same name in another
    // folder gets no frame.
    if (brush && brush->tip == tip) {
        canvas->brush().set_color(TIP_FRAME);
        canvas->frame_rect(RECT{0, 0, width(), height()});
    }
}

void TBrushBitmapItem::on_left_down(int, int, int)
{
    paint::BrushBitmapSource* tip = tip_of(index);
    paint::c_brush* brush = paint::current_brush();
    // By the item's own folder: of two tips of one name, the one clicked.
    if (tip && brush)
        brush->set_tip_bitmap_by_name(tip->name, tip->folder, true);
}

// ---- Grid -------------------------------------------------------------------------------------

void TBrushBitmapCtrl::c_brush_ctrl_ui::on_brush_switched(paint::c_brush*, paint::c_brush*)
{
    ctrl->repaint_items();
}

void TBrushBitmapCtrl::c_brush_ctrl_ui::on_param_changed(paint::c_brush*, int id)
{
    if (id == paint::BP_TIP || id == paint::BP_ALL)
        ctrl->repaint_items();
}

TBrushBitmapCtrl::TBrushBitmapCtrl(void* owner)
{
    this->owner = owner;
    paint::c_brush_mgr* mgr = paint::get_brush_mgr();
    // Without a manager the grid stays empty and unregistered.
    if (!mgr)
        return;
    // The manager now refers to a member of this control, so the destructor has to take the
    // listener out again.
    mgr->add_ui(&listener);
    for (int i = 0; i < mgr->tip_bitmap_count(); ++i) {
        auto* item = new TBrushBitmapItem(this);
        bitmap_items.push_back(item);
        item->set_parent(this);
        // A single column for now; layout_items gives the shown items their real places.
        item->set_bounds(item->left(), TBrushBitmapItem::SIZE * i, TBrushBitmapItem::SIZE, TBrushBitmapItem::SIZE);
        item->index = i;
    }
}

TBrushBitmapCtrl::~TBrushBitmapCtrl()
{
    // Unregistered before the items go, so that no brush change can ask for a repaint of deleted
    // items.
    if (paint::c_brush_mgr* mgr = paint::get_brush_mgr())
        mgr->remove_ui(&listener);
    for (int i = 0; i < bitmap_items.size(); ++i) {
        remove_child(bitmap_items.at(i));
        delete bitmap_items.at(i);
    }
    bitmap_items.resize(0);
}

void TBrushBitmapCtrl::set_folder(const std::string& name)
{
    // The filter starts empty, so an empty name given to a new grid causes no layout.
    if (name == filter_)
        return;
    filter_ = name;
    layout_items();
}

void TBrushBitmapCtrl::layout_items()
{
    const int parent_width = parent() ? parent()->client_width() : client_width();
    // A width of 200 gives 6 columns; below 32 the single column is cut off, but the wrapping
    // still works.
    const int columns = std::max(1, parent_width / TBrushBitmapItem::SIZE);
    int row = 0, column = 0;
    for (int i = 0; i < bitmap_items.size(); ++i) {
        TBrushBitmapItem* item = bitmap_items.at(i);
        const paint::BrushBitmapSource* tip = tip_of(item->index);
        // The place moves on for shown items only, so filtered ones leave no gaps.
        if (tip && (tip->folder == filter_ || filter_ == "all")) {
            if (item->parent() != this)
                item->set_parent(this);
            item->set_bounds(column * TBrushBitmapItem::SIZE, row * TBrushBitmapItem::SIZE, TBrushBitmapItem::SIZE,
                             TBrushBitmapItem::SIZE);
            item->set_visible(true);
            // With 6 columns the seventh shown item starts the second row, at (0, 32).
            if (++column == columns) {
                column = 0;
                ++row;
            }
        } else {
            item->set_visible(false);
        }
    }
}

void TBrushBitmapCtrl::repaint_items()
{
    for (int i = 0; i < bitmap_items.size(); ++i)
        if (bitmap_items.at(i)->is_visible())
            paint_control_now(bitmap_items.at(i));
}
