// The scoped GDI and window helpers over the platform layer.
#include "foundation/gdi_helpers.h"

#include "platform/clipboard.h"
#include "platform/winuser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A 24-bit DIB whose pixel (x, y) is (blue x, green y, red tag).
void paint(paint::c_dib24& dib, int w, int h, int tag)
{
    // ASSERT_TRUE needs a function returning void, and a failure leaves only this helper, not the
    // test that called it.
    ASSERT_TRUE(dib.create(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = dib.pixel(x, y);
            p[0] = static_cast<unsigned char>(x);
            p[1] = static_cast<unsigned char>(y);
            p[2] = static_cast<unsigned char>(tag);
        }
}

// True when pixel (x, y) of dib carries the mark that paint() gave to pixel (sx, sy) of the bitmap
// with this tag. It shows both which bitmap a pixel came from and from which place in it.
bool from(const paint::c_dib24& dib, int x, int y, int tag, int sx, int sy)
{
    const unsigned char* p = dib.pixel(x, y);
    return p[2] == tag && p[0] == sx && p[1] == sy;
}

TEST(GdiHelpers, FontIsMadeAgainOnlyWhenItChanges)
{
    // The counters are shared by the whole process, so the checks compare against these starting
    // values instead of fixed numbers.
    const int live = platform::font_count();
    const int made = platform::fonts_created();
    {
        c_font font;
        font.set("Noto Sans", 12, 0, false, false);
        HFONT first = font.handle;
        ASSERT_NE(first, nullptr);
        font.set("Noto Sans", 12, 0, false, false);
        EXPECT_EQ(font.handle, first);
        EXPECT_EQ(platform::fonts_created(), made + 1);
        font.set("Noto Sans", 12, 0, false, true);  // italic alone
        EXPECT_EQ(platform::fonts_created(), made + 2);
        EXPECT_EQ(platform::font_count(), live + 1);  // the first one is gone
        LOGFONTA lf;
        ASSERT_TRUE(platform::font_record(font.handle, &lf));
        EXPECT_EQ(lf.lfItalic, 1);
        EXPECT_EQ(lf.lfWeight, 0);
        EXPECT_EQ(lf.lfPitchAndFamily, VARIABLE_PITCH);
        EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET);
        // Each round changes one argument from the base font, so one new font per round proves
        // that this argument takes part in the comparison. The second set() returns to the base
        // and makes another font, which is why the count is read afresh every round.
        for (auto change : {0, 1, 2, 3}) {
            const int before = platform::fonts_created();
            font.set(change == 0 ? "Noto Serif" : "Noto Sans", change == 1 ? 13 : 12, change == 2 ? 6 : 0,
                     change == 3, true);
            EXPECT_EQ(platform::fonts_created(), before + 1) << change;
            font.set("Noto Sans", 12, 0, false, true);
        }
    }
    // Leaving the scope has released the last font held by c_font.
    EXPECT_EQ(platform::font_count(), live);

    HFONT toolkit = create_font(6, 12, "ＭＳ 明朝", true, false);
    LOGFONTA lf;
    ASSERT_TRUE(platform::font_record(toolkit, &lf));
    EXPECT_EQ(lf.lfWidth, 6);
    EXPECT_EQ(lf.lfHeight, 12);
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfCharSet, 128);
    EXPECT_EQ(lf.lfPitchAndFamily, FIXED_PITCH);
    EXPECT_EQ(std::string(lf.lfFaceName), "ＭＳ 明朝");
    // The handle from create_font belongs to the caller, who has to delete it.
    EXPECT_TRUE(DeleteObject(toolkit));
}

TEST(GdiHelpers, BlitsBetweenDibsAreClipped)
{
    const int objects = platform::gdi_object_count();
    paint::c_dib24 target, source;
    paint(target, 10, 8, 1);
    paint(source, 6, 5, 2);
    {
        c_dib_dc dc(nullptr, target);
        // The 6 x 5 source placed at (7, -2) spans x 7 to 12 and y -2 to 2. The 10 x 8 target
        // keeps columns 7 to 9 and rows 0 to 2, so target (7, 0) shows source (0, 2).
        draw_dib(dc.dc, &source, 7, -2);  // only the part inside the target
        draw_dib(dc.dc, nullptr, 0, 0);
    }
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 7 && y < 3;
            EXPECT_TRUE(inside ? from(target, x, y, 2, x - 7, y + 2) : from(target, x, y, 1, x, y)) << x << "," << y;
        }

    // Painting again wipes the first blit, so the second is checked on its own.
    paint(target, 10, 8, 1);
    {
        c_dib_dc dc(nullptr, target);
        // The rectangle asks for x 4 to 8 and y 3 to 7, but the source has only columns 4 and 5
        // and rows 3 and 4 there.
        blit_dib_rect(dc.dc, 4, 3, 5, 5, source);  // same place in both: the source ends at 6 x 5
    }
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 4 && x < 6 && y >= 3 && y < 5;
            EXPECT_TRUE(inside ? from(target, x, y, 2, x, y) : from(target, x, y, 1, x, y)) << x << "," << y;
        }
    EXPECT_EQ(platform::gdi_object_count(), objects + 2);  // the two DIB sections only

    // A DIB without bitmap selects nothing, and blits from it change nothing.
    paint::c_dib24 none;
    {
        c_dib_dc dc(nullptr, target);
        c_dib_dc empty(nullptr, none);
        blit_from_dib_dc(dc.dc, 0, 0, 4, 4, empty);
    }
    EXPECT_TRUE(from(target, 0, 0, 1, 0, 0));
}

