// Opening a picture of many empty layers into the layer list, as the program does with a PSD of
// that many layers: a 640 x 480 PSD of n empty layers (written once per n into a temporary
// file) is read, and a fresh layer list (LayerCtrls, 160 x 300 on the offscreen platform)
// attaches it, shows it and paints (BM_OpenIntoLayerList).  Then, timed on their own, every
// layer's thumbnail is made as the idle passes make them, each announced to the list, and the
// list paints again (BM_ThumbnailsIntoLayerList).  n runs from 1,000 to 32,767, the most layers
// a PSD holds.  Counter "us_per_layer": the time divided by n; the same figure at every n is
// linear growth.
//
// References, in the same run and on the same files: the read alone (BM_ReadManyLayers: the
// reader's share of the open), and Qt's own list widget (QListWidget) filled with the same n
// layer names, shown and painted (BM_QtListOfNames): a list that Qt makes in linear time, so the
// ratio of the layer list's time to it stays flat when the layer list is linear.
#include "bench/app_pools.h"
#include "bench/gui_app.h"
#include "document/layer_thumbnails.h"
#include "document/picture.h"
#include "formats/psd_reader.h"
#include "formats/psd_writer.h"
#include "foundation/stream.h"
#include "platform/path_map.h"
#include "raster/layer.h"
#include "raster/tile_mgr.h"
#include "ui/panels/layer_ctrls.h"

#include <QApplication>
#include <QCoreApplication>
#include <QListWidget>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int W = 640;
constexpr int H = 480;

struct bench_pools {
    bench_pools() { use_app_pools(&tiles, &sc_tiles); }
    ~bench_pools() { use_app_pools(nullptr, nullptr); }
    paint::TileMgr tiles;
    paint::ScTileMgr sc_tiles;
};

bench_pools& pools()
{
    static bench_pools* p = new bench_pools;
    return *p;
}

// The temporary files, one per layer count, removed at exit.
struct picture_files {
    ~picture_files()
    {
        for (const auto& f : files)
            std::remove(platform::to_system_path(f.second).c_str());
    }
    std::map<int, std::string> files;
};

// The PSD of n empty layers named "Layer 1" (bottom) to "Layer n".
const std::string& picture_file(int n)
{
    static picture_files made;
    auto found = made.files.find(n);
    if (found != made.files.end())
        return found->second;
    char tmpl[] = "/tmp/qvbench-layers-XXXXXX";
    const int fd = mkstemp(tmpl);
    if (fd >= 0)
        close(fd);
    const std::string path = platform::to_program_path(tmpl);
    {
        paint::Pic pic(&pools().tiles, W, H);
        for (int i = 0; i < n; ++i)
            pic.layers->insert_new_layer(i)->name = "Layer " + std::to_string(i + 1);
        pic.rebuild_layer_tree();
        pic.set_current_layer(pic.layer_at(n - 1));
        c_write_stream out(path);
        paint::save_psd(&pic, &out);
        out.close();
    }
    return made.files[n] = path;
}

std::unique_ptr<paint::Pic> read_picture(int n)
{
    c_read_stream in(picture_file(n));
    return std::unique_ptr<paint::Pic>(paint::load_psd(&pools().tiles, &in));
}

// Every posted event delivered, the paints included.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

double seconds_since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The iteration's own time, and the counter from the times of all iterations.
struct timing {
    explicit timing(benchmark::State& s) : state(s) {}
    ~timing()
    {
        const double n = static_cast<double>(state.range(0));
        if (state.iterations() > 0)
            state.counters["us_per_layer"] = total / static_cast<double>(state.iterations()) / n * 1e6;
    }
    void add(double seconds)
    {
        state.SetIterationTime(seconds);
        total += seconds;
    }
    benchmark::State& state;
    double total = 0;
};

// The picture read and a new list attached to it, shown and painted; the seconds it took, or
// -1 when the picture was not read.
double open_into_list(int n, std::unique_ptr<paint::Pic>& pic, std::unique_ptr<LayerCtrls>& list)
{
    const auto t0 = std::chrono::steady_clock::now();
    pic = read_picture(n);
    if (!pic || pic->layer_count() != n)
        return -1;
    list = std::make_unique<LayerCtrls>();
    list->resize(160, 300);
    list->show();
    list->set_picture(pic.get());
    settle();
    return seconds_since(t0);
}

// thumbnails: whether the time is that of the thumbnails made after the open.
void run_open(benchmark::State& state, bool thumbnails)
{
    gui_app();
    const int n = static_cast<int>(state.range(0));
    picture_file(n);
    timing times(state);
    for (auto _ : state) {
        std::unique_ptr<paint::Pic> pic;
        std::unique_ptr<LayerCtrls> list;
        const double opened = open_into_list(n, pic, list);
        if (opened < 0) {
            state.SkipWithError("the picture was not read");
            return;
        }
        if (thumbnails) {
            const auto t0 = std::chrono::steady_clock::now();
            int budget = INT_MAX;
            std::uint8_t done = 1;
            paint::update_layer_thumbnails(pic.get(), budget, done, 2);
            settle();
            times.add(seconds_since(t0));
        } else {
            times.add(opened);
        }
        list.reset();
        pic.reset();
        settle();
    }
}

void BM_OpenIntoLayerList(benchmark::State& state)
{
    run_open(state, false);
}

void BM_ThumbnailsIntoLayerList(benchmark::State& state)
{
    run_open(state, true);
}

void BM_ReadManyLayers(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    picture_file(n);
    timing times(state);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        std::unique_ptr<paint::Pic> pic = read_picture(n);
        benchmark::DoNotOptimize(pic.get());
        times.add(seconds_since(t0));
    }
}

void BM_QtListOfNames(benchmark::State& state)
{
    gui_app();
    const int n = static_cast<int>(state.range(0));
    timing times(state);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        auto list = std::make_unique<QListWidget>();
        list->resize(160, 300);
        for (int i = n; i >= 1; --i)
            list->addItem(QStringLiteral("Layer %1").arg(i));
        list->show();
        settle();
        times.add(seconds_since(t0));
        list.reset();
        settle();
    }
}

// The cases of a count side by side, so that the machine's load meets them alike.
const bool registered = [] {
    auto add = [](const char* name, void (*run)(benchmark::State&), int n) {
        benchmark::RegisterBenchmark(name, run)
            ->Arg(n)
            ->ArgName("layers")
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
    };
    for (int n : {1000, 2000, 4000, 8000, 16000, 32767}) {
        add("BM_OpenIntoLayerList", BM_OpenIntoLayerList, n);
        add("BM_ThumbnailsIntoLayerList", BM_ThumbnailsIntoLayerList, n);
        add("BM_ReadManyLayers", BM_ReadManyLayers, n);
        add("BM_QtListOfNames", BM_QtListOfNames, n);
    }
    return true;
}();

} // namespace
