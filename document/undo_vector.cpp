#include "document/undo_vector.h"

#include "seams/app/app_seam.h"
#include "document/picture.h"
#include "foundation/path_records.h"
#include "raster/layer.h"
#include "raster/pen_points.h"

namespace paint {

namespace {

// The layer must still be in the picture: a stroke of a layer that went is not painted.
void require_layer(Pic& pic, Layer* layer)
{
    if (!layer || pic.index_of_layer(layer) < 0)
        throw "error";
}

} // namespace

UndoData* c_undo_vec_brush::apply(Pic& pic)
{
    require_layer(pic, layer);
    return pic.do_redo_vector_stroke(layer, stroke);
}

c_redo_vec_brush::~c_redo_vec_brush()
{
    delete stroke;
}

UndoData* c_redo_vec_brush::apply(Pic& pic)
{
    require_layer(pic, layer);
    if (!stroke)
        throw "error";
    pic.change_current_layer(layer);
    try {
        UndoData* inverse = pic.apply_vector_stroke(get_app_brush_engine(), layer, stroke);
        // Painted again, the stroke is shown under the same strokes as before.
        Layer::move_vector_stroke(layer, stroke, stroke_index);
        layer->move_vec_object(stroke->vec_object, object_index);
        stroke = nullptr; // the layer's now
        return inverse;
    } catch (...) {
        if (Layer::contains_stroke(layer, stroke))
            stroke = nullptr;
        throw;
    }
}

c_undo_vec_brush_transform::~c_undo_vec_brush_transform()
{
    delete holder;
}

UndoData* c_undo_vec_brush_transform::apply(Pic& pic)
{
    require_layer(pic, layer);
    UndoData* inverse = pic.do_transform_vector_stroke(get_app_brush_engine(), layer, nullptr, stroke, holder);
    holder = nullptr; // the inverse's now
    return inverse;
}

c_undo_vec_transform3::~c_undo_vec_transform3()
{
    if (brush)
        stroke_replay().delete_brush(brush);
    delete path;
}

UndoData* c_undo_vec_transform3::apply(Pic& pic)
{
    require_layer(pic, layer);
    vec::Path* p = path;
    c_brush* b = brush;
    path = nullptr;
    brush = nullptr;
    try {
        return record_vec_transform_undo(pic, layer, stroke, p, b, color);
    } catch (...) {
        // What the stroke did not take stays the record's.
        if (!stroke || stroke->path != p)
            path = p;
        if (!stroke || stroke->brush != b)
            brush = b;
        throw;
    }
}

} // namespace paint
