// What the vector strokes of the raster and the picture document ask of the application's
// brush library and brush engine: freeing a stroke's brush copy, painting a stroke again, and
// the engine's input calls that a painting recording plays back (slot `replay` of the seam
// table).
#pragma once

#include "seams/app/seams.h"

namespace paint {

class BrushEngine;
class CPicture;
class Pic;
class CanvasView;
class c_brush;
class c_pen_points;
class c_vec_object;

// One call of the brush engine's live-input entry points, as a painting recording plays it
// back: begin_paint with the mode, end_paint, or one stroke point.
struct c_engine_call {
    enum kind_t { BEGIN_PAINT, END_PAINT, STROKE_BEGIN, STROKE_POINT, STROKE_END };
    kind_t kind = END_PAINT;
    int mode = 0; // BEGIN_PAINT
    double x = 0.0, y = 0.0, pressure = 0.0, time = 0.0; // the stroke calls
};

class c_stroke_replay {
public:
    // Deletes a brush copy that a pen stroke owned (the brush library's deleter); nothing for
    // null.
    virtual void delete_brush(c_brush* brush) = 0;
    // The engine (null: the application's own) replays a pen stroke as one paint edit of the
    // picture and captures it as a new stroke attached to the edit's pixel record; or paints
    // the stroke's bezier path without an undo record and returns the new raster object.
    // "program error" without an engine that replays strokes.
    virtual void replay_stroke(BrushEngine* engine, Pic* picture, CanvasView* view, c_pen_points* stroke) = 0;
    virtual c_vec_object* replay_stroke_record(BrushEngine* engine, Pic* picture, CanvasView* view,
                                               c_pen_points* stroke) = 0;
    // The engine (null: the application's own) takes the call as from live input; a paint
    // operation begins on the picture with no owning view.  "program error" without an engine.
    virtual void play_engine_call(BrushEngine* engine, CPicture* picture, const c_engine_call& call) = 0;

protected:
    ~c_stroke_replay() = default;
};

// The installed replay; throws "program error" when none is installed.
inline c_stroke_replay& stroke_replay()
{
    return require_seam(seams().replay, "replay");
}

} // namespace paint
