// The ruler side file: where it lies, the bytes it holds, what loading adds, the save that
// keeps the previous file when it fails, and hostile or damaged files.
#include "document/picture.h"
#include "formats/ruler_side_file.h"
#include "foundation/stream.h"
#include "tests/foundation/file_test_helpers.h"
#include "tests/support/alloc_meter.h"
#include "tests/support/app_pools.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace paint;

namespace {

// Message texts only. What the fixture records also carries the caption, so a test compares with
// shown(LOAD_ERROR), not with the bare text.
const char* const LOAD_ERROR = "追加データ読み込みエラー";
const char* const SAVE_ERROR = "追加データ保存エラー";

// A picture, a temporary folder holding "cover.psd"'s place, and the message boxes shown.
struct SideFile : ::testing::Test {
    SideFile() : pic(&pools.tiles, 64, 64)
    {
        // Each box becomes one "caption: text" entry, and the callback answers 1 at once, so no
        // test waits for a user.
        pools.on_message = [this](const std::string& caption, const std::string& text, int) {
            messages.push_back(caption + ": " + text);
            return 1;
        };
        // The same folder in two notations: the code under test gets the program's path with
        // backslashes, while the tests look at the disk through dir.path().
        image = dir.program_path() + "\\cover.psd";
        side = dir.path() + "/qvdata/cover.psdex";
    }
    std::string shown(const char* text) const { return std::string(QV_GRAY ? "Ashquor" : "Quorvel") + ": " + text; }
    // The bytes as the side file, its folder made when missing.
    void put_side(const std::string& bytes)
    {
        ::mkdir((dir.path() + "/qvdata").c_str(), 0777);
        // The result of mkdir is ignored because the folder already exists from the second call
        // on.
        qvtest::put_file(side, bytes);
    }
    // Joins each ruler as "name=value" in the order of the set, so one vector comparison checks
    // count, order and content.
    std::vector<std::string> names(Pic& p) const
    {
        std::vector<std::string> out;
        for (int i = 0; i < p.rulers.count(); ++i)
            out.push_back(p.rulers.get_ruler(i)->name + "=" + p.rulers.get_ruler(i)->value);
        return out;
    }
    // Loads the bytes as the side file of a picture that holds one ruler already; answers the
    // message shown ("ok" for none) and checks that the ruler stayed alone.
    std::string load_bytes(const std::string& bytes)
    {
        put_side(bytes);
        Pic fresh(&pools.tiles, 8, 8);
        fresh.rulers.push(new RulerData("kept", "1,0,0,10,10"));
        // Messages of earlier loads must go, since the answer below is judged by whether the list
        // is empty.
        messages.clear();
        {
            // The meter covers the load alone, and its peak has to be read before the scope ends.
            // HostileFilesFailWithTheLoadMessageAndAddNothing reads it from last_peak.
            qvtest::AllocMeter meter;
            load_side_file(&fresh, image);
            last_peak = meter.peak();
        }
        if (messages.empty())
            return "ok";
        // Checked only after a message: a load without one may rightly have added rulers behind
        // "kept".
        EXPECT_EQ(names(fresh), (std::vector<std::string>{"kept=1,0,0,10,10"}));
        // An unexpected message is returned whole, so that the failing comparison in the caller
        // prints it.
        return messages.back() == shown(LOAD_ERROR) ? "error" : messages.back();
    }

