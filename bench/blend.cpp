// Blend kernels over one 4,096-pixel row (a whole tile), every mode in both families, beside
// a plain copy of the same bytes for scale.  The "s/px" counter is the time per pixel
// (3.5n is 3.5 nanoseconds).
#include "raster/blend.h"

#include "foundation/edition.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int N = 4096;
constexpr int PB = paint::PIXEL_BYTES;

struct Rows {
    std::vector<std::uint8_t> src, dst, table;
    Rows() : src(N * PB), dst(N * PB), table(256)
    {
        std::mt19937 gen(12345);
        for (auto& b : src)
            b = static_cast<std::uint8_t>(gen());
        for (auto& b : dst)
            b = static_cast<std::uint8_t>(gen());
        for (int i = 0; i < 256; ++i)
            table[i] = static_cast<std::uint8_t>(i * 200 / 255);
    }
};

void per_pixel(benchmark::State& state)
{
    state.counters["s/px"] = benchmark::Counter(
        static_cast<double>(N),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void bm_copy(benchmark::State& state)
{
    Rows r;
    for (auto _ : state) {
        std::memcpy(r.dst.data(), r.src.data(), r.dst.size());
        benchmark::DoNotOptimize(r.dst.data());
        benchmark::ClobberMemory();
    }
    per_pixel(state);
}

// Alpha-keeping: the weights are the source alphas at the pixel stride, as for a layer at
// full opacity.  The destination is blended over and over, which keeps it a valid picture.
void bm_keep(benchmark::State& state, std::uint32_t key)
{
    Rows r;
    for (auto _ : state) {
        paint::blend_row(r.dst.data(), r.src.data(), r.src.data() + PB - 1, PB, N, key, nullptr);
        benchmark::ClobberMemory();
    }
    per_pixel(state);
}

// Alpha-combining: identity table for the destination, an opacity table for the source, the
// result written to a third row so that the inputs stay the same every pass.
void bm_combine(benchmark::State& state, std::uint32_t key)
{
    Rows r;
    std::vector<std::uint8_t> out(N * PB);
    for (auto _ : state) {
        paint::blend_row_alpha(out.data(), r.dst.data(), r.src.data(), N,
                               paint::blend_identity_table, r.table.data(), key);
        benchmark::ClobberMemory();
    }
    per_pixel(state);
}

void bm_over(benchmark::State& state)
{
    Rows r;
    std::vector<std::uint8_t> out(N * PB);
    for (auto _ : state) {
        paint::over_row(out.data(), r.dst.data(), r.src.data(), N);
        benchmark::ClobberMemory();
    }
    per_pixel(state);
}

const char* const keys[] = {"norm", "mul ", "scrn", "over", "hLit", "lddg", "sub ",
                            "div ", "idiv", "lbrn", "lLit", "pLit", "vLit", "dark",
                            "lite", "diff", "smud", "colr"};

int register_all()
{
    benchmark::RegisterBenchmark("copy", bm_copy);
    for (const char* k : keys) {
        const std::uint32_t key = paint::make_blend_key(k[0], k[1], k[2], k[3]);
        if (!paint::blend_keep_kernel(key))
            continue; // no kernel in this edition
        std::string name(k);
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        benchmark::RegisterBenchmark(("keep/" + name).c_str(), bm_keep, key);
        benchmark::RegisterBenchmark(("combine/" + name).c_str(), bm_combine, key);
    }
    benchmark::RegisterBenchmark("over_row", bm_over);
    return 0;
}

const int registered = register_all();

} // namespace
