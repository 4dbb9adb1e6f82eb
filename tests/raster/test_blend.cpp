#include "raster/blend.h"
#include "raster/blend_kernels.h"

#include "foundation/edition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using paint::PIXEL_BYTES;
using paint::COLOR_CHANNELS;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr int PB = PIXEL_BYTES;
constexpr int AL = PIXEL_BYTES - 1;

const std::uint32_t separable_keys[] = {
    paint::blend_key("norm"), paint::blend_key("mul "), paint::blend_key("scrn"),
    paint::blend_key("over"), paint::blend_key("hLit"), paint::blend_key("lddg"),
    paint::blend_key("sub "), paint::blend_key("div "), paint::blend_key("idiv"),
    paint::blend_key("lbrn"), paint::blend_key("lLit"), paint::blend_key("pLit"),
    paint::blend_key("vLit"), paint::blend_key("dark"), paint::blend_key("lite"),
    paint::blend_key("diff"), paint::blend_key("smud"),
};

// ---- Reference formulas, written out plainly with real divisions ----

int ref_f(const std::string& key, int s, int d)
{
    if (key == "norm") return s;
    if (key == "mul ") return s * d / 255;
    if (key == "scrn") return 255 - (255 - s) * (255 - d) / 255;
    if (key == "over")
        return d < 128 ? 2 * d * s / 255 : 255 - 2 * (255 - d) * (255 - s) / 255;
    if (key == "hLit")
        return s < 128 ? 2 * d * s / 255 : 255 - 2 * (255 - d) * (255 - s) / 255;
    if (key == "lddg") return std::min(s + d, 255);
    if (key == "sub ") return std::max(d - s, 0);
    if (key == "div ") return std::min(255, 256 * d / (256 - s));
    if (key == "idiv") {
        if (s + d < 255) return 0;
        if (s > 0) return 255 - (255 - d) * 255 / s;
        return 255;
    }
    if (key == "lbrn") return s + d < 255 ? 0 : s + d - 255;
    if (key == "lLit") {
        if (s < 128) return d < 255 - 2 * s ? 0 : d + 2 * s - 255;
        return d < 510 - 2 * s ? d + 2 * s - 255 : 255;
    }
    if (key == "pLit") return s < 128 ? std::min(2 * s, d) : std::max(2 * s - 255, d);
    if (key == "vLit") {
        if (s < 128) return d <= 255 - 2 * s ? 0 : (d - (255 - 2 * s)) * 255 / (2 * s);
        return d < 510 - 2 * s ? 255 * d / (510 - 2 * s) : 255;
    }
    if (key == "dark") return std::min(s, d);
    if (key == "lite") return std::max(s, d);
    if (key == "diff") return std::abs(d - s);
    if (key == "smud") return ((255 - d) * s + (255 - s) * d) / 255;
    ADD_FAILURE() << "no reference for " << key;
    return 0;
}

// Colour mode on red, green, blue bytes, step by step.
std::array<int, 3> ref_color_rgb(std::array<int, 3> src, std::array<int, 3> dst)
{
    auto lum = [](const std::array<double, 3>& c) {
        return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
    };
    std::array<double, 3> cs, cb, c;
    for (int i = 0; i < 3; ++i) {
        cs[i] = src[i] / 255.0;
        cb[i] = dst[i] / 255.0;
    }
    const double delta = lum(cb) - lum(cs);
    for (int i = 0; i < 3; ++i)
        c[i] = cs[i] + delta;
    const double l = lum(c);
    const double n = *std::min_element(c.begin(), c.end());
    const double x = *std::max_element(c.begin(), c.end());
    if (n < 0) {
        for (double& v : c)
            v = l + (v - l) * l / (l - n);
    }
    if (x > 1 && x - l > DBL_EPSILON) {
        for (double& v : c)
            v = l + (v - l) * (1 - l) / (x - l);
    }
    std::array<int, 3> out;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(c[i] > -1e-9 && c[i] < 1 + 1e-9) << c[i];
        out[i] = static_cast<int>(std::max(0.0, c[i]) * 255);
    }
    return out;
}

// The value a pixel's colour channels blend towards (blue, green, red or grey order).
std::array<int, 3> ref_target(const std::string& key, const std::uint8_t* s, const std::uint8_t* d)
{
    std::array<int, 3> f{};
    if (key == "colr") {
        const std::array<int, 3> rgb = ref_color_rgb({s[2], s[1], s[0]}, {d[2], d[1], d[0]});
        return {rgb[2], rgb[1], rgb[0]};
    }
    for (int c = 0; c < COLOR_CHANNELS; ++c)
        f[c] = ref_f(key, s[c], d[c]);
    return f;
}

// Alpha-keeping blend of one pixel.
void ref_keep(const std::string& key, std::uint8_t* d, const std::uint8_t* s, int w)
{
    const std::array<int, 3> f = ref_target(key, s, d);
    for (int c = 0; c < COLOR_CHANNELS; ++c) {
        if (key == "norm")
            d[c] = static_cast<std::uint8_t>(
                d[c] + static_cast<int>(std::floor((w * 257.0 * (s[c] - d[c]) + 256) / 65536)));
        else
            d[c] = static_cast<std::uint8_t>((w * f[c] + d[c] * (255 - w)) / 255);
    }
}

// Alpha-combining blend of one pixel.
void ref_combine(const std::string& key, std::uint8_t* out, const std::uint8_t* d,
                 const std::uint8_t* s, const std::uint8_t* dt, const std::uint8_t* st)
{
    const int b = dt[d[AL]];
    const int c = st[s[AL]];
    if (c == 0) {
        for (int k = 0; k < COLOR_CHANNELS; ++k)
            out[k] = d[k];
        out[AL] = static_cast<std::uint8_t>(b);
        return;
    }
    const std::array<int, 3> f = ref_target(key, s, d);
    const long m = b * c, o = 255L * (b + c) - m, r = 255L * b - m;
    for (int k = 0; k < COLOR_CHANNELS; ++k)
        out[k] = static_cast<std::uint8_t>((c * ((255 - b) * s[k] + b * f[k]) + d[k] * r) / o);
    out[AL] = static_cast<std::uint8_t>(o / 255);
}

// ---- Test data ----

struct Rng {
    std::mt19937 gen{20240611u};
    // Bytes with the extremes and the middle over-represented.
    std::uint8_t byte()
    {
        static const std::uint8_t special[] = {0, 1, 127, 128, 129, 254, 255};
        const unsigned v = gen();
        if ((v & 7) == 0)
            return special[(v >> 3) % 7];
        return static_cast<std::uint8_t>(v >> 8);
    }
    Bytes bytes(std::size_t n)
    {
        Bytes b(n);
        for (auto& x : b)
            x = byte();
        return b;
    }
};

