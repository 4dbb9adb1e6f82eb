// The 24 to 32-bit row conversions that blits of back buffers to windows and the view's straight
// copies go through: every length (the wide steps and the remainder), exact bytes, nothing
// written past the row, in every form the processor has.
#include "platform/wingdi.h"

#include <gtest/gtest.h>

#include <vector>

TEST(RowConvert, EveryLengthGivesThePixelsWithTheFourthByte)
{
    const struct {
        void (*convert)(unsigned char*, const unsigned char*, int, unsigned char);
        bool grey;  // the first byte goes into all three
    } rows[] = {{platform::convert_bgr24_to_32, false}, {platform::convert_grey24_to_32, true}};
    for (platform::row_convert_form form :
         {platform::row_convert_form::best, platform::row_convert_form::ssse3, platform::row_convert_form::plain}) {
        platform::limit_row_convert(form);
        for (const auto& r : rows)
            for (int n = 0; n <= 70; ++n) {
                // The source row exactly 3n bytes long, so that a read past it shows under a sanitizer.
                std::vector<unsigned char> in(static_cast<size_t>(3 * n));
                for (size_t i = 0; i < in.size(); ++i)
                    in[i] = static_cast<unsigned char>(i * 37 + n);
                std::vector<unsigned char> out(static_cast<size_t>(4 * n + 8), 0x5A);
                r.convert(out.data(), in.data(), n, 0xFF);
                for (int k = 0; k < n; ++k) {
                    for (int c = 0; c < 3; ++c)
                        ASSERT_EQ(out[4 * k + c], in[3 * k + (r.grey ? 0 : c)])
                            << "form " << static_cast<int>(form) << " " << r.grey << " " << n << " " << k;
                    ASSERT_EQ(out[4 * k + 3], 0xFF) << "form " << static_cast<int>(form) << " " << r.grey << " " << n << " " << k;
                }
                for (size_t i = static_cast<size_t>(4 * n); i < out.size(); ++i)
                    ASSERT_EQ(out[i], 0x5A) << r.grey << " " << n;
            }
    }
    platform::limit_row_convert(platform::row_convert_form::best);
}
