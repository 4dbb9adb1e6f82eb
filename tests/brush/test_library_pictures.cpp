// Tip and texture pictures of the brush library: loading at the working size, texture masks,
// thumbnails cached as files while newer than their pictures, and unreadable pictures.
#include "brush/library_pictures.h"

#include "tests/support/app_fixture.h"
#include "brush/brush_bitmap.h"
#include "foundation/cx_image.h"
#include "foundation/dib.h"
#include "foundation/params.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <sys/time.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

using namespace paint;

namespace {

// The library joins its paths with backslashes, while fopen, rename, utimes and std::filesystem
// need slashes here. Replacing byte by byte leaves UTF-8 names such as 円 whole, since the bytes of
// a multi-byte character are all 0x80 or above.
std::string posix(std::string p)
{
    for (char& c : p)
        if (c == '\\')
            c = '/';
    return p;
}

// Writes a w x h picture whose pixel (x, y) has the colour colour(x, y) = {b, g, r}.
void write_picture(const std::string& path, int w, int h,
                   const std::function<std::array<int, 3>(int, int)>& colour)
{
    c_dib24 dib;
    ASSERT_TRUE(dib.create(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto c = colour(x, y);
            unsigned char* p = dib.pixel(x, y);
            p[0] = static_cast<unsigned char>(c[0]);
            p[1] = static_cast<unsigned char>(c[1]);
            p[2] = static_cast<unsigned char>(c[2]);
        }
    ASSERT_TRUE(save_dib24_image(path, &dib));
}

// Gives access and modification time the same whole second, so a test can decide which of two
// files is newer without waiting.
void set_file_time(const std::string& path, std::time_t when)
{
    timeval times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimes(posix(path).c_str(), times), 0) << path;
}

// The program folder in a temporary folder, a maximum brush size of 400, both restored.
class LibraryTest : public ::testing::Test {
protected:
    // saved_max takes the old value before the body overwrites it. The members are built in the
    // order dir, app, saved_max, so the folder exists when its path is handed to app, and it goes
    // away after app.
    LibraryTest() : saved_max(prm::max_brush_size)
    {
        prm::max_brush_size = 400;
        app.app_dir_override = dir.program_path();
    }
    ~LibraryTest() override
    {
        prm::max_brush_size = saved_max;
    }
    std::string file(const std::string& name) const { return dir.program_path() + "\\" + name; }

    qvtest::TempDir dir;
    qvtest::AppSeams app; // the program folder is the temporary folder
    double saved_max;
};

std::array<int, 3> grey(int v) { return {v, v, v}; }

} // namespace

TEST_F(LibraryTest, TipsAreLoadedAtTheWorkingSizeOfTheMaximumBrushSize)
{
    BrushBitmapSource small;
    small.path = file("small.png");
    write_picture(small.path, 100, 100, [](int, int) { return grey(0); });
    small.load();
    ASSERT_NE(small.tip, nullptr);
    // The 100 x 100 picture is enlarged to the maximum of 400, and black reads as 255: a tip
    // stores paint, the inverse of brightness.
    EXPECT_EQ(small.tip->size, 400);
    EXPECT_EQ(*small.tip->at(200, 200), 255);

    // 2000 x 1000 keeps its shape with the longer side at 600: a 300 x 300 tip from the left
    // half, which is black, the right half white.
    BrushBitmapSource wide;
    wide.path = file("wide.bmp");
    write_picture(wide.path, 2000, 1000, [](int x, int) { return grey(x < 1000 ? 0 : 255); });
    wide.load();
    ASSERT_NE(wide.tip, nullptr);
    EXPECT_EQ(wide.tip->size, 300);
    EXPECT_EQ(*wide.tip->at(10, 150), 255);
    // Scaling by 600 / 2000 puts tip column 290 near picture column 967, still in the black half.
    // A tip cut from the middle would start at column 150 and read white here, giving 0.
    EXPECT_EQ(*wide.tip->at(290, 150), 255);
}

