/*
 * Checks image loading, saving and resizing by sending small pictures with known pixels through
 * real files and reading them back. Pictures start as DIBs or as kit images, are written to a
 * temporary folder that belongs to one test, and return through the wrapper or the DIB's own
 * loaders. Coordinates count from the top although the kit stores its bottom row first, so many
 * checks use pictures whose top and bottom differ. The largest brush size is global state that
 * affects scaled loading, and the fixture restores it after each test.
 */
#include "foundation/cx_image.h"
#include "foundation/params.h"
#include "foundation/dib.h"
#include "platform/imagekit.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

using paint::c_dib24;
using paint::cx_image;

namespace {

// Channels are held as int so that failures print numbers instead of characters.
typedef std::array<int, 3> bgr;

// Memory order is blue, green, red, the reverse of the argument order of fill().
bgr at(const c_dib24& d, int x, int y)
{
    const unsigned char* p = d.pixel(x, y);
    return {p[0], p[1], p[2]};
}

// A DIB of flat 16 x 16 blocks: blue tells the column block, green the row block.
std::unique_ptr<c_dib24> blocks(int w, int h)
{
    auto d = std::make_unique<c_dib24>();
    // A non-fatal check, since the fatal form returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(d->create(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = d->pixel(x, y);
            // Steps of 50 keep neighbouring blocks well apart, beyond the JPEG tolerance of 8.
            // Column 40 lies in block 2 and gets blue 100. A block index above 5 would wrap past
            // 255.
            p[0] = static_cast<unsigned char>((x / 16) * 50);
            p[1] = static_cast<unsigned char>((y / 16) * 50);
            p[2] = 220;
        }
    return d;
}

// A file that cannot be opened gives an empty vector, not an error.
std::vector<unsigned char> read_bytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(f), {});
}

bool exists(const std::string& path)
{
    return std::ifstream(path).good();
}

// The first value of a JPEG's first quantisation table: 3 at quality 90, 16 at 50.
int first_quant(const std::vector<unsigned char>& jpg)
{
    // Starts after the two-byte start marker. From FF DB, two length bytes and one table byte come
    // before the first value, hence the offset of 5.
    for (size_t i = 2; i + 5 < jpg.size(); ++i)
        if (jpg[i] == 0xFF && jpg[i + 1] == 0xDB)
            return jpg[i + 5];
    return -1;
}

class ImageWrapper : public ::testing::Test {
protected:
    qvtest::TempDir dir;
    // A path inside the test folder in the program's form (backslashes).
    std::string path(const std::string& name) const { return dir.program_path() + "\\" + name; }
    std::string sys(const std::string& name) const { return dir.path() + "/" + name; }
    // Runs even when a fatal check ends the test early, so a changed brush size cannot leak into
    // the next test.
    void TearDown() override { paint::prm::max_brush_size = 400.0; }
};

} // namespace

TEST_F(ImageWrapper, EveryFormatLoadsIntoADibUpright)
{
    auto src = blocks(48, 32);
    struct file_case {
        const char* name;
        int tolerance;  // JPEG is lossy
    };
    for (const file_case& f : {file_case{"a.png", 0}, file_case{"a.bmp", 0}, file_case{"a.jpg", 8},
                               file_case{"b.JPG", 8}, file_case{"c.jpeg", 8}, file_case{"d.PNG", 0},
                               file_case{"e.Bmp", 0}}) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(save_dib24_image(path(f.name), src.get()));
        c_dib24 d;
        ASSERT_TRUE(d.load_image(path(f.name)));
        ASSERT_EQ(d.width, 48);
        ASSERT_EQ(d.height, 32);
        // The points lie inside blocks, at least four pixels from the edges. Rows 4 and 28 differ
        // in green, 0 against 50, so an upside-down load would fail.
        for (auto xy : {std::array<int, 2>{4, 4}, {40, 4}, {4, 28}, {24, 20}}) {
            bgr want = at(*src, xy[0], xy[1]), got = at(d, xy[0], xy[1]);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(got[c], want[c], f.tolerance) << xy[0] << "," << xy[1];
        }
    }
    // The extension alone chooses the format: a PNG named .jpg does not load.
    std::rename(sys("a.png").c_str(), sys("png.jpg").c_str());
    cx_image wrong;
    wrong.load(path("png.jpg"));
    EXPECT_EQ(wrong.width, 0);
}

