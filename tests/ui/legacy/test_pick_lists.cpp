// The named colour list (the two line forms with Japanese names, lines that add nothing, the
// picks by the held keys, the selected flag in the idle pass, the drawing) and the letter-text
// list (its default file, clicks that feed the letter brush and set the brush type, the texts a
// fresh letter brush takes stroke after stroke).
#include "tests/ui/legacy/brush_ctrl_test.h"
#include "tests/ui/legacy/color_fixture.h"
#include "tests/ui/legacy/legacy_drawing.h"

#include "brush/brush_engine.h"
#include "brush/bt_letter.h"
#include "brush/letter_brush.h"
#include "foundation/string_list.h"
#include "toolkit/sgui/idle_controls.h"
#include "ui/legacy/brush_text_list.h"
#include "ui/legacy/named_color_list.h"

#include <QFile>

#include <filesystem>
#include <fstream>

namespace pick_list_tests {

using namespace legacytest;

// Drives two pick lists through their own loaders and simulated mouse presses, then reads back
// what the picks changed. A colour row writes to the colour model, which the idle pass later reads
// to set the row's selected flag. A text row adds to letter_text_list, which outlives the controls
// and is read by the letter brush as a stroke begins. Rows get their windows and positions from
// hosting the list and laying it out, so both come before a click or a grab. Expected colours are
// compared as 24-bit values, which is why they pass through a mask here.
QRgb q(const paint::Rgb& c)
{
    return qRgb(c.r, c.g, c.b) & 0xFFFFFF;
}

// Binary mode keeps \r\n as two characters, so the caller can compare line endings exactly. A file
// that can't be opened reads as an empty string.
std::string read_all(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Where the control's window lies in the host.
QPoint origin_in(hosted& h, const TControl& c)
{
    return platform::window_widget(c.window_handle)->mapTo(&h.host, QPoint(0, 0));
}

// Calls the handlers directly, so a test decides when the selected flags are brought up to date.
void run_idle_controls()
{
    for (sgui::TWinControl2* c : idle_controls())
        c->on_idle();
}

using NamedColorList = ColorLegacy;

TEST_F(NamedColorList, ParsesBothFormsAndSkipsLinesThatAreNoColour)
{
    paint::TNamedColorList list;
    // The # form needs six hex digits: five add nothing, and text after the sixth is ignored. The
    // @ form takes the first three numbers whatever separates them and ignores a fourth. Each
    // number keeps its low eight bits, so 300 becomes 300 - 256 = 44, while one too long for an
    // int rejects the line. An empty name is allowed.
    struct Case {
        const char* line;
        bool adds;
        const char* name;
        QRgb color;
    } cases[] = {
        {"赤#FF0000", true, "赤", 0xFF0000},
        {"橙#ff8000 the rest", true, "橙", 0xFF8000},
        {"短#FF000", false, "", 0},
        {"青@0 0 255", true, "青", 0x0000FF},
        {"@ 12,34;56 78", true, "", qRgb(12, 34, 56) & 0xFFFFFF},
        {"二つ@0 255", false, "", 0},
        {"大@300 0 0", true, "大", qRgb(44, 0, 0) & 0xFFFFFF},
        {"長@99999999999999999999 0 0", false, "", 0},
        {"no colour here", false, "", 0},
        {"", false, "", 0},
    };
    int rows = 0;
    for (const Case& c : cases) {
        list.parse_line(c.line);
        // An ASSERT, because the code below fetches the row just added and needs it to exist.
        ASSERT_EQ(list.row_count(), rows + (c.adds ? 1 : 0)) << c.line;
        if (!c.adds)
            continue;
        const paint::TNamedColorItem* row = list.row(rows++);
        EXPECT_EQ(row->name, c.name) << c.line;
        EXPECT_EQ(q(row->color), c.color) << c.line;
    }
    // Each row knows the one below it.
    for (int i = 0; i + 1 < list.row_count(); ++i)
        EXPECT_EQ(list.row(i)->next, list.row(i + 1));
    EXPECT_EQ(list.row(list.row_count() - 1)->next, nullptr);
    struct Hex {
        char c;
        int v;
    } digits[] = {{'0', 0}, {'9', 9}, {'A', 10}, {'f', 15}, {'F', 15}, {'g', 0}};
    // A character that is no hex digit gives 0, the same as '0', so the result alone can't tell a
    // bad digit from a zero.
    for (const Hex& h : digits)
        EXPECT_EQ(paint::hex_digit_value(h.c), h.v) << h.c;
}

TEST_F(NamedColorList, LoadsAFileLaysOutRowsPicksAndFollowsTheActiveColour)
{
    const std::string file = settings->dir + "/col.txt";
    // Of these seven lines four are colours: the empty one, the one without a colour and the
    // overlong number add no row. The last line has no line ending and must still be read.
    std::ofstream(file, std::ios::binary) << "黒#000000\r\n\r\n白@255 255 255\r\n壊れた行\r\n長@99999999999999999999 1 2\r\n灰#808080\r\n"
                                         "緑@0 160 0";
    paint::TNamedColorList list;
    EXPECT_EQ(list.height(), 200);
    list.load(settings->program_dir + "\\missing.txt");
    EXPECT_EQ(list.row_count(), 0);
    list.load(settings->program_dir + "\\col.txt");
    ASSERT_EQ(list.row_count(), 4) << "a number too long for an int ends no reading";
    hosted h(list, 0, 0, 160, 100);
    list.layout_rows();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list.row(i)->virtual_y, 18 * i);
        EXPECT_EQ(list.row(i)->width(), 130);
        EXPECT_EQ(list.row(i)->height(), 18);
    }
    EXPECT_EQ(list.content_height, 72);
    paint::TNamedColorItem& black = *list.row(0);
    paint::TNamedColorItem& white = *list.row(1);

