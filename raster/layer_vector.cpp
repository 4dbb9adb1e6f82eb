// The vector side of a layer: its pen strokes and the vector objects that show them.
#include "raster/layer.h"

#include "raster/layer_storage.h"
#include "raster/pen_points.h"
#include "raster/pic_base.h"

#include <memory>

namespace paint {

namespace {

// Every picture tile the object touches is marked changed for the layer.
void invalidate_object_tiles(Layer* layer, const ImageObject* object)
{
    PicBase* pic = layer->pic;
    if (!pic || !object)
        return;
    for (int ty = 0; ty < pic->tiles_down; ++ty)
        for (int tx = 0; tx < pic->tiles_across; ++tx)
            if (image_object_touches_tile(object, tx, ty))
                pic->invalidate_tile(layer, tx, ty);
}

// Moves the item to that place of the list, the last place for an index past it; false, the
// list unchanged, for an item not in it or an index below 0.
bool move_item(_ptrvector& list, const void* item, int index)
{
    const int at = list.index_of(item);
    if (at < 0 || index < 0)
        return false;
    void* moved = list.at(at);
    list.erase_range(at, at + 1);
    list.insert(index < list.size() ? index : list.size(), moved);
    return true;
}

} // namespace

c_vec_object* Layer::new_vec_object()
{
    std::unique_ptr<c_vec_object> object(new c_vec_object(pic));
    // The slot in the list first, so that nothing can fail once the grids have changed hands.
    image->objects.push_back(nullptr);
    image->objects.pop_back();
    std::swap(object->tiles, image->raster);
    c_vec_object* made = object.release();
    add_vec_object(made);
    return made;
}

void Layer::add_vec_object(c_vec_object* object)
{
    if (!object)
        return;
    image->objects.push_back(object);
    invalidate_object_tiles(this, object);
    image->set_current_object(object);
}

void Layer::remove_object(ImageObject* object)
{
    remove_vec_object(dynamic_cast<c_vec_object*>(object));
}

void Layer::remove_vec_object(c_vec_object* object)
{
    if (!object || image->objects.remove(object) == 0)
        return;
    // The caller owns the object now and mostly deletes it: the layer must not point at it.
    if (image->current_object == object)
        image->set_current_object(nullptr);
    invalidate_object_tiles(this, object);
}

void Layer::move_vec_object(c_vec_object* object, int index)
{
    if (image && move_item(image->objects, object, index))
        invalidate_object_tiles(this, object);
}

void Layer::swap_vec_objects(c_vec_object* a, c_vec_object* b)
{
    if (!a || !b || a == b)
        return;
    invalidate_object_tiles(this, a);
    invalidate_object_tiles(this, b);
    exchange_vec_objects(a, b);
    invalidate_object_tiles(this, a);
    invalidate_object_tiles(this, b);
}

bool Layer::has_objects() const
{
    return image && !image->objects.empty();
}

c_pen_points* Layer::nearest_stroke(const Layer* layer, c_dpoint point)
{
    if (!layer)
        return nullptr;
    c_pen_points* best = nullptr;
    double best_distance = 0;
    for (int i = 0; i < layer->strokes.size(); ++i) {
        c_pen_points* s = layer->strokes.at(i);
        if (!s)
            continue;
        const double d = c_pen_points::distance_to(s, point);
        if (!best || d < best_distance) {
            best = s;
            best_distance = d;
        }
    }
    return best;
}

bool Layer::contains_stroke(const Layer* layer, const c_pen_points* stroke)
{
    return layer && layer->strokes.index_of(stroke) >= 0;
}

void Layer::add_vector_stroke(Layer* layer, c_pen_points* stroke)
{
    if (layer && stroke)
        layer->strokes.push_back(stroke);
}

void Layer::remove_vector_stroke(Layer* layer, c_pen_points* stroke)
{
    if (layer && stroke)
        layer->strokes.remove(stroke);
}

void Layer::move_vector_stroke(Layer* layer, c_pen_points* stroke, int index)
{
    if (layer)
        move_item(layer->strokes, stroke, index);
}

void LayerImage::pick_vec_object(int x, int y)
{
    unsigned char pixel[4];
    for (int i = objects.size() - 1; i >= 0; --i) {
        image_object_pixel(objects.at(i), pixel, x, y);
        if (pixel[3] != 0) {
            current_object = objects.at(i);
            return;
        }
    }
}

} // namespace paint
