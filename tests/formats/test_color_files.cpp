// The two colour files a user may download or damage: the named colour list ("col.txt") and
// the swatch palettes ("cols0<i>.act").  The list's line parser as a table, the list file's
// bounds, the palette files' reading and safe writing, and a seeded run of damage over both.
#include "formats/named_color_list.h"
#include "geometry/swatch_files.h"
#include "geometry/swatch_table.h"
#include "tests/support/alloc_meter.h"
#include "tests/support/app_fixture.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace paint;

// The temporary stream is destroyed at the end of the statement, so the bytes are flushed and the
// file closed before the caller reads it back. Binary mode and the explicit size keep CR LF pairs
// and NUL bytes as given.
void save_bytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that can't be opened yields an empty string, the same as an empty file; a caller that
// needs the content has to check for that.
std::string load_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The messages the program would show.
struct Messages : qvtest::AppSeams {
    Messages()
    {
        // The handler captures this object's address, so a Messages must stay where it was built
        // for as long as the handler can be called.
        on_message = [this](const std::string&, const std::string& text, int) {
            shown.push_back(text);
            return 1;
        };
    }
    std::vector<std::string> shown;
};

TEST(NamedColorLine, ParsesEachNotationAndRejectsMalformedLines)
{
    // Numbers after "@" keep their low byte: 300 - 256 = 44, and 2147483647 gives 255. One more no
    // longer fits an int, and the line is refused. After "#" the first six digits count, so
    // "0000FF12345" is 0, 0, 255, while five digits are too few. Rows with a NUL pass their
    // length, 12 for the line and 5 for the name, because a plain literal would end at the NUL.
    struct {
        std::string line;
        bool entry;
        std::string name;
        int r, g, b;
    } cases[] = {
        {"red#FF0000", true, "red", 255, 0, 0},
        {"sky #87ceeb", true, "sky ", 135, 206, 235},
        {"空色#87CEEB", true, "空色", 135, 206, 235},
        {"five#FF000", false, "", 0, 0, 0},
        {"seven#0000FF12345", true, "seven", 0, 0, 255},
        // A byte that is no hex digit counts 0; the line is kept.
        {"odd#GG10zz", true, "odd", 0, 16, 0},
        {"blue@0,0,255", true, "blue", 0, 0, 255},
        {"blue@0 0 255xyz", true, "blue", 0, 0, 255},
        {"blue@ 0,0,255", false, "", 0, 0, 0},
        {"big@300,1,2", true, "big", 44, 1, 2},
        {"two@1,2", false, "", 0, 0, 0},
        {"huge@1234567890123456789012345678901234567890,0,0", false, "", 0, 0, 0},
        {"edge@2147483647,0,0", true, "edge", 255, 0, 0},
        {"over@2147483648,0,0", false, "", 0, 0, 0},
        {"no mark at all", false, "", 0, 0, 0},
        {"", false, "", 0, 0, 0},
        {"#FFFFFF", true, "", 255, 255, 255},
        // The first mark ends the name.
        {"a@1,2,3#FFFFFF", true, "a", 1, 2, 3},
        {std::string("nul\0x#010203", 12), true, std::string("nul\0x", 5), 1, 2, 3},
        // CP932: "ソ" is 0x83 0x5C, "@" inside "\x81\x40" (a full-width space) is a trail byte.
        {"\x83\x5C\x81\x40#102030", true, "ソ\u3000", 16, 32, 48},
    };
    for (const auto& c : cases) {
        const std::optional<named_color> e = parse_named_color_line(c.line);
        ASSERT_EQ(e.has_value(), c.entry) << c.line;
        // A refused line has no colour to compare; the empty name and zeros in its row are just
        // filler.
        if (!e)
            continue;
        EXPECT_EQ(e->name, c.name) << c.line;
        EXPECT_EQ(e->color.r, c.r) << c.line;
        EXPECT_EQ(e->color.g, c.g) << c.line;
        EXPECT_EQ(e->color.b, c.b) << c.line;
    }
}

