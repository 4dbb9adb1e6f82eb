/*
 * Passes the paint, resize, idle and mouse calls of a docked control on to the view it owns, and
 * points that view at another document view when asked. Both kinds of control retarget through one
 * helper, whose answer tells the navigator whether its frame and fit need renewing. The layer
 * control adds only its view; registration, forwarding and deletion come from its base class.
 */
#include "view/view_ctrls.h"

#include "document/picture.h"
#include "seams/app/document_host.h"
#include "seams/app/tool_host.h"
#include "view/c_view.h"
#include "view/canvas_view.h"
#include "view/sub_views.h"

using namespace paint;

namespace {

// The target and picture a document view gives a followed view; false when the target is
// already the view's.
template <typename View>
bool follow(View* v, c_view* d)
{
    PicView* t = d ? get_view_canvas_view(d) : nullptr;
    // With no document view this test is skipped, so the target and picture are cleared and the
    // answer is true each time.
    if (d && t == v->target)
        return false;
    v->target = t;
    v->set_picture(d ? d->picture() : nullptr);
    return true;
}

} // namespace

// ---- Sub view ----------------------------------------------------------------------------------------

TSubViewCtrl::TSubViewCtrl(TControl*)
{
    // Registration comes before a derived constructor has made the view, so the methods below must
    // accept a null view.
    app_add_sub_view_ctrl(this);
}

TSubViewCtrl::~TSubViewCtrl()
{
    // Unregistered first, so that the application no longer lists the control when its view is
    // deleted.
    app_remove_sub_view_ctrl(this);
    delete view;
}

void TSubViewCtrl::paint()
{
    if (view)
        view->repaint_all();
}

void TSubViewCtrl::on_resize()
{
    if (view)
        view->resize(client_width(), client_height());
}

void TSubViewCtrl::idle(int* budget, bool* done)
{
    if (view)
        view->idle_render(budget, done);
}

void TSubViewCtrl::set_view(c_view* d)
{
    if (view)
        follow(view, d);
}

TLayerViewCtrl::TLayerViewCtrl(TControl* parent) : TSubViewCtrl(parent)
{
    erase_background = false;
    focus_on_click = false;
    view = new c_layer_view(this, get_canvas(), get_active_pic());
    view->target = get_active_canvas_view2();
}

// ---- Navigator ------------------------------------------------------------------------------------------

TNaviCtrl::TNaviCtrl(TControl*)
{
    erase_background = false;
    focus_on_click = false;
    view = new NaviView(this, get_canvas(), get_active_pic());
    view->set_target_view(get_active_canvas_view2());
    app_add_navi_ctrl(this);
}

TNaviCtrl::~TNaviCtrl()
{
    app_remove_navi_ctrl(this);
    delete view;
}

void TNaviCtrl::paint()
{
    if (view)
        view->repaint_all();
}

void TNaviCtrl::on_resize()
{
    if (view)
        view->resize(client_width(), client_height());
}

void TNaviCtrl::on_set_cursor()
{
    SetCursor(app_get_cursor(cursor_kind));
}

void TNaviCtrl::on_left_down(int x, int y, int)
{
    if (view)
        view->mouse_down(x, y, 0);
}

void TNaviCtrl::on_left_drag(int x, int y, int)
{
    if (view)
        view->mouse_drag(x, y, 0);
}

void TNaviCtrl::on_left_up(int x, int y, int)
{
    if (view)
        view->mouse_up(x, y, 0);
}

void TNaviCtrl::on_hover(int x, int y, int)
{
    if (view)
        view->hover(x, y, 0);
}

void TNaviCtrl::idle(int* budget, bool* done)
{
    if (!view)
        return;
    view->idle_render(budget, done);
    // Drawn after the render, so that fresh picture pixels do not cover the frame.
    view->draw_view_frame();
}

void TNaviCtrl::set_view(c_view* d)
{
    if (!view)
        return;
    // Read before follow, which hands the view its new picture.
    CPicture* before = view->pic;
    if (!follow(view, d))
        return;
    if (view->pic == before) {
        // The old frame goes before the fit, which can change where the picture lies in the
        // window.
        view->erase_view_frame();
        view->fit_to_window();
        view->draw_view_frame();
    } else {
        view->fit_to_window();
    }
}
