// The painting kernels against a reference written out from their formulas, over a table of
// cells, sources and coverages that includes the boundary values, plus the cases that pin the
// formulas' meaning.
#include "brush/paint_kernels.h"

#include "brush/kernel_kind.h"
#include "foundation/edition.h"
#include "foundation/hsv.h"
#include "tests/support/app_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace paint;
using u64 = std::uint64_t;

namespace {

constexpr int NCH = COLOR_CHANNELS;

// ---- Reference formulas: 64-bit arithmetic, wrapped to 32 bits where the formula says so ----

u64 W(u64 x) { return x & 0xFFFFFFFFull; }
// Turns a 16-bit value into an 8-bit weight. 254 gives (65278 + 127) >> 16 = 0 and 255 gives 1, so
// values below 255 count as nothing; 65280 gives 255, and anything above it 256.
u64 rw8(u64 x) { return (x * 257 + 127) >> 16; }
// x over y with 65536 as one. Two values of 65280 give 130560 - 65025 = 65535, so repeated
// painting can pass 65280 but still fits 16 bits.
u64 rover(u64 x, u64 y) { return (65536 * (x + y) - x * y) >> 16; }
// x over y with 65280 as one, scaled back by 257 / 65536. Two values of 65280 give 65279, not
// 65280: the rounding loses one.
u64 rover8(u64 x, u64 y) { return ((((65280 * (x + y) - x * y) >> 8) * 257 + 255) >> 16); }
// Arguments taken modulo 2^32 (a colour of 65535 makes 65280 - c wrap), as is the product.
u64 rP(long long x, long long y) { return W((W(W(u64(x)) * W(u64(y))) >> 8) * 257 + 255) >> 16; }

enum class F { mul, scr, lburn, over, add, hlight, llight, plight, dark, light, diff };

// Blends source s with cell colour c, both meant for 0 to 65280. Inputs up to 65535 are let
// through, so a difference can go below zero; the result then wraps as unsigned and
// ref_blend_colour cuts it to 32 bits.
u64 rF(F f, long long s, long long c)
{
    switch (f) {
    // Works on the high bytes alone, so the result is a multiple of 256: 20224 is 79 * 256, and 79
    // times 255 scales back to 79.
    case F::mul: return ((((s >> 8) * (c >> 8)) * 257 + 255) >> 16) * 256;
    // rP(65280, 65280) is 65279, so screening 0 with 0 gives 1.
    case F::scr: return 65280 - rP(65280 - s, 65280 - c);
    case F::lburn: return std::max(0LL, s + c - 65280);
    // The cell's colour chooses the branch: the dark half multiplies, the light half screens. Hard
    // light is the same formula with the source choosing.
    case F::over: return c < 32640 ? 2 * rP(c, s) : 65280 - 2 * rP(65280 - c, 65280 - s);
    case F::add: return std::min(65280LL, s + c);
    case F::hlight: return s < 32640 ? 2 * rP(c, s) : 65280 - 2 * rP(65280 - c, 65280 - s);
    case F::llight:
        if (s < 32640)
            return c < 65280 - 2 * s ? 0 : c + 2 * s - 65280;
        // Unsigned comparison: 130560 - 2s wraps for s above 65280.
        return u64(c) < W(u64(130560 - 2 * s)) ? c + 2 * s - 65280 : 65280;
    case F::plight:
        // The low half caps the cell at 2s, the high half lifts it to at least 2s - 65280: s =
        // 10000 caps at 20000, s = 50000 lifts to 34720.
        if (s < 32640)
            return 2 * s < c ? 2 * s : c;
        return 2 * s - 65280 < c ? c : 2 * s - 65280;
    case F::dark: return std::min(s, c);
    case F::light: return std::max(s, c);
    case F::diff: return std::llabs(c - s);
    }
    return 0;
}

struct KernelPixel {
    // Alpha, then blue, green and red, then the border marks (outer in the high byte, inner in the
    // low) and the stroke mark.
    std::uint16_t cell[CELL_VALUES];
    std::uint16_t src[4]; // colour source entry (blue, green, red, alpha); the colour buffer
    std::uint16_t cov;
};

// The normal kernel on one pixel (also the first half of the border kernel).
bool ref_normal(KernelPixel& p, const std::uint16_t* src)
{
    // The threshold is the 8-bit weight, not the coverage, so coverage up to 254 leaves the cell
    // alone. The border reference uses the returned value to skip its ring step as well.
    const u64 s = rw8(p.cov);
    if (s == 0)
        return false;
    const u64 A = p.cell[0];
    const u64 d = rw8(A);
    // An alpha up to 254 has weight 0: the source replaces the colour outright, so whatever colour
    // a transparent cell carries does not bleed into the first coat.
    if (d == 0) {
        for (int i = 0; i < NCH; ++i)
            p.cell[1 + i] = src[i];
    } else if (GRAY_EDITION) {
        // The two weights, 256s and 256d - m, add up to den, so this is a weighted mean. At s = d
        // = 255 den is 65535 and 32768 is half of it, which rounds to the nearest.
        const u64 m = s * d;
        const u64 den = 256 * (s + d) - m;
        p.cell[1] = std::uint16_t((256 * s * src[0] + (256 * d - m) * p.cell[1] + 32768) / den);
    } else {
        // Here m is the product of the weights scaled by 257 / 256. At s = d = 255 it is 65279 and
        // den is 65281, so adding 65534 goes up by a whole unit: 12800 over 12800 gives 12801.
        const u64 m = (d * s * 257 + 128) >> 8;
        const u64 den = 256 * (s + d) - m;
        for (int i = 0; i < 3; ++i)
            p.cell[1 + i] = std::uint16_t((256 * s * src[i] + (256 * d - m) * p.cell[1 + i] + 65534) / den);
    }
    // Alpha uses the full 16-bit coverage and the alpha read at the start, not the 8-bit weights.
    p.cell[0] = std::uint16_t(rover(p.cov, A));
    return true;
}

// The blend frame's colour into out; the cell's alpha is not changed here.
void ref_blend_colour(F f, const KernelPixel& p, const std::uint16_t* src, std::uint16_t* out)
{
    const u64 A = p.cell[0], cov = p.cov;
    if (A == 0) {
        for (int i = 0; i < NCH; ++i)
            out[i] = src[i];
        return;
    }
    // v is the overlap of cell and coverage, and D their union, the divisor. For an opaque cell at
    // full coverage v is 65279 and D is 65281.
    const u64 v = rP(A, cov);
    const u64 D = W(cov + A - v);
    // The share of the cell that is not opaque. For an alpha above 65280 it wraps and acts as a
    // small negative number in the 32-bit sum below.
    const u64 u = W(65280 - A);
    for (int i = 0; i < NCH; ++i) {
        const u64 s = src[i], c = p.cell[1 + i];
        const u64 fv = W(rF(f, s, c));
        // The channel function counts as far as the cell is opaque and the plain source takes the
        // rest: at alpha 32640 the two have half the weight each.
        const u64 bl = W(((W(W(fv * A) + W(s * u) + 65280)) >> 8) * 257 + 255) >> 16;
        out[i] = std::uint16_t(W(W(cov * bl) + W(c * W(A - v))) / D);
    }
}

void ref_blend(F f, KernelPixel& p)
{
    // Coverage 1 is already enough here, unlike the weight test of ref_normal. The colour goes to
    // a separate array and alpha is written last, because ref_blend_colour needs the cell's old
    // values.
    if (p.cov == 0)
        return;
    std::uint16_t out[3];
    ref_blend_colour(f, p, p.src, out);
    for (int i = 0; i < NCH; ++i)
        p.cell[1 + i] = out[i];
    p.cell[0] = std::uint16_t(rover8(p.cov, p.cell[0]));
}

// Supplement and exchange of the mixing kernels.
void ref_mix(KernelPixel& p, const std::uint16_t* cand, u64 cand_a, int K, int S)
{
    // First the cell moves S / 256 of the way to the candidate: 256 takes it whole, 0 keeps the
    // old cell.
    for (int i = 0; i < NCH; ++i)
        p.cell[1 + i] = std::uint16_t((cand[i] * u64(S) + p.cell[1 + i] * u64(256 - S)) / 256);
    p.cell[0] = std::uint16_t((cand_a * S + p.cell[0] * u64(256 - S)) / 256);
    // Then cell and buffer trade k / 256 of their values. K = 128 at coverage 65280 gives k = 127
    // and w = 129; K = 0 or no coverage gives no exchange.
    const long long k = (u64(K) * p.cov) >> 16, w = 256 - k;
    for (int i = 0; i <= NCH; ++i) {
        const int ci = i < NCH ? 1 + i : 0;
        const int bi = i < NCH ? i : 3;
        // Both old values are read before either is written, or the buffer would take back some of
        // its own colour.
        const long long b = p.src[bi], c = p.cell[ci];
        p.cell[ci] = std::uint16_t((b * k + c * w) / 256);
        p.src[bi] = std::uint16_t((b * w + c * k) / 256);
    }
}

// Erasing is painting on the complement of alpha: alpha 65280 under coverage 256 gives 65535 - 510
// = 65025. What is left below 256 becomes 0, so erasing ends at an empty cell and not at a faint
// rest.
u64 ref_erased(u64 A, u64 c)
{
    const u64 v = 65535 - rover(65535 - A, c);
    return v < 256 ? 0 : v;
}

// ---- The table ----

std::vector<KernelPixel> table()
{
    // The values sit on both sides of the places where the formulas change: weight 0 to 1 at 255,
    // full at 65280, and 65535 beyond it. 10 alphas, 5 colours, 4 sources and 8 coverages make
    // 1600 pixels.
    const int alphas[] = {0, 1, 254, 255, 256, 32640, 65024, 65279, 65280, 65535};
    const int colours[][3] = {{65535, 65535, 65535}, {0, 0, 0}, {65280, 32640, 1},
                              {32639, 32641, 40000}, {12800, 65280, 200}};
    const int sources[][4] = {{0, 0, 0, 0}, {65280, 65280, 65280, 65280}, {32640, 32639, 32641, 100},
                              {1000, 50000, 65280, 65025}};
    const int covs[] = {0, 1, 254, 255, 256, 32640, 65024, 65280};
    std::vector<KernelPixel> out;
    // A fixed seed gives the marks the same values on every run, so a failing pixel index can be
    // found again.
    unsigned r = 12345;
    for (int a : alphas)
        for (const auto& c : colours)
            for (const auto& s : sources)
                for (int cov : covs) {
                    r = r * 1103515245u + 12345u;
                    KernelPixel p{};
                    p.cell[0] = std::uint16_t(a);
                    for (int i = 0; i < 3; ++i)
                        p.cell[1 + i] = std::uint16_t(c[i]);
                    p.cell[4] = std::uint16_t(r >> 8);  // border marks
                    p.cell[5] = std::uint16_t(r >> 20); // stroke mark in the low byte
                    for (int i = 0; i < 4; ++i)
                        p.src[i] = std::uint16_t(s[i]);
                    p.cov = std::uint16_t(cov);
                    out.push_back(p);
                }
    return out;
}

// Runs a kernel over the whole table as one row with a per-pixel colour source (stride 4).
struct RowRun {
    // The vectors own the memory that row points into, so a copied RowRun would still paint into
    // the first one's arrays. px keeps the input, which the failure messages quote.
    std::vector<KernelPixel> px;
    std::vector<std::uint16_t> cells, cov, src, floor;
    std::vector<std::uint8_t> mask;
    c_dab_row row;