TEST_F(LibraryTest, MissingOrUndecodablePicturesLeaveTheEntryUnloaded)
{
    const std::string junk = file("junk.png");
    FILE* f = std::fopen(posix(junk).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a picture", f);
    std::fclose(f);
    for (const std::string& path : {junk, file("missing.png")}) {
        BrushBitmapSource tip;
        tip.path = path;
        tip.folder = "/";
        tip.load();
        EXPECT_EQ(tip.tip, nullptr) << path;
        EXPECT_EQ(tip.thumbnail(), nullptr) << path;
        c_texture_bitmap texture;
        texture.path = path;
        texture.folder = "/";
        texture.load();
        EXPECT_EQ(texture.bitmap, nullptr) << path;
        EXPECT_EQ(texture.x_mask, 0);
        EXPECT_EQ(texture.thumbnail(), nullptr) << path;
    }
    // A loaded tip survives a later failed load.
    BrushBitmapSource tip;
    tip.path = file("ok.png");
    write_picture(tip.path, 40, 40, [](int, int) { return grey(0); });
    tip.load();
    ASSERT_NE(tip.tip, nullptr);
    BrushBitmap* loaded = tip.tip;
    // Puts the undecodable file in the place of the good picture, so the second load() fails on
    // the same path and the entry must keep the tip it had.
    std::remove(posix(tip.path).c_str());
    std::rename(posix(junk).c_str(), posix(tip.path).c_str());
    tip.load();
    EXPECT_EQ(tip.tip, loaded);
}

TEST_F(LibraryTest, TexturesGetMasksAndBothBitmaps)
{
    struct Case {
        int w, h, x_mask, y_mask, pow2;
    };
    // A mask is the next power of two less one: a width of 300 goes up to 512 and gives 511, while
    // 256 stays and gives 255. The flag is 0 as soon as one side, here 300, is not a power of two
    // itself.
    for (const Case c : {Case{256, 128, 255, 127, 1}, Case{300, 256, 511, 255, 0}}) {
        c_texture_bitmap t;
        t.path = file("paper" + std::to_string(c.w) + ".png");
        t.folder = "/";
        // The pattern is in blue alone, so the values below show which channel the texture is read
        // from. At (7, 5) blue is 7 + 15 = 22: bitmap holds 255 - 22 = 233 and inverted holds 22.
        write_picture(t.path, c.w, c.h, [](int x, int y) { return std::array<int, 3>{(x + 3 * y) & 255, 1, 2}; });
        t.load();
        ASSERT_NE(t.bitmap, nullptr);
        EXPECT_EQ(t.x_mask, c.x_mask);
        EXPECT_EQ(t.y_mask, c.y_mask);
        EXPECT_EQ(t.power_of_two, c.pow2);
        EXPECT_EQ(t.bitmap->width, c.w);
        EXPECT_EQ(t.bitmap->height, c.h);
        EXPECT_EQ(*t.bitmap->pixel(7, 5), 255 - ((7 + 15) & 255));
        EXPECT_EQ(*t.inverted->pixel(7, 5), (7 + 15) & 255);
    }
    EXPECT_EQ(pow2_mask(1), 0);
    // 16384 is the largest side that gets a mask; one more gives 0, the same answer as for a side
    // of 1.
    EXPECT_EQ(pow2_mask(16384), 16383);
    EXPECT_EQ(pow2_mask(16385), 0);
}

TEST_F(LibraryTest, TextureThumbnailTilesTheTopLeftCorner)
{
    c_texture_bitmap t;
    t.path = file("tiny.png");
    t.folder = "sub";
    write_picture(t.path, 16, 16, [](int x, int y) { return std::array<int, 3>{x * 16, y * 16, 7}; });
    // No load() comes first: thumbnail() fetches the picture itself when there is neither a
    // thumbnail in memory nor a file to read.
    c_dib24* thumb = t.thumbnail();
    ASSERT_NE(thumb, nullptr);
    ASSERT_EQ(thumb->width, 48);
    ASSERT_EQ(thumb->height, 48);
    // 48 is three tiles of 16, so the pattern starts again at columns 16 and 32: column 17 must
    // show 1 * 16 = 16 in blue.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            ASSERT_EQ(thumb->pixel(x, y)[0], (x % 16) * 16) << x << "," << y;
            ASSERT_EQ(thumb->pixel(x, y)[1], (y % 16) * 16) << x << "," << y;
        }
    EXPECT_EQ(t.thumbnail_path(), dir.program_path() + "\\config\\texture_thumbnail\\sub\\tiny.png");
    c_dib24 written;
    ASSERT_TRUE(written.load_image(t.thumbnail_path()));
    EXPECT_EQ(written.width, 48);
}