Bytes pixel(std::initializer_list<int> bgr, int alpha)
{
    Bytes p(PB);
    auto it = bgr.begin();
    for (int c = 0; c < COLOR_CHANNELS; ++c)
        p[c] = static_cast<std::uint8_t>(*it++);
    p[AL] = static_cast<std::uint8_t>(alpha);
    return p;
}

std::string key_name(std::uint32_t key) { return paint::blend_key_text(key); }

// Every key whose alpha-keeping kernel this edition has.
std::vector<std::uint32_t> keep_keys()
{
    std::vector<std::uint32_t> keys(std::begin(separable_keys), std::end(separable_keys));
    if (!QV_GRAY)
        keys.push_back(paint::BLEND_COLR);
    return keys;
}

// Every form of the kernels this build and processor run: the dispatch's choice, the plain
// loops and each vector form (SSE2 on x86-64, AVX2 and AVX-512 where the processor has them).
std::vector<paint::blend_kernel_form> all_kernel_forms()
{
    using paint::blend_kernel_form;
    std::vector<blend_kernel_form> forms;
    for (blend_kernel_form f : {blend_kernel_form::best, blend_kernel_form::plain,
                                blend_kernel_form::sse2, blend_kernel_form::avx2,
                                blend_kernel_form::avx512}) {
        if (paint::blend_kernel_form_available(f))
            forms.push_back(f);
    }
    return forms;
}
const std::vector<paint::blend_kernel_form> kernel_forms = all_kernel_forms();

// The vector forms alone, each checked against the plain loops.
std::vector<paint::blend_kernel_form> vector_forms()
{
    std::vector<paint::blend_kernel_form> forms;
    for (paint::blend_kernel_form f : kernel_forms) {
        if (f != paint::blend_kernel_form::plain)
            forms.push_back(f);
    }
    return forms;
}

const char* form_name(paint::blend_kernel_form form)
{
    switch (form) {
    case paint::blend_kernel_form::best: return "best";
    case paint::blend_kernel_form::plain: return "plain";
    case paint::blend_kernel_form::sse2: return "sse2";
    case paint::blend_kernel_form::avx2: return "avx2";
    case paint::blend_kernel_form::avx512: return "avx512";
    }
    return "?";
}

// Blends rows of pixels in the alpha-keeping family, through blend_row and through the plain
// kernel, and checks every pixel against the reference.  The weights are read from `weights`
// at `step`.
void check_keep_rows(std::uint32_t key, const Bytes& dst0, const Bytes& src, const Bytes& weights,
                     int step)
{
    const int n = static_cast<int>(src.size()) / PB;
    for (paint::blend_kernel_form form : kernel_forms) {
        Bytes dst = dst0;
        if (form == paint::blend_kernel_form::best)
            paint::blend_row(dst.data(), src.data(), weights.data(), step, n, key, nullptr);
        else
            paint::blend_keep_kernel(key, form)(dst.data(), src.data(), weights.data(), step, n);
        int failures = 0;
        for (int i = 0; i < n && failures < 5; ++i) {
            Bytes expect(dst0.begin() + i * PB, dst0.begin() + (i + 1) * PB);
            ref_keep(key_name(key), expect.data(), &src[i * PB], weights[i * step]);
            for (int k = 0; k < PB; ++k) {
                if (dst[i * PB + k] != expect[k]) {
                    ADD_FAILURE() << key_name(key) << " (" << form_name(form) << ") pixel " << i
                                  << " byte " << k << ": got " << int(dst[i * PB + k])
                                  << " want " << int(expect[k]) << " (s " << int(src[i * PB + k])
                                  << ", d " << int(dst0[i * PB + k]) << ", w "
                                  << int(weights[i * step]) << ")";
                    ++failures;
                    break;
                }
            }
        }
    }
}

void check_combine_rows(std::uint32_t key, const Bytes& dst, const Bytes& src,
                        const std::uint8_t* dt, const std::uint8_t* st)
{
    const int n = static_cast<int>(src.size()) / PB;
    const std::string name = key_name(key);
    for (paint::blend_kernel_form form : kernel_forms) {
        Bytes out(dst.size(), 0xEE);
        const paint::blend_alpha_kernel_t kernel = paint::blend_alpha_kernel(key, form);
        if (form == paint::blend_kernel_form::best)
            paint::blend_row_alpha(out.data(), dst.data(), src.data(), n, dt, st, key);
        else
            kernel(out.data(), dst.data(), src.data(), n, dt, st);
        int failures = 0;
        for (int i = 0; i < n && failures < 5; ++i) {
            std::uint8_t expect[4];
            ref_combine(name, expect, &dst[i * PB], &src[i * PB], dt, st);
            for (int k = 0; k < PB; ++k) {
                if (out[i * PB + k] != expect[k]) {
                    ADD_FAILURE() << name << " (" << form_name(form) << ") pixel " << i
                                  << " byte " << k << ": got " << int(out[i * PB + k])
                                  << " want " << int(expect[k]) << " (s " << int(src[i * PB + k])
                                  << "/" << int(src[i * PB + AL]) << ", d "
                                  << int(dst[i * PB + k]) << "/" << int(dst[i * PB + AL]) << ")";
                    ++failures;
                    break;
                }
            }
        }
        // Blending in place gives the same row.
        Bytes in_place = dst;
        kernel(in_place.data(), in_place.data(), src.data(), n, dt, st);
        EXPECT_EQ(in_place, out) << name << " (" << form_name(form) << ") in place";
    }
}

// A row holding every (source, destination) channel pair once: pixel i has source value
// i & 255 and destination value i >> 8 in each colour channel.
void all_pairs(Bytes& src, Bytes& dst, Rng& rng)
{
    src.assign(65536 * PB, 0);
    dst.assign(65536 * PB, 0);
    for (int i = 0; i < 65536; ++i) {
        for (int c = 0; c < COLOR_CHANNELS; ++c) {
            src[i * PB + c] = static_cast<std::uint8_t>(i & 255);
            dst[i * PB + c] = static_cast<std::uint8_t>(i >> 8);
        }
        src[i * PB + AL] = rng.byte();
        dst[i * PB + AL] = rng.byte();
    }
}

std::array<std::uint8_t, 256> opacity_table(int opacity)
{
    std::array<std::uint8_t, 256> t;
    for (int i = 0; i < 256; ++i)
        t[i] = static_cast<std::uint8_t>(i * opacity / 255);
    return t;
}

