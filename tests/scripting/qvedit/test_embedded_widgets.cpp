// Widgets in the text: a combo box follows the text and the scrolling, hides with its item and
// comes back with undo, and everything goes with the editor.
#include "tests/scripting/qvedit/edit_test.h"

#include "scripting/qvedit/edit_listener.h"

#include <QComboBox>

namespace {

using qvedit::CWidgetItem;

class EmbeddedWidgets : public qvtest::EditFixture {
protected:
    // "label " and a 200 x 20 combo box on the first line, "next" on the second.
    QComboBox* add_combo_line()
    {
        edit->insert_text(0, 0, "label ");
        auto* combo = new QComboBox;
        combo->resize(200, 20);
        edit->insert_item(6, 6, new CWidgetItem(edit.get(), combo));
        edit->insert_text(7, 7, "\nnext");
        return combo;
    }
};

TEST_F(EmbeddedWidgets, AComboFollowsTheTextAndTheScrolling)
{
    QComboBox* combo = add_combo_line();
    EXPECT_EQ(combo->parent(), edit.get());
    EXPECT_TRUE(combo->isVisible());
    const int x = width("label ");
    EXPECT_EQ(combo->pos(), QPoint(x, 0));
    // The second line lies 20 lower: the combo's height.
    EXPECT_EQ(edit->pos_of_index(8).y, 20);

    edit->insert_text(0, 0, "\n");
    EXPECT_EQ(combo->pos(), QPoint(x, 16));

    // The widgets have moved by the time the listeners hear of the scroll.
    struct position_spy : qvedit::CEditListener {
        void scrolled() override { seen = combo->pos(); }
        QComboBox* combo = nullptr;
        QPoint seen;
    } spy;
    spy.combo = combo;
    edit->add_listener(&spy);
    edit->set_scroll(paint::Pos2d(5, 10));
    EXPECT_EQ(spy.seen, QPoint(x - 5, 6));
    EXPECT_EQ(combo->pos(), QPoint(x - 5, 6));
    edit->remove_listener(&spy);
}

TEST_F(EmbeddedWidgets, AComboMovesOnlyWhileItOrItsPlaceIsInView)
{
    QComboBox* combo = add_combo_line();
    const int x = width("label ");
    // Its place has left the view, but the widget still shows: it moves away with the text.
    edit->set_scroll(paint::Pos2d(0, 500));
    EXPECT_EQ(combo->pos(), QPoint(x, -500));
    // Neither its place nor the widget reaches the view from y 1000: it stays.
    edit->set_scroll(paint::Pos2d(0, 1000));
    EXPECT_EQ(combo->pos(), QPoint(x, -500));
    edit->set_scroll(paint::Pos2d(0, 0));
    EXPECT_EQ(combo->pos(), QPoint(x, 0));
}

TEST_F(EmbeddedWidgets, ADeletedComboHidesAndUndoShowsItAgainAtItsPlace)
{
    QComboBox* combo = add_combo_line();
    edit->set_selection(5, 8);
    QTest::keyClick(edit.get(), Qt::Key_Delete);
    EXPECT_EQ(edit->get_text(0, edit->total_length()), "labelnext");
    EXPECT_FALSE(combo->isVisible());
    EXPECT_EQ(combo->parent(), edit.get());
    QTest::keyClick(edit.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit->get_text(0, edit->total_length()), "label ?\nnext");
    EXPECT_TRUE(combo->isVisible());
    EXPECT_EQ(combo->pos(), QPoint(width("label "), 0));
    // Redo hides it again.
    QTest::keyClick(edit.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(combo->isVisible());
}

struct counting_combo : QComboBox {
    counting_combo() { ++alive; }
    ~counting_combo() override { --alive; }
    static int alive;
};
int counting_combo::alive = 0;

struct counting_picture : qvedit::CPixmapItem {
    counting_picture(qvedit::CEdit* owner) : CPixmapItem(owner, QPixmap(8, 8)) { ++alive; }
    ~counting_picture() override { --alive; }
    static int alive;
};
int counting_picture::alive = 0;

TEST(EmbeddedWidgetsLifetime, DestroyingTheEditorDeletesEveryItemAndWidget)
{
    qvtest::gui_app();
    {
        qvedit::CEdit edit;
        for (int i = 0; i < 3; ++i) {
            edit.insert_item(edit.caret(), edit.caret(), new CWidgetItem(&edit, new counting_combo));
            edit.insert_item(edit.caret(), edit.caret(), new counting_picture(&edit));
        }
        EXPECT_EQ(counting_combo::alive, 3);
        EXPECT_EQ(counting_picture::alive, 3);
        // One combo and one picture deleted by edits (held by undo records), one picture put
        // back on the redo list by an undo.
        edit.insert_text(0, 2, QString());
        edit.insert_item(edit.caret(), edit.caret(), new counting_picture(&edit));
        edit.undo();
        EXPECT_EQ(edit.redo_count(), 1);
        EXPECT_EQ(counting_picture::alive, 4);
        // A widget item made but never inserted leaves its combo to the editor as well.
        delete new CWidgetItem(&edit, new counting_combo);
        EXPECT_EQ(counting_combo::alive, 4);
    }
    EXPECT_EQ(counting_combo::alive, 0);
    EXPECT_EQ(counting_picture::alive, 0);

    // A widget without a Qt parent goes with its item.
    qvedit::CEdit edit;
    auto* item = new CWidgetItem(&edit, new counting_combo);
    item->widget()->setParent(nullptr);
    delete item;
    EXPECT_EQ(counting_combo::alive, 0);
}

} // namespace
