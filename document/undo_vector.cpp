#include "document/undo_vector.h"

#include "seams/app/app_seam.h"
#include "document/picture.h"
#include "foundation/path_records.h"
#include "raster/layer.h"
#include "raster/layer_storage.h"
#include "raster/pen_points.h"

#include <memory>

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
    delete object;
}

UndoData* c_redo_vec_brush::apply(Pic& pic)
{
    require_layer(pic, layer);
    if (!stroke)
        throw "error";
    pic.change_current_layer(layer);
    if (object) {
        std::unique_ptr<c_undo_vec_brush> inverse(new c_undo_vec_brush(layer, stroke));
        // Room in both lists first, so that nothing can fail once the stroke goes back.
        layer->strokes.push_back(nullptr);
        layer->strokes.pop_back();
        layer->image->objects.push_back(nullptr);
        layer->image->objects.pop_back();
        layer->add_vec_object(object);
        layer->move_vec_object(object, object_index);
        stroke->vec_object = object;
        object = nullptr; // the layer's now
        Layer::add_vector_stroke(layer, stroke);
        Layer::move_vector_stroke(layer, stroke, stroke_index);
        stroke = nullptr;
        pic.update();
        return inverse.release();
    }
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

// ---- Vector objects ------------------------------------------------------------------------

namespace {

// The object is on the layer: true when it is in the layer's object list.
bool holds_object(const Layer* layer, const c_vec_object* object)
{
    return layer->image && layer->image->objects.index_of(const_cast<c_vec_object*>(object)) >= 0;
}

} // namespace

UndoData* c_undo_vec_object::apply(Pic& pic)
{
    require_layer(pic, layer);
    if (!object || !holds_object(layer, object))
        throw "error";
    std::unique_ptr<c_redo_vec_object> inverse(
        new c_redo_vec_object(layer, object, layer->image->objects.index_of(object)));
    layer->remove_vec_object(object);
    pic.update();
    return inverse.release();
}

c_redo_vec_object::~c_redo_vec_object()
{
    delete object;
}

UndoData* c_redo_vec_object::apply(Pic& pic)
{
    require_layer(pic, layer);
    if (!object)
        throw "error";
    std::unique_ptr<c_undo_vec_object> inverse(new c_undo_vec_object(layer, object));
    layer->add_vec_object(object);
    layer->move_vec_object(object, index);
    object = nullptr; // the layer's now
    pic.update();
    return inverse.release();
}

c_undo_vec_object_contents::~c_undo_vec_object_contents()
{
    delete holder;
}

UndoData* c_undo_vec_object_contents::apply(Pic& pic)
{
    require_layer(pic, layer);
    if (!object || !holder || !holds_object(layer, object))
        throw "error";
    std::unique_ptr<c_undo_vec_object_contents> inverse(new c_undo_vec_object_contents(layer, object, holder));
    holder = nullptr; // the inverse's now, with the contents replaced next
    layer->swap_vec_objects(object, inverse->holder);
    pic.update();
    return inverse.release();
}

} // namespace paint