// ---- Arithmetic ----

TEST(BlendArithmetic, Div255IsExactOverEveryByteProduct)
{
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            ASSERT_EQ(paint::div255(a * b), a * b / 255) << a << " * " << b;
    // Every value the kernels feed it, products or not (overlay doubles a product of bytes
    // below 128 and 255).
    for (int x = 0; x <= 255 * 255; ++x)
        ASSERT_EQ(paint::div255(x), x / 255) << x;
}

TEST(BlendArithmetic, DivisionsWithoutDivideAreExact)
{
    // Small divisors (colour dodge, colour burn, vivid light): every dividend they produce.
    for (int m = 1; m <= 256; ++m)
        for (int x = 0; x <= 256 * 255; ++x)
            ASSERT_EQ(paint::blendk::div_small(x, m), x / m) << x << " / " << m;
    // The alpha-combining division by o = 255 (b + c) - b c: dividends at and around every
    // multiple of every divisor, where a rounding error would show.
    for (int b = 0; b < 256; ++b) {
        for (int c = 1; c < 256; ++c) {
            const unsigned o = static_cast<unsigned>(255 * (b + c) - b * c);
            const double inv = 1.0 / o;
            for (unsigned q = 0; q < 256; ++q) {
                for (unsigned num : {q * o, q * o + o - 1}) {
                    if (paint::blendk::div_by(num, inv) != num / o)
                        FAIL() << num << " / " << o;
                }
            }
        }
    }
}

TEST(BlendKeys, KeysAreTheCharactersInMemoryOrder)
{
    const std::uint32_t key = paint::BLEND_NORM;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&key);
    EXPECT_EQ(std::string(bytes, bytes + 4), "norm");
    EXPECT_EQ(paint::blend_key_text(paint::BLEND_MUL), "mul ");
    EXPECT_EQ(paint::blend_key_text(paint::BLEND_HLIT), "hLit");
    EXPECT_EQ(paint::make_blend_key('i', 'd', 'i', 'v'), paint::BLEND_IDIV);
}

TEST(BlendKeys, PsdKeys)
{
    auto from = [](const char* bytes) {
        return paint::blend_key_from_psd(reinterpret_cast<const unsigned char*>(bytes));
    };
    // Subtract is the one mode whose PSD key differs from its own.
    EXPECT_EQ(paint::blend_psd_key(paint::BLEND_SUB), paint::blend_key("fsub"));
    EXPECT_EQ(from("fsub"), paint::BLEND_SUB);
    // A fourth byte 0 reads as a space; keys without a mode are kept as they stand.
    EXPECT_EQ(from(std::string("mul\0", 4).c_str()), paint::BLEND_MUL);
    EXPECT_EQ(from("sLit"), paint::blend_key("sLit"));
    EXPECT_EQ(paint::blend_psd_key(paint::blend_key("sLit")), paint::blend_key("sLit"));
    // Every mode goes to a file and back to itself, and no two modes share a PSD key.
    for (const paint::blend_mode_info& m : paint::blend_modes) {
        const std::uint32_t psd = paint::blend_psd_key(m.key);
        const auto* bytes = reinterpret_cast<const unsigned char*>(&psd);
        EXPECT_EQ(paint::blend_key_from_psd(bytes), m.key) << key_name(m.key);
        if (m.key != paint::BLEND_SUB) {
            EXPECT_EQ(psd, m.key) << key_name(m.key);
        }
    }
}

// ---- Alpha-keeping family ----

TEST(BlendKeep, TableOfPixelsMatchesReference)
{
    struct Case { std::initializer_list<int> s; std::initializer_list<int> d; int w; };
    const Case cases[] = {
        {{200, 200, 200}, {100, 100, 100}, 255}, {{0, 0, 0}, {255, 255, 255}, 128},
        {{255, 0, 128}, {0, 255, 127}, 255},     {{10, 20, 30}, {240, 230, 220}, 0},
        {{127, 128, 129}, {128, 127, 126}, 1},   {{255, 255, 255}, {0, 0, 0}, 254},
        {{0, 0, 0}, {0, 0, 0}, 77},              {{254, 1, 200}, {1, 254, 55}, 200},
        {{128, 128, 128}, {255, 0, 64}, 255},    {{90, 180, 30}, {30, 90, 180}, 128},
    };
    for (std::uint32_t key : keep_keys()) {
        Bytes src, dst, w;
        for (const Case& c : cases) {
            const Bytes s = pixel(c.s, 99), d = pixel(c.d, 33);
            src.insert(src.end(), s.begin(), s.end());
            dst.insert(dst.end(), d.begin(), d.end());
            w.push_back(static_cast<std::uint8_t>(c.w));
        }
        check_keep_rows(key, dst, src, w, 1);
    }
}

TEST(BlendKeep, EveryChannelPairMatchesReference)
{
    Rng rng;
    Bytes src, dst;
    all_pairs(src, dst, rng);
    for (std::uint32_t key : separable_keys) {
        for (int w : {0, 1, 127, 128, 255}) {
            const Bytes weights(65536, static_cast<std::uint8_t>(w));
            check_keep_rows(key, dst, src, weights, 1);
        }
        // Weights taken from the source alpha at the pixel stride, as the compositor does.
        Bytes alpha_weights(src.begin() + AL, src.end());
        check_keep_rows(key, dst, src, alpha_weights, PB);
    }
}

TEST(BlendKeep, RandomSweepMatchesReference)
{
    Rng rng;
    const int n = 4096;
    for (std::uint32_t key : keep_keys()) {
        for (int round = 0; round < 8; ++round) {
            const Bytes src = rng.bytes(n * PB), dst = rng.bytes(n * PB);
            check_keep_rows(key, dst, src, rng.bytes(n), 1);
            check_keep_rows(key, dst, src, Bytes(src.begin() + AL, src.end()), PB);
        }
    }
}

TEST(BlendKeep, ChunksOfARowGiveTheWholeRow)
{
    // The compositor splits one row over worker threads.
    Rng rng;
    const int n = 4096;
    const Bytes src = rng.bytes(n * PB), dst0 = rng.bytes(n * PB);
    for (std::uint32_t key : keep_keys()) {
        Bytes whole = dst0, parts = dst0;
        paint::blend_row(whole.data(), src.data(), src.data() + AL, PB, n, key, nullptr);
        for (int at = 0; at < n; at += 1025) {
            const int k = std::min(1025, n - at);
            paint::blend_row(parts.data() + at * PB, src.data() + at * PB,
                             src.data() + AL + at * PB, PB, k, key, nullptr);
        }
        EXPECT_EQ(whole, parts) << key_name(key);
    }
}

