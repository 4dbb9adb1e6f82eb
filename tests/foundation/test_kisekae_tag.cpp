/*
 * Checks that a tag runs from the first @ to the next blank or tab, so later @ signs belong to it,
 * and is empty without an @ or when a blank follows directly.
 */
#include "foundation/kisekae_tag.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

TEST(KisekaeTag, TextAfterTheFirstAtUpToABlankOrTab)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"服@赤", "赤"},
        {"服@赤 上着", "赤"},
        {"服@赤\t2", "赤"},
        {"a@b@c d", "b@c"},
        {"@@x", "@x"},
        {"髪 @長い", "長い"},
        {"服", ""},
        {"服@", ""},
        {"服@ 赤", ""},
        {"服@\t赤", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(paint::kisekae_tag(c.first), c.second) << c.first;
}

} // namespace