    // Must stay declared before pic, which is built on pools.tiles and has to be destroyed before
    // it.
    qvtest::AppFixture pools;
    qvtest::TempDir dir;
    Pic pic;
    std::string image;
    std::string side;
    std::vector<std::string> messages;
    long long last_peak = 0;
};

// Most significant byte first: be32(1) is 00 00 00 01. The version, block lengths and ruler counts
// use this order.
std::string be32(std::uint32_t v)
{
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// A string is its length in bytes, least significant byte first, and then the bytes: str("ruler")
// starts with 05 00 00 00. This is the opposite order to be32, and the format mixes both.
std::string str(const std::string& s)
{
    const std::uint32_t n = static_cast<std::uint32_t>(s.size());
    return std::string{static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(n >> 16), static_cast<char>(n >> 24)} + s;
}

TEST(SideFilePaths, TheSideFileLiesInQvdataBesideTheImage)
{
    EXPECT_EQ(side_folder_path("C:\\pics\\cover.psd"), "C:\\pics\\qvdata\\");
    // The image's extension stays and "ex" is added to it.
    EXPECT_EQ(side_file_path("C:\\pics\\cover.psd"), "C:\\pics\\qvdata\\cover.psdex");
    EXPECT_EQ(side_file_path("cover.psd"), "\\qvdata\\cover.psdex");
}

TEST_F(SideFile, NothingIsWrittenForAPictureWithoutRulersUnlessTheFileExists)
{
    save_side_file(&pic, image);
    EXPECT_FALSE(qvtest::exists(dir.path() + "/qvdata"));
    EXPECT_FALSE(side_file_wanted(&pic, image));

    pic.rulers.push(new RulerData("x", "3,1,2"));
    save_side_file(&pic, image);
    ASSERT_TRUE(qvtest::exists(side));
    delete_all(pic.rulers.rulers);
    // No rulers now, but the file exists, so it is rewritten with a count of 0. Were it left
    // alone, the deleted ruler would return at the next load.
    save_side_file(&pic, image);
    EXPECT_EQ(qvtest::file_content(side), "qvex" + be32(1) + str("ruler") + be32(4) + be32(0) + str(""));
    EXPECT_TRUE(messages.empty());
}

TEST_F(SideFile, RulersGoOutAsTheLayoutSaysAndComeBackAfterThoseInTheSet)
{
    pic.rulers.push(new RulerData("直線1", "1,1005,2043,3120,2043"));
    pic.rulers.push(new RulerData("集中線1", "3,5000,3000"));
    save_side_file(&pic, image);
    ASSERT_TRUE(messages.empty());
    // Lengths count UTF-8 bytes, not characters: "直線1" is 3 + 3 + 1 = 7. The body comes to 4 + 40
    // + 33 = 77 bytes, its ruler count included.
    const std::string body = be32(2) + str("直線1") + str("1,1005,2043,3120,2043") + str("") + str("集中線1") +
                             str("3,5000,3000") + str("");
    // The length field: 4 + the sum over rulers of 4 + name + 4 + value + 4.
    EXPECT_EQ(body.size(), 4u + (4 + 7 + 4 + 21 + 4) + (4 + 10 + 4 + 11 + 4));
    EXPECT_EQ(qvtest::file_content(side), "qvex" + be32(1) + str("ruler") + be32(body.size()) + body + str(""));

    Pic back(&pools.tiles, 8, 8);
    back.rulers.push(new RulerData("before", ""));
    load_side_file(&back, image);
    // The second load shows that loading appends: it neither clears the set nor merges rulers of
    // the same name.
    load_side_file(&back, image);
    EXPECT_EQ(names(back), (std::vector<std::string>{"before=", "直線1=1,1005,2043,3120,2043", "集中線1=3,5000,3000",
                                                     "直線1=1,1005,2043,3120,2043", "集中線1=3,5000,3000"}));
    EXPECT_TRUE(messages.empty());
}

TEST_F(SideFile, ANewerVersionAddsNothingAndUnknownBlocksAreSkipped)
{
    const std::string ruler_block = str("ruler") + be32(4 + 4 + 1 + 4 + 1 + 4) + be32(1) + str("a") + str("b") + str("");
    EXPECT_EQ(load_bytes("qvex" + be32(2) + ruler_block + str("")), "ok");
    // The unknown block's length, 3, is what lets the reader step over "xyz" to the ruler block
    // behind it.
    put_side("qvex" + be32(1) + str("other") + be32(3) + "xyz" + ruler_block + str(""));
    Pic p(&pools.tiles, 8, 8);
    load_side_file(&p, image);
    EXPECT_EQ(names(p), (std::vector<std::string>{"a=b"}));
    EXPECT_TRUE(messages.empty());
}

TEST_F(SideFile, HostileFilesFailWithTheLoadMessageAndAddNothing)
{
    const std::string good_ruler = str("ruler") + be32(16) + be32(1) + str("a") + str("b") + str("");
    // Raw lengths are least significant byte first: ff ff ff 7f is 2147483647, fe ff ff ff is -2
    // when read as signed, and 00 00 00 40 is 1 GiB. They pass an explicit size of 4 because a
    // zero byte would otherwise end the literal.
    struct row {
        const char* what;
        std::string bytes;
    } rows[] = {
        {"wrong magic", "qvez" + be32(1) + str("")},
        {"no end tag", "qvex" + be32(1) + good_ruler},
        {"cut in the version", "qvex" + be32(1).substr(0, 2)},
        {"tag longer than the file", "qvex" + be32(1) + std::string("\xff\xff\xff\x7f", 4) + "ruler"},
        {"negative tag length", "qvex" + be32(1) + std::string("\xfe\xff\xff\xff", 4)},
        {"block longer than the file", "qvex" + be32(1) + str("other") + be32(0x7ffffff0) + str("")},
        {"ruler count 2^32 - 1", "qvex" + be32(1) + str("ruler") + be32(16) + be32(0xffffffffu) + str("a") + str("b") + str("") + str("")},
        {"name longer than the file", "qvex" + be32(1) + str("ruler") + be32(16) + be32(1) + std::string("\x00\x00\x00\x40", 4) + str("b") + str("") + str("")},
        {"second ruler cut short", "qvex" + be32(1) + str("ruler") + be32(32) + be32(2) + str("a") + str("b") + str("") + str("c")},
    };
    for (const row& r : rows) {
        // load_bytes also checks that "kept" stayed alone, so in the last row the complete first
        // ruler must not remain when the second fails.
        EXPECT_EQ(load_bytes(r.bytes), "error") << r.what;
        // A length claimed by the file must not be allocated on trust: the 1 GiB name has to fail
        // within 64 KiB.
        EXPECT_LT(last_peak, 64 * 1024) << r.what;
    }
}

TEST_F(SideFile, AFailedSaveKeepsThePreviousSideFile)
{
    pic.rulers.push(new RulerData("直線1", "1,0,0,100,0"));
    save_side_file(&pic, image);
    const std::string before = qvtest::file_content(side);
    for (int i = 0; i < 200; ++i)
        pic.rulers.push(new RulerData("直線" + std::to_string(i + 2), std::string(100, '7')));
    {
        // Over 20,000 bytes of rulers are now due, which the limit cuts short. It ends with this
        // scope, before the files are examined.
        qvtest::WriteLimit full(40);
        save_side_file(&pic, image);
    }
    EXPECT_EQ(messages, (std::vector<std::string>{shown(SAVE_ERROR)}));
    EXPECT_EQ(qvtest::file_content(side), before);
    // The failed save must also clear away its temporary file.
    EXPECT_EQ(qvtest::names_ending(dir.path() + "/qvdata", ".qvtmp"), std::vector<std::string>{});
}

// Truncations at every length of a small written side file, then rounds of random damage
// (QV_SIDE_FILE_FUZZ_ROUNDS, default 300): only a clean load or the load message.
TEST_F(SideFile, DamagedFilesLoadCleanlyOrFailWithTheMessage)
{
    pic.rulers.push(new RulerData("直線1", "1,1005,2043,3120,2043"));
    pic.rulers.push(new RulerData("同心円1", "9,10,20"));
    save_side_file(&pic, image);
    const std::string good = qvtest::file_content(side);
    ASSERT_EQ(load_bytes(good), "ok");
    // Even a file short of only its last byte must fail, and so must an empty one (n = 0).
    for (std::size_t n = 0; n < good.size(); ++n)
        EXPECT_EQ(load_bytes(good.substr(0, n)), "error") << n;

    const char* env = std::getenv("QV_SIDE_FILE_FUZZ_ROUNDS");
    const int rounds = env ? std::atoi(env) : 300;
    // The fixed seed makes a failing round repeatable by its number.
    std::mt19937 rng(20261215u);
    for (int round = 0; round < rounds; ++round) {
        std::string d = good;
        const int flips = 1 + static_cast<int>(rng() % 6);
        // The same byte may be hit twice or receive its old value, so flips is an upper bound.
        for (int i = 0; i < flips; ++i)
            d[rng() % d.size()] = static_cast<char>(rng());
        if (rng() % 4 == 0)
            d.resize(rng() % d.size());
        const std::string r = load_bytes(d);
        // "ok" is a fair result too: a changed byte inside a name or value still leaves a
        // well-formed file.
        ASSERT_TRUE(r == "ok" || r == "error") << "round " << round << ": " << r;
    }
}

} // namespace