TEST(BlendForms, OddLengthsOffsetsAndStridesMatchThePlainLoops)
{
    // The vector loops work in blocks: rows that are not a whole number of blocks, rows that
    // do not start on a 16-byte boundary, weights at strides the blocks cannot load directly,
    // and weights that end exactly at the end of their buffer (a block must not read past
    // them).  Tables that equal the identity without being it take the shortcut that skips
    // the lookups, opacity tables are computed rather than looked up, and rows of 64 pixels
    // and more take the AVX2 combining loop.  The plain loops are checked against the
    // reference elsewhere.
    Rng rng;
    const auto plain = paint::blend_kernel_form::plain;
#if defined(__SSE2__)
    // Otherwise the comparisons below compare the plain loops with themselves.
    for (paint::blend_kernel_form form : {paint::blend_kernel_form::best,
                                          paint::blend_kernel_form::sse2}) {
        EXPECT_NE(paint::blend_keep_kernel(paint::BLEND_NORM, form),
                  paint::blend_keep_kernel(paint::BLEND_NORM, plain));
        EXPECT_NE(paint::blend_alpha_kernel(paint::BLEND_NORM, form),
                  paint::blend_alpha_kernel(paint::BLEND_NORM, plain));
        EXPECT_NE(paint::blend_alpha_kernel(paint::BLEND_OVER, form),
                  paint::blend_alpha_kernel(paint::BLEND_OVER, plain));
        EXPECT_NE(paint::blend_keep_kernel(paint::BLEND_OVER, form),
                  paint::blend_keep_kernel(paint::BLEND_OVER, plain));
    }
#endif
    const std::array<std::uint8_t, 256> identity_copy = opacity_table(255);
    const std::array<std::uint8_t, 256> opacity = opacity_table(200);
    const Bytes random_table = rng.bytes(256);
    // Opacity tables but for one entry, in the first or the last block of eight: lookups.
    const auto nearly_opacity = [&opacity](int entry) {
        std::array<std::uint8_t, 256> t = opacity;
        t[entry] = static_cast<std::uint8_t>(t[entry] + 1);
        return t;
    };
    const std::array<std::uint8_t, 256> nearly_first = nearly_opacity(0), nearly_last = nearly_opacity(250);
    for (paint::blend_kernel_form form : vector_forms()) {
        const char* fname = form_name(form);
        for (std::uint32_t key : keep_keys()) {
            for (int n : {0, 1, 3, 4, 5, 7, 8, 9, 17, 63, 64, 100, 135}) {
                for (int offset : {0, 1, 3}) {
                    const Bytes src_buf = rng.bytes(static_cast<std::size_t>(n * PB + 3));
                    const Bytes dst_buf = rng.bytes(static_cast<std::size_t>(n * PB + 3));
                    const std::uint8_t* src = src_buf.data() + offset;
                    for (int step : {1, 3, PB}) {
                        const Bytes weights =
                            n ? rng.bytes(static_cast<std::size_t>((n - 1) * step + 1))
                              : Bytes(1);
                        Bytes a(dst_buf), b(dst_buf);
                        paint::blend_keep_kernel(key, form)(a.data() + offset, src,
                                                            weights.data(), step, n);
                        paint::blend_keep_kernel(key, plain)(b.data() + offset, src,
                                                             weights.data(), step, n);
                        EXPECT_EQ(a, b) << key_name(key) << " " << fname << " keep n " << n
                                        << " offset " << offset << " step " << step;
                    }
                    {
                        // The weights read from the source pixels themselves.
                        Bytes a(dst_buf), b(dst_buf);
                        paint::blend_keep_kernel(key, form)(a.data() + offset, src, src + AL, PB,
                                                            n);
                        paint::blend_keep_kernel(key, plain)(b.data() + offset, src, src + AL,
                                                             PB, n);
                        EXPECT_EQ(a, b) << key_name(key) << " " << fname << " keep n " << n
                                        << " offset " << offset << " source alpha";
                    }
                    for (const std::uint8_t* dt : {identity_copy.data(), random_table.data()}) {
                        for (const std::uint8_t* st :
                             {paint::blend_identity_table, identity_copy.data(), opacity.data(),
                              nearly_first.data(), nearly_last.data(), random_table.data()}) {
                            Bytes a(dst_buf.size()), b(dst_buf.size());
                            paint::blend_alpha_kernel(key, form)(
                                a.data() + offset, dst_buf.data() + offset, src, n, dt, st);
                            paint::blend_alpha_kernel(key, plain)(
                                b.data() + offset, dst_buf.data() + offset, src, n, dt, st);
                            EXPECT_EQ(a, b) << key_name(key) << " " << fname << " combine n "
                                            << n << " offset " << offset;
                        }
                    }
                }
            }
        }
    }
}

TEST(BlendForms, OpaqueAndTransparentRunsMatchThePlainLoops)
{
    // Whole blocks of weight 0 or 255 (source alpha 0 or 255) and of destination alpha 0 or
    // 255 take shortcuts in the vector loops; runs of each, crossing one another, and mixed
    // blocks beside them, give the plain loops' bytes.
    Rng rng;
    const int n = 1024;
    Bytes src = rng.bytes(n * PB);
    Bytes dst0 = rng.bytes(n * PB);
    for (int i = 0; i < n; ++i) {
        const int run = (i / 24) % 3;
        src[i * PB + AL] = run == 0 ? 0 : run == 1 ? 255 : src[i * PB + AL];
        const int dst_run = (i / 40) % 4;
        dst0[i * PB + AL] = dst_run == 0 ? 0 : dst_run == 1 ? 255 : dst0[i * PB + AL];
    }
    const auto half = opacity_table(128);
    const auto plain = paint::blend_kernel_form::plain;
    for (paint::blend_kernel_form form : vector_forms()) {
        for (std::uint32_t key : {paint::BLEND_NORM, paint::BLEND_QASS}) {
            for (const std::uint8_t* st : {paint::blend_identity_table, half.data()}) {
                Bytes a(n * PB), b(n * PB);
                paint::blend_alpha_kernel(key, form)(a.data(), dst0.data(), src.data(), n,
                                                     paint::blend_identity_table, st);
                paint::blend_alpha_kernel(key, plain)(b.data(), dst0.data(), src.data(), n,
                                                      paint::blend_identity_table, st);
                EXPECT_EQ(a, b) << key_name(key) << " " << form_name(form);
            }
            Bytes a = dst0, b = dst0;
            paint::blend_keep_kernel(key, form)(a.data(), src.data(), src.data() + AL, PB, n);
            paint::blend_keep_kernel(key, plain)(b.data(), src.data(), src.data() + AL, PB, n);
            EXPECT_EQ(a, b) << key_name(key) << " " << form_name(form);
            EXPECT_NE(a, dst0);
        }
    }
}

