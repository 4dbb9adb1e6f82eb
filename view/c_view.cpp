#include "view/c_view.h"

namespace paint {

namespace {
int g_next_view_id = 0;
}

c_view::c_view(CPicture* picture) : id(g_next_view_id++), picture_(picture) {}

c_view::~c_view() = default;

void c_view::idle(int*, bool*)
{
    // The canvas view's idle render and the re-sync of its mirror partner come with the
    // canvas view.
}

void c_view::set_cursor(int kind)
{
    cursor_kind_ = kind;
}

} // namespace paint

paint::CPicture* get_view_picture(const paint::c_view* view)
{
    return view ? view->picture() : nullptr;
}

paint::CanvasView* get_view_canvas_view(const paint::c_view* view)
{
    return view ? view->canvas_view() : nullptr;
}
