// Loading a library at run time: exactly the path given (".dll" naming the ".so"), never a
// search, the reason of a failed load, and the exports by name.
#include "platform/libloader.h"
#include "platform/path_map.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LibLoader, TheDllNameBecomesTheSharedObjectOfTheSameName)
{
    const std::pair<const char*, const char*> rows[] = {
        {"\\a\\qvplugin\\qvplugin.dll", "\\a\\qvplugin\\qvplugin.so"},
        {"x.DLL", "x.so"},
        {"x.so", "x.so"},
        {"dll", "dll"},
        {"x.dllx", "x.dllx"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(platform::shared_object_name(r.first), r.second) << r.first;
    EXPECT_EQ(platform::shared_object_path("\\a\\b.dll"), "/a/b.so");
}

TEST(LibLoader, LoadsThePathGivenAndFindsItsExportsByName)
{
    HMODULE module = LoadLibraryExA(platform::to_program_path(QV_TEST_PLUGIN).c_str(), nullptr, 0);
    ASSERT_NE(module, nullptr) << platform::last_load_error();
    EXPECT_TRUE(platform::last_load_error().empty());
    EXPECT_NE(GetProcAddress(module, "init_dll"), nullptr);
    EXPECT_EQ(GetProcAddress(module, "no_such_export"), nullptr);
    EXPECT_EQ(GetProcAddress(nullptr, "init_dll"), nullptr);
    EXPECT_EQ(FreeLibrary(module), 1);
    EXPECT_EQ(FreeLibrary(nullptr), 0);
}

TEST(LibLoader, ABareNameIsNotSearchedAndAMissingFileSaysWhy)
{
    // libm is on every search path: a bare name must still not load.
    EXPECT_EQ(LoadLibraryExA("libm.so.6", nullptr, 0), nullptr);
    EXPECT_NE(platform::last_load_error().find("not a path"), std::string::npos);
    EXPECT_EQ(LoadLibraryExA(nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(LoadLibraryExA("\\no\\such\\folder\\qvplugin.dll", nullptr, 0), nullptr);
    EXPECT_FALSE(platform::last_load_error().empty());
}

} // namespace
