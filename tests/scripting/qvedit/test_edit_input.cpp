// The editing widget's input: caret keys, pages, the wheel, keeping the caret in view, and the
// input method's compositions.
#include "tests/scripting/qvedit/edit_test.h"

#include "scripting/qvedit/edit_listener.h"

#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QTextCharFormat>
#include <QWheelEvent>

namespace {

using Items = std::vector<std::string>;

class EditInput : public qvtest::EditFixture {
protected:
    // Lines "L00" .. "Lnn", each with its line break: line k starts at 4 k, y 16 k.
    void fill_lines(int n)
    {
        QString text;
        for (int i = 0; i < n; ++i)
            text += QString("L%1\n").arg(i, 2, 10, QLatin1Char('0'));
        edit->insert_text(0, 0, text);
        edit->set_selection(0, 0);
    }
    int caret_line() { return static_cast<int>(edit->pos_of_index(edit->caret()).y) / 16; }
    void wheel(int delta)
    {
        QWheelEvent e(QPointF(10, 10), QPointF(edit->mapToGlobal(QPoint(10, 10))), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(edit.get(), &e);
    }
    void compose(const QString& preedit, const QList<QInputMethodEvent::Attribute>& attributes = {},
                 const QString& commit = QString())
    {
        QInputMethodEvent e(preedit, attributes);
        if (!commit.isEmpty())
            e.setCommitString(commit);
        QApplication::sendEvent(edit.get(), &e);
    }
    QString all_text() { return edit->get_text(0, edit->total_length()); }
};

TEST_F(EditInput, ShiftRightSelectsAndAPlainLeftMovesFromTheCaret)
{
    edit->insert_text(0, 0, "abcdefgh");
    key(Qt::Key_Home);
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(edit->anchor(), 2);
    EXPECT_EQ(edit->caret(), 5);
    key(Qt::Key_Left);
    EXPECT_EQ(edit->caret(), 4);
    EXPECT_EQ(edit->anchor(), 4);
}

TEST_F(EditInput, UpAndDownKeepTheRememberedX)
{
    // A long line, a short one, a long one.
    edit->insert_text(0, 0, "abcdefghij\nab\nabcdefghij");
    edit->set_selection(5, 5);
    const int x = width("abcde");
    EXPECT_EQ(edit->caret_x(), x);
    key(Qt::Key_Down);
    // The end of the short line: its line break.
    EXPECT_EQ(edit->caret(), 13);
    EXPECT_TRUE(edit->find_item(13)->is_line_end());
    EXPECT_EQ(edit->caret_x(), x);
    key(Qt::Key_Up);
    EXPECT_EQ(edit->caret(), 5);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    EXPECT_EQ(edit->caret(), 19);
    // Down on the last line and Up on the first do nothing.
    key(Qt::Key_Down);
    EXPECT_EQ(edit->caret(), 19);
    edit->set_selection(3, 3);
    key(Qt::Key_Up);
    EXPECT_EQ(edit->caret(), 3);
    // Shift extends.
    key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(edit->anchor(), 3);
    EXPECT_EQ(edit->caret(), 13);
}

TEST_F(EditInput, HomeAndEndGoToTheEndsOfTheLine)
{
    edit->insert_text(0, 0, "abc\nde\tf\ng");
    // a0 b1 c2 \n3 d4 e5 \t6 f7 \n8 g9
    const struct {
        int from;
        Qt::Key key;
        int to;
    } rows[] = {{1, Qt::Key_Home, 0}, {1, Qt::Key_End, 3}, {3, Qt::Key_Home, 0}, {6, Qt::Key_Home, 4},
                {5, Qt::Key_End, 8},  {9, Qt::Key_End, 10}, {10, Qt::Key_Home, 9}, {0, Qt::Key_Left, 0},
                {10, Qt::Key_Right, 10}};
    for (const auto& r : rows) {
        edit->set_selection(r.from, r.from);
        key(r.key);
        EXPECT_EQ(edit->caret(), r.to) << r.from << " key " << r.key;
        EXPECT_EQ(edit->anchor(), r.to);
    }
    edit->set_selection(5, 5);
    key(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(edit->anchor(), 5);
    EXPECT_EQ(edit->caret(), 8);
}

TEST_F(EditInput, PagesMoveWholeLinesUntilHalfTheHeight)
{
    resize_to(300, 100);
    fill_lines(100);
    // Half the height is 50: four lines of 16.
    key(Qt::Key_PageDown);
    EXPECT_EQ(caret_line(), 4);
    key(Qt::Key_PageDown);
    EXPECT_EQ(caret_line(), 8);
    key(Qt::Key_PageUp);
    EXPECT_EQ(caret_line(), 4);
    edit->set_selection(8, 8);
    key(Qt::Key_PageUp);
    EXPECT_EQ(caret_line(), 0);
    // The end-of-file line is the last.
    edit->set_selection(4 * 98, 4 * 98);
    key(Qt::Key_PageDown);
    EXPECT_EQ(caret_line(), 100);
    EXPECT_TRUE(edit->find_item(edit->caret())->is_eof());
}

TEST_F(EditInput, AWheelNotchMovesTheCaretUntilTheViewScrolls)
{
    resize_to(300, 100);
    fill_lines(100);
    wheel(-240);
    // The caret leaves the view's lower margin (y > 80) on line 6, scrolling to 16, and the
    // second notch scrolls once more on line 7.
    EXPECT_EQ(caret_line(), 7);
    EXPECT_EQ(edit->scroll_y(), 32);
    EXPECT_EQ(edit->anchor(), edit->caret());
    wheel(120);
    EXPECT_EQ(caret_line(), 1);
    EXPECT_EQ(edit->scroll_y(), 0);
}

TEST_F(EditInput, AWheelNotchStopsAtTheLastLine)
{
    edit->insert_text(0, 0, "a\nb\nc");
    edit->set_selection(0, 0);
    wheel(-240);
    EXPECT_EQ(caret_line(), 2);
    EXPECT_EQ(edit->scroll_y(), 0);
    wheel(360);
    EXPECT_EQ(caret_line(), 0);
}

struct scroll_counter : qvedit::CEditListener {
    void scrolled() override { ++scrolls; }
    void changed() override { ++changes; }
    int scrolls = 0;
    int changes = 0;
};

TEST_F(EditInput, TheCaretIsKeptInViewWithItsMargins)
{
    resize_to(100, 100);
    scroll_counter counter;
    edit->add_listener(&counter);
    edit->insert_text(0, 0, QString(60, QLatin1Char('m')));
    EXPECT_EQ(counter.changes, 1);
    const int px = width(QString(60, QLatin1Char('m')));
    ASSERT_GT(px, 100);
    EXPECT_EQ(edit->scroll_x(), px - 100 + 50);
    EXPECT_EQ(counter.scrolls, 1);
    key(Qt::Key_Home);
    EXPECT_EQ(edit->scroll_x(), 0);
    EXPECT_EQ(counter.scrolls, 2);

    edit->set_selection(60, 60);
    edit->insert_text(60, 60, "\n");
    QString lines;
    for (int i = 0; i < 30; ++i)
        lines += "L\n";
    edit->insert_text(61, 61, lines);
    edit->set_selection(0, 0);
    EXPECT_EQ(edit->scroll_y(), 0);
    // Line 10: y 160 lies below the lower margin (100 - 20).
    edit->set_selection(61 + 2 * 9, 61 + 2 * 9);
    EXPECT_EQ(edit->pos_of_index(edit->caret()).y, 160);
    EXPECT_EQ(edit->scroll_y(), 160 - 100 + 20);
    // Line 3 (y 48) lies above the top: 20 pixels of margin above it.
    edit->set_selection(61 + 2 * 2, 61 + 2 * 2);
    EXPECT_EQ(edit->scroll_y(), 48 - 20);
    // From outside: the same offset again is no change.
    const int before = counter.scrolls;
    edit->set_scroll(paint::Pos2d(3.7, 40.2));
    EXPECT_EQ(edit->scroll_x(), 3);
    EXPECT_EQ(edit->scroll_y(), 40);
    edit->set_scroll(paint::Pos2d(3, 40));
    EXPECT_EQ(counter.scrolls, before + 1);
    edit->remove_listener(&counter);
    edit->set_scroll(paint::Pos2d(0, 0));
    EXPECT_EQ(counter.scrolls, before + 1);
}

// The selection colour in a column range of the first text row.
int selection_pixels(const QImage& shot, int x0, int x1)
{
    int n = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = std::max(0, x0); x < x1 && x < shot.width(); ++x)
            n += shot.pixel(x, y) == qRgb(210, 210, 240);
    return n;
}

TEST_F(EditInput, TheConvertingSegmentShowsAsSelectionAndTheCommitIsOneStep)
{
    type("z");
    compose("abcde");
    ASSERT_NE(edit->composition(), nullptr);
    EXPECT_EQ(all_text(), "zabcde");
    EXPECT_EQ(edit->caret(), 6);
    EXPECT_EQ(edit->undo_count(), 2);

    QTextCharFormat converting;
    converting.setBackground(QBrush(Qt::darkBlue));
    QTextCharFormat underlined;
    underlined.setFontUnderline(true);
    compose("abcde", {{QInputMethodEvent::TextFormat, 0, 2, underlined},
                      {QInputMethodEvent::TextFormat, 2, 2, converting},
                      {QInputMethodEvent::Cursor, 4, 1, QVariant()}});
    EXPECT_EQ(edit->caret(), 3);
    EXPECT_EQ(edit->anchor(), 5);
    const QImage shot = edit->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int x0 = static_cast<int>(edit->pos_of_index(3).x);
    const int x1 = static_cast<int>(edit->pos_of_index(5).x);
    ASSERT_GT(x1, x0);
    EXPECT_GT(selection_pixels(shot, x0, x1), 0);
    EXPECT_EQ(selection_pixels(shot, 0, x0), 0);
    EXPECT_EQ(selection_pixels(shot, x1, shot.width()), 0);

    // Without a highlighted segment the cursor attribute places the caret.
    compose("abcdef", {{QInputMethodEvent::Cursor, 2, 1, QVariant()}});
    EXPECT_EQ(edit->caret(), 3);
    EXPECT_EQ(edit->anchor(), 3);
    EXPECT_EQ(all_text(), "zabcdef");

    compose(QString(), {}, QString::fromUtf8("漢字"));
    EXPECT_EQ(edit->composition(), nullptr);
    EXPECT_EQ(all_text(), QString::fromUtf8("z漢字"));
    EXPECT_EQ(edit->caret(), 3);
    EXPECT_EQ(edit->anchor(), 3);
    EXPECT_EQ(edit->undo_count(), 2);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(all_text(), "z");
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(all_text(), QString::fromUtf8("z漢字"));
}

TEST_F(EditInput, ACommitWithoutACompositionIsTyped)
{
    compose(QString(), {}, "a\tb");
    EXPECT_EQ(qvtest::item_list(*edit), Items({"text_item a", "tab", "text_item b", "line_item"}));
    // A commit and a new pre-edit in one event.
    compose("k", {}, "c");
    EXPECT_EQ(all_text(), "a\tbck");
    EXPECT_NE(edit->composition(), nullptr);
    // A key ends the composition; its text stays.
    key(Qt::Key_End);
    EXPECT_EQ(edit->composition(), nullptr);
    EXPECT_EQ(all_text(), "a\tbck");
}

TEST_F(EditInput, ACancelledCompositionLeavesNothing)
{
    type("xy");
    compose("abc");
    compose(QString());
    EXPECT_EQ(all_text(), "xy");
    EXPECT_EQ(edit->caret(), 2);
    EXPECT_EQ(edit->composition(), nullptr);
    EXPECT_EQ(edit->undo_count(), 2);
    EXPECT_EQ(qvtest::item_list(*edit), Items({"text_item x", "text_item y", "line_item"}));

    // Over a selection: the selection stays replaced, and undo brings it back.
    edit->set_selection(0, 1);
    compose("Q");
    EXPECT_EQ(all_text(), "Qy");
    compose(QString());
    EXPECT_EQ(all_text(), "y");
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(all_text(), "xy");
}

TEST_F(EditInput, TheInputMethodAsksForTheCaretRectangleAndTheFont)
{
    type("ab");
    edit->grab();
    const int x = static_cast<int>(edit->pos_of_index(2).x);
    EXPECT_GT(x, 0);
    const QRect r = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    EXPECT_EQ(r, QRect(x, 0, 100, 20));
    EXPECT_EQ(edit->inputMethodQuery(Qt::ImFont).value<QFont>(), edit->font());
    EXPECT_FALSE(edit->inputMethodQuery(Qt::ImSurroundingText).isValid());
    edit->set_scroll(paint::Pos2d(1, 0));
    edit->grab();
    EXPECT_EQ(edit->inputMethodQuery(Qt::ImCursorRectangle).toRect(), QRect(x - 1, 0, 100, 20));
}

} // namespace
