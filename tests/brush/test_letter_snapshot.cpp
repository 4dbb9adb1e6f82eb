// The letter brush's glyph tips and the snapshot brush's canvas capture.
#include "app/services/letter_brush.h"
#include "brush/brush_bitmap.h"
#include "brush/bt_s1.h"
#include "brush/letter_glyph.h"
#include "document/paper.h"
#include "foundation/dib.h"
#include "foundation/gdi_helpers.h"
#include "foundation/params.h"
#include "raster/bitmap.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace paint;

namespace {

// Text drawing needs a GUI application.
class GuiApp {
public:
    GuiApp()
    {
        if (!QCoreApplication::instance())
            app_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }

private:
    int argc_ = 1;
    char name_[5] = "test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QGuiApplication> app_;
};

// The tip of one character of the text drawn at side s.
std::unique_ptr<BrushBitmap> glyph_tip(c_font& font, const std::string& text, std::size_t at, int side)
{
    c_dib24 dib;
    EXPECT_TRUE(draw_letter_glyph(dib, font, text, at, letter_char_bytes(text, at), side));
    EXPECT_EQ(dib.width, side);
    EXPECT_EQ(dib.height, side);
    return std::unique_ptr<BrushBitmap>(BrushBitmap::from_picture(dib));
}

// Cells of the tip with ink.
int inked(const BrushBitmap& tip)
{
    int n = 0;
    for (int y = 0; y < tip.size; ++y)
        for (int x = 0; x < tip.size; ++x)
            n += *tip.at(x, y) > 128;
    return n;
}

bool same_tip(const BrushBitmap& a, const BrushBitmap& b)
{
    if (a.size != b.size)
        return false;
    for (int y = 0; y < a.size; ++y)
        for (int x = 0; x < a.size; ++x)
            if (*a.at(x, y) != *b.at(x, y))
                return false;
    return true;
}

TEST(LetterGlyph, SideIsFourRadiiAndOneUpToTheMaximumBrushSize)
{
    const double saved = max_brush_size_in_force;
    struct Case {
        double radius;
        double max;
        int side;
    } cases[] = {
        {10, 400, 41}, {150, 400, 400}, {99.5, 400, 399}, {99.75, 400, 400},
        {0.1, 400, 1}, {2.3, 400, 10}, {150, 800, 601}, {0, 400, 1},
    };
    for (const Case& c : cases) {
        max_brush_size_in_force = c.max;
        EXPECT_EQ(letter_glyph_side(c.radius), c.side) << c.radius << " " << c.max;
    }
    max_brush_size_in_force = saved;
}

TEST(LetterGlyph, CharacterBytesTakeAWholeUtf8Sequence)
{
    struct Case {
        const char* text;
        std::size_t at;
        int bytes;
    } cases[] = {
        {"abc", 0, 1}, {"abc", 2, 1}, {"abc", 3, 0}, {"abc", 9, 0},
        {"クオ", 0, 3}, {"クオ", 3, 3}, {"aé", 1, 2}, {"\xF0\x9F\x98\x80", 0, 4},
        {"\x80x", 0, 1},       // a stray continuation byte
        {"\xE3\x82", 0, 1},    // a cut sequence
        {"\xE3" "ab", 0, 1},   // a lead byte without its continuation
        {"\xFF", 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(letter_char_bytes(c.text, c.at), c.bytes) << c.text << " @" << c.at;
}

TEST(LetterGlyph, OneCharacterIsDrawnBlackOnWhiteTopUp)
{
    GuiApp app;
    c_font font;
    const int side = letter_glyph_side(10);
    const std::string text = "クオA";

    auto first = glyph_tip(font, text, 0, side);
    EXPECT_EQ(first->size, 41);
    EXPECT_EQ(font.height, 41);
    EXPECT_EQ(font.face, "");
    EXPECT_FALSE(font.bold);
    EXPECT_FALSE(font.italic);
    EXPECT_GT(inked(*first), 60);
    EXPECT_LT(inked(*first), 41 * 41 / 2);
    // The three bytes of "ク" make one glyph, the one the character gives alone, not "オ"'s.
    auto alone = glyph_tip(font, "ク", 0, side);
    auto second = glyph_tip(font, text, 3, side);
    EXPECT_TRUE(same_tip(*first, *alone));
    EXPECT_FALSE(same_tip(*first, *second));
    EXPECT_GT(inked(*second), 60);

    // "A" is narrow at its top and wide at its foot: the picture's rows are not upside down.
    auto a = glyph_tip(font, text, 6, side);
    int top = -1, bottom = -1;
    for (int y = 0; y < a->size; ++y)
        for (int x = 0; x < a->size; ++x)
            if (*a->at(x, y) > 128) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
    ASSERT_GE(top, 0);
    auto span = [&](int y) {
        int left = a->size, right = -1;
        for (int x = 0; x < a->size; ++x)
            if (*a->at(x, y) > 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        return right - left;
    };
    EXPECT_LT(span(top) * 2, span(bottom));

    letter_font_italic = true;
    glyph_tip(font, text, 0, side);
    EXPECT_EQ(font.height, 34);
    EXPECT_TRUE(font.italic);
    letter_font_italic = false;
}

TEST(LetterGlyph, NothingToDrawLeavesAWhitePictureAndNoPictureAnEmptyTip)
{
    GuiApp app;
    c_font font;
    auto empty = glyph_tip(font, "abc", 3, 21);
    EXPECT_EQ(inked(*empty), 0);
    c_dib24 dib;
    EXPECT_FALSE(draw_letter_glyph(dib, font, "abc", 0, 1, 0));
    std::unique_ptr<BrushBitmap> tip(BrushBitmap::from_picture(dib));
    EXPECT_EQ(tip->size, 0);
}

// A working bitmap whose alpha at (x, y) is ((7x + 3y) mod 256) << 8.
class CanvasCapture : public ::testing::Test {
protected:
    CanvasCapture() : canvas(64, 64)
    {
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                canvas.pixel(x, y)[PAPER_ALPHA] = static_cast<std::uint16_t>(alpha(x, y) << 8);
    }
    static int alpha(int x, int y) { return (7 * x + 3 * y) % 256; }

    be_bitmap canvas;
};

TEST_F(CanvasCapture, OutsideThePictureIsFullCoverageInsideTheCanvasAlpha)
{
    // Size 20 at the corner (0, 0): the square starts at (-10, -10). And a square that runs
    // over the right and bottom edges of a 50 x 40 picture on a canvas of whole tiles.
    struct Case {
        int x0, y0, d, w, h;
    } cases[] = {{-10, -10, 20, 64, 64}, {35, 30, 20, 50, 40}, {5, 6, 1, 64, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x0);
        c_dib24 dib;
        ASSERT_TRUE(capture_canvas_alpha(dib, canvas, c.w, c.h, c.x0, c.y0, c.d));
        std::unique_ptr<BrushBitmap> tip(BrushBitmap::from_picture(dib));
        ASSERT_EQ(tip->size, c.d);
        for (int i = 0; i < c.d; ++i)
            for (int k = 0; k < c.d; ++k) {
                const int x = c.x0 + k, y = c.y0 + i;
                const bool inside = x >= 0 && y >= 0 && x < c.w && y < c.h;
                ASSERT_EQ(*tip->at(k, i), inside ? alpha(x, y) : 255) << k << "," << i;
            }
    }
}

TEST_F(CanvasCapture, NoSideNoPicture)
{
    c_dib24 dib;
    EXPECT_FALSE(capture_canvas_alpha(dib, canvas, 64, 64, 0, 0, 0));
    std::unique_ptr<BrushBitmap> tip(BrushBitmap::from_picture(dib));
    EXPECT_EQ(tip->size, 0);
}

} // namespace
