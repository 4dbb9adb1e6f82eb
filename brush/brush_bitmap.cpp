/*
 * Allocates, fills, copies and frees the square tips, each one block holding the tip values and a
 * one-value frame around them. Every coordinate goes through origin, so the frame is reached with
 * -1 and size.
 */
#include "brush/brush_bitmap.h"

#include "foundation/dib.h"
#include "raster/tile_mgr.h"

#include <cstdlib>
#include <cstring>

namespace paint {

BrushBitmap::BrushBitmap(int n) : stride(n + 2), size(n), origin(nullptr), storage(nullptr)
{
    if (n < 0)
        throw qv_bad_alloc();
    const std::size_t side = static_cast<std::size_t>(n) + 2;
    storage = static_cast<std::uint16_t*>(std::calloc(side * side, sizeof(std::uint16_t)));
    if (!storage)
        throw qv_bad_alloc();
    // For n = 3 the stride is 5 and origin is storage + 6: at(-1, -1) is value 0 and at(3, 3)
    // value 24, the last of 25.
    origin = storage + stride + 1;
}

BrushBitmap::~BrushBitmap()
{
    std::free(storage);
}

BrushBitmap* BrushBitmap::from_picture(const c_dib24& picture)
{
    const int n = picture.width < picture.height ? picture.width : picture.height;
    BrushBitmap* tip = new BrushBitmap(n > 0 ? n : 0);
    for (int y = 0; y < n; ++y) {
        std::uint16_t* out = tip->at(0, y);
        for (int x = 0; x < n; ++x)
            out[x] = static_cast<std::uint16_t>(255 - picture.pixel(x, y)[0]);
    }
    return tip;
}

BrushBitmap* BrushBitmap::clone() const
{
    // Allocating by capacity, not size, gives both blocks the same stride, so one memcpy fits.
    BrushBitmap* copy = new BrushBitmap(capacity());
    copy->size = size;
    std::memcpy(copy->storage, storage,
                static_cast<std::size_t>(stride) * static_cast<std::size_t>(stride) * sizeof(std::uint16_t));
    return copy;
}

void BrushBitmap::clear_border()
{
    if (border_cleared)
        return;
    border_cleared = 1;
    for (int x = -1; x <= size; ++x) {
        *at(x, -1) = 0;
        *at(x, size) = 0;
    }
    for (int y = 0; y < size; ++y) {
        *at(-1, y) = 0;
        *at(size, y) = 0;
    }
}

} // namespace paint