    explicit RowRun(const std::vector<KernelPixel>& in) : px(in)
    {
        for (const KernelPixel& p : px) {
            cells.insert(cells.end(), p.cell, p.cell + CELL_VALUES);
            src.insert(src.end(), p.src, p.src + 4);
            cov.push_back(p.cov);
        }
        // The pointers are taken after the loop, as growing a vector can move its storage.
        row.coverage = cov.data();
        row.cells = cells.data();
        row.colour_source = src.data();
        row.colour_stride = 4;
        row.count = int(px.size());
        row.colour = set_color16(30000, 40000, 50000);
    }
    void expect_cells(const std::vector<KernelPixel>& want, const std::string& what) const
    {
        int bad = 0;
        // Stops after five wrong pixels, with one value reported for each, so a broken formula
        // does not print the whole table.
        for (std::size_t i = 0; i < want.size() && bad < 5; ++i)
            for (int v = 0; v < CELL_VALUES; ++v) {
                if (GRAY_EDITION && (v == 2 || v == 3))
                    continue;
                if (cells[i * CELL_VALUES + v] != want[i].cell[v]) {
                    ++bad;
                    ADD_FAILURE() << what << ": pixel " << i << " value " << v << " is "
                                  << cells[i * CELL_VALUES + v] << ", want " << want[i].cell[v]
                                  << " (alpha " << px[i].cell[0] << ", colour " << px[i].cell[1]
                                  << ", source " << px[i].src[0] << ", cov " << px[i].cov << ")";
                    break;
                }
            }
    }
    void expect_buffer(const std::vector<KernelPixel>& want, const std::string& what) const
    {
        for (std::size_t i = 0; i < want.size(); ++i)
            for (int v = 0; v < 4; ++v) {
                // Skips the channels the edition lacks but still compares the buffer's alpha at
                // index 3.
                if (v < 3 && v >= NCH)
                    continue;
                if (src[i * 4 + v] != want[i].src[v]) {
                    ADD_FAILURE() << what << ": buffer " << i << " value " << v;
                    return;
                }
            }
    }
};

struct BlendCase {
    paint_kernel kernel;
    F f;
    const char* name;
};

const BlendCase blend_cases[] = {
    {kernel_multiply, F::mul, "multiply"},        {kernel_screen, F::scr, "screen"},
    {kernel_linear_burn, F::lburn, "linear burn"}, {kernel_overlay, F::over, "overlay"},
    {kernel_add, F::add, "add"},                   {kernel_hard_light, F::hlight, "hard light"},
    {kernel_linear_light, F::llight, "linear light"}, {kernel_pin_light, F::plight, "pin light"},
    {kernel_darken, F::dark, "darken"},            {kernel_lighten, F::light, "lighten"},
    {kernel_difference, F::diff, "difference"},
};

} // namespace