TEST_F(ImageWrapper, UnknownFormatsLoadAndSaveNothing)
{
    {
        // The enclosing braces close the stream, so the bytes are on disk before the load reads
        // them.
        std::ofstream gif(sys("x.gif"), std::ios::binary);
        gif << "GIF89a\x01\x00\x01\x00\x00\x00\x00;";
    }
    cx_image image;
    image.load(path("x.gif"));
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.height, 0);
    EXPECT_FALSE(image.to_24bit());

    c_dib24 d;
    ASSERT_TRUE(d.create(3, 3));
    d.fill(1, 2, 3);
    // A failed load must leave the existing picture alone: the 3 x 3 size and its colour are
    // checked afterwards.
    EXPECT_FALSE(d.load_image(path("x.gif")));
    EXPECT_FALSE(d.load_image(path("missing.png")));
    EXPECT_EQ(d.width, 3);
    EXPECT_EQ(at(d, 0, 0), (bgr{3, 2, 1}));

    // The format is refused before a file is created, so no empty file is left behind.
    EXPECT_FALSE(save_dib24_image(path("x.tiff"), &d));
    EXPECT_FALSE(exists(sys("x.tiff")));
    EXPECT_FALSE(save_dib24_image(path("x.png"), nullptr));
    cx_image fresh(4, 4, 24);
    EXPECT_FALSE(fresh.save(path("y.tif")));
    EXPECT_FALSE(exists(sys("y.tif")));
}

TEST_F(ImageWrapper, JpegQualityIsNinetyUnlessTold)
{
    auto src = blocks(16, 16);
    ASSERT_TRUE(save_dib24_image(path("q.jpg"), src.get()));
    EXPECT_EQ(first_quant(read_bytes(sys("q.jpg"))), 3);

    cx_image image(16, 16, 24);
    ASSERT_TRUE(image.save(path("d.JPG")));
    EXPECT_EQ(first_quant(read_bytes(sys("d.JPG"))), 3);
    // Quality 50 gives coarser steps than the default, which shows that the argument reaches the
    // encoder.
    ASSERT_TRUE(image.save(path("q.jpeg"), 50));
    EXPECT_EQ(first_quant(read_bytes(sys("q.jpeg"))), 16);
}

TEST_F(ImageWrapper, GreyAndPalettePngsArriveAsTwentyFourBits)
{
    platform::kit_image grey, pal;
    ASSERT_TRUE(grey.create(2, 2, 8));
    ASSERT_TRUE(pal.create(2, 2, 8));
    // Entry i has blue i, green 255 - i and red 7, so a pixel's colour reveals which index it had:
    // 10 becomes (10, 245, 7).
    for (int i = 0; i < 256; ++i)
        pal.palette()[i] = RGBQUAD{BYTE(i), BYTE(255 - i), 7, 0};
    pal.set_palette_size(200);
    // Kit rows are bottom-up: row 1 is the top row.
    grey.bits()[grey.row_bytes()] = 77;
    pal.bits()[pal.row_bytes()] = 10;
    // The kit takes the system path directly, while the wrapper's load takes the program's form.
    ASSERT_TRUE(grey.save(sys("grey.png"), platform::image_format::png));
    ASSERT_TRUE(pal.save(sys("pal.png"), platform::image_format::png));

    cx_image g;
    g.load(path("grey.png"));
    EXPECT_EQ(g.kit->bits_per_pixel(), 24);
    EXPECT_EQ(g.bytes_per_pixel, 3);
    EXPECT_EQ(g.pixel(0, 0)[0], 77);
    EXPECT_EQ(g.pixel(0, 0)[2], 77);

    c_dib24 d;
    ASSERT_TRUE(d.load_image(path("pal.png")));
    EXPECT_EQ(at(d, 0, 0), (bgr{10, 245, 7}));
    // This pixel was never written, so it has index 0 and shows palette entry 0.
    EXPECT_EQ(at(d, 1, 1), (bgr{0, 255, 7}));
}

TEST_F(ImageWrapper, RowsAndAlphaCountFromTheTop)
{
    cx_image image(3, 2, 32);
    ASSERT_EQ(image.width, 3);
    // Alpha is a separate plane with one byte per pixel and no padding at this width. It is
    // bottom-up too, so (2, 0) lies one row of 3 plus 2 bytes in.
    ASSERT_TRUE(image.has_alpha());
    // pixel (0, 0) is the first pixel of the kit's top row (its last row in memory).
    EXPECT_EQ(image.pixel(0, 0), image.kit->bits() + image.row_bytes);
    EXPECT_EQ(image.alpha_at(2, 0), image.kit->alpha() + 3 + 2);
    image.pixel(0, 0)[1] = 99;
    *image.alpha_at(1, 0) = 12;
    ASSERT_TRUE(image.save(path("a.png")));

    cx_image back;
    back.load(path("a.png"));
    ASSERT_TRUE(back.has_alpha());
    EXPECT_TRUE(back.alpha);
    EXPECT_EQ(back.pixel(0, 0)[1], 99);
    EXPECT_EQ(*back.alpha_at(1, 0), 12);
    // Alpha that was never set comes back as 255, so a new image is fully opaque.
    EXPECT_EQ(*back.alpha_at(1, 1), 255);

    cx_image opaque(2, 2, 24);
    EXPECT_FALSE(opaque.has_alpha());
    EXPECT_EQ(opaque.alpha_at(0, 0), nullptr);
}

