// Tile codec speed: compress, decode and decompress of single tiles (all zero, a painted tile
// with a few soft strokes, random noise) and the idle compression of a whole 4096 x 4096 layer,
// tile row by tile row.
#include "raster/tiles.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

using paint::Tile;
// The last byte of a pixel is its alpha and the N - 1 bytes before it are colour, which is how
// dab() writes them.
constexpr int N = paint::PIXEL_BYTES;
constexpr int RAW = Tile::RAW_SIZE;
constexpr int BATCH = 64; // tiles a timed round, so that pausing the clock costs little
using bytes = std::vector<unsigned char>;

// Paints a soft round dab of the colour into an n-byte-pixel raster of the given width.
void dab(bytes& px, int width, int height, double cx, double cy, double r, const unsigned char* colour)
{
    // The box is clipped to the raster, so a dab centred near or beyond an edge writes only pixels
    // that exist.
    const int x0 = std::max(0, static_cast<int>(cx - r)), x1 = std::min(width - 1, static_cast<int>(cx + r));
    const int y0 = std::max(0, static_cast<int>(cy - r)), y1 = std::min(height - 1, static_cast<int>(cy + r));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const double d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            // The corners of the box lie outside the circle; skipping them also keeps the alpha
            // below from going negative.
            if (d2 > r * r)
                continue;
            unsigned char* p = &px[(static_cast<std::size_t>(y) * width + x) * N];
            // Alpha falls with the square of the distance: 255 at the centre, 191 at half the
            // radius (255 * 0.75 = 191.25, truncated) and 0 at the rim.
            const int a = static_cast<int>(255 * (1 - d2 / (r * r)));
            for (int c = 0; c < N - 1; ++c)
                p[c] = colour[c];
            // Alpha keeps its maximum, so overlapping dabs of a stroke don't wear holes in each
            // other: over an alpha of 191, a new 100 leaves 191, though the colour is replaced.
            if (a > p[N - 1])
                p[N - 1] = static_cast<unsigned char>(a);
        }
}

// Draws count straight strokes between random end points, each a chain of dabs in one colour. The
// generator is seeded by the caller, so the same arguments give the same picture on every run.
void strokes(bytes& px, int width, int height, int count, unsigned seed)
{
    std::mt19937 rng(seed);
    for (int s = 0; s < count; ++s) {
        const double x0 = rng() % width, y0 = rng() % height;
        const double x1 = rng() % width, y1 = rng() % height;
        // Radii run from 3 to 26 on rasters wider than 64 pixels and from 3 to 8 on a single tile.
        const double r = 3 + rng() % (width > 64 ? 24 : 6);
        const unsigned char colour[3] = {static_cast<unsigned char>(rng()), static_cast<unsigned char>(rng()),
                                         static_cast<unsigned char>(rng())};
        const double len = std::hypot(x1 - x0, y1 - y0);
        // Dabs sit about a third of a radius apart: a stroke of length 60 and radius 6 takes 30
        // steps, hence 31 dabs. At least one step keeps the division by steps valid when both ends
        // coincide.
        const int steps = std::max(1, static_cast<int>(len / (r / 3)));
        for (int i = 0; i <= steps; ++i)
            dab(px, width, height, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, r, colour);
    }
}

// The values double as benchmark arguments, cast back through state.range(0), so their order has
// to match the "zero_painted_noise" label.
enum Content { ZERO, PAINTED, NOISE };

bytes tile_pixels(Content content)
{
    // The buffer starts zeroed, which already is the ZERO content.
    bytes px(RAW, 0);
    if (content == PAINTED) {
        strokes(px, 64, 64, 3, 5);
    } else if (content == NOISE) {
        std::mt19937 rng(9);
        for (auto& b : px)
            b = static_cast<unsigned char>(rng());
    }
    return px;
}

// Replaces whatever buffer the tile holds with a fresh raw copy of the pixels, so a tile that an
// earlier round compressed can be used again.
void set_raw(Tile& t, const bytes& px)
{
    std::free(t.data);
    t.data = static_cast<unsigned char*>(std::malloc(RAW));
    std::memcpy(t.data, px.data(), RAW);
    t.size = RAW;
    t.encoding = paint::TILE_RAW;
}

// An encoded tile of the pixels. Noise does not pass compress's threshold; its planes are
// coded anyway so that the decoder's worst case can be measured.
void set_encoded(Tile& t, const bytes& px)
{
    std::free(t.data);
    // Sizes are summed over all planes first because the buffer is allocated to exactly that
    // total; rle_packed_size and rle_encode must therefore agree.
    int total = 0;
    for (int c = 0; c < N; ++c)
        total += paint::rle_packed_size(px.data() + c, 4096, N);
    t.data = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(total)));
    unsigned char* o = t.data;
    // Planes follow one another without gaps: each starts at byte c of the first pixel and steps N
    // bytes, over the 4096 pixels of a tile.
    for (int c = 0; c < N; ++c)
        o += paint::rle_encode(o, px.data() + c, 4096, N);
    t.size = total;
    t.encoding = paint::TILE_RLE;
}

