// Combining an 8-bit mask into the selection: added with a strength (saturating at 255),
// replacing it, or subtracted (saturating at 0), tile by tile, each touched selection tile
// saved once into the open selection record.  The caller's selection edit pushes the step and
// redraws; nothing here notifies.
#include "document/bitmap_shift.h"
#include "document/paper.h"
#include "document/picture.h"

#include "raster/bitmap.h"
#include "raster/tiles.h"

#include <algorithm>

namespace paint {

namespace {

// The amount of a mask value at a strength other than full, when adding or subtracting.
inline int scaled(int strength, int m)
{
    // The factor 257 / 65536 is close to 1 / 255, so strength 255 keeps m whole: 255 * 255 * 257 +
    // 255 = 16711680, which shifts to 255. Strength 128 with m 100 gives 50.
    return (strength * m * 257 + 255) >> 16;
}

inline unsigned char clamp_byte(int v)
{
    return static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// s combined with the window value m.
inline unsigned char combine(unsigned char s, int m, int strength, bool subtract, bool replace)
{
    if (subtract)
        return clamp_byte(s - (strength == 256 ? m : scaled(strength, m)));
    // Replacing divides by 256 instead, so strength 128 turns 255 into 127, where adding to an
    // empty selection would give 128.
    if (replace)
        return clamp_byte(strength == 256 ? m : strength * m / 256);
    return clamp_byte(s + (strength == 256 ? m : scaled(strength, m)));
}

} // namespace

void Pic::combine_selection(c_bitmap_shift<unsigned char>* window, int left, int top, int right, int bottom,
                            int strength, unsigned char subtract, unsigned char replace)
{
    c_bitmap_shift<unsigned char>* sel = get_selection_mask();
    if (!window || !sel)
        return;
    // Subtract wins when both flags are set.
    const bool replacing = replace && !subtract;
    // Replacing ignores the caller's rectangle, because old selection outside it has to go as
    // well.
    if (replacing) {
        left = 0;
        top = 0;
        right = width;
        bottom = height;
    } else {
        left = std::max(0, left);
        top = std::max(0, top);
        right = std::min(width, right);
        bottom = std::min(height, bottom);
    }
    if (left >= right || top >= bottom)
        return;
    // The end tiles are exclusive. With 64-pixel tiles, right = 100 gives 100 / 64 + 1 = 2, so
    // tiles 0 and 1; right = 128 gives 3, and tile 2 then has x0 == x1, so none of its pixels is
    // written.
    const int tx1 = std::min(tiles_across, right / TILE_SIZE + 1);
    const int ty1 = std::min(tiles_down, bottom / TILE_SIZE + 1);
    for (int ty = top / TILE_SIZE; ty < ty1; ++ty)
        for (int tx = left / TILE_SIZE; tx < tx1; ++tx) {
            // An empty window tile adds or subtracts nothing, so it is neither saved nor written.
            // When replacing, a tile that still has selection must be visited all the same, to be
            // set to zero.
            if (!window->has_content_in_tile(tx, ty) && !(replacing && paper->tile_has_selection(tx, ty)))
                continue;
            has_selection = true;
            // Has to come before the writes below, since undo needs the old values.
            backup_selection_tile(tx, ty);
            const int x0 = std::max(left, tx * TILE_SIZE), x1 = std::min(right, tx * TILE_SIZE + TILE_SIZE);
            const int y0 = std::max(top, ty * TILE_SIZE), y1 = std::min(bottom, ty * TILE_SIZE + TILE_SIZE);
            // Window pixels beyond its size count as 0.
            const int wx1 = std::max(x0, std::min(x1, window->width));
            for (int y = y0; y < y1; ++y) {
                unsigned char* s = sel->at(0, y);
                // Rows below the window have no data to point at; a null m reads as 0, which
                // leaves the selection alone when adding or subtracting and clears it when
                // replacing.
                const unsigned char* m = y < window->height ? window->at(0, y) : nullptr;
                for (int x = x0; x < x1; ++x) {
                    const int v = m && x < wx1 ? m[x] : 0;
                    s[x] = combine(s[x], v, strength, subtract != 0, replacing);
                }
            }
        }
}

void Pic::add_to_selection(c_bitmap_shift<unsigned char>* window, int left, int top, int right, int bottom,
                           int strength, unsigned char replace)
{
    combine_selection(window, left, top, right, bottom, strength, 0, replace);
}

void Pic::subtract_from_selection(c_bitmap_shift<unsigned char>* window, int left, int top, int right, int bottom,
                                  int strength)
{
    combine_selection(window, left, top, right, bottom, strength, 1, 0);
}

void Pic::combine_selection_bitmap(c_bitmap<unsigned char>* bitmap, int left, int top, int right, int bottom,
                                   int strength, unsigned char subtract, unsigned char replace)
{
    if (!bitmap)
        return;
    // The window covers the whole bitmap and lasts only for this call, which lets the bitmap form
    // share the tile loop of combine_selection.
    c_bitmap_shift<unsigned char> window(bitmap, 0, 0, bitmap->width, bitmap->height, false);
    combine_selection(&window, left, top, right, bottom, strength, subtract, replace);
}

void Pic::add_to_selection_bitmap(c_bitmap<unsigned char>* bitmap, int left, int top, int right, int bottom,
                                  int strength, unsigned char replace)
{
    combine_selection_bitmap(bitmap, left, top, right, bottom, strength, 0, replace);
}

void Pic::subtract_bitmap_rect_from_selection(c_bitmap<unsigned char>* bitmap, int left, int top, int right,
                                              int bottom, int strength)
{
    combine_selection_bitmap(bitmap, left, top, right, bottom, strength, 1, 0);
}

void Pic::subtract_window_from_selection(c_bitmap_shift<unsigned char>* window)
{
    c_bitmap_shift<unsigned char>* sel = get_selection_mask();
    if (!window || !sel)
        return;
    // Pixels outside the smaller of window and picture are left alone: for a tile past w, x1 falls
    // below x0 and the column loop does not run.
    const int w = std::min(window->width, width), h = std::min(window->height, height);
    for (int ty = 0; ty < tiles_down; ++ty)
        for (int tx = 0; tx < tiles_across; ++tx) {
            if (!window->has_content_in_tile(tx, ty))
                continue;
            has_selection = true;
            backup_selection_tile(tx, ty);
            const int x0 = tx * TILE_SIZE, x1 = std::min(w, x0 + TILE_SIZE);
            const int y0 = ty * TILE_SIZE, y1 = std::min(h, y0 + TILE_SIZE);
            for (int y = y0; y < y1; ++y) {
                unsigned char* s = sel->at(0, y);
                const unsigned char* m = window->at(0, y);
                // Compared first because the result is stored in an unsigned byte: 50 - 80 would
                // wrap to 226, where this gives 0.
                for (int x = x0; x < x1; ++x)
                    s[x] = s[x] > m[x] ? static_cast<unsigned char>(s[x] - m[x]) : 0;
            }
        }
}

void Pic::subtract_bitmap_from_selection(c_bitmap<unsigned char>* bitmap)
{
    if (!bitmap)
        return;
    c_bitmap_shift<unsigned char> window(bitmap, 0, 0, bitmap->width, bitmap->height, false);
    subtract_window_from_selection(&window);
}

} // namespace paint
