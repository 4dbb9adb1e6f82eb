// The three image effects on small work surfaces: clouds' gradient, noise and octaves against
// values worked out from their formulas, its blend and its clock seed; blur against a worked
// fixture, at the surface's edges and on uniform and transparent surfaces; add noise's table
// and its per-pixel arithmetic.
#include "color/color_mgr.h"
#include "foundation/edition.h"
#include "geometry/add_noise_effect.h"
#include "geometry/blur_effect.h"
#include "geometry/clouds_effect.h"
#include "geometry/work_surface.h"
#include "platform/mmsystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using pdn::WorkSurface;

namespace {

struct Bgra {
    int b, g, r, a;
    bool operator==(const Bgra& o) const { return b == o.b && g == o.g && r == o.r && a == o.a; }
};

std::ostream& operator<<(std::ostream& out, const Bgra& p)
{
    return out << "(" << p.b << ", " << p.g << ", " << p.r << ", " << p.a << ")";
}

Bgra at(const WorkSurface& s, int x, int y)
{
    return {s.blue(x, y), s.green(x, y), s.red(x, y), s.alpha(x, y)};
}

// What the surface keeps of a pixel set to p: everything, or (grayscale edition) blue as grey.
Bgra kept(const Bgra& p)
{
    return QV_GRAY ? Bgra{p.b, p.b, p.b, p.a} : p;
}

void fill(WorkSurface& s, const Bgra& p)
{
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            s.set_pixel(x, y, static_cast<unsigned char>(p.b), static_cast<unsigned char>(p.g),
                        static_cast<unsigned char>(p.r), static_cast<unsigned char>(p.a));
}

// Every byte of the buffer, the margin included.
void fill_buffer(WorkSurface& s, unsigned char value)
{
    std::memset(s.buffer, value, static_cast<std::size_t>(s.stride) * static_cast<std::size_t>(s.alloc_height));
}

// The colour model with both slots set, and the clock fixed, while it lives.
struct colours_and_clock {
    colours_and_clock(paint::Rgb fore, paint::Rgb back, DWORD now = 123456)
    {
        mgr.set_rgb(fore);
        mgr.set_other_rgb(back);
        platform::set_time_source([this] { return time; });
        time = now;
    }
    ~colours_and_clock() { platform::set_time_source({}); }
    paint::ColorMgr mgr;
    DWORD time = 0;
};

std::vector<unsigned char> pixels(const WorkSurface& s)
{
    std::vector<unsigned char> out;
    for (int y = 0; y < s.height; ++y)
        out.insert(out.end(), s.pixel(0, y), s.pixel(s.width, y));
    return out;
}

} // namespace

// ---- Clouds ---------------------------------------------------------------------------------

TEST(Clouds, PermutationIsTheImprovedNoiseOneStoredTwice)
{
    pdn::CloudsEffect e;
    EXPECT_EQ(std::vector<int>(e.permutation, e.permutation + 4), (std::vector<int>{151, 160, 137, 91}));
    EXPECT_EQ(e.permutation[254], 156);
    EXPECT_EQ(e.permutation[255], 180);
    std::vector<int> values(e.permutation, e.permutation + 256);
    std::sort(values.begin(), values.end());
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(values[static_cast<std::size_t>(i)], i) << "not a permutation";
        EXPECT_EQ(e.permutation[i + 256], e.permutation[i]);
    }
}

TEST(Clouds, GradientTakesTwoOfXAndY)
{
    // x = 0.25, y = 0.5.  From h = 4 on the second term is x again (a three-dimensional
    // gradient would take its third coordinate there).
    const double expected[16] = {0.75, 0.25, -0.25, -0.75, 0.5, 0, 0, -0.5,
                                 0.75, -0.25, 0.25, -0.75, 0.75, -0.25, 0.25, -0.75};
    for (int h = 0; h < 16; ++h) {
        EXPECT_DOUBLE_EQ(pdn::CloudsEffect::grad(h, 0.25, 0.5), expected[h]) << "h " << h;
        EXPECT_DOUBLE_EQ(pdn::CloudsEffect::grad(h + 16 * 7, 0.25, 0.5), expected[h]) << "only the low bits count";
    }
}

