// Buffered small writes and reads through the file streams, and PackBits coding.
#include "foundation/packbits.h"
#include "foundation/stream.h"
#include "platform/path_map.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A fresh file name under the temporary folder, in the program's path form.
std::string temp_path()
{
    // mkstemp overwrites the six X's in place, so this must be a writable array; afterwards it
    // holds the real name.
    char tmpl[] = "/tmp/qvbench-XXXXXX";
    int fd = mkstemp(tmpl);
    // Only the name is wanted. The empty file stays on disk and keeps the name taken until the
    // benchmark unlinks it.
    if (fd >= 0)
        close(fd);
    return platform::to_program_path(tmpl);
}

// Every iteration opens the same path again, so the time covers opening, writing and closing, not
// the writes alone.
void BM_WriteStreamInts(benchmark::State& state)
{
    std::string path = temp_path();
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        c_write_stream s(path);
        for (int i = 0; i < count; ++i)
            stream_write_int(s, i);
        s.close();
    }
    // Four bytes an int: the argument 1 << 18 makes 1 MiB an iteration.
    state.SetBytesProcessed(state.iterations() * count * 4);
    unlink(platform::to_system_path(path).c_str());
}
BENCHMARK(BM_WriteStreamInts)->Arg(1 << 18);

void BM_ReadStreamInts(benchmark::State& state)
{
    std::string path = temp_path();
    const int count = static_cast<int>(state.range(0));
    {
        // The file is written once, before the timed loop, and closed before the first reader
        // opens it.
        c_write_stream s(path);
        for (int i = 0; i < count; ++i)
            stream_write_int(s, i);
        s.close();
    }
    for (auto _ : state) {
        c_read_stream s(path);
        long long sum = 0;
        for (int i = 0; i < count; ++i)
            sum += stream_read_int(s);
        // Using the sum keeps the compiler from dropping the reads.
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * count * 4);
    unlink(platform::to_system_path(path).c_str());
}
BENCHMARK(BM_ReadStreamInts)->Arg(1 << 18);

// A tile-like row mix: runs of one value and noisy stretches.
std::vector<unsigned char> row_data(int size)
{
    std::vector<unsigned char> data;
    // The fixed seed gives the same bytes in every run, so timings stay comparable.
    std::mt19937 rng(5);
    while (static_cast<int>(data.size()) < size) {
        // Stretches are 1 to 64 bytes long; the last is cut short where the data reaches `size`.
        int len = 1 + static_cast<int>(rng() % 64);
        bool run = rng() % 2;
        unsigned char v = static_cast<unsigned char>(rng());
        for (int i = 0; i < len && static_cast<int>(data.size()) < size; ++i)
            data.push_back(run ? v : static_cast<unsigned char>(rng()));
    }
    return data;
}

void BM_PackBitsSize(benchmark::State& state)
{
    std::vector<unsigned char> data = row_data(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(packbits_size(data.data(), static_cast<int>(data.size())));
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(data.size()));
}
BENCHMARK(BM_PackBitsSize)->Arg(4096)->Arg(1 << 20);

void BM_PackBitsWriteAndRead(benchmark::State& state)
{
    std::vector<unsigned char> data = row_data(static_cast<int>(state.range(0)));
    std::vector<unsigned char> out(data.size());
    std::string path = temp_path();
    for (auto _ : state) {
        // The writer's result is handed to the reader below, so it has to outlive the inner block.
        int packed;
        {
            c_write_stream w(path);
            packed = w.write_packbits(data.data(), static_cast<int>(data.size()));
            w.close();
        }
        c_read_stream r(path);
        r.read_packbits(out.data(), static_cast<int>(out.size()), packed);
    }
    // Counts the unpacked bytes once per round trip, though each iteration both packs and unpacks
    // them.
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(data.size()));
    unlink(platform::to_system_path(path).c_str());
}
BENCHMARK(BM_PackBitsWriteAndRead)->Arg(1 << 20);

} // namespace