TEST(PaintKernels, NormalFlatAndAdditiveAlphaMatchTheReference)
{
    const std::vector<KernelPixel> in = table();
    {
        RowRun run(in);
        kernel_normal(&run.row);
        std::vector<KernelPixel> want = in;
        for (KernelPixel& p : want)
            ref_normal(p, p.src);
        run.expect_cells(want, "normal");
    }
    {
        RowRun run(in);
        // The flat kernel replaces the colour as soon as the weight is above 0, mixing nothing;
        // alpha alone builds up.
        kernel_beta(&run.row);
        std::vector<KernelPixel> want = in;
        for (KernelPixel& p : want)
            if (rw8(p.cov) > 0) {
                for (int i = 0; i < NCH; ++i)
                    p.cell[1 + i] = p.src[i];
                p.cell[0] = std::uint16_t(rover(p.cov, p.cell[0]));
            }
        run.expect_cells(want, "flat");
    }
    {
        RowRun run(in);
        kernel_add_alpha(&run.row);
        std::vector<KernelPixel> want = in;
        for (KernelPixel& p : want)
            if (rw8(p.cov) > 0) {
                for (int i = 0; i < NCH; ++i)
                    p.cell[1 + i] = p.src[i];
                // In the colour edition alphas add and stop at 65535: 32640 on 65280 would be
                // 97920. The grayscale edition composes them as the normal kernel does.
                p.cell[0] = GRAY_EDITION ? std::uint16_t(rover(p.cov, p.cell[0]))
                                         : std::uint16_t(std::min<u64>(65535, u64(p.cov) + p.cell[0]));
            }
        run.expect_cells(want, "additive alpha");
    }
}