TEST(BlendCombine, NormalOverOpaqueAndTransparentDestinationRuns)
{
    // Blocks whose destination pixels are all opaque or all transparent, with source runs of
    // alpha 0, 255 or any beside them, take shortcuts in the SSE2 loop; every mix of the two
    // meets in some block.
    Rng rng;
    const int n = 4096;
    const auto op = opacity_table(200);
    for (int round = 0; round < 4; ++round) {
        Bytes src = rng.bytes(n * PB), dst = rng.bytes(n * PB);
        for (int i = 0; i < n; ++i) {
            const int s_run = (i / 24) % 3, d_run = (i / 40 + round) % 3;
            src[i * PB + AL] = s_run == 0 ? 0 : s_run == 1 ? 255 : src[i * PB + AL];
            dst[i * PB + AL] = d_run == 0 ? 0 : d_run == 1 ? 255 : dst[i * PB + AL];
        }
        for (const std::uint8_t* st : {paint::blend_identity_table, op.data()}) {
            check_combine_rows(paint::BLEND_NORM, dst, src, paint::blend_identity_table, st);
            check_combine_rows(paint::BLEND_NORM, dst, src, st, paint::blend_identity_table);
        }
    }
}

TEST(BlendCombine, NormalAtEveryOpacityMatchesReference)
{
    // The vector loops may tell a source that a layer's opacity maps to 0 from its alpha alone;
    // at every opacity each alpha fills whole blocks of eight, over a transparent destination
    // and over one of any other alphas, so the alphas on either side of that bound each take
    // their own block.
    Rng rng;
    const int n = 4096;
    Bytes src = rng.bytes(n * PB), dst = rng.bytes(n * PB);
    for (int i = 0; i < n; ++i) {
        const int block = i / 8;
        src[i * PB + AL] = static_cast<std::uint8_t>(block / 2);
        dst[i * PB + AL] = block % 2 ? static_cast<std::uint8_t>(dst[i * PB + AL] | 1) : 0;
    }
    for (int opacity = 0; opacity < 256; ++opacity) {
        const auto op = opacity_table(opacity);
        check_combine_rows(paint::BLEND_NORM, dst, src, paint::blend_identity_table, op.data());
    }
}

TEST(BlendCombine, NormalRunsOfDividingBlocksMatchReference)
{
    // Runs of one to seven blocks of eight whose pixels need the division (partial alphas on
    // both sides), between one to three blocks that need none: the vector loops may switch to
    // other loops in long runs and must hand every block back at a run's end, wherever it
    // falls.
    Rng rng;
    Bytes src, dst;
    for (int run = 1; run <= 7; ++run) {
        for (int gap = 1; gap <= 3; ++gap) {
            const int pixels = 8 * (run + gap);
            const std::size_t at = src.size();
            const Bytes s = rng.bytes(static_cast<std::size_t>(pixels * PB));
            const Bytes d = rng.bytes(static_cast<std::size_t>(pixels * PB));
            src.insert(src.end(), s.begin(), s.end());
            dst.insert(dst.end(), d.begin(), d.end());
            for (int i = 0; i < pixels; ++i) {
                const std::size_t p = at + static_cast<std::size_t>(i * PB + AL);
                if (i < 8 * run) {
                    src[p] = static_cast<std::uint8_t>(1 + src[p] % 254);
                    dst[p] = static_cast<std::uint8_t>(1 + dst[p] % 254);
                } else {
                    dst[p] = (i / 8) % 2 ? 255 : 0;
                }
            }
        }
    }
    const auto op = opacity_table(200);
    for (const std::uint8_t* st : {paint::blend_identity_table, op.data()})
        check_combine_rows(paint::BLEND_NORM, dst, src, paint::blend_identity_table, st);
}

TEST(BlendKeep, EdgeCases)
{
    auto keep1 = [](const char* key, int s, int d, int w) {
        Bytes sp = pixel({s, s, s}, 255), dp = pixel({d, d, d}, 200);
        const std::uint8_t weight = static_cast<std::uint8_t>(w);
        paint::blend_row(dp.data(), sp.data(), &weight, 1, 1,
                         paint::make_blend_key(key[0], key[1], key[2], key[3]), nullptr);
        EXPECT_EQ(dp[AL], 200) << key << ": the destination alpha stays";
        for (int c = 1; c < COLOR_CHANNELS; ++c)
            EXPECT_EQ(dp[c], dp[0]);
        return int(dp[0]);
    };
    EXPECT_EQ(keep1("norm", 200, 100, 255), 200);
    EXPECT_EQ(keep1("norm", 0, 255, 128), 127);
    EXPECT_EQ(keep1("norm", 0, 255, 255), 0);
    for (int d = 0; d < 256; ++d) {
        EXPECT_EQ(keep1("norm", 17, d, 0), d);
        EXPECT_EQ(keep1("mul ", 255, d, 255), d);
        EXPECT_EQ(keep1("scrn", 0, d, 255), d);
        EXPECT_EQ(keep1("div ", 255, d, 255), std::min(255, 256 * d));
        EXPECT_EQ(keep1("vLit", 0, d, 255), 0);
        EXPECT_EQ(keep1("vLit", 255, d, 255), 255);
        EXPECT_EQ(keep1("idiv", 0, d, 255), d == 255 ? 255 : 0);
        for (const char* key : {"mul ", "over", "vLit", "idiv", "diff", "smud"})
            EXPECT_EQ(keep1(key, 99, d, 0), d) << key;
    }
}

TEST(BlendKeep, KeysWithoutAKernel)
{
    Rng rng;
    const int n = 64;
    const Bytes src = rng.bytes(n * PB), dst0 = rng.bytes(n * PB);
    // 'qass' without a function blends as 'norm'.
    Bytes a = dst0, b = dst0;
    paint::blend_row(a.data(), src.data(), src.data() + AL, PB, n, paint::BLEND_QASS, nullptr);
    paint::blend_row(b.data(), src.data(), src.data() + AL, PB, n, paint::BLEND_NORM, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, dst0);
    // Keys without an alpha-keeping kernel of their own blend as 'norm' too.
    std::vector<std::uint32_t> none = {paint::BLEND_PASS, paint::blend_key("sLit"), 0u};
    if (QV_GRAY)
        none.push_back(paint::BLEND_COLR);
    for (std::uint32_t key : none) {
        Bytes d = dst0;
        paint::blend_row(d.data(), src.data(), src.data() + AL, PB, n, key, nullptr);
        EXPECT_EQ(d, b) << key_name(key);
        EXPECT_EQ(paint::blend_keep_kernel(key), nullptr) << key_name(key);
    }
}