// Compression changes the tile itself, so each round first restores BATCH raw tiles with the clock
// paused.
void BM_TileCompress(benchmark::State& state)
{
    const bytes px = tile_pixels(static_cast<Content>(state.range(0)));
    std::vector<Tile> tiles(BATCH);
    for (auto _ : state) {
        state.PauseTiming();
        for (Tile& t : tiles)
            set_raw(t, px);
        state.ResumeTiming();
        for (Tile& t : tiles)
            paint::compress(&t);
    }
    // All tiles hold the same pixels, so the first stands for the batch; one that compress left
    // unencoded counts at its raw size.
    state.counters["bytes"] = tiles[0].encoding == paint::TILE_RLE ? tiles[0].size : RAW;
    state.SetItemsProcessed(state.iterations() * BATCH);
    state.SetBytesProcessed(state.iterations() * BATCH * RAW);
}

// One encoded tile serves every iteration, since the output goes to a separate buffer and no
// untimed reset is needed.
void BM_TileDecode(benchmark::State& state)
{
    const bytes px = tile_pixels(static_cast<Content>(state.range(0)));
    Tile t;
    set_encoded(t, px);
    bytes out(RAW);
    for (auto _ : state) {
        paint::decode(&t, out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // Compared after the timed loop, so the check costs no measured time; it sees the output of
    // the last iteration.
    if (out != px)
        state.SkipWithError("decode does not give back the pixels");
    state.counters["bytes"] = t.size;
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * RAW);
}

// Unlike the decode case, this includes what decompress does to the tile itself, so the tiles are
// encoded anew before each round.
void BM_TileDecompress(benchmark::State& state)
{
    const bytes px = tile_pixels(static_cast<Content>(state.range(0)));
    std::vector<Tile> tiles(BATCH);
    for (auto _ : state) {
        state.PauseTiming();
        for (Tile& t : tiles)
            set_encoded(t, px);
        state.ResumeTiming();
        for (Tile& t : tiles)
            paint::decompress(&t);
    }
    state.SetItemsProcessed(state.iterations() * BATCH);
    state.SetBytesProcessed(state.iterations() * BATCH * RAW);
}

// A 4096 x 4096 layer: 64 x 64 tiles, all allocated, with long soft strokes over transparency;
// compressed tile row by tile row as the layer's idle pass does.
void BM_LayerCompress(benchmark::State& state)
{
    constexpr int SIDE = 4096, TILES = SIDE / 64;
    bytes layer(static_cast<std::size_t>(SIDE) * SIDE * N, 0);
    strokes(layer, SIDE, SIDE, 60, 17);
    // The picture is cut into tiles once, up front, leaving one plain copy per tile to do in each
    // paused refill.
    std::vector<bytes> tile_px(TILES * TILES, bytes(RAW));
    for (int ty = 0; ty < TILES; ++ty)
        for (int tx = 0; tx < TILES; ++tx)
            for (int y = 0; y < 64; ++y)
                std::memcpy(&tile_px[ty * TILES + tx][y * 64 * N],
                            &layer[((static_cast<std::size_t>(ty) * 64 + y) * SIDE + tx * 64) * N], 64 * N);

    // The pool is declared before the grid that points to it, so it is destroyed after the grid.
    paint::TileMgr pool;
    paint::Tiles grid(&pool, TILES, TILES);
    std::int64_t packed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < TILES * TILES; ++i) {
            // Index i runs along the rows: i = 130 is column 2 of row 2, matching the ty * TILES +
            // tx order of tile_px.
            Tile* t = grid.get_tile(i % TILES, i / TILES);
            // The tile still holds the last round's compressed data; freeing and allocating it
            // again through the pool gives a buffer for the raw pixels.
            pool.free_tile(t);
            pool.alloc_tile(t);
            std::memcpy(t->data, tile_px[i].data(), RAW);
        }
        state.ResumeTiming();
        for (int y = 0; y < TILES; ++y)
            for (int x = 0; x < TILES; ++x)
                paint::compress(grid.get_tile(x, y));
    }
    // Sizes are read once, after the last round, when the tiles are in their compressed state.
    for (int i = 0; i < TILES * TILES; ++i)
        packed += grid.get_tile(i % TILES, i / TILES)->size;
    state.counters["MB_after"] = static_cast<double>(packed) / (1 << 20);
    state.counters["MB_before"] = static_cast<double>(TILES * TILES) * RAW / (1 << 20);
    state.SetItemsProcessed(state.iterations() * TILES * TILES);
}

} // namespace

BENCHMARK(BM_TileCompress)->ArgName("zero_painted_noise")->Arg(ZERO)->Arg(PAINTED)->Arg(NOISE);
BENCHMARK(BM_TileDecode)->ArgName("zero_painted_noise")->Arg(ZERO)->Arg(PAINTED)->Arg(NOISE);
BENCHMARK(BM_TileDecompress)->ArgName("zero_painted_noise")->Arg(ZERO)->Arg(PAINTED)->Arg(NOISE);
BENCHMARK(BM_LayerCompress)->Unit(benchmark::kMillisecond);