TEST(PaintKernels, NormalColourIsExactForEveryPairOfWeights)
{
    // Every coverage weight against every alpha weight, with colours at the ends and inside
    // the range: the quotients of the colour formula are exact however they are computed.
    const std::uint16_t values[][2] = {{0, 65280}, {65280, 0}, {65535, 1}, {12345, 54321}, {65280, 65280}};
    std::vector<KernelPixel> in;
    for (int s = 1; s < 256; ++s)
        for (int d = 1; d < 256; ++d)
            for (const auto& v : values) {
                KernelPixel p{};
                // s * 256 comes back from rw8 as exactly s, so the loops reach each pair of
                // weights from 1 to 255.
                p.cov = std::uint16_t(s * 256);
                p.cell[0] = std::uint16_t(d * 256);
                for (int i = 0; i < NCH; ++i) {
                    // The channels differ by one from each other, so a kernel that swaps them is
                    // caught; values of 2 or less are left equal, as 1 - 2 would wrap.
                    p.src[i] = std::uint16_t(v[0] - i * (v[0] > 2 ? 1 : 0));
                    p.cell[1 + i] = std::uint16_t(v[1] - i * (v[1] > 2 ? 1 : 0));
                }
                in.push_back(p);
            }
    std::vector<KernelPixel> want = in;
    for (KernelPixel& p : want)
        ref_normal(p, p.src);
    // Four values a colour, and three packed (as the gradation's rows hand them over).
    for (int stride : {4, 3}) {
        RowRun run(in);
        std::vector<std::uint16_t> packed;
        for (const KernelPixel& p : in)
            packed.insert(packed.end(), p.src, p.src + 3);
        // RowRun sets up stride 4; the packed copy takes its place here and has to outlive the
        // kernel call.
        if (stride == 3) {
            run.row.colour_source = packed.data();
            run.row.colour_stride = 3;
        }
        kernel_normal(&run.row);
        run.expect_cells(want, "normal, stride " + std::to_string(stride));
    }
}

TEST(PaintKernels, NormalGivesTheSameCellsForEveryRowLengthAndColourStride)
{
    // The table's pixels, a run of first coats, and coverages beyond 65280 (weight 256, outside the formula's range),
    // painted in rows of 1 to 49 pixels (short rows and row tails take the per-pixel loop,
    // long rows blocks of sixteen and of eight) with one colour for the row (stride 0) or one
    // a pixel (strides 3 and 4): every cell is the reference's, and the cells beyond the range
    // are those of one-pixel rows.
    std::vector<KernelPixel> in = table();
    // A run of first coats (cells of alpha weight 0 all painted), long enough for whole blocks.
    const std::size_t table_size = in.size();
    for (int i = 0; i < 48; ++i) {
        // The step of 37 picks scattered table pixels. Alpha is 0, 84, 168 or 252, all of weight
        // 0; coverage runs from 255, the first that paints, to 64222.
        KernelPixel p = in[std::size_t(i) * 37 % table_size];
        p.cell[0] = std::uint16_t(i % 4 * 84);
        p.cov = std::uint16_t(255 + i * 1361);
        in.push_back(p);
    }
    const std::size_t in_range = in.size();
    // in_range was taken before this loop, so the pixels added here are not picked again. Their
    // coverages lie between 65409 and 65535.
    for (std::size_t i = 0; i < in_range; i += 7) {
        KernelPixel p = in[i];
        p.cov = std::uint16_t(65409 + i % 127);
        in.push_back(p);
    }
    const std::uint16_t one_colour[3] = {30000, 65280, 7};
    for (int stride : {0, 3, 4}) {
        std::vector<std::uint16_t> src;
        for (const KernelPixel& p : in)
            src.insert(src.end(), p.src, p.src + (stride ? stride : 0));
        if (!stride)
            src.assign(one_colour, one_colour + 3);
        std::vector<std::uint16_t> cov;
        for (const KernelPixel& p : in)
            cov.push_back(p.cov);
        auto paint_rows = [&](int length) {
            std::vector<std::uint16_t> cells;
            for (const KernelPixel& p : in)
                cells.insert(cells.end(), p.cell, p.cell + CELL_VALUES);
            for (std::size_t first = 0; first < in.size(); first += std::size_t(length)) {
                c_dab_row row;
                row.coverage = cov.data() + first;
                row.cells = cells.data() + first * CELL_VALUES;
                // At stride 0 the offset is 0 for each row, so all rows read the same colour.
                row.colour_source = src.data() + first * std::size_t(stride);
                row.colour_stride = stride;
                row.count = int(std::min(in.size() - first, std::size_t(length)));
                kernel_normal(&row);
            }
            return cells;
        };
        const std::vector<std::uint16_t> single = paint_rows(1);
        // Lengths on either side of 8, 16 and 32, and mixtures: 25 is a block of sixteen, one of
        // eight and a single pixel, 41 two of sixteen, one of eight and a single pixel.
        for (int length : {1, 5, 7, 8, 9, 15, 16, 17, 25, 31, 32, 41, 49}) {
            const std::vector<std::uint16_t> cells = paint_rows(length);
            for (std::size_t i = 0; i < in.size(); ++i) {
                KernelPixel want = in[i];
                if (i < in_range)
                    ref_normal(want, stride ? want.src : one_colour);
                const std::uint16_t* expected = i < in_range ? want.cell : &single[i * CELL_VALUES];
                for (int v = 0; v < CELL_VALUES; ++v) {
                    if (GRAY_EDITION && (v == 2 || v == 3))
                        continue;
                    ASSERT_EQ(cells[i * CELL_VALUES + v], expected[v])
                        << "stride " << stride << ", rows of " << length << ", pixel " << i << ", value " << v
                        << " (alpha " << in[i].cell[0] << ", colour " << in[i].cell[1] << ", cov " << in[i].cov
                        << ")";
                }
            }
        }
    }
}

TEST(PaintKernels, BlendFrameMatchesTheReferenceForEveryChannelFunction)
{
    const std::vector<KernelPixel> in = table();
    for (const BlendCase& c : blend_cases) {
        RowRun run(in);
        c.kernel(&run.row);
        std::vector<KernelPixel> want = in;
        for (KernelPixel& p : want)
            ref_blend(c.f, p);
        run.expect_cells(want, c.name);
    }
}

