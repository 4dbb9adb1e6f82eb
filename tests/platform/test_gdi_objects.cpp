// Device contexts as the views draw with them: blits between DIB sections, fonts selected into
// contexts, and the replaceable colour and message-box services.
#include "platform/gdi_font.h"
#include "platform/winuser.h"
#include "platform/wingdi.h"

#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPalette>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A DIB section selected into its own memory context; pixel (x, y) counted from the top.
struct Surface {
    Surface(int w, int h, int bpp, bool top_down = false) : width(w), height(h), bytes(bpp / 8)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = top_down ? -h : h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = static_cast<WORD>(bpp);
        void* p = nullptr;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<unsigned char*>(p);
        stride = (w * bytes + 3) / 4 * 4;
        flipped = !top_down;
        dc = CreateCompatibleDC(nullptr);
        old = SelectObject(dc, bitmap);
    }
    ~Surface()
    {
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    unsigned char* at(int x, int y) { return bits + stride * (flipped ? height - 1 - y : y) + x * bytes; }
    // Blue = x, green = y, red = tag: every pixel tells where it came from.
    void paint(int tag)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                unsigned char* p = at(x, y);
                p[0] = static_cast<unsigned char>(x);
                p[1] = static_cast<unsigned char>(y);
                p[2] = static_cast<unsigned char>(tag);
                if (bytes == 4)
                    p[3] = 99;
            }
    }
    int width, height, bytes, stride;
    bool flipped;
    HBITMAP bitmap;
    HDC dc;
    HGDIOBJ old;
    unsigned char* bits;
};

// Where pixel (x, y) of a surface came from: (source x, source y) or (-1, -1) for untouched.
std::pair<int, int> origin(Surface& s, int x, int y, int tag)
{
    const unsigned char* p = s.at(x, y);
    if (p[2] != tag)
        return {-1, -1};
    return {p[0], p[1]};
}

TEST(PlatformBitBlt, CopiesTheRectangleClippedToBothBitmaps)
{
    struct Case {
        int x, y, w, h, sx, sy;
    };
    const Case cases[] = {
        {2, 3, 5, 4, 1, 1},      // inside both
        {-3, -2, 8, 6, 0, 0},    // starts left of and above the target
        {10, 8, 9, 9, 2, 2},     // runs past the target's right and bottom
        {1, 1, 6, 6, -2, -3},    // starts outside the source
        {4, 4, 30, 30, 5, 6},    // runs past the source
        {0, 0, 5, 5, 40, 40},    // source rectangle misses the source
    };
    for (bool top_down : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h << " from " << c.sx
                                            << "," << c.sy << (top_down ? " top-down" : ""));
            Surface src(12, 10, 24), dst(14, 12, 24, top_down);
            src.paint(7);
            dst.paint(200);
            ASSERT_TRUE(BitBlt(dst.dc, c.x, c.y, c.w, c.h, src.dc, c.sx, c.sy, SRCCOPY));
            for (int y = 0; y < dst.height; ++y)
                for (int x = 0; x < dst.width; ++x) {
                    const int sx = c.sx + x - c.x, sy = c.sy + y - c.y;
                    const bool copied = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h && sx >= 0 &&
                                        sy >= 0 && sx < src.width && sy < src.height;
                    if (copied)
                        ASSERT_EQ(origin(dst, x, y, 7), std::make_pair(sx, sy)) << x << "," << y;
                    else
                        ASSERT_EQ(origin(dst, x, y, 200), std::make_pair(x, y)) << x << "," << y;
                }
        }
}

TEST(PlatformBitBlt, OverlappingCopyWithinOneBitmap)
{
    for (int dy : {-2, 0, 3})
        for (int dx : {-3, 2}) {
            Surface s(16, 14, 32);
            s.paint(5);
            ASSERT_TRUE(BitBlt(s.dc, 4 + dx, 4 + dy, 8, 6, s.dc, 4, 4, SRCCOPY));
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 8; ++x)
                    ASSERT_EQ(origin(s, 4 + dx + x, 4 + dy + y, 5), std::make_pair(4 + x, 4 + y))
                        << dx << "," << dy << " at " << x << "," << y;
        }
}

