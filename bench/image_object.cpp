// Compositing an image object over layer tiles: a picture tile the object does not reach (four
// grid lookups), a tile-aligned object (one whole-tile composite) and an object at an odd
// offset (four quarters), each into a scratch tile as the compositing tree does it; and a
// small float over a large picture, every picture tile visited once.
#include "raster/blend.h"
#include "raster/image_object.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using paint::ImageObject;
using paint::Tile;
constexpr int N = paint::PIXEL_BYTES;

// A picture of across x down tiles, a layer with noise in every tile and an object with
// semi-transparent noise in the tiles of its top-left square of `filled` tiles.
struct Scene {
    paint::TileMgr pool;
    paint::Tiles layer;
    ImageObject obj;
    Tile scratch;

    Scene(int across, int down, int filled)
        : layer(&pool, across, down), obj(nullptr, &pool, across, down)
    {
        std::mt19937 rng(7);
        for (int ty = 0; ty < down; ++ty)
            for (int tx = 0; tx < across; ++tx) {
                fill(layer.get_tile(tx, ty), rng, 255);
                if (tx < filled && ty < filled)
                    fill(obj.tile_at(tx, ty), rng, 128);
            }
        pool.alloc_tile(&scratch);
    }
    ~Scene() { pool.free_tile(&scratch); }

    void fill(Tile* t, std::mt19937& rng, int alpha)
    {
        pool.alloc_tile(t);
        paint::c_tile_access w(t);
        for (int i = 0; i < w.count; ++i)
            w.pixels[i] = static_cast<unsigned char>(i % N == N - 1 ? alpha : rng());
    }
};

void bm_unreached_tile(benchmark::State& state)
{
    Scene s(4, 4, 1);
    s.obj.x = 10;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ImageObject::compose_tile(&s.pool, &s.scratch, s.layer.get_tile(3, 3), 3, 3, &s.obj));
}
BENCHMARK(bm_unreached_tile);

void bm_aligned_tile(benchmark::State& state)
{
    Scene s(4, 4, 2);
    s.obj.x = 64;
    s.obj.y = 64;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ImageObject::compose_tile(&s.pool, &s.scratch, s.layer.get_tile(2, 2), 2, 2, &s.obj));
}
BENCHMARK(bm_aligned_tile);

void bm_shifted_tile(benchmark::State& state)
{
    Scene s(4, 4, 3);
    s.obj.x = 37;
    s.obj.y = -21;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ImageObject::compose_tile(&s.pool, &s.scratch, s.layer.get_tile(1, 1), 1, 1, &s.obj));
}
BENCHMARK(bm_shifted_tile);

// A 4096 x 4096 picture with a 128 x 128 float at an odd offset: the whole picture's pass.
void bm_small_float_over_large_picture(benchmark::State& state)
{
    Scene s(64, 64, 2);
    s.obj.x = 1000;
    s.obj.y = 777;
    for (auto _ : state)
        for (int ty = 0; ty < 64; ++ty)
            for (int tx = 0; tx < 64; ++tx)
                benchmark::DoNotOptimize(ImageObject::compose_tile(
                    &s.pool, &s.scratch, s.layer.get_tile(tx, ty), tx, ty, &s.obj));
}
BENCHMARK(bm_small_float_over_large_picture);

} // namespace
