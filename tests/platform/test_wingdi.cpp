#include "platform/wingdi.h"

#include "platform/gdi_dc.h"
#include "platform/gdi_draw.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

BITMAPINFOHEADER make_header(int width, int height, int bits)
{
    BITMAPINFOHEADER h{};
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bits);
    h.biCompression = BI_RGB;
    return h;
}

// A memory DC holding a DIB section of the given size and depth, cleaned up at the end.
struct memory_target {
    BITMAPINFO info{};
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    unsigned char* bits = nullptr;
    int stride = 0;
    int height = 0;

    memory_target(int width, int h, int bpp)
    {
        info.bmiHeader = make_header(width, h, bpp);
        void* p = nullptr;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<unsigned char*>(p);
        stride = (width * bpp / 8 + 3) / 4 * 4;
        height = h;
        dc = CreateCompatibleDC(nullptr);
        old = SelectObject(dc, bitmap);
    }
    ~memory_target()
    {
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    // Pixel (x, y) with y from the top of the bottom-up target.
    unsigned char* at(int x, int y, int bpp = 3) { return bits + stride * (height - 1 - y) + x * bpp; }
};

// A bottom-up 24-bit source DIB whose pixel (x, y from the top) is (B x, G y, R 7).
struct source24 {
    BITMAPINFO info{};
    std::vector<unsigned char> bits;
    int stride;
    source24(int w, int h)
    {
        info.bmiHeader = make_header(w, h, 24);
        stride = (w * 3 + 3) / 4 * 4;
        bits.assign(size_t(stride) * h, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                unsigned char* p = &bits[size_t(stride) * (h - 1 - y) + 3 * x];
                p[0] = static_cast<unsigned char>(x);
                p[1] = static_cast<unsigned char>(y);
                p[2] = 7;
            }
    }
};

} // namespace

TEST(WinGdi, LayoutOfTheDibStructures)
{
    EXPECT_EQ(offsetof(BITMAPINFOHEADER, biWidth), 4u);
    EXPECT_EQ(offsetof(BITMAPINFOHEADER, biBitCount), 14u);
    EXPECT_EQ(offsetof(BITMAPINFOHEADER, biCompression), 16u);
    EXPECT_EQ(offsetof(BITMAPINFOHEADER, biClrImportant), 36u);
    EXPECT_EQ(offsetof(BITMAPINFO, bmiColors), 40u);
    EXPECT_EQ(offsetof(RGBQUAD, rgbRed), 2u);
}

TEST(WinGdi, DibSectionsAreZeroedAndRefuseBadHeaders)
{
    const int before = platform::gdi_object_count();
    BITMAPINFO info{};
    info.bmiHeader = make_header(5, -3, 24);  // top-down
    void* bits = nullptr;
    HBITMAP b = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(bits, nullptr);
    for (int i = 0; i < 16 * 3; ++i)
        ASSERT_EQ(static_cast<unsigned char*>(bits)[i], 0);
    EXPECT_EQ(platform::gdi_object_count(), before + 1);
    EXPECT_TRUE(DeleteObject(b));
    EXPECT_FALSE(DeleteObject(b));
    EXPECT_EQ(platform::gdi_object_count(), before);

    struct bad { int w, h, bits; DWORD compression; UINT usage; };
    for (const bad& c : {bad{0, 4, 24, BI_RGB, DIB_RGB_COLORS}, bad{4, 0, 24, BI_RGB, DIB_RGB_COLORS},
                         bad{4, 4, 12, BI_RGB, DIB_RGB_COLORS}, bad{4, 4, 8, BI_RLE8, DIB_RGB_COLORS},
                         bad{4, 4, 24, BI_RGB, DIB_PAL_COLORS}, bad{-4, 4, 24, BI_RGB, DIB_RGB_COLORS},
                         bad{0x7FFFFFF0, 0x7FFFFFF0, 32, BI_RGB, DIB_RGB_COLORS}}) {
        info.bmiHeader = make_header(c.w, c.h, c.bits);
        info.bmiHeader.biCompression = c.compression;
        bits = &info;
        EXPECT_EQ(CreateDIBSection(nullptr, &info, c.usage, &bits, nullptr, 0), nullptr) << c.w << "x" << c.h;
        EXPECT_EQ(bits, nullptr);
    }
    EXPECT_EQ(platform::gdi_object_count(), before);
}