TEST(Clouds, NoiseOfWorkedCells)
{
    // Worked from the permutation: cell (0, 0) with seed 0 has A 151, B 160 and corner hashes
    // 4, 6, 12, 0 (bottom left, bottom right, top left, top right); at (0.5, 0.5) the corners
    // give 1, 0, 0, -1 and fade(0.5) = 0.5.  Cell (255, 255) with seed 255 reads indices up to
    // 511.
    struct Case {
        int ix, iy;
        double x, y;
        int s;
        double noise;
    } cases[] = {
        {0, 0, 0.5, 0.5, 0, 0.0},
        {0, 0, 0.25, 0.75, 0, -0.04640007019042969},
        {17, 200, 0.125, 0.625, 3, 0.40200226474553347},
        {255, 255, 0.9, 0.1, 255, -0.21173486976000014},
        {3, 9, 0.0, 0.0, 42, 0.0}, // on a lattice point every gradient term is 0
    };
    pdn::CloudsEffect e;
    for (const Case& c : cases)
        EXPECT_NEAR(e.noise(static_cast<unsigned char>(c.ix), static_cast<unsigned char>(c.iy), c.x, c.y,
                            static_cast<unsigned char>(c.s)),
                    c.noise, 1e-12)
            << c.ix << " " << c.iy << " " << c.x << " " << c.y << " " << c.s;
}

TEST(Clouds, OctavesHalveTheDivisorUntilTheWeightOrTheDivisorRunsOut)
{
    struct Case {
        int scale;
        double power;
        std::vector<int> divs;
    } cases[] = {
        {250, 0.5, {250, 125, 62, 31, 15, 7}}, // the runner's: weights 1 down to 1/32
        {4096, 1.0, {4096, 2048, 1024, 512, 256, 128, 64, 32, 16, 8, 4, 2}}, // at most 12
        {5, 1.0, {5, 2, 1}},                                                // the divisor reaches 0
        {0, 0.5, {}},
        {100, 0.0, {100}},
        {100, 0.25, {100, 50, 25}}, // 1, 0.25, 0.0625; 0.015625 is too light
    };
    for (const Case& c : cases) {
        const auto octaves = pdn::CloudsEffect::octaves(c.scale, c.power);
        std::vector<int> divs;
        double mult = 1;
        for (const auto& o : octaves) {
            divs.push_back(o.div);
            EXPECT_DOUBLE_EQ(o.mult, mult);
            mult *= c.power;
        }
        EXPECT_EQ(divs, c.divs) << "scale " << c.scale << " power " << c.power;
    }
}

TEST(Clouds, EachChannelBlendsFromTheActiveToTheOtherColour)
{
    struct Case {
        paint::Rgb from, to;
    } cases[] = {
        {{0, 0, 0}, {255, 255, 255}},  // grey levels (sum + 1) / 2 x 255
        {{255, 0, 0}, {0, 0, 255}},    // red to blue: the grayscale edition keeps blue
        {{10, 200, 40}, {10, 200, 40}}, // one colour: flat
    };
    const int W = 100, H = 60;
    for (const Case& c : cases) {
        colours_and_clock setup(c.from, c.to);
        pdn::CloudsEffect e;
        const pdn::CloudsEffectConfigToken token(40, 50, 0);
        WorkSurface s(W, H);
        fill_buffer(s, 0x5A);
        const pdn::Rectangle all{0, 0, W, H};
        e.render(&token, &s, nullptr, &all, 0, 1);
        int distinct = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const double sum = e.sum_at(x, y, W, H);
                const double t = (sum + 1) / 2;
                auto channel = [&](int from, int to) {
                    const double v = from + t * (to - from);
                    return v > 255 ? 255 : v < 0 ? 0 : static_cast<int>(v);
                };
                distinct += sum != 0;
                const Bgra want = kept({channel(c.from.b, c.to.b), channel(c.from.g, c.to.g),
                                        channel(c.from.r, c.to.r), 255});
                ASSERT_EQ(at(s, x, y), want) << x << " " << y << " sum " << sum;
            }
        EXPECT_GT(distinct, W * H / 2);
    }
}

