// Opening a large picture until its canvas has finished drawing, as a person starts the program:
// a 4096 x 4096 PSD of ten layers (bench/ten_layer_picture.h) is written into a temporary
// folder, the edition's program (build/quorvel/quorvel or build/ashquor/ashquor, copied with its
// resources into that folder) starts on it under its own virtual X screen (`xvfb-run -a`) with
// QV_DEBUG_SNAPSHOT set, and the time runs until the program writes its debug snapshot, which it
// does once the canvas has drawn everything.  The program is then ended.  A canvas that never
// finishes fails the case after two minutes.
//
// Counter "seconds": from the start of the program to the snapshot.  QV_PROCESSORS is passed
// on: all_cpus:0 runs the program with one processor, all_cpus:1 with every one.  With QV_BENCH_KEEP
// set the temporary folder stays.
#include "bench/app_pools.h"
#include "bench/processors.h"
#include "bench/ten_layer_picture.h"
#include "document/picture.h"
#include "formats/psd_writer.h"
#include "foundation/edition.h"
#include "foundation/stream.h"
#include "platform/path_map.h"
#include "raster/tile_mgr.h"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace {

constexpr int SIDE = 4096;
constexpr double PATIENCE_S = 120;

bool exists(const std::string& path)
{
    struct stat st{};
    return stat(path.c_str(), &st) == 0;
}

// The folder of the benchmark's executable.
std::string own_folder()
{
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return ".";
    std::string path(buf, static_cast<size_t>(n));
    return path.substr(0, path.rfind('/'));
}

std::string program_name()
{
    return paint::GRAY_EDITION ? "ashquor" : "quorvel";
}

// A fresh temporary folder holding a copy of the program's folder and the picture.
struct work_folder {
    work_folder()
    {
        char tmpl[] = "/tmp/qvbench-open-XXXXXX";
        const char* made = mkdtemp(tmpl);
        path = made ? made : "";
    }
    ~work_folder()
    {
        // QV_BENCH_KEEP keeps the folder (the picture, the program's output) for a look.
        if (!path.empty() && !std::getenv("QV_BENCH_KEEP"))
            std::system(("rm -rf '" + path + "'").c_str());
    }
    std::string path;
};

bool write_picture(const std::string& file)
{
    paint::TileMgr tiles;
    paint::ScTileMgr sc_tiles;
    use_app_pools(&tiles, &sc_tiles);
    bool ok = false;
    {
        auto pic = std::make_unique<paint::Pic>(&tiles, SIDE, SIDE);
        fill_ten_layers(pic.get());
        c_write_stream out(platform::to_program_path(file));
        ok = paint::save_psd(pic.get(), &out);
        out.close();
    }
    use_app_pools(nullptr, nullptr);
    return ok && exists(file);
}

// Starts the program in its own process group; the group's id, or -1.
pid_t start_program(const std::string& folder, const std::string& picture, int processors)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    setpgid(0, 0);
    const std::string program = folder + "/" + program_name();
    const std::string cpus = "QV_PROCESSORS=" + std::to_string(processors);
    const std::string log = folder + "/out.txt";
    freopen(log.c_str(), "w", stdout);
    freopen(log.c_str(), "a", stderr);
    execlp("xvfb-run", "xvfb-run", "-a", "-s", "-screen 0 1920x1080x24", "env", "QT_QPA_PLATFORM=xcb",
           "QV_DEBUG_SNAPSHOT=1", cpus.c_str(), program.c_str(), picture.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

void end_program(pid_t group)
{
    if (group <= 0)
        return;
    kill(-group, SIGTERM);
    for (int i = 0; i < 50; ++i) {
        if (waitpid(group, nullptr, WNOHANG) == group)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(-group, SIGKILL);
    waitpid(group, nullptr, 0);
}

// arg: all processors.
void BM_OpenToFinishedCanvas(benchmark::State& state)
{
    const std::string program_folder = own_folder() + "/../" + program_name();
    if (!exists(program_folder + "/" + program_name())) {
        state.SkipWithError(("not built: " + program_folder + "/" + program_name()).c_str());
        return;
    }
    const int processors = state.range(0) ? qvbench::all_processors() : 1;
    work_folder work;
    const std::string picture = work.path + "/ten_layers.psd";
    if (work.path.empty() || !write_picture(picture)) {
        state.SkipWithError("the picture could not be written");
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string folder = work.path + "/program";
        std::system(("rm -rf '" + folder + "' && cp -r '" + program_folder + "' '" + folder + "' && rm -rf '" +
                     folder + "/config' '" + folder + "/debug'")
                        .c_str());
        const std::string snapshot = folder + "/debug/snapshot.txt";
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const pid_t group = start_program(folder, picture, processors);
        bool finished = false;
        for (;;) {
            if (exists(snapshot)) {
                finished = true;
                break;
            }
            if (std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() > PATIENCE_S ||
                waitpid(group, nullptr, WNOHANG) == group)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        end_program(group);
        state.ResumeTiming();
        if (!finished) {
            state.SkipWithError("the canvas never finished drawing (no debug snapshot)");
            return;
        }
    }
    state.counters["seconds"] = seconds;
}
BENCHMARK(BM_OpenToFinishedCanvas)
    ->ArgName("all_cpus")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace
