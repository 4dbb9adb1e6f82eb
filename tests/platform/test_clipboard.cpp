// The clipboard: one owner at a time, text and DIBs through the process store and through the Qt
// clipboard.
#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The handles name no real window. The tests only pass and compare them, so distinct values are
// enough: window(1) is 0x1001. The base keeps even window(0) apart from the null handle that the
// fixture opens with.
HWND window(int n)
{
    return reinterpret_cast<HWND>(static_cast<intptr_t>(0x1000 + n));
}

// The caller owns the returned block until a SetClipboardData call accepts it. The size counts
// bytes, not characters, so Japanese text gets room for its whole encoding and the terminator.
HGLOBAL text_block(const char* text)
{
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
    std::strcpy(static_cast<char*>(GlobalLock(mem)), text);
    GlobalUnlock(mem);
    return mem;
}

// A packed w x h DIB of the depth; pixel (x, y) from the top is (r, g, b) = (x * 40, y * 50, 7),
// through a two-entry palette for 8 bits (even columns entry 0, odd entry 1); 32-bit pixels
// carry alpha 255 - 30 x.
HGLOBAL dib_block(int w, int h, int bits, bool top_down)
{
    const int colors = bits == 8 ? 2 : 0;
    // Rows are padded to whole groups of four bytes. Five pixels at 24 bits take 15 bytes and get
    // 16; at 8 bits they take 5 and get 8.
    const int stride = (w * bits / 8 + 3) / 4 * 4;
    // The zero fill matters: it leaves biCompression at BI_RGB and the row padding at zero without
    // setting either below.
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + colors * 4 + stride * h);
    auto* hd = static_cast<BITMAPINFOHEADER*>(GlobalLock(mem));
    hd->biSize = sizeof(BITMAPINFOHEADER);
    hd->biWidth = w;
    hd->biHeight = top_down ? -h : h;
    hd->biPlanes = 1;
    hd->biBitCount = static_cast<WORD>(bits);
    hd->biClrUsed = static_cast<DWORD>(colors);
    // The palette starts right behind the header. With no colours, table + 0 is already the first
    // pixel byte, so one expression further down serves all depths.
    auto* table = reinterpret_cast<RGBQUAD*>(hd + 1);
    if (colors) {
        // RGBQUAD lists blue, green, red, so entry 0 here is the colour that expected() writes as
        // qRgb(30, 20, 10).
        table[0] = RGBQUAD{10, 20, 30, 0};
        table[1] = RGBQUAD{200, 150, 100, 0};
    }
    unsigned char* px = reinterpret_cast<unsigned char*>(table + colors);
    for (int y = 0; y < h; ++y) {
        // Without top_down the last picture row is stored first: for h = 3, picture row 0 lands in
        // stored row 2.
        unsigned char* row = px + stride * (top_down ? y : h - 1 - y);
        for (int x = 0; x < w; ++x) {
            if (bits == 8) {
                row[x] = static_cast<unsigned char>(x & 1);
                continue;
            }
            unsigned char* p = row + x * (bits / 8);
            // Pixels are stored blue, green, red. The 5 x 3 pictures used for the pixel checks
            // stay within a byte: red reaches 160, green 100, and alpha falls no lower than 135.
            p[0] = 7;
            p[1] = static_cast<unsigned char>(y * 50);
            p[2] = static_cast<unsigned char>(x * 40);
            if (bits == 32)
                p[3] = static_cast<unsigned char>(255 - 30 * x);
        }
    }
    GlobalUnlock(mem);
    return mem;
}

// The colour that must be read back for a pixel of dib_block(), so the two formulas have to change
// together. Depths without alpha come back opaque, with 255.
QRgb expected(int bits, int x, int y)
{
    if (bits == 8)
        return x & 1 ? qRgb(100, 150, 200) : qRgb(30, 20, 10);
    return qRgba(x * 40, y * 50, 7, bits == 32 ? 255 - 30 * x : 255);
}

// Tests run without a GUI, so the process store serves; each test leaves the clipboard closed
// and empty.
struct Clipboard : ::testing::Test {
    ~Clipboard() override
    {
        // Emptying works only while the clipboard is open, so the open comes first, and a refused
        // open leaves nothing to empty or close.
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
    // Opening again from the same window succeeds but is not counted: after the two opens, the
    // single close below is enough to let window(2) in.
    EXPECT_TRUE(OpenClipboard(window(1)));
    EXPECT_FALSE(OpenClipboard(window(2)));
    EXPECT_TRUE(CloseClipboard());
    EXPECT_TRUE(OpenClipboard(window(2)));
    EXPECT_TRUE(CloseClipboard());
    EXPECT_FALSE(EmptyClipboard());
}

TEST_F(Clipboard, TextAndPicturesRoundTrip)
{
    // Counted before the first block is made, so that blocks left by earlier tests do not upset
    // the comparison at the end.
    const int blocks = platform::global_block_count();
    ASSERT_TRUE(OpenClipboard(window(1)));
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(GetClipboardData(CF_DIB), nullptr);
    HGLOBAL t = text_block("レイヤー 1");
    // Success returns the same handle and hands the block over, which is why the test never frees
    // t. The handle from GetClipboardData likewise stays the clipboard's and is only locked and
    // unlocked.
    EXPECT_EQ(SetClipboardData(CF_TEXT, t), t);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    HGLOBAL back = GetClipboardData(CF_TEXT);
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(back)), "レイヤー 1");
    GlobalUnlock(back);
    CloseClipboard();

    // Nothing empties the clipboard between rounds, so every picture after the first has to
    // replace the one before it.
    for (int bits : {8, 24, 32})
        for (bool top_down : {false, true}) {
            SCOPED_TRACE(testing::Message() << bits << (top_down ? " top-down" : " bottom-up"));
            ASSERT_TRUE(OpenClipboard(window(1)));
            HGLOBAL d = dib_block(5, 3, bits, top_down);
            ASSERT_EQ(SetClipboardData(CF_DIB, d), d);
            HGLOBAL got = GetClipboardData(CF_DIB);
            ASSERT_NE(got, nullptr);
            const auto* hd = static_cast<const BITMAPINFOHEADER*>(GlobalLock(got));
            EXPECT_EQ(hd->biBitCount, bits == 32 ? 32 : 24) << "alpha crosses as 32 bits, colours as 24";
            // The height is positive for both row orders: a top-down DIB goes in with -3 and comes
            // back bottom-up with 3.
            EXPECT_EQ(hd->biHeight, 3);
            const QImage image = platform::image_from_packed_dib(hd, GlobalSize(got));
            GlobalUnlock(got);
            ASSERT_EQ(image.size(), QSize(5, 3));
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 5; ++x)
                    ASSERT_EQ(image.pixel(x, y), expected(bits, x, y)) << x << "," << y;
            CloseClipboard();
        }

    // A DIB the clipboard cannot read stays the caller's.
    ASSERT_TRUE(OpenClipboard(window(1)));
    // The header says 24 bits, which would be readable, so the compression set next is what gets
    // the block refused.
    HGLOBAL bad = dib_block(2, 2, 24, false);
    static_cast<BITMAPINFOHEADER*>(GlobalLock(bad))->biCompression = BI_RLE8;
    GlobalUnlock(bad);
    EXPECT_EQ(SetClipboardData(CF_DIB, bad), nullptr);
    // GlobalFree answers null on success, which shows that the refused block was still a live one
    // and the test's to free.
    EXPECT_EQ(GlobalFree(bad), nullptr);
    EmptyClipboard();
    CloseClipboard();
    ASSERT_TRUE(OpenClipboard(nullptr));  // releases the blocks handed out before
    CloseClipboard();
    // A block kept by the clipboard, or handed out and not released by the reopening above, would
    // leave the count higher than at the start.
    EXPECT_EQ(platform::global_block_count(), blocks);
}

TEST_F(Clipboard, GreyPicturesCrossAsEightBitsWithAGreyRamp)
{
    QImage grey(3, 2, QImage::Format_Grayscale8);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            grey.scanLine(y)[x] = static_cast<uchar>(40 * x + 100 * y);
    // The block returned here belongs to the caller, so the test frees it after reading the
    // picture back.
    HGLOBAL d = platform::packed_dib_from_image(grey);
    ASSERT_NE(d, nullptr);
    const auto* hd = static_cast<const BITMAPINFOHEADER*>(GlobalLock(d));
    EXPECT_EQ(hd->biBitCount, 8);
    const auto* bytes = reinterpret_cast<const unsigned char*>(hd);
    // Header, 256 table entries, then rows of 4 bytes, the bottom row first.
    EXPECT_EQ(GlobalSize(d), 40u + 1024u + 8u);
    // The bottom row y = 1 is stored first, so its x = 1 byte is 40 + 100 = 140. The next stored
    // row begins 4 bytes later, three pixels and one of padding, and holds 40 for y = 0.
    EXPECT_EQ(bytes[40 + 1024 + 1], 140);
    EXPECT_EQ(bytes[40 + 1024 + 4 + 1], 40);
    const QImage back = platform::image_from_packed_dib(hd, GlobalSize(d));
    GlobalUnlock(d);
    GlobalFree(d);
    ASSERT_EQ(back.size(), QSize(3, 2));
    // The index 180 has to pass through the grey ramp and come out as the same grey: 40 * 2 + 100
    // * 1.
    EXPECT_EQ(back.pixel(2, 1), qRgb(180, 180, 180));
}

