// The scroll area around the editing widget: its bars follow the editor's offset and text, a
// bar move scrolls the editor (and its rendering) once, without looping back, and the page and
// line steps follow the view's size.
#include "tests/scripting/qvedit/edit_test.h"

#include "scripting/qvedit/edit_area.h"

#include <QClipboard>
#include <QPointer>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>

namespace {

// Lines "line 0" .. "line n-1" joined by line breaks: 16 pixels apart, the last 20 high.
QString lines(int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QStringLiteral("line %1").arg(i);
    return out.join(QLatin1Char('\n'));
}

class EditArea : public ::testing::Test, public qvtest::with_gui_app {
protected:
    EditArea()
    {
        area.resize(300, 200);
        area.show();
        qvtest::settle();
    }
    qvedit::CEdit* edit() const { return area.edit(); }
    QScrollBar* vbar() const { return area.verticalScrollBar(); }
    // The editor's visible height and the vertical range it should have.
    int expected_vmax() const { return std::max(0, edit()->content_height() - edit()->height() / 2); }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(edit(), k, mods); }

    qvedit::Edit area;
};

TEST_F(EditArea, TheEditorFillsTheViewportAndTheAreaHasNoFrame)
{
    EXPECT_EQ(edit()->parentWidget(), area.viewport());
    EXPECT_EQ(edit()->geometry(), QRect(QPoint(0, 0), area.viewport()->size()));
    EXPECT_EQ(area.viewport()->size(), QSize(300, 200)); // no bar while the text fits
    area.set_text(lines(40));
    qvtest::settle();
    EXPECT_TRUE(vbar()->isVisible());
    EXPECT_EQ(edit()->geometry(), QRect(QPoint(0, 0), area.viewport()->size()));
}

