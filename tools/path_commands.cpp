/*
 * Turns the current named path into paint, either as brush strokes or as a filled area. Both
 * commands look the path up through one helper and return early when it is missing. Stroking opens
 * a single engine operation around all the sub-paths, so stroke_sub_path has to run between
 * begin_paint and end_paint. Filling first gathers the sub-paths in one c_fill_path_data and then
 * fills once.
 */
#include "tools/path_commands.h"

#include "brush/brush_engine.h"
#include "document/picture.h"
#include "foundation/path_records.h"
#include "seams/app/tool_table.h"
#include "seams/tools/canvas_seam.h"
#include "tools/fill_path_data.h"

namespace paint {

namespace {

// The fill stops one short of full opacity (256).
constexpr int PATH_FILL_OPACITY = 255;

// The current named path of the view's picture; null without a view, a picture or one.
Path* current_path(CanvasView* view, CPicture*& picture)
{
    picture = view ? canvas_seam().picture(view) : nullptr;
    return picture ? picture->current_named_path : nullptr;
}

Pos2d pos(const c_dpoint& p)
{
    return Pos2d(p.x, p.y);
}

} // namespace

void stroke_sub_path(BrushEngine* engine, const SubPath* sub_path)
{
    if (!engine || !sub_path)
        return;
    const int n = sub_path->items.size();
    for (int i = 0; i + 1 < n; ++i) {
        const c_path_item* a = sub_path->items.at(i);
        const c_path_item* b = sub_path->items.at(i + 1);
        // An item pressure of 1.0 becomes 4095 and 0.5 becomes 2047.
        engine->bezier_segment(pos(a->anchor), pos(a->out), pos(b->in), pos(b->anchor), a->pressure * 4096 - 1,
                               b->pressure * 4096 - 1);
    }
}

void stroke_current_path(CanvasView* view)
{
    CPicture* picture = nullptr;
    Path* path = current_path(view, picture);
    BrushEngine* engine = get_brush_engine();
    if (!path || !engine)
        return;
    engine->begin_paint(picture, view, TOOL_PIXEL_OPERATION);
    try {
        for (int i = 0; i < path->sub_path_count(); ++i)
            stroke_sub_path(engine, path->sub_path_at(i));
    } catch (...) {
        // An exception must not leave the operation open: it is aborted here, and the rethrow
        // skips end_paint and the refresh.
        engine->abort_paint();
        throw;
    }
    engine->end_paint();
    engine->refresh_view();
}

void fill_current_path(CanvasView* view)
{
    CPicture* picture = nullptr;
    Path* path = current_path(view, picture);
    if (!path)
        return;
    c_fill_path_data data(view, picture);
    for (int i = 0; i < path->sub_path_count(); ++i)
        data.build(path->sub_path_at(i));
    data.fill(PATH_FILL_OPACITY, true, nullptr, current_fill_kernel());
}

} // namespace paint
