// Reading and writing a PSD file of a large picture: 2894 x 4093 pixels, 20 layers in 3
// folders, painted with soft shapes so that PackBits has runs and noise to work on.  Reports
// megabytes of file per second and the process's peak resident memory.
#include "bench/app_pools.h"
#include "document/picture.h"
#include "formats/psd_reader.h"
#include "formats/psd_writer.h"
#include "foundation/stream.h"
#include "platform/path_map.h"
#include "raster/blend.h"
#include "raster/layer.h"
#include "raster/layer_storage.h"
#include "raster/tile_mgr.h"
#include "raster/tiles.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Both benchmarks build the same synthetic picture on pools of their own and save it to a
// temporary file. The write case times repeated saves over that one path, while the read case
// saves once beforehand and times repeated loads. File sizes taken from disk are summed over the
// iterations to give the throughput. The pools must be installed before a picture is made and must
// outlive it, so each benchmark declares them first.
constexpr int W = 2894;
constexpr int H = 4093;

// mkstemp creates the file and so reserves the name; only the name is kept, and the benchmarks
// delete the file at their end.
std::string temp_path()
{
    char tmpl[] = "/tmp/qvbench-psd-XXXXXX";
    int fd = mkstemp(tmpl);
    if (fd >= 0)
        close(fd);
    return platform::to_program_path(tmpl);
}

// Linux gives ru_maxrss in kilobytes. It is a high-water mark for the whole process, so it never
// falls and also covers setup and benchmarks run earlier.
double peak_rss_mb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

struct bench_pools {
    bench_pools() { use_app_pools(&tiles, &sc_tiles); }
    // Runs before the members are destroyed, so the application stops pointing at the pools while
    // they still exist.
    ~bench_pools() { use_app_pools(nullptr, nullptr); }
    paint::TileMgr tiles;
    paint::ScTileMgr sc_tiles;
};

// Each paint layer covers a band of the picture with a shaded disc over flat colour and a
// little noise; folders sit at three places in the list.
std::unique_ptr<paint::Pic> make_picture(paint::TileMgr* pool)
{
    using namespace paint;
    auto pic = std::make_unique<Pic>(pool, W, H);
    unsigned seed = 1;
    int index = 0;
    auto add = [&](const std::string& name, int section) {
        Layer* l = pic->layers->insert_new_layer(index++);
        l->name = name;
        l->section = section;
        return l;
    };
    // Each folder goes in as its end marker, its layers, then the folder entry: 6 + 6 + 8 layers
    // and 6 folder entries make 26 in the list.
    for (int f = 0; f < 3; ++f) {
        add("</Layer group>", SECTION_FOLDER_END);
        for (int k = 0; k < (f == 2 ? 8 : 6); ++k) {
            Layer* l = add("layer " + std::to_string(f) + "-" + std::to_string(k), SECTION_LAYER);
            // The remainders keep each centre inside the picture: f = 2, k = 7 gives cx = 4713 %
            // 2894 = 1819, cy = 7781 % 4093 = 3688 and r = 1230.
            const int cx = (k * 613 + f * 211) % W, cy = (k * 997 + f * 401) % H, r = 600 + 90 * k;
            for (int ty = 0; ty < pic->tiles_down; ++ty)
                for (int tx = 0; tx < pic->tiles_across; ++tx) {
                    // Tiles wholly outside the disc's bounding square are left unallocated. The
                    // test uses the tile's centre, and the 64 of slack exceeds its half-width of
                    // 32, so no tile the disc touches is lost.
                    if (std::abs(tx * 64 + 32 - cx) > r + 64 || std::abs(ty * 64 + 32 - cy) > r + 64)
                        continue;
                    Tile* t = l->raster_tile(tx, ty);
                    pool->alloc_tile(t);
                    c_tile_access w(t);
                    for (int y = 0; y < 64; ++y)
                        for (int x = 0; x < 64; ++x) {
                            const int dx = tx * 64 + x - cx, dy = ty * 64 + y - cy;
                            const int d2 = dx * dx + dy * dy;
                            unsigned char* p = w.pixel(x, y);
                            // The fixed starting seed makes every run paint identical pixels.
                            seed = seed * 1103515245u + 12345u;
                            const int noise = (seed >> 24) & 3;
                            for (int c = 0; c < PIXEL_BYTES - 1; ++c)
                                p[c] = static_cast<unsigned char>(40 * (c + 1) + k * 9 + (d2 < r * r / 4 ? noise : 0));
                            // Alpha falls from 255 at the centre to 56 just inside the rim, then
                            // drops to 0. With r at most 1230, d2 * 200 stays near 303 million and
                            // fits an int.
                            p[PIXEL_BYTES - 1] = d2 < r * r ? static_cast<unsigned char>(255 - d2 * 200 / (r * r)) : 0;
                        }
                    l->set_tile_dirty(tx, ty, true);
                }
        }
        Layer* folder = add("folder " + std::to_string(f), SECTION_OPEN_FOLDER);
        folder->blend_key = f == 1 ? BLEND_PASS : BLEND_NORM;
        folder->pass_through = f == 1;
    }
    pic->rebuild_layer_tree();
    return pic;
}

// The zeroed struct makes a failed stat count as 0 bytes.
long long file_size(const std::string& program_path)
{
    struct stat st{};
    stat(platform::to_system_path(program_path).c_str(), &st);
    return st.st_size;
}

void BM_PsdWrite(benchmark::State& state)
{
    bench_pools pools;
    auto pic = make_picture(&pools.tiles);
    const std::string path = temp_path();
    long long bytes = 0;
    for (auto _ : state) {
        c_write_stream out(path);
        paint::save_psd(pic.get(), &out);
        // Closed before the size is taken, so the finished file is measured.
        out.close();
        bytes += file_size(path);
    }
    state.SetBytesProcessed(bytes);
    state.counters["file_MB"] = static_cast<double>(file_size(path)) / 1e6;
    state.counters["peak_MB"] = peak_rss_mb();
    std::remove(platform::to_system_path(path).c_str());
}
BENCHMARK(BM_PsdWrite)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PsdRead(benchmark::State& state)
{
    bench_pools pools;
    const std::string path = temp_path();
    {
        // The source picture is destroyed at the end of this block, before the timed loads begin.
        auto pic = make_picture(&pools.tiles);
        c_write_stream out(path);
        paint::save_psd(pic.get(), &out);
        out.close();
    }
    long long bytes = 0;
    for (auto _ : state) {
        c_read_stream in(path);
        // The loaded picture is freed at the end of each pass, so the timing includes its
        // destruction.
        std::unique_ptr<paint::Pic> pic(paint::load_psd(&pools.tiles, &in));
        benchmark::DoNotOptimize(pic.get());
        bytes += file_size(path);
    }
    state.SetBytesProcessed(bytes);
    state.counters["peak_MB"] = peak_rss_mb();
    std::remove(platform::to_system_path(path).c_str());
}
BENCHMARK(BM_PsdRead)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
