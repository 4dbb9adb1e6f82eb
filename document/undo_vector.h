// Vector stroke records: a stroke put on its layer, taken off it, reshaped, or given another
// path, brush and colour.  Applying them goes through the picture's vector stroke edits
// (pic_vector.cpp).  The vector objects of the vector tool likewise: one put on its layer,
// taken off, or given new contents.
//
// A stroke has exactly one owner at a time: the stroke list of its layer, or the record that
// holds it off the layer (type 33).  The geometry holder of a reshape (type 34) and the path
// and brush a type 35 record keeps belong to that record.  Applying a record hands what it
// owns on to the picture or to the inverse and clears its own reference, so that the applied
// record, deleted right after, frees nothing that lives on.
#pragma once

#include "document/undo.h"

#include <cstdint>

namespace vec {
class Path;
}

namespace paint {

class Layer;
class c_brush;
class c_pen_points;
class c_vec_object;

// The stroke is on the layer; applying takes it off (type 33 is the inverse).
class c_undo_vec_brush : public UndoData {
public:
    c_undo_vec_brush(Layer* l, c_pen_points* s) : layer(l), stroke(s) { type = UNDO_VEC_BRUSH; }
    UndoData* apply(Pic& pic) override;

    Layer* layer;         // not owned
    c_pen_points* stroke; // not owned: the layer's
};

// The stroke was taken off the layer; applying makes the layer current and puts the stroke back
// in its old place among the layer's strokes, shown by the object it was shown by in its old
// place among the layer's objects: the same pixels.  A stroke held without its object is
// painted again (type 32 is the inverse).
class c_redo_vec_brush : public UndoData {
public:
    c_redo_vec_brush(Layer* l, c_pen_points* s) : layer(l), stroke(s) { type = REDO_VEC_BRUSH; }
    // Deletes the stroke and the object while it still holds them.
    ~c_redo_vec_brush() override;
    UndoData* apply(Pic& pic) override;

    Layer* layer;         // not owned
    c_pen_points* stroke; // owned until applied
    c_vec_object* object = nullptr; // owned until applied
    // Where the stroke stood in the layer's stroke list and its object in the object list
    // when it was taken off: painted again, it goes back there (-1: to the end).
    int stroke_index = -1;
    int object_index = -1;
};

// The stroke's other geometry; applying exchanges it with the stroke's and paints the stroke
// again (the inverse holds the geometry just replaced).
class c_undo_vec_brush_transform : public UndoData {
public:
    c_undo_vec_brush_transform(Layer* l, c_pen_points* h, c_pen_points* s) : layer(l), holder(h), stroke(s)
    {
        type = UNDO_VEC_BRUSH_TRANSFORM;
    }
    // Deletes the holder while it still holds it.
    ~c_undo_vec_brush_transform() override;
    UndoData* apply(Pic& pic) override;

    Layer* layer;         // not owned
    c_pen_points* holder; // owned until applied
    c_pen_points* stroke; // not owned: the layer's
};

// The path, brush and colour a stroke had before they were replaced; applying puts them back
// and paints the stroke again (record_vec_transform_undo gives the inverse).
class c_undo_vec_transform3 : public UndoData {
public:
    c_undo_vec_transform3(Layer* l, c_pen_points* s) : layer(l), stroke(s) { type = UNDO_VEC_TRANSFORM3; }
    // Deletes the path and, through the brush library, the brush while it holds them.
    ~c_undo_vec_transform3() override;
    UndoData* apply(Pic& pic) override;

    Layer* layer;                // not owned
    c_pen_points* stroke;        // not owned: the layer's
    vec::Path* path = nullptr;   // owned until applied
    c_brush* brush = nullptr;    // owned until applied
    std::uint16_t color[3] = {0, 0, 0};
};

// A vector object (a filled shape of the vector tool) was put on the layer; applying takes it
// off (type 43 holds it then).
class c_undo_vec_object : public UndoData {
public:
    c_undo_vec_object(Layer* l, c_vec_object* o) : layer(l), object(o) { type = UNDO_VEC_OBJECT; }
    UndoData* apply(Pic& pic) override;

    Layer* layer;          // not owned
    c_vec_object* object;  // not owned: the layer's
};

// The object was taken off the layer; applying puts it back in its old place among the layer's
// objects (type 42 is the inverse).
class c_redo_vec_object : public UndoData {
public:
    c_redo_vec_object(Layer* l, c_vec_object* o, int at) : layer(l), object(o), index(at)
    {
        type = REDO_VEC_OBJECT;
    }
    // Deletes the object while it still holds it.
    ~c_redo_vec_object() override;
    UndoData* apply(Pic& pic) override;

    Layer* layer;          // not owned
    c_vec_object* object;  // owned until applied
    int index;             // its place in the layer's object list
};

// What the object held (pixels, offset, outline) before an edit gave it new contents; the
// holder is an object of its own, on no layer.  Applying exchanges the two again; the inverse
// then holds the contents just replaced.
class c_undo_vec_object_contents : public UndoData {
public:
    c_undo_vec_object_contents(Layer* l, c_vec_object* o, c_vec_object* h) : layer(l), object(o), holder(h)
    {
        type = UNDO_VEC_OBJECT_CONTENTS;
    }
    // Deletes the holder while it still holds it.
    ~c_undo_vec_object_contents() override;
    UndoData* apply(Pic& pic) override;

    Layer* layer;          // not owned
    c_vec_object* object;  // not owned: the layer's
    c_vec_object* holder;  // owned until applied
};

// Gives the stroke the new path, brush and colour and paints it again on its layer (which
// becomes current): the stroke's raster object is replaced by the engine's rendering of the
// path, and the whole picture is redrawn.  Returns the record of what was replaced (not
// pushed); the stroke owns the new path and brush from then on.
UndoData* record_vec_transform_undo(Pic& pic, Layer* layer, c_pen_points* stroke, vec::Path* path,
                                    c_brush* brush, const std::uint16_t color[3]);

} // namespace paint
