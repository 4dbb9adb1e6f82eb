/*
 * Checks that both getters return null until a pair is registered, and then return those same
 * pointers.
 */
#include "foundation/config_files.h"

#include <gtest/gtest.h>

TEST(ConfigFiles, NullWithoutSettings)
{
    EXPECT_EQ(get_main_config_file(), nullptr);
    EXPECT_EQ(get_layout_config_file(), nullptr);
    // Invented addresses suffice because the test only compares them.
    auto* main = reinterpret_cast<paint::c_config_file*>(0x10);
    auto* layout = reinterpret_cast<paint::c_config_file*>(0x20);
    paint::set_app_config_files(main, layout);
    EXPECT_EQ(get_main_config_file(), main);
    EXPECT_EQ(get_layout_config_file(), layout);
    paint::set_app_config_files(nullptr, nullptr);
}
