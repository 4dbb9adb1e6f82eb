// The letter brush's glyph tips and the snapshot brush's canvas capture.
#include "brush/letter_brush.h"
#include "brush/bitmap_factory.h"
#include "brush/brush_bitmap.h"
#include "brush/bt_letter.h"
#include "brush/bt_s1.h"
#include "brush/letter_glyph.h"
#include "foundation/string_list.h"
#include "tests/brush/dab_test_util.h"
#include "document/paper.h"
#include "foundation/dib.h"
#include "foundation/gdi_helpers.h"
#include "foundation/params.h"
#include "raster/bitmap.h"
#include "raster/layer.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace paint;
using qvtest::DabRig;
using qvtest::layer_bytes;

namespace {

// Text drawing needs a GUI application.
class GuiApp {
public:
    // Qt allows one application object per process, so one is created only when none exists;
    // otherwise app_ stays null and the existing instance serves.
    GuiApp()
    {
        if (!QCoreApplication::instance())
            app_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }

private:
    // QGuiApplication keeps a reference to argc and uses argv for as long as it lives. These
    // members are declared before app_, so they are built before it and destroyed after it.
    int argc_ = 1;
    char name_[5] = "test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QGuiApplication> app_;
};

// The tip of one character of the text drawn at side s.
std::unique_ptr<BrushBitmap> glyph_tip(c_font& font, const std::string& text, std::size_t at, int side)
{
    // Takes a byte offset, not a character index. An offset at the end of the text gives zero
    // bytes, which still draws a blank picture. The checks are EXPECT because ASSERT can't be used
    // in a function that returns a value.
    c_dib24 dib;
    EXPECT_TRUE(draw_letter_glyph(dib, font, text, at, letter_char_bytes(text, at), side));
    EXPECT_EQ(dib.width, side);
    EXPECT_EQ(dib.height, side);
    return std::unique_ptr<BrushBitmap>(BrushBitmap::from_picture(dib));
}

// Cells of the tip with ink.
int inked(const BrushBitmap& tip)
{
    // Counting above 128, the middle of the cell range, leaves out the faint edge cells of a
    // smoothed glyph.
    int n = 0;
    for (int y = 0; y < tip.size; ++y)
        for (int x = 0; x < tip.size; ++x)
            n += *tip.at(x, y) > 128;
    return n;
}

bool same_tip(const BrushBitmap& a, const BrushBitmap& b)
{
    // The sizes are compared first so that the loops index both tips within their bounds.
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
    // The maximum is a global that other tests also see, so it is put back at the end. The loop
    // uses EXPECT, which lets a failing case still reach that line.
    const double saved = max_brush_size_in_force;
    // The side is the whole part of 4 * radius + 1, capped at the maximum: 10 gives 41, 2.3 gives
    // 10.2 and so 10, and 150 gives 601, which a maximum of 400 cuts to 400 and one of 800 leaves
    // alone. Radius 0 still gives one pixel.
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
    // An offset at or past the end gives 0, while a malformed sequence gives 1, so code that steps
    // through the text by this count still moves forward. The literal "\xE3" "ab" is split because
    // a and b are hex digits and would otherwise join the escape.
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
    // Each of the two katakana takes three bytes in UTF-8, so the characters start at offsets 0, 3
    // and 6.
    const std::string text = "クオA";

    auto first = glyph_tip(font, text, 0, side);
    EXPECT_EQ(first->size, 41);
    // Drawing fills in the font it is given: upright text takes the full side of 41 as its height,
    // and the italic case at the end takes 34.
    EXPECT_EQ(font.height, 41);
    EXPECT_EQ(font.face, "");
    EXPECT_FALSE(font.bold);
    EXPECT_FALSE(font.italic);
    // The two bounds catch a blank picture and an inverted one: a glyph must ink more than 60 of
    // the 1681 cells but fewer than 840.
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
    // The first and last inked rows, with -1 for none. The ASSERT below must come before span(),
    // which would otherwise read row -1.
    int top = -1, bottom = -1;
    for (int y = 0; y < a->size; ++y)
        for (int x = 0; x < a->size; ++x)
            if (*a->at(x, y) > 128) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
    ASSERT_GE(top, 0);
    // Distance between the outermost inked cells of a row, so a single cell gives 0. It is called
    // only on rows already known to hold ink.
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

    // The italic flag is a global read while drawing, so it is cleared again for the tests that
    // follow. Only the font's new state matters here; the returned tip is dropped.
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
    // Offset 3 is the end of "abc", so there is no character to draw, yet drawing succeeds and
    // gives a 21 pixel picture without ink.
    auto empty = glyph_tip(font, "abc", 3, 21);
    EXPECT_EQ(inked(*empty), 0);
    c_dib24 dib;
    // A side of 0 makes the drawing report failure. Building a tip from that picture still yields
    // an object, with size 0 rather than a null pointer.
    EXPECT_FALSE(draw_letter_glyph(dib, font, "abc", 0, 1, 0));
    std::unique_ptr<BrushBitmap> tip(BrushBitmap::from_picture(dib));
    EXPECT_EQ(tip->size, 0);
}

// A working bitmap whose alpha at (x, y) is ((7x + 3y) mod 256) << 8.
class CanvasCapture : public ::testing::Test {
protected:
    CanvasCapture() : canvas(64, 64)
    {
        // The value goes in the high byte of the 16-bit channel. A step in x adds 7 and a step in
        // y adds 3, so swapped axes or a square that is one pixel off show up as wrong values.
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
        // Corner, side, then picture size. In the second case the square covers x 35 to 54 and y
        // 30 to 49, so columns from 15 and rows from 10 lie outside the 50 x 40 picture. The 64 x
        // 64 canvas does hold alpha for them, so the limit has to come from the picture size
        // passed in.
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
                // For the first case, cell (10, 10) is canvas pixel (0, 0) with alpha 0, while
                // cell (9, 10) is x = -1 and reads 255. The single cell of the last case is pixel
                // (5, 6): 35 + 18 = 53.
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

// ---- The types in the engine ----

// The override tip the engine's tip factory holds now, or null.
BrushBitmap* override_tip(BrushEngine& engine)
{
    return engine.factory.factory()->override_bitmap;
}

c_brush_type* registered(BrushEngine& engine, int id)
{
    // Returns the first type with this id in registration order, or null when there is none.
    for (int i = 0; i < engine.brush_types().size(); ++i)
        if (engine.brush_types()[i]->type_id == id)
            return engine.brush_types()[i];
    return nullptr;
}

// The letter type under its own id, logging the tip each rendered dab found installed.
class LetterLog : public c_bt_letter {
public:
    LetterLog() { type_id = 94; }
    void place_dab(c_paper* canvas, double x, double y, double r, const Rgb16& colour) override
    {
        // Counted before the base class decides whether there is a character left, so placed also
        // includes dabs that render nothing.
        ++placed;
        c_bt_letter::place_dab(canvas, x, y, r, colour);
    }
    void render_dab(c_paper* canvas, double x, double y, double r, const Rgb16& colour,
                    paint_kernel kernel) override
    {
        // The tip is read before the base class renders and is cloned, so the log stays valid
        // after the engine's override is replaced or removed. A dab without an override is logged
        // as a null entry, which keeps one entry per rendered dab.
        BrushBitmap* tip = override_tip(*engine);
        tips.push_back(std::shared_ptr<BrushBitmap>(tip ? tip->clone() : nullptr));
        c_bt_letter::render_dab(canvas, x, y, r, colour, kernel);
    }
    int placed = 0;
    std::vector<std::shared_ptr<BrushBitmap>> tips;
};

// The rig with the letter log as the brush's type, dabs one diameter (20 px) apart.
struct LetterRig : DabRig {
    // The two globals are saved in the initialiser list, before the body changes brush_repeat.
    LetterRig() : DabRig(256, 256), saved_repeat(prm::brush_repeat), saved_count(prm::brush_rotation_count)
    {
        letter = new LetterLog;
        engine->add_brush_type(letter);
        // Matches the id set by LetterLog, so strokes go through the logging type and not the
        // letter type already registered under id 4.
        brush.param_slots[BP_BRUSH_TYPE].i = 94;
        brush.param_slots[BP_SPACING].d = 256;
        prm::brush_repeat = true;
    }
    ~LetterRig()
    {
        // Restoring in the destructor also covers a test that leaves early through a failed
        // ASSERT.
        prm::brush_repeat = saved_repeat;
        prm::brush_rotation_count = saved_count;
    }
    GuiApp gui;
    bool saved_repeat;
    int saved_count;
    LetterLog* letter;
};

TEST(BrushTypes, LetterAndSnapshotFollowTheNormalParticleAndPlacementTypes)
{
    DabRig rig;
    const auto& types = rig.engine->brush_types();
    // Guards the indexing below, which reads up to types[11].
    ASSERT_GE(types.size(), 12);
    EXPECT_EQ(types[0]->type_id, 1);
    EXPECT_EQ(types[5]->type_id, 13);
    EXPECT_EQ(types[9]->type_id, 206);
    EXPECT_EQ(types[10]->type_id, 4);
    EXPECT_EQ(types[11]->type_id, 5);
    EXPECT_NE(dynamic_cast<c_bt_s1*>(types[11]), nullptr);
    ASSERT_NE(dynamic_cast<c_bt_letter*>(types[10]), nullptr);
    EXPECT_EQ(dynamic_cast<c_bt_letter*>(types[10])->text,
              "クオーペイントクオーベルクオーベルクオーペイントクオーベル");
}

TEST(LetterBrush, StampsTheCharactersInTurnAndStopsWithoutRepeat)
{
    // Each mode gets a new rig, so the text position and the log start fresh.
    for (bool repeat : {true, false}) {
        SCOPED_TRACE(repeat);
        LetterRig rig;
        prm::brush_repeat = repeat;
        rig.letter->text = "abc";
        const auto before = layer_bytes(rig.doc.pic, rig.doc.layer);
        // The stroke is 120 pixels long with dabs 20 apart, which leaves room for at least five:
        // enough to go past the three letters and wrap round.
        rig.stroke({{20, 100}, {140, 100}});
        ASSERT_GE(rig.letter->placed, 5);
        EXPECT_NE(layer_bytes(rig.doc.pic, rig.doc.layer), before);

        c_font font;
        std::vector<std::unique_ptr<BrushBitmap>> glyphs;
        // The dabs have radius 10, hence side 41. The letters are ASCII, so i is both the
        // character index and the byte offset.
        for (int i = 0; i < 3; ++i)
            glyphs.push_back(glyph_tip(font, "abc", i, 41));
        // With repeat each placed dab renders. Without it the dabs go on being placed, but only
        // three render and char_index stays at 3, just past the last letter.
        if (repeat) {
            ASSERT_EQ(rig.letter->tips.size(), static_cast<std::size_t>(rig.letter->placed));
        } else {
            ASSERT_EQ(rig.letter->tips.size(), 3u);
            EXPECT_EQ(rig.letter->char_index, 3);
        }
        // Five entries cover one wrap: entry 3 must be "a" again and entry 4 "b".
        for (std::size_t i = 0; i < rig.letter->tips.size() && i < 5; ++i) {
            ASSERT_NE(rig.letter->tips[i], nullptr) << i;
            EXPECT_TRUE(same_tip(*rig.letter->tips[i], *glyphs[i % 3])) << i;
        }
        // A new paint operation starts the text again.
        rig.letter->tips.clear();
        // In the mode without repeat the text had run out, so a dab here also shows that the
        // position went back to the start.
        rig.stroke({{20, 150}, {30, 150}});
        ASSERT_FALSE(rig.letter->tips.empty());
        EXPECT_TRUE(same_tip(*rig.letter->tips[0], *glyphs[0]));
    }
}

// The dab on the canvas has the glyph's shape: "ー" is a wide, flat bar, where the brush's own
// tip would paint a square or a disc.
TEST(LetterBrush, TheDabOnTheCanvasIsTheGlyph)
{
    LetterRig rig;
    rig.brush.size = 60;
    rig.letter->text = "ー";
    c_paper* paper = rig.doc.pic.get_paper();
    rig.engine->begin_paint(&rig.doc.pic, nullptr, 2);
    // The dab is placed directly instead of through a stroke, so the test sets the opacity itself,
    // after begin_paint and before the dab.
    rig.letter->current_opacity = 256;
    rig.letter->place_dab(paper, 100, 100, 30, set_color16(0, 0, 0));
    // The operation has to end before the layer is read, since that is where the check looks for
    // the paint.
    rig.engine->end_paint();
    // Read from the layer: the working canvas is defined only in the tiles the dab touched.
    int left = 256, right = -1, top = 256, bottom = -1;
    // The box starts inverted, so the first covered pixel sets all four sides. If nothing was
    // painted, right stays -1 and the ASSERT stops the test.
    for (int y = 60; y < 140; ++y)
        for (int x = 60; x < 140; ++x) {
            unsigned char rgba[4];
            layer_pixel(rgba, rig.doc.layer, x, y);
            if (rgba[3] > 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    ASSERT_GE(right, 0);
    // A 60 pixel square or disc would pass the width check but fail the height one.
    EXPECT_GT(right - left, 30);
    EXPECT_LT(bottom - top, 10);
}

TEST(LetterBrush, OnlyTheFirstSymmetryCopyCarriesTheGlyph)
{
    LetterRig rig;
    // With a count of 2, each placed dab renders twice. The rig's destructor restores the global.
    prm::brush_rotation_count = 2;
    rig.letter->text = "ク";
    rig.stroke({{20, 100}, {80, 100}});
    ASSERT_GE(rig.letter->tips.size(), 4u);
    ASSERT_EQ(rig.letter->tips.size(), 2u * rig.letter->placed);
    // The copies of a dab are logged one after the other, so even entries are the first copies,
    // with the glyph, and odd ones are the second, with no override.
    for (std::size_t i = 0; i < rig.letter->tips.size(); ++i)
        EXPECT_EQ(rig.letter->tips[i] != nullptr, i % 2 == 0) << i;
}

// A glyph whose dab renders nothing (a single-pixel dab on the pixel already pending) does not
// stay installed as the tip of the dabs that follow.
TEST(LetterBrush, AnUnusedGlyphIsNotLeftForLaterDabs)
{
    LetterRig rig;
    rig.brush.antialias = 0;
    rig.brush.size = 0.8;
    c_paper* paper = rig.doc.pic.get_paper();
    rig.engine->begin_paint(&rig.doc.pic, nullptr, 2);
    // Both positions fall in pixel (20, 20). The first dab renders and is logged; the second adds
    // no log entry, and the override must be null all the same.
    rig.letter->place_dab(paper, 20.2, 20.2, 0.4, set_color16(0, 0, 0));
    ASSERT_EQ(rig.letter->tips.size(), 1u);
    rig.letter->place_dab(paper, 20.6, 20.3, 0.4, set_color16(0, 0, 0));
    ASSERT_EQ(rig.letter->tips.size(), 1u);
    EXPECT_EQ(override_tip(*rig.engine), nullptr);
    rig.engine->end_paint();
}

TEST(LetterBrush, EachPaintOperationTakesTheNextLineOfTheTextList)
{
    LetterRig rig;
    TStringList lines;
    lines.add("xy");
    lines.add("z");
    // The global points at a local list, so it has to be null again before the function returns.
    // The only check comes after that, so no failure can leave early with the pointer still set.
    letter_text_list = &lines;
    std::vector<std::string> texts;
    for (int i = 0; i < 3; ++i) {
        // The hook is called directly, without painting. Three calls on two lines give "xy", "z"
        // and then "xy" again.
        rig.letter->begin_paint_hook();
        texts.push_back(rig.letter->text);
    }
    TStringList empty;
    // An empty list replaces the "xy" left by the third call with the built-in text. The null list
    // that follows must give that same text.
    letter_text_list = &empty;
    rig.letter->begin_paint_hook();
    texts.push_back(rig.letter->text);
    letter_text_list = nullptr;
    rig.letter->begin_paint_hook();
    texts.push_back(rig.letter->text);
    const std::string none = "クオーベルクオーベルクオーベルクオーベルクオーベルクオーベル";
    EXPECT_EQ(texts, (std::vector<std::string>{"xy", "z", "xy", none, none}));
}

TEST(SnapshotBrush, FirstDabAtTheCornerCapturesTheCanvasForTheWholeOperation)
{
    DabRig rig(128, 128);
    rig.brush.param_slots[BP_BRUSH_TYPE].i = BRUSH_TYPE_SNAPSHOT;
    // The cast gives null both when the id is not registered and when it belongs to another class,
    // so one ASSERT covers both.
    auto* type = dynamic_cast<c_bt_s1*>(registered(*rig.engine, BRUSH_TYPE_SNAPSHOT));
    ASSERT_NE(type, nullptr);
    Pic& pic = rig.doc.pic;
    c_paper* paper = pic.get_paper();
    const Rgb16 black = set_color16(0, 0, 0);

    rig.engine->begin_paint(&pic, nullptr, 2);
    EXPECT_TRUE(type->capture_pending);
    type->current_opacity = 256;
    // Radius 10 at the corner gives a square of side 20 starting at (-10, -10), so only its lower
    // right quarter lies on the canvas.
    type->place_dab(paper, 0, 0, 10, black);
    EXPECT_FALSE(type->capture_pending);
    ASSERT_NE(type->snapshot_tip, nullptr);
    ASSERT_EQ(type->snapshot_tip->size, 20);
    // The same object, not a copy: the engine's override points at the tip the type holds.
    EXPECT_EQ(override_tip(*rig.engine), type->snapshot_tip);
    int painted = 0;
    for (int i = 0; i < 20; ++i)
        for (int k = 0; k < 20; ++k) {
            const int x = k - 10, y = i - 10;
            // The canvas is read after the dab was placed, so the expected values include whatever
            // that dab painted. Alpha is 16 bits wide and the tip keeps its high byte.
            const int want = x < 0 || y < 0 ? 255 : paper->bitmap->pixel(x, y)[PAPER_ALPHA] >> 8;
            ASSERT_EQ(*type->snapshot_tip->at(k, i), want) << k << "," << i;
            painted += x >= 0 && y >= 0 && want > 0;
        }
    // Of the 100 cells on the canvas more than half must have alpha; otherwise the comparison
    // above could pass on zeros alone.
    EXPECT_GT(painted, 50);

    // Later dabs of the operation, in later strokes too, render with the captured tip.
    BrushBitmap* captured = type->snapshot_tip;
    rig.engine->stroke_begin(60, 60, 4096, 1);
    rig.engine->stroke_point(100, 60, 4096, 2);
    rig.engine->stroke_end(100, 60, 4096, 3);
    EXPECT_EQ(type->snapshot_tip, captured);
    EXPECT_EQ(override_tip(*rig.engine), captured);
    rig.engine->end_paint();
    EXPECT_EQ(override_tip(*rig.engine), nullptr);

    // The next operation captures again, at its own first dab.
    rig.engine->begin_paint(&pic, nullptr, 2);
    // Beginning an operation only marks the capture as due; the override stays null until the
    // first dab.
    EXPECT_TRUE(type->capture_pending);
    EXPECT_EQ(override_tip(*rig.engine), nullptr);
    // This square, 70 to 89 on both axes, lies wholly inside the 128 x 128 picture.
    type->place_dab(paper, 80, 80, 10, black);
    EXPECT_NE(override_tip(*rig.engine), nullptr);
    EXPECT_EQ(override_tip(*rig.engine), type->snapshot_tip);
    rig.engine->end_paint();
}

TEST(SnapshotBrush, StrokePaintsWithTheCapturedTip)
{
    DabRig rig(128, 128);
    rig.brush.param_slots[BP_BRUSH_TYPE].i = BRUSH_TYPE_SNAPSHOT;
    const auto before = layer_bytes(rig.doc.pic, rig.doc.layer);
    rig.stroke({{10, 10}, {100, 90}});
    EXPECT_NE(layer_bytes(rig.doc.pic, rig.doc.layer), before);
    // The end of the operation takes the override away from the engine, but the type still holds
    // its tip, which is why its size can be checked afterwards.
    EXPECT_EQ(override_tip(*rig.engine), nullptr);
    auto* type = dynamic_cast<c_bt_s1*>(registered(*rig.engine, BRUSH_TYPE_SNAPSHOT));
    ASSERT_NE(type->snapshot_tip, nullptr);
    EXPECT_EQ(type->snapshot_tip->size, 20);
}

} // namespace