TEST(PlatformBitBlt, DepthConversionAndRefusals)
{
    Surface s24(4, 4, 24), s32(4, 4, 32);
    s24.paint(1);
    s32.paint(2);
    ASSERT_TRUE(BitBlt(s32.dc, 0, 0, 2, 2, s24.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(origin(s32, 1, 1, 1), std::make_pair(1, 1));
    EXPECT_EQ(s32.at(1, 1)[3], 0);
    EXPECT_EQ(s32.at(3, 3)[3], 99);
    ASSERT_TRUE(BitBlt(s24.dc, 2, 2, 2, 2, s32.dc, 2, 2, SRCCOPY));
    EXPECT_EQ(origin(s24, 3, 3, 2), std::make_pair(3, 3));

    HDC bare = CreateCompatibleDC(nullptr);  // stock bitmap: nothing to copy from or to
    EXPECT_FALSE(BitBlt(bare, 0, 0, 2, 2, s24.dc, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(s24.dc, 0, 0, 2, 2, bare, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(s24.dc, 0, 0, 2, 2, s32.dc, 0, 0, 0x00EE0086 /* SRCPAINT */));
    DeleteDC(bare);
    EXPECT_FALSE(BitBlt(bare, 0, 0, 2, 2, s24.dc, 0, 0, SRCCOPY));
}

TEST(PlatformFont, RecordSelectionAndDeletion)
{
    const int live = platform::font_count();
    const int made = platform::fonts_created();
    HFONT f = CreateFontA(-14, 0, 0, 0, FW_BOLD, 1, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, FIXED_PITCH, "Noto Sans CJK JP");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(platform::fonts_created(), made + 1);
    LOGFONTA lf;
    ASSERT_TRUE(platform::font_record(f, &lf));
    EXPECT_EQ(lf.lfHeight, -14);
    EXPECT_EQ(lf.lfCharSet, SHIFTJIS_CHARSET);
    EXPECT_STREQ(lf.lfFaceName, "Noto Sans CJK JP");

    const QFont q = platform::font_to_qfont(f);
    EXPECT_EQ(q.family(), QString("Noto Sans CJK JP"));
    EXPECT_EQ(q.pixelSize(), 14);
    EXPECT_TRUE(q.bold());
    EXPECT_TRUE(q.italic());
    EXPECT_TRUE(q.fixedPitch());

    // A face filling the whole field is cut to 31 bytes plus the terminator.
    LOGFONTA wide{};
    std::memset(wide.lfFaceName, 'a', LF_FACESIZE);
    HFONT g = CreateFontIndirectA(&wide);
    ASSERT_TRUE(platform::font_record(g, &lf));
    EXPECT_EQ(std::strlen(lf.lfFaceName), 31u);

    // Selected fonts stay alive until no context holds them.
    HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
    HGDIOBJ stock = SelectObject(a, f);
    ASSERT_NE(stock, nullptr);
    EXPECT_TRUE(platform::is_font_object(stock));
    EXPECT_EQ(SelectObject(b, f), stock);
    EXPECT_FALSE(DeleteObject(f));
    EXPECT_EQ(SelectObject(a, stock), f);
    EXPECT_FALSE(DeleteObject(f));  // b still holds it
    DeleteDC(b);
    EXPECT_TRUE(DeleteObject(f));
    EXPECT_FALSE(platform::font_record(f, nullptr));
    EXPECT_EQ(SelectObject(a, f), nullptr);  // a dead font
    EXPECT_TRUE(DeleteObject(stock));        // never really deleted
    EXPECT_TRUE(platform::is_font_object(stock));
    DeleteDC(a);
    EXPECT_TRUE(DeleteObject(g));
    EXPECT_EQ(platform::font_count(), live);
}

// An empty face name draws in the default face, as GDI's does, not in whatever font a family
// named "" happens to match.
TEST(PlatformFont, EmptyFaceNameIsTheDefaultFace)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    HFONT f = CreateFontA(20, 0, 0, 0, 0, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, VARIABLE_PITCH, "");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(QFontInfo(platform::font_to_qfont(f)).family().toStdString(), QFontInfo(QFont()).family().toStdString());
    EXPECT_EQ(platform::font_to_qfont(f).pixelSize(), 20);
    EXPECT_TRUE(DeleteObject(f));
}

// The panels paint the classic colours whatever palette the Qt style has.
TEST(PlatformWinUser, SystemColoursStayFixedUnderAGuiApplication)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    QPalette odd;
    odd.setColor(QPalette::Button, QColor(10, 20, 30));
    QGuiApplication::setPalette(odd);
    EXPECT_EQ(GetSysColor(COLOR_3DFACE), RGB(240, 240, 240));
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), RGB(0, 0, 0));
}

TEST(PlatformWinUser, SystemColoursAndMessageBoxAreReplaceable)
{
    EXPECT_EQ(GetSysColor(COLOR_3DFACE), RGB(240, 240, 240));  // no GUI: the fixed colours
    EXPECT_EQ(GetSysColor(99), 0u);
    platform::set_sys_color_source([](int i) { return RGB(i, 1, 2); });
    EXPECT_EQ(GetSysColor(COLOR_3DFACE), RGB(15, 1, 2));
    platform::set_sys_color_source({});

    std::vector<std::string> seen;
    platform::set_message_box_handler([&](const std::string& text, const std::string& caption, UINT type) {
        seen.push_back(caption + "|" + text + "|" + std::to_string(type));
        return IDNO;
    });
    EXPECT_EQ(MessageBoxA(nullptr, "保存しますか", "Quorvel", MB_YESNO | MB_ICONQUESTION), IDNO);
    platform::set_message_box_handler({});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "Quorvel|保存しますか|36");
    // Without a widget application no box can be shown: the answer is neither OK nor Yes.
    EXPECT_EQ(MessageBoxA(nullptr, "x", "y", MB_OK), 0);
}

} // namespace