// ---- Alpha-combining family ----

std::vector<std::uint32_t> combine_keys() { return keep_keys(); }

TEST(BlendCombine, TableOfPixelsMatchesReference)
{
    struct Case { std::initializer_list<int> s; int sa; std::initializer_list<int> d; int da; };
    const Case cases[] = {
        {{200, 10, 90}, 255, {100, 50, 250}, 255}, {{200, 10, 90}, 0, {100, 50, 250}, 180},
        {{200, 10, 90}, 130, {100, 50, 250}, 0},   {{0, 0, 0}, 128, {255, 255, 255}, 128},
        {{255, 255, 255}, 1, {0, 0, 0}, 1},        {{127, 128, 129}, 254, {128, 127, 1}, 2},
        {{0, 255, 0}, 255, {255, 0, 255}, 0},      {{33, 66, 99}, 77, {99, 66, 33}, 255},
    };
    const auto op = opacity_table(150);
    for (std::uint32_t key : combine_keys()) {
        Bytes src, dst;
        for (const Case& c : cases) {
            const Bytes s = pixel(c.s, c.sa), d = pixel(c.d, c.da);
            src.insert(src.end(), s.begin(), s.end());
            dst.insert(dst.end(), d.begin(), d.end());
        }
        check_combine_rows(key, dst, src, paint::blend_identity_table,
                           paint::blend_identity_table);
        check_combine_rows(key, dst, src, op.data(), paint::blend_identity_table);
        check_combine_rows(key, dst, src, paint::blend_identity_table, op.data());
    }
}

TEST(BlendCombine, EveryChannelPairMatchesReference)
{
    Rng rng;
    Bytes src, dst;
    all_pairs(src, dst, rng);
    const auto op = opacity_table(200);
    for (std::uint32_t key : separable_keys) {
        check_combine_rows(key, dst, src, paint::blend_identity_table,
                           paint::blend_identity_table);
        check_combine_rows(key, dst, src, paint::blend_identity_table, op.data());
    }
}

TEST(BlendCombine, RandomSweepMatchesReference)
{
    Rng rng;
    const int n = 4096;
    for (std::uint32_t key : combine_keys()) {
        for (int round = 0; round < 8; ++round) {
            const Bytes src = rng.bytes(n * PB), dst = rng.bytes(n * PB);
            const Bytes dt = rng.bytes(256), st = rng.bytes(256);
            check_combine_rows(key, dst, src, dt.data(), st.data());
        }
    }
}

TEST(BlendCombine, TransparentSidesAndKeysWithoutAKernel)
{
    // A transparent source keeps the destination colour with the mapped destination alpha; a
    // transparent destination takes the source colour with the mapped source alpha.
    const auto half = opacity_table(128);
    for (std::uint32_t key : combine_keys()) {
        Bytes d = pixel({10, 20, 30}, 200), s = pixel({250, 140, 70}, 0), out(PB);
        paint::blend_row_alpha(out.data(), d.data(), s.data(), 1, half.data(), half.data(), key);
        EXPECT_EQ(out, pixel({10, 20, 30}, 100)) << key_name(key);
        d = pixel({10, 20, 30}, 0);
        s = pixel({250, 140, 70}, 200);
        paint::blend_row_alpha(out.data(), d.data(), s.data(), 1, half.data(), half.data(), key);
        EXPECT_EQ(out, pixel({250, 140, 70}, 100)) << key_name(key);
    }
    // Keys without an alpha-combining kernel blend as 'norm'.
    Rng rng;
    const int n = 256;
    const Bytes src = rng.bytes(n * PB), dst = rng.bytes(n * PB);
    Bytes want(n * PB), got(n * PB);
    paint::blend_row_alpha(want.data(), dst.data(), src.data(), n, paint::blend_identity_table,
                           paint::blend_identity_table, paint::BLEND_NORM);
    std::vector<std::uint32_t> others = {paint::BLEND_QASS, paint::BLEND_PASS,
                                         paint::blend_key("sLit")};
    if (QV_GRAY)
        others.push_back(paint::BLEND_COLR);
    for (std::uint32_t key : others) {
        paint::blend_row_alpha(got.data(), dst.data(), src.data(), n,
                               paint::blend_identity_table, paint::blend_identity_table, key);
        EXPECT_EQ(got, want) << key_name(key);
    }
}

TEST(BlendCombine, OverRowIsNormalWithIdentityTables)
{
    Rng rng;
    const int n = 4096;
    const Bytes src = rng.bytes(n * PB), dst = rng.bytes(n * PB);
    Bytes want(n * PB), got(n * PB);
    paint::blend_row_alpha(want.data(), dst.data(), src.data(), n, paint::blend_identity_table,
                           paint::blend_identity_table, paint::BLEND_NORM);
    paint::over_row(got.data(), dst.data(), src.data(), n);
    EXPECT_EQ(got, want);
    Bytes in_place = dst;
    paint::over_row(in_place.data(), in_place.data(), src.data(), n);
    EXPECT_EQ(in_place, want);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(paint::blend_identity_table[i], i);
}

// ---- Colour mode ----

double luminance(const std::uint8_t* p)
{
    return 0.299 * p[2] + 0.587 * p[1] + 0.114 * p[0];
}

