// The ruler definition text: the one text form of the current ruler, which stored rulers keep
// (RulerData::value).  Comma-separated decimal integers without spaces: the ruler kind, then
// point A's x and y in tenths of a pixel (truncated toward zero), then point B's for the line
// and parallel rulers (1 and 2); the concentrated and concentric rulers (3 and 9) carry A only.
// Example: a line from (100.55, 204.3) to (312, 204.3) is "1,1005,2043,3120,2043".
#pragma once

#include <string>

namespace paint {

class CanvasView;

// The text of the view's current ruler (current kind, the view's points A and B); empty for
// a null view or a kind without a text form.
std::string ruler_to_string(CanvasView* view);
// Makes the text the current ruler of the view, its picture and the brush engine: the rulers
// are shown, the kind becomes current, the previous guide sub-path goes, and the points are
// set (the engine snaps the parallel ruler as a line, kind 1).  A text with a field that is not
// a decimal integer changes nothing and writes "error" to the debug output, as does a text
// with too few fields for its kind, after the kind has been made current.  Nothing for a null
// view or a view without a picture.
void ruler_from_string(CanvasView* view, const std::string& text);

} // namespace paint
