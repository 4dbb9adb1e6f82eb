// The BGR24 to 32-bit row conversion that every blit of a back buffer to a window goes through:
// every length (the wide steps and the remainder), exact bytes, nothing written past the row.
#include "platform/wingdi.h"

#include <gtest/gtest.h>

#include <vector>

TEST(RowConvert, EveryLengthGivesThePixelsWithTheFourthByte)
{
    for (int n = 0; n <= 70; ++n) {
        // The source row exactly 3n bytes long, so that a read past it shows under a sanitizer.
        std::vector<unsigned char> in(static_cast<size_t>(3 * n));
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = static_cast<unsigned char>(i * 37 + n);
        std::vector<unsigned char> out(static_cast<size_t>(4 * n + 8), 0x5A);
        platform::convert_bgr24_to_32(out.data(), in.data(), n, 0xFF);
        for (int k = 0; k < n; ++k) {
            ASSERT_EQ(out[4 * k], in[3 * k]) << n << " " << k;
            ASSERT_EQ(out[4 * k + 1], in[3 * k + 1]) << n << " " << k;
            ASSERT_EQ(out[4 * k + 2], in[3 * k + 2]) << n << " " << k;
            ASSERT_EQ(out[4 * k + 3], 0xFF) << n << " " << k;
        }
        for (size_t i = static_cast<size_t>(4 * n); i < out.size(); ++i)
            ASSERT_EQ(out[i], 0x5A) << n;
    }
}
