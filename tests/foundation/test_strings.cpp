/*
 * Pins down the text and number helpers by comparing their results with literal values: parsing,
 * formatting, trimming, case, raw bytes, angles and minimum or maximum. Text that is not entirely
 * a number must end in boost::bad_lexical_cast. The last test installs a process-wide debug hook
 * and has to remove it again.
 */
#include "foundation/strings.h"

#include "platform/debug_output.h"

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(TextHelpers, StringToIntAcceptsOnlyWholeNumbers)
{
    struct Case { const char* text; bool ok; int value; };
    // The smallest int is written as -2147483647 - 1 because 2147483648 alone does not fit an int.
    // The value in rows with ok false is not read.
    const Case cases[] = {
        {"12", true, 12},   {"+12", true, 12}, {"-12", true, -12},
        {"2147483647", true, 2147483647}, {"-2147483648", true, -2147483647 - 1},
        {"", false, 0},     {" 12", false, 0}, {"12 ", false, 0},
        {"1.5", false, 0},  {"2147483648", false, 0}, {"12a", false, 0}, {"0x10", false, 0},
    };
    for (const Case& c : cases) {
        if (c.ok)
            EXPECT_EQ(string_to_int(c.text), c.value) << c.text;
        else
            EXPECT_THROW(string_to_int(c.text), boost::bad_lexical_cast) << '"' << c.text << '"';
    }
}

TEST(TextHelpers, StringToDoubleAcceptsNumbersAndSpecialValues)
{
    EXPECT_EQ(string_to_double("1.5"), 1.5);
    EXPECT_EQ(string_to_double("-2e3"), -2000.0);
    EXPECT_TRUE(std::isnan(string_to_double("nan")));
    EXPECT_TRUE(std::isinf(string_to_double("-INF")));
    EXPECT_TRUE(std::isinf(string_to_double("infinity")));
    for (const char* bad : {"", " 1", "1 ", "1.5x", "abc"})
        EXPECT_THROW(string_to_double(bad), boost::bad_lexical_cast) << '"' << bad << '"';
}

TEST(TextHelpers, DoubleToStringRoundTrips)
{
    // Seventeen significant digits are enough to restore a double exactly, which is why 0.1 shows
    // its rounding error while 0.5 stays short.
    EXPECT_EQ(double_to_string(0.1), "0.10000000000000001");
    EXPECT_EQ(double_to_string(0.5), "0.5");
    EXPECT_EQ(double_to_string(400), "400");
    EXPECT_EQ(double_to_string(NAN), "nan");
    EXPECT_EQ(double_to_string(-INFINITY), "-inf");
    // The comparison is exact, so NaN cannot be listed here: it is unequal even to itself.
    for (double d : {0.1, 1.0 / 3.0, -123456.789, 1e-300, 6.02214076e23, 0.0})
        EXPECT_EQ(string_to_double(double_to_string(d)), d) << d;
    EXPECT_EQ(int_to_string(-42), "-42");
}

TEST(TextHelpers, TrimCaseAndSmallHelpers)
{
    EXPECT_EQ(trim("  a b \r\n"), "a b");
    EXPECT_EQ(trim("\t\t"), "");
    EXPECT_EQ(trim(""), "");
    EXPECT_EQ(trim("\xE3\x80\x80x"), "\xE3\x80\x80x");  // a full-width space is no blank
    EXPECT_EQ(to_upper("abz.Psd\xE3"), "ABZ.PSD\xE3");
    EXPECT_EQ(to_lower("ABZ.pSD"), "abz.psd");
    EXPECT_TRUE(contains("abc", ""));
    EXPECT_FALSE(contains("abc", "d"));
    EXPECT_EQ(last_char(""), 0);
    EXPECT_EQ(with_trailing_char("c:\\a", '\\'), "c:\\a\\");
    EXPECT_EQ(with_trailing_char("c:\\a\\", '\\'), "c:\\a\\");

    // The pattern puts a zero at index 0, 7, 14 and so on, so a copy that stopped at the first
    // zero would come back empty.
    std::vector<unsigned char> bytes(600);
    for (int i = 0; i < 600; ++i)
        bytes[i] = static_cast<unsigned char>(i % 7);
    std::string s = string_from_bytes(bytes.data(), 600);
    ASSERT_EQ(s.size(), 600u);
    EXPECT_EQ(s[7], 0);
    EXPECT_EQ(string_from_bytes(bytes.data(), -1), "");
}

TEST(TextHelpers, NumericHelpers)
{
    EXPECT_DOUBLE_EQ(vector_angle(0, 1), M_PI / 2);
    EXPECT_DOUBLE_EQ(vector_angle(0, -1), -M_PI / 2);
    EXPECT_DOUBLE_EQ(vector_angle(-1, 0), M_PI);
    EXPECT_EQ(vector_angle(0, 0), 0);
    double zero = 0.0, negzero = -0.0;
    // 0.0 == -0.0 holds, so only the sign bit shows which argument came back.
    EXPECT_TRUE(std::signbit(min_double(zero, negzero)));  // equal: the second argument
    EXPECT_EQ(min_double(NAN, 1), 1);
    EXPECT_EQ(max_uint(1u, 0xFFFFFFFFu), 0xFFFFFFFFu);
    EXPECT_EQ(min_int(-3, 2), -3);
}

TEST(TextHelpers, DebugLinesReachTheDebugOutput)
{
    std::vector<std::string> got;
    platform::set_debug_output_hook([&](const std::string& s) { got.push_back(s); });
    debug_print("a");
    debug_print_line("blend time:5");
    debug_print_int(-7);
    // The hook holds a reference to got, so it is cleared before the ASSERT, which may leave the
    // test early.
    platform::set_debug_output_hook({});
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], "a");
    EXPECT_EQ(got[1], "blend time:5\n");
    EXPECT_EQ(got[2], "-7\n");
}

} // namespace
