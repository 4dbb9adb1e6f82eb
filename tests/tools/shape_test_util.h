// What the line and box tool tests share: the shape settings at their defaults, a brush type
// that records the cubics the engine hands it, and a picture in a view with a tool controller.
#pragma once

#include "brush/brush_mgr.h"
#include "brush/brush_type.h"
#include "foundation/params.h"
#include "tests/brush/fill_test_util.h"
#include "tests/tools/tool_test_util.h"
#include "tools/ctools.h"

#include <memory>
#include <vector>

namespace qvtest {

constexpr int BRUSH_TOOL = 2;

// A token the controller only passes back to the seam.
inline paint::CanvasView* view()
{
    return reinterpret_cast<paint::CanvasView*>(0x1000);
}

// Records the cubics the engine hands to the brush type.
struct segment_record {
    double x0, y0, x3, y3, p0, p3;
};

class SegmentRecorder : public DiscType {
public:
    static constexpr int TYPE = DISC_TYPE + 1;
    SegmentRecorder() { type_id = TYPE; }
    void bezier_segment(double x0, double y0, double c1x, double c1y, double c2x, double c2y, double x3, double y3,
                        double p0, double p3, double t0, double t3) override
    {
        segments.push_back({x0, y0, x3, y3, p0, p3});
        paint::c_brush_type::bezier_segment(x0, y0, c1x, c1y, c2x, c2y, x3, y3, p0, p3, t0, t3);
    }
    std::vector<segment_record> segments;
};

// The shape settings at their defaults while it lives.
struct ShapeSettings {
    ShapeSettings()
        : pressure(paint::prm::shape_pressure), opacity(paint::prm::shape_opacity),
          erase_opacity(paint::prm::shape_erase_opacity), antialias(paint::prm::shape_antialias)
    {
        paint::prm::shape_pressure = 50;
        paint::prm::shape_opacity = 256;
        paint::prm::shape_erase_opacity = 256;
        paint::prm::shape_antialias = true;
    }
    ~ShapeSettings()
    {
        paint::prm::shape_pressure = pressure;
        paint::prm::shape_opacity = opacity;
        paint::prm::shape_erase_opacity = erase_opacity;
        paint::prm::shape_antialias = antialias;
    }
    int pressure, opacity, erase_opacity;
    bool antialias;
};

// A picture (64 x 64 unless given) shown in a view at zoom 1, a tool state, a clean keyboard
// and the shape settings at their defaults.
struct ShapeRig {
    explicit ShapeRig(int press_tool, int w = 64, int h = 64) : f(w, h)
    {
        f.doc.pools.canvas_picture = &f.pic();
        f.doc.pools.canvas_press_tool = press_tool;
        // Strokes the real engine captures on a vector layer own copies of its brush.
        f.doc.pools.free_brush = [](paint::c_brush* b) { paint::c_brush_mgr::delete_object(b); };
        tools = std::make_unique<paint::c_ctools>(view());
    }
    void down(bool ellipse, int x, int y) { ellipse ? tools->ellipse_down(x, y, 0) : tools->rect_down(x, y, 0); }
    void drag(bool ellipse, int x, int y) { ellipse ? tools->ellipse_drag(x, y, 0) : tools->rect_drag(x, y, 0); }
    void up(bool ellipse, int x, int y) { ellipse ? tools->ellipse_up(x, y, 0) : tools->rect_up(x, y, 0); }
    // Press, one drag and release of the rectangle or the ellipse tool.
    void gesture(bool ellipse, int x0, int y0, int x1, int y1)
    {
        down(ellipse, x0, y0);
        drag(ellipse, x1, y1);
        up(ellipse, x1, y1);
    }
    size_t undo_steps() { return f.pic().history.undo_stack.size(); }
    // Puts a recorder in place of the brush's type (the engine owns it).
    SegmentRecorder* record_segments()
    {
        auto* recorder = new SegmentRecorder;
        f.rig.engine->add_brush_type(recorder);
        f.rig.brush.param_slots[paint::BP_BRUSH_TYPE].i = SegmentRecorder::TYPE;
        return recorder;
    }

    ShapeSettings settings;
    FillRig f;
    CleanKeyboard keyboard;
    RecordingTools state;
    std::unique_ptr<paint::c_ctools> tools;
};

} // namespace qvtest
