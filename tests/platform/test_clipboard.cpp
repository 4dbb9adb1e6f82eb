// The clipboard: one owner at a time, text and DIBs through the process store and through the Qt
// clipboard.
#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

HWND window(int n)
{
    return reinterpret_cast<HWND>(static_cast<intptr_t>(0x1000 + n));
}

HGLOBAL text_block(const char* text)
{
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
    std::strcpy(static_cast<char*>(GlobalLock(mem)), text);
    GlobalUnlock(mem);
    return mem;
}

// A packed w x h DIB of the depth; pixel (x, y) from the top is (r, g, b) = (x * 40, y * 50, 7),
// through a two-entry palette for 8 bits (even columns entry 0, odd entry 1).
HGLOBAL dib_block(int w, int h, int bits, bool top_down)
{
    const int colors = bits == 8 ? 2 : 0;
    const int stride = (w * bits / 8 + 3) / 4 * 4;
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + colors * 4 + stride * h);
    auto* hd = static_cast<BITMAPINFOHEADER*>(GlobalLock(mem));
    hd->biSize = sizeof(BITMAPINFOHEADER);
    hd->biWidth = w;
    hd->biHeight = top_down ? -h : h;
    hd->biPlanes = 1;
    hd->biBitCount = static_cast<WORD>(bits);
    hd->biClrUsed = static_cast<DWORD>(colors);
    auto* table = reinterpret_cast<RGBQUAD*>(hd + 1);
    if (colors) {
        table[0] = RGBQUAD{10, 20, 30, 0};
        table[1] = RGBQUAD{200, 150, 100, 0};
    }
    unsigned char* px = reinterpret_cast<unsigned char*>(table + colors);
    for (int y = 0; y < h; ++y) {
        unsigned char* row = px + stride * (top_down ? y : h - 1 - y);
        for (int x = 0; x < w; ++x) {
            if (bits == 8) {
                row[x] = static_cast<unsigned char>(x & 1);
                continue;
            }
            unsigned char* p = row + x * (bits / 8);
            p[0] = 7;
            p[1] = static_cast<unsigned char>(y * 50);
            p[2] = static_cast<unsigned char>(x * 40);
        }
    }
    GlobalUnlock(mem);
    return mem;
}

QRgb expected(int bits, int x, int y)
{
    if (bits == 8)
        return x & 1 ? qRgb(100, 150, 200) : qRgb(30, 20, 10);
    return qRgb(x * 40, y * 50, 7);
}

// Tests run without a GUI, so the process store serves; each test leaves the clipboard closed
// and empty.
struct Clipboard : ::testing::Test {
    ~Clipboard() override
    {
        if (OpenClipboard(nullptr)) {
            EmptyClipboard();
            CloseClipboard();
        }
    }
};

TEST_F(Clipboard, OneOwnerAtATime)
{
    EXPECT_FALSE(CloseClipboard());
    EXPECT_EQ(SetClipboardData(CF_TEXT, text_block("x")), nullptr);  // not open: still ours
    ASSERT_TRUE(OpenClipboard(window(1)));
    EXPECT_TRUE(OpenClipboard(window(1)));
    EXPECT_FALSE(OpenClipboard(window(2)));
    EXPECT_TRUE(CloseClipboard());
    EXPECT_TRUE(OpenClipboard(window(2)));
    EXPECT_TRUE(CloseClipboard());
    EXPECT_FALSE(EmptyClipboard());
}

TEST_F(Clipboard, TextAndPicturesRoundTrip)
{
    const int blocks = platform::global_block_count();
    ASSERT_TRUE(OpenClipboard(window(1)));
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(GetClipboardData(CF_DIB), nullptr);
    HGLOBAL t = text_block("レイヤー 1");
    EXPECT_EQ(SetClipboardData(CF_TEXT, t), t);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    HGLOBAL back = GetClipboardData(CF_TEXT);
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(back)), "レイヤー 1");
    GlobalUnlock(back);
    CloseClipboard();

    for (int bits : {8, 24, 32})
        for (bool top_down : {false, true}) {
            SCOPED_TRACE(testing::Message() << bits << (top_down ? " top-down" : " bottom-up"));
            ASSERT_TRUE(OpenClipboard(window(1)));
            HGLOBAL d = dib_block(5, 3, bits, top_down);
            ASSERT_EQ(SetClipboardData(CF_DIB, d), d);
            HGLOBAL got = GetClipboardData(CF_DIB);
            ASSERT_NE(got, nullptr);
            const auto* hd = static_cast<const BITMAPINFOHEADER*>(GlobalLock(got));
            EXPECT_EQ(hd->biBitCount, 24);
            EXPECT_EQ(hd->biHeight, 3);
            const QImage image = platform::image_from_packed_dib(hd);
            GlobalUnlock(got);
            ASSERT_EQ(image.size(), QSize(5, 3));
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 5; ++x)
                    ASSERT_EQ(image.pixel(x, y), expected(bits, x, y)) << x << "," << y;
            CloseClipboard();
        }

    // A DIB the clipboard cannot read stays the caller's.
    ASSERT_TRUE(OpenClipboard(window(1)));
    HGLOBAL bad = dib_block(2, 2, 24, false);
    static_cast<BITMAPINFOHEADER*>(GlobalLock(bad))->biCompression = BI_RLE8;
    GlobalUnlock(bad);
    EXPECT_EQ(SetClipboardData(CF_DIB, bad), nullptr);
    EXPECT_EQ(GlobalFree(bad), nullptr);
    EmptyClipboard();
    CloseClipboard();
    ASSERT_TRUE(OpenClipboard(nullptr));  // releases the blocks handed out before
    CloseClipboard();
    EXPECT_EQ(platform::global_block_count(), blocks);
}

TEST_F(Clipboard, QtClipboardKeepsTextAndPictureSideBySide)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    ASSERT_TRUE(OpenClipboard(window(3)));
    ASSERT_TRUE(EmptyClipboard());
    SetClipboardData(CF_DIB, dib_block(4, 2, 24, false));
    SetClipboardData(CF_TEXT, text_block("memo"));
    CloseClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("memo"));
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(4, 2));

    QGuiApplication::clipboard()->setText("from outside");
    ASSERT_TRUE(OpenClipboard(window(3)));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    HGLOBAL t = GetClipboardData(CF_TEXT);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(t)), "from outside");
    GlobalUnlock(t);
    EmptyClipboard();
    CloseClipboard();
}

} // namespace
