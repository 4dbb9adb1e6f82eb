// Times reading a PSD file and, given a second path, writing the picture read to it:
//
//     psd_time_color in.psd [out.psd]
//
// Prints the milliseconds of each step and the process's peak resident memory.  The reference
// script in ../shared/bench-ref/psd/ runs it beside an independent implementation.
#include "../app_pools.h"
#include "document/picture.h"
#include "formats/psd_reader.h"
#include "formats/psd_writer.h"
#include "foundation/stream.h"
#include "platform/path_map.h"
#include "raster/tile_mgr.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>

namespace {

double now_ms()
{
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double, std::milli>(clock::now().time_since_epoch()).count();
}

long peak_rss_kb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s in.psd [out.psd]\n", argv[0]);
        return 2;
    }
    paint::TileMgr tiles;
    paint::ScTileMgr sc_tiles;
    use_app_pools(&tiles, &sc_tiles);
    int rc = 0;
    try {
        const double t0 = now_ms();
        std::unique_ptr<paint::Pic> pic;
        {
            c_read_stream in(platform::to_program_path(argv[1]));
            pic.reset(paint::load_psd(&tiles, &in));
        }
        const double t1 = now_ms();
        std::printf("read %.0f ms, %d layers\n", t1 - t0, pic->layer_count());
        if (argc == 3) {
            c_write_stream out(platform::to_program_path(argv[2]));
            paint::save_psd(pic.get(), &out);
            out.close();
            std::printf("write %.0f ms\n", now_ms() - t1);
        }
        std::printf("peak %ld KB\n", peak_rss_kb());
    } catch (const char* e) {
        std::fprintf(stderr, "failed: %s\n", e);
        rc = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        rc = 1;
    }
    use_app_pools(nullptr, nullptr);
    return rc;
}
