/*
 * A hue ring surrounds a triangle of saturation and value, with two bitmaps behind them. The ring
 * bitmap is what the screen shows; a second one, the map, stores for each triangle pixel an inside
 * mark, its value and its saturation. Painting colours the triangle into the ring bitmap from the
 * map when the dirty flag is set, then draws the markers on the canvas. Clicks look colours up in
 * the map and write them to the colour model, whose listener marks the triangle dirty again. A
 * resize drops both bitmaps, and they are rebuilt on demand.
 */
#include "ui/legacy/hsv_ring.h"

#include "color/hsv_fixed.h"
#include "foundation/strings.h"
#include "toolkit/sgui/canvas.h"
#include "ui/legacy/color_forwarders.h"

#include <cmath>

namespace {

constexpr double PI = 3.14159265358979323846;

double radians(double degrees)
{
    return degrees * PI / 180.0;
}

void set_pixel(paint::c_dib24& dib, int x, int y, const paint::Rgb& c)
{
    // The bitmap stores its bytes as blue, green, red.
    unsigned char* p = dib.pixel(x, y);
    p[0] = c.b;
    p[1] = c.g;
    p[2] = c.r;
}

// A fresh bitmap of that size with every byte 0.
std::unique_ptr<paint::c_dib24> zero_dib(int edge)
{
    auto dib = std::make_unique<paint::c_dib24>();
    if (!dib->create(edge, edge))
        return nullptr;
    dib->fill(0, 0, 0);
    return dib;
}

// Two rings: a white one in the outer box, a black one in the inner, around (x, y).
void draw_marker(HDC dc, int x, int y)
{
    // The null brush leaves the colour inside the rings visible. The previous brush and pen are
    // put back at the end; stock objects need no deleting.
    HGDIOBJ brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    HGDIOBJ pen = SelectObject(dc, GetStockObject(WHITE_PEN));
    Ellipse(dc, x - 4, y - 4, x + 4, y + 4);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    Ellipse(dc, x - 2, y - 2, x + 2, y + 2);
    SelectObject(dc, pen);
    SelectObject(dc, brush);
}

} // namespace

// The corners lie on a circle of radius r at 0, 240 and 120 degrees, with y growing downwards. For
// e = 200 and ratio 0.5 they are (150, 100), (75, 56.7) and (75, 143.3). The upper and lower edges
// close in by f per column, here 86.6 / 75 / 2 = 0.577.
hsv_triangle::hsv_triangle(int e, double inner_ratio) : edge(e)
{
    a = e / 2.0;
    r = inner_ratio * a;
    hx = a + r;
    hy = a;
    wx = a + r * std::cos(radians(240));
    wy = a + r * std::sin(radians(240));
    kx = a + r * std::cos(radians(120));
    ky = a + r * std::sin(radians(120));
    x0 = wx;
    y0 = wy;
    y1 = ky;
    x2 = hx;
    f = (y1 - y0) / (x2 - x0) / 2;
}

double hsv_triangle::turned_x(double x, double y) const
{
    // Turning by -30 degrees about the centre makes the edge from (wx, wy) to (hx, hy) horizontal,
    // with (kx, ky) straight below its middle. The two fractions then depend on plain row and
    // column distances.
    return (x - a) * std::cos(radians(-30)) - (y - a) * std::sin(radians(-30)) + a;
}

double hsv_triangle::turned_y(double x, double y) const
{
    return (x - a) * std::sin(radians(-30)) + (y - a) * std::cos(radians(-30)) + a;
}

double hsv_triangle::value_fraction(double x, double y) const
{
    // 0 at the corner (kx, ky) and 1 along the whole opposite edge; the triangle's centre gives
    // 2/3.
    return (turned_y(x, y) - turned_y(kx, ky)) / (turned_y(wx, wy) - turned_y(kx, ky));
}

double hsv_triangle::saturation_fraction(double x, double y) const
{
    const double yk = turned_y(kx, ky);
    // In this row the value fraction is 0 and would be the divisor below, so a middle saturation
    // is returned.
    if (turned_y(x, y) == yk)
        return 0.5;
    const double k = value_fraction(x, y);
    // Rows shrink in proportion to the value fraction, so dividing by k stretches each to full
    // width: 0 on the side of (wx, wy), 1 on the side of (hx, hy). Points outside the triangle are
    // clamped.
    const double q = 0.5 + (turned_x(x, y) - turned_x(kx, ky)) / (turned_x(hx, hy) - turned_x(wx, wy)) / k;
    return q < 0 ? 0 : (q > 1 ? 1 : q);
}