TEST(NamedColorFile, KeepsOrderSkipsEmptyLinesAndBoundsWhatItReads)
{
    qvtest::TempDir dir;
    const std::string path = dir.path() + "/col.txt";
    // Two lines out of this mix are entries. The empty ones come from both CR LF and bare LF
    // endings, and "bad line" has neither "#" nor "@".
    save_bytes(path, "\r\n赤#FF0000\r\n\r\n\nbad line\nblue@0,0,255\r\n");
    named_color_file f = read_named_color_file(path);
    EXPECT_EQ(f.status, named_color_file_status::read);
    ASSERT_EQ(f.entries.size(), 2u);
    EXPECT_EQ(f.entries[0].name, "赤");
    EXPECT_EQ(f.entries[1].name, "blue");

    // An empty file counts as read with no entries, which keeps it apart from a missing one.
    save_bytes(path, "");
    f = read_named_color_file(path);
    EXPECT_EQ(f.status, named_color_file_status::read);
    EXPECT_TRUE(f.entries.empty());

    EXPECT_EQ(read_named_color_file(dir.path() + "/none.txt").status, named_color_file_status::missing);
    EXPECT_EQ(read_named_color_file(dir.path()).status, named_color_file_status::unreadable);
    const std::string fifo = dir.path() + "/fifo.txt";
    // A plain open of a pipe for reading blocks until a writer appears, so a reader that lost its
    // check would hang the test here instead of failing it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(read_named_color_file(fifo).status, named_color_file_status::unreadable) << "and no wait for a writer";

    // A wrong file renamed: refused before anything is allocated for it.
    for (std::string big : {std::string(20 << 20, 'x') + "#FF0000\n", "long#" + std::string(5 << 20, 'F')}) {
        save_bytes(path, big);
        // clear() keeps the capacity, so shrink_to_fit() follows to ask for the megabytes back
        // before the meter starts; the measured peak is meant to be that of the load.
        big.clear();
        big.shrink_to_fit();
        Messages messages;
        qvtest::AllocMeter meter;
        f = load_named_color_file(path);
        // 64 KiB is far below both files, of about 20 MiB and 5 MiB, so reading either one whole
        // before refusing it would break this bound.
        EXPECT_LT(meter.peak(), 64 << 10);
        EXPECT_EQ(f.status, named_color_file_status::too_large);
        EXPECT_TRUE(f.entries.empty());
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_NE(messages.shown[0].find(path), std::string::npos) << messages.shown[0];
        EXPECT_NE(messages.shown[0].find("大きすぎ"), std::string::npos) << messages.shown[0];
    }
    // Just within the bound it is read.
    save_bytes(path, "a#010203\n" + std::string(NAMED_COLOR_FILE_LIMIT - 9, '\n'));
    // The entry line takes 9 bytes and the newlines fill the rest, so the file is exactly
    // NAMED_COLOR_FILE_LIMIT long: the limit itself is still accepted. The newlines add no
    // entries.
    EXPECT_EQ(read_named_color_file(path).entries.size(), 1u);
}

// A table of 256 distinct colours, entry i = (i, 255 - i, i / 2).
std::string palette_bytes()
{
    std::string bytes;
    // Three bytes an entry give 768 in all; entry 200, for example, is (200, 55, 100).
    for (int i = 0; i < 256; ++i)
        bytes += {static_cast<char>(i), static_cast<char>(255 - i), static_cast<char>(i / 2)};
    return bytes;
}

TEST(SwatchPaletteFile, ReadsTheFirst768BytesOfAnyLengthAndWhiteForTheRest)
{
    qvtest::TempDir dir;
    const std::string path = dir.path() + "/cols00.act";
    const std::string full = palette_bytes();
    SwatchTable table;
    // A colour cut in the middle is not used: 767 bytes hold 255 whole entries and two spare
    // bytes, so entry 255 is expected white.
    struct {
        size_t length;
        palette_file_status status;
        int entries_read;
    } cases[] = {
        {0, palette_file_status::short_file, 0},          {767, palette_file_status::short_file, 255},
        {768, palette_file_status::whole, 256},           {772, palette_file_status::whole, 256},
        {1000000, palette_file_status::whole, 256},
    };
    for (const auto& c : cases) {
        std::string bytes = full;
        // Cuts the palette to the length or pads it with 0x7f, a value that would show up if bytes
        // beyond 768 reached the table.
        bytes.resize(c.length, '\x7f');
        save_bytes(path, bytes);
        EXPECT_EQ(read_palette_file(path, table), c.status) << c.length;
        for (int i = 0; i < 256; ++i) {
            const Rgb expected = i < c.entries_read ? Rgb(i, 255 - i, i / 2) : Rgb(255, 255, 255);
            const Rgb& got = table.entries[i].rgb;
            ASSERT_TRUE(got.r == expected.r && got.g == expected.g && got.b == expected.b) << c.length << " entry " << i;
            // Each entry holds its colour as HSV too, so the reader has to refresh both, also for
            // the entries it fills with white.
            ASSERT_EQ(table.entries[i].hsv.v, rgb_to_hsv(expected).v);
        }
    }
    EXPECT_EQ(read_palette_file(dir.path() + "/none.act", table), palette_file_status::missing);
    EXPECT_EQ(table.entries[0].rgb.g, 255);
    EXPECT_EQ(read_palette_file(dir.path(), table), palette_file_status::unreadable);
    const std::string fifo = dir.path() + "/fifo.act";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(read_palette_file(fifo, table), palette_file_status::unreadable);
}

