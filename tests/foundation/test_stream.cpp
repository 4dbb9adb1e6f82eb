/*
 * Drives the buffered file streams, the typed helpers on top of them, the whole-file text routines
 * and the safe save against real files. Buffering is watched from outside by comparing tell with
 * the size on disk. A safe save has a fixed order: construct the saver, write through its stream,
 * commit; the target stays as it was until the commit, and a saver destroyed without one drops its
 * temporary file. Some tests switch process-wide state, such as the settings file, the injected
 * fault, the name source or the umask, and must put it back.
 */
#include "foundation/app_config.h"
#include "foundation/config_file.h"
#include "foundation/files.h"
#include "foundation/stream.h"
#include "platform/path_map.h"
#include "tests/foundation/file_test_helpers.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using qvtest::file_content;
using qvtest::put_file;
using qvtest::size_on_disk;
using qvtest::thrown_text;

// Names one file in two ways: prog builds the backslash path the program's functions take, sys the
// path for system calls. The test framework makes a new fixture for each test, so tests share no
// folder. The aliases below only give this fixture more suite names.
class StreamFiles : public ::testing::Test {
protected:
    std::string prog(const std::string& name) const { return dir.program_path() + "\\" + name; }
    std::string sys(const std::string& name) const { return dir.path() + "/" + name; }
    // The temporary files of safe saves left in the folder.
    std::vector<std::string> temporaries() const { return qvtest::names_ending(dir.path(), ".qvtmp"); }
    qvtest::TempDir dir;
};

using WriteStream = StreamFiles;
using ReadStream = StreamFiles;
using SafeSave = StreamFiles;

// The buffer holds 65536 bytes and is emptied lazily. Filling it exactly writes nothing; the next
// byte pushes the full block out and then waits itself, so the disk shows 65536 while tell shows
// 65537.
TEST_F(WriteStream, AFullBufferStaysBufferedUntilOneMoreByte)
{
    c_write_stream s(prog("w"));
    std::vector<char> block(65536, 'a');
    s.write(block.data(), 65536);
    EXPECT_EQ(size_on_disk(sys("w")), 0);
    EXPECT_EQ(s.tell(), 65536);
    s.write("b", 1);
    EXPECT_EQ(size_on_disk(sys("w")), 65536);
    EXPECT_EQ(s.tell(), 65537);
    s.close();
    EXPECT_EQ(size_on_disk(sys("w")), 65537);
    EXPECT_EQ(file_content(sys("w")).back(), 'b');
}

TEST_F(WriteStream, LargeWritesFlushWhatWaitsThenGoStraightToTheFile)
{
    c_write_stream s(prog("w"));
    s.write("0123456789", 10);
    EXPECT_EQ(s.tell(), 10);
    EXPECT_EQ(size_on_disk(sys("w")), 0);
    std::string big(70000, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7);
    // More than the buffer holds, so it bypasses the buffer. The ten waiting bytes must go out
    // first or the file would be out of order; 70010 bytes are on disk without a close.
    s.write(big.data(), 70000);
    EXPECT_EQ(size_on_disk(sys("w")), 70010);
    s.close();
    EXPECT_EQ(file_content(sys("w")), "0123456789" + big);
}

TEST_F(WriteStream, SeekBackToPatchAPlaceholder)
{
    {
        c_write_stream s(prog("w"));
        stream_write_int(s, 0x11111111);
        // Remembers where the length belongs; the zero written next only reserves its four bytes.
        int placeholder = s.tell();
        stream_write_int(s, 0);
        for (int i = 0; i < 100; ++i)
            stream_write_byte(s, i);
        int end = s.tell();
        EXPECT_EQ(s.seek(placeholder), placeholder);
        // end is 4 + 4 + 100 = 108 and placeholder is 4, so the length is 108 - 4 - 4 = 100, the
        // 0x64 checked below.
        stream_write_int(s, end - placeholder - 4);
        // Without the return to the end, the next byte would overwrite the first of the counted
        // bytes.
        EXPECT_EQ(s.seek(end), end);
        stream_write_byte(s, 0xEE);
    }  // the destructor flushes
    std::string f = file_content(sys("w"));
    ASSERT_EQ(f.size(), 109u);
    EXPECT_EQ(f.substr(0, 4), std::string(4, '\x11'));
    EXPECT_EQ(f.substr(4, 4), std::string("\x64\0\0\0", 4));
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(static_cast<unsigned char>(f[8 + i]), i);
    EXPECT_EQ(static_cast<unsigned char>(f[108]), 0xEE);
}

TEST_F(WriteStream, ValueEncodings)
{
    {
        c_write_stream s(prog("v"));
        stream_write_int(s, 0x01020304);
        stream_write_uint(s, 0xFFFFFFFEu);
        stream_write_ushort(s, 0xBEEF);
        stream_write_char(s, -2);
        stream_write_uchar(s, 0x1FF);  // the low byte
        stream_write_float(s, 1.5f);
        stream_write_double(s, -0.1);
        stream_write_short_be(s, 0x0102);
        stream_write_ushort_be(s, 0xA0B0);
        stream_write_int_be(s, 0x01020304);
        stream_write_string(s, "");
        stream_write_string(s, std::string("a\0b", 3));
        s.write_bool(2);
        s.close();
    }
    std::string f = file_content(sys("v"));
    const std::string expect_head("\x04\x03\x02\x01\xFE\xFF\xFF\xFF\xEF\xBE\xFE\xFF", 12);
    // Little-endian values in writing order: int at 0, unsigned int at 4, unsigned short at 8,
    // then one byte each at 10 and 11. The float and the double fill 12 to 23, so the big-endian
    // values start at 24 and the strings at 32.
    EXPECT_EQ(f.substr(0, 12), expect_head);
    EXPECT_EQ(f.substr(24, 8), std::string("\x01\x02\xA0\xB0\x01\x02\x03\x04", 8));
    EXPECT_EQ(f.substr(32, 4), std::string(4, '\0'));  // a zero-length string is four zero bytes
    EXPECT_EQ(f.substr(36, 7), std::string("\x03\0\0\0a\0b", 7));
    EXPECT_EQ(f.substr(43), "\x02");  // a bool's byte is written unchanged

    c_read_stream r(prog("v"));
    EXPECT_EQ(stream_read_int(r), 0x01020304);
    EXPECT_EQ(stream_read_uint(r), 0xFFFFFFFEu);
    // The cast brings the value back into the unsigned range before the comparison.
    EXPECT_EQ(static_cast<unsigned short>(stream_read_short(r)), 0xBEEF);
    EXPECT_EQ(stream_read_char(r), -2);
    EXPECT_EQ(stream_read_uchar(r), 0xFF);
    EXPECT_EQ(stream_read_float(r), 1.5f);
    EXPECT_EQ(stream_read_double(r), -0.1);
    // Passes over the three big-endian values, 2 + 2 + 4 bytes.
    r.skip(8);
    EXPECT_EQ(stream_read_string(r), "");
    EXPECT_EQ(stream_read_string(r), std::string("a\0b", 3));
    // The byte in the file is 2, and it still reads as true.
    EXPECT_TRUE(stream_read_bool(r));
    EXPECT_EQ(r.remaining(), 0);
}

// One routine saves and loads, by the direction of the stream.
struct Record {
    int number = 0;
    int flag = 0;
    int byte = 0;
    std::string name;
    // Assigning each result back is what makes one routine serve both ways: a reading stream
    // ignores the argument and returns the file's value, a writing stream writes the argument and
    // returns it. The order of the calls is the file layout, so moving one changes the format.
    void exchange(c_stream& s)
    {
        number = s.exchange_int(number);
        flag = s.exchange_bool(flag);
        byte = s.exchange_byte(byte);
        name = s.exchange_string(name);
    }
};

TEST_F(StreamFiles, ExchangeServesBothDirections)
{
    Record out{-7, 1, 200, "\xE3\x82\xBD\\name"};
    {
        c_write_stream w(prog("r"));
        out.exchange(w);
        EXPECT_EQ(out.number, -7);  // a write returns its argument
    }
    Record in{99, 0, 0, "ignored"};
    c_read_stream r(prog("r"));
    in.exchange(r);
    EXPECT_EQ(in.number, -7);
    EXPECT_EQ(in.flag, 1);
    // 200 would come back as -56 if the byte were taken as signed.
    EXPECT_EQ(in.byte, 200);
    EXPECT_EQ(in.name, out.name);

    // A call against the direction of the stream throws; it does not quietly do nothing.
    EXPECT_EQ(thrown_text([&] { r.write("x", 1); }), "error");
    c_write_stream w(prog("other"));
    char b;
    EXPECT_EQ(thrown_text([&] { w.read(&b, 1); }), "error");
    EXPECT_EQ(thrown_text([&] { stream_read_int(w); }), "error");
    put_file(sys("b"), "1234");
    // The base class has no direction of its own, so its exchange throws a different text.
    c_stream base(new t_file_stream(prog("b"), 0));
    EXPECT_EQ(thrown_text([&] { base.exchange_int(1); }), "nop");
}

TEST_F(ReadStream, BufferedAndDirectReadsDeliverTheFileInOrder)
{
    std::string data(5000, '\0');
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (char& c : data)
        c = static_cast<char>(rng());
    put_file(sys("d"), data);

    c_read_stream r(prog("d"));
    EXPECT_EQ(r.size(), 5000);
    // The sizes add up to 5000 and meet the 1024 boundary from several sides: the first three end
    // exactly on it, later ones are just below, equal to and above 1024, and one reads nothing.
    const int chunks[] = {1, 3, 1020, 1, 1024, 7, 1500, 2, 1023, 0, 419};
    int at = 0;
    for (int n : chunks) {
        std::string got(static_cast<size_t>(n), '\0');
        r.read(&got[0], n);
        EXPECT_EQ(got, data.substr(static_cast<size_t>(at), static_cast<size_t>(n))) << "at " << at;
        at += n;
        EXPECT_EQ(r.tell(), at);
    }
    EXPECT_EQ(at, 5000);
    r.seek(10);
    EXPECT_EQ(r.read_byte(), static_cast<unsigned char>(data[10]));
    r.skip(100);
    // Position 10, one byte read, 100 skipped.
    EXPECT_EQ(r.tell(), 111);
    EXPECT_EQ(r.read_byte(), static_cast<unsigned char>(data[111]));
}

TEST_F(ReadStream, EndOfFileAndOverlongLengthsAreLoadErrors)
{
    // The length says five bytes, but three follow.
    put_file(sys("s"), std::string("\x05\0\0\0abc", 7));
    {
        c_read_stream r(prog("s"));
        // A string longer than the rest of the file is refused before anything is read.
        EXPECT_EQ(thrown_text([&] { stream_read_string(r); }), "load error");
    }
    // The largest int as a length: a check that added it to the position would overflow, so it has
    // to be compared with what remains.
    put_file(sys("huge"), std::string("\xFF\xFF\xFF\x7F", 4));
    {
        c_read_stream r(prog("huge"));
        EXPECT_EQ(thrown_text([&] { stream_read_string(r); }), "load error");
    }
    // A length of -1 is taken as an empty string, not as an error.
    put_file(sys("neg"), std::string("\xFF\xFF\xFF\xFFxy", 6));
    {
        c_read_stream r(prog("neg"));
        EXPECT_EQ(stream_read_string(r), "");
        EXPECT_EQ(r.tell(), 4);  // no bytes after the length
    }
    {
        c_read_stream r(prog("s"));
        char buf[16];
        r.read(buf, 7);
        // All seven bytes are read, so each further move has to fail: a single byte, a large
        // block, a skip, and seeks on either side of 0 to 7.
        EXPECT_EQ(thrown_text([&] { r.read_byte(); }), "load error");
        EXPECT_EQ(thrown_text([&] { r.read(buf, 2000); }), "load error");
        EXPECT_EQ(thrown_text([&] { r.skip(1); }), "load error");
        EXPECT_EQ(thrown_text([&] { r.seek(-1); }), "load error");
        EXPECT_EQ(thrown_text([&] { r.seek(8); }), "load error");
        r.seek(7);  // the end itself is a position
        EXPECT_EQ(r.remaining(), 0);
    }
    EXPECT_EQ(thrown_text([&] { c_read_stream r(prog("missing")); }), "open error");
}

TEST_F(StreamFiles, ZeroBytesWithANullBufferMoveNothing)
{
    // Empty blocks arrive with null buffers (an empty vector's data()); the sanitizer build
    // checks that nothing is copied from or to them.
    {
        c_write_stream w(prog("z"));
        EXPECT_EQ(w.write(nullptr, 0), 0);
        w.write("ab", 2);
        EXPECT_EQ(w.write(nullptr, 0), 0);
        EXPECT_EQ(w.tell(), 2);
        w.close();
    }
    c_read_stream r(prog("z"));
    EXPECT_EQ(r.read(nullptr, 0), 0);  // nothing buffered yet
    EXPECT_EQ(r.read_byte(), 'a');
    EXPECT_EQ(r.read(nullptr, 0), 0);  // one byte buffered
    EXPECT_EQ(r.tell(), 1);
    EXPECT_EQ(r.read_byte(), 'b');
    EXPECT_EQ(r.read(nullptr, 0), 0);  // at the end
}

TEST_F(StreamFiles, WholeFileText)
{
    // A missing file and an empty one give the same empty text, so a caller cannot tell them
    // apart. The folder at the end of this test exists but is no file, and that does throw.
    EXPECT_EQ(read_file_text(prog("missing")), "");
    put_file(sys("empty"), "");
    EXPECT_EQ(read_file_text(prog("empty")), "");
    // The zero byte and the line ending must pass through unchanged; the text routines translate
    // nothing.
    std::string bytes("a\0\r\nb", 5);
    write_file_text(prog("x\\y\\z.txt"), bytes);  // missing folders are created
    EXPECT_EQ(file_content(sys("x/y/z.txt")), bytes);
    EXPECT_EQ(read_file_text(prog("x\\y\\z.txt")), bytes);
    write_file_text(prog("x\\y\\z.txt"), "short");
    EXPECT_EQ(read_file_text(prog("x\\y\\z.txt")), "short");
    EXPECT_EQ(thrown_text([&] { read_file_text(dir.program_path()); }), "open error");
}

TEST(WriteFailures, AFullDeviceIsReportedNotIgnored)
{
    {
        // On Linux this device can be opened but refuses each write as if the disk were full, so
        // the error appears only when the buffer is emptied.
        c_write_stream s("\\dev\\full");
        s.write("0123456789", 10);  // waits in the buffer
        EXPECT_EQ(thrown_text([&] { s.close(); }), "error");
    }
    {
        c_write_stream s("\\dev\\full");
        std::vector<char> big(70000, 'x');
        EXPECT_EQ(thrown_text([&] { s.write(big.data(), 70000); }), "error");
        EXPECT_EQ(thrown_text([&] { s.write("x", 1); }), "error");  // a failed stream stays failed
    }
    // A whole file is never written in place: a device at its name is refused, not renamed
    // away (the tests may run with the rights to do that).
    EXPECT_EQ(thrown_text([] { write_file_text("\\dev\\full", "settings"); }), "open error");
    struct stat st;
    ASSERT_EQ(::stat("/dev/full", &st), 0);
    // Still the character device: a save that renamed its temporary file over this name would have
    // left a regular file.
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    qvtest::TempDir dir;
    put_file(dir.path() + "/t.cfg", "old settings");
    {
        // Six bytes against a limit of three: the write fails under the temporary name, so the old
        // settings are not touched.
        qvtest::WriteLimit limit(3);
        EXPECT_EQ(thrown_text([&] { write_file_text(dir.program_path() + "\\t.cfg", "abcdef"); }), "error");
    }
    EXPECT_EQ(file_content(dir.path() + "/t.cfg"), "old settings");
    EXPECT_TRUE(qvtest::names_ending(dir.path(), ".qvtmp").empty());
}

// --- Safe save --------------------------------------------------------------------------------

void save_text(c_write_stream_temp& w, const std::string& text)
{
    w.stream()->write(text.data(), static_cast<int>(text.size()));
}

TEST_F(SafeSave, ANewTargetIsWrittenThroughTheTemporaryName)
{
    c_write_stream_temp w(prog("new.psd"), true, "");
    const std::string& written = w.written_path();
    // The name is the target's, a dot, the random part and the six characters of .qvtmp.
    ASSERT_EQ(written.size(), prog("new.psd.").size() + platform::unique_name_letters + 6);
    EXPECT_EQ(written.compare(0, prog("new.psd.").size(), prog("new.psd.")), 0);
    EXPECT_EQ(written.substr(written.size() - 6), ".qvtmp");
    save_text(w, std::string(70000, 'c'));  // past the buffer: bytes reach the disk
    EXPECT_FALSE(qvtest::exists(sys("new.psd")));  // a crash now leaves no partial file
    EXPECT_TRUE(w.commit());
    EXPECT_EQ(file_content(sys("new.psd")), std::string(70000, 'c'));
    EXPECT_FALSE(qvtest::exists(sys("new.psd.bak")));
    EXPECT_TRUE(temporaries().empty());
}

TEST_F(SafeSave, OverwritingKeepsTheOldFileAsBackupBeside)
{
    put_file(sys("a.psd"), "old");
    put_file(sys("a.psd.bak"), "older");
    c_write_stream_temp w(prog("a.psd"), true, "");
    c_write_stream_temp other(prog("a.psd"), true, "");  // a second save at the same time
    // With a shared temporary name, the two saves would write into each other's file.
    EXPECT_NE(w.written_path(), other.written_path());
    save_text(w, "new");
    EXPECT_EQ(file_content(sys("a.psd")), "old");  // untouched until the commit
    EXPECT_TRUE(w.commit());
    EXPECT_EQ(file_content(sys("a.psd")), "new");
    // Only one generation is kept: the file just replaced takes the place of the older backup.
    EXPECT_EQ(file_content(sys("a.psd.bak")), "old");
    EXPECT_EQ(temporaries().size(), 1u);  // the other save's, until it goes
}

TEST_F(SafeSave, BackupGoesIntoTheBackupFolder)
{
    put_file(sys("a.psd"), "old");
    mkdir(sys("baks").c_str(), 0777);
    // The folder may be given with or without a closing backslash; both lead to the same backup
    // path.
    for (const std::string& folder : {prog("baks"), prog("baks") + "\\"}) {
        c_write_stream_temp w(prog("a.psd"), true, folder);
        EXPECT_EQ(w.backup_path(), prog("baks\\a.psd.bak"));
        save_text(w, "new");
        EXPECT_TRUE(w.commit());
    }
    EXPECT_EQ(file_content(sys("a.psd")), "new");
    EXPECT_EQ(file_content(sys("baks/a.psd.bak")), "new");  // the second save backed up the first
    EXPECT_FALSE(qvtest::exists(sys("a.psd.bak")));
}

TEST_F(SafeSave, WithBackupsOffNoBackupIsLeft)
{
    put_file(sys("a.psd"), "old");
    put_file(sys("a.psd.bak"), "stale");
    // The savers read the options through the settings seam.
    paint::c_config_file options(703);
    options.set("create_bak_file", "0");
    paint::set_app_options_file(&options);
    bool keep = app_config_bool("create_bak_file", true);
    std::string folder = app_config_string("bak_file_folder", "");
    // The settings are reached through a global pointer to this local object, so it is reset
    // before the object goes out of scope.
    paint::set_app_options_file(nullptr);
    EXPECT_FALSE(keep);
    EXPECT_TRUE(app_config_bool("create_bak_file", true));  // no settings: the default

    c_write_stream_temp w(prog("a.psd"), keep, folder);
    save_text(w, "new");
    EXPECT_TRUE(w.commit());
    EXPECT_EQ(file_content(sys("a.psd")), "new");
    // Turning backups off also removes the one already there; it would no longer match the file
    // that was replaced.
    EXPECT_FALSE(qvtest::exists(sys("a.psd.bak")));
    EXPECT_TRUE(temporaries().empty());
}

TEST_F(SafeSave, AFailedWriteLeavesTheTargetAsItWas)
{
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        put_file(sys("a.psd"), "old");
        put_file(sys("a.psd.bak"), "older");
        {
            c_write_stream_temp w(prog("a.psd"), keep, "");
            // Declared after the saver, so the limit ends before the saver's destructor cleans up.
            // The write is larger than the buffer and therefore fails here, not in a commit.
            qvtest::WriteLimit limit(1000);
            std::vector<char> big(100000, 'n');
            EXPECT_EQ(thrown_text([&] { w.stream()->write(big.data(), 100000); }), "error");
        }  // the saver gives up
        EXPECT_EQ(file_content(sys("a.psd")), "old");
        EXPECT_EQ(file_content(sys("a.psd.bak")), "older");
        EXPECT_TRUE(temporaries().empty());
    }
}

TEST_F(SafeSave, AFailureWhileCommittingLeavesTheTargetAsItWas)
{
    put_file(sys("a.psd"), "old");
    c_write_stream_temp w(prog("a.psd"), true, "");
    // 5000 bytes fit in the buffer, so this call succeeds even though none of them is on disk yet.
    save_text(w, std::string(5000, 'n'));  // still in the buffer
    {
        qvtest::WriteLimit limit(100);
        // The commit has to empty the buffer first and fails there, before the backup or the
        // target is touched. It removes the temporary file itself, while the saver still exists.
        EXPECT_EQ(thrown_text([&] { w.commit(); }), "error");
    }
    EXPECT_EQ(file_content(sys("a.psd")), "old");
    EXPECT_TRUE(temporaries().empty());
    EXPECT_FALSE(qvtest::exists(sys("a.psd.bak")));
    // A failed commit gives the stream up as well, so nothing more can be written through this
    // saver.
    EXPECT_EQ(w.stream(), nullptr);
}

TEST_F(SafeSave, AFailedNewFileIsRemoved)
{
    {
        c_write_stream_temp w(prog("new.psd"), true, "");
        qvtest::WriteLimit limit(10);
        // The sixteen bytes only reach the buffer, so the limit of ten shows in the commit.
        save_text(w, "0123456789abcdef");
        EXPECT_EQ(thrown_text([&] { w.commit(); }), "error");
    }
    EXPECT_FALSE(qvtest::exists(sys("new.psd")));
    {
        c_write_stream_temp w(prog("other.psd"), true, "");
        // Leaving the scope without a commit abandons the save, even though nothing failed.
        save_text(w, "never committed");
    }
    EXPECT_FALSE(qvtest::exists(sys("other.psd")));
}

TEST_F(SafeSave, AnUnreachableBackupFolderFailsTheSaveSafely)
{
    put_file(sys("a.psd"), "old");
    c_write_stream_temp w(prog("a.psd"), true, prog("no\\such\\folder"));
    save_text(w, "new");
    // The constructor accepts the folder; the failure comes when the commit needs to place the
    // backup there. That step precedes the replacement, so the old file is never given up without
    // a backup.
    EXPECT_EQ(thrown_text([&] { w.commit(); }), "error");
    EXPECT_EQ(file_content(sys("a.psd")), "old");
    EXPECT_TRUE(temporaries().empty());
}

TEST_F(SafeSave, AnUnopenableTargetThrowsOpenError)
{
    // The temporary file goes beside the target, so a missing folder already fails the
    // constructor. Unlike write_file_text, the saver creates no folders.
    EXPECT_EQ(thrown_text([&] { c_write_stream_temp w(prog("no\\folder\\a.psd"), true, ""); }), "open error");
}

TEST_F(SafeSave, TheOldFilesPermissionsAreKept)
{
    for (mode_t mode : {0600, 0640, 0755}) {
        SCOPED_TRACE(mode);
        put_file(sys("a.psd"), "old");
        ASSERT_EQ(chmod(sys("a.psd").c_str(), mode), 0);
        // The replacement is a new file, so the old mode has to be carried over to it; otherwise a
        // private 0600 file could become readable to others after a save.
        c_write_stream_temp w(prog("a.psd"), true, "");
        save_text(w, "new");
        EXPECT_TRUE(w.commit());
        struct stat st;
        ASSERT_EQ(stat(sys("a.psd").c_str(), &st), 0);
        // The mask drops the file type bits and keeps the permission and special bits.
        EXPECT_EQ(st.st_mode & 07777, mode);
        EXPECT_EQ(file_content(sys("a.psd")), "new");
    }
}

