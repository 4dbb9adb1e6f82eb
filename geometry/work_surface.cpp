/*
 * Allocates the pixels and their margin as one block, locates pixel (0, 0) inside it, and frees
 * the block on destruction.
 */
#include "geometry/work_surface.h"

#include "raster/tile_mgr.h"

#include <cstdlib>
#include <limits>

namespace pdn {

WorkSurface::WorkSurface(int width_, int height_)
{
    width = width_ > 0 ? width_ : 0;
    height = height_ > 0 ? height_ : 0;
    // The row stride is an int: wider surfaces than it can address are refused.
    if (width > (std::numeric_limits<int>::max() - 16) / 4)
        throw paint::qv_bad_alloc();
    alloc_width = width + 4;
    alloc_height = height + 4;
    stride = alloc_width * 4;
    // Widened before multiplying, since the product can exceed an int.
    const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(alloc_height);
    buffer = static_cast<unsigned char*>(std::malloc(bytes));
    if (!buffer)
        throw paint::qv_bad_alloc();
    // For width 10 the stride is 56, so origin lies 2 * 56 + 8 = 120 bytes in.
    origin = buffer + 2 * static_cast<std::size_t>(stride) + 2 * 4;
}

WorkSurface::~WorkSurface()
{
    std::free(buffer);
    buffer = nullptr;
    origin = nullptr;
}

} // namespace pdn