TEST_F(EditArea, DraggingTheBarScrollsTheEditorOnceAndTheTextMovesUp)
{
    area.set_text(lines(40));
    edit()->set_selection(0, 0); // back to the top with the caret
    qvtest::settle();
    ASSERT_EQ(vbar()->value(), 0);
    const QImage before = edit()->grab().toImage();
    QSignalSpy moves(vbar(), &QScrollBar::valueChanged);
    vbar()->setSliderDown(true);
    vbar()->setSliderPosition(40);
    vbar()->setSliderDown(false);
    qvtest::settle();
    EXPECT_EQ(moves.count(), 1); // the editor's answer sets the value the bar already has
    EXPECT_EQ(edit()->scroll_y(), 40);
    EXPECT_EQ(vbar()->value(), 40);

    // Every row of the new rendering is the row 40 lower of the old one.
    const QImage after = edit()->grab().toImage();
    ASSERT_EQ(after.size(), before.size());
    int differing = 0;
    for (int y = 0; y + 40 < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            differing += after.pixel(x, y) != before.pixel(x, y + 40);
    EXPECT_EQ(differing, 0);
    EXPECT_NE(after, before);

    // The horizontal bar likewise.
    area.set_text(QString(200, QLatin1Char('w')));
    QSignalSpy hmoves(area.horizontalScrollBar(), &QScrollBar::valueChanged);
    area.horizontalScrollBar()->setValue(30);
    EXPECT_EQ(hmoves.count(), 1);
    EXPECT_EQ(edit()->scroll_x(), 30);
}

TEST_F(EditArea, TheBarFollowsTheCaretPastTheBottomWithOneSignalAMove)
{
    area.resize(300, 100);
    qvtest::settle();
    QSignalSpy moves(vbar(), &QScrollBar::valueChanged);
    int moved = 0;
    for (int i = 0; i < 10; ++i) {
        QTest::keyClicks(edit(), "x");
        const int before = edit()->scroll_y();
        key(Qt::Key_Return);
        if (edit()->scroll_y() != before) {
            ++moved;
            EXPECT_EQ(moves.count(), moved) << "line " << i;
        }
        EXPECT_EQ(vbar()->value(), edit()->scroll_y()) << "line " << i;
        const double caret_y = edit()->pos_of_index(edit()->caret()).y;
        EXPECT_LE(caret_y, edit()->scroll_y() + edit()->height() - 20) << "line " << i;
    }
    EXPECT_GT(moved, 0);
    EXPECT_GT(vbar()->value(), 0);
}

TEST_F(EditArea, TheVerticalRangeStopsWithTheTextAtMidView)
{
    // (lines, view height, range maximum): n lines reach 16 (n - 1) + 20 pixels.
    struct Case {
        int lines, view, vmax;
    };
    const Case cases[] = {
        {6, 300, 0},    // 100 high, less than half the view
        {9, 300, 0},    // 148, still less
        {40, 300, 494}, // 644 - 150
        {40, 200, 544}, // 644 - 100
    };
    for (const Case& c : cases) {
        // The view keeps its height (any text shows the horizontal bar).
        area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.resize(300, c.view);
        area.set_text(lines(c.lines));
        qvtest::settle();
        EXPECT_EQ(edit()->content_height(), 16 * (c.lines - 1) + 20) << c.lines;
        EXPECT_EQ(vbar()->minimum(), 0) << c.lines;
        EXPECT_EQ(vbar()->maximum(), c.vmax) << c.lines << " lines in " << c.view;
    }
}

TEST_F(EditArea, ResizingSetsHalfViewPagesAndSixteenPixelLines)
{
    for (QSize size : {QSize(400, 200), QSize(250, 90)}) {
        area.resize(size);
        qvtest::settle();
        ASSERT_EQ(edit()->size(), size);
        EXPECT_EQ(area.horizontalScrollBar()->pageStep(), size.width() / 2);
        EXPECT_EQ(vbar()->pageStep(), size.height() / 2);
        EXPECT_EQ(area.horizontalScrollBar()->singleStep(), 16);
        EXPECT_EQ(vbar()->singleStep(), 16);
    }
}

TEST_F(EditArea, TheRangesTrackEveryEdit)
{
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    qvtest::settle();
    for (int i = 0; i < 20; ++i) {
        key(Qt::Key_Return);
        EXPECT_EQ(vbar()->maximum(), expected_vmax()) << "after line break " << i;
    }
    EXPECT_GT(vbar()->maximum(), 0);
    edit()->insert_text(edit()->caret(), edit()->caret(), QString(60, QLatin1Char('m')));
    EXPECT_EQ(area.horizontalScrollBar()->maximum(), edit()->content_width());
    for (int i = 0; i < 21; ++i) {
        key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(vbar()->maximum(), expected_vmax()) << "after undo " << i;
    }
    EXPECT_EQ(vbar()->maximum(), 0);
    EXPECT_EQ(area.horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(edit()->scroll_y(), vbar()->value());
}

// A paste scrolls before it reports the longer text: the bar must not pull the view back to
// its old range, away from the caret.
TEST_F(EditArea, ALongPasteLeavesTheCaretInViewAndTheBarWithIt)
{
    area.resize(300, 100);
    qvtest::settle();
    QGuiApplication::clipboard()->setText(lines(60) + "\n");
    key(Qt::Key_V, Qt::ControlModifier);
    const int caret_y = static_cast<int>(edit()->pos_of_index(edit()->caret()).y);
    EXPECT_EQ(caret_y, 60 * 16);
    EXPECT_GE(caret_y, edit()->scroll_y());
    EXPECT_LE(caret_y, edit()->scroll_y() + edit()->height() - 20);
    EXPECT_EQ(vbar()->value(), edit()->scroll_y());
    // Back to the top with the caret.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit()->scroll_y(), 0);
    EXPECT_EQ(vbar()->value(), 0);
}

TEST_F(EditArea, SetTextReplacesTheDocumentAsOneStepAndKeepsTheEnd)
{
    QTest::keyClicks(edit(), "old");
    area.set_text("a\tb\r\nc");
    EXPECT_EQ(qvtest::item_list(*edit()),
              (std::vector<std::string>{"text_item a", "tab", "text_item b", "line_item", "text_item c", "line_item"}));
    EXPECT_TRUE(edit()->items().back()->is_eof());
    EXPECT_EQ(edit()->get_text(0, edit()->total_length()), "a\tb\nc");
    area.set_text(QString());
    EXPECT_EQ(edit()->items().size(), 1);
    EXPECT_TRUE(edit()->items().back()->is_eof());
    edit()->undo();
    EXPECT_EQ(edit()->get_text(0, edit()->total_length()), "a\tb\nc");
    edit()->undo();
    EXPECT_EQ(edit()->get_text(0, edit()->total_length()), "old");
    // The end-of-file item still lays out, paints and finds the caret.
    EXPECT_NE(edit()->find_item(99), nullptr);
    EXPECT_FALSE(edit()->grab().isNull());
}

TEST(EditAreaLife, TheViewportAndTheEditorDieWithTheArea)
{
    qvtest::gui_app();
    auto* area = new qvedit::Edit;
    // The editing widget dies with the area (viewport, then editor, through the Qt parents).
    QPointer<QWidget> editor = area->edit();
    QPointer<QWidget> viewport = area->edit_viewport();
    EXPECT_EQ(area->viewport(), viewport.data());
    delete area;
    EXPECT_TRUE(editor.isNull());
    EXPECT_TRUE(viewport.isNull());
}

} // namespace
