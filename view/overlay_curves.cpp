// The overlay curves and their plotter (see overlay_curves.h).
#include "view/overlay_curves.h"

#include "foundation/dib.h"
#include "view/blit_kernels.h"
#include "view/curve_halving.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace paint {

namespace {

// A piece across 65,536 pixels is below one pixel after 17 halvings: 24 levels end every piece
// that can reach a bitmap, and a malformed one ends there too.
constexpr int MAX_BEZIER_DEPTH = 24;

struct bitmap_put {
    c_dib24_base* bitmap;
    Rgb colour;
    void operator()(int x, int y) const
    {
        unsigned char* p = bitmap->pixel(x, y);
        p[0] = colour.b;
        p[1] = colour.g;
        p[2] = colour.r;
    }
};

struct window_put {
    unsigned char* row0;
    std::ptrdiff_t stride;
    uint32_t value;
    void operator()(int x, int y) const
    {
        std::memcpy(row0 + stride * y + std::ptrdiff_t(x) * 4, &value, 4);
    }
};

// window_put that also keeps each pixel it sets.
struct recording_put {
    window_put put;
    std::vector<int32_t>* set;
    void operator()(int x, int y) const
    {
        put(x, y);
        set->push_back(static_cast<int32_t>(put.stride * y + std::ptrdiff_t(x) * 4));
    }
};

window_put window_put_for(const c_pixels32& window, Rgb colour)
{
    const uint32_t value = uint32_t(colour.b) | uint32_t(colour.g) << 8 | uint32_t(colour.r) << 16 |
                           uint32_t(window.fourth) << 24;
    return window_put{window.row0, window.stride, value};
}

bool in_clip(double x, double y, const TRect& c)
{
    return x >= c.left && x < c.right && y >= c.top && y < c.bottom;
}

// A curve's pieces: halved until a piece's ends are less than a pixel apart on both axes, its
// first point then set.  `inside`: the four points lie in the clip, and so does every
// piece (it stays in their hull), so the tests are left out.
template <class Put>
void halve(const c_dpoint* p, const TRect& c, const Put& put, int depth, bool inside)
{
    if (!inside) {
        if ((p[0].x < c.left && p[1].x < c.left && p[2].x < c.left && p[3].x < c.left) ||
            (p[0].y < c.top && p[1].y < c.top && p[2].y < c.top && p[3].y < c.top) ||
            (p[0].x >= c.right && p[1].x >= c.right && p[2].x >= c.right && p[3].x >= c.right) ||
            (p[0].y >= c.bottom && p[1].y >= c.bottom && p[2].y >= c.bottom && p[3].y >= c.bottom))
            return;
        inside = in_clip(p[0].x, p[0].y, c) && in_clip(p[1].x, p[1].y, c) && in_clip(p[2].x, p[2].y, c) &&
                 in_clip(p[3].x, p[3].y, c);
    }
    if ((std::fabs(p[3].x - p[0].x) < 1 && std::fabs(p[3].y - p[0].y) < 1) || depth >= MAX_BEZIER_DEPTH) {
        if (inside || in_clip(p[0].x, p[0].y, c))
            put(static_cast<int>(p[0].x), static_cast<int>(p[0].y));
        return;
    }
    auto mid = [](c_dpoint a, c_dpoint b) { return c_dpoint((a.x + b.x) / 2, (a.y + b.y) / 2); };
    const c_dpoint p01 = mid(p[0], p[1]), p12 = mid(p[1], p[2]), p23 = mid(p[2], p[3]);
    const c_dpoint p012 = mid(p01, p12), p123 = mid(p12, p23), m = mid(p012, p123);
    const c_dpoint first[4] = {p[0], p01, p012, m};
    const c_dpoint second[4] = {m, p123, p23, p[3]};
    halve(first, c, put, depth + 1, inside);
    halve(second, c, put, depth + 1, inside);
}

template <class Put>
void plot_curve(const c_overlay_curve& curve, const TRect& c, const Put& put)
{
    if (curve.right < c.left || curve.left >= c.right || curve.bottom < c.top || curve.top >= c.bottom)
        return;
    const bool inside = curve.left >= c.left && curve.right < c.right && curve.top >= c.top && curve.bottom < c.bottom;
    halve(curve.p, c, put, 0, inside);
}

bool same_colour(Rgb a, Rgb b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Curves halved together: at most this many, neighbours in the drawing order of one colour.
constexpr int BATCH = 16;

// The curves curve_at(0) to curve_at(n - 1), in order, cut to the clip; put_for(colour) sets a
// pixel in the colour.  Neighbours of one colour are halved together, breadth-first, where the
// processor can (their pixels in any order: they are one colour), else one by one.
template <class CurveAt, class PutFor>
void plot_curves(int n, const CurveAt& curve_at, const TRect& c, const PutFor& put_for)
{
    if (!c_curve_halver::available()) {
        for (int k = 0; k < n; ++k)
            plot_curve(curve_at(k), c, put_for(curve_at(k).colour));
        return;
    }
    thread_local c_curve_halver halver;
    int k = 0;
    while (k < n) {
        halver.clear();
        const int start = k;
        Rgb colour;
        bool inside = true;
        for (; k < n && halver.size() < BATCH; ++k) {
            const c_overlay_curve& curve = curve_at(k);
            if (curve.right < c.left || curve.left >= c.right || curve.bottom < c.top || curve.top >= c.bottom)
                continue;
            if (halver.size() == 0)
                colour = curve.colour;
            else if (!same_colour(curve.colour, colour))
                break;
            inside = inside && curve.left >= c.left && curve.right < c.right && curve.top >= c.top &&
                     curve.bottom < c.bottom;
            halver.add(curve.p);
        }
        if (halver.size() == 0)
            continue;
        const auto put = put_for(colour);
        if (!halver.run(c, inside)) {
            // Too many pieces at once: the batch's curves (those off the clip draw nothing).
            for (int j = start; j < k; ++j)
                plot_curve(curve_at(j), c, put);
            continue;
        }
        const int32_t *xs = halver.xs(), *ys = halver.ys();
        for (int i = 0; i < halver.count(); ++i)
            put(xs[i], ys[i]);
    }
}

} // namespace

void plot_overlay_curve(const c_overlay_curve& curve, c_dib24_base* bitmap, const TRect& clip)
{
    plot_curve(curve, clip, bitmap_put{bitmap, curve.colour});
}

void plot_overlay_curve(const c_overlay_curve& curve, const c_pixels32& window, const TRect& clip)
{
    plot_curve(curve, clip, window_put_for(window, curve.colour));
}

// ---- The list ----------------------------------------------------------------------------------

void c_overlay_curves::clear()
{
    curves.clear();
    band_start.clear();
    band_curves.clear();
}

void c_overlay_curves::add(const c_dpoint* points, Rgb colour)
{
    c_overlay_curve c;
    for (int i = 0; i < 4; ++i) {
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y))
            return;
        c.p[i] = points[i];
    }
    c.colour = colour;
    c.left = std::min(std::min(c.p[0].x, c.p[1].x), std::min(c.p[2].x, c.p[3].x));
    c.right = std::max(std::max(c.p[0].x, c.p[1].x), std::max(c.p[2].x, c.p[3].x));
    c.top = std::min(std::min(c.p[0].y, c.p[1].y), std::min(c.p[2].y, c.p[3].y));
    c.bottom = std::max(std::max(c.p[0].y, c.p[1].y), std::max(c.p[2].y, c.p[3].y));
    curves.push_back(c);
}

