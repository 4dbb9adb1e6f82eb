// What the vector-layer editing tests share: the stroke fixture's canvas view and real brush
// engine over a picture whose one layer is a vector layer, strokes made there from a path of
// the test's own (painted again by the engine from the path) or drawn with the mouse, and the
// vector layer's state as text.
#pragma once

#include "tests/document/vector_test_util.h"
#include "tests/view/canvas/canvas_test_util.h"
#include "tests/view/stroke/stroke_test_util.h"

#include "brush/brush_mgr.h"
#include "foundation/params.h"
#include "geometry/vector_path.h"

#include <gtest/gtest.h>

#include <vector>

namespace qvtest {

// The layer's pixels as shown (its objects composed over its raster pixels), tile by tile.
inline TileBytes shown_bytes(const paint::Pic& pic, paint::Layer* layer)
{
    TileBytes out;
    for (int ty = 0; ty < pic.tiles_down; ++ty)
        for (int tx = 0; tx < pic.tiles_across; ++tx) {
            paint::c_tile_reader r(layer->compose_tile(tx, ty));
            out.emplace_back(r.pixels, r.pixels + r.count);
        }
    return out;
}

struct vector_view_fixture : stroke_fixture {
    vector_view_fixture()
        : saved_auto_deselect(paint::prm::vector_auto_deselect), saved_undo_count(paint::undo_count_in_force)
    {
        layer()->vector = 1;
        layer()->vector_restricted = 1;
        paint::prm::vector_auto_deselect = true;
        paint::undo_count_in_force = 100;
        doc.pools.free_brush = [](paint::c_brush* b) { paint::c_brush_mgr::delete_object(b); };
        doc.pools.on_replay_stroke = [this](paint::Pic* pic, paint::CanvasView* v, paint::c_pen_points* s) {
            rig.engine->replay_stroke(pic, v, s);
        };
        doc.pools.on_replay_stroke_record = [this](paint::Pic* pic, paint::CanvasView* v, paint::c_pen_points* s) {
            return rig.engine->replay_stroke_record(pic, v, s);
        };
        tool_data.set_brush_mode(1);
    }
    ~vector_view_fixture()
    {
        paint::prm::vector_auto_deselect = saved_auto_deselect;
        paint::undo_count_in_force = saved_undo_count;
    }

    // A stroke of the layer along a path through the anchors, each node with its handles 10
    // pixels before and after it along x and the pressure p; painted by the engine from the
    // path, its points rebuilt from it.  Not an undo step.
    paint::c_pen_points* path_stroke(const std::vector<c_dpoint>& anchors, double p = 3000)
    {
        auto* s = new paint::c_pen_points;
        s->brush = new paint::c_brush;
        s->brush->copy_params(rig.brush);
        s->color[0] = 0xC800;
        s->path = new vec::Path;
        for (const c_dpoint& a : anchors) {
            auto* node = new paint::c_path_item;
            node->anchor = a;
            node->in = c_dpoint(a.x - 10, a.y);
            node->out = c_dpoint(a.x + 10, a.y);
            node->pressure = p;
            for (double& q : node->segment_pressure)
                q = p;
            s->path->items.push_back(node);
        }
        s->rebuild();
        s->update_bounds();
        paint::Layer::add_vector_stroke(layer(), s);
        s->vec_object = rig.engine->replay_stroke_record(&doc.pic, view.get(), s);
        return s;
    }
    // A stroke of the layer with the key points only (no path, no rendering), for the tests
    // that look at points alone.
    paint::c_pen_points* point_stroke(const std::vector<c_dpoint>& points)
    {
        auto* s = new paint::c_pen_points;
        for (const c_dpoint& p : points)
            s->add_key_point(p.x, p.y, 3000, 0);
        s->update_bounds();
        paint::Layer::add_vector_stroke(layer(), s);
        return s;
    }
    // The pointer rests at the view point; then the key goes down and up.
    void key_at(int key, int x, int y)
    {
        view->on_mouse_move(x, y);
        view->key_down(key);
        view->key_up(key);
    }
    int stroke_count() { return layer()->strokes.size(); }
    std::string state() { return vector_state(doc.pic); }

    bool saved_auto_deselect;
    int saved_undo_count;
};

} // namespace qvtest
