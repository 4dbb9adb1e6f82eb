// Blend kernels over one 4,096-pixel row (a whole tile), every mode in both families and both
// kernel forms, beside a plain copy of the same bytes for scale and pixman compositing the
// same premultiplied bytes as the reference (OVER, MULTIPLY, SCREEN, OVERLAY on a8r8g8b8; in
// the grayscale edition pixman still blends 4,096 four-byte pixels, so the comparison is per
// pixel).  The "s/px" counter is the time per pixel (3.5n is 3.5 nanoseconds).
//
// Every case runs on pixels whose alphas spread over 0..255; the normal kernels and pixman's
// OVER run again on a typical layer (typical/...).
//
// Names: keep/<mode> and combine/<mode> are the kernels the program uses, plain/keep/<mode>
// and plain/combine/<mode> the plain loops where they differ, sse2/... the SSE2 loops of the
// normal kernels where the processor runs faster ones, avx2/... the AVX2 loop of the normal
// combining kernel where the processor runs the AVX-512 one, pixman/<op> the reference.
//
// against/pixman/norm and typical/against/pixman/norm put the normal combining kernel and pixman's
// OVER side by side in one run, interleaved a few passes at a time, so that a machine whose speed
// drifts moves both sides alike: "s/px" is ours, "pixman_s/px" pixman's and "ratio" pixman's time
// over ours (1 or more: ours is at least as fast).  against/pixman_opacity/norm and its typical
// form do the same with pixman compositing through a solid mask of the layer's opacity, the work
// our kernel does; pixman's plain OVER leaves the opacity out.
#include "raster/blend.h"

#include "foundation/edition.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int N = 4096;
constexpr int PB = paint::PIXEL_BYTES;

// Premultiplied pixels: every colour byte at most the pixel's alpha, the alphas spread over
// 0..255 so that no whole block is opaque or transparent by chance more than a picture would.
std::vector<std::uint8_t> premultiplied(int pixels, int pixel_bytes, std::uint32_t seed)
{
    std::mt19937 gen(seed);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(pixels * pixel_bytes));
    for (int i = 0; i < pixels; ++i) {
        const unsigned a = gen() & 0xFF;
        for (int c = 0; c < pixel_bytes - 1; ++c)
            row[i * pixel_bytes + c] = static_cast<std::uint8_t>(gen() % (a + 1));
        row[i * pixel_bytes + pixel_bytes - 1] = static_cast<std::uint8_t>(a);
    }
    return row;
}

// A layer as pictures have them: runs of transparent and of opaque pixels, with one to three
// antialiased pixels of any alpha where a run ends.
std::vector<std::uint8_t> typical_layer(int pixels, int pixel_bytes, std::uint32_t seed)
{
    std::mt19937 gen(seed);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(pixels * pixel_bytes));
    bool opaque = (seed & 1) != 0;
    int i = 0;
    auto put = [&](unsigned a) {
        for (int c = 0; c < pixel_bytes - 1; ++c)
            row[i * pixel_bytes + c] = static_cast<std::uint8_t>(gen() % (a + 1));
        row[i * pixel_bytes + pixel_bytes - 1] = static_cast<std::uint8_t>(a);
        ++i;
    };
    while (i < pixels) {
        for (int run = 8 + static_cast<int>(gen() % 120); run > 0 && i < pixels; --run)
            put(opaque ? 255 : 0);
        for (int edge = 1 + static_cast<int>(gen() % 3); edge > 0 && i < pixels; --edge)
            put(1 + gen() % 254);
        opaque = !opaque;
    }
    return row;
}

// The two data sets: alphas spread evenly, or a typical layer.
enum class data { random, typical };

std::vector<std::uint8_t> pixels_of(data set, int pixel_bytes, std::uint32_t seed)
{
    return set == data::random ? premultiplied(N, pixel_bytes, seed)
                               : typical_layer(N, pixel_bytes, seed);
}

