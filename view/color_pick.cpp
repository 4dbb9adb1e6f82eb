/*
 * Samples a colour from the composite, the current layer, its mask or the desktop and hands it to
 * the colour model. Tool picks enter with a view point and branch on the spuit target, while
 * commands start from the mouse cursor and call the screen or layer picks directly. Layer and mask
 * picks share one lookup that maps the view point to a picture pixel and then reads the current
 * layer. Foreground results go through pick_color, background ones through set_other_color, and
 * mask picks through set_layer_mask_color.
 */
#include "view/color_pick.h"

#include "color/color_mgr.h"
#include "document/picture.h"
#include "foundation/app_config.h"
#include "foundation/edition.h"
#include "foundation/screen_color.h"
#include "platform/cursor.h"
#include "platform/debug_output.h"
#include "raster/layer.h"
#include "seams/app/document_host.h"
#include "tools/tool_data.h"
#include "toolkit/sgui/control.h"
#include "view/canvas_view.h"

#include <cstdlib>
#include <string>

namespace paint {

namespace {

// A composite and a screen pixel count as the same colour within this much in every channel.
constexpr int SCREEN_TOLERANCE = 3;

// The desktop pixel as the colour model takes it: its grey in the grayscale edition.
Rgb screen_color(int x, int y)
{
    const Rgb c = grab_screen_color(x, y);
    if (!GRAY_EDITION)
        return c;
    const int g = luma(c);
    return Rgb(g, g, g);
}

bool near_color(const Rgb& a, const Rgb& b)
{
    // The limit is inclusive and applies to each channel separately: a difference of 3 in all
    // three still matches, while 4 in a single one does not.
    return std::abs(a.r - b.r) <= SCREEN_TOLERANCE && std::abs(a.g - b.g) <= SCREEN_TOLERANCE &&
           std::abs(a.b - b.b) <= SCREEN_TOLERANCE;
}

// The picture pixel under a view point, or false outside the picture.
bool picture_pixel_at(PicView* view, int x, int y, int& px, int& py)
{
    if (!view || !view->pic)
        return false;
    const c_dpoint p = view->screen_to_canvas(x, y);
    // The bounds are tested on the doubles, before the casts: -0.5 would truncate to 0 and pass as
    // the first column. The negated form also rejects NaN, for which every comparison is false.
    if (!(p.x >= 0 && p.x < view->pic->width && p.y >= 0 && p.y < view->pic->height))
        return false;
    px = static_cast<int>(p.x);
    py = static_cast<int>(p.y);
    return true;
}

// The current layer's pixel (red, green, blue, alpha) under a view point inside the picture.
Layer* layer_pixel_at(PicView* view, int x, int y, unsigned char* rgba, int& px, int& py)
{
    // Null means either a point outside the picture or no current layer; rgba is left as the
    // caller set it in both cases.
    if (!picture_pixel_at(view, x, y, px, py))
        return nullptr;
    Layer* layer = view->pic->get_current_layer();
    if (layer)
        layer->get_pixel(rgba, px, py);
    return layer;
}

c_dpoint host_origin(TControl* host)
{
    if (!host)
        return c_dpoint(0, 0);
    // Mapping the screen's (0, 0) into client coordinates gives the negated client origin: for a
    // client area starting at (300, 120) it yields (-300, -120), so both signs are flipped back.
    const POINT o = host->screen_to_client(POINT{0, 0});
    return c_dpoint(-o.x, -o.y);
}

// The mouse cursor in the client coordinates of the active canvas view's host.
bool cursor_in_active_view(CanvasView*& view, int& x, int& y)
{
    view = get_active_canvas_view2();
    if (!view)
        return false;
    POINT p{0, 0};
    GetCursorPos(&p);
    // Inverse of view_point_to_screen: with the origin at x 300, a cursor at 350 becomes view x
    // 50.
    const c_dpoint origin = host_origin(view->host);
    x = p.x - static_cast<int>(origin.x);
    y = p.y - static_cast<int>(origin.y);
    return true;
}

} // namespace

c_dpoint view_point_to_screen(TControl* host, c_dpoint p)
{
    const c_dpoint o = host_origin(host);
    return c_dpoint(o.x + p.x, o.y + p.y);
}

bool spuit_transparent_color()
{
    return app_config_bool("spuit_transparent_color", false);
}

void pick_screen_color_fg(int x, int y)
{
    pick_color(screen_color(x, y));
}

void pick_screen_color_bg(int x, int y)
{
    set_other_color(screen_color(x, y));
}

void pick_color_at(CanvasView* view, int x, int y)
{
    if (!view || !view->pic)
        return;
    c_tool_data* tool_data = get_tool_data();
    // Without tool data the pick falls back to the composite.
    const int target = tool_data ? tool_data->spuit_target() : SPUIT_ALL_LAYERS;
    const c_dpoint screen = view_point_to_screen(view->host, c_dpoint(x, y));
    const int sx = static_cast<int>(screen.x), sy = static_cast<int>(screen.y);
    int px = 0, py = 0;
    const bool inside = picture_pixel_at(view, x, y, px, py);
    switch (target) {
    case SPUIT_SCREEN_ALWAYS:
        pick_screen_color_fg(sx, sy);
        break;
    case SPUIT_SCREEN: {
        // A point beyond the view's edges can still map to a picture pixel that is scrolled out of
        // sight, so the view rectangle is tested as well as the picture.
        if (x < 0 || x >= view->width || y < 0 || y >= view->height || !inside) {
            pick_screen_color_fg(sx, sy);
            break;
        }
        const Rgb c = view->pic->get_display_pixel(px, py);
        const Rgb s = screen_color(sx, sy);
        // On a near match the composite wins, so the exact picture colour is taken: composite red
        // 200 against screen red 202 picks 200, against 204 the whole screen colour.
        pick_color(near_color(c, s) ? c : s);
        break;
    }
    case SPUIT_ALL_LAYERS:
        if (inside)
            pick_color(view->pic->get_display_pixel(px, py));
        break;
    case SPUIT_ACTIVE_LAYER:
        if (inside)
            PicView::spuit_foreground(view, x, y);
        break;
    default:
        break;
    }
}

void PicView::spuit_foreground(PicView* view, int x, int y)
{
    // Mask editing diverts the foreground pick only; spuit_background keeps reading the layer's
    // colour.
    if (layer_mask_editing()) {
        pick_mask_color(view, x, y);
        return;
    }
    unsigned char rgba[4] = {0, 0, 0, 0};
    int px = 0, py = 0;
    if (!layer_pixel_at(view, x, y, rgba, px, py))
        return;
    // Any alpha above 0 picks the stored colour at full strength; alpha itself goes only to the
    // debug output.
    if (rgba[3] != 0) {
        pick_color(Rgb(rgba[0], rgba[1], rgba[2]));
        OutputDebugStringA(("spuit alpha " + std::to_string(rgba[3]) + "\n").c_str());
    } else if (spuit_transparent_color()) {
        set_transparent_color(true);
    }
}

void PicView::spuit_background(PicView* view, int x, int y)
{
    unsigned char rgba[4] = {0, 0, 0, 0};
    int px = 0, py = 0;
    if (layer_pixel_at(view, x, y, rgba, px, py) && rgba[3] != 0)
        set_other_color(Rgb(rgba[0], rgba[1], rgba[2]));
}

void pick_mask_color(PicView* view, int x, int y)
{
    unsigned char rgba[4] = {0, 0, 0, 0};
    int px = 0, py = 0;
    Layer* layer = layer_pixel_at(view, x, y, rgba, px, py);
    if (!layer || !layer->has_mask())
        return;
    // A fully transparent layer pixel counts as 0 without its mask value being read.
    const int gray = rgba[3] == 0 ? 0 : layer_mask_value(layer, px, py);
    set_layer_mask_color(gray);
    if (gray == 0 && spuit_transparent_color())
        set_transparent_color(true);
}

bool exec_spuit_command(int id)
{
    // The screen picks use the cursor position unconverted and need no active view.
    if (id == CMD_SPUIT_SCREEN || id == CMD_SPUIT_BACK_SCREEN) {
        POINT p{0, 0};
        GetCursorPos(&p);
        if (id == CMD_SPUIT_SCREEN)
            pick_screen_color_fg(p.x, p.y);
        else
            pick_screen_color_bg(p.x, p.y);
        return true;
    }
    if (id != CMD_SPUIT_LAYER && id != CMD_SPUIT_BACK_LAYER)
        return false;
    CanvasView* view = nullptr;
    int x = 0, y = 0;
    if (cursor_in_active_view(view, x, y)) {
        if (id == CMD_SPUIT_LAYER)
            PicView::spuit_foreground(view, x, y);
        else
            PicView::spuit_background(view, x, y);
    }
    // True says the id was one of these commands, even when no view was active and nothing was
    // picked.
    return true;
}

} // namespace paint
