/*
 * Exercises the path-splitting, handle, folder and listing helpers, mostly against real files.
 * Tests that set up files on disk make their own TempDir and see it in two spellings: dir.path()
 * is used to create and inspect entries from outside, while dir.program_path() with backslashes is
 * what the helpers under test receive. A check therefore compares what a helper reports or does
 * through one spelling with what is found through the other.
 */
#include "foundation/files.h"
#include "foundation/string_list.h"
#include "platform/path_map.h"
#include "tests/foundation/file_test_helpers.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <ctime>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

namespace {

using qvtest::put_file;

// The name starts after the last backslash and the folder keeps that backslash, so folder plus
// name gives the path back. The title ends at the first dot of the name but the extension starts
// at the last one: x.tar.gz splits into x and .gz, so title plus extension need not rebuild the
// name.
TEST(PathParts, SplittingTable)
{
    struct Case {
        const char* path;
        const char* name;
        const char* title;
        const char* folder;
        const char* ext;
    };
    const Case cases[] = {
        {"C:\\a\\b.txt", "b.txt", "b", "C:\\a\\", ".txt"},
        {"b.txt", "b.txt", "b", "", ".txt"},
        {"x.tar.gz", "x.tar.gz", "x", "", ".gz"},
        {"\\data\\x.tar.gz", "x.tar.gz", "x", "\\data\\", ".gz"},
        // A dot in a folder name is no extension of the file.
        {"C:\\v1.2\\file", "file", "file", "C:\\v1.2\\", ""},
        {"v1.2\\file", "file", "file", "v1.2\\", ""},
        {"C:\\a\\", "", "", "C:\\a\\", ""},
        {"", "", "", "", ""},
        {"noext", "noext", "noext", "", ""},
        {".hidden", ".hidden", "", "", ".hidden"},
        {"a/b.c", "a/b.c", "a/b", "", ".c"},  // the slash is not a separator
        {"\\\xE3\x83\x95\xE3\x82\xA9\\\xE3\x82\xBD.psd", "\xE3\x82\xBD.psd", "\xE3\x82\xBD",
         "\\\xE3\x83\x95\xE3\x82\xA9\\", ".psd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(file_name_part(c.path), c.name);
        EXPECT_EQ(file_title(c.path), c.title);
        EXPECT_EQ(directory_part(c.path), c.folder);
        EXPECT_EQ(extension_part(c.path), c.ext);
    }
    // Both helpers append to the whole path, folder included, so the derived files stay beside the
    // original.
    EXPECT_EQ(temp_file_prefix("a\\b.psd"), "a\\b.psd.");
    EXPECT_EQ(backup_file_name("a\\b.psd"), "a\\b.psd.bak");
}

TEST(FileHandles, RefusedModesGiveTheNullHandleAndTouchNothing)
{
    qvtest::TempDir dir;
    std::string path = dir.program_path() + "\\f";
    put_file(dir.path() + "/f", "data");
    for (int mode : {2, 3, 0x50, 0x51, 0xF0})
        EXPECT_EQ(open_file(path, mode), nullptr) << mode;
    // A refused mode must not create the file either, which the next line checks on disk.
    EXPECT_EQ(open_file(dir.program_path() + "\\missing", 2), nullptr);
    EXPECT_FALSE(qvtest::exists(dir.path() + "/missing"));
    // An accepted mode that fails to open gives INVALID_HANDLE_VALUE instead of null, so callers
    // have two distinct failure values to test for.
    EXPECT_EQ(open_file(dir.program_path() + "\\missing", 0), INVALID_HANDLE_VALUE);

    // Nothing stayed open: the file can be opened without sharing.
    HANDLE h = open_file(path, 0);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(open_file(path, 0), INVALID_HANDLE_VALUE);  // no sharing
    // The unshared handle has to go before the 0x20 opens below, or they would be refused as the
    // second open was.
    file_close(h);

    HANDLE a = open_file(path, 0x20), b = open_file(path, 0x20);  // others may read
    EXPECT_NE(a, INVALID_HANDLE_VALUE);
    EXPECT_NE(b, INVALID_HANDLE_VALUE);
    file_close(a);
    file_close(b);
}

TEST(FileHandles, ReadWriteSeek)
{
    qvtest::TempDir dir;
    std::string path = dir.program_path() + "\\rw";
    HANDLE h = create_file_for_write(path);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(file_write(h, "abcdef", 6), 6);
    // The last argument picks the origin: 0 is the start, 1 the current position, 2 the end.
    // Seeking to 2 and then 1 further gives 3.
    EXPECT_EQ(file_seek(h, 2, 0), 2);
    EXPECT_EQ(file_seek(h, 1, 1), 3);
    char buf[8];
    // Three of the six bytes remain after position 3, so asking for eight gives a short count, and
    // the next read at the end gives 0 rather than an error.
    EXPECT_EQ(file_read(h, buf, 8), 3);
    EXPECT_EQ(std::string(buf, 3), "def");
    EXPECT_EQ(file_read(h, buf, 8), 0);
    EXPECT_EQ(file_seek(h, -1, 2), 5);
    // From position 5 this would land at -5, before the start, and is refused with -1.
    EXPECT_EQ(file_seek(h, -10, 1), -1);
    EXPECT_TRUE(file_close(h));
    // create_file_for_write truncates.
    h = create_file_for_write(path);
    file_close(h);
    EXPECT_EQ(qvtest::size_on_disk(dir.path() + "/rw"), 0);
}

TEST(FilesAndFolders, ExistMoveCreate)
{
    qvtest::TempDir dir;
    std::string p = dir.program_path();
    put_file(dir.path() + "/a", "A");
    put_file(dir.path() + "/b", "B");
    EXPECT_TRUE(file_exists(p + "\\a"));
    EXPECT_FALSE(is_directory(p + "\\a"));
    // file_exists is true for folders too; only is_directory tells the two apart.
    EXPECT_TRUE(file_exists(p));
    EXPECT_TRUE(is_directory(p));
    EXPECT_FALSE(file_exists(p + "\\zz"));

    // A move never replaces an existing target: b must still hold its own content afterwards.
    EXPECT_FALSE(move_file(p + "\\a", p + "\\b"));
    EXPECT_EQ(qvtest::file_content(dir.path() + "/b"), "B");
    EXPECT_TRUE(move_file(p + "\\a", p + "\\c"));
    EXPECT_FALSE(file_exists(p + "\\a"));

    EXPECT_TRUE(create_directory(p + "\\d"));
    EXPECT_FALSE(create_directory(p + "\\d"));
    EXPECT_FALSE(create_directory(p + "\\e\\f"));  // one level only
    EXPECT_TRUE(create_directories(p + "\\e\\f\\g"));
    EXPECT_TRUE(is_directory(p + "\\e\\f\\g"));
    // Folders that are already there count as success here, whereas create_directory reports
    // failure for them.
    EXPECT_TRUE(create_directories(p + "\\e\\f\\g"));
}

TEST(FilesAndFolders, DosTimeOfTheLastWriteInLocalTime)
{
    qvtest::TempDir dir;
    put_file(dir.path() + "/t", "x");
    const time_t when = 1614834368;  // 2021-03-04, any zone
    timeval tv[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimes((dir.path() + "/t").c_str(), tv), 0);
    struct tm lt;
    localtime_r(&when, &lt);
    // A DOS date holds the years since 1980 from bit 9, the month from bit 5 and the day below.
    // tm_year counts from 1900 and tm_mon from 0, hence the corrections: 2021-03-04 packs 41, 3
    // and 4 into 21092.
    unsigned date = ((lt.tm_year + 1900 - 1980) << 9) | ((lt.tm_mon + 1) << 5) | lt.tm_mday;
    // Seconds are stored in steps of two, so an odd second is rounded down.
    unsigned time = (lt.tm_hour << 11) | (lt.tm_min << 5) | (lt.tm_sec / 2);
    EXPECT_EQ(file_dos_time(dir.program_path() + "\\t"), static_cast<int>((date << 16) | time));
    // A folder gives the same -1 as a missing file, although it has a write time of its own.
    EXPECT_EQ(file_dos_time(dir.program_path()), -1);
    EXPECT_EQ(file_dos_time(dir.program_path() + "\\missing"), -1);
}

TEST(FilesAndFolders, FullPath)
{
    std::vector<char> cwd(4096);
    // Relative names resolve against the process's current directory, so the expected value is
    // built from it.
    ASSERT_TRUE(getcwd(cwd.data(), cwd.size()));
    std::string here = platform::to_program_path(cwd.data());
    EXPECT_EQ(full_path("x.psd"), here + "\\x.psd");
    EXPECT_EQ(full_path("\\a\\.\\b\\..\\c"), "\\a\\c");
    // Longer than the system's 260-byte buffer: still given whole.
    std::string deep = "\\" + std::string(300, 'd') + "\\f";
    EXPECT_EQ(full_path(deep), deep);
    // An empty path stays empty and does not become the current directory.
    EXPECT_EQ(full_path(""), "");
}

TEST(FolderListing, FindFilesByPattern)
{
    qvtest::TempDir dir;
    for (const char* n : {"b.png", "a.png", "c.bmp", "notes.txt"})
        put_file(dir.path() + "/" + n, "x");
    mkdir((dir.path() + "/sub").c_str(), 0777);
    mkdir((dir.path() + "/z.png").c_str(), 0777);

    c_string_list folders, files;
    find_files(dir.program_path() + "\\*.png", &folders, &files);
    ASSERT_EQ(files.size(), 2);
    // b.png was created first, so this checks for order by name, not by creation.
    EXPECT_EQ(files.get(0), "a.png");
    EXPECT_EQ(files.get(1), "b.png");
    ASSERT_EQ(folders.size(), 1);
    // The pattern applies to folders as well: z.png matches and sub does not.
    EXPECT_EQ(folders.get(0), "z.png");

    c_string_list all_folders, all_files;
    find_files(dir.program_path() + "\\*", &all_folders, &all_files);
    EXPECT_EQ(all_files.size(), 4);
    EXPECT_EQ(all_folders.size(), 2);
    EXPECT_EQ(all_folders.index_of("."), -1);
    EXPECT_EQ(all_folders.index_of(".."), -1);

    // Lists are appended to; absent lists only enumerate; no match adds nothing.
    find_files(dir.program_path() + "\\*.bmp", nullptr, &files);
    // The list still holds the two PNG names from the first call, and c.bmp makes three.
    EXPECT_EQ(files.size(), 3);
    find_files(dir.program_path() + "\\*", nullptr, nullptr);
    find_files(dir.program_path() + "\\*.gif", &folders, &files);
    EXPECT_EQ(files.size(), 3);
    EXPECT_EQ(folders.size(), 1);
}

} // namespace