TEST_F(ImageWrapper, LoadScaledSizes)
{
    struct scaled_case {
        int w, h, size;
        double max_brush;
        int want_w, want_h;
    };
    // The factor for the first case is 64 / 16 = 4. For the 10 x 400 picture it would be 6.4,
    // making the height 2,560, so the original size is kept.
    const scaled_case cases[] = {
        {32, 16, 64, 400, 128, 64},      // enlarged so the shorter side is 64
        {1000, 500, 64, 400, 600, 300},  // longer side bounded by 1.5 x 400
        {500, 300, 64, 400, 500, 300},   // kept
        {10, 400, 64, 400, 10, 400},     // enlarging would pass 2,000 pixels
        {1000, 500, 64, 800, 1000, 500}, // the bound grows with the maximum brush size
        {64, 64, 64, 400, 64, 64},
        {1, 1, 400, 400, 400, 400},
    };
    for (const scaled_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        c_dib24 src;
        ASSERT_TRUE(src.create(c.w, c.h));
        src.fill(40, 80, 120);
        ASSERT_TRUE(save_dib24_image(path("s.png"), &src));
        // Must be set before the load, which derives its upper bound from it: 1.5 x 800 = 1,200
        // leaves a width of 1,000 alone.
        paint::prm::max_brush_size = c.max_brush;
        c_dib24 d;
        ASSERT_TRUE(d.load_scaled(path("s.png"), c.size));
        EXPECT_EQ(d.width, c.want_w);
        EXPECT_EQ(d.height, c.want_h);
        // The source has one flat colour, so any resampling gives the same value; the far corner
        // shows that the whole area was filled.
        EXPECT_EQ(at(d, d.width - 1, d.height - 1), (bgr{120, 80, 40}));
    }
}

TEST_F(ImageWrapper, UnreadableFilesNeverDivideByZero)
{
    auto src = blocks(32, 32);
    ASSERT_TRUE(save_dib24_image(path("full.png"), src.get()));
    std::vector<unsigned char> png = read_bytes(sys("full.png"));
    {
        std::ofstream(sys("empty.png"), std::ios::binary);
        std::ofstream cut(sys("cut.png"), std::ios::binary);
        // Half the bytes keep the PNG header with its valid size but lose picture data, so the
        // failure comes only during decoding.
        cut.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size() / 2));
    }
    for (const char* name : {"empty.png", "cut.png", "missing.png"}) {
        SCOPED_TRACE(name);
        cx_image image;
        image.load(path(name));
        EXPECT_EQ(image.width, 0);
        EXPECT_EQ(image.height, 0);
        c_dib24 d;
        ASSERT_TRUE(d.create(2, 2));
        d.fill(5, 6, 7);
        // The scale factor depends on the picture's sides, which are 0 after a failed load, so the
        // loader has to give up first and keep the old 2 x 2 picture.
        EXPECT_FALSE(d.load_scaled(path(name), 64));
        EXPECT_FALSE(d.load_image(path(name)));
        EXPECT_EQ(d.width, 2);
        EXPECT_EQ(at(d, 1, 1), (bgr{7, 6, 5}));
    }
}

TEST_F(ImageWrapper, ResizedCopies)
{
    EXPECT_EQ(resize_dib24(nullptr, 4, 4), nullptr);
    c_dib24 src;
    ASSERT_TRUE(src.create(4, 2));
    const int blue[2][4] = {{0, 100, 200, 40}, {20, 60, 0, 0}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            src.pixel(x, y)[0] = static_cast<unsigned char>(blue[y][x]);
            src.pixel(x, y)[1] = static_cast<unsigned char>(y * 100);
            src.pixel(x, y)[2] = 9;
        }
    // The caller owns the returned copy, so it goes straight into a smart pointer.
    std::unique_ptr<c_dib24> half(resize_dib24(&src, 2, 1));
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->width, 2);
    EXPECT_EQ(half->height, 1);
    // Each result pixel is the mean of a 2 x 2 block: blue (0 + 100 + 20 + 60) / 4 = 45 and green
    // (0 + 0 + 100 + 100) / 4 = 50.
    EXPECT_EQ(at(*half, 0, 0), (bgr{45, 50, 9}));
    EXPECT_EQ(at(*half, 1, 0), (bgr{60, 50, 9}));
    EXPECT_EQ(resize_dib24(&src, 0, 3), nullptr);

    // The interpolating resize, into a destination of another size.
    cx_image image(4, 2, 24);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            image.pixel(x, y)[2] = static_cast<unsigned char>(y ? 0 : 200);
    cx_image dest(1, 1, 24);
    // The destination starts as 1 x 1 and must be given the requested size by the call.
    ASSERT_TRUE(image.resample2(8, 4, dest));
    EXPECT_EQ(dest.width, 8);
    EXPECT_EQ(dest.height, 4);
    EXPECT_EQ(dest.pixel(3, 0)[2], 200);  // top stays at the top
    EXPECT_EQ(dest.pixel(3, 3)[2], 0);
    // The middle rows blend 200 and 0, and row 1 lies nearer the bright top, so it must stay
    // brighter than row 2.
    EXPECT_GT(dest.pixel(3, 1)[2], dest.pixel(3, 2)[2]);
    // An image without pixels has nothing to sample and reports failure.
    EXPECT_FALSE(cx_image().resample(2, 2, dest));
}
