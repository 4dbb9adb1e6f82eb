// What the curve, polygon and polyline tests share: the shape rig with the effective tool set
// to its press tool, clicks of the curve tools, and the picture's pending curve.
#pragma once

#include "document/picture.h"
#include "foundation/gdi_helpers.h"
#include "foundation/path_records.h"
#include "tests/tools/shape_test_util.h"

#include <vector>

namespace qvtest {

constexpr int SHAPE_TOOL = 15;
constexpr int VECTOR_TOOL = 16;

struct CurveRig : ShapeRig {
    explicit CurveRig(int tool, int w = 64, int h = 64) : ShapeRig(tool, w, h)
    {
        f.doc.pools.selected = tool;
        state.set_selected_tool(tool);
    }
    ~CurveRig() { f.pic().set_command(0, nullptr); }

    paint::Pic& pic() { return f.pic(); }
    paint::SubPath* curve() { return pic().current_tool_sub_path; }
    int items() { return curve() ? curve()->items.size() : 0; }
    paint::c_path_item* item(int i) { return curve()->items.at(i); }
    // A press and release of the curve tool, hovering there first as the pointer does.
    void click(int x, int y)
    {
        tools->curve_hover(x, y, 0);
        tools->curve_down(x, y, 0);
        tools->curve_up(x, y, 0);
    }
    void clicks(const std::vector<c_dpoint>& points)
    {
        for (const c_dpoint& p : points)
            click(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    // The modifier keys the tools read, set for the next presses.
    void keys(bool ctrl, bool shift, bool alt)
    {
        paint::key_state.ctrl = ctrl;
        paint::key_state.shift = shift;
        paint::key_state.alt = alt;
    }
};

} // namespace qvtest