TEST(Clouds, ThePatternIsCentredOnTheSurface)
{
    colours_and_clock setup({0, 0, 0}, {255, 255, 255});
    // At the centre every octave samples a lattice point: the sum is 0, the colour halfway.
    for (DWORD now : {0u, 12345u, 777777u}) {
        setup.time = now;
        pdn::CloudsEffect e;
        const pdn::CloudsEffectConfigToken token(250, 50, 0);
        WorkSurface s(128, 96);
        const pdn::Rectangle all{0, 0, 128, 96};
        e.render(&token, &s, nullptr, &all, 0, 1);
        EXPECT_EQ(at(s, 64, 48), (Bgra{127, 127, 127, 255})) << now;
        EXPECT_EQ(e.sum_at(64, 48, 128, 96), 0.0);
    }
}

TEST(Clouds, TheSeedByteFollowsTheClockInStepsOfTenMilliseconds)
{
    colours_and_clock setup({0, 0, 0}, {255, 255, 255});
    const pdn::Rectangle all{0, 0, 64, 64};
    auto render_at = [&](DWORD now, int token_seed, int* seed_byte) {
        setup.time = now;
        pdn::CloudsEffect e;
        EXPECT_EQ(e.instance_seed, static_cast<int>(now / 10));
        const pdn::CloudsEffectConfigToken t(250, 50, token_seed);
        WorkSurface s(64, 64);
        e.render(&t, &s, nullptr, &all, 0, 1);
        *seed_byte = e.seed;
        return pixels(s);
    };
    int seed = 0;
    const auto first = render_at(50000, 0, &seed);
    EXPECT_EQ(seed, 5000 & 255);
    EXPECT_EQ(render_at(50000, 0, &seed), first) << "a fixed clock gives the same clouds";
    EXPECT_EQ(render_at(50009, 0, &seed), first) << "the same 10 ms";
    EXPECT_NE(render_at(50010, 0, &seed), first);
    EXPECT_EQ(seed, 5001 & 255);
    EXPECT_EQ(render_at(50000 + 2560, 0, &seed), first) << "256 seeds";
    render_at(50000, 0x0F, &seed);
    EXPECT_EQ(seed, (5000 & 255) ^ 0x0F) << "the token's seed is xored in";
}

// ---- Blur -----------------------------------------------------------------------------------

namespace {

WorkSurface* surface_of(int w, int h, const std::vector<Bgra>& px)
{
    auto* s = new WorkSurface(w, h);
    fill_buffer(*s, 0);
    for (int i = 0; i < w * h; ++i) {
        const Bgra& p = px[static_cast<std::size_t>(i)];
        s->set_pixel(i % w, i / w, static_cast<unsigned char>(p.b), static_cast<unsigned char>(p.g),
                     static_cast<unsigned char>(p.r), static_cast<unsigned char>(p.a));
    }
    return s;
}

// Every pixel of the blurred surface against the worked values: blue and alpha in both
// editions (blue is the grey), green and red in the colour edition.
void expect_blur(const WorkSurface& out, int w, const std::vector<Bgra>& want)
{
    for (std::size_t i = 0; i < want.size(); ++i) {
        const int x = static_cast<int>(i) % w, y = static_cast<int>(i) / w;
        const Bgra got = at(out, x, y);
        EXPECT_EQ(got.b, want[i].b) << x << " " << y;
        EXPECT_EQ(got.a, want[i].a) << x << " " << y;
        if (!QV_GRAY) {
            EXPECT_EQ(got.g, want[i].g) << x << " " << y;
            EXPECT_EQ(got.r, want[i].r) << x << " " << y;
        }
    }
}

} // namespace

