/*
 * Compares the curve type with an independently written natural cubic spline, inside the points
 * and beyond both ends, then checks its point editing and its text form. Points are added first
 * and update is called before values are read; until then value returns x itself. The text form
 * holds x and y pairs as whole numbers in units of 1/4096, and string_to_spline returns a heap
 * object that the caller frees and that is already updated.
 */
#include "foundation/spline.h"

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Points = std::vector<std::pair<double, double>>;

// Textbook natural cubic spline: second derivatives M from the tridiagonal system with
// M0 = Mn-1 = 0 (Thomas algorithm), then the usual piecewise cubic; end intervals extended.
double reference_spline(const Points& p, double x)
{
    // Needs at least two points with rising x: n - 1 is unsigned and would wrap for an empty list,
    // and two equal x values would divide by a zero width.
    const size_t n = p.size();
    std::vector<double> h(n - 1), m(n, 0.0);
    for (size_t i = 0; i + 1 < n; ++i)
        h[i] = p[i + 1].first - p[i].first;
    // With two points both second derivatives stay zero and the cubic at the end reduces to a
    // straight line.
    if (n > 2) {
        const size_t k = n - 2;  // unknowns M1..Mn-2
        std::vector<double> a(k), b(k), c(k), r(k);
        for (size_t j = 0; j < k; ++j) {
            const size_t i = j + 1;
            a[j] = h[i - 1];
            b[j] = 2 * (h[i - 1] + h[i]);
            c[j] = h[i];
            r[j] = 6 * ((p[i + 1].second - p[i].second) / h[i] - (p[i].second - p[i - 1].second) / h[i - 1]);
        }
        // Forward elimination needs no row swaps: with positive widths each diagonal 2 * (h0 + h1)
        // outweighs its neighbours h0 and h1, so no divisor becomes zero.
        for (size_t j = 1; j < k; ++j) {
            const double w = a[j] / b[j - 1];
            b[j] -= w * c[j - 1];
            r[j] -= w * r[j - 1];
        }
        m[k] = r[k - 1] / b[k - 1];
        // j is tested before it is decremented, so the unsigned index runs from k - 2 down to 0,
        // and k = 1 skips the loop. Row j belongs to m[j + 1].
        for (size_t j = k - 1; j-- > 0;)
            m[j + 1] = (r[j] - c[j] * m[j + 2]) / b[j];
    }
    size_t i = 0;
    // Stops at the last interval, so an x beyond an end uses the nearest cubic without clamping.
    while (i + 2 < n && x > p[i + 1].first)
        ++i;
    const double hi = h[i], a = p[i + 1].first - x, b = x - p[i].first;
    return m[i] * a * a * a / (6 * hi) + m[i + 1] * b * b * b / (6 * hi) +
           (p[i].second / hi - m[i] * hi / 6) * a + (p[i + 1].second / hi - m[i + 1] * hi / 6) * b;
}

std::unique_ptr<c_spline> make_spline(const Points& p)
{
    std::unique_ptr<c_spline> s(new c_spline);
    for (const auto& q : p)
        EXPECT_TRUE(s->add_point(q.first, q.second));
    s->update();
    return s;
}

TEST(Spline, MatchesTheNaturalCubicSplineReference)
{
    const Points sets[] = {
        {{0, 0}, {0.5, 0.8}, {1, 1}},
        {{0, 0}, {0.1, 0.6}, {0.3, 0.2}, {0.75, 0.9}, {1, 0.4}},
        {{0, 1}, {0.2, 0.1}, {0.25, 0.3}, {0.6, 0.55}, {0.61, 0.9}, {0.9, 0.0}, {1, 1}},
        {{-2, 3}, {1, -1}, {4, 2}, {9, 0}},
    };
    for (const Points& p : sets) {
        auto s = make_spline(p);
        const double lo = p.front().first, hi = p.back().first, span = hi - lo;
        for (int k = -10; k <= 110; ++k) {
            const double x = lo + span * k / 100.0;  // beyond both ends too
            ASSERT_NEAR(s->value(x), reference_spline(p, x), 1e-9) << "x " << x << " of " << p.size() << " points";
        }
        for (const auto& q : p)
            EXPECT_NEAR(s->value(q.first), q.second, 1e-12);
    }
}

