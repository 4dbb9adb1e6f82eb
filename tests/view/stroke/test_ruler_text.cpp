// The ruler definition text: written from a view's ruler, read back into the view, the
// picture and the brush engine, and the texts that change nothing.
#include "tests/view/stroke/stroke_test_util.h"

#include "document/picture.h"
#include "foundation/params.h"
#include "foundation/ruler_set.h"
#include "tests/view/canvas/canvas_test_util.h"
#include "view/ruler_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace paint;
using qvtest::stroke_fixture;

namespace {

// Runs the ruler text through a real view, picture and engine. The picture side reports its ruler
// choice through a hook, which the constructor points at the global prm::ruler_kind so that the
// tests can read the kind back. That global outlives a test, so the destructor puts the saved
// value back and later tests see no change. The debug output is collected in out, where
// logged_error looks for a line that is exactly "error".
struct RulerText : ::testing::Test {
    RulerText() : saved_kind(prm::ruler_kind)
    {
        f.doc.pools.on_set_current_ruler = [](int kind) { prm::ruler_kind = kind; };
    }
    ~RulerText() override { prm::ruler_kind = saved_kind; }
    CanvasView& view() { return *f.view; }
    BrushEngine& engine() { return *f.rig.engine; }
    bool logged_error() const
    {
        return std::find(out.lines.begin(), out.lines.end(), "error") != out.lines.end();
    }

    stroke_fixture f;
    qvtest::debug_lines out;
    int saved_kind;
};

TEST_F(RulerText, TheViewsRulerIsWrittenInTenthsOfAPixel)
{
    // Tenths are cut, not rounded: 100.55 gives 1005.5 and is written as 1005.
    view().ruler_a = c_dpoint(100.55, 204.3);
    view().ruler_b = c_dpoint(312.0, 204.3);
    struct row {
        int kind;
        const char* text;
    } rows[] = {{1, "1,1005,2043,3120,2043"}, {2, "2,1005,2043,3120,2043"}, {3, "3,1005,2043"}, {9, "9,1005,2043"},
                {0, ""}, {4, ""}, {5, ""}, {7, ""}};
    for (const row& r : rows) {
        prm::ruler_kind = r.kind;
        EXPECT_EQ(ruler_to_string(&view()), r.text) << r.kind;
    }
    prm::ruler_kind = 3;
    // The cut goes toward zero for negatives too: -1.25 gives -12.5 and then -12, where a floor
    // would give -13.
    view().ruler_a = c_dpoint(-1.25, 0.99);
    EXPECT_EQ(ruler_to_string(&view()), "3,-12,9");
    EXPECT_EQ(ruler_to_string(nullptr), "");
}

TEST_F(RulerText, ReadingMakesTheTextTheCurrentRulerOfViewPictureAndEngine)
{
    prm::ruler_kind = 3;
    // Opens a guide path so that the null check below shows the read dropped it.
    f.doc.pic.begin_guide_sub_path();
    ruler_from_string(&view(), "1,1005,2043,3120,2043");
    EXPECT_TRUE(f.doc.pic.rulers_shown);
    EXPECT_EQ(prm::ruler_kind, 1);
    EXPECT_EQ(f.doc.pic.current_guide_sub_path, nullptr);
    EXPECT_DOUBLE_EQ(view().ruler_a.x, 100.5);
    EXPECT_DOUBLE_EQ(view().ruler_a.y, 204.3);
    EXPECT_DOUBLE_EQ(view().ruler_b.x, 312);
    EXPECT_DOUBLE_EQ(engine().ruler_point2.y, 204.3);
    EXPECT_EQ(engine().ruler_mode, 1);
    EXPECT_EQ(out.lines.back(), "2043");

    // A parallel ruler is current as kind 2 while the engine snaps it as a line.
    engine().ruler_mode = 0;
    // The mode was zeroed just before, so the 1 expected below has to come from this read.
    ruler_from_string(&view(), "2,0,0,100,0");
    EXPECT_EQ(prm::ruler_kind, 2);
    EXPECT_EQ(engine().ruler_mode, 1);

    // Fields 1 and 2 only for the concentrated lines.
    ruler_from_string(&view(), "3,5000,3000,7,7");
    EXPECT_EQ(prm::ruler_kind, 3);
    EXPECT_DOUBLE_EQ(view().ruler_a.x, 500);
    EXPECT_DOUBLE_EQ(engine().ruler_point1.y, 300);
    // Still 100 / 10 from the parallel ruler's text; reading the trailing 7 would have given 0.7.
    EXPECT_DOUBLE_EQ(view().ruler_b.x, 10); // untouched

    // Too few fields: the kind changes, the points stay, "error" is logged.
    out.take();
    // The log was emptied first, so an "error" found below belongs to this text.
    ruler_from_string(&view(), "2,10,20");
    EXPECT_EQ(prm::ruler_kind, 2);
    EXPECT_DOUBLE_EQ(view().ruler_a.x, 500);
    EXPECT_TRUE(logged_error());
}

TEST_F(RulerText, TextsThatAreNotAllDecimalIntegersChangeNothing)
{
    // No text below starts with 9, so a kind taken from a rejected text would show.
    prm::ruler_kind = 9;
    view().ruler_a = c_dpoint(1, 2);
    // Several texts have a valid kind and a bad later field, so every field must be checked before
    // the kind is set.
    for (const char* text : {"", "1,,20,30,40", "1,a,2,3,4", "1, 2,3,4,5", "x", "1,99999999999,2,3,4", "-,1,2"}) {
        out.take();
        ruler_from_string(&view(), text);
        EXPECT_FALSE(f.doc.pic.rulers_shown) << text;
        EXPECT_EQ(prm::ruler_kind, 9) << text;
        EXPECT_DOUBLE_EQ(view().ruler_a.x, 1) << text;
        // The empty text is ignored silently; the others log "error".
        EXPECT_EQ(logged_error(), std::string(text) != "") << text;
    }
    // Without a view even a valid text leaves the global kind alone.
    ruler_from_string(nullptr, "1,0,0,1,1");
    EXPECT_EQ(prm::ruler_kind, 9);
}

} // namespace