TEST(SwatchPaletteFile, WritingKeepsTheBytesBeyond768AndLeavesNoTemporaryFile)
{
    qvtest::TempDir dir;
    const std::string path = dir.path() + "/cols00.act";
    // Four bytes follow the palette; their count is passed because the second is NUL.
    std::string longer = palette_bytes() + std::string("\x01\x00\xff\xff", 4);
    save_bytes(path, longer);
    SwatchTable table;
    read_palette_file(path, table);
    table.entries[3].rgb = Rgb(255, 0, 0);
    write_palette_file(path, table);
    // Entry 3 starts at byte 3 * 3 = 9, so its new red is expected in bytes 9 to 11 and everything
    // else unchanged.
    longer[9] = '\xff', longer[10] = 0, longer[11] = 0;
    EXPECT_EQ(load_bytes(path), longer);
    EXPECT_TRUE(qvtest::names_ending(dir.path(), ".qvtmp").empty());
    // A million bytes go through in blocks.
    std::string huge = palette_bytes() + std::string(1000000 - 768, '\x33');
    save_bytes(path, huge);
    write_palette_file(path, table);
    // The table still holds the red entry 3, so the first 768 bytes differ from huge and the
    // comparison starts after them.
    EXPECT_EQ(load_bytes(path).substr(768), huge.substr(768));
}

// The panels' five palettes with files in a program folder of their own.
struct PaletteFiles : ::testing::Test {
    PaletteFiles()
    {
        seams.app_dir_override = dir.program_path();
        // The swatch tables live outside the fixture and outlast it. They are copied here and put
        // back in the destructor, which runs even when an ASSERT leaves the test early.
        for (int t = 0; t < SWATCH_PANEL_PALETTES; ++t)
            saved[t] = *swatch_table(t);
    }
    ~PaletteFiles() override
    {
        for (int t = 0; t < SWATCH_PANEL_PALETTES; ++t)
            *swatch_table(t) = saved[t];
    }
    std::string file(int t) { return dir.path() + "/config/cols0" + std::to_string(t) + ".act"; }

    qvtest::TempDir dir;
    Messages seams;
    SwatchTable saved[SWATCH_PANEL_PALETTES];
};

TEST_F(PaletteFiles, ReadOnceWrittenOnlyWhenChangedNeverOverAnUnreadableFile)
{
    mkdir((dir.path() + "/config").c_str(), 0700);
    // Each palette gets a different state: 0 whole with a tail, 1 cut to 300 bytes, 2 a folder, 3
    // a pipe, and 4 no file at all.
    save_bytes(file(0), palette_bytes() + "tail");
    save_bytes(file(1), palette_bytes().substr(0, 300));
    mkdir(file(2).c_str(), 0700);
    ASSERT_EQ(mkfifo(file(3).c_str(), 0600), 0);
    c_swatch_palette_files files;
    EXPECT_TRUE(files.load(get_app_dir()));
    EXPECT_EQ(files.status(0), palette_file_status::whole);
    EXPECT_EQ(files.status(1), palette_file_status::short_file);
    EXPECT_EQ(files.status(2), palette_file_status::unreadable);
    EXPECT_EQ(files.status(3), palette_file_status::unreadable);
    EXPECT_EQ(files.status(4), palette_file_status::missing);
    // The missing palette 4 is silent. Messages follow palette order, so the first one names
    // palette 1.
    ASSERT_EQ(seams.shown.size(), 3u) << "one message for the short file and one for each unreadable path";
    EXPECT_NE(seams.shown[0].find(swatch_palette_path(get_app_dir(), 1)), std::string::npos) << seams.shown[0];
    // 300 bytes are 100 entries, so 99 is the last one read. Entry 100 is white; its green would
    // be 155 had it come from the full palette.
    EXPECT_EQ(swatch_table(1)->entries[99].rgb.r, 99);
    EXPECT_EQ(swatch_table(1)->entries[100].rgb.g, 255);

    // Later loads leave the tables alone: a store not yet written survives them.
    swatch_table(0)->entries[0].rgb = Rgb(1, 2, 3);
    EXPECT_FALSE(files.load(get_app_dir()));
    EXPECT_EQ(swatch_table(0)->entries[0].rgb.r, 1);

    // Nothing changed: nothing written, the short file stays as it was.
    EXPECT_EQ(files.save(get_app_dir()), 0);
    EXPECT_EQ(load_bytes(file(1)).size(), 300u);
    EXPECT_FALSE(std::ifstream(file(4)).good());

    for (int t = 0; t < SWATCH_PANEL_PALETTES; ++t)
        files.mark_changed(t);
    EXPECT_EQ(files.save(get_app_dir()), 3) << "0, 1 and 4; never the folder or the pipe";
    EXPECT_EQ(load_bytes(file(0)).substr(0, 3), std::string("\x01\x02\x03", 3));
    EXPECT_EQ(load_bytes(file(0)).substr(768), "tail");
    // Saving a short palette writes the full table, white entries included, so the file grows from
    // 300 to 768 bytes.
    EXPECT_EQ(load_bytes(file(1)).size(), 768u);
    EXPECT_EQ(load_bytes(file(4)), std::string(768, '\xff'));
    struct stat st;
    ASSERT_EQ(stat(file(3).c_str(), &st), 0);
    // Replacing the path with a new file would have turned the pipe into a regular one.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(files.save(get_app_dir()), 0) << "written palettes are no longer changed";
}

