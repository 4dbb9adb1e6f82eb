// The view commands of the 0x8B block: new views, zoom, fit, rotation, mirroring, scrolling,
// display switches and the six stored vanishing-point pairs.
#include "view/canvas_view.h"

#include "app/services/app_seam.h"
#include "app/services/zoom_list.h"
#include "brush/brush_engine.h"
#include "document/picture.h"
#include "foundation/config.h"
#include "foundation/config_file.h"
#include "foundation/config_files.h"
#include "platform/mmsystem.h"
#include "platform/window.h"

#include <string>

namespace paint {

namespace {

constexpr double TURN_SMALL = 0.19634954084936207; // pi / 16
constexpr double TURN_LARGE = 0.7853981633974483;  // pi / 4
constexpr double TURN_HALF = 3.141592653589793;
// Scroll commands this much older than their message are dropped (queued key repeats).
constexpr DWORD STALE_SCROLL_MS = 100;

bool is_scroll_command(int id)
{
    return id >= 35632 && id <= 35635;
}

int scroll_step()
{
    return g_config ? g_config->scroll_step : 100;
}

// The settings keys of vanishing-point pair n (1 to 6), point A (p1) or B (p2).
std::string vp_key(int n, int point, const char* axis)
{
    return "vp" + std::to_string(n) + "_p" + std::to_string(point) + axis;
}

c_dpoint load_vp(c_config_file* file, int n, int point)
{
    if (!file)
        return c_dpoint(0, 0);
    return c_dpoint(file->get_double_or(vp_key(n, point, ".x"), 0.0),
                    file->get_double_or(vp_key(n, point, ".y"), 0.0));
}

void save_vp(c_config_file* file, int n, int point, c_dpoint p)
{
    if (!file)
        return;
    file->set_double(vp_key(n, point, ".x"), p.x);
    file->set_double(vp_key(n, point, ".y"), p.y);
}

// The view sits at the picture's integer centre, zoom 1, angle 0.
bool is_reset(const CanvasView* view)
{
    const CPicture* picture = view->pic;
    return view->zoom == 1.0 && view->angle == 0.0 && view->center.x == picture->width / 2 &&
           view->center.y == picture->height / 2;
}

} // namespace

void exec_view_command(CanvasView* view, int id)
{
    if (view)
        view->view_command(id);
}

void CanvasView::zoom_step_in()
{
    apply_zoom(zoom_step_up(zoom));
}

void CanvasView::zoom_step_out()
{
    apply_zoom(zoom_step_down(zoom));
}

void CanvasView::zoom_in_about(c_dpoint p)
{
    zoom_at(zoom_step_up(zoom), p);
}

void CanvasView::zoom_out_about(c_dpoint p)
{
    zoom_at(zoom_step_down(zoom), p);
}

void CanvasView::view_command(int id)
{
    const DWORD since_message = timeGetTime() - static_cast<DWORD>(GetMessageTime());
    if (is_scroll_command(id) && since_message >= STALE_SCROLL_MS)
        return;
    const int s = scroll_step();
    switch (id) {
    case 35585:
    case 35586: {
        new_form();
        open_view(dynamic_cast<Pic*>(pic), 0);
        if (id == 35586) {
            CanvasView* partner = get_active_canvas_view2();
            if (partner && partner != this) {
                mirror_partner = partner;
                partner->hflip = hflip ? 0 : 1;
                partner->set_view(center.x, center.y, zoom, angle);
                partner->redraw_everything();
            }
        }
        break;
    }
    case 35587:
        open_view(dynamic_cast<Pic*>(pic), 0);
        break;
    case 35588:
        new_form();
        open_view(dynamic_cast<Pic*>(pic), 1);
        break;
    case 35589:
        open_view(dynamic_cast<Pic*>(pic), 1);
        break;
    case 35601:
        if (!pic)
            break;
        hflip = 0;
        vflip = 0;
        set_view(pic->width / 2, pic->height / 2, 1.0, 0.0);
        mark_all_tiles_dirty();
        repaint();
        view_changed();
        break;
    case 35602:
        zoom_step_in();
        break;
    case 35603:
        zoom_step_out();
        break;
    case 35604:
        apply_zoom(1.0);
        break;
    case 35605:
        if (pic && host)
            fit_rotated();
        break;
    case 35606:
        if (pic && host)
            fit();
        break;
    case 35607:
        set_angle(0.0, true);
        break;
    case 35608:
        zoom_in_about(cursor_pos());
        break;
    case 35609:
        zoom_out_about(cursor_pos());
        break;
    case 35616:
        set_hflip(!hflip);
        break;
    case 35617:
        set_vflip(!vflip);
        break;
    case 35618:
        set_antialias(!antialias);
        break;
    case 35622:
        set_hq_a(!hq_a);
        break;
    case 35623:
        set_hq_b(!hq_b);
        break;
    case 35624:
        set_hflip_at(!hflip, cursor_pos());
        break;
    case 35625:
        set_vflip_at(!vflip, cursor_pos());
        break;
    case 35632:
        scroll_clamped(s, 0);
        break;
    case 35633:
        scroll_clamped(-s, 0);
        break;
    case 35634:
        scroll_clamped(0, s);
        break;
    case 35635:
        scroll_clamped(0, -s);
        break;
    case 35648:
        rotate_by(TURN_SMALL);
        break;
    case 35649:
        rotate_by(-TURN_SMALL);
        break;
    case 35650:
        rotate_by(TURN_LARGE);
        break;
    case 35651:
        rotate_by(-TURN_LARGE);
        break;
    case 35652:
        rotate_at(TURN_SMALL, cursor_pos());
        break;
    case 35653:
        rotate_at(-TURN_SMALL, cursor_pos());
        break;
    case 35654:
        rotate_at(TURN_LARGE, cursor_pos());
        break;
    case 35655:
        rotate_at(-TURN_LARGE, cursor_pos());
        break;
    case 35656:
        rotate_at(TURN_HALF, cursor_pos());
        break;
    default:
        if (id >= 35681 && id <= 35686) {
            c_config_file* file = get_main_config_file();
            const int n = id - 35680;
            ruler_a = load_vp(file, n, 1);
            ruler_b = load_vp(file, n, 2);
            if (BrushEngine* engine = get_app_brush_engine()) {
                engine->ruler_point1 = ruler_a;
                engine->ruler_point2 = ruler_b;
            }
        } else if (id >= 35697 && id <= 35702) {
            c_config_file* file = get_main_config_file();
            const int n = id - 35696;
            save_vp(file, n, 1, ruler_a);
            save_vp(file, n, 2, ruler_b);
        }
        // 35619 (next view) is the application's; the rulers (35620, 35621), the rotation steps
        // (35640, 35641) and the symmetry settings (35664 to 35667) are disabled until their
        // features exist.
        break;
    }
}

bool CanvasView::is_view_command_enabled(CanvasView* view, int id)
{
    if (id == 35619)
        return view_host().document_view_count() > 1;
    if ((id >= 35681 && id <= 35686) || (id >= 35697 && id <= 35702))
        return true;
    if (!view)
        return false;
    switch (id) {
    case 35585:
    case 35586:
    case 35587:
    case 35588:
    case 35589:
        return true;
    case 35601:
        return get_active_pic() && view->pic && !is_reset(view);
    case 35602:
    case 35608:
        return view->zoom < zoom_max();
    case 35603:
    case 35609:
        return view->zoom > zoom_min();
    case 35604:
        return view->zoom != 1.0;
    // Fitting needs the picture and the host's client size.
    case 35605:
        return view->pic && view->host && !view->is_fit_rotated();
    case 35606:
        return view->pic && view->host && !view->is_fit();
    case 35607:
        return view->angle != 0.0;
    case 35616:
    case 35617:
    case 35618:
    case 35622:
    case 35623:
    case 35624:
    case 35625:
    case 35632:
    case 35633:
    case 35634:
    case 35635:
    case 35648:
    case 35649:
    case 35650:
    case 35651:
    case 35652:
    case 35653:
    case 35654:
    case 35655:
    case 35656:
        return true;
    default:
        return false;
    }
}

} // namespace paint
