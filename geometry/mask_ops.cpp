/*
 * Grows and shrinks 8-bit masks by a disc, softens the rim of a filled region and combines masks
 * inside a rectangle. The disc operations turn a pixel rectangle into a range of tiles, flag the
 * tiles that hold content and run the disc only where a tile or one of its neighbours is flagged.
 * The antialias first widens the region by one pixel, then walks outwards from rim pixels that are
 * still 255 and lowers the runs they lie in by ramps. The combining operations share one clipped
 * loop that takes the rule for a pixel as a lambda.
 */
#include "geometry/mask_ops.h"

#include "raster/mask_growth.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

namespace paint {

namespace {

// Tile side in pixels. Tile numbers derived from it go to is_block_empty, grow_tile and
// shrink_tile, so it has to agree with the tile size those use.
constexpr int TILE = 64;

// Rounds up so that a partial last tile counts: 130 pixels give (130 + 63) / 64 = 3 tiles.
int tiles_for(int pixels)
{
    return (pixels + TILE - 1) / TILE;
}

// Tile columns [tx0, tx1) and rows [ty0, ty1).
struct tile_range {
    int tx0, tx1, ty0, ty1;
};

// The range of the window operations: both ends included, clipped to the grid.
tile_range window_tiles(const mask8* mask, int left, int top, int right, int bottom)
{
    // Dividing right - 1 keeps an edge on a tile border out of the next tile: in a mask 200 wide,
    // right = 128 gives 127 / 64 + 1 = 2, so columns 0 and 1.
    return tile_range{std::max(0, left / TILE), std::min(tiles_for(mask->width) - 1, (right - 1) / TILE) + 1,
                      std::max(0, top / TILE), std::min(tiles_for(mask->height) - 1, (bottom - 1) / TILE) + 1};
}

// The range of the rectangle operations: from left / 64 to right / 64 + 1, clipped.
tile_range rect_tiles(const mask8* mask, int left, int top, int right, int bottom)
{
    // Here right = 128 gives 128 / 64 + 1 = 3, one column more than window_tiles takes.
    return tile_range{std::max(0, left / TILE), std::min(tiles_for(mask->width), right / TILE + 1),
                      std::max(0, top / TILE), std::min(tiles_for(mask->height), bottom / TILE + 1)};
}

// One flag a tile of the mask: 1 where the source holds content, for the tiles of the range.
std::unique_ptr<c_int_grid> content_flags(const mask8* source, const tile_range& range)
{
    std::unique_ptr<c_int_grid> flags;
    try {
        // The grid spans the whole mask although only the range is filled in, so tile numbers
        // index it without an offset.
        flags.reset(new c_int_grid(tiles_for(source->width), tiles_for(source->height)));
    } catch (const std::bad_alloc&) {
        // The three callers ask for the flags before they write to a mask, so a failure here
        // leaves their masks as they were.
        throw qv_bad_alloc();
    }
    for (int ty = range.ty0; ty < range.ty1; ++ty)
        for (int tx = range.tx0; tx < range.tx1; ++tx)
            flags->set(tx, ty, source->is_block_empty(tx, ty) ? 0 : 1);
    return flags;
}

// One memset is enough because rows follow each other without padding, width bytes apart.
void fill_whole(mask8* mask, unsigned char value)
{
    std::memset(mask->pixels, value, static_cast<std::size_t>(mask->width) * static_cast<std::size_t>(mask->height));
}

// Masks of different sizes share only their common top left part; the rest of the destination
// keeps its values.
void copy_whole(mask8* dest, const mask8* source)
{
    const int w = std::min(dest->width, source->width), h = std::min(dest->height, source->height);
    for (int y = 0; y < h; ++y)
        std::memcpy(dest->pixel(0, y), source->pixel(0, y), static_cast<std::size_t>(w));
}

// The rectangle clipped to the mask; false when nothing is left.
bool clip(const mask8* mask, int& left, int& top, int& right, int& bottom)
{
    left = std::max(0, left);
    top = std::max(0, top);
    right = std::min(mask->width, right);
    bottom = std::min(mask->height, bottom);
    return left < right && top < bottom;
}

// Runs op(m, o) on each pixel of the clipped rectangle. Only `mask` is used for clipping, so
// `other` must cover the same area; when it is null, op gets 0 for o.
template <class Op>
void for_rect(mask8* mask, const mask8* other, int left, int top, int right, int bottom, Op op)
{
    if (!clip(mask, left, top, right, bottom))
        return;
    for (int y = top; y < bottom; ++y) {
        unsigned char* m = mask->pixel(left, y);
        const unsigned char* o = other ? other->pixel(left, y) : nullptr;
        for (int i = 0; i < right - left; ++i)
            op(m[i], o ? o[i] : 0);
    }
}

} // namespace

// ---- Growth and shrink -----------------------------------------------------------------------

bool tile_near_content(int tx, int ty, const c_int_grid& flags)
{
    // One ring of tiles, diagonals included, covers discs of a radius up to 64; content farther
    // away goes unnoticed.
    for (int j = ty - 1; j <= ty + 1; ++j)
        for (int i = tx - 1; i <= tx + 1; ++i)
            if (i >= 0 && j >= 0 && i < flags.width && j < flags.height && flags.get(i, j))
                return true;
    return false;
}

void clear_mask_tile(mask8* mask, int tx, int ty)
{
    mask->fill_rect(tx * TILE, ty * TILE, TILE, TILE, 0);
}

void grow_mask_window(mask8* source, int radius, mask8* dest, int left, int top, int right, int bottom)
{
    const tile_range range = window_tiles(source, left, top, right, bottom);
    const auto flags = content_flags(source, range);
    const c_disc_rows disc(std::max(0, radius), std::max(0, source->height - 1));
    // Tiles that the loop skips, outside the range or far from content, rely on this for their 0.
    fill_whole(dest, 0);
    for (int ty = range.ty0; ty < range.ty1; ++ty)
        for (int tx = range.tx0; tx < range.tx1; ++tx)
            if (tile_near_content(tx, ty, *flags))
                grow_tile(source->pixels, source->width, source->width, source->height, disc, tx, ty, dest->pixels,
                          dest->width);
    // The copy waits for the last tile: a disc near a tile border reads source pixels of the
    // neighbouring tile, which must still be ungrown.
    copy_whole(source, dest);
}

void shrink_mask_window(mask8* source, int radius, mask8* dest, int left, int top, int right, int bottom)
{
    const tile_range range = window_tiles(source, left, top, right, bottom);
    const auto flags = content_flags(source, range);
    const c_disc_rows disc(std::max(0, radius), std::max(0, source->height - 1));
    // Tiles outside the range keep this 255, and the final copy carries it into the source. Tiles
    // inside it are either shrunk or cleared, as an empty tile has nothing that could survive a
    // shrink.
    fill_whole(dest, 255);
    for (int ty = range.ty0; ty < range.ty1; ++ty)
        for (int tx = range.tx0; tx < range.tx1; ++tx)
            if (tile_near_content(tx, ty, *flags))
                shrink_tile(source->pixels, source->width, source->width, source->height, disc, tx, ty,
                            dest->pixels, dest->width);
            else
                clear_mask_tile(dest, tx, ty);
    copy_whole(source, dest);
}

// The source stays unchanged and must be another mask than `dest`, whose tiles are cleared before
// the source is grown into them.
void grow_mask_rect(mask8* dest, const mask8* source, int radius, int left, int top, int right, int bottom)
{
    const tile_range range = rect_tiles(source, left, top, right, bottom);
    const auto flags = content_flags(source, range);
    const c_disc_rows disc(std::max(0, radius), std::max(0, source->height - 1));
    for (int ty = range.ty0; ty < range.ty1; ++ty)
        for (int tx = range.tx0; tx < range.tx1; ++tx)
            clear_mask_tile(dest, tx, ty);
    for (int ty = range.ty0; ty < range.ty1; ++ty)
        for (int tx = range.tx0; tx < range.tx1; ++tx)
            if (tile_near_content(tx, ty, *flags))
                grow_tile(source->pixels, source->width, source->width, source->height, disc, tx, ty, dest->pixels,
                          dest->width);
}

// ---- Edge antialias ------------------------------------------------------------------------

void dilate_cross_rect(mask8* dest, const mask8* source, int left, int top, int right, int bottom)
{
    if (!clip(dest, left, top, right, bottom))
        return;
    const int stride = source->width;
    for (int y = top; y < bottom; ++y) {
        const unsigned char* s = source->pixel(0, y);
        const unsigned char* above = y > 0 ? s - stride : nullptr;
        const unsigned char* below = y + 1 < source->height ? s + stride : nullptr;
        unsigned char* d = dest->pixel(0, y);
        for (int x = left; x < right; ++x) {
            // Reads neighbours from the source while writing the destination; done in place, a
            // pixel just set would spread along the row and down the mask.
            bool on = s[x] || (x > left && s[x - 1]) || (x + 1 < right && s[x + 1]) || (above && above[x]) ||
                      (below && below[x]);
            d[x] = on ? 255 : 0;
        }
    }
}

void antialias_ramp(unsigned char* first, unsigned char* last, int a, int b, int step)
{
    if (step <= 0 || last < first)
        return;
    // n pixels lie between the two stops, which makes n + 1 equal steps from a to b.
    const int n = static_cast<int>((last - first) / step) + 1;
    const int d = n + 1;
    // Equal ends get a ramp that is mirrored about the middle, written from both ends inwards.
    // With a = b = 0 and n = 3, e = 510 / 4 = 127 and the pixels get 127, 254, 127.
    if ((a == 255 && b == 255) || (a == 0 && b == 0)) {
        const int e = a == 255 ? -(510 / d) : 510 / d;
        int f = a == 255 ? 255 + e : e;
        while (first <= last) {
            // Taking the minimum lets ramps of several directions cross in a pixel: the lowest
            // value stays, whatever their order.
            const unsigned char v = static_cast<unsigned char>(std::max(0, std::min(255, f)));
            *first = std::min(*first, v);
            *last = std::min(*last, v);
            first += step;
            last -= step;
            f += e;
        }
        return;
    }
    // Unequal ends get a straight ramp: a = 255, b = 0 and n = 3 give e = -63.75 and the values
    // 191, 127, 63.
    const double e = static_cast<double>(b - a) / d;
    double f = a + e;
    for (unsigned char* p = first; p <= last; p += step, f += e) {
        const int v = std::max(0, std::min(255, static_cast<int>(f)));
        *p = std::min(*p, static_cast<unsigned char>(v));
    }
}

namespace {

// Where a walk from a band pixel stops: the number of steps and the source value there.
struct walk_stop {
    int steps;
    int value;
};

// Follows one direction over band pixels, which are 0 in the source and non-zero in the
// destination, and stops at the first other pixel. The result is at least one step, since the
// start itself is not tested. One offset serves both masks, so they must share the stride.
walk_stop walk(unsigned char* dest, const unsigned char* src, int x, int y, int dx, int dy, int width, int height,
               int stride)
{
    const std::ptrdiff_t step = static_cast<std::ptrdiff_t>(dy) * stride + dx;
    int k = 0;
    for (;;) {
        const int nx = x + dx, ny = y + dy;
        // The mask's edge stops the walk just past its last pixel, so that a band pixel on
        // the edge lies inside the run and gets its ramp value like every other one.
        if (nx < 0 || ny < 0 || nx >= width || ny >= height)
            return walk_stop{k + 1, 0};
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(k + 1) * step;
        if (src[at] != 0 || dest[at] == 0)
            return walk_stop{k + 1, src[at]};
        x = nx;
        y = ny;
        ++k;
    }
}

} // namespace

void antialias_edge_pixel(unsigned char* dest, const unsigned char* src, int x, int y, int width, int height,
                          int stride)
{
    // Opposite directions in pairs: the first of each pair leads to the ramp's first pixel.
    struct line {
        int dx, dy;
        int min_run; // the ramp applies from this many pixels between the stops
    };
    static const line lines[4] = {
        {-1, 0, 2},  // left to right; not for a run of one pixel
        {0, -1, 2},  // up to down
        {-1, -1, 3}, // up-left to down-right, when the stops are more than 3 steps apart
        {1, -1, 3},  // up-right to down-left
    };
    bool applied = false;
    for (const line& l : lines) {
        const walk_stop a = walk(dest, src, x, y, l.dx, l.dy, width, height, stride);
        const walk_stop b = walk(dest, src, x, y, -l.dx, -l.dy, width, height, stride);
        // Both step counts include their stop, so the run has one pixel less than their sum: stops
        // 2 and 3 steps away enclose 4 band pixels, this one among them.
        const int run = a.steps + b.steps - 1;
        if (run < l.min_run)
            continue;
        // Points from stop a to stop b, against the walk in (dx, dy). All four lines lead up or
        // left, so the step comes out positive, as antialias_ramp requires.
        const std::ptrdiff_t step = static_cast<std::ptrdiff_t>(-l.dy) * stride - l.dx;
        antialias_ramp(dest - (a.steps - 1) * step, dest + (b.steps - 1) * step, a.value, b.value,
                       static_cast<int>(step));
        applied = true;
    }
    // No run was long enough, as for a lone rim pixel, so it takes the middle value.
    if (!applied)
        *dest = 127;
}

void antialias_mask_edges(mask8* dest, const mask8* source, int left, int top, int right, int bottom)
{
    dilate_cross_rect(dest, source, left, top, right, bottom);
    if (!clip(dest, left, top, right, bottom))
        return;
    for (int y = top; y < bottom; ++y) {
        const unsigned char* s = source->pixel(0, y);
        unsigned char* d = dest->pixel(0, y);
        // A rim pixel that an earlier pixel's ramp has lowered is no longer 255 and is passed
        // over, so a run is not walked again from each of its pixels.
        for (int x = left; x < right; ++x)
            if (!s[x] && d[x] == 255)
                antialias_edge_pixel(d + x, s + x, x, y, dest->width, dest->height, dest->width);
    }
}

// ---- Rectangle operations -----------------------------------------------------------------

void mask_copy_rect(mask8* mask, const mask8* other, int left, int top, int right, int bottom)
{
    for_rect(mask, other, left, top, right, bottom, [](unsigned char& m, unsigned char o) { m = o; });
}

// A pixel that stays keeps its own value, grey or not; `other` only decides whether it stays.
void mask_and_rect(mask8* mask, const mask8* other, int left, int top, int right, int bottom)
{
    for_rect(mask, other, left, top, right, bottom, [](unsigned char& m, unsigned char o) {
        if (!o)
            m = 0;
    });
}

// Not a bitwise or: 128 combined with 64 becomes 64.
void mask_or_rect(mask8* mask, const mask8* other, int left, int top, int right, int bottom)
{
    for_rect(mask, other, left, top, right, bottom, [](unsigned char& m, unsigned char o) {
        if (o)
            m = o;
    });
}

// Grey values are lost: 100 becomes 0, and a second call makes it 255.
void mask_invert_rect(mask8* mask, int left, int top, int right, int bottom)
{
    for_rect(mask, nullptr, left, top, right, bottom, [](unsigned char& m, unsigned char) { m = m ? 0 : 255; });
}

// Translates the exclusive corners into the origin and size that fill_rect expects.
void mask_fill_corners(mask8* mask, int left, int top, int right, int bottom, unsigned char value)
{
    mask->fill_rect(left, top, right - left, bottom - top, value);
}

} // namespace paint
