#include "foundation/hsv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using paint::Hsv;
using paint::Rgb;

struct HsvRgb {
    int h, s, v;
    int r, g, b;
};

void expect_rgb(const Rgb& c, int r, int g, int b)
{
    EXPECT_EQ(c.r, r);
    EXPECT_EQ(c.g, g);
    EXPECT_EQ(c.b, b);
}

void expect_hsv(const Hsv& c, int h, int s, int v)
{
    EXPECT_EQ(c.h, h);
    EXPECT_EQ(c.s, s);
    EXPECT_EQ(c.v, v);
}

TEST(HsvToRgb, Examples)
{
    const HsvRgb cases[] = {
        {0, 255, 255, 255, 0, 0},     {120, 255, 255, 0, 255, 0},   {300, 255, 128, 128, 0, 128},
        {359, 255, 255, 255, 0, 4},   {200, 128, 200, 99, 166, 200}, {30, 255, 255, 255, 127, 0},
        {17, 0, 77, 77, 77, 77},      {240, 255, 255, 0, 0, 255},   {60, 255, 255, 255, 255, 0},
    };
    for (const HsvRgb& c : cases) {
        SCOPED_TRACE(testing::Message() << "hsv " << c.h << " " << c.s << " " << c.v);
        expect_rgb(paint::hsv_to_rgb(Hsv(c.h, c.s, c.v)), c.r, c.g, c.b);
    }
}

TEST(HsvToRgb, HueOutsideTheCircleWrapsInsteadOfReadingAnUndefinedSector)
{
    expect_rgb(paint::hsv_to_rgb(Hsv(360, 255, 255)), 255, 0, 0);
    expect_rgb(paint::hsv_to_rgb(Hsv(480, 255, 255)), 0, 255, 0);
    expect_rgb(paint::hsv_to_rgb(Hsv(-120, 255, 255)), 0, 0, 255);
}

TEST(RgbToHsv, ExamplesAndTies)
{
    const HsvRgb cases[] = {
        {29, 255, 255, 255, 127, 0},  // one degree lost against hsv_to_rgb(30, 255, 255)
        {0, 255, 255, 255, 0, 1},     // 360 wraps to 0
        {60, 255, 255, 255, 255, 0},  // red and green tie: green's formula
        {210, 170, 30, 10, 20, 30},
        {300, 1, 255, 255, 254, 255}, // red and blue tie: blue's formula
        {0, 0, 0, 0, 0, 0},
        {0, 0, 90, 90, 90, 90},
        {180, 255, 255, 0, 255, 255}, // green and blue tie: green's formula
        {0, 255, 255, 255, 0, 4},     // -0.94 truncates toward zero, then wraps
        {330, 255, 255, 255, 0, 128},
    };
    for (const HsvRgb& c : cases) {
        SCOPED_TRACE(testing::Message() << "rgb " << c.r << " " << c.g << " " << c.b);
        expect_hsv(paint::rgb_to_hsv(Rgb(c.r, c.g, c.b)), c.h, c.s, c.v);
    }
}

TEST(RgbHsv, StartsBlackWithHueZero)
{
    paint::RgbHsv c;
    expect_rgb(c.rgb, 0, 0, 0);
    expect_hsv(c.hsv, 0, 0, 0);

    Hsv a(10, 20, 30);
    c.hsv.assign(a);
    expect_hsv(c.hsv, 10, 20, 30);
}

// Every RGB triple goes to HSV and back.  Truncation may cost the hue up to a degree, which moves
// a channel by at most (max - min) / 60 plus one for the final truncation; the largest channel
// is kept exactly and the smallest within one.
TEST(HsvRoundTrip, EveryTripleComesBackWithinTheTruncationBound)
{
    long failures = 0;
    for (int r = 0; r < 256; ++r)
        for (int g = 0; g < 256; ++g)
            for (int b = 0; b < 256; ++b) {
                const Hsv h = paint::rgb_to_hsv(Rgb(r, g, b));
                const Rgb o = paint::hsv_to_rgb(h);
                const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
                const int err = std::max({std::abs(o.r - r), std::abs(o.g - g), std::abs(o.b - b)});
                const bool ok = h.h >= 0 && h.h < 360 && h.v == hi && std::max({o.r, o.g, o.b}) == hi &&
                                std::abs(std::min({o.r, o.g, o.b}) - lo) <= 1 &&
                                err <= (hi - lo) / 60 + 1;
                if (!ok && ++failures <= 5)
                    ADD_FAILURE() << "rgb " << r << " " << g << " " << b << " -> hsv " << h.h << " "
                                  << int(h.s) << " " << int(h.v) << " -> rgb " << int(o.r) << " "
                                  << int(o.g) << " " << int(o.b);
            }
    EXPECT_EQ(failures, 0);
}

} // namespace