int ring_hue_at(double x, double y, double a)
{
    const int degrees = static_cast<int>(vector_angle(x - a, y - a) * 180.0 / PI);
    // An angle of 0 is hue 150. An angle of -170 gives -20 and wraps to 340; 240 gives 390 and
    // wraps to 30.
    int hue = degrees + 150;
    if (hue < 0)
        hue += 360;
    if (hue >= 360)
        hue -= 360;
    return hue;
}

v_hsv_ctrl2::v_hsv_ctrl2(void* owner)
{
    this->owner = owner;
    // Must be set before the listener is registered, because the callback uses the owner
    // unchecked.
    listener.owner = this;
    focus_on_click = false;
    if (paint::ColorMgr* mgr = paint::get_color_mgr())
        mgr->add_listener(&listener);
    set_width(150);
    set_height(150);
    erase_background = false;
    dirty = 1;
    invalidate();
}

v_hsv_ctrl2::~v_hsv_ctrl2()
{
    if (paint::ColorMgr* mgr = paint::get_color_mgr())
        mgr->remove_listener(&listener);
}

void v_hsv_ctrl2::set_size(int edge)
{
    if (edge < 1)
        edge = 1;
    set_bounds(left(), top(), edge, edge);
    dirty = 1;
}

void v_hsv_ctrl2::on_resize()
{
    // Both bitmaps have the old edge length, so they are dropped here and made again at the next
    // use.
    ring.reset();
    map.reset();
    dirty = 1;
}

void v_hsv_ctrl2::on_color_changed()
{
    dirty = 1;
    invalidate();
}

void v_hsv_ctrl2::hsv_color_ui::on_color_changed(const paint::RgbHsv&, int)
{
    owner->on_color_changed();
}

void v_hsv_ctrl2::build_ring()
{
    const int e = width() > 0 ? width() : 1;
    ring = std::make_unique<paint::c_dib24>();
    if (!ring->create(e, e)) {
        ring.reset();
        return;
    }
    const double a = e / 2.0;
    const double r = inner_ratio * a;
    const paint::Rgb face(paint::panel_face_color[0], paint::panel_face_color[1], paint::panel_face_color[2]);
    // The sixteen steps of each edge.
    double inner[16], outer[16];
    // Squared radii at sixteenths of a pixel across each rim, so the loops below can compare
    // squared distances without a square root.
    for (int i = 0; i < 16; ++i) {
        inner[i] = (r + i / 16.0) * (r + i / 16.0);
        outer[i] = (a - 1 + i / 16.0) * (a - 1 + i / 16.0);
    }
    const double r2 = r * r, r1 = (r + 1) * (r + 1), a1 = (a - 1) * (a - 1), a2 = a * a;
    for (int y = 0; y < e; ++y) {
        for (int x = 0; x < e; ++x) {
            const double d2 = (x - a) * (x - a) + (y - a) * (y - a);
            int n = -1;  // sixteenths of background; -1 for the background alone
            if (r2 <= d2 && d2 < r1) {
                // Inner rim: n counts the steps still beyond the pixel. At r + 0.5 steps 9 to 15
                // count, so 7 sixteenths are background.
                n = 0;
                for (int i = 0; i < 16; ++i)
                    n += inner[i] > d2 ? 1 : 0;
            } else if (a1 <= d2 && d2 < a2) {
                // Outer rim, the other way round: at a - 0.5 steps 0 to 8 count, so n is 9 and the
                // ring fades out towards a.
                n = 0;
                for (int j = 0; j < 16; ++j)
                    n += outer[j] <= d2 ? 1 : 0;
            } else if (r1 <= d2 && d2 < a1) {
                n = 0;
            }
            // This covers the corners and the whole inside of the ring; the triangle is drawn over
            // it later.
            if (n < 0) {
                set_pixel(*ring, x, y, face);
                continue;
            }
            const paint::Rgb hue = paint::hsv_to_rgb(paint::Hsv(ring_hue_at(x, y, a), 255, 255));
            // Weighted mean of hue and background: with n = 4, a hue byte of 240 and a face byte
            // of 160 give (240 * 12 + 160 * 4) / 16 = 220.
            set_pixel(*ring, x, y,
                      paint::Rgb((hue.r * (16 - n) + face.r * n) / 16, (hue.g * (16 - n) + face.g * n) / 16,
                                 (hue.b * (16 - n) + face.b * n) / 16));
        }
    }
}

