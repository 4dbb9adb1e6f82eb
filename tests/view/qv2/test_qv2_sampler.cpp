// The Qt-native view's sampler against a bilinear sum written out here, on a noise display:
// unturned rows at whole steps (their own paths at 1, 2 and 4), rows at other steps and turned rows, with
// and without the vector forms, at every length up to past two vector rounds.
#include "foundation/dib.h"
#include "view/qv2/view_sampler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// Picture pixel (i, j) at display pixel (i + 1, j + 1); bytes blue, green, red.
void expected_pixel(const paint::c_dib24& d, std::int64_t u, std::int64_t v, unsigned char* out)
{
    const int i = static_cast<int>(u >> 16), j = static_cast<int>(v >> 16);
    const unsigned fx = static_cast<unsigned>(u >> 8) & 255u, fy = static_cast<unsigned>(v >> 8) & 255u;
    for (int c = 0; c < 3; ++c) {
        const auto at = [&](int x, int y) { return static_cast<unsigned>(d.pixel(x + 1, y + 1)[2 - c]); };
        const unsigned sum = at(i, j) * (256 - fx) * (256 - fy) + at(i + 1, j) * fx * (256 - fy) +
                             at(i, j + 1) * (256 - fx) * fy + at(i + 1, j + 1) * fx * fy;
        out[c] = static_cast<unsigned char>(sum >> 16);
    }
}

// A display bitmap of noise for a W x H picture (with its one-pixel frame).
bool noise_display(paint::c_dib24& d, int W, int H, unsigned seed)
{
    if (!d.create(W + 2, H + 2))
        return false;
    std::mt19937 noise(seed);
    for (int y = 0; y < H + 2; ++y)
        for (int x = 0; x < W + 2; ++x)
            for (int c = 0; c < 3; ++c)
                d.pixel(x, y)[c] = static_cast<unsigned char>(noise());
    return true;
}

// A walk through the display in 16.16 fixed point: its start and its step a view pixel.
struct walk {
    std::int64_t u, v, du, dv;
};
const std::int64_t one = 65536;

TEST(Qv2Sampler, EveryRowGivesTheBilinearSumOfItsFourPixels)
{
    const int W = 200, H = 40;
    paint::c_dib24 d;
    ASSERT_TRUE(noise_display(d, W, H, 7));
    const qv2::display_source src(&d, W, H);
    const walk walks[] = {
        {3 * one, 5 * one, one, 0},                     // zoom 1, whole offsets: a copy
        {4 * one, 6 * one, 2 * one, 0},                 // zoom 1/2, whole offsets
        {one, 9 * one, 4 * one, 0},                     // zoom 1/4, whole offsets
        {3 * one + 255, 5 * one, one, 0},               // zoom 1, a weight of nothing across
        {3 * one, 5 * one + 256, one, 0},               // zoom 1, the least weight down
        {3 * one + 16384, 5 * one + 40000, one, 0},     // zoom 1, a quarter pixel across
        {one / 2, 20 * one + 255, 2 * one, 0},          // zoom 1/2
        {7 * one + 100, 2 * one + 30000, 4 * one, 0},   // zoom 1/4
        {0, 0, 3 * one, 0},                             // an odd whole step
        {2 * one + 5, 3 * one, one / 2, 0},             // zoom 2: fractional steps
        {10 * one, 10 * one, 50000, 12000},             // turned
    };
    for (bool vectors : {false, true}) {
        qv2::set_vector_sampling(vectors);
        for (const walk& w : walks)
            for (int n = 1; n <= 40; ++n) {
                const std::int64_t end_u = w.u + w.du * (n - 1);
                if (end_u > src.limit_u)
                    break;
                std::vector<unsigned char> got(3 * n + 1, 0xee), want(3 * n);
                qv2::sample_row(src, w.u, w.v, w.du, w.dv, n, got.data());
                for (int k = 0; k < n; ++k)
                    expected_pixel(d, w.u + w.du * k, w.v + w.dv * k, &want[3 * k]);
                ASSERT_EQ(std::vector<unsigned char>(got.begin(), got.begin() + 3 * n), want)
                    << "vectors " << vectors << " step " << w.du << "," << w.dv << " n " << n;
                ASSERT_EQ(got[3 * n], 0xee) << "wrote past the row";
            }
    }
    // The row's last pixel at the picture's right edge and bottom row reads the border only.
    qv2::set_vector_sampling(true);
    std::vector<unsigned char> got(3 * 64), want(3 * 64);
    const std::int64_t u = static_cast<std::int64_t>(W - 64) << 16, v = static_cast<std::int64_t>(H - 1) << 16;
    qv2::sample_row(src, u, v, one, 0, 64, got.data());
    for (int k = 0; k < 64; ++k)
        expected_pixel(d, u + one * k, v, &want[3 * k]);
    EXPECT_EQ(got, want);
}

// Rows that enter or leave the picture: grey outside, the bilinear sum inside, whichever way
// the walk goes and at whatever step.
TEST(Qv2Sampler, RowsCrossingThePicturesEdgesAreGreyExactlyOutside)
{
    const int W = 120, H = 30;
    paint::c_dib24 d;
    ASSERT_TRUE(noise_display(d, W, H, 11));
    const qv2::display_source src(&d, W, H);
    const walk walks[] = {
        {-5 * one - 1, 3 * one, one, 0},                   // enters from the left at zoom 1
        {(W - 20) * one + 7, 4 * one + 9, one, 0},         // leaves on the right
        {-9 * one, 6 * one, 4 * one, 0},                   // zoom 1/4, in and out
        {-3 * one + 100, 2 * one, 2 * one, 0},             // zoom 1/2 from the left
        {(W + 4) * one, 5 * one, -one, 0},                 // mirrored, entering from the right
        {-one, -one, 50000, 30000},                        // turned, through the top left corner
        {(W - 10) * one, 2 * one, 40000, 55000},           // turned, out through the right
        {10 * one, (H + 3) * one, 9000, -60000},           // turned upwards from below
        {5 * one, -2 * one, 0, one},                       // straight down
        {5 * one, -2 * one, one, 0},                       // along a row above the picture
        {(W - 1) * one, (H - 1) * one, one, one},          // leaving from the last pixel
        {INT64_C(-4000000000000000000), 0, one, 0},        // far off: never enters
    };
    for (bool vectors : {false, true}) {
        qv2::set_vector_sampling(vectors);
        for (const walk& w : walks)
            for (int n = 1; n <= 140; n += (n < 20 ? 1 : 7)) {
                std::vector<unsigned char> got(3 * n + 1, 0xee), want(3 * n, 127);
                qv2::sample_row(src, w.u, w.v, w.du, w.dv, n, got.data());
                for (int k = 0; k < n; ++k) {
                    const std::int64_t u = w.u + w.du * k, v = w.v + w.dv * k;
                    if (src.inside(u, v))
                        expected_pixel(d, u, v, &want[3 * k]);
                }
                ASSERT_EQ(std::vector<unsigned char>(got.begin(), got.begin() + 3 * n), want)
                    << "vectors " << vectors << " from " << w.u << "," << w.v << " step " << w.du << "," << w.dv
                    << " n " << n;
                ASSERT_EQ(got[3 * n], 0xee) << "wrote past the row";
            }
    }
    qv2::set_vector_sampling(true);
}

} // namespace
