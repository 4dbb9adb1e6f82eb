// The editing widget's document: what a new editor shows, typing, pasting, deleting, the
// clipboard, get_text, and the undo and redo lists.
#include "tests/scripting/qvedit/edit_test.h"

#include "ui/widgets/base/painter.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QPainter>

namespace {

using Items = std::vector<std::string>;

// Each test runs on a fresh fixture, so it starts with an editor of its own whose text, undo list
// and redo list are empty. The clipboard belongs to the application and outlives a test, so a test
// that pastes first puts its own content there, with setText or with a copy or cut.
class Edit : public qvtest::EditFixture {};

TEST_F(Edit, ANewEditorShowsTheEndOfFileMarkWithTheCaretAtItsLeft)
{
    // The item list of an empty document still holds the end-of-file item, which describes itself
    // as "line_item" just as a line break does. It adds nothing to total_length().
    EXPECT_EQ(qvtest::item_list(*edit), Items({"line_item"}));
    EXPECT_TRUE(edit->items()[0]->is_eof());
    EXPECT_EQ(edit->total_length(), 0);
    EXPECT_EQ(edit->caret(), 0);
    EXPECT_EQ(edit->focusPolicy(), Qt::ClickFocus);
    EXPECT_TRUE(edit->testAttribute(Qt::WA_InputMethodEnabled));

    const QImage shot = edit->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The same picture drawn by hand: the background the editor leaves, the mark with its top
    // at (0, 0) in the editor's font, a black caret bar 1 x 16 at x 0.
    QImage expected(shot.size(), QImage::Format_RGB32);
    // The background is sampled from the bottom right corner, away from the mark and the caret, so
    // the test does not depend on a particular colour.
    expected.fill(shot.pixel(shot.width() - 1, shot.height() - 1));
    {
        QPainter p(&expected);
        p.setFont(edit->font());
        draw_text_at(p, 0, 0, "[EOF]");
        // The bar goes on after the text, so it covers whatever part of the mark reaches into
        // column 0.
        fill_rect_rgb(p, 0, 0, 1, 16, paint::Rgb(0, 0, 0));
    }
    for (int y = 0; y < 16; ++y)
        EXPECT_EQ(shot.pixel(0, y), qRgb(0, 0, 0)) << "caret row " << y;
    ASSERT_EQ(shot.size(), expected.size());
    // Mismatches are summed so that a wrong picture gives one failure with a pixel count instead
    // of one failure per pixel.
    int differing = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            differing += shot.pixel(x, y) != expected.pixel(x, y);
    EXPECT_EQ(differing, 0);
    // The background is not black, so the comparison sees the mark and the caret apart.
    EXPECT_NE(expected.pixel(shot.width() - 1, shot.height() - 1), qRgb(0, 0, 0));
}

TEST_F(Edit, TypedKeysBecomeItemsAndEachIsOneUndoStep)
{
    type("ab");
    key(Qt::Key_Return);
    type("c");
    EXPECT_EQ(qvtest::item_list(*edit), Items({"text_item a", "text_item b", "line_item", "text_item c", "line_item"}));
    EXPECT_EQ(edit->get_text(0, 4), "ab\nc");
    // The two ends may come in either order.
    EXPECT_EQ(edit->get_text(4, 0), "ab\nc");
    EXPECT_EQ(edit->caret(), 4);
    // Four keys, four steps: a, b, the line break and c.
    EXPECT_EQ(edit->undo_count(), 4);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(qvtest::item_list(*edit), Items({"text_item a", "text_item b", "line_item", "line_item"}));
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(qvtest::item_list(*edit), Items({"text_item a", "text_item b", "line_item"}));
    // The second undo took out the line break at index 2, so the caret is back where Return was
    // pressed.
    EXPECT_EQ(edit->caret(), 2);
    // And back again.
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(edit->get_text(0, edit->total_length()), "ab\nc");
    EXPECT_EQ(edit->redo_count(), 0);
}

TEST_F(Edit, APasteSplitsLineBreaksAndTabsAndIsOneUndoStep)
{
    QApplication::clipboard()->setText(QString("x\r\ny\rz\tw"));
    key(Qt::Key_V, Qt::ControlModifier);
    // CR LF counts as one break and so does a lone CR. That makes seven items (x, break, y, break,
    // z, tab, w) before the end-of-file item, hence the caret at 7.
    EXPECT_EQ(qvtest::item_list(*edit),
              Items({"text_item x", "line_item", "text_item y", "line_item", "text_item z", "tab", "text_item w", "line_item"}));
    EXPECT_EQ(edit->caret(), 7);
    // A break reads back as a single "\n", whichever form was pasted.
    EXPECT_EQ(edit->get_text(0, 7), "x\ny\nz\tw");
    EXPECT_EQ(edit->undo_count(), 1);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(qvtest::item_list(*edit), Items({"line_item"}));

    // A lone LF, and an empty clipboard pastes nothing.
    QApplication::clipboard()->setText(QString("\n"));
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(qvtest::item_list(*edit), Items({"line_item", "line_item"}));
    QApplication::clipboard()->clear();
    key(Qt::Key_V, Qt::ControlModifier);
    // The first paste was undone, so the one step left is the lone LF; the empty paste added none.
    EXPECT_EQ(edit->undo_count(), 1);
}

TEST_F(Edit, CopyAndCutPutTheSelectionOnTheClipboard)
{
    edit->insert_text(0, 0, "one\ttwo\nthree");
    // The range is half-open: index 2 is the "e", 7 the line break and 8 the "t" of "three", while
    // the "h" at 9 stays out.
    edit->set_selection(2, 9);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "e\ttwo\nt");
    EXPECT_EQ(edit->get_text(0, edit->total_length()), "one\ttwo\nthree");
    key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit->get_text(0, edit->total_length()), "onhree");
    EXPECT_EQ(edit->caret(), 2);
    EXPECT_EQ(edit->anchor(), 2);
    // The cut left the caret at 2 in "onhree"; End takes it to 6, so the paste lands after the
    // last letter.
    key(Qt::Key_End);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->get_text(0, edit->total_length()), "onhreee\ttwo\nt");
    // Without a selection nothing is copied or cut.
    QApplication::clipboard()->setText("kept");
    // If an empty selection were copied, it would overwrite "kept".
    key(Qt::Key_C, Qt::ControlModifier);
    key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "kept");
}