    // Neither starting colour occurs in the list, so a match after a click can only come from that
    // click.
    mgr->set_rgb(paint::Rgb(1, 2, 3));
    mgr->set_other_rgb(paint::Rgb(4, 5, 6));
    // Press and release go to the row's own window, in row coordinates. A failed ASSERT leaves
    // just this lambda, and the test carries on with its later checks.
    auto click = [&](paint::TNamedColorItem& row) {
        QWidget* w = platform::window_widget(row.window_handle);
        ASSERT_NE(w, nullptr);
        press(w, QPoint(40, 8));
        release(w, QPoint(40, 8));
    };
    // Shift: the row and the next one; on the last row only the active colour.
    paint::key_state.shift = 1;
    click(black);
    EXPECT_EQ(q(mgr->get_rgb()), 0x000000u);
    EXPECT_EQ(q(mgr->get_other_rgb()), 0xFFFFFFu);
    // The first click left white here. Putting the old value back shows that the last row, whose
    // next is null, leaves the other colour alone.
    mgr->set_other_rgb(paint::Rgb(4, 5, 6));
    click(*list.row(3));
    EXPECT_EQ(q(mgr->get_rgb()), 0x00A000u);
    EXPECT_EQ(q(mgr->get_other_rgb()), q(paint::Rgb(4, 5, 6)));
    // Alt: the other colour; no key: the active one.
    paint::key_state.shift = 0;
    paint::key_state.alt = 1;
    click(black);
    EXPECT_EQ(q(mgr->get_other_rgb()), 0x000000u);
    paint::key_state.alt = 0;
    click(white);
    EXPECT_EQ(q(mgr->get_rgb()), 0xFFFFFFu);

    // The idle pass marks the row of the active colour, and only that one.
    run_idle_controls();
    EXPECT_TRUE(white.selected);
    EXPECT_FALSE(black.selected);
    // Lets pending repaints run before the grab, so the picture shows the new flags.
    qvtest::settle();
    QImage image = h.host.grab().toImage().convertToFormat(QImage::Format_RGB32);
    auto row_drawing = [&](const QImage& img, const paint::TNamedColorItem& row) {
        Mismatches out;
        const view v{img, origin_in(h, row)};
        // The expected background comes from the row's own flag, so the flags are checked before
        // the drawings.
        const QRgb back = row.selected ? (qRgb(200, 200, 250) & 0xFFFFFF) : 0xFFFFFF;
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 18; ++x) {
                // The colour square covers 1 to 15 both ways, 15 pixels a side. That leaves one
                // pixel of background at the left and top, and two at the right and bottom of the
                // 18 by 18 area.
                const bool square = x >= 1 && x < 16 && y >= 1 && y < 16;
                v.expect(out, x, y, square ? q(row.color) : back, square ? "square" : "background");
            }
        // Column 129 is the last of a 130-pixel row, so the highlight must span the full width.
        v.expect(out, 129, 0, back, "right end");
        return out;
    };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(row_drawing(image, *list.row(i)), Mismatches()) << i;
    mgr->set_rgb(paint::Rgb(0, 0, 0));
    run_idle_controls();
    EXPECT_FALSE(white.selected);
    EXPECT_TRUE(black.selected);
    image = h.host.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(row_drawing(image, black), Mismatches());
    EXPECT_EQ(row_drawing(image, white), Mismatches());
}

TEST_F(NamedColorList, WithoutAColourModelRowsDoNothing)
{
    paint::TNamedColorList list;
    list.add_color(paint::Rgb(9, 9, 9), "x");
    // The model goes away after the row is made, so the handlers have to look for it at the time
    // of the call. They are called directly because the list has no host here.
    mgr.reset();
    list.row(0)->on_left_down(1, 1, 0);
    list.row(0)->on_idle();
    EXPECT_FALSE(list.row(0)->selected);
}

class BrushTextList : public BrushCtrls {
protected:
    // The text list is no member of the fixture and would carry its texts into the next test.
    // Clearing the pointer as well matters, since the click test starts by requiring it to be
    // null.
    void TearDown() override
    {
        delete letter_text_list;
        letter_text_list = nullptr;
        BrushCtrls::TearDown();
    }
    // A missing list and an empty one both come back as an empty vector.
    static std::vector<std::string> lines()
    {
        std::vector<std::string> out;
        if (letter_text_list)
            for (int i = 0; i < letter_text_list->size(); ++i)
                out.push_back(letter_text_list->get(i));
        return out;
    }
};