TEST(PaintKernels, BorderErasersMaskSelectionAndFloorMatchTheReference)
{
    const std::vector<KernelPixel> in = table();
    for (int density : {-1, 0, 140, 256}) {
        c_kernel_brush brush;
        brush.border_density = density;
        RowRun run(in);
        run.row.brush = density < 0 ? nullptr : &brush;
        kernel_border(&run.row);
        // Without a brush the kernel has to behave as with a density of 140.
        const long long dn = density < 0 ? 140 : density;
        // The alpha allowed before the ring is added: density 140 gives 116 * 65535 / 256 = 29695,
        // density 0 sets no limit and 256 allows nothing.
        const long long cap = ((256 - dn) * 65535) / 256;
        std::vector<KernelPixel> want = in;
        for (KernelPixel& p : want) {
            // ref_normal paints the pixel as part of this test, so the cap below applies to the
            // new alpha. Unpainted pixels keep marks and alpha.
            if (!ref_normal(p, p.src))
                continue;
            const long long inner = p.cell[4] & 0xFF;
            // The outer mark grows by the coverage. The ring is where outer exceeds inner; there
            // alpha gets density times the difference on top of what the cap leaves.
            const long long outer = (rover(u64(p.cell[4] >> 8) * 256, p.cov) >> 8);
            p.cell[4] = std::uint16_t((outer << 8) | inner);
            p.cell[0] = std::uint16_t(std::min<long long>(cap, p.cell[0]) +
                                      (dn * (std::max(0LL, outer - inner) * 256)) / 256);
        }
        run.expect_cells(want, "border " + std::to_string(density));
    }
    {
        RowRun run(in);
        kernel_border_inner(&run.row);
        std::vector<KernelPixel> want = in;
        // The inner mark alone grows; the outer one, alpha and colour stay as they were.
        for (KernelPixel& p : want)
            if (rw8(p.cov) > 0)
                p.cell[4] = std::uint16_t((p.cell[4] & 0xFF00) | (rover(u64(p.cell[4] & 0xFF) * 256, p.cov) >> 8));
        run.expect_cells(want, "border inner");
    }
    {
        RowRun run(in);
        kernel_erase(&run.row);
        std::vector<KernelPixel> want = in;
        // The test is for coverage above 0, so even coverage 1 clears an alpha below 256.
        for (KernelPixel& p : want)
            if (p.cov != 0)
                p.cell[0] = std::uint16_t(ref_erased(p.cell[0], p.cov));
        run.expect_cells(want, "erase");
    }
    // The coverage is scaled by amount / 512, so 511 and 513 stand on both sides of no scaling;
    // larger amounts push full coverage past 65535, where it is clamped.
    for (int amount : {0, 1, 511, 512, 513, 2048, 4096})
        for (int strength : {0, 100, 256}) {
            RowRun run(in);
            kernel_pressure_erase(&run.row, amount, strength);
            std::vector<KernelPixel> want = in;
            for (KernelPixel& p : want) {
                const u64 c = std::min<u64>(65535, (u64(p.cov) * 8 * amount) / 4096);
                if (c == 0)
                    continue;
                const u64 A = p.cell[0];
                // strength blends the erased alpha with the old one: 256 erases fully, 0 changes
                // nothing.
                p.cell[0] = std::uint16_t((ref_erased(A, c) * strength + A * (256 - strength)) / 256);
            }
            run.expect_cells(want, "pressure erase " + std::to_string(amount) + "/" + std::to_string(strength));
        }
    for (int gray : {-1, 0, 128, 255}) {
        qvtest::AppSeams model; // grey 255 unless the test sets one
        if (gray >= 0)
            model.mask_gray = gray;
        RowRun run(in);
        kernel_layer_mask(&run.row);
        const u64 g = gray < 0 ? 255 : u64(gray);
        std::vector<KernelPixel> want = in;
        for (KernelPixel& p : want) {
            // The layer mask divides by 256 and drops the rest, so it starts at coverage 256, one
            // later than the kernels that use rw8.
            const u64 s = p.cov / 256;
            // Alpha goes from its old value toward the grey by s / 255, then gains 1: at full
            // coverage grey 255 gives 65281 and grey 0 gives 1, not 0.
            if (s != 0)
                p.cell[0] = std::uint16_t((65280 * s * g + 255 * u64(p.cell[0]) * (255 - s)) / 65025 + 1);
        }
        run.expect_cells(want, "layer mask " + std::to_string(gray));
    }
    {
        RowRun run(in);
        for (const KernelPixel& p : in)
            run.floor.push_back(std::uint16_t(p.src[3]));
        run.row.floor_row = run.floor.data();
        kernel_texture_floor(&run.row);
        std::vector<KernelPixel> want = in;
        for (KernelPixel& p : want) {
            // Signed arithmetic, as alpha less coverage can go below 0, where the floor has to
            // win.
            const long long A = p.cell[0], f = p.src[3];
            if (p.cov != 0 && f < A)
                p.cell[0] = std::uint16_t(std::max(f, A - p.cov));
        }
        run.expect_cells(want, "texture floor");
    }
    {
        RowRun run(in);
        for (const KernelPixel& p : in)
            run.mask.push_back(std::uint8_t(p.cell[5]));
        // Kept so that subtracting starts from the same mask as adding, and as the base of the
        // expected values.
        std::vector<std::uint8_t> start = run.mask;
        run.row.mask_row = run.mask.data();
        kernel_select_add(&run.row);
        for (std::size_t i = 0; i < in.size(); ++i)
            ASSERT_EQ(run.mask[i], std::min(255, start[i] + (in[i].cov >> 8))) << i;
        run.mask = start;
        run.row.mask_row = run.mask.data();
        kernel_select_subtract(&run.row);
        for (std::size_t i = 0; i < in.size(); ++i)
            ASSERT_EQ(run.mask[i], std::max(0, start[i] - (in[i].cov >> 8))) << i;
        run.expect_cells(in, "selection kernels leave cells");
    }
    {
        RowRun run(in);
        kernel_none(&run.row);
        run.expect_cells(in, "none");
    }
}

