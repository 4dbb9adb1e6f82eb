// The byte rearrangements: the shuffled form against the plain loop, byte for byte, for the
// patterns of the write-back and of the display copy in both pixel sizes.
#include "raster/byte_gather.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace paint;

namespace {

// Working pixels of 12 bytes to tile pixels of 4 (high bytes of values 1, 2, 3, then 0) and of
// 2 (values 1 and 0); tile pixels of 4 and 2 bytes to display pixels of 3.
struct work_to_bgra {
    static constexpr byte_pattern<48, 16> value{[](int o) { return (o / 4) * 12 + 2 * (o % 4 < 3 ? 1 + o % 4 : 0) + 1; }};
};
struct work_to_grey {
    static constexpr byte_pattern<96, 16> value{[](int o) { return (o / 2) * 12 + 2 * (o % 2 ? 0 : 1) + 1; }};
};
struct bgra_to_bgr {
    static constexpr byte_pattern<64, 48> value{[](int o) { return (o / 3) * 4 + o % 3; }};
};
struct grey_to_bgr {
    static constexpr byte_pattern<32, 48> value{[](int o) { return (o / 3) * 2; }};
};

template <class P>
void expect_as_indexed(int in_bytes, int out_bytes)
{
    constexpr int GROUPS = 7;
    std::vector<std::uint8_t> in(static_cast<std::size_t>(GROUPS * in_bytes));
    for (std::size_t i = 0; i < in.size(); ++i)
        in[i] = static_cast<std::uint8_t>(i * 131 + (i >> 8) * 7 + 3);
    std::vector<std::uint8_t> plain(static_cast<std::size_t>(GROUPS * out_bytes + 1), 0xEE);
    std::vector<std::uint8_t> best(plain);
    gather_bytes_plain<P>(plain.data(), in.data(), GROUPS);
    gather_bytes<P>(best.data(), in.data(), GROUPS);
    for (int g = 0; g < GROUPS; ++g)
        for (int o = 0; o < out_bytes; ++o)
            ASSERT_EQ(plain[static_cast<std::size_t>(g * out_bytes + o)],
                      in[static_cast<std::size_t>(g * in_bytes + P::value.index[o])])
                << g << ":" << o;
    EXPECT_EQ(best, plain);
    EXPECT_EQ(best.back(), 0xEE) << "wrote past the groups";
}

} // namespace

TEST(ByteGather, EveryPatternGivesTheIndexedBytesInEveryForm)
{
    expect_as_indexed<work_to_bgra>(48, 16);
    expect_as_indexed<work_to_grey>(96, 16);
    expect_as_indexed<bgra_to_bgr>(64, 48);
    expect_as_indexed<grey_to_bgr>(32, 48);
}
