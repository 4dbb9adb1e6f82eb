// Vector stroke edits: finding, re-rendering, removing and reshaping the strokes of vector
// layers, each one undo step.  Not built yet: every operation throws.
#include "document/picture.h"

#include "document/pic_unbuilt.h"

namespace paint {

void Pic::transform_vector_stroke(BrushEngine*, Layer*, CanvasView*, c_pen_points*, c_pen_points*)
{
    unbuilt();
}

void Pic::redo_vector_stroke(Layer*, c_pen_points*) { unbuilt(); }
c_pen_points* Pic::nearest_vector_stroke(c_dpoint) { unbuilt(); }
UndoData* Pic::apply_vector_stroke(BrushEngine*, Layer*, c_pen_points*) { unbuilt(); }

} // namespace paint