TEST(WinGdi, DibSizesAreCappedOnlyByWhatTheMachineAddresses)
{
    constexpr std::int64_t MAX = INT64_MAX;
    struct size_case {
        std::int64_t width, height;
        int bits;
        std::int64_t bytes;
    } cases[] = {
        {1, 1, 1, 4},
        {1, 1, 24, 4},
        {5, 3, 24, 48},
        {26754, 26754, 24, 80264LL * 26754},          // the last square under 2 GB
        {26755, 26755, 24, 80268LL * 26755},          // the first one past it
        {30003, 30003, 24, 90012LL * 30003},          // a 30000 x 30000 picture's framed display
        {INT_MAX, 1, 32, 8589934588LL},               // one row past 4 GB
        {1, MAX / 4, 8, MAX / 4 * 4},                 // the most bytes there are
        {1, MAX / 4 + 1, 8, -1},                      // one row too many
        {INT_MAX, INT_MAX, 32, -1},                   // the product overflows
        {0, 1, 24, -1},
        {1, 0, 24, -1},
        {-1, 1, 24, -1},
        {1, 1, 0, -1},
        {1, 1, 33, -1},
    };
    for (const size_case& c : cases)
        EXPECT_EQ(platform::dib_image_bytes(c.width, c.height, c.bits), c.bytes)
            << c.width << " x " << c.height << " x " << c.bits;
}

TEST(WinGdi, ADibSectionPastTwoGigabytesIsMade)
{
    // 2.7 GB of address space; only the two pages written are ever touched.
    BITMAPINFO info{};
    info.bmiHeader = make_header(30003, 30003, 24);
    void* bits = nullptr;
    HBITMAP b = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(bits, nullptr);
    auto* p = static_cast<unsigned char*>(bits);
    const std::ptrdiff_t last = std::ptrdiff_t(90012) * 30003 - 1;
    EXPECT_EQ(p[last], 0);
    p[last] = 7;
    p[0] = 9;
    EXPECT_EQ(p[last] + p[0], 16);
    EXPECT_TRUE(DeleteObject(b));
}

TEST(WinGdi, SelectedBitmapsStayUntilDeselected)
{
    BITMAPINFO info{};
    info.bmiHeader = make_header(2, 2, 24);
    void* bits;
    HBITMAP b = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HDC other = CreateCompatibleDC(nullptr);
    HGDIOBJ stock = SelectObject(dc, b);
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(SelectObject(other, b), nullptr);  // one DC at a time
    EXPECT_FALSE(DeleteObject(b));
    EXPECT_EQ(SelectObject(dc, stock), b);
    EXPECT_TRUE(DeleteObject(b));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_TRUE(DeleteDC(other));
    EXPECT_FALSE(DeleteDC(dc));
}