int v_hsv_ctrl2::ring_edge()
{
    if (!ring)
        build_ring();
    return ring ? ring->width : 0;
}

paint::c_dib24* v_hsv_ctrl2::triangle_map()
{
    if (map)
        return map.get();
    const int e = width() > 0 ? width() : 1;
    // The zero fill matters: a first byte of 0 means the pixel is outside the triangle.
    map = zero_dib(e);
    if (!map)
        return nullptr;
    const hsv_triangle t(e, inner_ratio);
    // At such a tiny size the fractions would divide by zero, so the map stays without any inside
    // pixel.
    if (t.turned_y(t.wx, t.wy) == t.turned_y(t.kx, t.ky) || t.turned_x(t.hx, t.hy) == t.turned_x(t.wx, t.wy))
        return map.get();
    double top = t.y0, bottom = t.y1;
    // Walks the columns from the upright left edge to the right tip, narrowing the span by f at
    // both ends each time.
    for (int c = static_cast<int>(t.x0); c <= t.x2; ++c) {
        for (int i = 0; i < e; ++i) {
            if (i < top || i > bottom || c < 0 || c >= e)
                continue;
            unsigned char* p = map->pixel(c, i);
            p[0] = 1;
            // Adding 0.5 rounds to the nearest byte: a fraction of 0.5 gives 128.
            p[1] = static_cast<unsigned char>(static_cast<int>(t.value_fraction(c, i) * 255 + 0.5));
            p[2] = static_cast<unsigned char>(static_cast<int>(t.saturation_fraction(c, i) * 255 + 0.5));
        }
        top += t.f;
        bottom -= t.f;
    }
    return map.get();
}

void v_hsv_ctrl2::draw_triangle()
{
    paint::c_dib24* m = triangle_map();
    // This does not build the ring itself; paint makes sure it exists before calling.
    if (!m || !ring)
        return;
    const int e = ring->width < m->width ? ring->width : m->width;
    const hsv_triangle t(m->width, inner_ratio);
    paint::Hsv current;
    paint::color_mgr_get_hsv(&current);
    double top = t.y0, bottom = t.y1;
    for (int c = static_cast<int>(t.x0); c < t.x2; ++c) {
        for (int i = 0; i < e; ++i) {
            if (i < top || i > bottom || c < 0 || c >= e)
                continue;
            const unsigned char* p = m->pixel(c, i);
            // Only the hue comes from the current colour; saturation and value are the pixel's
            // own, read from the map.
            set_pixel(*ring, c, i, paint::hsv_to_rgb_fixed(paint::Hsv(current.h, p[2], p[1])));
        }
        top += t.f;
        bottom -= t.f;
    }
}

void v_hsv_ctrl2::pick_triangle(double x, double y, int* saturation, int* value)
{
    paint::c_dib24* m = triangle_map();
    const hsv_triangle t(m ? m->width : (width() > 0 ? width() : 1), inner_ratio);
    *saturation = 0;
    *value = 0;
    // Left of the triangle, a point level with or below the lower corner gives 0 for both results;
    // a higher one is moved onto the left edge.
    if (x < t.x0) {
        if (y >= t.y1)
            return;
        x = t.x0;
    }
    // Right of the tip, both results are full.
    if (x > t.x2) {
        *saturation = 255;
        *value = 255;
        return;
    }
    const double d = (x - t.x0) * t.f;
    const double top = t.y0 + d, bottom = t.y1 - d;
    // A point above or below the triangle is moved straight onto the nearer edge of its column.
    const double yc = y < top ? top : (y > bottom ? bottom : y);
    const int px = static_cast<int>(x), py = static_cast<int>(yc);
    // The map is preferred, so a pick returns the numbers the pixel was drawn with. The formulas
    // serve positions the map does not mark as inside.
    if (m && px >= 0 && py >= 0 && px < m->width && py < m->height && m->pixel(px, py)[0] == 1) {
        const unsigned char* p = m->pixel(px, py);
        *saturation = p[2];
        *value = p[1];
    } else if (top <= yc && yc <= bottom) {
        *saturation = static_cast<int>(t.saturation_fraction(x, yc) * 255);
        *value = static_cast<int>(t.value_fraction(x, yc) * 255);
    }
    // The lower edge is the line of full saturation, so a pointer on or below it gets exactly 255
    // whatever the lookup returned.
    if (y >= bottom)
        *saturation = 255;
}