TEST(PaintKernels, MixingKernelsExchangeColourWithTheBufferAndPaintNormallyWithoutABrush)
{
    const std::vector<KernelPixel> in = table();
    const paint_kernel kernels[] = {kernel_mix_normal, kernel_mix_multiply, kernel_mix_screen};
    for (int which = 0; which < 3; ++which) {
        {
            RowRun run(in);
            kernels[which](&run.row);
            // Without a brush the three kernels must give the cells of kernel_normal, whatever
            // blend they are for, and leave the buffer as it was.
            RowRun plain(in);
            kernel_normal(&plain.row);
            std::vector<KernelPixel> want = in;
            for (std::size_t i = 0; i < in.size(); ++i)
                std::copy(plain.cells.begin() + i * CELL_VALUES, plain.cells.begin() + (i + 1) * CELL_VALUES,
                          want[i].cell);
            run.expect_cells(want, "mix without brush");
            run.expect_buffer(in, "mix without brush");
        }
        // Pairs of exchange K and supplement S. K = 0 with S = 256 leaves just the painting, K =
        // 200 with S = 0 just the exchange.
        for (auto km : {std::pair<int, int>{0, 256}, {128, 256}, {256, 100}, {200, 0}}) {
            c_kernel_brush brush;
            brush.mix = km.first;
            brush.supplement = km.second;
            RowRun run(in);
            run.row.brush = &brush;
            kernels[which](&run.row);
            std::vector<KernelPixel> want = in;
            for (KernelPixel& p : want) {
                // The paint goes onto a copy, because ref_mix still needs the old cell in p.
                KernelPixel cand = p;
                u64 cand_a;
                if (which == 0) {
                    // The two kinds skip at different coverages: the normal one below 255, the
                    // blends at 0 alone. A skipped pixel leaves the buffer untouched too.
                    if (rw8(p.cov) == 0)
                        continue;
                    // Blue, green and red of the row's own colour from RowRun. The normal mixing
                    // kernel paints with that, while multiply and screen blend with the buffer's
                    // colour.
                    const std::uint16_t paint[3] = {50000, 40000, 30000};
                    ref_normal(cand, paint);
                    cand_a = cand.cell[0];
                } else {
                    if (p.cov == 0)
                        continue;
                    ref_blend(which == 1 ? F::mul : F::scr, cand);
                    cand_a = cand.cell[0];
                }
                ref_mix(p, cand.cell + 1, cand_a, km.first, km.second);
            }
            const std::string what = "mix " + std::to_string(which) + " K " + std::to_string(km.first);
            run.expect_cells(want, what);
            run.expect_buffer(want, what);
        }
    }
}

TEST(PaintKernels, EdgeCasesOfThePaintingFormulas)
{
    // One cell under one coverage with one colour: returns the cell after the kernel.
    auto paint1 = [](paint_kernel k, std::vector<std::uint16_t> cell, std::uint16_t cov,
                     std::uint16_t colour) {
        std::uint16_t src[3] = {colour, colour, colour};
        c_dab_row row;
        row.coverage = &cov;
        row.cells = cell.data();
        row.colour_source = src;
        row.count = 1;
        k(&row);
        return cell;
    };
    const std::vector<std::uint16_t> opaque = {65280, 20224, 20224, 20224, 0, 0};
    // Coverage 254 paints nothing under the normal, flat, additive-alpha and border kernels,
    // but does under the blend kernels.
    for (paint_kernel k : {kernel_normal, kernel_beta, kernel_add_alpha, kernel_border})
        EXPECT_EQ(paint1(k, opaque, 254, 0), opaque);
    // The weight is 0 but the coverage is not, so the blend frame runs and takes alpha from 65280
    // to 65279.
    EXPECT_NE(paint1(kernel_multiply, opaque, 254, 0), opaque);
    // Normal at full coverage over transparent white gives the source and 65280; over an
    // opaque cell of the same colour it gives c + 1 and alpha 65535.
    EXPECT_EQ(paint1(kernel_normal, {0, 65535, 65535, 65535, 0, 0}, 65280, 12800)[0], 65280);
    EXPECT_EQ(paint1(kernel_normal, {0, 65535, 65535, 65535, 0, 0}, 65280, 12800)[1], 12800);
    const auto same = paint1(kernel_normal, {65280, 12800, 12800, 12800, 0, 0}, 65280, 12800);
    EXPECT_EQ(same[0], 65535);
    // The colour edition's rounding constant makes a colour painted over itself creep up by
    // one; the grayscale edition rounds to the nearest and keeps it.
    EXPECT_EQ(same[1], GRAY_EDITION ? 12800 : 12801);
    // A blend kernel over an opaque cell leaves 65279.
    EXPECT_EQ(paint1(kernel_screen, opaque, 65280, 100)[0], 65279);
    // The coverage cancels out of the alpha formula when alpha is 65280, so coverage 1 ends at the
    // same 65279 as full coverage.
    EXPECT_EQ(paint1(kernel_multiply, opaque, 1, 100)[0], 65279);
    // Multiply with white and screen with black give the cell back; screen turns 0 into 1.
    EXPECT_EQ(paint1(kernel_multiply, opaque, 65280, 65280)[1], 20224);
    EXPECT_EQ(paint1(kernel_screen, opaque, 65280, 0)[1], 20224);
    // Screen gives 1, the rounding of the frame makes it 2, and (65280 * 2) / 65281 leaves 1.
    EXPECT_EQ(paint1(kernel_screen, {65280, 0, 0, 0, 0, 0}, 65280, 0)[1], 1);
    // Erase at full coverage over an opaque cell leaves 0; results of 255 or less become 0.
    EXPECT_EQ(paint1(kernel_erase, opaque, 65280, 0)[0], 0);
    EXPECT_EQ(paint1(kernel_erase, {65535, 0, 0, 0, 0, 0}, 65280, 0)[0], 0); // 255 before forcing
    EXPECT_EQ(paint1(kernel_erase, {65280, 0, 0, 0, 0, 0}, 256, 0)[0], 65025);
    // The layer mask with grey 0 at full coverage over 65280 gives 1.
    {
        qvtest::AppSeams model;
        model.mask_gray = 0;
        EXPECT_EQ(paint1(kernel_layer_mask, opaque, 65280, 0)[0], 1);
    }
    // Without a colour model the grey is 255: full coverage gives 65281.
    EXPECT_EQ(paint1(kernel_layer_mask, {0, 0, 0, 0, 0, 0}, 65280, 0)[0], 65281);
    // The border kernel holds alpha to the cap inside the ring: both marks full, density 140.
    {
        const auto inside = paint1(kernel_border, {65280, 0, 0, 0, 0xFFFF, 0}, 65280, 0);
        EXPECT_EQ(inside[0], (116 * 65535) / 256);
        // On the ring (outer grows, inner 0) alpha gains density x ring.
        const auto ring = paint1(kernel_border, {65280, 0, 0, 0, 0, 0}, 65280, 0);
        // The cap of 29695 plus 35700 makes 65395, still within 16 bits.
        EXPECT_EQ(ring[0], (116 * 65535) / 256 + 140 * 255);
        EXPECT_EQ(ring[4], 0xFF00);
    }
    // The texture floor: alpha drops by the coverage but not below the floor, and a floor at
    // or above alpha does nothing.
    {
        // Three cells in one row: 65280 - 10000 = 55280 is held at the floor of 60000, stays above
        // the floor of 20000, and the third cell has no coverage.
        std::uint16_t cov[3] = {10000, 10000, 0};
        std::uint16_t floor[3] = {60000, 20000, 0};
        std::vector<std::uint16_t> cells = {65280, 0, 0, 0, 0, 0, 65280, 0, 0, 0, 0, 0, 65280, 0, 0, 0, 0, 0};
        c_dab_row row;
        row.coverage = cov;
        row.floor_row = floor;
        row.cells = cells.data();
        row.count = 3;
        kernel_texture_floor(&row);
        EXPECT_EQ(cells[0], 60000);
        EXPECT_EQ(cells[6], 55280);
        EXPECT_EQ(cells[12], 65280);
    }
}

