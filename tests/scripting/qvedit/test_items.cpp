// The text editor's items: layout of each kind, the selection drawing rule, caret and point
// mapping, splitting, and the end-of-file mark.
#include "tests/scripting/qvedit/edit_test.h"

#include <QComboBox>

namespace {

using qvedit::CEofItem;
using qvedit::CLineItem;
using qvedit::CPixmapItem;
using qvedit::CTabItem;
using qvedit::CTextItem;
using qvedit::CWidgetItem;
using qvedit::LayoutCursor;
using qvtest::recording_painter;

// Places items by hand with a LayoutCursor, or lets the fixture's editor build and lay them out,
// then compares the positions, sizes, indexes and paint calls that result. A stand-alone item is
// in no editor list, so a test runs layout() before reading its geometry, and sets index itself
// where selection drawing or point mapping depends on it. Expected text widths come from the
// fixture's width() rather than fixed numbers, so they follow the font in use, while heights are
// literal pixels. Drawing goes to a recording_painter, whose calls are compared as strings, order
// included.
class Items : public qvtest::EditFixture {};

TEST_F(Items, ATabReachesTheNextMultipleOf32)
{
    // From 40 the next multiple is 64, so the tab is 24 wide. From 64, already a multiple, it goes
    // a full 32 on to 96: a tab is never zero wide.
    const struct {
        int start_x, width;
    } rows[] = {{0, 32}, {40, 24}, {64, 32}, {31, 1}};
    for (const auto& r : rows) {
        CTabItem tab(edit.get());
        LayoutCursor c;
        c.x = r.start_x;
        tab.layout(c);
        EXPECT_EQ(tab.x, r.start_x);
        EXPECT_EQ(tab.w, r.width) << "tab at " << r.start_x;
        EXPECT_EQ(tab.h, 20);
        // The cursor must end at the tab's right edge, since the item after it is laid out from
        // there.
        EXPECT_EQ(c.x, r.start_x + r.width);
    }
}

TEST_F(Items, LinesFollowBy16PixelsUnlessAWidgetOnTheLineIsTaller)
{
    edit->insert_text(0, 0, "ab\ncd\n");
    edit->layout();
    // text ab, line, text cd, line, eof
    EXPECT_EQ(edit->items()[2]->y, 16);
    EXPECT_EQ(edit->items()[4]->y, 32);
    // Text is 20 high though lines step by 16, so the boxes of neighbouring lines overlap by 4. A
    // text's height does not raise its line, unlike a widget's.
    EXPECT_EQ(edit->items()[0]->h, 20);
    EXPECT_EQ(edit->items()[2]->x, 0);

    auto* combo = new QComboBox;
    combo->resize(200, 20);
    // Index 4 lies between "c" (3) and "d" (4), so the insertion splits the text item "cd". Equal
    // start and end replace nothing.
    edit->insert_item(4, 4, new CWidgetItem(edit.get(), combo));
    edit->layout();
    // text ab, line, text c, widget, text d, line, eof: the combo's line is 20 high.
    ASSERT_EQ(qvtest::item_list(*edit)[3], "item");
    EXPECT_EQ(edit->items()[3]->x, width("c"));
    EXPECT_EQ(edit->items()[4]->x, width("c") + 200);
    // The first line still takes 16, and only the line holding the combo takes 20.
    EXPECT_EQ(edit->items()[6]->y, 16 + 20);
    EXPECT_EQ(combo->pos(), QPoint(width("c"), 16));
}

TEST_F(Items, AnEmptyTextHasNoWidthAndItsCaretAtItsLeft)
{
    CTextItem item(edit.get(), "");
    LayoutCursor c;
    c.x = 7;
    c.y = 32;
    item.layout(c);
    EXPECT_EQ(item.length(), 0);
    EXPECT_EQ(item.w, 0);
    EXPECT_EQ(item.pos_of(0).x, 7);
    EXPECT_EQ(item.pos_of(0).y, 32);
    recording_painter p;
    item.draw_caret(p, 0, true);
    item.draw_caret(p, 0, false);
    // A single bar for two calls: draw_caret with false paints nothing. The caret is 1 wide and as
    // high as its item, even when the text is empty.
    EXPECT_EQ(p.calls, std::vector<std::string>({"bar 7,32 1x20 0,0,0"}));
}

TEST_F(Items, TextSplitsOnlyInside)
{
    // 0 and 5 are the ends, where one half would be empty; -1 and 6 lie outside. Each gives null
    // and leaves text and measured width as they were.
    for (int at : {0, 5, -1, 6}) {
        CTextItem item(edit.get(), "abcde");
        LayoutCursor c;
        item.layout(c);
        EXPECT_EQ(item.split_at(at), nullptr) << at;
        EXPECT_EQ(item.text(), "abcde");
        EXPECT_EQ(item.w, width("abcde"));
    }
    CTextItem item(edit.get(), "abcde");
    LayoutCursor c;
    item.layout(c);
    // The new half joins no item list here, so the test has to own and free it.
    std::unique_ptr<qvedit::CItem> rest(item.split_at(2));
    ASSERT_TRUE(rest);
    EXPECT_EQ(item.text(), "ab");
    EXPECT_EQ(rest->text(), "cde");
    EXPECT_EQ(rest->owner, edit.get());
    // Measured again at the next layout.
    EXPECT_EQ(item.w, 0);
    LayoutCursor c2;
    item.layout(c2);
    EXPECT_EQ(item.w, width("ab"));
    // The other kinds never split.
    CTabItem tab(edit.get());
    CLineItem line(edit.get());
    EXPECT_EQ(tab.split_at(1), nullptr);
    EXPECT_EQ(line.split_at(0), nullptr);
}

TEST_F(Items, KindsAnswerTheirLengthTextAndDescription)
{
    QPixmap pm(10, 12);
    const struct {
        std::unique_ptr<qvedit::CItem> item;
        int length;
        const char* text;
        const char* describe;
        bool line_end, eof;
    } rows[] = {
        {std::make_unique<CTextItem>(edit.get(), "ab"), 2, "ab", "text_item ab", false, false},
        {std::make_unique<CLineItem>(edit.get()), 1, "\n", "line_item", true, false},
        {std::make_unique<CEofItem>(edit.get()), 0, "", "line_item", true, true},
        {std::make_unique<CTabItem>(edit.get()), 1, "\t", "tab", false, false},
        {std::make_unique<CWidgetItem>(edit.get(), new QComboBox), 1, "?", "item", false, false},
        {std::make_unique<CPixmapItem>(edit.get(), pm), 1, "?", "item", false, false},
    };
    // In each row the length equals the number of characters in the text, "?" standing for a
    // widget or picture, so document indexes and text offsets agree. The end-of-file item
    // describes itself as "line_item" too: the last entry of an item_list is that mark, not a line
    // break.
    for (const auto& r : rows) {
        EXPECT_EQ(r.item->length(), r.length) << r.describe;
        EXPECT_EQ(r.item->text().toStdString(), r.text) << r.describe;
        EXPECT_EQ(r.item->describe().toStdString(), r.describe);
        EXPECT_EQ(r.item->is_line_end(), r.line_end) << r.describe;
        EXPECT_EQ(r.item->is_eof(), r.eof) << r.describe;
    }
}

TEST_F(Items, TheEndOfFileDrawsItsMarkAndKeepsItsHeight)
{
    CEofItem eof(edit.get());
    LayoutCursor c;
    c.x = 12;
    c.y = 48;
    eof.layout(c);
    // The mark has length 0 and moves the cursor neither right nor down.
    EXPECT_EQ(c.x, 12);
    EXPECT_EQ(c.y, 48);
    EXPECT_EQ(eof.h, 16);
    recording_painter p;
    eof.draw(p);
    eof.draw_caret(p, 0, true);
    EXPECT_EQ(p.calls, std::vector<std::string>({"text 12,48 '[EOF]'", "bar 12,48 1x16 0,0,0"}));
}

// The six cases of a text item's selection drawing: "abcde" at x 10, index 2, in a document of
// ten characters whose caret and anchor are set around it.
TEST_F(Items, TextDrawsItsPartOfTheSelection)
{
    // The item under test is not part of this text; the ten characters only give the selections
    // below valid indexes.
    edit->insert_text(0, 0, "0123456789");
    CTextItem item(edit.get(), "abcde");
    LayoutCursor c;
    c.x = 10;
    item.layout(c);
    // The item now covers document indexes 2 to 7. A selection from 4 to 6 is therefore 2 to 4
    // within it, the characters "cd".
    item.index = 2;
    // Left edge of the item's character k. Bar widths below are likewise differences of prefix
    // widths, so that bars and text pieces meet at the same pixels.
    auto at = [&](int k) { return std::to_string(10 + width(QString("abcde").left(k))); };
    const std::string bar = ",0 ";
    const std::string sel = "x20 210,210,240";
    const struct {
        const char* name;
        int caret, anchor;
        // Order matters: a bar comes before the text lying on it, or it would paint over the
        // characters. Rows also put the caret on either side of the anchor, which must not change
        // the result.
        std::vector<std::string> calls;
    } rows[] = {
        {"no selection", 4, 4, {"text 10,0 'abcde'"}},
        {"inside (characters 2 to 4)", 6, 4,
         {"text 10,0 'ab'", "bar " + at(2) + bar + std::to_string(width("abcd") - width("ab")) + sel, "text " + at(2) + ",0 'cd'",
          "text " + at(4) + ",0 'e'"}},
        {"whole item", 1, 8, {"bar 10,0 " + std::to_string(width("abcde")) + sel, "text 10,0 'abcde'"}},
        {"ends inside", 0, 5, {"bar 10,0 " + std::to_string(width("abc")) + sel, "text 10,0 'abc'", "text " + at(3) + ",0 'de'"}},
        {"starts inside", 5, 9,
         {"bar " + at(3) + bar + std::to_string(width("abcde") - width("abc")) + sel, "text 10,0 'abc'",
          "text " + at(3) + ",0 'de'"}},
        {"outside", 8, 10, {"text 10,0 'abcde'"}},
    };
    for (const auto& r : rows) {
        edit->set_selection(r.caret, r.anchor);
        recording_painter p;
        item.draw(p);
        EXPECT_EQ(p.calls, r.calls) << r.name;
    }
}

TEST_F(Items, ATabDrawsABarOnlyWhenTheSelectionHoldsIt)
{
    edit->insert_text(0, 0, "a\tb");
    edit->layout();
    qvedit::CItem* tab = edit->items()[1];
    const std::string bar = "bar " + std::to_string(width("a")) + ",0 " + std::to_string(tab->w) + "x20 210,210,240";
    // The tab spans 1 to 2. The selection 0 to 1 ends where it begins and 2 to 3 begins where it
    // ends, so neither holds it; 1 to 1 is empty.
    const struct {
        int caret, anchor;
        bool drawn;
    } rows[] = {{0, 3, true}, {1, 2, true}, {0, 1, false}, {2, 3, false}, {1, 1, false}};
    for (const auto& r : rows) {
        edit->set_selection(r.caret, r.anchor);
        recording_painter p;
        tab->draw(p);
        EXPECT_EQ(p.calls, r.drawn ? std::vector<std::string>{bar} : std::vector<std::string>{}) << r.caret << ".." << r.anchor;
    }
}

TEST_F(Items, AClickInEitherHalfOfACharacterPutsTheCaretBeforeIt)
{
    edit->insert_text(0, 0, "abc");
    const int b_left = width("a");
    const int b_width = width("ab") - b_left;
    // Points in the right half, the left half and on the very edge of "b" all give index 1; there
    // is no rounding to the nearer side.
    for (int x : {b_left + b_width * 3 / 4, b_left + b_width / 4, b_left}) {
        QTest::mouseClick(edit.get(), Qt::LeftButton, Qt::NoModifier, QPoint(x, 5));
        EXPECT_EQ(edit->caret(), 1) << "x " << x;
        EXPECT_EQ(edit->anchor(), 1);
    }
    // The last pixel of "c" still belongs to it, so the caret goes before it, at 2. This click
    // also sets the anchor that the shift click below relies on.
    QTest::mouseClick(edit.get(), Qt::LeftButton, Qt::NoModifier, QPoint(width("abc") - 1, 5));
    EXPECT_EQ(edit->caret(), 2);
    // Shift extends from the anchor.
    QTest::mouseClick(edit.get(), Qt::LeftButton, Qt::ShiftModifier, QPoint(1, 5));
    EXPECT_EQ(edit->caret(), 0);
    EXPECT_EQ(edit->anchor(), 2);
}

TEST_F(Items, APointRightOfAOneCharacterItemStaysWithinIt)
{
    QPixmap pm(10, 30);
    pm.fill(Qt::red);
    CPixmapItem item(edit.get(), pm);
    LayoutCursor c;
    item.layout(c);
    item.index = 3;
    EXPECT_EQ(item.index_at(paint::Pos2d(4, 5)), 3);
    EXPECT_EQ(item.index_at(paint::Pos2d(6, 5)), 3);
    // The result is held between index and index + length, here 3 and 4, however far away the
    // point is.
    EXPECT_EQ(item.index_at(paint::Pos2d(35, 5)), 4);
    EXPECT_EQ(item.index_at(paint::Pos2d(-20, 5)), 3);

    // A click right of a picture at the end of its line: the caret stands after the picture,
    // and what is typed next goes there.
    edit->insert_item(0, 0, new CPixmapItem(edit.get(), pm));
    edit->insert_text(1, 1, "\nabc");
    QTest::mouseClick(edit.get(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 25));
    EXPECT_EQ(edit->caret(), 1);
    QTest::keyClicks(edit.get(), "x");
    EXPECT_EQ(qvtest::item_list(*edit),
              std::vector<std::string>({"item", "text_item x", "line_item", "text_item abc", "line_item"}));
}

TEST_F(Items, APictureTakesItsSizeAndRaisesItsLine)
{
    QPixmap pm(10, 30);
    edit->insert_item(0, 0, new CPixmapItem(edit.get(), pm));
    edit->insert_text(1, 1, "a\nb");
    edit->layout();
    EXPECT_EQ(edit->items()[0]->w, 10);
    EXPECT_EQ(edit->items()[0]->h, 30);
    EXPECT_EQ(edit->items()[1]->x, 10);
    // Item 3 is "b", after the picture, "a" and the line item. Its line starts below the full 30
    // of the picture, not at 16.
    EXPECT_EQ(edit->items()[3]->y, 30);
    recording_painter p;
    edit->items()[0]->draw(p);
    EXPECT_EQ(p.calls, std::vector<std::string>({"pixmap 0,0 10x30"}));
}

} // namespace
