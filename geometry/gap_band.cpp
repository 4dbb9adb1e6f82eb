#include "geometry/gap_band.h"

#include "raster/mask_growth.h"
#include "toolkit/screen/busy_cursor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace paint {

namespace {

// What the marks hold: the grown walls, 0 and 255, on entry, then the marks of the walks.
enum : unsigned char {
    OPEN = 0,       // an open area: no wall within the radius
    NARROW = 1,     // the seed's narrow area
    BAND = 2,       // a band pixel the seed's side reaches, not yet shared out
    SEED_SIDE = 3,  // shared out to the seed's open area
    OTHER_SIDE = 4, // shared out to another open area
    WALL = 5,       // a wall met on the walks
    GROWN = 255,    // a wall or a band pixel, not yet met
};

struct point {
    int x, y;
};

// The masks and the rectangle the walks keep to.
struct band_area {
    const mask8& walls;
    mask8& marks;
    int left, top, right, bottom;

    unsigned char& at(point p) const { return *marks.pixel(p.x, p.y); }
    // Marks a grown pixel met for the first time as a wall or as the band pixel `band`; true
    // for a band pixel.
    bool take(point p, unsigned char band) const
    {
        unsigned char& g = at(p);
        g = *walls.pixel(p.x, p.y) ? static_cast<unsigned char>(WALL) : band;
        return g == band;
    }
    // Calls f on each 4-neighbour of p inside the rectangle.
    template <class F>
    void neighbours(point p, F f) const
    {
        if (p.x > left)
            f(point{p.x - 1, p.y});
        if (p.x + 1 < right)
            f(point{p.x + 1, p.y});
        if (p.y > top)
            f(point{p.x, p.y - 1});
        if (p.y + 1 < bottom)
            f(point{p.x, p.y + 1});
    }
};

void keep_cursor_alive(c_set_cursor* cursor, std::size_t step)
{
    if (cursor && (step & 0xFFFF) == 0)
        cursor->update();
}

// True when one of p's 4-neighbours inside the rectangle lies in the region.
bool next_to_region(const band_area& a, const mask8& region, point p)
{
    bool found = false;
    a.neighbours(p, [&](point q) { found = found || *region.pixel(q.x, q.y) != 0; });
    return found;
}

// The band pixels next to the seed's open area, within its bounds widened by one: the walk
// passes eight grown bytes at a time where they are all open.
void band_next_to_region(const band_area& a, const mask8& region, const std::int32_t bounds[4],
                         std::vector<point>& out)
{
    const int x0 = std::max(a.left, bounds[0] - 1), x1 = std::min(a.right, bounds[1] + 1);
    const int y0 = std::max(a.top, bounds[2] - 1), y1 = std::min(a.bottom, bounds[3] + 1);
    for (int y = y0; y < y1; ++y) {
        const unsigned char* g = a.marks.pixel(0, y);
        for (int x = x0; x < x1;) {
            std::uint64_t eight;
            if (x + 8 <= x1) {
                std::memcpy(&eight, g + x, 8);
                if (!eight) {
                    x += 8;
                    continue;
                }
            }
            const point p{x, y};
            if (g[x] == GROWN && next_to_region(a, region, p) && a.take(p, BAND))
                out.push_back(p);
            ++x;
        }
    }
}

// One step of the sharing out: the unshared band pixels next to the frontier join its side.
void share_step(const band_area& a, const std::vector<point>& frontier, unsigned char side,
                std::vector<point>& next)
{
    next.clear();
    for (const point p : frontier)
        a.neighbours(p, [&](point q) {
            unsigned char& g = a.at(q);
            if (g == BAND) {
                g = side;
                next.push_back(q);
            }
        });
}

// Whether the straight line from p to q, taken in 4-connected steps, crosses no wall.
bool line_is_free(const mask8& walls, point p, point q)
{
    const int dx = std::abs(q.x - p.x), dy = std::abs(q.y - p.y);
    const int sx = q.x > p.x ? 1 : -1, sy = q.y > p.y ? 1 : -1;
    for (int ix = 0, iy = 0; ix < dx || iy < dy;) {
        // The step that keeps nearer the line: x while its next half step comes first.
        if (static_cast<long long>(1 + 2 * ix) * dy < static_cast<long long>(1 + 2 * iy) * dx) {
            ++ix;
            p.x += sx;
        } else {
            ++iy;
            p.y += sy;
        }
        if (*walls.pixel(p.x, p.y))
            return false;
    }
    return true;
}

// The pixel joins the region, widening its bounds (left, right, top, bottom).
void add_to_region(mask8* region, point p, std::int32_t bounds[4])
{
    *region->pixel(p.x, p.y) = 255;
    bounds[0] = std::min(bounds[0], p.x);
    bounds[1] = std::max(bounds[1], p.x + 1);
    bounds[2] = std::min(bounds[2], p.y);
    bounds[3] = std::max(bounds[3], p.y + 1);
}

} // namespace

