// The stroke eraser (tool 1002, alt-click with the brush on a vector layer): the click removes
// the current layer's stroke nearest to it as one undoable edit.
#include "tools/ctools.h"

#include "document/picture.h"
#include "raster/layer.h"
#include "raster/pen_points.h"
#include "tools/tool_family.h"

namespace paint {

namespace {

class c_erase_stroke_family final : public c_tool_family {
public:
    void down(c_ctools& tools, const c_tool_event& e) override;
};

void c_erase_stroke_family::down(c_ctools& tools, const c_tool_event& e)
{
    CPicture* const pic = tools.pic;
    Layer* layer = pic ? pic->get_current_layer() : nullptr;
    if (!layer)
        return;
    const c_dpoint q = tools.to_canvas(e.x, e.y);
    c_pen_points* nearest = nullptr;
    double best = 0;
    for (int i = 0; i < layer->strokes.size(); ++i) {
        c_pen_points* stroke = layer->strokes.at(i);
        if (!stroke)
            continue;
        const double d = c_pen_points::distance_to(stroke, q);
        if (!nearest || d < best) {
            nearest = stroke;
            best = d;
        }
    }
    if (nearest)
        pic->redo_vector_stroke(layer, nearest);
}

} // namespace

c_tool_family& erase_stroke_family()
{
    static c_erase_stroke_family family;
    return family;
}

} // namespace paint
