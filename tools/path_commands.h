// The path menu's operations on the current named path of a view's picture: stroking every
// sub-path with the current brush, and filling the area the sub-paths enclose.
#pragma once

namespace paint {

class BrushEngine;
class CanvasView;
class SubPath;

// Strokes every sub-path of the current named path of the view's picture, in order, as one
// paint operation (paint mode 34, one undo step), then refreshes the view.  Nothing without a
// view, a picture, a current named path or a brush engine.
void stroke_current_path(CanvasView* view);

// Strokes one sub-path into the engine's open operation segment by segment (no closing
// segment), each from item i to item i + 1 at pressures item pressure x 4096 - 1 at its ends.
// Nothing for null or fewer than two items.
void stroke_sub_path(BrushEngine* engine, const SubPath* sub_path);

// Fills the area of the current named path of the view's picture into the current layer: every
// sub-path closed (its last anchor joined back to its first), all of them together by the
// even-odd rule, anti-aliased, at opacity 255 with the current fill kernel, one undo step.
// Nothing without a view, a picture or a current named path.
void fill_current_path(CanvasView* view);

} // namespace paint