// The work lists' allocation failures leave the three walks as qv_bad_alloc.

bool open_pixel_in_view(const mask8& walls, const mask8& grown, int left, int top, int right, int bottom,
                        int reach, int& x, int& y)
try {
    struct candidate {
        long long d2;
        point p;
    };
    std::vector<candidate> open;
    const long long reach2 = static_cast<long long>(reach) * reach;
    for (int j = std::max(top, y - reach); j < std::min(bottom, y + reach + 1); ++j)
        for (int i = std::max(left, x - reach); i < std::min(right, x + reach + 1); ++i) {
            const long long d2 = static_cast<long long>(i - x) * (i - x) + static_cast<long long>(j - y) * (j - y);
            if (!*grown.pixel(i, j) && d2 <= reach2)
                open.push_back(candidate{d2, point{i, j}});
        }
    std::stable_sort(open.begin(), open.end(),
                     [](const candidate& a, const candidate& b) { return a.d2 < b.d2; });
    for (const candidate& c : open)
        if (line_is_free(walls, point{x, y}, c.p)) {
            x = c.p.x;
            y = c.p.y;
            return true;
        }
    return false;
} catch (const std::bad_alloc&) {
    throw qv_bad_alloc();
}

void mark_narrow_area(const mask8& walls, const mask8& grown, mask8* marks, mask8* region, int radius, int left,
                      int top, int right, int bottom, int x, int y, std::int32_t bounds[4])
try {
    const band_area a{walls, *marks, left, top, right, bottom};
    const c_disc_rows disc(std::max(0, radius), std::max(0, radius));
    auto narrow = [&](point p) {
        for (int dy = -disc.rows(); dy <= disc.rows(); ++dy) {
            const int row = p.y + dy;
            if (row < top || row >= bottom)
                continue;
            const int x0 = std::max(left, p.x - disc.half_width(dy));
            const int x1 = std::min(right, p.x + disc.half_width(dy) + 1);
            if (x0 < x1 && std::memchr(grown.pixel(x0, row), 0, static_cast<std::size_t>(x1 - x0)))
                return false;
        }
        return true;
    };
    std::vector<point> area;
    area.push_back(point{x, y});
    a.at(area[0]) = NARROW;
    for (std::size_t head = 0; head < area.size(); ++head)
        a.neighbours(area[head], [&](point q) {
            if (a.at(q) == GROWN && !*walls.pixel(q.x, q.y) && narrow(q)) {
                a.at(q) = NARROW;
                area.push_back(q);
            }
        });
    bounds[0] = bounds[1] = x;
    bounds[2] = bounds[3] = y;
    for (const point p : area)
        add_to_region(region, p, bounds);
} catch (const std::bad_alloc&) {
    throw qv_bad_alloc();
}

void add_seed_side_band(const mask8& walls, mask8* marks, mask8* region, int left, int top, int right, int bottom,
                        std::int32_t bounds[4], c_set_cursor* cursor)
try {
    const band_area a{walls, *marks, left, top, right, bottom};
    // The band the seed's side reaches, the pixels next to its open area first, and those of
    // its pixels that another open area touches.
    std::vector<point> band, other;
    band_next_to_region(a, *region, bounds, band);
    const std::size_t next_to_seed = band.size();
    for (std::size_t head = 0; head < band.size(); ++head) {
        keep_cursor_alive(cursor, head);
        bool touches_other = false;
        a.neighbours(band[head], [&](point q) {
            const unsigned char g = a.at(q);
            if (g == GROWN && a.take(q, BAND))
                band.push_back(q);
            else if (g == OPEN && !*region->pixel(q.x, q.y))
                touches_other = true;
        });
        if (touches_other)
            other.push_back(band[head]);
    }

    // Shared out step by step from both sides at once, the seed's side first in each step.
    if (!other.empty()) {
        std::vector<point> seed_front(band.begin(), band.begin() + static_cast<std::ptrdiff_t>(next_to_seed));
        for (const point p : seed_front)
            a.at(p) = SEED_SIDE;
        std::vector<point> other_front, next;
        for (const point p : other)
            if (a.at(p) == BAND) {
                a.at(p) = OTHER_SIDE;
                other_front.push_back(p);
            }
        while (!seed_front.empty() || !other_front.empty()) {
            if (cursor)
                cursor->update();
            share_step(a, seed_front, SEED_SIDE, next);
            seed_front.swap(next);
            share_step(a, other_front, OTHER_SIDE, next);
            other_front.swap(next);
        }
    }

    for (const point p : band)
        if (other.empty() || a.at(p) == SEED_SIDE)
            add_to_region(region, p, bounds);
} catch (const std::bad_alloc&) {
    throw qv_bad_alloc();
}

} // namespace paint
