/*
 * Checks the Windows-style file, text and keyboard functions, the file ones against a real file
 * system. Most file tests make a temporary folder, act through backslash program paths, and then
 * look at the outcome through plain system calls on the slash form, so the functions under test do
 * not vouch for themselves. The write limit, the source of unique names, the file fault and the
 * key table are shared by the whole process, so a test that changes one has to put it back.
 * WriteLimit and NameSource do this in their destructors.
 */
#include "platform/keyboard.h"
#include "platform/path_map.h"
#include "platform/winbase.h"
#include "platform/winnls.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Writes through a plain stream instead of the platform functions. The stream is a temporary,
// closed at the end of the statement, so the content is readable as soon as this returns.
void write_file(const std::string& system_path, const std::string& content)
{
    std::ofstream(system_path, std::ios::binary) << content;
}

// Reads through a plain stream, outside the sharing rules of CreateFileA, so a test can look at a
// file that a handle holds locked. A missing file gives an empty string, the same as an empty
// file.
std::string slurp(const std::string& system_path)
{
    std::ifstream in(system_path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Opens an existing file for reading. The default share of 0 asks for the file alone, so it fails
// while another handle is open on it.
HANDLE open_read(const std::string& path, DWORD share = 0)
{
    return CreateFileA(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Creates the file or empties an existing one, without sharing. Read access is asked for too, so
// that a test can read back through the same handle.
HANDLE create_write(const std::string& path)
{
    return CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

// Simulates a device with room for the given number of bytes while the object lives; -1 lifts the
// limit. It must end before a test writes anything that is meant to succeed in full.
struct WriteLimit {
    explicit WriteLimit(long long bytes) { platform::set_write_limit(bytes); }
    ~WriteLimit() { platform::set_write_limit(-1); }
};

TEST(PlatformFiles, PathMappingBothWays)
{
    EXPECT_EQ(platform::to_system_path("\\tmp\\a b\\c.txt"), "/tmp/a b/c.txt");
    EXPECT_EQ(platform::to_program_path("/tmp/a/c.txt"), "\\tmp\\a\\c.txt");
}

TEST(PlatformFiles, WriteSeekReadThroughProgramPaths)
{
    qvtest::TempDir dir;
    std::string path = dir.program_path() + "\\f.bin";
    HANDLE h = create_write(path);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(h, "hello world", 11, &n, nullptr));
    EXPECT_EQ(n, 11u);
    EXPECT_EQ(SetFilePointer(h, 6, nullptr, FILE_BEGIN), 6u);
    ASSERT_TRUE(WriteFile(h, "W", 1, &n, nullptr));
    // Three back from the end of 11 bytes is position 8, so the read below asks for 8 bytes and
    // gets the 3 that are left.
    EXPECT_EQ(SetFilePointer(h, -3, nullptr, FILE_END), 8u);
    char buf[8] = {};
    ASSERT_TRUE(ReadFile(h, buf, 8, &n, nullptr));
    EXPECT_EQ(n, 3u);  // a read at the end is short, not a failure
    EXPECT_EQ(std::string(buf, 3), "rld");
    ASSERT_TRUE(ReadFile(h, buf, 8, &n, nullptr));
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(GetFileSize(h, nullptr), 11u);
    // The reads have left the position at 11, and 20 back from there would be before the start, so
    // the seek is refused.
    EXPECT_EQ(SetFilePointer(h, -20, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_NE(GetLastError(), ERROR_SUCCESS);
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(slurp(dir.path() + "/f.bin"), "hello World");
}

TEST(PlatformFiles, OpenFailures)
{
    qvtest::TempDir dir;
    EXPECT_EQ(open_read(dir.program_path() + "\\missing"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(open_read(dir.program_path() + "\\missing\\x"), INVALID_HANDLE_VALUE);
    // A folder is no file.
    EXPECT_EQ(open_read(dir.program_path()), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    write_file(dir.path() + "/e", "x");
    // CREATE_NEW insists on making the file itself, so an existing one is an error even though
    // nobody has it open.
    HANDLE h = CreateFileA((dir.program_path() + "\\e").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
}

TEST(PlatformFiles, OpeningWithoutSharingLocksOthersOut)
{
    qvtest::TempDir dir;
    std::string path = dir.program_path() + "\\locked";
    write_file(dir.path() + "/locked", "keep me");

    HANDLE first = open_read(path);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    // The lock also works between two handles of one process; it does not need a second program.
    EXPECT_EQ(open_read(path), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(open_read(path, FILE_SHARE_READ), INVALID_HANDLE_VALUE);
    // Creating over a file in use fails and leaves its content alone.
    EXPECT_EQ(create_write(path), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(slurp(dir.path() + "/locked"), "keep me");
    CloseHandle(first);

    // Sharers coexist, and keep out those who do not share.
    HANDLE a = open_read(path, FILE_SHARE_READ);
    HANDLE b = open_read(path, FILE_SHARE_READ);
    EXPECT_NE(a, INVALID_HANDLE_VALUE);
    EXPECT_NE(b, INVALID_HANDLE_VALUE);
    EXPECT_EQ(open_read(path), INVALID_HANDLE_VALUE);
    CloseHandle(a);
    CloseHandle(b);
    // The lock goes with the last handle, so an unshared open works again here.
    HANDLE again = open_read(path);
    EXPECT_NE(again, INVALID_HANDLE_VALUE);
    CloseHandle(again);
}

TEST(PlatformFiles, MoveFailsOntoAnExistingFileReplaceDoesNot)
{
    qvtest::TempDir dir;
    std::string a = dir.program_path() + "\\a", b = dir.program_path() + "\\b", c = dir.program_path() + "\\c";
    write_file(dir.path() + "/a", "A");
    write_file(dir.path() + "/b", "B");
    // Without the replace flag an existing target stops the move, and both files stay as they
    // were.
    EXPECT_FALSE(MoveFileA(a.c_str(), b.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(slurp(dir.path() + "/b"), "B");
    EXPECT_TRUE(MoveFileA(a.c_str(), c.c_str()));
    EXPECT_EQ(GetFileAttributesA(a.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(MoveFileExA(c.c_str(), b.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(slurp(dir.path() + "/b"), "A");

    // The new name comes first here and the existing file second, the reverse of CopyFileA further
    // down. The name c is free again because the move above took it away.
    EXPECT_TRUE(CreateHardLinkA(c.c_str(), b.c_str(), nullptr));
    EXPECT_FALSE(CreateHardLinkA(c.c_str(), b.c_str(), nullptr));
    // Removes one of two names; the file lives on under b, which the copy below reads.
    EXPECT_TRUE(DeleteFileA(c.c_str()));
    EXPECT_FALSE(DeleteFileA(c.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    // The last argument forbids overwriting: the first copy finds c free, the second finds it
    // taken and fails.
    EXPECT_TRUE(CopyFileA(b.c_str(), c.c_str(), TRUE));
    EXPECT_FALSE(CopyFileA(b.c_str(), c.c_str(), TRUE));
    EXPECT_EQ(slurp(dir.path() + "/c"), "A");
}

// Names handed out by the test instead of the random source, for the scope of the object.
struct NameSource {
    explicit NameSource(std::vector<std::string> names)
    {
        // The stored function may be copied, so the list sits behind a shared pointer and the
        // copies take names from one and the same queue. Once it is empty, each request gets "Z".
        auto queue = std::make_shared<std::vector<std::string>>(std::move(names));
        platform::set_unique_name_source([queue] {
            std::string next = queue->empty() ? std::string("Z") : queue->front();
            if (!queue->empty())
                queue->erase(queue->begin());
            return next;
        });
    }
    // An empty function brings back the random source, whichever NameSource was set last.
    ~NameSource() { platform::set_unique_name_source({}); }
};

// Type and permission bits of the entry itself: lstat does not follow a link, so a link shows as a
// link. A missing entry gives 0, which callers use to check that nothing is there.
mode_t mode_of(const std::string& system_path)
{
    struct stat st;
    return ::lstat(system_path.c_str(), &st) == 0 ? st.st_mode : 0;
}

TEST(PlatformFiles, UniqueFilesAreNewPrivateLockedAndApart)
{
    qvtest::TempDir dir;
    const std::string prefix = dir.program_path() + "\\doc.psd.";
    std::string first, second;
    HANDLE a = platform::create_unique_file(prefix, ".qvtmp", &first);
    HANDLE b = platform::create_unique_file(prefix, ".qvtmp", &second);
    ASSERT_NE(a, INVALID_HANDLE_VALUE);
    ASSERT_NE(b, INVALID_HANDLE_VALUE);
    EXPECT_NE(first, second);
    for (const std::string& made : {first, second}) {
        SCOPED_TRACE(made);
        // The 6 is the length of ".qvtmp".
        ASSERT_EQ(made.size(), prefix.size() + platform::unique_name_letters + 6);
        EXPECT_EQ(made.compare(0, prefix.size(), prefix), 0);
        EXPECT_EQ(made.substr(made.size() - 6), ".qvtmp");
        const std::string part = made.substr(prefix.size(), platform::unique_name_letters);
        EXPECT_EQ(part.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-_"),
                  std::string::npos);
        // Compared as a whole, type included: a regular file that its owner alone may read and
        // write.
        EXPECT_EQ(mode_of(platform::to_system_path(made)), S_IFREG | 0600);
    }
    // Written through the handle; nobody opens it unshared while it is held.
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(a, "new", 3, &n, nullptr));
    EXPECT_EQ(open_read(first), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    EXPECT_TRUE(CloseHandle(a));
    EXPECT_TRUE(CloseHandle(b));
    EXPECT_EQ(slurp(platform::to_system_path(first)), "new");

    // A missing folder is an error, not a loop.
    EXPECT_EQ(platform::create_unique_file(dir.program_path() + "\\no\\x.", ".qvtmp", &first), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(PlatformFiles, AUniqueFileNeverOpensWhatIsPlantedAtItsName)
{
    qvtest::TempDir dir;
    const std::string prefix = dir.program_path() + "\\doc.psd.";
    const std::string sys = dir.path() + "/doc.psd.";
    write_file(dir.path() + "/victim.txt", "victim");
    // A link to a real file: an open that followed it would write into victim.txt.
    ASSERT_EQ(symlink("victim.txt", (sys + "link.qvtmp").c_str()), 0);
    // A link to nothing. An open that followed it would find no file and create nowhere.txt, so a
    // dangling link has to count as a taken name.
    ASSERT_EQ(symlink("nowhere.txt", (sys + "dangling.qvtmp").c_str()), 0);
    write_file(sys + "stale.qvtmp", "stale");
    ASSERT_EQ(chmod((sys + "stale.qvtmp").c_str(), 0444), 0);
    ASSERT_EQ(mkdir((sys + "folder.qvtmp").c_str(), 0777), 0);
    // The first four names are each occupied by something else: a link, a dangling link, a
    // read-only file and a folder. Creation has to step past each of them and succeed with the
    // fifth.
    NameSource names({"link", "dangling", "stale", "folder", "free"});
    std::string made;
    HANDLE h = platform::create_unique_file(prefix, ".qvtmp", &made);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(made, prefix + "free.qvtmp");
    DWORD n = 0;
    EXPECT_TRUE(WriteFile(h, "new", 3, &n, nullptr));
    CloseHandle(h);
    EXPECT_EQ(slurp(dir.path() + "/victim.txt"), "victim");
    EXPECT_FALSE(S_ISREG(mode_of(dir.path() + "/nowhere.txt")));  // not created through the link
    EXPECT_TRUE(S_ISLNK(mode_of(sys + "link.qvtmp")));
    EXPECT_EQ(slurp(sys + "stale.qvtmp"), "stale");
    EXPECT_TRUE(S_ISDIR(mode_of(sys + "folder.qvtmp")));

    // A folder where every name is taken is refused after a while.
    NameSource taken({});  // always "Z"
    write_file(sys + "Z.qvtmp", "z");
    EXPECT_EQ(platform::create_unique_file(prefix, ".qvtmp", &made), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
}

TEST(PlatformFiles, AUniqueLinkIsASecondNameOfTheSameFile)
{
    qvtest::TempDir dir;
    write_file(dir.path() + "/a.psd", "old");
    write_file(dir.path() + "/a.psd.bak.taken.qvtmp", "taken");
    // The first name exists already, so the link has to be tried again under the second.
    NameSource names({"taken", "free"});
    std::string made;
    ASSERT_TRUE(platform::create_unique_link(dir.program_path() + "\\a.psd", dir.program_path() + "\\a.psd.bak.",
                                             ".qvtmp", &made));
    EXPECT_EQ(made, dir.program_path() + "\\a.psd.bak.free.qvtmp");
    struct stat st;
    ASSERT_EQ(::stat((dir.path() + "/a.psd.bak.free.qvtmp").c_str(), &st), 0);
    // Two names on one file: this proves a hard link, where a copy would have a count of 1.
    EXPECT_EQ(st.st_nlink, 2u);
    EXPECT_EQ(slurp(dir.path() + "/a.psd.bak.taken.qvtmp"), "taken");
    EXPECT_FALSE(platform::create_unique_link(dir.program_path() + "\\missing", dir.program_path() + "\\m.", ".qvtmp",
                                              &made));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(PlatformFiles, ANewFileModeFollowsTheCreationMask)
{
    qvtest::TempDir dir;
    // The expected modes are 0666 without the bits of the mask: 022 gives 0644, 027 gives 0640 and
    // 077 gives 0600.
    for (mode_t mask : {022, 027, 077}) {
        SCOPED_TRACE(mask);
        // The mask belongs to the whole process. It stays changed until the mode has been set, and
        // the old one is put back before the result is checked.
        const mode_t old = ::umask(mask);
        std::string made;
        HANDLE h = platform::create_unique_file(dir.program_path() + "\\n.", "", &made);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        EXPECT_TRUE(platform::set_new_file_mode(h));
        ::umask(old);
        CloseHandle(h);
        EXPECT_EQ(mode_of(platform::to_system_path(made)) & 0777, 0666 & ~mask);
    }
    EXPECT_FALSE(platform::set_new_file_mode(INVALID_HANDLE_VALUE));
}

TEST(PlatformFiles, FoldersAndAttributes)
{
    qvtest::TempDir dir;
    std::string sub = dir.program_path() + "\\sub";
    EXPECT_TRUE(CreateDirectoryA(sub.c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryA(sub.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // Just one level is made per call; with the parent x missing, the call fails.
    EXPECT_FALSE(CreateDirectoryA((sub + "\\x\\y").c_str(), nullptr));
    EXPECT_TRUE(GetFileAttributesA(sub.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    write_file(dir.path() + "/sub/f", "12345");
    DWORD attr = GetFileAttributesA((sub + "\\f").c_str());
    EXPECT_NE(attr, INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(attr & FILE_ATTRIBUTE_DIRECTORY);
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(GetFileAttributesExA((sub + "\\f").c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.nFileSizeLow, 5u);
    // A folder that still holds a file is not removed; after the file is deleted the same call
    // succeeds.
    EXPECT_FALSE(RemoveDirectoryA(sub.c_str()));
    DeleteFileA((sub + "\\f").c_str());
    EXPECT_TRUE(RemoveDirectoryA(sub.c_str()));
}

// Collects the names matching a pattern in the order they are delivered. No match gives an empty
// list; otherwise the search must end with ERROR_NO_MORE_FILES, so that an error halfway is not
// taken for the end.
std::vector<std::string> find_all(const std::string& pattern)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA d;
    HANDLE h = FindFirstFileA(pattern.c_str(), &d);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    // FindFirstFileA has already filled in the first entry, so it is stored before the next one is
    // asked for.
    do
        names.push_back(d.cFileName);
    while (FindNextFileA(h, &d));
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(h));
    return names;
}

TEST(PlatformFiles, FindMatchesWildcardsWithoutCaseInNameOrder)
{
    qvtest::TempDir dir;
    for (const char* n : {"b.png", "A.PNG", "c.bmp", "ab.png", "a.png.txt", "noext"})
        write_file(dir.path() + "/" + n, "x");
    mkdir((dir.path() + "/d.png").c_str(), 0777);
    std::string p = dir.program_path() + "\\";

    using V = std::vector<std::string>;
    EXPECT_EQ(find_all(p + "*.png"), (V{"A.PNG", "ab.png", "b.png", "d.png"}));
    // The question mark stands for exactly one character, which leaves out ab.png.
    EXPECT_EQ(find_all(p + "?.png"), (V{"A.PNG", "b.png", "d.png"}));
    // Case is ignored in the order as well as in the match: A.PNG comes before the longer
    // a.png.txt, and the dot sorts before the b of ab.png.
    EXPECT_EQ(find_all(p + "a*"), (V{"A.PNG", "a.png.txt", "ab.png"}));
    V all = find_all(p + "*.*");
    // Six files, one folder and the two dot entries. The pattern also takes in noext, which has no
    // dot.
    ASSERT_EQ(all.size(), 9u);
    EXPECT_EQ(all[0], ".");
    EXPECT_EQ(all[1], "..");
    EXPECT_TRUE(std::find(all.begin(), all.end(), "noext") != all.end());
    EXPECT_EQ(find_all(p + "noext"), (V{"noext"}));

    WIN32_FIND_DATAA d;
    EXPECT_EQ(FindFirstFileA((p + "*.gif").c_str(), &d), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(FindFirstFileA((p + "nowhere\\*.png").c_str(), &d), INVALID_HANDLE_VALUE);
    HANDLE h = FindFirstFileA((p + "d.*").c_str(), &d);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    FindClose(h);
}

TEST(PlatformFiles, FullPathNameResolvesAgainstTheCurrentFolder)
{
    std::vector<char> cwd(4096);
    ASSERT_TRUE(getcwd(cwd.data(), cwd.size()));
    std::string here = platform::to_program_path(cwd.data());

    char buf[MAX_PATH];
    char* part = nullptr;
    // The single dot is dropped and the x is cancelled by the two dots after it, which leaves
    // sub\f.txt below the current folder. On success the count leaves out the terminator.
    DWORD n = GetFullPathNameA("sub\\.\\x\\..\\f.txt", MAX_PATH, buf, &part);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(std::string(buf, n), here + "\\sub\\f.txt");
    ASSERT_NE(part, nullptr);
    EXPECT_STREQ(part, "f.txt");
    // Two of the steps up cancel a and b, and the third stays at the root. The closing backslash
    // is kept, so there is no file part and the pointer comes back null.
    n = GetFullPathNameA("\\a\\b\\..\\..\\..\\c\\", MAX_PATH, buf, &part);
    EXPECT_EQ(std::string(buf, n), "\\c\\");
    EXPECT_EQ(part, nullptr);

    std::string longname(300, 'x');
    char small[MAX_PATH];
    DWORD need = GetFullPathNameA(longname.c_str(), MAX_PATH, small, nullptr);
    // Current folder, separator, 300 letters and terminator. A result larger than the buffer tells
    // the caller that the path did not fit.
    EXPECT_EQ(need, here.size() + 1 + 300 + 1);  // the size it needs, terminator included
    EXPECT_EQ(GetFullPathNameA("", MAX_PATH, buf, nullptr), 0u);
}

TEST(PlatformFiles, ModuleFileNameIsTheExecutableInProgramForm)
{
    char buf[4096];
    DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
    ASSERT_GT(n, 0u);
    std::string path(buf, n);
    EXPECT_EQ(path.find('/'), std::string::npos);
    EXPECT_NE(path.find("test_platform"), std::string::npos) << path;
    char tiny[5];
    // A buffer that is too small is filled with 4 characters and a terminator, and the size of the
    // buffer is returned.
    EXPECT_EQ(GetModuleFileNameA(nullptr, tiny, sizeof tiny), 5u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(tiny[4], 0);
}

// FILETIME counts steps of 100 ns from 1601, while Unix time counts seconds from 1970. The
// constant is the number of seconds between the two, so 0 becomes 116444736000000000, split into a
// low and a high half of 32 bits.
FILETIME filetime_of_unix(long long secs)
{
    unsigned long long t = static_cast<unsigned long long>(secs + 11644473600LL) * 10000000ULL;
    return FILETIME{static_cast<DWORD>(t & 0xFFFFFFFFu), static_cast<DWORD>(t >> 32)};
}

TEST(PlatformFiles, FileTimesToLocalAndDosTime)
{
    // 2021-03-04 05:06:08 UTC
    FILETIME ft = filetime_of_unix(1614834368);
    WORD date = 0, time = 0;
    ASSERT_TRUE(FileTimeToDosDateTime(&ft, &date, &time));
    // Years from 1980, month and day packed into 7, 4 and 5 bits: 41 * 512 + 3 * 32 + 4 = 21092.
    EXPECT_EQ(date, ((2021 - 1980) << 9) | (3 << 5) | 4);
    // DOS time keeps seconds in steps of two, so 8 seconds are stored as 4.
    EXPECT_EQ(time, (5 << 11) | (6 << 5) | 4);
    FILETIME old = filetime_of_unix(0);  // 1970: before DOS time
    EXPECT_FALSE(FileTimeToDosDateTime(&old, &date, &time));

    FILETIME local;
    ASSERT_TRUE(FileTimeToLocalFileTime(&ft, &local));
    time_t t = 1614834368;
    struct tm tm;
    localtime_r(&t, &tm);
    // The halves are joined to 64 bits before subtracting, because an offset of one hour is
    // already 36000000000 steps, more than 32 bits hold.
    long long diff = ((static_cast<long long>(local.dwHighDateTime) << 32) | local.dwLowDateTime)
                     - ((static_cast<long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
    // The expected offset is the system's own for that moment, so the check holds in any time
    // zone.
    EXPECT_EQ(diff, static_cast<long long>(tm.tm_gmtoff) * 10000000LL);
}

TEST(PlatformFiles, LastWriteTimeComesFromTheFile)
{
    qvtest::TempDir dir;
    write_file(dir.path() + "/t", "x");
    // The pair is access time and write time; both are set to the same whole second, so the
    // expected value is exact.
    timeval tv[2] = {{1614834368, 0}, {1614834368, 0}};
    ASSERT_EQ(utimes((dir.path() + "/t").c_str(), tv), 0);
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(GetFileAttributesExA((dir.program_path() + "\\t").c_str(), GetFileExInfoStandard, &data));
    FILETIME expect = filetime_of_unix(1614834368);
    EXPECT_EQ(data.ftLastWriteTime.dwLowDateTime, expect.dwLowDateTime);
    EXPECT_EQ(data.ftLastWriteTime.dwHighDateTime, expect.dwHighDateTime);
}

TEST(PlatformFiles, FullDeviceFailsWritesWithTheirCount)
{
    qvtest::TempDir dir;
    std::string path = dir.program_path() + "\\limited";
    HANDLE h = create_write(path);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    {
        WriteLimit limit(10);
        DWORD n = 0;
        EXPECT_TRUE(WriteFile(h, "0123456", 7, &n, nullptr));
        // Seven of the ten bytes are used, so 3 of these 6 still fit. They are written and counted
        // although the call as a whole fails.
        EXPECT_FALSE(WriteFile(h, "789abc", 6, &n, nullptr));
        EXPECT_EQ(n, 3u);
        EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    }
    CloseHandle(h);
    EXPECT_EQ(slurp(dir.path() + "/limited"), "0123456789");

    // The real thing: a device that is always full.
    HANDLE full = CreateFileA("\\dev\\full", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(full, INVALID_HANDLE_VALUE);
    // Starts at 1 so that the check below proves the failed write set it to 0.
    DWORD n = 1;
    EXPECT_FALSE(WriteFile(full, "x", 1, &n, nullptr));
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    CloseHandle(full);
}

TEST(PlatformFiles, AFaultySyncOrReplaceFailsUntilLifted)
{
    qvtest::TempDir dir;
    const std::string a = dir.program_path() + "\\a", b = dir.program_path() + "\\b";
    write_file(dir.path() + "/a", "a");
    write_file(dir.path() + "/b", "b");
    HANDLE h = open_read(a);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // Each fault hits one operation: with sync set the flush fails and the replacing moves work,
    // and with replace set it is the other way round.
    platform::set_file_fault(platform::file_fault::sync);
    EXPECT_FALSE(FlushFileBuffers(h));
    EXPECT_EQ(GetLastError(), ERROR_WRITE_FAULT);
    EXPECT_TRUE(MoveFileExA(a.c_str(), b.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_TRUE(MoveFileExA(b.c_str(), a.c_str(), MOVEFILE_REPLACE_EXISTING));
    platform::set_file_fault(platform::file_fault::replace);
    EXPECT_TRUE(FlushFileBuffers(h));
    // The second move took b back to the name a, so the target has to be made again before the
    // next replacement.
    write_file(dir.path() + "/b", "b");
    EXPECT_FALSE(MoveFileExA(a.c_str(), b.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), ERROR_WRITE_FAULT);
    // A failed replacement must leave the old target as it was.
    EXPECT_EQ(slurp(dir.path() + "/b"), "b");
    platform::set_file_fault(platform::file_fault::none);
    EXPECT_TRUE(MoveFileExA(a.c_str(), b.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(slurp(dir.path() + "/b"), "a");
    CloseHandle(h);
}

TEST(PlatformFiles, OnlyAFileNobodyHoldsIsRemovedAsUnused)
{
    qvtest::TempDir dir;
    const std::string prog = dir.program_path() + "\\", sys = dir.path() + "/";
    write_file(sys + "left", "left by a killed save");
    write_file(sys + "target", "old");
    // A second name of the target. Removing it would look harmless by its path, so the refusal has
    // to come from comparing the files, not the names.
    ASSERT_EQ(::link((sys + "target").c_str(), (sys + "second").c_str()), 0);
    ASSERT_EQ(symlink("left", (sys + "link").c_str()), 0);
    ASSERT_EQ(mkdir((sys + "folder").c_str(), 0777), 0);
    // A plain open of a fifo for reading blocks until a writer comes, so a check that did this
    // would hang the test.
    ASSERT_EQ(mkfifo((sys + "fifo").c_str(), 0600), 0);
    std::string held;
    HANDLE h = platform::create_unique_file(prog + "held.", ".qvtmp", &held);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);

    EXPECT_FALSE(platform::remove_unused_file(held, prog + "target"));   // its maker runs
    EXPECT_FALSE(platform::remove_unused_file(prog + "second", prog + "target"));  // the target itself
    EXPECT_FALSE(platform::remove_unused_file(prog + "link", prog + "target"));    // not followed
    EXPECT_FALSE(platform::remove_unused_file(prog + "folder", prog + "target"));
    EXPECT_FALSE(platform::remove_unused_file(prog + "fifo", prog + "target"));
    EXPECT_FALSE(platform::remove_unused_file(prog + "missing", prog + "target"));
    EXPECT_TRUE(S_ISLNK(mode_of(sys + "link")));
    EXPECT_EQ(slurp(sys + "left"), "left by a killed save");
    EXPECT_TRUE(S_ISREG(mode_of(sys + "second")));

    EXPECT_TRUE(platform::remove_unused_file(prog + "left", prog + "target"));
    // Zero means there is no entry left under the name.
    EXPECT_EQ(mode_of(sys + "left"), 0u);
    CloseHandle(h);  // the maker is done with it (or dies): now it can go
    EXPECT_TRUE(platform::remove_unused_file(held, prog + "target"));
    EXPECT_EQ(mode_of(platform::to_system_path(held)), 0u);
}

TEST(PlatformFiles, ALockedFolderIsWaitedForAndBusyPastTheWait)
{
    qvtest::TempDir dir;
    // A wait of 0 milliseconds: the lock is taken at once or not at all.
    HANDLE first = platform::lock_folder(dir.program_path(), 0);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    // Every lock is its own, within one process too.
    EXPECT_EQ(platform::lock_folder(dir.program_path(), 20), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    // The holder lets go while another waits: the waiter has it then.
    std::thread holder([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        CloseHandle(first);
    });
    // The limit of 10 seconds is far above the 100 ms the holder keeps the lock, so a slow machine
    // does not fail the test.
    HANDLE second = platform::lock_folder(dir.program_path(), 10000);
    // The thread uses first and its own object by reference to this scope, so it has to end before
    // the test goes on.
    holder.join();
    EXPECT_NE(second, INVALID_HANDLE_VALUE);
    CloseHandle(second);
    // A folder that is not there cannot be locked at all, which is no busy folder.
    EXPECT_EQ(platform::lock_folder(dir.program_path() + "\\missing", 0), INVALID_HANDLE_VALUE);
    EXPECT_NE(GetLastError(), ERROR_SHARING_VIOLATION);
}

TEST(PlatformText, NoByteIsALeadByte)
{
    // The counter is an int because a BYTE would wrap from 255 to 0 and the loop would not end.
    for (int b = 0; b < 256; ++b)
        EXPECT_FALSE(IsDBCSLeadByte(static_cast<BYTE>(b))) << b;
}

TEST(PlatformKeyboard, ShiftStateFollowsEitherShiftKey)
{
    // The key table outlives a test, so it is emptied before and after use.
    platform::clear_key_states();
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    platform::set_key_down(VK_LSHIFT, true);
    // A key that is down sets the top bit of the signed result, which makes it negative; a key
    // that is up gives 0 or more.
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
    platform::set_key_down(VK_RSHIFT, true);
    platform::set_key_down(VK_LSHIFT, false);
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);  // the right one is still down
    platform::set_key_down(VK_RSHIFT, false);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);

    // The low bit toggles with every press.
    platform::set_key_down(0x14, true);
    platform::set_key_down(0x14, false);
    // The first press turns the low bit on and the second turns it off again; releasing the key
    // does not change it.
    EXPECT_EQ(GetKeyState(0x14) & 1, 1);
    platform::set_key_down(0x14, true);
    platform::set_key_down(0x14, false);
    EXPECT_EQ(GetKeyState(0x14) & 1, 0);
    EXPECT_EQ(GetKeyState(-1), 0);
    platform::clear_key_states();
}

TEST(PlatformKeyboard, AsyncKeyDownReadsTheTableOnceATestSetKeyStates)
{
    // Off an X11 screen (and from the first clear_key_states on) the table answers.
    platform::clear_key_states();
    EXPECT_FALSE(platform::async_key_down(VK_ESCAPE));
    platform::set_key_down(VK_ESCAPE, true);
    EXPECT_TRUE(platform::async_key_down(VK_ESCAPE));
    EXPECT_FALSE(platform::async_key_down('A'));
    platform::set_key_down(VK_ESCAPE, false);
    EXPECT_FALSE(platform::async_key_down(VK_ESCAPE));
    // Codes outside 0 to 255 have no place in the table and count as not pressed.
    EXPECT_FALSE(platform::async_key_down(-1));
    EXPECT_FALSE(platform::async_key_down(256));
    platform::clear_key_states();
}

} // namespace