TEST_F(LibraryTest, ThumbnailFilesAreReusedWhileNewerThanThePicture)
{
    const std::time_t now = std::time(nullptr);
    BrushBitmapSource tip;
    tip.name = "円";
    tip.path = file("円.png");
    tip.folder = "/";
    write_picture(tip.path, 64, 64, [](int, int) { return grey(0); });
    // A tip in the top folder keeps its thumbnail in the thumbnail root.
    EXPECT_EQ(posix(tip.thumbnail_path()), posix(dir.program_path()) + "/config/bitmap_thumbnail///円.png");

    // An older thumbnail file (red) is made again from the picture (black).
    write_picture(posix(dir.program_path()) + "/stale.png", 32, 32, [](int, int) { return std::array<int, 3>{0, 0, 255}; });
    // Puts the red thumbnail in place with a chosen age. The times are set after the copy, as
    // copying gives the file a time of its own. The picture stands at now - 1000, so now - 5000 is
    // older and now is newer.
    auto place_thumbnail = [&](std::time_t when) {
        std::string root = posix(dir.program_path()) + "/config/bitmap_thumbnail";
        std::filesystem::create_directories(root);
        // The path with /// above names this same file, as repeated slashes count as one.
        std::filesystem::copy_file(posix(dir.program_path()) + "/stale.png", root + "/円.png",
                                   std::filesystem::copy_options::overwrite_existing);
        set_file_time(tip.path, now - 1000);
        set_file_time(root + "/円.png", when);
    };
    place_thumbnail(now - 5000);
    c_dib24* made = tip.thumbnail();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->width, 32);
    // The red file and the remade thumbnail are both 32 wide, so the red channel tells them apart:
    // 255 would mean the old file was read, 0 that the black picture was used.
    EXPECT_EQ(made->pixel(16, 16)[2], 0);
    EXPECT_NE(tip.tip, nullptr);
    c_dib24 rewritten;
    ASSERT_TRUE(rewritten.load_image(tip.thumbnail_path()));
    EXPECT_EQ(rewritten.pixel(16, 16)[2], 0);

    // A newer one is read back as it is.
    BrushBitmapSource again;
    // A new entry, since tip already holds its thumbnail in memory. Its name is not set: the
    // thumbnail file is found from path and folder.
    again.path = tip.path;
    again.folder = "/";
    place_thumbnail(now);
    c_dib24* read = again.thumbnail();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->pixel(16, 16)[2], 255);
    // Reading the cached file must not cost a load of the picture itself.
    EXPECT_EQ(again.tip, nullptr);
    // Kept in memory from then on.
    EXPECT_EQ(again.thumbnail(), read);

    // Textures follow the same rule.
    c_texture_bitmap texture;
    texture.path = file("t.png");
    texture.folder = "f";
    write_picture(texture.path, 8, 8, [](int, int) { return grey(100); });
    const std::string tex_root = posix(dir.program_path()) + "/config/texture_thumbnail/f";
    std::filesystem::create_directories(tex_root);
    write_picture(tex_root + "/t.png", 48, 48, [](int, int) { return std::array<int, 3>{0, 0, 255}; });
    set_file_time(texture.path, now - 1000);
    set_file_time(tex_root + "/t.png", now);
    c_dib24* cached = texture.thumbnail();
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->pixel(3, 3)[2], 255);
    EXPECT_EQ(texture.bitmap, nullptr);
    // A new entry again, as texture keeps its thumbnail. The picture's time is still now - 1000,
    // so moving the thumbnail file back to now - 5000 is enough to make it stale.
    c_texture_bitmap outdated;
    outdated.path = texture.path;
    outdated.folder = "f";
    set_file_time(tex_root + "/t.png", now - 5000);
    c_dib24* remade = outdated.thumbnail();
    ASSERT_NE(remade, nullptr);
    EXPECT_EQ(remade->pixel(3, 3)[2], 100);
    EXPECT_NE(outdated.bitmap, nullptr);
}

TEST_F(LibraryTest, TheBuiltInTipsAndPaperLoad)
{
    const std::string root = std::string(QV_SOURCE_DIR) + "/resources/";
    for (const char* name : {"円", "円2", "円3", "楕円2"}) {
        BrushBitmapSource tip;
        tip.name = name;
        tip.path = root + "brush_bitmap/" + name + ".png";
        tip.folder = "/";
        tip.load();
        ASSERT_NE(tip.tip, nullptr) << name;
        EXPECT_EQ(tip.tip->size, 400) << name;
        EXPECT_EQ(*tip.tip->at(200, 200), 255) << name; // black centre: full paint
        EXPECT_EQ(*tip.tip->at(0, 0), 0) << name;       // white corner: none
        ASSERT_NE(tip.thumbnail(), nullptr) << name;
    }
    // The first element spells out the pair type, which the braces after it then take. Equal masks
    // of 255 and 511 mean square papers of 256 and 512.
    for (auto c : {std::pair<const char*, int>{"basic_paper", 255}, {"basic_paper512", 511}}) {
        c_texture_bitmap paper;
        paper.path = root + "texture/" + c.first + ".png";
        paper.folder = "/";
        paper.load();
        ASSERT_NE(paper.bitmap, nullptr) << c.first;
        EXPECT_EQ(paper.x_mask, c.second);
        EXPECT_EQ(paper.y_mask, c.second);
        EXPECT_EQ(paper.power_of_two, 1);
    }
}