TEST(Blur, WorkedFixturesWithTheWeightsRenormalisedAtTheEdges)
{
    // Radius 1, weights 16 32 16.  One row: pixel 0 takes columns 0 (32) and 1 (16); its blue is
    // (32 x 32 x 90 + 16 x 16 x 30) / ((32 x 8192 + 16 x 4128) >> 8) = 99840 / 1282 = 77
    // (alpha 128 weighs 129 / 256), its alpha (32 x 8160 + 16 x 2048) / 1536 = 191.
    const pdn::AmountEffectConfigToken radius1(1);
    {
        std::unique_ptr<WorkSurface> src(surface_of(3, 1, {{90, 10, 200, 255}, {30, 20, 100, 128}, {250, 250, 250, 0}}));
        WorkSurface dst(3, 1);
        const pdn::Rectangle all{0, 0, 3, 1};
        pdn::BlurEffect().render(&radius1, &dst, src.get(), &all, 0, 1);
        expect_blur(dst, 3, {{77, 11, 179, 191}, {59, 14, 149, 95}, {29, 19, 99, 21}});
    }
    {
        // 3 x 3: the corners average only the four pixels inside the surface.
        std::unique_ptr<WorkSurface> src(surface_of(
            3, 3,
            {{90, 10, 200, 255}, {30, 20, 100, 128}, {0, 0, 0, 0}, {60, 60, 60, 255}, {200, 100, 0, 64},
             {10, 20, 30, 255}, {255, 255, 255, 255}, {0, 0, 0, 1}, {40, 80, 120, 200}}));
        WorkSurface dst(3, 3);
        const pdn::Rectangle all{0, 0, 3, 3};
        pdn::BlurEffect().render(&radius1, &dst, src.get(), &all, 0, 1);
        expect_blur(dst, 3,
                    {{77, 28, 140, 186}, {62, 29, 105, 109}, {30, 26, 49, 72}, {116, 92, 133, 178},
                     {84, 68, 93, 117}, {32, 39, 53, 118}, {190, 186, 182, 171}, {122, 125, 129, 113},
                     {36, 58, 80, 127}});
    }
}

TEST(Blur, UniformStaysTransparentClearsAndTheMarginIsNeverRead)
{
    const pdn::AmountEffectConfigToken radius10(10);
    struct Case {
        Bgra fill;
        Bgra want;
    } cases[] = {
        {{30, 140, 250, 255}, {30, 140, 250, 255}}, // one opaque colour everywhere: unchanged
        {{200, 100, 50, 0}, {0, 0, 0, 0}},          // no alpha anywhere: (0, 0, 0, 0)
    };
    for (const Case& c : cases)
        for (unsigned char margin : {0x00, 0xFF}) {
            WorkSurface src(30, 25), dst(30, 25);
            fill_buffer(src, margin);
            fill(src, c.fill);
            fill_buffer(dst, 0x77);
            const pdn::Rectangle all{0, 0, 30, 25};
            pdn::BlurEffect().render(&radius10, &dst, &src, &all, 0, 1);
            for (int y = 0; y < 25; ++y)
                for (int x = 0; x < 30; ++x)
                    ASSERT_EQ(at(dst, x, y), kept(c.want)) << x << " " << y << " margin " << int(margin);
        }
}

TEST(Blur, OnlyTheRectanglesAskedForAreWritten)
{
    const pdn::AmountEffectConfigToken radius2(2);
    WorkSurface src(20, 10), dst(20, 10);
    fill(src, {10, 20, 30, 255});
    fill_buffer(dst, 0x77);
    const pdn::Rectangle rects[] = {{0, 0, 20, 10}, {3, 2, 4, 5}, {10, 1, 0, 5}, {12, 4, 6, 3}};
    pdn::BlurEffect().render(&radius2, &dst, &src, rects, 1, 3);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool inside = (x >= 3 && x < 7 && y >= 2 && y < 7) || (x >= 12 && x < 18 && y >= 4 && y < 7);
            EXPECT_EQ(at(dst, x, y), inside ? kept({10, 20, 30, 255}) : kept({0x77, 0x77, 0x77, 0x77})) << x << " " << y;
        }
}

// ---- Add noise ------------------------------------------------------------------------------

TEST(AddNoise, TheTableIsAnInverseCumulativeNormal)
{
    pdn::AddNoiseEffect e;
    const int N = pdn::AddNoiseEffect::TABLE_SIZE;
    EXPECT_TRUE(std::all_of(e.table, e.table + N, [](int v) { return v == 0; })) << "0 until init";
    e.init();
    EXPECT_LE(std::abs(e.table[N / 2]), 4) << "the middle entry is 0 within one step";
    double sum = 0, squares = 0;
    for (int j = 0; j < N; ++j) {
        ASSERT_EQ(e.table[j] % 4, 0) << j;
        if (j > 0) {
            ASSERT_LE(e.table[j - 1], e.table[j]) << j;
        }
        sum += e.table[j];
        squares += static_cast<double>(e.table[j]) * e.table[j];
    }
    const double mean = sum / N;
    EXPECT_NEAR(mean, 0, 8);
    EXPECT_NEAR(std::sqrt(squares / N - mean * mean), 4096, 41);
    // Symmetric about the middle, within three steps, away from the extreme tails.
    for (int j = 164; j < N - 164; ++j)
        ASSERT_LE(std::abs(e.table[j] + e.table[N - 1 - j]), 12) << j;
    EXPECT_LT(e.table[0], -4096 * 3);
    EXPECT_GT(e.table[N - 1], 4096 * 3);
}