// A block must hold everything its header promises, or it is not read at all.
TEST_F(Clipboard, DibLayoutIsCheckedAgainstTheBlock)
{
    struct row {
        const char* what;
        int width, height, bits;
        DWORD compression, colors;
        long long trim; // bytes taken off the exact size
        bool ok;
        // The refused rows that still give an offset are well formed but too short; the ones with
        // 0 are refused whatever the size of the block.
        std::size_t offset, stride; // 0 where no block holds it
    };
    // The first row needs 40 + 2 * 12 = 64 bytes, and the second offers 63. "masks missing" offers
    // 72 - 12 = 60, just enough for header and pixels if the masks were forgotten. Zero colours at
    // 8 bits means a full table of 256 * 4 = 1024 bytes.
    const row rows[] = {
        {"24 bits, 3 wide: 9 bytes and 3 of padding", 3, 2, 24, BI_RGB, 0, 0, true, 40, 12},
        {"one byte short", 3, 2, 24, BI_RGB, 0, 1, false, 40, 12},
        {"top-down", 3, -2, 24, BI_RGB, 0, 0, true, 40, 12},
        {"32 bits", 5, 1, 32, BI_RGB, 0, 0, true, 40, 20},
        {"masks follow the header", 5, 1, 32, BI_BITFIELDS, 0, 0, true, 52, 20},
        {"masks missing", 5, 1, 32, BI_BITFIELDS, 0, 12, false, 52, 20},
        {"8 bits, full table", 5, 1, 8, BI_RGB, 0, 0, true, 40 + 1024, 8},
        {"8 bits, two colours", 5, 1, 8, BI_RGB, 2, 0, true, 48, 8},
        {"16 bits", 5, 1, 16, BI_RGB, 0, 0, false, 0, 0},
        {"run-length", 5, 1, 8, 1, 0, 0, false, 0, 0},
        {"no height", 5, 0, 24, BI_RGB, 0, 0, false, 0, 0},
        {"no width", 0, 2, 24, BI_RGB, 0, 0, false, 0, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Larger than any size claimed below, of which the greatest is the vector itself at 1140
        // bytes, so reads within the claimed size stay inside the vector.
        std::vector<unsigned char> block(40 + 12 + 1024 + 64, 0);
        auto* h = reinterpret_cast<BITMAPINFOHEADER*>(block.data());
        h->biSize = 40;
        h->biWidth = r.width;
        h->biHeight = r.height;
        h->biBitCount = static_cast<WORD>(r.bits);
        h->biCompression = r.compression;
        h->biClrUsed = r.colors;
        // The size the layout needs, or the whole block for a DIB that no size makes readable.
        const std::size_t exact =
            r.offset ? r.offset + r.stride * static_cast<std::size_t>(std::abs(r.height)) : block.size();
        platform::packed_dib_layout l;
        EXPECT_EQ(platform::find_packed_dib_layout(h, exact - static_cast<std::size_t>(r.trim), &l), r.ok);
        if (r.ok) {
            EXPECT_EQ(l.pixels_offset, r.offset);
            EXPECT_EQ(l.stride, r.stride);
            // The sign of the height becomes a flag and the height itself comes out positive: -2
            // gives bottom_up false and height 2.
            EXPECT_EQ(l.bottom_up, r.height > 0);
            EXPECT_EQ(l.height, std::abs(r.height));
        }
    }
    // The most negative height has no positive counterpart; a huge one overflows nothing.
    std::vector<unsigned char> block(64, 0);
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(block.data());
    *h = BITMAPINFOHEADER{40, 1, INT32_MIN, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    platform::packed_dib_layout l;
    // With SIZE_MAX on offer no block is too short, so the refusal has to come from the height.
    // The sizes here far exceed the 64 real bytes, so the layout must be judged from the header
    // alone.
    EXPECT_FALSE(platform::find_packed_dib_layout(h, SIZE_MAX, &l));
    h->biHeight = INT32_MAX;
    h->biWidth = INT32_MAX;
    // The pixels would need about 3 * 2^62 bytes. With a 64-bit size_t that is more than the 2^63
    // - 1 offered, but a signed 64-bit product would wrap to a negative number and seem to fit.
    EXPECT_FALSE(platform::find_packed_dib_layout(h, SIZE_MAX / 2, &l));
    EXPECT_TRUE(platform::image_from_packed_dib(h, 64).isNull());
}

// A store that another program can take over.
struct shared_store : platform::clipboard_store {
    void clear() override { image_ = QImage(), ours = true; }
    // Text is claimed but dropped, since the test using this store looks only at ownership.
    void set_text(const std::string&) override { ours = true; }
    void set_image(const QImage& image) override { image_ = image, ours = true; }
    bool has_text() override { return false; }
    bool has_image() override { return !image_.isNull(); }
    std::string text() override { return {}; }
    QImage image() override { return image_; }
    // Each change made through the store sets the flag; the test clears it directly to play the
    // other program.
    bool owned_here() override { return ours; }
    QImage image_;
    bool ours = false;
};

TEST_F(Clipboard, TheOwnerIsTheWindowThatEmptiedItUntilAnotherProgramTakesIt)
{
    shared_store store;
    platform::set_clipboard_store(&store);
    EXPECT_EQ(GetClipboardOwner(), nullptr);
    ASSERT_TRUE(OpenClipboard(window(4)));
    // Emptying, not opening or closing, is what makes the open window the owner.
    EmptyClipboard();
    CloseClipboard();
    EXPECT_EQ(GetClipboardOwner(), window(4));
    ASSERT_TRUE(OpenClipboard(window(5)));
    EXPECT_EQ(GetClipboardOwner(), window(4)) << "opening alone changes no owner";
    EmptyClipboard();
    CloseClipboard();
    EXPECT_EQ(GetClipboardOwner(), window(5));
    store.ours = false; // another program copies
    // The store's answer outranks the remembered window: window(5) was the last to empty the
    // clipboard, yet no owner is reported.
    EXPECT_EQ(GetClipboardOwner(), nullptr);
    // The store is a local, and the fixture's destructor still uses the clipboard after this body
    // ends, so it has to be uninstalled here.
    platform::set_clipboard_store(nullptr);
}

TEST_F(Clipboard, QtClipboardKeepsTextAndPictureSideBySide)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    // QGuiApplication keeps a reference to argc and uses argv for its whole life, so both are
    // declared before it and outlive it.
    QGuiApplication app(argc, argv);
    ASSERT_TRUE(OpenClipboard(window(3)));
    ASSERT_TRUE(EmptyClipboard());
    // The picture goes in first, so the later text must be added beside it and not replace it.
    SetClipboardData(CF_DIB, dib_block(4, 2, 24, false));
    SetClipboardData(CF_TEXT, text_block("memo"));
    CloseClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("memo"));
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(4, 2));

    EXPECT_EQ(GetClipboardOwner(), window(3));
    QGuiApplication::clipboard()->setText("from outside");
    EXPECT_EQ(GetClipboardOwner(), nullptr) << "a change made round the clipboard functions is not ours";
    ASSERT_TRUE(OpenClipboard(window(3)));
    // Setting text on the Qt clipboard replaces its whole contents, so the earlier picture has to
    // be gone too.
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    HGLOBAL t = GetClipboardData(CF_TEXT);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(t)), "from outside");
    GlobalUnlock(t);
    EmptyClipboard();
    CloseClipboard();
}

} // namespace
