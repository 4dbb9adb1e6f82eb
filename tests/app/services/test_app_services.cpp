/*
 * Checks how messages, program folders and settings files are answered from replaceable
 * process-wide state. A message goes to the installed handler, or to the debug output when there
 * is none; the folders come from the executable's path until an override is set; the settings
 * files are the pointers last handed in. Since that state outlives a test, the tests put back or
 * clear what they install.
 */
#include "app/services/app_dirs.h"
#include "app/services/config_files.h"
#include "app/services/show_message.h"
#include "platform/debug_output.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

TEST(AppServices, MessagesGoToTheInstalledHandler)
{
    std::vector<std::string> seen;
    paint::message_handler old = paint::set_message_handler([&](const std::string& caption, const std::string& text, int flags) {
        seen.push_back(caption + "|" + text + "|" + std::to_string(flags));
        // The handler's answer is what show_message returns, so flags of 16 give false.
        return flags != 16;
    });
    EXPECT_TRUE(show_message("読み込みエラー", 0));
    EXPECT_FALSE(show_message("x", 16));
    paint::set_message_handler(old);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::string(QV_GRAY ? "Ashquor" : "Quorvel") + "|読み込みエラー|0");
}

TEST(AppServices, WithoutAGuiAMessageIsADebugLine)
{
    paint::set_message_handler({});
    std::vector<std::string> lines;
    platform::set_debug_output_hook([&](const std::string& s) { lines.push_back(s); });
    EXPECT_TRUE(show_message("hello", 0));
    platform::set_debug_output_hook({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], std::string(paint::product_title()) + ": hello\n");
}

TEST(AppServices, ProgramFolderIsTheExecutablesInProgramForm)
{
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    // readlink adds no terminating zero, so the string is built from the length it returned.
    std::string folder(exe, static_cast<size_t>(n));
    folder = folder.substr(0, folder.rfind('/'));
    for (char& c : folder)
        if (c == '/')
            c = '\\';
    EXPECT_EQ(get_app_dir(), folder);
    EXPECT_NE(get_app_dir().back(), '\\');
    EXPECT_EQ(get_data_dir(), folder);

    paint::set_data_dir_override("\\data");
    EXPECT_EQ(get_data_dir(), "\\data");
    // An empty override is no override: the data folder then follows the program folder, here
    // \tmp\app.
    paint::set_data_dir_override("");
    paint::set_app_dir_override("\\tmp\\app");
    EXPECT_EQ(get_app_dir(), "\\tmp\\app");
    EXPECT_EQ(get_data_dir(), "\\tmp\\app");
    paint::set_app_dir_override("");
    EXPECT_EQ(get_app_dir(), folder);
}

TEST(AppServices, SettingsFilesAreNullWithoutSettings)
{
    EXPECT_EQ(get_main_config_file(), nullptr);
    EXPECT_EQ(get_layout_config_file(), nullptr);
    // The test only compares these addresses, so no real settings objects are needed. They are
    // cleared at the end so that no later caller gets them.
    auto* main = reinterpret_cast<paint::c_config_file*>(0x10);
    auto* layout = reinterpret_cast<paint::c_config_file*>(0x20);
    paint::set_app_config_files(main, layout);
    EXPECT_EQ(get_main_config_file(), main);
    EXPECT_EQ(get_layout_config_file(), layout);
    paint::set_app_config_files(nullptr, nullptr);
}

} // namespace
