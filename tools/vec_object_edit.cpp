// Editing the vector objects of a layer: the vector tool's fill mode (mode 20) picks the object
// under its first click and, with every further click, adds an anchor to the object's outline
// where clicked and fills it again, half transparent, in the selected colour; the vector curve
// tool (mode 6) does the same at full opacity with shift while no curve is pending, and is
// otherwise the curve tool.  Each such edit is one undo step.  Objects without an outline
// (rectangles and ellipses) stay as they are.
#include "tools/ctools.h"

#include "document/picture.h"
#include "document/stroke_source.h"
#include "document/undo_vector.h"
#include "foundation/gdi_helpers.h"
#include "foundation/path_records.h"
#include "raster/layer.h"
#include "raster/layer_storage.h"
#include "raster/pen_points.h"
#include "tools/curve_edit.h"
#include "tools/fill_path_data.h"
#include "tools/tool_family.h"

#include <memory>

namespace paint {

namespace {

// The fill mode's refill is half transparent, the vector curve tool's opaque (of 256).
constexpr int FILL_MODE_OPACITY = 128;
constexpr int CURVE_TOOL_OPACITY = 256;
constexpr double INSERTED_PRESSURE = 1.0;

enum class without_object { pick, stop };

// The current vector object of the current layer, null when there is none.
c_vec_object* current_vec_object(Layer* layer)
{
    return layer && layer->image ? dynamic_cast<c_vec_object*>(layer->image->current_object) : nullptr;
}

// Adds an anchor at the view point to the current object's outline and fills the object again
// with the opacity; without a current object the fill mode picks the one under the point.
void edit_vec_object(c_ctools& tools, int x, int y, int opacity, without_object none)
{
    if (!tools.pic)
        return;
    const c_dpoint p = tools.to_canvas(x, y);
    Layer* layer = tools.pic->get_current_layer();
    if (!layer || !layer->image)
        return;
    c_vec_object* object = current_vec_object(layer);
    if (!object) {
        if (none == without_object::pick)
            layer->image->pick_vec_object(static_cast<int>(p.x), static_cast<int>(p.y));
        return;
    }
    if (!object->path)
        return;
    std::unique_ptr<SubPath> outline(object->path->clone());
    const int i = SubPath::nearest_segment(outline.get(), p);
    if (i < 0)
        return;
    outline->insert_item(i + 1, p, p, p, INSERTED_PRESSURE)->smooth = 1;
    for (int k = i - 1; k <= i + 2; ++k)
        fit_segment_handles(outline.get(), k, p);

    std::unique_ptr<c_vec_object> refilled(new c_vec_object(tools.pic));
    c_fill_path_data data(tools.view, tools.pic);
    data.build(outline.get());
    data.render_to_tiles(refilled->tiles, get_select_color(), opacity, true);
    refilled->path = outline.release();
    // The current object takes the new contents; the old ones go with the new object, which
    // the undo record keeps.
    std::unique_ptr<c_undo_vec_object_contents> record(new c_undo_vec_object_contents(layer, object, nullptr));
    layer->swap_vec_objects(object, refilled.get());
    record->holder = refilled.release();
    tools.pic->push_undo(record.release(), 0);
}

class c_vector_fill_family final : public c_tool_family {
public:
    void down(c_ctools& tools, const c_tool_event& e) override
    {
        edit_vec_object(tools, e.x, e.y, FILL_MODE_OPACITY, without_object::pick);
    }
};

class c_vec_curve_family final : public c_tool_family {
public:
    void down(c_ctools& tools, const c_tool_event& e) override
    {
        const bool pending = tools.pic && tools.pic->current_tool_sub_path;
        if (!pending && key_state.ctrl)
            return;
        if (!pending && key_state.shift) {
            tools.vec_object_insert_point(e.x, e.y);
            return;
        }
        tool_family(tool_family_id::curve).down(tools, e);
    }
    // The pending curve's hover and keys are the curve tool's.
    void hover(c_ctools& tools, const c_tool_event& e) override
    {
        tool_family(tool_family_id::curve).hover(tools, e);
    }
    void key(c_ctools& tools, const c_tool_event& e) override { tool_family(tool_family_id::curve).key(tools, e); }
};

} // namespace

void c_ctools::vec_object_insert_point(int x, int y)
{
    edit_vec_object(*this, x, y, CURVE_TOOL_OPACITY, without_object::stop);
}

c_tool_family& vector_fill_family()
{
    static c_vector_fill_family family;
    return family;
}

c_tool_family& vec_curve_family()
{
    static c_vec_curve_family family;
    return family;
}

} // namespace paint