TEST(PaintKernels, LineEraseTouchesOnlyCellsMarkedWithTheSampledSerial)
{
    // Stamp serial n into two cells, then erase with n sampled: only those two lose alpha.
    advance_paint_serial();
    const int serial = paint_serial();
    ASSERT_GE(serial, 1);
    ASSERT_LE(serial, 254);
    std::uint16_t cov[4] = {65280, 65280, 0, 65280};
    std::vector<std::uint16_t> cells(4 * CELL_VALUES, 0);
    for (int i = 0; i < 4; ++i)
        cells[i * CELL_VALUES] = 65280;
    // serial is at most 254, so serial + 1 stays within a byte and cannot equal the serial or 0.
    cells[3 * CELL_VALUES + CELL_MARK] = 0xAB00 | ((serial + 1) & 0xFF); // another stroke's mark
    c_dab_row row;
    row.coverage = cov;
    row.cells = cells.data();
    row.count = 3;
    kernel_mark_serial(&row);
    EXPECT_EQ(cells[CELL_MARK], serial);
    EXPECT_EQ(cells[CELL_VALUES + CELL_MARK], serial);
    EXPECT_EQ(cells[2 * CELL_VALUES + CELL_MARK], 0); // no coverage: not marked
    EXPECT_EQ(cells[3 * CELL_VALUES + CELL_MARK] >> 8, 0xAB);

    std::uint16_t full[4] = {65280, 65280, 65280, 65280};
    row.coverage = full;
    row.count = 4;
    // Negative numbers match no mark, so nothing is erased even at full coverage.
    for (int unmatched : {-2, -1}) {
        set_sampled_line_serial(unmatched);
        kernel_line_erase(&row);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(cells[i * CELL_VALUES], 65280) << unmatched;
    }
    set_sampled_line_serial(serial);
    kernel_line_erase(&row);
    EXPECT_EQ(cells[0], 0);
    EXPECT_EQ(cells[CELL_VALUES], 0);
    EXPECT_EQ(cells[2 * CELL_VALUES], 65280); // mark 0
    EXPECT_EQ(cells[3 * CELL_VALUES], 65280); // mark of another stroke
    // Puts the shared value back to one that matches nothing, so later tests do not erase by this
    // serial.
    set_sampled_line_serial(-2);
}

TEST(PaintKernels, PaintSerialRunsFromOneTo254)
{
    // 600 steps are more than two rounds of 254, so the wrap is met wherever the serial starts.
    for (int i = 0; i < 600; ++i) {
        advance_paint_serial();
        ASSERT_GE(paint_serial(), 1);
        ASSERT_LE(paint_serial(), 254);
    }
    while (paint_serial() != 254)
        advance_paint_serial();
    // After 254 comes 1: 0 stays free for cells that no stroke has marked, and 255 is not used.
    advance_paint_serial();
    EXPECT_EQ(paint_serial(), 1);
}