TEST(BlendColor, KeepsLuminanceAndTakesTheSourceHue)
{
    if (QV_GRAY) {
        // The grayscale edition has no colour kernel.
        EXPECT_EQ(paint::blend_keep_kernel(paint::BLEND_COLR), nullptr);
        EXPECT_EQ(paint::blend_alpha_kernel(paint::BLEND_COLR),
                  paint::blend_alpha_kernel(paint::BLEND_NORM));
        return;
    }
    Rng rng;
    const std::uint8_t full = 255;
    for (int i = 0; i < 2000; ++i) {
        Bytes s = rng.bytes(4), d = rng.bytes(4);
        if (i % 4 == 0)
            s[0] = s[1] = s[2] = rng.byte(); // a grey source
        Bytes out = d;
        paint::blend_row(out.data(), s.data(), &full, 1, 1, paint::BLEND_COLR, nullptr);
        // Truncating each channel loses at most one step of luminance.
        const double ld = luminance(d.data()), lo = luminance(out.data());
        EXPECT_LE(lo, ld + 1e-9) << i;
        EXPECT_GE(lo, ld - 1.0 - 1e-9) << i;
        if (s[0] == s[1] && s[1] == s[2]) {
            // A grey source gives a grey result.
            EXPECT_LE(std::abs(out[0] - out[1]), 1) << i;
            EXPECT_LE(std::abs(out[1] - out[2]), 1) << i;
        }
    }
    // A saturated source whose shifted colour leaves the cube is pulled back towards the
    // luminance: pure blue onto white stays white (up to the truncation), never wraps.
    Bytes d = pixel({255, 255, 255}, 255), s = pixel({255, 0, 0}, 255);
    paint::blend_row(d.data(), s.data(), &full, 1, 1, paint::BLEND_COLR, nullptr);
    for (int c = 0; c < 3; ++c)
        EXPECT_GE(d[c], 254) << c;
    d = pixel({0, 128, 128}, 255);
    s = pixel({255, 0, 0}, 255);
    const double before = luminance(d.data());
    paint::blend_row(d.data(), s.data(), &full, 1, 1, paint::BLEND_COLR, nullptr);
    EXPECT_GT(d[0], d[1]);
    EXPECT_EQ(d[1], d[2]);
    EXPECT_NEAR(luminance(d.data()), before, 1.0);
}

TEST(BlendColor, EveryFormMatchesThePlainLoopOverAGridOfColours)
{
    if (QV_GRAY)
        return; // no colour kernel
    // Every source and destination colour whose channels are among eight levels from 0 to 255
    // (262,144 pairs): greys, saturated colours and colours whose shifted luminance leaves the
    // cube below 0 and above 1, each at full weight, half weight and the source's alpha, and
    // combined over destinations of every alpha.
    const int levels[] = {0, 36, 73, 109, 146, 182, 219, 255};
    Bytes src, dst;
    for (int s = 0; s < 512; ++s)
        for (int d = 0; d < 512; ++d) {
            const Bytes sp = pixel({levels[s & 7], levels[(s >> 3) & 7], levels[s >> 6]},
                                   static_cast<std::uint8_t>(s * 37 + d));
            const Bytes dp = pixel({levels[d & 7], levels[(d >> 3) & 7], levels[d >> 6]}, 255);
            src.insert(src.end(), sp.begin(), sp.end());
            dst.insert(dst.end(), dp.begin(), dp.end());
        }
    const int n = static_cast<int>(src.size()) / PB;
    const auto plain = paint::blend_keep_kernel(paint::BLEND_COLR, paint::blend_kernel_form::plain);
    for (paint::blend_kernel_form form : vector_forms()) {
        const paint::blend_keep_kernel_t kernel = paint::blend_keep_kernel(paint::BLEND_COLR, form);
        for (int w : {255, 128, -1}) {
            const Bytes weights(static_cast<std::size_t>(n), static_cast<std::uint8_t>(w));
            const std::uint8_t* wp = w < 0 ? src.data() + AL : weights.data();
            const int step = w < 0 ? PB : 1;
            Bytes a = dst, b = dst;
            kernel(a.data(), src.data(), wp, step, n);
            plain(b.data(), src.data(), wp, step, n);
            EXPECT_EQ(a, b) << form_name(form) << " weight " << w;
        }
        // Over destinations of every alpha, through the identity and an opacity table.
        Bytes under = dst;
        for (int i = 0; i < n; ++i)
            under[static_cast<std::size_t>(i * PB + AL)] = static_cast<std::uint8_t>(i * 7);
        const std::array<std::uint8_t, 256> opacity = opacity_table(200);
        for (const std::uint8_t* table : {paint::blend_identity_table, opacity.data()}) {
            Bytes a(dst.size()), b(dst.size());
            paint::blend_alpha_kernel(paint::BLEND_COLR, form)(a.data(), under.data(), src.data(), n,
                                                              paint::blend_identity_table, table);
            paint::blend_alpha_kernel(paint::BLEND_COLR, paint::blend_kernel_form::plain)(
                b.data(), under.data(), src.data(), n, paint::blend_identity_table, table);
            EXPECT_EQ(a, b) << form_name(form) << " combining";
        }
    }
}

// ---- Blend functions of scripts and plug-ins ----

struct RowCall {
    int calls = 0;
    std::uint8_t* dst = nullptr;
    const std::uint8_t* src = nullptr;
    const std::uint8_t* weights = nullptr;
    int pixel_bytes = 0, step = 0, channels = 0, n = 0, param = 0;
    std::uint32_t key = 0;
};
RowCall row_call;

// Inverts the destination colour where the weight is not zero.
void invert_row(std::uint8_t* dst, const std::uint8_t* src, const std::uint8_t* weights,
                int pixel_bytes, int step, int channels, int n, int param, std::uint32_t key)
{
    row_call = {row_call.calls + 1, dst, src, weights, pixel_bytes, step, channels, n, param, key};
    for (int i = 0; i < n; ++i)
        if (weights[i * step])
            for (int c = 0; c < channels; ++c)
                dst[i * pixel_bytes + c] = static_cast<std::uint8_t>(255 - dst[i * pixel_bytes + c]);
}

struct TileCall {
    int calls = 0;
    std::uint8_t* dst = nullptr;
    const std::uint8_t *upper = nullptr, *lower = nullptr, *uw = nullptr, *lw = nullptr;
    int pixel_bytes = 0, us = 0, ls = 0, channels = 0, n = 0, param = 0;
    Bytes upper_weights;
};
TileCall tile_call;

void record_tile(std::uint8_t* dst, const std::uint8_t* upper, const std::uint8_t* lower,
                 const std::uint8_t* uw, const std::uint8_t* lw, int pixel_bytes, int us, int ls,
                 int channels, int n, int param)
{
    tile_call = {tile_call.calls + 1, dst, upper, lower, uw, lw, pixel_bytes, us, ls, channels,
                 n, param, {}};
    for (int i = 0; i < n; ++i)
        tile_call.upper_weights.push_back(uw[i * us]);
    for (int i = 0; i < n; ++i)
        dst[i * pixel_bytes] = static_cast<std::uint8_t>(param);
}

// What the blend dispatch reads of a layer.
struct LayerFields {
    std::uint32_t blend_key = paint::BLEND_NORM;
    const paint::c_blend_func_data* blend_func = nullptr;
    std::uint8_t opacity_table[256];
};