void c_overlay_curves::plot(c_dib24_base* bitmap, const TRect& clip) const
{
    plot_curves(
        size(), [&](int k) -> const c_overlay_curve& { return curves[static_cast<size_t>(k)]; }, clip,
        [&](Rgb colour) { return bitmap_put{bitmap, colour}; });
}

void c_overlay_curves::plot(const c_pixels32& window, const TRect& clip) const
{
    plot_curves(
        size(), [&](int k) -> const c_overlay_curve& { return curves[static_cast<size_t>(k)]; }, clip,
        [&](Rgb colour) { return window_put_for(window, colour); });
}

void c_overlay_curves::index_bands(int band_rows, int bands)
{
    band_start.assign(static_cast<size_t>(std::max(bands, 0)) + 1, 0);
    band_curves.clear();
    if (bands <= 0 || band_rows <= 0)
        return;
    // The bands a curve's rows reach, [first, last]; none when it misses them all.
    auto span = [&](const c_overlay_curve& c, int& first, int& last) {
        const double limit = double(band_rows) * bands;
        if (c.bottom < 0 || c.top >= limit)
            return false;
        first = static_cast<int>(std::max(c.top, 0.0) / band_rows);
        last = std::min(static_cast<int>(std::min(c.bottom, limit) / band_rows), bands - 1);
        return true;
    };
    int first = 0, last = 0;
    for (const c_overlay_curve& c : curves)
        if (span(c, first, last))
            for (int b = first; b <= last; ++b)
                ++band_start[static_cast<size_t>(b) + 1];
    for (int b = 0; b < bands; ++b)
        band_start[static_cast<size_t>(b) + 1] += band_start[static_cast<size_t>(b)];
    band_curves.resize(static_cast<size_t>(band_start.back()));
    std::vector<int> fill(band_start.begin(), band_start.end() - 1);
    for (int i = 0; i < size(); ++i)
        if (span(curves[static_cast<size_t>(i)], first, last))
            for (int b = first; b <= last; ++b)
                band_curves[static_cast<size_t>(fill[static_cast<size_t>(b)]++)] = i;
}

template <class PutFor>
void c_overlay_curves::plot_band_with(int band, const TRect& clip, const PutFor& put_for) const
{
    if (band < 0 || static_cast<size_t>(band) + 1 >= band_start.size())
        return;
    const int* in_band = band_curves.data() + band_start[static_cast<size_t>(band)];
    plot_curves(
        band_start[static_cast<size_t>(band) + 1] - band_start[static_cast<size_t>(band)],
        [&](int k) -> const c_overlay_curve& { return curves[static_cast<size_t>(in_band[k])]; }, clip, put_for);
}

void c_overlay_curves::plot_band(const c_pixels32& window, int band, const TRect& clip) const
{
    plot_band_with(band, clip, [&](Rgb colour) { return window_put_for(window, colour); });
}

void c_overlay_curves::plot_band(const c_pixels32& window, int band, const TRect& clip,
                                 std::vector<int32_t>& set) const
{
    plot_band_with(band, clip, [&](Rgb colour) { return recording_put{window_put_for(window, colour), &set}; });
}

} // namespace paint
