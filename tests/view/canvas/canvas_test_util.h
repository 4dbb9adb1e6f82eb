// What the canvas view's tests share: the debug lines written while a test runs, and a canvas
// view over a picture with the tool state, the view answering its tool controller through the
// canvas seam.
#pragma once

#include "brush/brush_engine.h"
#include "platform/debug_output.h"
#include "tests/view/pic_view/view_test_util.h"
#include "tools/ctools.h"
#include "tools/tool_data.h"
#include "view/canvas_view.h"

#include <memory>
#include <string>
#include <vector>

namespace qvtest {

// The debug lines written while it lives, without their line ends.
class debug_lines {
public:
    debug_lines()
    {
        platform::set_debug_output_hook([this](const std::string& s) {
            lines.push_back(!s.empty() && s.back() == '\n' ? s.substr(0, s.size() - 1) : s);
        });
    }
    ~debug_lines() { platform::set_debug_output_hook({}); }
    debug_lines(const debug_lines&) = delete;
    debug_lines& operator=(const debug_lines&) = delete;

    // The lines so far; the list starts again empty.
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(lines);
        return out;
    }

    std::vector<std::string> lines;
};

// A picture of w x h with its layers, the tool state (brush selected, freehand strokes), no
// modifier held, a brush engine without a brush (freehand strokes open and close but paint
// nothing), and a 400 x 300 canvas view over the picture whose view points are canvas points.
struct canvas_fixture {
    explicit canvas_fixture(int w = 300, int h = 200, int layers = 1) : picture(w, h, layers)
    {
        paint::c_seams table = paint::seams();
        table.canvas = &paint::canvas_view_services();
        paint::install_seams(table);
        paint::key_state = paint::c_key_state();
        view = std::make_unique<paint::CanvasView>(nullptr, nullptr, picture.pic.get());
        view->resize(400, 300);
        // View point (x, y) shows canvas point (x, y).
        view->set_view(200, 150, 1.0, 0.0);
    }
    ~canvas_fixture()
    {
        view.reset();
        paint::key_state = paint::c_key_state();
    }

    AppFixture& seams() { return picture.pools; }
    paint::Layer* layer() { return picture.pic->get_current_layer(); }

    view_picture picture;
    paint::c_tool_data tool_data;
    paint::BrushEngine engine;
    std::unique_ptr<paint::CanvasView> view;
};

} // namespace qvtest