TEST(BlendFunc, RowFunctionReplacesTheKernel)
{
    paint::c_blend_func_data func;
    func.row_func = invert_row;
    func.param = 42;
    LayerFields layer;
    layer.blend_key = paint::BLEND_QASS;
    layer.blend_func = &func;
    Rng rng;
    const int n = 100;
    const Bytes src = rng.bytes(n * PB), dst0 = rng.bytes(n * PB);
    Bytes dst = dst0;
    row_call = {};
    paint::blend_row(dst.data(), src.data(), src.data() + AL, PB, n, &layer);
    ASSERT_EQ(row_call.calls, 1);
    EXPECT_EQ(row_call.dst, dst.data());
    EXPECT_EQ(row_call.src, src.data());
    EXPECT_EQ(row_call.weights, src.data() + AL);
    EXPECT_EQ(row_call.pixel_bytes, PIXEL_BYTES);
    EXPECT_EQ(row_call.step, PB);
    EXPECT_EQ(row_call.channels, COLOR_CHANNELS);
    EXPECT_EQ(row_call.n, n);
    EXPECT_EQ(row_call.param, 42);
    EXPECT_EQ(row_call.key, paint::BLEND_QASS);
    for (int i = 0; i < n; ++i) {
        const bool inverted = src[i * PB + AL] != 0;
        EXPECT_EQ(dst[i * PB], inverted ? 255 - dst0[i * PB] : dst0[i * PB]);
        EXPECT_EQ(dst[i * PB + AL], dst0[i * PB + AL]);
    }

    // A record without a row function leaves blending to the kernels ('qass' as 'norm').
    func.row_func = nullptr;
    Bytes a = dst0, b = dst0;
    paint::blend_row(a.data(), src.data(), src.data() + AL, PB, n, &layer);
    paint::blend_row(b.data(), src.data(), src.data() + AL, PB, n, paint::BLEND_NORM, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(row_call.calls, 1);
}

TEST(BlendFunc, TileFunctionGetsMappedAlphasAndTheDestinationAlpha)
{
    paint::c_blend_func_data func;
    func.row_func = invert_row;
    func.tile_func = record_tile;
    func.param = 7;
    LayerFields layer;
    layer.blend_key = paint::BLEND_QASS;
    layer.blend_func = &func;
    const auto op = opacity_table(100);
    std::copy(op.begin(), op.end(), layer.opacity_table);
    Rng rng;
    const int n = paint::TILE_PIXELS;
    const Bytes src = rng.bytes(n * PB);
    Bytes dst = rng.bytes(n * PB);
    tile_call = {};
    row_call = {};
    paint::blend_tile_alpha(dst.data(), src.data(), n, &layer);
    ASSERT_EQ(tile_call.calls, 1);
    EXPECT_EQ(tile_call.dst, dst.data());
    EXPECT_EQ(tile_call.upper, src.data());
    EXPECT_EQ(tile_call.lower, dst.data());
    EXPECT_EQ(tile_call.lw, dst.data() + AL);
    EXPECT_EQ(tile_call.pixel_bytes, PIXEL_BYTES);
    EXPECT_EQ(tile_call.us, PIXEL_BYTES);
    EXPECT_EQ(tile_call.ls, PIXEL_BYTES);
    EXPECT_EQ(tile_call.channels, COLOR_CHANNELS);
    EXPECT_EQ(tile_call.n, 4096);
    EXPECT_EQ(tile_call.param, 7);
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(tile_call.upper_weights[i], op[src[i * PB + AL]]) << i;
    EXPECT_EQ(dst[0], 7);
    EXPECT_EQ(dst[(n - 1) * PB], 7);
    EXPECT_EQ(row_call.calls, 0) << "the tile path does not use the row function";

    // Without a tile function: the kernels of the layer's key with the identity table for the
    // destination and the layer's opacity table for the source, over the whole tile.
    func.tile_func = nullptr;
    for (std::uint32_t key : {paint::BLEND_QASS, paint::BLEND_MUL, paint::BLEND_SCRN}) {
        layer.blend_key = key;
        const Bytes dst0 = rng.bytes(n * PB);
        Bytes got = dst0, want(n * PB);
        paint::blend_tile_alpha(got.data(), src.data(), 1, &layer);
        paint::blend_row_alpha(want.data(), dst0.data(), src.data(), n,
                               paint::blend_identity_table, op.data(), key);
        EXPECT_EQ(got, want) << key_name(key);
    }
}

TEST(BlendFunc, LayerWithoutFunctionUsesItsKey)
{
    LayerFields layer;
    layer.blend_key = paint::BLEND_DIFF;
    Rng rng;
    const int n = 300;
    const Bytes src = rng.bytes(n * PB), w = rng.bytes(n);
    Bytes a = rng.bytes(n * PB);
    Bytes b = a;
    paint::blend_row(a.data(), src.data(), w.data(), 1, n, &layer);
    paint::blend_row(b.data(), src.data(), w.data(), 1, n, paint::BLEND_DIFF, nullptr);
    EXPECT_EQ(a, b);
}

// ---- Names ----

TEST(BlendNames, DisplayAndParse)
{
    struct Case { const char* key; const char* japanese; const char* english; };
    const Case cases[] = {
        {"norm", "通常", "normal"}, {"mul ", "乗算", "multi"},     {"lddg", "加算", "add"},
        {"scrn", "スクリーン", "screen"}, {"over", "オーバーレイ", "overlay"},
        {"colr", "カラー", "color"}, {"pass", "通過", "pass"},      {"qass", "?", "?"},
    };
    for (const Case& c : cases) {
        const std::uint32_t key = paint::make_blend_key(c.key[0], c.key[1], c.key[2], c.key[3]);
        EXPECT_EQ(paint::blend_mode_display_name(key), c.japanese);
        EXPECT_EQ(paint::blend_mode_display_name(key, true), c.english);
        EXPECT_EQ(paint::parse_blend_mode_name(c.japanese), key) << c.key;
        EXPECT_EQ(paint::parse_blend_mode_name(c.english), key) << c.key;
    }
    EXPECT_EQ(paint::blend_mode_display_name(paint::BLEND_DARK), "");
    EXPECT_EQ(paint::blend_mode_display_name(paint::blend_key("sLit"), true), "");
    for (const char* other : {"Multi", "multiply", "", "通常 ", " add", "dark", "乗"})
        EXPECT_EQ(paint::parse_blend_mode_name(other), paint::BLEND_NORM) << other;
}

} // namespace