TEST(GdiHelpers, ClipboardSessionAndGlobalLock)
{
    {
        c_clipboard outer;
        ASSERT_TRUE(outer.open(nullptr));
        {
            c_clipboard other;
            EXPECT_FALSE(other.open(reinterpret_cast<HWND>(static_cast<intptr_t>(0x77))));
        }  // did not close the session it never had
        // Had the failed session closed the clipboard in its destructor, this open by another
        // window would succeed.
        EXPECT_FALSE(OpenClipboard(reinterpret_cast<HWND>(static_cast<intptr_t>(0x77))));
    }
    // Now the outer session has ended, so another owner gets in; the close that follows leaves the
    // clipboard free for later tests.
    EXPECT_TRUE(OpenClipboard(reinterpret_cast<HWND>(static_cast<intptr_t>(0x77))));
    EXPECT_TRUE(CloseClipboard());

    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, 8);
    {
        c_global_lock lock(mem);
        ASSERT_NE(lock.pointer, nullptr);
        GlobalLock(mem);
        // GlobalUnlock returns nonzero while locks remain: the count goes from 2 to 1 here. After
        // the scope, the same pair goes from 1 to 0 and returns false.
        EXPECT_TRUE(GlobalUnlock(mem));  // the scoped lock still holds the block
    }
    GlobalLock(mem);
    EXPECT_FALSE(GlobalUnlock(mem));  // the scoped lock let go of it
    GlobalFree(mem);
    c_global_lock none(nullptr);
    EXPECT_EQ(none.pointer, nullptr);
}

TEST(GdiHelpers, RectanglesColoursMessagesAndKeys)
{
    RECT r = make_rect(1, 2, 30, 40);
    RECT moved = offset_rect(r, 5, -2);
    EXPECT_EQ(moved.left, 6);
    EXPECT_EQ(moved.top, 0);
    EXPECT_EQ(moved.right, 35);
    EXPECT_EQ(moved.bottom, 38);
    // offset_rect returns a moved copy, so the rectangle passed in is unchanged.
    EXPECT_EQ(r.left, 1);
    RECT copy;
    copy_rect(copy, moved);
    EXPECT_EQ(copy.bottom, 38);
    clear_rect(copy);
    EXPECT_EQ(copy.left | copy.top | copy.right | copy.bottom, 0);
    POINT p = make_point(-3, 9);
    EXPECT_EQ(p.x, -3);
    EXPECT_EQ(p.y, 9);

    // This source answers with a grey equal to the index, so the result reveals which index was
    // looked up.
    platform::set_sys_color_source([](int i) { return RGB(i, i, i); });
    EXPECT_EQ(sys_color(static_cast<int>(RGB(0, 0, 255))), RGB(0, 0, 255));
    // With the top bit set the low byte is a system colour index, here 15; without it the value is
    // a plain colour and passes through. The next line's -256 + 5 is 0xFFFFFF05, which gives index
    // 5.
    EXPECT_EQ(sys_color(static_cast<int>(0x8000000F)), RGB(15, 15, 15));  // COLOR_3DFACE
    EXPECT_EQ(sys_color(-256 + COLOR_WINDOW), RGB(5, 5, 5));
    platform::set_sys_color_source({});

    std::vector<std::string> boxes;
    platform::set_message_box_handler([&](const std::string& text, const std::string& caption, UINT flags) {
        boxes.push_back(text + "/" + caption + "/" + std::to_string(flags));
        return IDOK;
    });
    EXPECT_EQ(message_box("error", "error", 0), IDOK);
    // The handler refers to the local vector boxes, so it must be removed before the test returns.
    platform::set_message_box_handler({});
    EXPECT_EQ(boxes, std::vector<std::string>{"error/error/0"});

    paint::c_key_state fresh;
    const unsigned char* b = &fresh.alt;
    // The loop below walks the structure as bytes starting at alt, which is in bounds only while
    // the size is 7.
    EXPECT_EQ(sizeof(paint::c_key_state), 7u);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(b[i], 0);
    EXPECT_EQ(&paint::key_state.katakana - &paint::key_state.alt, 6);
}

} // namespace