TEST_F(BrushTextList, MakesItsDefaultFileAndReadsItsRows)
{
    const std::string relative = "lists/sub/text.txt";
    paint::TBrushTextList list;
    EXPECT_EQ(list.height(), 600);
    // The test makes neither the folders nor the file; loading a missing path writes the default
    // text there and then reads it. The text starts with a line break, which gives the empty first
    // row.
    list.load(folder.dir.program_path() + "\\lists\\sub\\text.txt");
    EXPECT_EQ(read_all(folder.system_path(relative)), "\r\nぽろーん\r\n○●◎\r\n★☆");
    ASSERT_EQ(list.row_count(), 4);
    const std::vector<std::string> want = {"", "ぽろーん", "○●◎", "★☆"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list.row(i)->text, want[i]);
        EXPECT_EQ(list.row(i)->virtual_y, 18 * i);
    }
    // A file of the user's: empty lines dropped after the first.
    std::ofstream(folder.system_path("mine.txt"), std::ios::binary) << "a\r\n\r\nb\nc";
    paint::TBrushTextList mine;
    mine.load(folder.dir.program_path() + "\\mine.txt");
    ASSERT_EQ(mine.row_count(), 3);
    EXPECT_EQ(mine.row(2)->text, "c");
    EXPECT_EQ(mine.content_height, 54);
}

TEST_F(BrushTextList, ClicksFeedTheLetterBrushAndSetTheBrushType)
{
    use(&a);
    paint::TBrushTextList list;
    list.add_text("");
    list.add_text("○●◎");
    list.add_text("★☆");
    list.add_text("上\r\n下");
    hosted h(list, 0, 0, 160, 120);
    list.layout_rows();
    auto click = [&](int row) {
        QWidget* w = platform::window_widget(list.row(row)->window_handle);
        ASSERT_NE(w, nullptr);
        press(w, QPoint(30, 8));
        release(w, QPoint(30, 8));
    };
    ASSERT_EQ(letter_text_list, nullptr);
    // The empty text is stored like any other, but sets parameter 22 to 1 where the other texts
    // set it to 4. The click also creates the list.
    click(0);
    EXPECT_EQ(mgr.get_int_param(&a, 22), 1);
    EXPECT_EQ(lines(), std::vector<std::string>{""});
    delete letter_text_list;
    letter_text_list = nullptr;

    // Clicked in reverse, to show that the list keeps the order of the clicks and not that of the
    // rows.
    click(2);
    click(1);
    EXPECT_EQ(mgr.get_int_param(&a, 22), 4);
    EXPECT_EQ(lines(), (std::vector<std::string>{"★☆", "○●◎"}));
    // A fresh letter brush takes them stroke after stroke, from the first again after the last.
    paint::BrushEngine engine;
    // Borrowed from the engine, which must outlive it. The engine is made after the clicks, so its
    // letter brush starts at the first text.
    paint::c_bt_letter* letter = nullptr;
    for (int i = 0; i < engine.brush_types().size(); ++i)
        if (engine.brush_types().at(i)->type_id == 4)
            letter = dynamic_cast<paint::c_bt_letter*>(engine.brush_types().at(i));
    ASSERT_NE(letter, nullptr);
    std::vector<std::string> stamped;
    // Two texts and three strokes: the third stroke wraps round to the first text.
    for (int i = 0; i < 3; ++i) {
        letter->begin_paint_hook();
        stamped.push_back(letter->text);
    }
    EXPECT_EQ(stamped, (std::vector<std::string>{"★☆", "○●◎", "★☆"}));
    // A text of two lines adds both; every click adds its text once more.
    click(3);
    click(2);
    EXPECT_EQ(lines(), (std::vector<std::string>{"★☆", "○●◎", "上", "下", "★☆"}));

    // Rows are white with their text right of an 18-pixel margin.
    qvtest::settle();
    const QImage image = h.host.grab().toImage().convertToFormat(QImage::Format_RGB32);
    Mismatches out;
    for (int i = 0; i < 4; ++i) {
        const view v{image, origin_in(h, *list.row(i))};
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 18; ++x)
                v.expect(out, x, y, 0xFFFFFF, "margin");
        // Looks for a pixel that isn't white instead of exact glyphs, so the check doesn't depend
        // on the font. Row 0 has an empty text and must stay blank; the other three must show ink.
        bool inked = false;
        for (int y = 0; y < 18; ++y)
            for (int x = 18; x < 130; ++x)
                inked |= v.at(x, y) != 0xFFFFFF;
        if (inked != (i != 0))
            out.push_back("row " + std::to_string(i) + (inked ? " inked" : " blank"));
    }
    EXPECT_EQ(out, Mismatches());
}

} // namespace pick_list_tests