TEST(PaintKernels, PressureEraseClampsTheScaledCoverage)
{
    // cov x amount / 512 passes 65535 above amount 512: more pressure must not erase less.
    int previous = 65536;
    for (int amount = 0; amount <= 4096; amount += 64) {
        std::uint16_t cov = 65280;
        std::vector<std::uint16_t> cell = {60000, 0, 0, 0, 0, 0};
        c_dab_row row;
        row.coverage = &cov;
        row.cells = cell.data();
        row.count = 1;
        // Unclamped, amount 576 would turn 65280 into 73440, which wraps to 7904 in 16 bits and
        // erases far less than amount 512.
        kernel_pressure_erase(&row, amount, 256);
        EXPECT_LE(cell[0], previous) << amount;
        previous = cell[0];
    }
    EXPECT_EQ(previous, 0);
}

TEST(PaintKernels, MixAlphaAddsTheRowAndPullsTowardTheRunningValue)
{
    c_mix_alpha state;
    state.running = 10000;
    state.strength = 256;
    std::uint16_t cov[3] = {65280, 0, 32640};
    std::vector<std::uint16_t> cells = {40000, 0, 0, 0, 0, 0, 500, 0, 0, 0, 0, 0, 65280, 0, 0, 0, 0, 0};
    c_dab_row row;
    row.coverage = cov;
    row.cells = cells.data();
    row.count = 3;
    kernel_mix_alpha(&row, &state);
    // The sum takes the alphas as they were before the pull, and the cell without coverage counts
    // too.
    EXPECT_EQ(state.sum.load(), 40000 + 500 + 65280);
    EXPECT_EQ(state.count.load(), 3);
    // k0 is 255 and k2 is 127, so the first cell ends at 10117, almost at the running 10000, and
    // the third about half way at 37856.
    const int k0 = (65280 * 256) >> 16, k2 = (32640 * 256) >> 16;
    EXPECT_EQ(cells[0], (40000 * (256 - k0) + 10000 * k0) / 256);
    EXPECT_EQ(cells[6], 500);
    EXPECT_EQ(cells[12], (65280 * (256 - k2) + 10000 * k2) / 256);
}

#if !QV_GRAY

TEST(PaintKernels, HsvMixesHueSaturationAndValueTheShortWayRound)
{
    const std::vector<KernelPixel> in = table();
    RowRun run(in);
    kernel_hsv(&run.row);
    std::vector<KernelPixel> want = in;
    for (KernelPixel& p : want) {
        const long long cov = p.cov, A = p.cell[0];
        // This is 0 only when coverage and alpha are both 0, so n below is not zero when it
        // divides. Coverage 0 over a cell with alpha still goes through.
        const long long alpha = cov + A - ((A * (cov + 1)) >> 16);
        if (alpha == 0)
            continue;
        const Hsv s = rgb_to_hsv(Rgb(p.src[2] >> 8, p.src[1] >> 8, p.src[0] >> 8));
        const Hsv c = rgb_to_hsv(Rgb(p.cell[3] >> 8, p.cell[2] >> 8, p.cell[1] >> 8));
        // The smaller hue is moved up a full turn when the two lie more than 180 apart, so the
        // mean takes the short arc: 350 and 20 become 350 and 380, whose mean of 365 the loop
        // brings to 5.
        long long hs = s.h, hc = c.h;
        if (hs - hc > 180)
            hc += 360;
        if (hc - hs > 180)
            hs += 360;
        const long long n = cov + A;
        long long h = (hs * cov + hc * A) / n;
        while (h >= 360)
            h -= 360;
        const Rgb out = hsv_to_rgb(Hsv(int(h), int((s.s * cov + c.s * A) / n), int((s.v * cov + c.v * A) / n)));
        p.cell[0] = std::uint16_t(alpha);
        p.cell[1] = std::uint16_t(out.b << 8);
        p.cell[2] = std::uint16_t(out.g << 8);
        p.cell[3] = std::uint16_t(out.r << 8);
    }
    run.expect_cells(want, "hsv");

    // Red (hue 0) over magenta (hue 300) at equal weights mixes to hue 330, not 150; zero
    // coverage over a cell with alpha still rounds its colour to 8 bits.
    std::uint16_t cov[2] = {32640, 0};
    std::uint16_t src[3] = {0, 0, 65280};
    std::vector<std::uint16_t> cells = {32640, 65280, 0, 65280, 0, 0, 65280, 0x1280, 0x3499, 0x56FF, 0, 0};
    c_dab_row row;
    row.coverage = cov;
    row.cells = cells.data();
    row.colour_source = src;
    row.count = 2;
    kernel_hsv(&row);
    const Rgb mixed(cells[3] >> 8, cells[2] >> 8, cells[1] >> 8);
    const Rgb expect = hsv_to_rgb(Hsv(330, 255, 255));
    EXPECT_EQ(mixed.r, expect.r);
    EXPECT_EQ(mixed.g, expect.g);
    EXPECT_EQ(mixed.b, expect.b);
    EXPECT_EQ(cells[0], 32640 + 32640 - ((32640 * 32641) >> 16));
    EXPECT_EQ(cells[6], 65280);
    EXPECT_EQ(cells[7] & 0xFF, 0);
    EXPECT_EQ(cells[9] & 0xFF, 0);
}
#endif


TEST(PaintKernels, KernelsAreToldApartByIdentity)
{
    EXPECT_EQ(kernel_kind_of(kernel_multiply), brush_kernel_kind::multiply);
    EXPECT_EQ(kernel_kind_of(kernel_screen), brush_kernel_kind::screen);
    // The mixing variants of multiply and screen count as other, not as the blends they contain.
    for (paint_kernel k : {kernel_normal, kernel_mix_multiply, kernel_mix_screen, kernel_overlay, kernel_erase})
        EXPECT_EQ(kernel_kind_of(k), brush_kernel_kind::other);
    EXPECT_EQ(kernel_kind_of(nullptr), brush_kernel_kind::other);
}