TEST_F(SafeSave, ASymbolicLinkIsFollowedAndKept)
{
    mkdir(sys("real").c_str(), 0777);
    put_file(sys("real/a.psd"), "old");
    ASSERT_EQ(symlink("real/a.psd", sys("link.psd").c_str()), 0);  // relative to the link
    for (const char* text : {"new", "newer"}) {
        c_write_stream_temp w(prog("link.psd"), true, "");
        // The link is resolved first and the file behind it is replaced. A rename onto the link
        // itself would turn it into a regular file and leave the real one unchanged.
        EXPECT_EQ(w.replaced_path(), prog("real\\a.psd"));
        save_text(w, text);
        EXPECT_TRUE(w.commit());
    }
    struct stat st;
    // lstat looks at the link itself, where stat would report on the file behind it.
    ASSERT_EQ(lstat(sys("link.psd").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(file_content(sys("real/a.psd")), "newer");
    // Two saves took the file from old to new to newer, and the backup lies beside the real file,
    // not beside the link.
    EXPECT_EQ(file_content(sys("real/a.psd.bak")), "new");
    EXPECT_FALSE(qvtest::exists(sys("link.psd.bak")));

    // A link to a file not yet there creates that file; a loop of links is refused.
    ASSERT_EQ(symlink("real/b.psd", sys("dangling.psd").c_str()), 0);
    {
        c_write_stream_temp w(prog("dangling.psd"), true, "");
        save_text(w, "b");
        EXPECT_TRUE(w.commit());
    }
    EXPECT_EQ(file_content(sys("real/b.psd")), "b");
    ASSERT_EQ(symlink("loop2", sys("loop1").c_str()), 0);
    ASSERT_EQ(symlink("loop1", sys("loop2").c_str()), 0);
    EXPECT_EQ(thrown_text([&] { c_write_stream_temp w(prog("loop1"), true, ""); }), "open error");
}

TEST_F(SafeSave, AReadOnlyTargetIsRefused)
{
    put_file(sys("a.psd"), "old");
    ASSERT_EQ(chmod(sys("a.psd").c_str(), 0444), 0);
    // A rename needs write permission on the folder only, so it would replace a read-only file
    // without complaint. The saver therefore has to refuse by itself, and does so before it leaves
    // a temporary file.
    EXPECT_EQ(thrown_text([&] { c_write_stream_temp w(prog("a.psd"), true, ""); }), "open error");
    EXPECT_EQ(file_content(sys("a.psd")), "old");
    EXPECT_TRUE(temporaries().empty());
    EXPECT_FALSE(qvtest::exists(sys("a.psd.bak")));
}

// Uses lstat, so a link that leads to a regular file does not count as one.
bool is_regular_file(const std::string& system_path)
{
    struct stat st;
    return ::lstat(system_path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

TEST_F(SafeSave, ALinkPlantedAtATemporaryNameIsNeverFollowed)
{
    // Another user of the folder plants links where a save might write: at the plain name, and
    // at the very names the random source gives next (a guess that came true).
    std::vector<std::string> guessed;
    for (const char* guess : {"guess1", "guess2", "guess3"})
        guessed.push_back(std::string("a.psd.") + guess + ".qvtmp");
    auto planted = guessed;
    planted.push_back("a.psd.qvtmp");
    // The staging name of the backup, for the moment the source hands out guess3.
    planted.push_back("a.psd.bak.guess3.qvtmp");
    put_file(sys("victim.txt"), "victim");
    for (const std::string& name : planted)
        ASSERT_EQ(symlink("victim.txt", sys(name).c_str()), 0);
    put_file(sys("a.psd"), "old");
    // The file's temporary name tries guess1 and guess2, finds links at both and takes free. The
    // backup then tries guess3, whose staging name is planted too, and takes free2.
    std::vector<std::string> names = {"guess1", "guess2", "free", "guess3", "free2"};
    platform::set_unique_name_source([&] {
        std::string next = names.empty() ? "z" : names.front();
        if (!names.empty())
            names.erase(names.begin());
        // Once the list is used up, each further request gets z.
        return next;
    });
    {
        c_write_stream_temp w(prog("a.psd"), true, "");
        EXPECT_EQ(w.written_path(), prog("a.psd.free.qvtmp"));
        save_text(w, "8BPS new");
        EXPECT_TRUE(w.commit());  // the backup's staging name skips guess3 too
    }
    // The source refers to the local list of names, so it must be removed before that list goes;
    // an empty function brings the random names back.
    platform::set_unique_name_source({});
    // Opening one of the links for writing would have put the saved bytes into this file.
    EXPECT_EQ(file_content(sys("victim.txt")), "victim");
    EXPECT_TRUE(is_regular_file(sys("a.psd")));
    EXPECT_TRUE(is_regular_file(sys("a.psd.bak")));
    EXPECT_EQ(file_content(sys("a.psd")), "8BPS new");
    EXPECT_EQ(file_content(sys("a.psd.bak")), "old");
    // The links must still be there as links: the save steps around a taken name and does not
    // delete what holds it.
    for (const std::string& name : planted) {
        struct stat st;
        ASSERT_EQ(::lstat(sys(name).c_str(), &st), 0) << name;
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << name;
    }

    // With random names, the plain planted name plays no part either, new target or old.
    ASSERT_EQ(symlink("victim.txt", sys("b.psd.qvtmp").c_str()), 0);
    for (const char* target : {"a.psd", "b.psd"}) {
        SCOPED_TRACE(target);
        c_write_stream_temp w(prog(target), true, "");
        save_text(w, "8BPS newer");
        EXPECT_TRUE(w.commit());
        EXPECT_TRUE(is_regular_file(sys(target)));
        EXPECT_EQ(file_content(sys(target)), "8BPS newer");
    }
    EXPECT_EQ(file_content(sys("victim.txt")), "victim");
}

TEST_F(SafeSave, AStaleTemporaryFileDoesNotBlockTheSave)
{
    // What a killed save, or anyone, left at the plain temporary name: a read-only file, a
    // folder.
    put_file(sys("a.psd"), "old");
    put_file(sys("a.psd.qvtmp"), "stale");
    ASSERT_EQ(chmod(sys("a.psd.qvtmp").c_str(), 0444), 0);
    // No file can be created or opened for writing at a name held by a folder.
    ASSERT_EQ(mkdir(sys("b.psd.qvtmp").c_str(), 0777), 0);
    for (const char* target : {"a.psd", "b.psd"}) {
        SCOPED_TRACE(target);
        // b.psd does not exist at first, so only the second round has an old file to back up
        // there.
        for (const char* text : {"new", "newer"}) {
            c_write_stream_temp w(prog(target), true, "");
            save_text(w, text);
            EXPECT_TRUE(w.commit());
        }
        EXPECT_EQ(file_content(sys(target)), "newer");
        EXPECT_EQ(file_content(sys(std::string(target) + ".bak")), "new");
    }
    // Without a random part these names do not look like the saver's own, so its cleanup of
    // leftovers passes them by.
    EXPECT_EQ(file_content(sys("a.psd.qvtmp")), "stale");
    EXPECT_EQ(temporaries(), (std::vector<std::string>{"a.psd.qvtmp", "b.psd.qvtmp"}));
}

// Each way a save can fail on its way: the old file, its backup and the folder are as they were.
TEST_F(SafeSave, EveryFailingStepLeavesTheOldFileWhole)
{
    struct fault_case {
        const char* name;
        long long write_limit;  // -1: none
        platform::file_fault fault;
        int content;            // bytes saved
    };
    // The sizes choose the moment of failure. 200000 bytes exceed the buffer and meet the limit
    // during the write, while 100 and 5000 wait in it and meet the limit in the commit. The last
    // two cases write everything and fail at the step they name.
    const fault_case faults[] = {
        {"full disk", 0, platform::file_fault::none, 100},
        {"disk fills part way through", 70000, platform::file_fault::none, 200000},
        {"disk fills when the last bytes go out", 100, platform::file_fault::none, 5000},
        {"sync fails", -1, platform::file_fault::sync, 5000},
        {"rename fails", -1, platform::file_fault::replace, 5000},
    };
    // plain stands for the constructor with the target alone, which leaves backups out of the save
    // altogether.
    enum mode { with_backup, without_backup, plain };
    for (const fault_case& f : faults)
        for (mode m : {with_backup, without_backup, plain}) {
            SCOPED_TRACE(std::string(f.name) + " " + std::to_string(m));
            put_file(sys("a.cfg"), "old");
            put_file(sys("a.cfg.bak"), "older");
            std::string thrown;
            {
                std::unique_ptr<c_write_stream_temp> w(m == plain ? new c_write_stream_temp(prog("a.cfg"))
                                                                  : new c_write_stream_temp(prog("a.cfg"), m == with_backup, ""));
                qvtest::WriteLimit limit(f.write_limit);
                // Set once the saver is open and cleared before it is destroyed, so the fault
                // meets only the write and the commit. thrown_text catches the error, so the
                // clearing line is reached.
                platform::set_file_fault(f.fault);
                thrown = thrown_text([&] {
                    save_text(*w, std::string(static_cast<size_t>(f.content), 'n'));
                    w->commit();
                });
                platform::set_file_fault(platform::file_fault::none);
            }
            EXPECT_EQ(thrown, "error");
            EXPECT_EQ(file_content(sys("a.cfg")), "old");
            // The earlier backup must survive as well: replacing it for a save that never took
            // place would lose a generation.
            EXPECT_EQ(file_content(sys("a.cfg.bak")), "older");
            EXPECT_TRUE(temporaries().empty());
        }
}

TEST_F(SafeSave, APlainReplacementLeavesABackupBesideAlone)
{
    put_file(sys("key2.dat"), "old");
    put_file(sys("key2.dat.bak"), "the format's own backup");
    // Given only a target, the saver neither makes nor removes a backup. This differs from a save
    // with backups turned off, which deletes the one beside the file.
    c_write_stream_temp w(prog("key2.dat"));
    save_text(w, "new");
    EXPECT_TRUE(w.commit());
    EXPECT_EQ(file_content(sys("key2.dat")), "new");
    EXPECT_EQ(file_content(sys("key2.dat.bak")), "the format's own backup");
    EXPECT_TRUE(temporaries().empty());
}

// What a killed save leaves beside the target goes with the next save to that target; what a
// running save is writing, and what only looks like a temporary file, stays.
TEST_F(SafeSave, TheNextSaveRemovesTheLeftoversOfKilledSaves)
{
    const std::string part = "AbC-_0123xyz";  // a random part as the saves make them
    ASSERT_TRUE(platform::is_unique_name_part(part));
    put_file(sys("a.psd"), "old");
    put_file(sys("a.psd.bak"), "older");
    c_write_stream_temp running(prog("a.psd"), true, "");  // another save, still writing
    // This name has the exact form of a leftover, so the cleanup cannot go by the name alone and
    // has to notice that the file is in use.
    const std::string running_name = file_name_part(running.written_path());
    put_file(sys("a.psd." + part + ".qvtmp"), std::string(1 << 20, 'k'));  // killed while writing
    put_file(sys("a.psd.bak." + part + ".qvtmp"), "older copy");           // killed staging a backup
    // Left as a second name of the target by a save killed just before its backup's rename.
    ASSERT_EQ(::link(sys("a.psd").c_str(), sys("a.psd.bak.staged-link1.qvtmp").c_str()), 0);
    // Each of the first seven misses the pattern in one point: no random part, too short, other
    // letter case, too long, a character that is not allowed, another target, another ending.
    // After the running save's file come a link and a folder, whose names fit but which are not
    // regular files.
    const std::vector<std::string> kept = {
        "a.psd.qvtmp", "a.psd.short.qvtmp", "A.PSD." + part + ".qvtmp", "a.psd." + part + "x.qvtmp",
        "a.psd.AbC-_0123xy!.qvtmp", "b.psd." + part + ".qvtmp", "a.psd." + part + ".tmp", running_name,
        "a.psd.link-to-file.qvtmp", "a.psd.folder-there.qvtmp"};
    // Only the first seven are made here; the eighth is the running save's own, and the last two
    // follow as a link and a folder.
    for (size_t i = 0; i < 7; ++i)
        put_file(sys(kept[i]), "someone else's");
    ASSERT_EQ(symlink(("b.psd." + part + ".qvtmp").c_str(), sys("a.psd.link-to-file.qvtmp").c_str()), 0);
    ASSERT_EQ(mkdir(sys("a.psd.folder-there.qvtmp").c_str(), 0777), 0);

    {
        c_write_stream_temp w(prog("a.psd"), true, "");
        save_text(w, "new");
        EXPECT_TRUE(w.commit());
    }
    EXPECT_EQ(file_content(sys("a.psd")), "new");
    EXPECT_EQ(file_content(sys("a.psd.bak")), "old");
    EXPECT_FALSE(qvtest::exists(sys("a.psd." + part + ".qvtmp")));
    EXPECT_FALSE(qvtest::exists(sys("a.psd.bak." + part + ".qvtmp")));
    EXPECT_FALSE(qvtest::exists(sys("a.psd.bak.staged-link1.qvtmp")));
    for (const std::string& name : kept) {
        struct stat st;
        EXPECT_EQ(::lstat(sys(name).c_str(), &st), 0) << name;
    }
    // The planted link points to this file, so the cleanup must not reach through it.
    EXPECT_EQ(file_content(sys("b.psd." + part + ".qvtmp")), "someone else's");
    // Commits after the other save has finished, so its text replaces new, and new becomes the
    // backup.
    save_text(running, "its own");
    EXPECT_TRUE(running.commit());  // its temporary file was still there to rename
    EXPECT_EQ(file_content(sys("a.psd")), "its own");

    // Killed between its backup's rename and the file's: the backup is a second name of the
    // target, and renaming the next save's staged backup onto it does nothing.
    ASSERT_EQ(::unlink(sys("a.psd.bak").c_str()), 0);
    ASSERT_EQ(::link(sys("a.psd").c_str(), sys("a.psd.bak").c_str()), 0);
    put_file(sys("a.psd." + part + ".qvtmp"), "never renamed");
    {
        c_write_stream_temp w(prog("a.psd"), true, "");
        save_text(w, "newer");
        EXPECT_TRUE(w.commit());
    }
    EXPECT_EQ(file_content(sys("a.psd")), "newer");
    EXPECT_EQ(file_content(sys("a.psd.bak")), "its own");
    // A rename between two names of one file leaves both in place, so the staged backup has to be
    // removed separately or it would turn up here.
    for (const std::string& name : temporaries())
        EXPECT_TRUE(std::find(kept.begin(), kept.end(), name) != kept.end()) << name << " was left";

    // A plain replacement, and a name cut short to fit, clean up after themselves the same way.
    const std::string long_name = std::string(251, 'n') + ".cfg";
    for (const std::string& name : {std::string("x.cfg"), long_name}) {
        SCOPED_TRACE(name.size());
        // The prefix comes from the saver's own function, so the leftover for the 255-byte name is
        // shortened just as the save will look for it.
        const std::string left = file_name_part(temp_file_prefix(prog(name))) + part + ".qvtmp";
        put_file(sys(left), "left");
        write_file_text(prog(name), "settings");
        EXPECT_FALSE(qvtest::exists(sys(left)));
        EXPECT_EQ(file_content(sys(name)), "settings");
    }
}

TEST_F(SafeSave, ANewFileTakesTheModeOfAnyNewFile)
{
    // Under this umask an ordinary new file gets 0666 without 027, which is 0640. A temporary file
    // created as private and merely renamed would show 0600. The umask belongs to the whole
    // process and is restored before the checks.
    const mode_t old = ::umask(027);
    {
        c_write_stream_temp w(prog("new.psd"), true, "");
        save_text(w, "new");
        EXPECT_TRUE(w.commit());
    }
    ::umask(old);
    struct stat st;
    ASSERT_EQ(::stat(sys("new.psd").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(SafeSave, ABackupOnAnotherDeviceIsACompleteCopy)
{
    // A backup folder where no hard link to the target can be made: the old content is copied
    // under a new temporary name there first.
    struct stat here, shm;
    // Hard links cannot cross devices, so the test means something only where the two folders lie
    // on different ones.
    if (::stat(dir.path().c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev ||
        ::access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no writable /dev/shm on another device than " << dir.path();
    // mkdtemp fills in the X characters in place, so this has to be a writable array.
    char pattern[] = "/dev/shm/qvtest-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string other = pattern;
    const std::string old(100000, 'o');
    put_file(sys("a.psd"), old);
    ASSERT_EQ(chmod(sys("a.psd").c_str(), 0640), 0);
    put_file(other + "/a.psd.bak", "older");
    {
        c_write_stream_temp w(prog("a.psd"), true, platform::to_program_path(other));
        save_text(w, "new");
        EXPECT_TRUE(w.commit());
    }
    EXPECT_EQ(file_content(sys("a.psd")), "new");
    EXPECT_EQ(file_content(other + "/a.psd.bak"), old);
    struct stat bak;
    ASSERT_EQ(::stat((other + "/a.psd.bak").c_str(), &bak), 0);
    // A hard link would share the mode of the original; a copy is a new file, so the mode must be
    // set on it.
    EXPECT_EQ(bak.st_mode & 07777, 0640u);
    EXPECT_TRUE(qvtest::names_ending(other, ".qvtmp").empty());
    std::error_code ignored;
    // This folder lies outside the fixture's, so it is removed by hand.
    std::filesystem::remove_all(other, ignored);
}

TEST_F(SafeSave, NamesUpToTheLimitSaveAgainAndAgain)
{
    // The longest names the file system takes; the temporary file and the backup must fit too.
    std::string japanese;
    // Stops at 83 characters, 249 bytes, as another three would pass 251; with the ending the name
    // has 253 bytes.
    while (japanese.size() + 3 <= 251)
        japanese += "線";  // three bytes: cutting must not split one
    for (const std::string& name : {std::string(251, 'n') + ".psd", japanese + ".psd", std::string(255, 'x')}) {
        SCOPED_TRACE(name.size());
        ASSERT_LE(name.size(), 255u);
        // The third round is the first to find a backup already in place under the shortened name.
        for (const char* text : {"first", "second", "third"}) {
            c_write_stream_temp w(prog(name), true, "");
            save_text(w, text);
            EXPECT_TRUE(w.commit());
        }
        EXPECT_EQ(file_content(sys(name)), "third");
        const std::string bak = backup_file_name(prog(name));
        // Adding .bak to a name of 255 bytes would make 259, so the name itself is cut to make
        // room.
        EXPECT_LE(file_name_part(bak).size(), 255u);
        EXPECT_EQ(file_content(sys(file_name_part(bak))), "second");
    }
    // Long names that share their beginning keep apart, and their temporary names fit.
    const std::string a = temp_file_prefix(std::string(250, 'n') + "a.psd");
    // The names first differ at byte 251, in the part that is cut off, so the prefix must depend
    // on more than the beginning. Otherwise one target's cleanup could take the other's leftovers
    // for its own.
    EXPECT_NE(a, temp_file_prefix(std::string(250, 'n') + "b.psd"));
    // Prefix, random part and the six characters of .qvtmp fill the limit exactly, so no more is
    // cut than necessary.
    EXPECT_EQ(a.size() + platform::unique_name_letters + 6, max_file_name_bytes);
    EXPECT_TRUE(temporaries().empty());
}

} // namespace
