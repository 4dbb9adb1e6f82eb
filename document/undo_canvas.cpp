// The canvas-size records: ownership and applying (the work is the picture's,
// document/pic_canvas_size.cpp).
#include "document/undo_canvas.h"

#include "document/bitmap_shift.h"
#include "document/picture.h"
#include "raster/layer_storage.h"

namespace paint {

// The two records are each other's inverse: UndoCanvasSize passes itself to the picture, which
// needs the grids saved in it, while RedoCanvasSize holds just the four amounts and runs the
// resize afresh.
UndoCanvasSize::c_layer_data::~c_layer_data()
{
    delete cut_tiles;
    delete cut_mask_tiles;
    // Non-null here only if applying stopped before the layer took the grids over; otherwise these
    // deletes do nothing.
    delete new_grid;
    delete new_mask_grid;
    delete new_tiles_info;
}

UndoCanvasSize::UndoCanvasSize(int left, int top, int right, int bottom)
{
    type = UNDO_CANVAS_SIZE;
    margins[0] = left;
    margins[1] = top;
    margins[2] = right;
    margins[3] = bottom;
}

UndoCanvasSize::~UndoCanvasSize()
{
    delete_all(layer_data);
    delete old_selection;
    old_selection = nullptr;
    delete_all(old_channel_grids);
}

UndoData* UndoCanvasSize::apply(Pic& pic)
{
    return pic.undo_resize_canvas(this);
}

RedoCanvasSize::RedoCanvasSize(int left, int top, int right, int bottom)
{
    type = REDO_CANVAS_SIZE;
    margins[0] = left;
    margins[1] = top;
    margins[2] = right;
    margins[3] = bottom;
}

UndoData* RedoCanvasSize::apply(Pic& pic)
{
    // The signs stay as stored because the change is repeated, not reversed: left -10 and right 5
    // again cut ten columns and add five.
    return pic.do_resize_canvas(margins[0], margins[1], margins[2], margins[3]);
}

} // namespace paint
