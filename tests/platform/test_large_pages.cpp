// The large-page hint leaves every block as it was: content, short and unaligned blocks, null.
#include "platform/large_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

TEST(LargePages, TheHintKeepsTheBlockAndItsContent)
{
    const std::size_t bytes = (std::size_t{9} << 20) + 12345;
    std::vector<std::uint8_t> block(bytes);
    for (std::size_t i = 0; i < bytes; ++i)
        block[i] = static_cast<std::uint8_t>(i * 7 + (i >> 12));
    platform::advise_large_pages(block.data() + 3, bytes - 3);
    platform::advise_large_pages(block.data(), 100); // shorter than a large page
    platform::advise_large_pages(nullptr, bytes);
    for (std::size_t i = 0; i < bytes; ++i)
        ASSERT_EQ(block[i], static_cast<std::uint8_t>(i * 7 + (i >> 12))) << i;
    block[bytes - 1] = 1; // still writable
    EXPECT_EQ(block[bytes - 1], 1);
}