TEST(Spline, ShortAndStraightCurves)
{
    c_spline none;
    none.add_point(0.2, 0.9);
    none.add_point(0.7, 0.1);
    none.add_point(0.9, 0.3);
    EXPECT_EQ(none.value(0.3), 0.3);  // no update yet: identity

    auto two = make_spline({{0.2, 0.4}, {0.9, 0.6}});
    // With two points their x values play no part: a line through (0.2, 0.4) and (0.9, 0.6) would
    // give about 0.486 here.
    EXPECT_DOUBLE_EQ(two->value(0.5), 0.5);  // the line from (0, 0.4) to (1, 0.6)

    // Points on one line have zero second derivatives, so the spline is that line everywhere, its
    // extensions included.
    auto line = make_spline({{0, 0.1}, {0.3, 0.4}, {0.8, 0.9}, {1, 1.1}});
    for (double x = -0.5; x <= 1.5; x += 0.05)
        EXPECT_NEAR(line->value(x), x + 0.1, 1e-12);

    auto bend = make_spline({{0, 0}, {0.5, 0.8}, {1, 1}});
    EXPECT_DOUBLE_EQ(bend->value(0.5), 0.8);
    EXPECT_GT(bend->value(0.25), 0);
    EXPECT_LT(bend->value(0.25), 0.8);
}

// Two points at one x would make a zero-width interval and every value NaN.
TEST(Spline, DuplicateXIsRefusedSoValuesStayFinite)
{
    c_spline s;
    ASSERT_TRUE(s.add_point(0, 0));
    ASSERT_TRUE(s.add_point(1, 1));
    EXPECT_TRUE(s.insert_point(0.5, 0.9, 1));
    EXPECT_FALSE(s.insert_point(0.5, 0.1, 1));
    EXPECT_FALSE(s.add_point(1, 0.3));
    // The x is free, but position 9 lies beyond the three points.
    EXPECT_FALSE(s.insert_point(0.7, 0.3, 9));
    ASSERT_EQ(s.point_count(), 3);
    EXPECT_EQ(s.point(1).y, 0.9);  // the earlier point stays
    s.update();
    for (double x = 0; x <= 1; x += 0.01)
        ASSERT_TRUE(std::isfinite(s.value(x))) << x;

    // Reading applies the same refusal: the second point at 2048 is dropped without an error and
    // the rest of the text still counts.
    std::unique_ptr<c_spline> read(string_to_spline("0 0 2048 100 2048 4000 4096 4096"));
    ASSERT_EQ(read->point_count(), 3);
    EXPECT_EQ(read->point(1).y, 100 / 4096.0);
    EXPECT_TRUE(std::isfinite(read->value(0.5)));
}

TEST(Spline, RemovePointKeepsTheEnds)
{
    auto s = make_spline({{0, 0}, {0.5, 0.8}, {1, 1}});
    s->remove_point(0);
    s->remove_point(2);
    s->remove_point(7);
    // The two ends and the position that does not exist are left alone silently. 0.8 * 4096 is
    // 3276.8, and the fraction is cut, not rounded.
    EXPECT_EQ(spline_to_string(s.get()), "0 0 2048 3276 4096 4096");
    s->remove_point(1);
    EXPECT_EQ(spline_to_string(s.get()), "0 0 4096 4096");
}

TEST(SplineText, RoundTripAndDefaults)
{
    auto s = make_spline({{0, 0}, {0.5, 0.25}, {1, 1}});
    const std::string text = spline_to_string(s.get());
    EXPECT_EQ(text, "0 0 2048 1024 4096 4096");
    std::unique_ptr<c_spline> back(string_to_spline(text));
    ASSERT_EQ(back->point_count(), 3);
    for (int i = 0; i < 3; ++i) {
        // Exact equality holds because 0.25 and 0.5 are whole multiples of 1/4096; other values
        // would lose their fraction in the text.
        EXPECT_EQ(back->point(i).x, s->point(i).x);
        EXPECT_EQ(back->point(i).y, s->point(i).y);
    }
    EXPECT_DOUBLE_EQ(back->value(0.75), s->value(0.75));  // updated before it is returned

    EXPECT_EQ(spline_to_string(nullptr), "");
    auto tiny = make_spline({{0.0001, 0.5}, {1, 1}});
    EXPECT_EQ(spline_to_string(tiny.get()), "0 2048 4096 4096");

    std::unique_ptr<c_spline> blank(string_to_spline(""));
    ASSERT_EQ(blank->point_count(), 2);
    EXPECT_EQ(spline_to_string(blank.get()), "0 0 4096 4096");
    for (double x : {0.0, 0.3, 0.77, 1.0})
        EXPECT_DOUBLE_EQ(blank->value(x), x);

    // Runs of spaces and tabs count as one separator, and those at either end add no empty number.
    std::unique_ptr<c_spline> tabs(string_to_spline(" 0\t0  4096 \t4096 "));
    EXPECT_EQ(spline_to_string(tabs.get()), "0 0 4096 4096");
}

TEST(SplineText, MalformedTextThrows)
{
    // The delete matters only when nothing is thrown: it frees the curve that was returned, and
    // the expectation then fails.
    for (const char* text : {"0 0 4096", "0 0 -5 3", "0 x", "1.5 2", " ", "0 0 4096 4096 7"})
        EXPECT_THROW(delete string_to_spline(text), boost::bad_lexical_cast) << text;
}

} // namespace
