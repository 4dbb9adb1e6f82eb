#include "platform/imagekit.h"

#include "tests/support/alloc_meter.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

// Every allocation through operator new in this test program is measured while a test asks
// for it, so a test can show that a decoder never asked for a huge block.
namespace {
std::atomic<bool> g_measure{false};
std::atomic<size_t> g_largest{0};

void* counted_alloc(size_t size)
{
    if (g_measure.load(std::memory_order_relaxed)) {
        size_t seen = g_largest.load();
        while (size > seen && !g_largest.compare_exchange_weak(seen, size)) {
        }
    }
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(size_t size) { return counted_alloc(size); }
void* operator new[](size_t size) { return counted_alloc(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

using platform::image_format;
using platform::kit_image;

namespace {

typedef std::array<int, 4> bgra;

// Pixel (x, y), y from the top, as B, G, R, A (A 255 without an alpha plane).
bgra px(const kit_image& image, int x, int y)
{
    kit_image wide = image;
    EXPECT_TRUE(wide.increase_bpp(24));
    const int row = wide.height() - 1 - y;
    const uint8_t* p = wide.bits() + size_t(row) * wide.row_bytes() + 3 * x;
    int a = wide.has_alpha() ? wide.alpha()[size_t(row) * wide.width() + x] : 255;
    return {p[0], p[1], p[2], a};
}

void set_px(kit_image& image, int x, int y, int b, int g, int r)
{
    uint8_t* p = image.bits() + size_t(image.height() - 1 - y) * image.row_bytes() + 3 * x;
    p[0] = uint8_t(b);
    p[1] = uint8_t(g);
    p[2] = uint8_t(r);
}

// A 24-bit picture of flat 16 x 16 blocks (kind to JPEG) whose colours tell rows and columns.
kit_image blocks(int w, int h)
{
    kit_image image;
    EXPECT_TRUE(image.create(w, h, 24));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            set_px(image, x, y, (x / 16) * 60, (y / 16) * 60, 200);
    return image;
}

// A PNG written by libpng itself from rows as PNG stores them (top row first).
std::vector<uint8_t> raw_png(int w, int h, int color_type, int depth,
                             const std::vector<std::vector<uint8_t>>& rows,
                             const std::vector<png_color>& palette = {},
                             const std::vector<uint8_t>& trns = {}, const png_color_16* trans_grey = nullptr,
                             bool interlace = false)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep d, size_t n) {
            auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            v->insert(v->end(), d, d + n);
        },
        [](png_structp) {});
    png_set_IHDR(png, info, w, h, depth, color_type,
                 interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (!trns.empty() || trans_grey)
        png_set_tRNS(png, info, trns.empty() ? nullptr : trns.data(), int(trns.size()), trans_grey);
    png_write_info(png, info);
    std::vector<png_bytep> ptrs;
    for (auto& r : rows)
        ptrs.push_back(const_cast<png_bytep>(r.data()));
    png_write_image(png, ptrs.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

void put_be32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// Rewrites the size in a PNG's header chunk, with a correct checksum.
void set_png_size(std::vector<uint8_t>& png, uint32_t w, uint32_t h)
{
    put_be32(&png[16], w);
    put_be32(&png[20], h);
    put_be32(&png[29], uint32_t(crc32(0, &png[12], 17)));
}

// Offset of the first start-of-frame marker of a JPEG.
size_t jpeg_sof(const std::vector<uint8_t>& jpg)
{
    for (size_t i = 2; i + 9 < jpg.size(); ++i)
        if (jpg[i] == 0xFF && (jpg[i + 1] == 0xC0 || jpg[i + 1] == 0xC2 || jpg[i + 1] == 0xC9 ||
                               jpg[i + 1] == 0xCA))
            return i;
    ADD_FAILURE() << "no SOF";
    return 0;
}

void set_jpeg_size(std::vector<uint8_t>& jpg, int w, int h)
{
    size_t sof = jpeg_sof(jpg);
    jpg[sof + 5] = uint8_t(h >> 8);
    jpg[sof + 6] = uint8_t(h);
    jpg[sof + 7] = uint8_t(w >> 8);
    jpg[sof + 8] = uint8_t(w);
}

// The first value of the first quantisation table: 3 at quality 90, 16 at 50.
int jpeg_first_quant(const std::vector<uint8_t>& jpg)
{
    for (size_t i = 2; i + 5 < jpg.size(); ++i)
        if (jpg[i] == 0xFF && jpg[i + 1] == 0xDB)
            return jpg[i + 5];
    return -1;
}

std::vector<uint8_t> encode(const kit_image& image, image_format f)
{
    std::vector<uint8_t> out;
    EXPECT_TRUE(image.encode(out, f));
    return out;
}

// Little-endian BMP builder.
struct bmp_builder {
    std::vector<uint8_t> b;
    void u16(uint32_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); }
    void u32(uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); }
};

// A BMP with a 40-byte header (or a 12-byte core header), the given colour table (B, G, R
// entries), extra bytes after the header (bit-field masks) and the pixel bytes.
std::vector<uint8_t> make_bmp(int w, int h, int bits, uint32_t compression,
                              const std::vector<std::array<uint8_t, 3>>& colors,
                              const std::vector<uint8_t>& pixels,
                              const std::vector<uint32_t>& masks = {}, bool core = false)
{
    bmp_builder f;
    const uint32_t header = core ? 12 : 40;
    const uint32_t entry = core ? 3 : 4;
    const uint32_t off = 14 + header + 4 * uint32_t(masks.size()) + entry * uint32_t(colors.size());
    f.b.push_back('B');
    f.b.push_back('M');
    f.u32(off + uint32_t(pixels.size()));
    f.u32(0);
    f.u32(off);
    f.u32(header);
    if (core) {
        f.u16(uint32_t(w));
        f.u16(uint32_t(h));
        f.u16(1);
        f.u16(uint32_t(bits));
    } else {
        f.u32(uint32_t(w));
        f.u32(uint32_t(h));
        f.u16(1);
        f.u16(uint32_t(bits));
        f.u32(compression);
        f.u32(uint32_t(pixels.size()));
        f.u32(0);
        f.u32(0);
        f.u32(uint32_t(colors.size()));
        f.u32(0);
    }
    for (uint32_t m : masks)
        f.u32(m);
    for (auto& c : colors) {
        f.b.insert(f.b.end(), c.begin(), c.end());
        if (!core)
            f.b.push_back(0);
    }
    f.b.insert(f.b.end(), pixels.begin(), pixels.end());
    return f.b;
}

} // namespace

TEST(ImageKit, EveryFormatRoundTripsUpright)
{
    kit_image image = blocks(48, 32);
    for (image_format f : {image_format::bmp, image_format::png, image_format::jpeg}) {
        SCOPED_TRACE(int(f));
        std::vector<uint8_t> data = encode(image, f);
        kit_image back;
        ASSERT_TRUE(back.decode(data.data(), data.size(), f));
        ASSERT_EQ(back.width(), 48);
        ASSERT_EQ(back.height(), 32);
        EXPECT_EQ(back.bits_per_pixel(), 24);
        EXPECT_FALSE(back.has_alpha());
        const int tolerance = f == image_format::jpeg ? 6 : 0;
        for (int y : {3, 5, 20, 28})
            for (int x : {4, 20, 40}) {
                bgra want = px(image, x, y), got = px(back, x, y);
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(got[c], want[c], tolerance) << x << "," << y << " channel " << c;
            }
    }
}

TEST(ImageKit, AlphaSurvivesPngOnly)
{
    kit_image image;
    ASSERT_TRUE(image.create(3, 2, 32));
    ASSERT_TRUE(image.has_alpha());
    set_px(image, 0, 0, 1, 2, 3);
    image.alpha()[size_t(1) * 3 + 0] = 0;    // (0, 0): top row is the last plane row
    image.alpha()[size_t(0) * 3 + 2] = 128;  // (2, 1)
    std::vector<uint8_t> png = encode(image, image_format::png);
    kit_image back;
    ASSERT_TRUE(back.decode(png.data(), png.size(), image_format::png));
    ASSERT_TRUE(back.has_alpha());
    EXPECT_EQ(px(back, 0, 0), (bgra{1, 2, 3, 0}));
    EXPECT_EQ(px(back, 2, 1)[3], 128);
    EXPECT_EQ(px(back, 1, 0)[3], 255);

    std::vector<uint8_t> bmp = encode(image, image_format::bmp);
    ASSERT_TRUE(back.decode(bmp.data(), bmp.size(), image_format::bmp));
    EXPECT_FALSE(back.has_alpha());
    EXPECT_EQ(px(back, 0, 0), (bgra{1, 2, 3, 255}));
}

TEST(ImageKit, PngColourTypesArriveAsPaletteOrTwentyFourBits)
{
    const png_color rgb3[3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    png_color_16 grey40{};
    grey40.gray = 40;
    struct png_case {
        const char* name;
        std::vector<uint8_t> file;
        int bpp;
        bool alpha;
        bgra top_left;
        bgra bottom_middle;  // pixel (1, 1)
    };
    const png_case cases[] = {
        {"grey 1 bit", raw_png(3, 2, PNG_COLOR_TYPE_GRAY, 1, {{0xA0}, {0x40}}), 8, false,
         {255, 255, 255, 255}, {255, 255, 255, 255}},
        {"grey 8 bit", raw_png(3, 2, PNG_COLOR_TYPE_GRAY, 8, {{10, 20, 30}, {40, 50, 60}}), 8, false,
         {10, 10, 10, 255}, {50, 50, 50, 255}},
        {"grey 16 bit", raw_png(3, 2, PNG_COLOR_TYPE_GRAY, 16, {{0x12, 0x34, 0xFF, 0, 0, 0}, {0, 0, 0x80, 0x01, 0, 0}}),
         8, false, {0x12, 0x12, 0x12, 255}, {0x80, 0x80, 0x80, 255}},
        {"palette 4 bit", raw_png(3, 2, PNG_COLOR_TYPE_PALETTE, 4, {{0x01, 0x20}, {0x22, 0x00}}, {rgb3, rgb3 + 3}),
         8, false, {0, 0, 255, 255}, {255, 0, 0, 255}},
        {"palette with transparency", raw_png(3, 2, PNG_COLOR_TYPE_PALETTE, 8, {{0, 1, 2}, {2, 1, 0}}, {rgb3, rgb3 + 3}, {0}),
         24, true, {0, 0, 255, 0}, {0, 255, 0, 255}},
        {"grey with transparent level", raw_png(3, 2, PNG_COLOR_TYPE_GRAY, 8, {{40, 41, 42}, {40, 41, 42}}, {}, {}, &grey40),
         24, true, {40, 40, 40, 0}, {41, 41, 41, 255}},
        {"grey and alpha", raw_png(3, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {{100, 50, 0, 255, 255, 0}, {1, 2, 3, 4, 5, 6}}),
         24, true, {100, 100, 100, 50}, {3, 3, 3, 4}},
        {"rgb 16 bit", raw_png(2, 2, PNG_COLOR_TYPE_RGB, 16, {std::vector<uint8_t>(12, 0x80), {0x10, 0, 0x20, 0, 0x30, 0, 0x40, 0, 0x50, 0, 0x60, 0}}),
         24, false, {0x80, 0x80, 0x80, 255}, {0x60, 0x50, 0x40, 255}},
    };
    for (const png_case& c : cases) {
        SCOPED_TRACE(c.name);
        kit_image image;
        ASSERT_TRUE(image.decode(c.file.data(), c.file.size(), image_format::png));
        EXPECT_EQ(image.bits_per_pixel(), c.bpp);
        EXPECT_EQ(image.has_alpha(), c.alpha);
        EXPECT_EQ(px(image, 0, 0), c.top_left);
        EXPECT_EQ(px(image, 1, 1), c.bottom_middle);
    }
}

TEST(ImageKit, InterlacedPngWithAlphaIsReadWhole)
{
    const int w = 11, h = 9;
    std::vector<std::vector<uint8_t>> rows(h, std::vector<uint8_t>(size_t(w) * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rows[y][size_t(x) * 4];
            p[0] = uint8_t(x * 20);
            p[1] = uint8_t(y * 20);
            p[2] = uint8_t(x + y);
            p[3] = uint8_t(255 - x - y);
        }
    std::vector<uint8_t> file = raw_png(w, h, PNG_COLOR_TYPE_RGB_ALPHA, 8, rows, {}, {}, nullptr, true);
    kit_image image;
    ASSERT_TRUE(image.decode(file.data(), file.size(), image_format::png));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(px(image, x, y), (bgra{x + y, y * 20, x * 20, 255 - x - y})) << x << "," << y;
}

TEST(ImageKit, BmpVariants)
{
    const std::vector<std::array<uint8_t, 3>> bw = {{{0, 0, 0}}, {{255, 255, 255}}};
    const std::vector<std::array<uint8_t, 3>> three = {{{10, 20, 30}}, {{40, 50, 60}}, {{70, 80, 90}}};
    struct bmp_case {
        const char* name;
        std::vector<uint8_t> file;
        int bpp;
        bool alpha;
        bgra top_left;
        bgra bottom_middle;  // pixel (1, 1)
    };
    const bmp_case cases[] = {
        // Rows are stored bottom row first.
        {"1 bit", make_bmp(3, 2, 1, BI_RGB, bw, {0x40, 0, 0, 0, 0x60, 0, 0, 0}), 8, false,
         {0, 0, 0, 255}, {255, 255, 255, 255}},
        {"4 bit, 3 colours", make_bmp(3, 2, 4, BI_RGB, three, {0x01, 0x20, 0, 0, 0x21, 0x00, 0, 0}), 8, false,
         {70, 80, 90, 255}, {40, 50, 60, 255}},
        {"run-length 8", make_bmp(3, 2, 8, BI_RLE8, three, {3, 1, 0, 0, 0, 3, 2, 0, 1, 0, 0, 1}), 8, false,
         {70, 80, 90, 255}, {40, 50, 60, 255}},
        {"run-length 4 with a move", make_bmp(3, 2, 4, BI_RLE4, three, {3, 0x12, 0, 0, 0, 2, 1, 0, 2, 0x22, 0, 1}), 8, false,
         {10, 20, 30, 255}, {70, 80, 90, 255}},
        {"16 bit 5-5-5", make_bmp(2, 2, 16, BI_RGB, {}, {0x1F, 0, 0, 0x7C, 0x00, 0x7C, 0xE0, 0x03}), 24, false,
         {0, 0, 255, 255}, {0, 0, 255, 255}},
        {"16 bit fields 5-6-5", make_bmp(2, 2, 16, BI_BITFIELDS, {}, {0, 0, 0, 0, 0xE0, 0x07, 0x1F, 0}, {0xF800, 0x07E0, 0x001F}),
         24, false, {0, 255, 0, 255}, {0, 0, 0, 255}},
        {"32 bit, fourth byte unused", make_bmp(1, 2, 32, BI_RGB, {}, {1, 2, 3, 0, 4, 5, 6, 0}), 24, false,
         {4, 5, 6, 255}, {0, 0, 0, 0}},
        {"32 bit with alpha", make_bmp(1, 2, 32, BI_RGB, {}, {1, 2, 3, 0, 4, 5, 6, 77}), 24, true,
         {4, 5, 6, 77}, {0, 0, 0, 0}},
        {"24 bit top-down", make_bmp(2, -2, 24, BI_RGB, {}, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}), 24, false,
         {1, 2, 3, 255}, {10, 11, 12, 255}},
        {"core header", make_bmp(2, 1, 8, BI_RGB, three, {2, 1, 0, 0}, {}, true), 8, false,
         {70, 80, 90, 255}, {0, 0, 0, 0}},
    };
    for (const bmp_case& c : cases) {
        SCOPED_TRACE(c.name);
        kit_image image;
        ASSERT_TRUE(image.decode(c.file.data(), c.file.size(), image_format::bmp));
        EXPECT_EQ(image.bits_per_pixel(), c.bpp);
        EXPECT_EQ(image.has_alpha(), c.alpha);
        EXPECT_EQ(px(image, 0, 0), c.top_left);
        if (image.width() > 1 && image.height() > 1) {
            EXPECT_EQ(px(image, 1, 1), c.bottom_middle);
        }
    }
}

TEST(ImageKit, JpegQualityIsNinetyUntilSet)
{
    kit_image image = blocks(16, 16);
    EXPECT_EQ(jpeg_first_quant(encode(image, image_format::jpeg)), 3);
    image.set_jpeg_quality(50);
    EXPECT_EQ(jpeg_first_quant(encode(image, image_format::jpeg)), 16);
}

TEST(ImageKit, GreyImagesStayGreyThroughJpegAndPng)
{
    kit_image grey;
    ASSERT_TRUE(grey.create(16, 8, 8));
    for (int y = 0; y < 8; ++y)
        std::memset(grey.bits() + size_t(y) * grey.row_bytes(), y * 30, 16);
    for (image_format f : {image_format::jpeg, image_format::png}) {
        std::vector<uint8_t> data = encode(grey, f);
        kit_image back;
        ASSERT_TRUE(back.decode(data.data(), data.size(), f));
        EXPECT_EQ(back.bits_per_pixel(), 8);
        EXPECT_NEAR(px(back, 3, 0)[1], 7 * 30, 3);  // top row: last stored row
    }
}

TEST(ImageKit, CutFilesAreRefused)
{
    kit_image image = blocks(40, 30);
    image.create_alpha();
    struct cut_case {
        image_format format;
        size_t trailer;  // bytes after the pixel data that a reader may do without
    };
    for (const cut_case& c : {cut_case{image_format::bmp, 0}, cut_case{image_format::png, 12},
                              cut_case{image_format::jpeg, 2}}) {
        SCOPED_TRACE(int(c.format));
        std::vector<uint8_t> data = encode(image, c.format);
        kit_image back;
        for (size_t n = 0; n + c.trailer < data.size(); ++n)
            ASSERT_FALSE(back.decode(data.data(), n, c.format)) << "cut at " << n << " of " << data.size();
        EXPECT_TRUE(back.decode(data.data(), data.size() - c.trailer, c.format));
        EXPECT_EQ(back.width(), 40);
    }

    // A run-length BMP that ends before its end code.
    std::vector<uint8_t> rle = make_bmp(3, 2, 8, BI_RLE8, {{{1, 2, 3}}}, {3, 0, 0, 0, 3, 0});
    kit_image back;
    EXPECT_FALSE(back.decode(rle.data(), rle.size(), image_format::bmp));
}

namespace {

// A JPEG written by libjpeg itself from top-down rows of `components` samples a pixel;
// `adjust` changes the settings last (sampling, scans).
std::vector<uint8_t> raw_jpeg(int w, int h, int components, J_COLOR_SPACE space, bool progressive,
                              std::vector<uint8_t> samples, bool arithmetic = false,
                              const std::function<void(jpeg_compress_struct&)>& adjust = {})
{
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = components;
    c.in_color_space = space;
    jpeg_set_defaults(&c);
    c.arith_code = arithmetic ? TRUE : FALSE;
    if (progressive)
        jpeg_simple_progression(&c);
    if (adjust)
        adjust(c);
    jpeg_start_compress(&c, TRUE);
    for (int y = 0; y < h; ++y) {
        JSAMPROW row = &samples[size_t(y) * w * components];
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    std::vector<uint8_t> file(buffer, buffer + size);
    jpeg_destroy_compress(&c);
    std::free(buffer);
    return file;
}

} // namespace

TEST(ImageKit, ProgressiveJpegNeedsAllOfItsScans)
{
    const int w = 32, h = 24;
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = 200;
        rgb[i + 1] = uint8_t(i % 97);
        rgb[i + 2] = 30;
    }
    std::vector<uint8_t> file = raw_jpeg(w, h, 3, JCS_RGB, true, rgb);
    kit_image image;
    ASSERT_TRUE(image.decode(file.data(), file.size(), image_format::jpeg));
    EXPECT_NEAR(px(image, 5, 5)[2], 200, 8);
    // Cut anywhere, even just before the end marker, a file of several scans is refused: its
    // last scans may be missing without any coded segment ending early.
    for (size_t n = 0; n + 2 <= file.size(); ++n)
        ASSERT_FALSE(image.decode(file.data(), n, image_format::jpeg)) << "cut at " << n;
}

TEST(ImageKit, CmykJpegBecomesRgb)
{
    // libjpeg marks CMYK files as Adobe's, whose samples are inverted (255 is no ink): red
    // is stored as C 255, M 0, Y 0, K 255.
    std::vector<uint8_t> cmyk;
    for (int i = 0; i < 16 * 16; ++i)
        cmyk.insert(cmyk.end(), {255, 0, 0, 255});
    std::vector<uint8_t> file = raw_jpeg(16, 16, 4, JCS_CMYK, false, cmyk);
    kit_image image;
    ASSERT_TRUE(image.decode(file.data(), file.size(), image_format::jpeg));
    EXPECT_EQ(image.bits_per_pixel(), 24);
    bgra p = px(image, 8, 8);
    EXPECT_NEAR(p[2], 255, 3);
    EXPECT_NEAR(p[1], 0, 3);
    EXPECT_NEAR(p[0], 0, 3);
}

TEST(ImageKit, EmptyAndOversizedHeadersAreRefusedWithoutLargeAllocations)
{
    kit_image small = blocks(16, 16);
    std::vector<uint8_t> png = encode(small, image_format::png);
    std::vector<uint8_t> jpg = encode(small, image_format::jpeg);
    std::vector<uint8_t> bmp = encode(small, image_format::bmp);

    struct lie {
        const char* name;
        std::vector<uint8_t> file;
        image_format format;
    };
    std::vector<lie> lies;
    for (auto size : {std::array<uint32_t, 2>{0, 16}, std::array<uint32_t, 2>{16, 0},
                      std::array<uint32_t, 2>{30000, 30000}, std::array<uint32_t, 2>{60000, 2}}) {
        std::vector<uint8_t> p = png, j = jpg, b = bmp;
        set_png_size(p, size[0], size[1]);
        set_jpeg_size(j, int(size[0]), int(size[1]));
        for (int i = 0; i < 4; ++i) {
            b[18 + i] = uint8_t(size[0] >> (8 * i));
            b[22 + i] = uint8_t(size[1] >> (8 * i));
        }
        lies.push_back({"png", p, image_format::png});
        lies.push_back({"jpeg", j, image_format::jpeg});
        lies.push_back({"bmp", b, image_format::bmp});
    }
    for (const lie& l : lies) {
        SCOPED_TRACE(std::string(l.name) + " " + std::to_string(l.file.size()));
        kit_image image;
        g_largest = 0;
        g_measure = true;
        bool ok = image.decode(l.file.data(), l.file.size(), l.format);
        g_measure = false;
        EXPECT_FALSE(ok);
        EXPECT_FALSE(image.is_valid());
        EXPECT_EQ(image.width(), 0);
        EXPECT_LT(g_largest.load(), size_t(1) << 20);
    }
}

// Small files whose headers claim more than their bytes could hold: each is refused with the
// loader's failure result, and decoding it never holds more than a few megabytes.  The
// sanitizer build runs them too (it sees every read past a file's bytes).
TEST(ImageKit, TinyFilesClaimingHugePicturesAreRefusedCheaply)
{
    struct tiny {
        const char* name;
        std::vector<uint8_t> file;
        image_format format;
    };
    std::vector<tiny> files;

    // Run-length BMP of 64 bytes declaring 16384 x 16384 (one end-of-picture code).
    {
        std::vector<uint8_t> codes = {2, 0, 0, 0, 0, 1};  // a run of two, end of line, end
        std::vector<uint8_t> f = make_bmp(16384, 16384, 8, BI_RLE8, {{{9, 9, 9}}}, codes);
        ASSERT_EQ(f.size(), 64u);
        files.push_back({"rle bmp", f, image_format::bmp});
    }
    // PNG of 72 bytes whose text chunk claims 1.5 GB.
    {
        std::vector<uint8_t> f = raw_png(1, 1, PNG_COLOR_TYPE_GRAY, 8, {{0}});
        f.resize(33);  // signature and header chunk
        const uint8_t text[] = {0x60, 0, 0, 0, 't', 'E', 'X', 't'};
        f.insert(f.end(), text, text + sizeof text);
        f.resize(72, 'x');
        files.push_back({"png text", f, image_format::png});
    }
    // Arithmetic-coded JPEGs (baseline and progressive) declaring 15105 x 15150.
    for (bool progressive : {false, true}) {
        std::vector<uint8_t> f = raw_jpeg(16, 16, 1, JCS_GRAYSCALE, progressive,
                                          std::vector<uint8_t>(256, 128), true);
        set_jpeg_size(f, 15105, 15150);
        files.push_back({progressive ? "progressive arith jpeg" : "arith jpeg", f, image_format::jpeg});
    }

    for (const tiny& t : files) {
        SCOPED_TRACE(std::string(t.name) + ", " + std::to_string(t.file.size()) + " bytes");
        // Exactly the file's bytes on the heap, so that a read past them is seen.
        std::vector<uint8_t> exact(t.file);
        exact.shrink_to_fit();
        kit_image image;
        qvtest::AllocMeter meter;
        EXPECT_FALSE(image.decode(exact.data(), exact.size(), t.format));
        EXPECT_LT(meter.peak(), 4 << 20);
        EXPECT_FALSE(image.is_valid());
    }

    // Real arithmetic-coded pictures of ordinary content still load.
    std::vector<uint8_t> grey(64 * 48);
    for (size_t i = 0; i < grey.size(); ++i)
        grey[i] = uint8_t((i * 37) ^ (i / 64 * 11));
    for (bool progressive : {false, true}) {
        std::vector<uint8_t> f = raw_jpeg(64, 48, 1, JCS_GRAYSCALE, progressive, grey, true);
        kit_image image;
        ASSERT_TRUE(image.decode(f.data(), f.size(), image_format::jpeg)) << progressive;
        EXPECT_EQ(image.width(), 64);
        EXPECT_NEAR(px(image, 10, 3)[0], grey[3 * 64 + 10], 40);
    }
}

namespace {

// An arithmetic-coded JPEG of three components, luma sampled 4 x 4 times the chroma, each
// component in a scan of its own, whose header then claims `side` x `side`; the file ends
// after the first scan's header and is padded with a comment to `bytes` bytes.
std::vector<uint8_t> fine_luma_jpeg_header(int side, size_t bytes)
{
    jpeg_scan_info scans[3] = {};
    for (int i = 0; i < 3; ++i) {
        scans[i].comps_in_scan = 1;
        scans[i].component_index[0] = i;
        scans[i].Se = 63;
    }
    std::vector<uint8_t> file = raw_jpeg(32, 32, 3, JCS_RGB, false, std::vector<uint8_t>(32 * 32 * 3, 128), true,
                                         [&](jpeg_compress_struct& c) {
                                             c.comp_info[0].h_samp_factor = c.comp_info[0].v_samp_factor = 4;
                                             c.scan_info = scans;
                                             c.num_scans = 3;
                                         });
    set_jpeg_size(file, side, side);
    size_t sos = 2;
    while (sos + 3 < file.size() && !(file[sos] == 0xFF && file[sos + 1] == 0xDA))
        ++sos;
    file.resize(sos + 2 + (size_t(file[sos + 2]) << 8 | file[sos + 3]));
    const size_t pad = bytes - file.size() - 2 - 4;
    std::vector<uint8_t> comment = {0xFF, 0xFE, uint8_t((pad + 2) >> 8), uint8_t(pad + 2)};
    comment.resize(comment.size() + pad, 'x');
    file.insert(file.begin() + 2, comment.begin(), comment.end());
    file.insert(file.end(), {0xFF, 0xD9});
    return file;
}

// An interlaced one-bit palette PNG with transparency (entry 0 clear, entry 1 opaque white)
// of w x h, the pixels listed set to 1.
std::vector<uint8_t> one_bit_clear_png(int w, int h, const std::vector<std::array<int, 2>>& set)
{
    std::vector<std::vector<uint8_t>> rows(h, std::vector<uint8_t>(size_t(w + 7) / 8));
    for (auto& p : set)
        rows[p[1]][size_t(p[0]) / 8] |= uint8_t(0x80 >> (p[0] % 8));
    return raw_png(w, h, PNG_COLOR_TYPE_PALETTE, 1, rows, {{0, 0, 0}, {255, 255, 255}}, {0}, nullptr, true);
}

} // namespace

// A reader never holds more than a few times what a file of under a kilobyte can describe: a
// header claiming a huge picture is refused before its picture is made, and the most a file
// that small can hold (a blank one-bit picture, 64 pixels of B, G, R and alpha a bit) opens
// within 64 MB.
TEST(ImageKit, KilobyteFilesStayWithinSixtyFourMegabytes)
{
    // 8160 x 8160 claimed by 1,023 bytes: the chroma's 65,025 blocks would fit 64 a byte, the
    // luma's 1,040,400 would not.
    std::vector<uint8_t> jpg = fine_luma_jpeg_header(8160, 1023);
    // 65,535 x 128 claimed by 1,023 bytes whose image data is an empty stream.
    std::vector<uint8_t> png = one_bit_clear_png(8, 8, {});
    set_png_size(png, 65535, 128);
    {
        std::vector<uint8_t> filler = {0, 0, 0, 0, 'z', 'z', 'Z', 'z'};
        put_be32(filler.data(), uint32_t(1023 - png.size() - 12));
        filler.resize(1023 - png.size() - 4, 'x');
        filler.insert(filler.end(), 4, 0);  // a checksum an ancillary chunk may get wrong
        png.insert(png.begin() + 33, filler.begin(), filler.end());
    }
    ASSERT_EQ(jpg.size(), 1023u);
    ASSERT_EQ(png.size(), 1023u);
    for (const auto& [file, f] : {std::make_pair(&jpg, image_format::jpeg), std::make_pair(&png, image_format::png)}) {
        SCOPED_TRACE(int(f));
        kit_image image;
        qvtest::AllocMeter meter;
        EXPECT_FALSE(image.decode(file->data(), file->size(), f));
        EXPECT_LT(meter.peak(), 4 << 20);
    }

    // A blank 65,535 x 128 picture of that kind, whole, with a dot in every pass of the
    // interlacing: it opens, every dot in place, within the bound.
    const std::vector<std::array<int, 2>> dots = {{0, 0},     {4, 0},    {0, 4},     {2, 0},
                                                  {65534, 2}, {1, 0},    {65533, 1}, {640, 127}};
    const std::vector<uint8_t> blank = one_bit_clear_png(65535, 128, dots);
    EXPECT_LT(blank.size(), 1300u);
    kit_image image;
    {
        qvtest::AllocMeter meter;
        ASSERT_TRUE(image.decode(blank.data(), blank.size(), image_format::png));
        EXPECT_LT(meter.peak(), 64 << 20);
    }
    for (auto& d : dots)
        EXPECT_EQ(image.alpha()[size_t(127 - d[1]) * 65535 + d[0]], 255) << d[0] << "," << d[1];
    EXPECT_EQ(image.alpha()[size_t(127 - 1) * 65535 + 1], 0);
    EXPECT_EQ(image.alpha()[size_t(127 - 127) * 65535 + 641], 0);
}

// The size guard counts every component's blocks: real pictures of three components (luma
// sampled twice as finely as the chroma), Huffman- or arithmetic-coded, still open.
TEST(ImageKit, LargeJpegsOfThreeComponentsStillOpen)
{
    const int w = 2048, h = 1536;
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgb[(size_t(y) * w + x) * 3];
            p[0] = uint8_t(x / 8);
            p[1] = uint8_t(y / 6);
            p[2] = uint8_t((x ^ y) & 0xF0);
        }
    for (bool arithmetic : {false, true})
        for (bool progressive : {false, true}) {
            SCOPED_TRACE(std::to_string(arithmetic) + " " + std::to_string(progressive));
            std::vector<uint8_t> f = raw_jpeg(w, h, 3, JCS_RGB, progressive, rgb, arithmetic);
            kit_image image;
            ASSERT_TRUE(image.decode(f.data(), f.size(), image_format::jpeg));
            EXPECT_EQ(image.width(), w);
            EXPECT_NEAR(px(image, 1000, 700)[2], rgb[(size_t(700) * w + 1000) * 3], 12);
        }
}

TEST(ImageKit, BitFieldBmpWithAHeaderTooShortForItsMasksIsRefused)
{
    // Headers of 41 to 51 bytes have no room for the three masks, which would lie past the
    // end of these 60-byte files; a header of 52 bytes holds them.
    for (uint32_t header = 41; header <= 52; ++header) {
        SCOPED_TRACE(header);
        const uint32_t size = header == 52 ? 14 + 52 + 4 : 60;
        bmp_builder f;
        f.b = {'B', 'M'};
        f.u32(size);
        f.u32(0);
        f.u32(14 + header);
        f.u32(header);
        f.u32(1);  // width
        f.u32(1);  // height
        f.u16(1);
        f.u16(16);
        f.u32(BI_BITFIELDS);
        f.b.resize(14 + 40, 0);
        if (header == 52) {
            f.u32(0xF800);
            f.u32(0x07E0);
            f.u32(0x001F);
        }
        f.b.resize(size, 0xFF);  // pixels: white
        std::vector<uint8_t> exact(f.b);
        exact.shrink_to_fit();
        kit_image image;
        const bool ok = image.decode(exact.data(), exact.size(), image_format::bmp);
        EXPECT_EQ(ok, header == 52);
        if (ok) {
            EXPECT_EQ(px(image, 0, 0), (bgra{255, 255, 255, 255}));
        }
    }
}

TEST(ImageKit, ResampleAveragesWhenShrinkingAndInterpolatesWhenEnlarging)
{
    kit_image image;
    ASSERT_TRUE(image.create(4, 2, 24));
    const int values[2][4] = {{0, 100, 200, 40}, {20, 60, 0, 0}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            set_px(image, x, y, values[y][x], 0, 0);

    kit_image half;
    ASSERT_TRUE(image.resample(2, 1, half));
    EXPECT_EQ(half.width(), 2);
    EXPECT_EQ(px(half, 0, 0)[0], 45);  // (0 + 100 + 20 + 60) / 4
    EXPECT_EQ(px(half, 1, 0)[0], 60);  // (200 + 40 + 0 + 0) / 4

    kit_image row;
    ASSERT_TRUE(row.create(2, 1, 24));
    set_px(row, 0, 0, 0, 0, 0);
    set_px(row, 1, 0, 200, 0, 0);
    kit_image wide;
    ASSERT_TRUE(row.resample(4, 1, wide));
    EXPECT_EQ(px(wide, 0, 0)[0], 0);
    EXPECT_EQ(px(wide, 1, 0)[0], 50);
    EXPECT_EQ(px(wide, 2, 0)[0], 150);
    EXPECT_EQ(px(wide, 3, 0)[0], 200);

    // The interpolating resize keeps a flat picture flat, alpha included, and may write into
    // its own source.
    kit_image flat;
    ASSERT_TRUE(flat.create(9, 7, 32));
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            set_px(flat, x, y, 30, 60, 90);
    std::memset(flat.alpha(), 128, 63);
    ASSERT_TRUE(flat.resample2(4, 3, flat));
    EXPECT_EQ(flat.width(), 4);
    EXPECT_EQ(flat.height(), 3);
    EXPECT_EQ(px(flat, 3, 2), (bgra{30, 60, 90, 128}));

    EXPECT_FALSE(image.resample(0, 5, half));
    EXPECT_FALSE(kit_image().resample(5, 5, half));
}

TEST(ImageKit, FilesUseProgramPathsAndMissingFilesFail)
{
    qvtest::TempDir dir;
    kit_image image = blocks(8, 8);
    const std::string path = dir.program_path() + "\\a.png";
    ASSERT_TRUE(image.save(path, image_format::png));
    kit_image back;
    ASSERT_TRUE(back.load(dir.path() + "/a.png", image_format::png));
    EXPECT_EQ(back.width(), 8);
    EXPECT_FALSE(back.load(dir.path() + "/missing.png", image_format::png));
    EXPECT_EQ(back.width(), 0);
    EXPECT_FALSE(image.save(dir.path() + "/no/such/folder/a.png", image_format::png));
}

TEST(ImageKit, DamagedFilesGiveAnImageOrNothing)
{
    // Bytes flipped at random (fixed seed): each decode either refuses or yields an image of
    // a size within the kit's limits.  Run under the address sanitizer this also shows that
    // no reader strays outside its buffers.
    kit_image image = blocks(20, 12);
    image.create_alpha();
    std::vector<std::pair<image_format, std::vector<uint8_t>>> files = {
        {image_format::bmp, encode(image, image_format::bmp)},
        {image_format::png, encode(image, image_format::png)},
        {image_format::jpeg, encode(image, image_format::jpeg)},
        {image_format::bmp, make_bmp(5, 3, 8, BI_RLE8, {{{1, 2, 3}}, {{4, 5, 6}}},
                                     {2, 1, 0, 2, 3, 1, 0, 0, 0, 4, 1, 0, 1, 0, 0, 0, 5, 1, 0, 1})},
    };
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (auto& f : files) {
        for (int round = 0; round < 300; ++round) {
            std::vector<uint8_t> data = f.second;
            const int flips = 1 + int(next() % 4);
            for (int k = 0; k < flips; ++k)
                data[next() % data.size()] = uint8_t(next());
            kit_image back;
            if (back.decode(data.data(), data.size(), f.first)) {
                ASSERT_GT(back.width(), 0);
                ASSERT_LE(int64_t(back.width()) * back.height(), platform::kit_max_pixels);
                ASSERT_TRUE(back.increase_bpp(24));
            } else {
                ASSERT_FALSE(back.is_valid());
            }
        }
    }
}