// A pen or brush is deleted only when no context holds it: a memory context, or a window's
// context that the window layer registered, among many bitmaps (one a layer thumbnail).
TEST(WinGdi, PensAndBrushesStayWhileAContextHoldsThem)
{
    BITMAPINFO info{};
    info.bmiHeader = make_header(4, 4, 24);
    std::vector<HBITMAP> thumbnails;
    for (int i = 0; i < 100; ++i) {
        void* bits = nullptr;
        thumbnails.push_back(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    }
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    HBRUSH brush = CreateSolidBrush(0);
    HDC memory = CreateCompatibleDC(nullptr);
    platform::gdi_dc window_dc;
    window_dc.kind = platform::gdi_dc::window_target;
    window_dc.pen = platform::default_pen();
    window_dc.brush = platform::default_brush();
    platform::register_dc(&window_dc);

    HGDIOBJ stock_pen = SelectObject(memory, pen);
    HGDIOBJ stock_brush = SelectObject(&window_dc, brush);
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_TRUE(platform::is_pen(pen));
    EXPECT_TRUE(platform::is_brush(brush));

    SelectObject(&window_dc, stock_brush);
    EXPECT_TRUE(DeleteObject(brush));
    SelectObject(memory, stock_pen);
    EXPECT_TRUE(DeleteObject(pen));
    // A pen held by a context that is gone no longer counts.
    HPEN second = CreatePen(PS_SOLID, 1, 0);
    SelectObject(&window_dc, second);
    platform::unregister_dc(&window_dc);
    EXPECT_TRUE(DeleteObject(second));
    EXPECT_TRUE(DeleteDC(memory));
    for (HBITMAP b : thumbnails)
        EXPECT_TRUE(DeleteObject(b));
}

TEST(WinGdi, StretchDIBitsUnscaledTakesSourceRowsFromTheBottom)
{
    memory_target t(8, 8, 24);
    source24 s(4, 4);
    // Source rectangle x 1, y 0 from the bottom, 2 x 2: the two bottom rows, columns 1 and 2.
    EXPECT_EQ(StretchDIBits(t.dc, 3, 5, 2, 2, 1, 0, 2, 2, s.bits.data(), &s.info, DIB_RGB_COLORS, SRCCOPY), 2);
    EXPECT_EQ(t.at(3, 5)[0], 1);
    EXPECT_EQ(t.at(3, 5)[1], 2);  // source row 2 from the top lands on the upper destination row
    EXPECT_EQ(t.at(4, 6)[0], 2);
    EXPECT_EQ(t.at(4, 6)[1], 3);
    EXPECT_EQ(t.at(4, 6)[2], 7);
    EXPECT_EQ(t.at(2, 5)[2], 0);  // outside the destination rectangle
    EXPECT_EQ(t.at(5, 5)[2], 0);
    EXPECT_EQ(t.at(3, 4)[2], 0);
}

TEST(WinGdi, StretchDIBitsScalesClipsAndConverts)
{
    // Twice the size, nearest pixel, clipped at the target's right and bottom edges.
    memory_target t(5, 5, 32);
    source24 s(3, 3);
    EXPECT_GT(StretchDIBits(t.dc, 1, 1, 6, 6, 0, 0, 3, 3, s.bits.data(), &s.info, DIB_RGB_COLORS, SRCCOPY), 0);
    for (int y = 1; y < 5; ++y)
        for (int x = 1; x < 5; ++x) {
            EXPECT_EQ(t.at(x, y, 4)[0], (x - 1) / 2) << x << "," << y;
            EXPECT_EQ(t.at(x, y, 4)[1], (y - 1) / 2) << x << "," << y;
            EXPECT_EQ(t.at(x, y, 4)[2], 7);
        }
    EXPECT_EQ(t.at(0, 0, 4)[2], 0);
    EXPECT_EQ(t.at(0, 3, 4)[2], 0);

    // An 8-bit top-down source through its colour table; negative destination origin clips.
    struct { BITMAPINFOHEADER h; RGBQUAD colors[2]; } pal{};
    pal.h = make_header(4, -2, 8);
    pal.h.biClrUsed = 2;
    pal.colors[0] = RGBQUAD{10, 20, 30, 0};
    pal.colors[1] = RGBQUAD{40, 50, 60, 0};
    const unsigned char idx[8] = {0, 1, 0, 1, 1, 1, 0, 0};  // top row, then bottom row
    memory_target u(4, 2, 24);
    StretchDIBits(u.dc, -1, 0, 4, 2, 0, 0, 4, 2, idx, reinterpret_cast<BITMAPINFO*>(&pal), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(u.at(0, 0)[2], 60);  // source x 1 of the top row
    EXPECT_EQ(u.at(1, 0)[2], 30);
    EXPECT_EQ(u.at(0, 1)[2], 60);
    EXPECT_EQ(u.at(2, 1)[2], 30);
    EXPECT_EQ(u.at(3, 1)[2], 0);  // source x 4 does not exist

    // Refused: no DC, other raster operations, mirrored extents.
    EXPECT_EQ(StretchDIBits(nullptr, 0, 0, 1, 1, 0, 0, 1, 1, s.bits.data(), &s.info, DIB_RGB_COLORS, SRCCOPY), 0);
    EXPECT_EQ(StretchDIBits(t.dc, 0, 0, 1, 1, 0, 0, 1, 1, s.bits.data(), &s.info, DIB_RGB_COLORS, 0x00EE0086), 0);
    EXPECT_EQ(StretchDIBits(t.dc, 0, 0, -1, 1, 0, 0, 1, 1, s.bits.data(), &s.info, DIB_RGB_COLORS, SRCCOPY), 0);
}

TEST(WinGdi, StretchDIBitsOnAnEmptyMemoryDcDrawsNothing)
{
    HDC dc = CreateCompatibleDC(nullptr);
    source24 s(2, 2);
    EXPECT_EQ(StretchDIBits(dc, 0, 0, 2, 2, 0, 0, 2, 2, s.bits.data(), &s.info, DIB_RGB_COLORS, SRCCOPY), 0);
    DeleteDC(dc);
}
