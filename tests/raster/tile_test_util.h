// Helpers shared by the raster tests: scratch tiles, pixel content and allocation failure.
#pragma once

#include "raster/tile.h"
#include "raster/tile_mgr.h"

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace qvtest {

// Makes every tile allocation fail after `succeed_first` more successful ones, for its scope.
class TileAllocFailure {
public:
    explicit TileAllocFailure(int succeed_first = 0)
    {
        budget() = succeed_first;
        paint::set_tile_malloc_hook(&limited_malloc);
    }
    ~TileAllocFailure()
    {
        paint::set_tile_malloc_hook(nullptr);
        budget() = -1;
    }
    TileAllocFailure(const TileAllocFailure&) = delete;
    TileAllocFailure& operator=(const TileAllocFailure&) = delete;

private:
    static int& budget()
    {
        static int n = -1;
        return n;
    }
    static void* limited_malloc(std::size_t bytes)
    {
        int& n = budget();
        if (n == 0)
            return nullptr;
        if (n > 0)
            --n;
        return std::malloc(bytes);
    }
};

// Gives a scratch tile a raw buffer (from the C runtime, as its destructor expects) holding
// the bytes.
template <int S, int N>
void set_raw(paint::t_tile<S, N>& tile, const std::vector<unsigned char>& bytes)
{
    std::free(tile.data);
    tile.data = static_cast<unsigned char*>(std::malloc(bytes.size()));
    std::memcpy(tile.data, bytes.data(), bytes.size());
    tile.size = static_cast<int>(bytes.size());
    tile.encoding = paint::TILE_RAW;
}

inline std::vector<unsigned char> noise_pixels(int bytes, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<unsigned char> v(static_cast<std::size_t>(bytes));
    for (auto& b : v)
        b = static_cast<unsigned char>(rng());
    return v;
}

// A 64 x 64 tile of n-byte pixels with a few soft round strokes of colour on transparency, as
// a brush leaves them.
inline std::vector<unsigned char> painted_pixels(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<unsigned char> v(static_cast<std::size_t>(64 * 64 * n), 0);
    for (int stroke = 0; stroke < 3; ++stroke) {
        const double x0 = rng() % 64, y0 = rng() % 64, x1 = rng() % 64, y1 = rng() % 64;
        const double radius = 3 + rng() % 6;
        const unsigned char colour[3] = {static_cast<unsigned char>(rng()),
                                         static_cast<unsigned char>(rng()),
                                         static_cast<unsigned char>(rng())};
        for (int step = 0; step <= 32; ++step) {
            const double cx = x0 + (x1 - x0) * step / 32, cy = y0 + (y1 - y0) * step / 32;
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    const double d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                    if (d2 > radius * radius)
                        continue;
                    unsigned char* px = &v[static_cast<std::size_t>((y * 64 + x) * n)];
                    const int a = static_cast<int>(255 * (1 - d2 / (radius * radius)));
                    for (int c = 0; c < n - 1; ++c)
                        px[c] = colour[c];
                    if (a > px[n - 1])
                        px[n - 1] = static_cast<unsigned char>(a);
                }
        }
    }
    return v;
}

} // namespace qvtest
