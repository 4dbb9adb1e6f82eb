#include "raster/bitmap.h"

#include "foundation/strings.h"

#include <cstdlib>

namespace paint {

be_bitmap::be_bitmap(int w, int h) : pitch(w + 2), width(w), height(h)
{
    constexpr long long pixel_bytes = BE_PIXEL_VALUES * sizeof(std::uint16_t);
    const long long bytes =
        (static_cast<long long>(h) + 2) * (static_cast<long long>(w) + 2) * pixel_bytes;
    // Sizes no allocation can serve fail like a short heap, never as a wrapped-around request.
    if (w >= 0 && h >= 0 && static_cast<unsigned long long>(bytes) <= SIZE_MAX)
        block = static_cast<std::uint16_t*>(tile_malloc(static_cast<std::size_t>(bytes)));
    if (!block) {
        debug_print_int(w);
        debug_print_int(h);
        debug_print_int(static_cast<int>(pixel_bytes));
        throw "error";
    }
    // Small pages: the block is first touched a tile at a time under the strokes, and a large
    // page's first touch (clearing 2 MB) held up the first drag into each band of rows by 10 to
    // 20 ms, while the strokes and fills measured no faster on large pages.
    origin = block + (static_cast<long long>(pitch) + 1) * BE_PIXEL_VALUES;
    // The top border row: alpha 0.
    for (int i = 0; i < pitch; ++i)
        block[i * BE_PIXEL_VALUES] = 0;
}

be_bitmap::~be_bitmap()
{
    std::free(block);
}

void sc_tiles_to_bitmap(int across, int down, const ScTiles* grid, c_bitmap<unsigned char>* bitmap,
                        unsigned char fill)
{
    if (!grid || !bitmap)
        return;
    for (int ty = 0; ty < down; ++ty) {
        const int y0 = ty * TILE_SIZE;
        const int rows = min_int(bitmap->height - y0, TILE_SIZE);
        if (rows <= 0)
            break;
        for (int tx = 0; tx < across; ++tx) {
            const int x0 = tx * TILE_SIZE;
            const int cols = min_int(bitmap->width - x0, TILE_SIZE);
            if (cols <= 0)
                break;
            c_sc_tile_reader r(grid->get_tile(tx, ty));
            for (int y = 0; y < rows; ++y) {
                unsigned char* out = bitmap->pixel(x0, y0 + y);
                if (r.pixels)
                    std::memcpy(out, r.row(y), static_cast<std::size_t>(cols));
                else
                    std::memset(out, fill, static_cast<std::size_t>(cols));
            }
        }
    }
}

} // namespace paint