// Damage to valid files: every outcome is entries or a reported status, within the bound.
TEST(ColorFileDamage, MutatedListsAndPalettesGiveEntriesOrAStatus)
{
    const char* env = std::getenv("QV_COLOR_FILE_FUZZ_ROUNDS");
    // Text that is not a number makes atoi return 0, and then no round runs.
    const int rounds = env ? std::atoi(env) : 300;
    qvtest::TempDir dir;
    const std::string list_path = dir.path() + "/col.txt";
    const std::string palette_path = dir.path() + "/cols00.act";
    // The path is relative, so the test depends on its working directory. The check below also
    // protects the rng() % d.size() draws, which need a size above zero.
    const std::string list = load_bytes("resources/color_list/col.txt");
    ASSERT_FALSE(list.empty());
    const std::string palette = palette_bytes() + std::string("\x00\x10\xff\xff", 4);
    // The seed is fixed and all rounds draw from this one generator, so repeating a failing round
    // means running the ones before it too.
    std::mt19937 rng(20261215u);
    SwatchTable table;
    for (int round = 0; round < rounds; ++round) {
        const bool is_list = round % 2 == 0;
        // Every round starts from an undamaged copy, so damage does not add up.
        std::string d = is_list ? list : palette;
        switch (rng() % 6) {
        case 0:  // bit flips and random bytes
            for (int i = 1 + static_cast<int>(rng() % 8); i > 0; --i) {
                const size_t at = rng() % d.size();
                d[at] = rng() % 2 ? static_cast<char>(d[at] ^ (1 << (rng() % 8))) : static_cast<char>(rng());
            }
            break;
        case 1:  // a cut
            // The new length is at most size - 1, so something is always cut. A palette of 772
            // bytes may still keep 768 or more and stay whole.
            d.resize(rng() % d.size());
            break;
        case 2:  // a long line
            d.insert(rng() % d.size(), std::string(rng() % 200000, static_cast<char>('A' + rng() % 26)));
            break;
        case 3:  // a run of digits
            d.insert(rng() % d.size(), std::string(1 + rng() % 60, static_cast<char>('0' + rng() % 10)));
            break;
        case 4:  // invalid UTF-8
            // Takes the first 1 to 6 of these bytes, so the insert can also end partway through a
            // sequence.
            d.insert(rng() % d.size(), std::string("\xff\xc3\x28\x81\x40\xe0", 1 + rng() % 6));
            break;
        default:  // NUL bytes
            d.insert(rng() % d.size(), std::string(1 + rng() % 4, '\0'));
            break;
        }
        qvtest::AllocMeter meter;
        if (is_list) {
            save_bytes(list_path, d);
            const named_color_file f = read_named_color_file(list_path);
            // Damage adds at most 199,999 bytes, which the bundled list must have room for under
            // NAMED_COLOR_FILE_LIMIT; a list grown too near the limit would fail here.
            ASSERT_EQ(f.status, named_color_file_status::read) << "round " << round;
            // An upper bound on the lines: CR and LF each count, so a CR LF pair adds two.
            size_t lines = 1;
            for (char c : d)
                lines += c == '\n' || c == '\r';
            ASSERT_LE(f.entries.size(), lines) << "round " << round;
            // Whatever the damage, the memory stays a small multiple of the largest list read.
            ASSERT_LT(meter.peak(), 8LL * NAMED_COLOR_FILE_LIMIT) << "round " << round;
        } else {
            save_bytes(palette_path, d);
            const palette_file_status s = read_palette_file(palette_path, table);
            ASSERT_TRUE(s == palette_file_status::whole || s == palette_file_status::short_file) << "round " << round;
            ASSERT_EQ(s == palette_file_status::whole, d.size() >= 768) << "round " << round;
            // A palette with a long insert can reach about 200,000 bytes, more than this bound, so
            // the reader can't hold the whole file in memory.
            ASSERT_LT(meter.peak(), 128 << 10) << "round " << round;
        }
    }
}

} // namespace