TEST(AddNoise, EachChannelMovesByItsScaledDrawClampedAndAlphaStays)
{
    // With every table entry v the three draws agree (luma and saturation change nothing) and
    // each channel moves by (v x dev x 16 + 32768) >> 16, dev = I x I / 64.
    struct Case {
        int value, intensity;
        int delta; // -1000 / 1000: clamped to 0 / 255
    } cases[] = {
        {0, 50, 0},
        {4096, 50, 39},   // dev 39: (4096 x 39 x 16 + 32768) >> 16 = 39
        {-4096, 50, -39}, // (-2555904 + 32768) >> 16 = -38.5 rounds down to -39
        {4096, 100, 156}, // dev 156
        {32764, 100, 1000},
        {-32768, 100, -1000},
    };
    const Bgra source[] = {{0, 128, 255, 255}, {100, 200, 30, 77}, {255, 0, 1, 0}};
    for (const Case& c : cases) {
        pdn::AddNoiseEffect e;
        std::fill(e.table, e.table + pdn::AddNoiseEffect::TABLE_SIZE, c.value);
        const pdn::TwoAmountsConfigToken token(c.intensity, 50);
        for (const Bgra& p : source) {
            WorkSurface src(4, 3), dst(4, 3);
            fill(src, p);
            const pdn::Rectangle all{0, 0, 4, 3};
            e.render(&token, &dst, &src, &all, 0, 1);
            auto moved = [&](int v) { return std::min(255, std::max(0, v + c.delta)); };
            const Bgra want = kept({moved(p.b), moved(p.g), moved(p.r), p.a});
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 4; ++x)
                    ASSERT_EQ(at(dst, x, y), want) << c.value << " " << c.intensity << " " << p;
        }
    }
}

TEST(AddNoise, OnePixelFromThreeKnownDraws)
{
    pdn::AddNoiseEffect e;
    e.init();
    const pdn::TwoAmountsConfigToken token(50, 50); // dev 39, sat 2048
    WorkSurface src(1, 1), dst(1, 1);
    src.set_pixel(0, 0, 100, 120, 140, 200);
    std::srand(4711);
    const int nr0 = e.table[std::rand() % 16384], ng0 = e.table[std::rand() % 16384],
              nb0 = e.table[std::rand() % 16384];
    std::srand(4711);
    const pdn::Rectangle one{0, 0, 1, 1};
    e.render(&token, &dst, &src, &one, 0, 1);
    // Red takes the first draw, green the second, blue the third; each is pulled halfway to
    // the luma of the three.
    const int g = (1867 * nr0 + 9618 * ng0 + 4899 * nb0) >> 14;
    auto step = [&](int n, int v) {
        const int pulled = g + (((n - g) * 2048) >> 12);
        return std::min(255, std::max(0, v + ((pulled * 39 * 16 + 32768) >> 16)));
    };
    EXPECT_EQ(at(dst, 0, 0), kept({step(nb0, 100), step(ng0, 120), step(nr0, 140), 200}))
        << "draws " << nr0 << " " << ng0 << " " << nb0;
}

TEST(AddNoise, WithoutSaturationAGreyStaysGrey)
{
    pdn::AddNoiseEffect e;
    e.init();
    const pdn::TwoAmountsConfigToken token(80, 0);
    WorkSurface src(40, 40), dst(40, 40);
    fill(src, {128, 128, 128, 99});
    const pdn::Rectangle all{0, 0, 40, 40};
    e.render(&token, &dst, &src, &all, 0, 1);
    int changed = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const Bgra p = at(dst, x, y);
            ASSERT_EQ(p.g, p.b);
            ASSERT_EQ(p.r, p.b);
            ASSERT_EQ(p.a, 99);
            changed += p.b != 128;
        }
    EXPECT_GT(changed, 1000);
}