TEST_F(Edit, GetTextReadsAcrossItems)
{
    edit->insert_text(0, 0, "abc\tde\nfg");
    QPixmap pm(4, 4);
    // Equal ends replace nothing. The pixmap takes one index, moving "c" from 2 to 3 and the
    // length from 9 to 10, and get_text() gives it as "?".
    edit->insert_item(2, 2, new qvedit::CPixmapItem(edit.get(), pm));
    // ab ? c \t de \n fg
    const struct {
        int a, b;
        const char* text;
    } rows[] = {{0, 0, ""}, {0, 1, "a"}, {1, 2, "b"}, {2, 3, "?"}, {1, 4, "b?c"}, {4, 8, "\tde\n"},
                {5, 6, "d"}, {6, 10, "e\nfg"}, {0, 10, "ab?c\tde\nfg"}, {10, 10, ""}};
    for (const auto& r : rows)
        EXPECT_EQ(edit->get_text(r.a, r.b).toStdString(), r.text) << r.a << ".." << r.b;
}

TEST_F(Edit, DeletingAtTheEndsDoesNothing)
{
    key(Qt::Key_Backspace);
    key(Qt::Key_Delete);
    // A key with nothing to remove must not leave an empty step on the undo list.
    EXPECT_EQ(edit->undo_count(), 0);
    type("ab");
    key(Qt::Key_Delete);
    EXPECT_EQ(edit->get_text(0, 2), "ab");
    key(Qt::Key_Home);
    key(Qt::Key_Backspace);
    EXPECT_EQ(edit->get_text(0, 2), "ab");
    // Both steps come from typing "ab"; the Delete and the Backspace at the ends added none.
    EXPECT_EQ(edit->undo_count(), 2);
    // Inside the text they take one character each; with a selection, the selection.
    key(Qt::Key_Delete);
    EXPECT_EQ(qvtest::item_list(*edit), Items({"text_item b", "line_item"}));
    type("xyz");
    key(Qt::Key_Left, Qt::ShiftModifier);
    key(Qt::Key_Left, Qt::ShiftModifier);
    key(Qt::Key_Backspace);
    // Typing gave "xyzb" with the caret at 3; two Shift+Left select 1..3, so Backspace removes
    // "yz" in one go.
    EXPECT_EQ(edit->get_text(0, edit->total_length()), "xb");
}

TEST_F(Edit, TypingEmptiesTheRedoList)
{
    type("abc");
    key(Qt::Key_Z, Qt::ControlModifier);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit->redo_count(), 2);
    type("q");
    EXPECT_EQ(edit->redo_count(), 0);
    // The redo list is empty by now, so this key must leave "aq" alone.
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(edit->get_text(0, edit->total_length()), "aq");
    // Undo and redo on empty lists do nothing.
    edit->redo();
    // Two steps remain, "a" and "q", so the last three calls meet an empty list.
    for (int i = 0; i < 5; ++i)
        edit->undo();
    EXPECT_EQ(edit->total_length(), 0);
    EXPECT_EQ(edit->undo_count(), 0);
}

TEST_F(Edit, TheUndoListKeepsTheLimitAndOneMore)
{
    // Every call is a step of its own: 1005 steps with room for 1001 drops the first four, and
    // their letters can no longer be undone.
    for (int i = 0; i < 1005; ++i)
        edit->insert_text(edit->caret(), edit->caret(), "a");
    EXPECT_EQ(edit->undo_count(), qvedit::CEdit::undo_limit + 1);
    EXPECT_EQ(edit->undo_count(), 1001);
    while (edit->undo_count() > 0)
        edit->undo();
    // The four oldest edits are gone for good.
    EXPECT_EQ(edit->total_length(), 4);
}

TEST_F(Edit, AReplacedSelectionComesBackOnUndo)
{
    edit->insert_text(0, 0, "hello\tworld");
    // Indices 3 to 7 hold "lo", the tab and "wo", so typing P leaves "hel", "P" and "rld".
    edit->set_selection(3, 8);
    type("P");
    EXPECT_EQ(edit->get_text(0, edit->total_length()), "helPrld");
    EXPECT_EQ(edit->caret(), 4);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit->get_text(0, edit->total_length()), "hello\tworld");
    // Removing the selection and inserting the letter are one step, so a single undo reverts both
    // and puts the caret back at the selection's end.
    EXPECT_EQ(edit->caret(), 8);
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(edit->get_text(0, edit->total_length()), "helPrld");
}

TEST_F(Edit, ControlKeysAndEscapeTypeNothing)
{
    key(Qt::Key_Escape);
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_Tab);
    // The tab shows that keys do reach the editor, and that Tab types an item instead of moving
    // the focus.
    EXPECT_EQ(qvtest::item_list(*edit), Items({"tab", "line_item"}));
}

} // namespace