struct Rows {
    std::vector<std::uint8_t> src, dst, table;
    explicit Rows(data set = data::random)
        : src(pixels_of(set, PB, 12345)), dst(pixels_of(set, PB, 54321)), table(256)
    {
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
void bm_keep(benchmark::State& state, std::uint32_t key, paint::blend_kernel_form form,
             data set)
{
    Rows r(set);
    const paint::blend_keep_kernel_t kernel = paint::blend_keep_kernel(key, form);
    for (auto _ : state) {
        kernel(r.dst.data(), r.src.data(), r.src.data() + PB - 1, PB, N);
        benchmark::ClobberMemory();
    }
    per_pixel(state);
}

// Alpha-combining: identity table for the destination, an opacity table for the source, the
// result written to a third row so that the inputs stay the same every pass.
void bm_combine(benchmark::State& state, std::uint32_t key, paint::blend_kernel_form form,
                data set)
{
    Rows r(set);
    std::vector<std::uint8_t> out(N * PB);
    const paint::blend_alpha_kernel_t kernel = paint::blend_alpha_kernel(key, form);
    for (auto _ : state) {
        kernel(out.data(), r.dst.data(), r.src.data(), N, paint::blend_identity_table,
               r.table.data());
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

// Two 64 x 64 a8r8g8b8 tiles of premultiplied pixels as pixman images: the first composited
// onto the second, in place, through a solid mask of the given alpha where one is given (a
// layer's opacity, as the combining kernels apply it).
class PixmanTiles {
public:
    explicit PixmanTiles(data set, int opacity = -1)
        : src_(pixels_of(set, 4, 12345)), dst_(pixels_of(set, 4, 54321)), s_(image(src_)), d_(image(dst_)),
          m_(opacity < 0 ? nullptr : solid(opacity))
    {
    }
    PixmanTiles(const PixmanTiles&) = delete;
    PixmanTiles& operator=(const PixmanTiles&) = delete;
    ~PixmanTiles()
    {
        pixman_image_unref(s_);
        pixman_image_unref(d_);
        if (m_)
            pixman_image_unref(m_);
    }
    void composite(pixman_op_t op)
    {
        pixman_image_composite32(op, s_, m_, d_, 0, 0, 0, 0, 0, 0, 64, 64);
    }

private:
    static pixman_image_t* image(std::vector<std::uint8_t>& bits)
    {
        return pixman_image_create_bits(PIXMAN_a8r8g8b8, 64, 64,
                                        reinterpret_cast<std::uint32_t*>(bits.data()), 64 * 4);
    }
    static pixman_image_t* solid(int alpha)
    {
        const pixman_color_t colour = {0, 0, 0, static_cast<std::uint16_t>(alpha * 257)};
        return pixman_image_create_solid_fill(&colour);
    }
    std::vector<std::uint8_t> src_, dst_;
    pixman_image_t* s_;
    pixman_image_t* d_;
    pixman_image_t* m_;
};

// pixman compositing a tile onto another, in place.
void bm_pixman(benchmark::State& state, pixman_op_t op, data set)
{
    PixmanTiles tiles(set);
    for (auto _ : state) {
        tiles.composite(op);
        benchmark::ClobberMemory();
    }
    per_pixel(state);
}

// Two sides on the same pixels, 32 passes of each in turn an iteration, so that both meet the
// same host (with 8, the first side paid noticeably for its first pass after the other's):
// "s/px" for `ours`, `their_counter` for `theirs`, and "ratio", their time over ours.
template <class Ours, class Theirs>
void run_in_turn(benchmark::State& state, Ours ours, Theirs theirs, const char* their_counter)
{
    using clock = std::chrono::steady_clock;
    constexpr int PASSES = 32;
    double ours_s = 0, theirs_s = 0;
    for (auto _ : state) {
        const auto t0 = clock::now();
        for (int k = 0; k < PASSES; ++k) {
            ours();
            benchmark::ClobberMemory();
        }
        const auto t1 = clock::now();
        for (int k = 0; k < PASSES; ++k) {
            theirs();
            benchmark::ClobberMemory();
        }
        const auto t2 = clock::now();
        ours_s += std::chrono::duration<double>(t1 - t0).count();
        theirs_s += std::chrono::duration<double>(t2 - t1).count();
    }
    const double pixels = static_cast<double>(state.iterations()) * PASSES * N;
    state.counters["s/px"] = ours_s / pixels;
    state.counters[their_counter] = theirs_s / pixels;
    state.counters["ratio"] = ours_s > 0 ? theirs_s / ours_s : 0.0;
}

// The normal combining kernel against pixman's OVER; each side's inputs as in bm_combine and
// bm_pixman.  With `with_opacity` pixman composites through a solid mask of the layer opacity our
// kernel applies (its table's last entry), so that both sides do the same work.
void bm_against_pixman(benchmark::State& state, data set, bool with_opacity)
{
    Rows r(set);
    std::vector<std::uint8_t> out(N * PB);
    const paint::blend_alpha_kernel_t kernel = paint::blend_alpha_kernel(paint::BLEND_NORM);
    PixmanTiles tiles(set, with_opacity ? r.table[255] : -1);
    run_in_turn(
        state,
        [&] {
            kernel(out.data(), r.dst.data(), r.src.data(), N, paint::blend_identity_table,
                   r.table.data());
        },
        [&] { tiles.composite(PIXMAN_OP_OVER); }, "pixman_s/px");
}

// A mode's kernel of either family against its plain loop ("ratio": the plain loop's time over
// the kernel's); alpha-keeping passes each on their own copy of the destination.
enum class family { keep, combine };

void bm_against_plain(benchmark::State& state, std::uint32_t key, family fam, data set)
{
    Rows r(set);
    std::vector<std::uint8_t> plain_dst = r.dst, out(N * PB);
    const auto plain = paint::blend_kernel_form::plain;
    if (fam == family::keep) {
        const paint::blend_keep_kernel_t ours = paint::blend_keep_kernel(key);
        const paint::blend_keep_kernel_t theirs = paint::blend_keep_kernel(key, plain);
        const std::uint8_t* w = r.src.data() + PB - 1;
        run_in_turn(
            state, [&] { ours(r.dst.data(), r.src.data(), w, PB, N); },
            [&] { theirs(plain_dst.data(), r.src.data(), w, PB, N); }, "plain_s/px");
        return;
    }
    const paint::blend_alpha_kernel_t ours = paint::blend_alpha_kernel(key);
    const paint::blend_alpha_kernel_t theirs = paint::blend_alpha_kernel(key, plain);
    auto pass = [&](paint::blend_alpha_kernel_t kernel) {
        kernel(out.data(), r.dst.data(), r.src.data(), N, paint::blend_identity_table,
               r.table.data());
    };
    run_in_turn(state, [&] { pass(ours); }, [&] { pass(theirs); }, "plain_s/px");
}

std::string mode_name(std::uint32_t key)
{
    std::string name = paint::blend_key_text(key);
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

int register_all()
{
    const auto best = paint::blend_kernel_form::best, plain = paint::blend_kernel_form::plain;
    benchmark::RegisterBenchmark("copy", bm_copy);
    const data rnd = data::random;
    benchmark::RegisterBenchmark("pixman/over", bm_pixman, PIXMAN_OP_OVER, rnd);
    benchmark::RegisterBenchmark("pixman/multiply", bm_pixman, PIXMAN_OP_MULTIPLY, rnd);
    benchmark::RegisterBenchmark("pixman/screen", bm_pixman, PIXMAN_OP_SCREEN, rnd);
    benchmark::RegisterBenchmark("pixman/overlay", bm_pixman, PIXMAN_OP_OVERLAY, rnd);
    for (const paint::blend_mode_info& m : paint::blend_modes) {
        const paint::blend_keep_kernel_t keep = paint::blend_keep_kernel(m.key);
        if (!keep || m.key == paint::BLEND_QASS)
            continue; // no kernel of its own in this edition
        const std::string name = mode_name(m.key);
        benchmark::RegisterBenchmark(("keep/" + name).c_str(), bm_keep, m.key, best, rnd);
        if (keep != paint::blend_keep_kernel(m.key, plain)) {
            benchmark::RegisterBenchmark(("plain/keep/" + name).c_str(), bm_keep, m.key, plain,
                                         rnd);
            benchmark::RegisterBenchmark(("against/plain/keep/" + name).c_str(),
                                         bm_against_plain, m.key, family::keep, rnd);
            benchmark::RegisterBenchmark(("typical/against/plain/keep/" + name).c_str(),
                                         bm_against_plain, m.key, family::keep, data::typical);
        }
        benchmark::RegisterBenchmark(("combine/" + name).c_str(), bm_combine, m.key, best, rnd);
        if (paint::blend_alpha_kernel(m.key) != paint::blend_alpha_kernel(m.key, plain)) {
            benchmark::RegisterBenchmark(("plain/combine/" + name).c_str(), bm_combine, m.key,
                                         plain, rnd);
            benchmark::RegisterBenchmark(("against/plain/combine/" + name).c_str(),
                                         bm_against_plain, m.key, family::combine, rnd);
        }
    }
    // The SSE2 loops of the normal kernels where the processor runs faster ones.
    const auto sse2 = paint::blend_kernel_form::sse2;
    const bool own_sse2 = paint::blend_keep_kernel(paint::BLEND_NORM, sse2)
                          != paint::blend_keep_kernel(paint::BLEND_NORM, best);
    if (own_sse2) {
        benchmark::RegisterBenchmark("sse2/keep/norm", bm_keep, paint::BLEND_NORM, sse2, rnd);
        benchmark::RegisterBenchmark("sse2/combine/norm", bm_combine, paint::BLEND_NORM, sse2,
                                     rnd);
    }
    // The AVX2 loop of the normal combining kernel where the processor runs the AVX-512 one.
    const auto avx2 = paint::blend_kernel_form::avx2;
    const bool own_avx2 = paint::blend_kernel_form_available(paint::blend_kernel_form::avx512)
                          && paint::blend_alpha_kernel(paint::BLEND_NORM, avx2)
                                 != paint::blend_alpha_kernel(paint::BLEND_NORM, best);
    if (own_avx2)
        benchmark::RegisterBenchmark("avx2/combine/norm", bm_combine, paint::BLEND_NORM, avx2, rnd);
    benchmark::RegisterBenchmark("over_row", bm_over);
    benchmark::RegisterBenchmark("against/pixman/norm", bm_against_pixman, rnd, false);
    benchmark::RegisterBenchmark("typical/against/pixman/norm", bm_against_pixman,
                                 data::typical, false);
    benchmark::RegisterBenchmark("against/pixman_opacity/norm", bm_against_pixman, rnd, true);
    benchmark::RegisterBenchmark("typical/against/pixman_opacity/norm", bm_against_pixman,
                                 data::typical, true);
    // The normal kernels and pixman's OVER again on a typical layer.
    const data typ = data::typical;
    benchmark::RegisterBenchmark("typical/pixman/over", bm_pixman, PIXMAN_OP_OVER, typ);
    benchmark::RegisterBenchmark("typical/keep/norm", bm_keep, paint::BLEND_NORM, best, typ);
    benchmark::RegisterBenchmark("typical/plain/keep/norm", bm_keep, paint::BLEND_NORM, plain,
                                 typ);
    benchmark::RegisterBenchmark("typical/combine/norm", bm_combine, paint::BLEND_NORM, best,
                                 typ);
    benchmark::RegisterBenchmark("typical/plain/combine/norm", bm_combine, paint::BLEND_NORM,
                                 plain, typ);
    if (own_avx2)
        benchmark::RegisterBenchmark("typical/avx2/combine/norm", bm_combine, paint::BLEND_NORM,
                                     avx2, typ);
    if (own_sse2) {
        benchmark::RegisterBenchmark("typical/sse2/keep/norm", bm_keep, paint::BLEND_NORM, sse2,
                                     typ);
        benchmark::RegisterBenchmark("typical/sse2/combine/norm", bm_combine, paint::BLEND_NORM,
                                     sse2, typ);
    }
    return 0;
}

const int registered = register_all();

} // namespace