// Searches the whole map for the pixel nearest to (s, v) by squared distance: for s = 200 and v =
// 100 a pixel with 197 and 104 scores 9 + 16 = 25. The first pixel found wins a tie. Both results
// stay -1 when there is no map or no inside pixel.
void v_hsv_ctrl2::find_triangle_marker(int s, int v, int* mx, int* my)
{
    *mx = -1;
    *my = -1;
    paint::c_dib24* m = triangle_map();
    if (!m)
        return;
    long best = -1;
    for (int y = 0; y < m->height; ++y) {
        for (int x = 0; x < m->width; ++x) {
            const unsigned char* p = m->pixel(x, y);
            if (p[0] != 1)
                continue;
            const long d = static_cast<long>(p[2] - s) * (p[2] - s) + static_cast<long>(p[1] - v) * (p[1] - v);
            if (best < 0 || d < best) {
                best = d;
                *mx = x;
                *my = y;
            }
        }
    }
}

void v_hsv_ctrl2::hue_marker(int hue, int* mx, int* my) const
{
    const double a = (ring ? ring->width : width()) / 2.0;
    // Reverses the offset in ring_hue_at. Hue 150 is angle 0, so with a = 75 the marker sits at x
    // = 63.75 + 75, cut to 138, and y = 75.
    const double angle = radians(hue - 150);
    *mx = static_cast<int>(std::cos(angle) * a * 0.85 + a);
    *my = static_cast<int>(std::sin(angle) * a * 0.85 + a);
}

void v_hsv_ctrl2::paint()
{
    if (!ring)
        build_ring();
    if (!ring)
        return;
    // Hue, size and colour changes set this flag; other repaints reuse the triangle already in the
    // bitmap.
    if (dirty) {
        dirty = 0;
        draw_triangle();
    }
    c_canvas scope(canvas);
    HDC dc = canvas->handle();
    draw_dib_part(dc, 0, 0, width(), width(), ring.get(), 0, 0);
    paint::Hsv current;
    paint::color_mgr_get_hsv(&current);
    int mx = 0, my = 0;
    find_triangle_marker(current.s, current.v, &mx, &my);
    // Markers go on the canvas and not into the bitmap, so a moved marker leaves no trace.
    draw_marker(dc, mx, my);
    hue_marker(current.h, &mx, &my);
    draw_marker(dc, mx, my);
}

void v_hsv_ctrl2::set_hue_from(int x, int y)
{
    const double a = ring_edge() / 2.0;
    // Starts from the current colour, so saturation and value survive a change of hue.
    paint::Hsv c;
    paint::color_mgr_get_hsv(&c);
    c.h = ring_hue_at(x, y, a);
    paint::color_mgr_set_hsv(c);
    dirty = 1;
    invalidate();
}

// The bitmaps are made before the first hit test, so a press that comes before the first
// paint is treated as every later one.
void v_hsv_ctrl2::on_left_down(int x, int y, int keys)
{
    const double a = ring_edge() / 2.0;
    const double d2 = (x - a) * (x - a) + (y - a) * (y - a);
    const double inner = inner_ratio * a;
    // The press picks the mode: between the two circles it turns the hue, and anywhere within the
    // inner circle, even beside the triangle, it picks saturation and value.
    if (inner * inner < d2 && d2 < a * a) {
        drag_mode = 1;
        set_hue_from(x, y);
    } else if (d2 <= inner * inner) {
        drag_mode = 2;
        on_left_drag(x, y, keys);
    }
}

void v_hsv_ctrl2::on_left_drag(int x, int y, int)
{
    // The mode from the press decides, not the position, so a drag that leaves the ring goes on
    // turning the hue.
    if (drag_mode == 1) {
        set_hue_from(x, y);
    } else if (drag_mode == 2) {
        int s = 0, v = 0;
        // Called to have the ring built if a resize has dropped it; the returned edge is not
        // needed.
        ring_edge();
        pick_triangle(x, y, &s, &v);
        paint::Hsv c;
        paint::color_mgr_get_hsv(&c);
        // The hue is read afresh and passed through unchanged.
        paint::color_mgr_set_hsv(paint::Hsv(c.h, s, v));
        dirty = 1;
        invalidate();
    }
}

void v_hsv_ctrl2::on_left_up(int, int, int)
{
    // With mode 0, further drag calls do nothing until a new press lands inside the outer circle.
    drag_mode = 0;
}
