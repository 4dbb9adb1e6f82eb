/*
 * Lays a movable image object, which has its own tile grid and a pixel offset, over tiles of the
 * picture's grid. Since the offset need not be a multiple of the tile size, one picture tile can
 * overlap up to four object tiles. compose_tile finds them by looking up the picture tile's corner
 * pixels, prepares a destination holding the backdrop, and has compose_shifted_tile blend the
 * matching quarters over it. When there is nothing to lay over, the backdrop tile itself is
 * returned, so callers must use the returned pointer.
 */
#include "raster/image_object.h"

#include "raster/pic_base.h"

#include "raster/blend.h"

namespace paint {

ImageObject::ImageObject(PicBase* pic, pool_type* pool, int across, int down)
    : tiles(new Tiles(pool, across, down)), picture(pic)
{
}

// Takes pool and grid size from the picture, so pic must not be null here.
ImageObject::ImageObject(PicBase* pic)
    : ImageObject(pic, pic->tile_mgr, pic->tiles_across, pic->tiles_down)
{
}

ImageObject::~ImageObject()
{
    delete tiles;
}

FloatObject::~FloatObject() = default;

void ImageObject::clear()
{
    // The new grid first: when it cannot be made the object keeps its pixels.
    Tiles* fresh = new Tiles(tiles->pool(), tiles->across(), tiles->down());
    delete tiles;
    tiles = fresh;
}

Tile* ImageObject::tile_at_pixel(int px, int py) const
{
    // Widened before subtracting, so that far-apart coordinates cannot overflow an int.
    const long long dx = static_cast<long long>(px) - x;
    const long long dy = static_cast<long long>(py) - y;
    // Negative distances must go before the division, which truncates toward zero: -1 / 64 would
    // give tile 0.
    if (dx < 0 || dy < 0 || !tiles)
        return nullptr;
    const long long tx = dx / TILE_SIZE;
    const long long ty = dy / TILE_SIZE;
    if (tx >= tiles->across() || ty >= tiles->down())
        return nullptr;
    return tiles->get_tile(static_cast<int>(tx), static_cast<int>(ty));
}

Tile* ImageObject::compose_tile(pool_type* pool, Tile* scratch, Tile* source, int tx, int ty,
                                const ImageObject* object)
{
    if (!object)
        return source;
    const int left = tx * TILE_SIZE;
    const int top = ty * TILE_SIZE;
    const int right = left + TILE_SIZE - 1;
    const int bottom = top + TILE_SIZE - 1;
    // For an object at (10, 20) and picture tile (1, 1), the corner (64, 64) is object pixel (54,
    // 44) in tile (0, 0), and the corner (127, 127) is (117, 107) in tile (1, 1).
    Tile* tl = object->tile_at_pixel(left, top);
    Tile* tr = object->tile_at_pixel(right, top);
    Tile* bl = object->tile_at_pixel(left, bottom);
    Tile* br = object->tile_at_pixel(right, bottom);
    if (!tile_has_data(tl) && !tile_has_data(tr) && !tile_has_data(bl) && !tile_has_data(br))
        return source;
    if (!scratch)
        return source; // nowhere to build the composite
    if (!pool)
        pool = object->tiles->pool();

    // A separate scratch tile leaves the source untouched; when both are the same record, the
    // object is blended straight into it, after zeroing if it had no pixels.
    if (scratch != source) {
        pool->alloc_tile(scratch);
        copy_tile_or_clear(scratch, source);
    } else if (!scratch->has_data()) {
        pool->alloc_tile(scratch);
        c_tile_access w(scratch);
        w.fill(0);
    }
    compose_shifted_tile(scratch, tl, tr, bl, br, object->x % TILE_SIZE, object->y % TILE_SIZE);
    return scratch;
}

void over_row_in_place(std::uint8_t* dst, const std::uint8_t* src, int n)
{
    over_row(dst, dst, src, n);
}

void compose_shifted_tile(Tile* dst, const Tile* top_left, const Tile* top_right,
                          const Tile* bottom_left, const Tile* bottom_right, int dx, int dy)
{
    constexpr int S = TILE_SIZE;
    constexpr int N = PIXEL_BYTES;
    // Brings a negative remainder into 0 to 63: an object at x = -10 gives dx = -10 and b = 54.
    const int b = ((dx % S) + S) % S;
    const int c = ((dy % S) + S) % S;

    c_tile_access out(dst);
    if (!out.pixels || out.count < Tile::RAW_SIZE)
        return;

    // Only the quarters the shift uses are read (with b = 0 the left ones are empty, with
    // c = 0 the top ones), and a record named twice is opened once.
    const Tile* src[4] = {b && c ? top_left : nullptr, c ? top_right : nullptr,
                          b ? bottom_left : nullptr, bottom_right};
    const Tile* open[4];
    int reader_of[4];
    for (int i = 0; i < 4; ++i) {
        open[i] = src[i];
        reader_of[i] = i;
        // The scan stops at the earliest equal record, which is the one opened. If entries 1 and 3
        // match, open[3] is null and reader_of[3] is 1.
        for (int j = 0; j < i; ++j)
            if (src[i] && src[j] == src[i]) {
                open[i] = nullptr;
                reader_of[i] = reader_of[j];
                break;
            }
    }
    // The px pointers point into these readers, which must therefore outlive the blending.
    const c_tile_reader r0(open[0]), r1(open[1]), r2(open[2]), r3(open[3]);
    const c_tile_reader* readers[4] = {&r0, &r1, &r2, &r3};
    const std::uint8_t* px[4];
    for (int i = 0; i < 4; ++i) {
        const c_tile_reader* r = readers[reader_of[i]];
        px[i] = src[i] && r->count >= Tile::RAW_SIZE ? r->pixels : nullptr;
    }
    const std::uint8_t* tl = px[0];
    const std::uint8_t* tr = px[1];
    const std::uint8_t* bl = px[2];
    const std::uint8_t* br = px[3];

    constexpr int ROW = S * N;
    // An aligned object needs one source tile, blended as a single run of 4096 pixels.
    if (b == 0 && c == 0) {
        if (br)
            over_row_in_place(out.pixels, br, S * S);
        return;
    }
    for (int Y = 0; Y < S; ++Y) {
        const std::uint8_t* left;
        const std::uint8_t* right;
        // The first c rows come from the bottom of the upper tiles. With b = 10 and c = 20, row 5
        // reads source row 49: 10 pixels from column 54 of the left tile, then 54 from column 0 of
        // the right. An absent quarter leaves the backdrop as it is.
        if (Y < c) {
            left = tl ? tl + (S - c + Y) * ROW + (S - b) * N : nullptr;
            right = tr ? tr + (S - c + Y) * ROW : nullptr;
        } else {
            left = bl ? bl + (Y - c) * ROW + (S - b) * N : nullptr;
            right = br ? br + (Y - c) * ROW : nullptr;
        }
        std::uint8_t* row = out.row(Y);
        if (left && b)
            over_row_in_place(row, left, b);
        if (right)
            over_row_in_place(row + b * N, right, S - b);
    }
}

} // namespace paint
