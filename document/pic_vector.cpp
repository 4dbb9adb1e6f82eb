// Vector stroke edits: finding, re-rendering, removing and reshaping the strokes of vector
// layers, each one undo step.  Strokes are painted again by replaying them through the brush
// engine, which paints into the layer as an ordinary edit and captures what it painted as a
// new stroke attached to that edit's pixel record; the operations here fold the capture back
// into the stroke they were asked about and throw the replay's own record away.
#include "document/picture.h"

#include "seams/app/app_seam.h"
#include "seams/app/command_ids.h"
#include "document/undo_paint.h"
#include "document/undo_vector.h"
#include "foundation/path_records.h"
#include "raster/layer.h"
#include "raster/pen_points.h"

#include <memory>

namespace paint {

namespace {

// Sets the picture's vector replay flag for the life of the guard, so that the edit a replay
// opens and pushes leaves the redo stack alone.
class c_vector_replay_scope {
public:
    explicit c_vector_replay_scope(Pic& pic) : pic_(pic) { pic_.history.vector_replay = true; }
    ~c_vector_replay_scope() { pic_.history.vector_replay = false; }
    c_vector_replay_scope(const c_vector_replay_scope&) = delete;
    c_vector_replay_scope& operator=(const c_vector_replay_scope&) = delete;

private:
    Pic& pic_;
};

// Takes the stroke's raster object off its layer and deletes it.
void drop_vec_object(Layer* layer, c_pen_points* stroke)
{
    c_vec_object* object = stroke->vec_object;
    stroke->vec_object = nullptr;
    if (!object)
        return;
    layer->remove_vec_object(object);
    delete object;
}

// Where the stroke's object stands in its layer's object list, bottom first; -1 for none.
int object_place(const Layer* layer, const c_pen_points* stroke)
{
    return layer->image && stroke->vec_object ? layer->image->objects.index_of(stroke->vec_object) : -1;
}

// The pixel record a replay pushed, popped off the undo stack, with the stroke it captured.
// "error", the stack left as it was, when the top record is no pixel record with a capture.
std::unique_ptr<UndoPaintData> pop_replay_record(Pic& pic)
{
    if (pic.history.undo_stack.empty())
        throw "error";
    auto* record = dynamic_cast<UndoPaintData*>(pic.history.undo_stack.back());
    if (!record || !record->stroke)
        throw "error";
    pic.pop_undo();
    return std::unique_ptr<UndoPaintData>(record);
}

// The captured stroke leaves every stroke list it was appended to and goes.
void discard_capture(Pic& pic, Layer* layer, UndoPaintData* record)
{
    c_pen_points* captured = record->stroke;
    record->stroke = nullptr;
    Layer::remove_vector_stroke(layer, captured);
    if (pic.current_layer && pic.current_layer != layer)
        Layer::remove_vector_stroke(pic.current_layer, captured);
    delete captured;
}

} // namespace

c_pen_points* Pic::nearest_vector_stroke(c_dpoint point)
{
    double best_distance = 1e10;
    c_pen_points* best = nullptr;
    for (int i = 0; i < layers->count(); ++i) {
        const Layer* layer = layers->at(i);
        if (!layer->visible)
            continue;
        for (int k = 0; k < layer->strokes.size(); ++k) {
            c_pen_points* stroke = layer->strokes.at(k);
            if (!stroke)
                continue;
            const double d = c_pen_points::distance_to(stroke, point);
            if (!best || d < best_distance) {
                best = stroke;
                best_distance = d;
            }
        }
    }
    return best;
}

UndoData* Pic::apply_vector_stroke(BrushEngine* engine, Layer* layer, c_pen_points* stroke)
{
    if (!layer || !stroke)
        throw "error";
    std::unique_ptr<c_undo_vec_brush> inverse(new c_undo_vec_brush(layer, stroke));
    {
        c_vector_replay_scope replay(*this);
        stroke_replay().replay_stroke(engine, this, nullptr, stroke);
    }
    std::unique_ptr<UndoPaintData> record = pop_replay_record(*this);
    c_pen_points* captured = record->stroke;
    stroke->vec_object = captured->vec_object;
    c_pen_points::swap_geometry(stroke, captured);
    // The stroke takes the capture's place at the end of the list.
    Layer::remove_vector_stroke(layer, stroke);
    discard_capture(*this, layer, record.get());
    Layer::add_vector_stroke(layer, stroke);
    record.reset();
    if (stroke->path) {
        drop_vec_object(layer, stroke);
        stroke->vec_object = stroke_replay().replay_stroke_record(engine, this, nullptr, stroke);
        update();
    }
    return inverse.release();
}

UndoData* Pic::do_redo_vector_stroke(Layer* layer, c_pen_points* stroke)
{
    if (!Layer::contains_stroke(layer, stroke))
        throw "error";
    std::unique_ptr<c_redo_vec_brush> record(new c_redo_vec_brush(layer, nullptr));
    record->stroke_index = layer->strokes.index_of(stroke);
    record->object_index = object_place(layer, stroke);
    Layer::remove_vector_stroke(layer, stroke);
    // The record keeps the object that shows the stroke, to show it again as it was.
    if (stroke->vec_object) {
        layer->remove_vec_object(stroke->vec_object);
        record->object = stroke->vec_object;
        stroke->vec_object = nullptr;
    }
    record->stroke = stroke;
    return record.release();
}

void Pic::redo_vector_stroke(Layer* layer, c_pen_points* stroke)
{
    set_command(CMD_REDO_VECTOR_STROKE, nullptr);
    try {
        push_undo(do_redo_vector_stroke(layer, stroke), 0);
    } catch (...) {
        set_command(0, nullptr);
        throw;
    }
    set_command(0, nullptr);
}

UndoData* Pic::do_transform_vector_stroke(BrushEngine* engine, Layer* layer, CanvasView* view, c_pen_points* stroke,
                                          c_pen_points* holder)
{
    if (!Layer::contains_stroke(layer, stroke) || !holder)
        throw "error";
    std::unique_ptr<c_undo_vec_brush_transform> inverse(new c_undo_vec_brush_transform(layer, nullptr, stroke));
    const int place = object_place(layer, stroke);
    drop_vec_object(layer, stroke);
    c_pen_points::swap_geometry(stroke, holder);
    {
        c_vector_replay_scope replay(*this);
        stroke_replay().replay_stroke(engine, this, view, stroke);
    }
    std::unique_ptr<UndoPaintData> record = pop_replay_record(*this);
    stroke->vec_object = record->stroke->vec_object;
    discard_capture(*this, layer, record.get());
    // The new object shows the stroke where the old one did, under the same strokes.
    layer->move_vec_object(stroke->vec_object, place);
    inverse->holder = holder;
    return inverse.release();
}

void Pic::transform_vector_stroke(BrushEngine* engine, Layer* layer, CanvasView* view, c_pen_points* stroke,
                                  c_pen_points* holder)
{
    std::unique_ptr<UndoData> record(do_transform_vector_stroke(engine, layer, view, stroke, holder));
    set_command(CMD_TRANSFORM_VECTOR_STROKE, nullptr);
    try {
        push_undo(record.get(), 0);
        record.release();
    } catch (...) {
        set_command(0, nullptr);
        throw;
    }
    set_command(0, nullptr);
}

UndoData* record_vec_transform_undo(Pic& pic, Layer* layer, c_pen_points* stroke, vec::Path* path, c_brush* brush,
                                    const std::uint16_t color[3])
{
    if (!Layer::contains_stroke(layer, stroke))
        throw "error";
    std::unique_ptr<c_undo_vec_transform3> record(new c_undo_vec_transform3(layer, stroke));
    record->path = stroke->path;
    record->brush = stroke->brush;
    for (int i = 0; i < 3; ++i) {
        record->color[i] = stroke->color[i];
        stroke->color[i] = color[i];
    }
    stroke->path = path;
    stroke->brush = brush;
    const int place = object_place(layer, stroke);
    drop_vec_object(layer, stroke);
    pic.change_current_layer(layer);
    stroke->vec_object = stroke_replay().replay_stroke_record(get_app_brush_engine(), &pic, nullptr, stroke);
    layer->move_vec_object(stroke->vec_object, place);
    pic.redraw_all();
    return record.release();
}

} // namespace paint
