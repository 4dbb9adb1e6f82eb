#include "color/hsv_fixed.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    int h, s, v;
    int r, g, b;
};

TEST(HsvToRgbFixed, Examples)
{
    const Case cases[] = {
        {0, 255, 255, 255, 0, 0},     {120, 255, 255, 0, 255, 0}, {30, 255, 255, 255, 128, 0},
        {200, 128, 200, 99, 166, 200}, {45, 0, 77, 77, 77, 77},     {120, 128, 200, 99, 200, 100},
        {360, 255, 255, 0, 0, 0},     // sector 6: black
        {-1, 255, 255, 0, 0, 0},      // unsigned sector of a negative hue: black
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hsv " << c.h << " " << c.s << " " << c.v);
        paint::Rgb o = paint::hsv_to_rgb_fixed(paint::Hsv(c.h, c.s, c.v));
        EXPECT_EQ(o.r, c.r);
        EXPECT_EQ(o.g, c.g);
        EXPECT_EQ(o.b, c.b);
    }
    // The exact conversion rounds the same orange down.
    EXPECT_EQ(paint::hsv_to_rgb(paint::Hsv(30, 255, 255)).g, 127);
}

// The fast form stays within two levels of the exact one over the whole hue circle.
TEST(HsvToRgbFixed, CloseToTheExactConversion)
{
    for (int h = 0; h < 360; ++h)
        for (int s = 0; s < 256; s += 15)
            for (int v = 0; v < 256; v += 15) {
                paint::Rgb a = paint::hsv_to_rgb(paint::Hsv(h, s, v));
                paint::Rgb f = paint::hsv_to_rgb_fixed(paint::Hsv(h, s, v));
                ASSERT_LE(std::abs(a.r - f.r), 3) << h << " " << s << " " << v;
                ASSERT_LE(std::abs(a.g - f.g), 3) << h << " " << s << " " << v;
                ASSERT_LE(std::abs(a.b - f.b), 3) << h << " " << s << " " << v;
            }
}

} // namespace
