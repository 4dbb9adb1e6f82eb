// The property editor: captions and bound combo boxes laid out as a text, choices written to
// their settings only on apply, additions undone like any edit, combos that never take focus.
#include "tests/scripting/qvedit/edit_test.h"

#include "scripting/qvedit/qv_edit.h"

#include <QScrollBar>

namespace {

class PropertyEditor : public ::testing::Test, public qvtest::with_gui_app {
protected:
    PropertyEditor()
    {
        form.resize(400, 200);
        form.show();
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        qvtest::settle();
    }
    qvedit::CEdit* edit() const { return form.edit(); }
    int width(const QString& text) const { return edit()->fontMetrics().horizontalAdvance(text); }

    qv::QVEdit form;
};

TEST_F(PropertyEditor, CaptionsAndCombosFollowOneAnotherAsAText)
{
    int a = 0, b = 1;
    form.add_text("first ");
    qv::EditSelectInt* one = form.add_select_int("a", 0, "b", 1, &a);
    form.add_text(" after\nsecond ");
    qv::EditSelectInt* two = form.add_select_int("c", 0, "d", 1, &b);
    form.add_text("\nthird");
    qvtest::settle();
    EXPECT_EQ(qvtest::item_list(*edit()),
              (std::vector<std::string>{"text_item first ", "item", "text_item  after", "line_item", "text_item second ",
                                        "item", "line_item", "text_item third", "line_item"}));
    ASSERT_EQ(form.selects.size(), 2);
    EXPECT_EQ(form.selects[0], one);
    EXPECT_EQ(form.selects[1], two);
    EXPECT_EQ(one->parent(), edit());
    EXPECT_EQ(one->geometry(), QRect(width("first "), 0, 200, 20));
    // Text after a combo goes on beyond it; each combo raises its line to 20 pixels.
    EXPECT_EQ(edit()->pos_of_index(7).x, width("first ") + 200);
    EXPECT_EQ(edit()->pos_of_index(7).y, 0);
    EXPECT_EQ(two->geometry(), QRect(width("second "), 20, 200, 20));
    EXPECT_EQ(edit()->pos_of_index(edit()->total_length() - 5).y, 40); // "third"
    EXPECT_TRUE(one->isVisible());
    EXPECT_EQ(one->currentText(), "a");
    EXPECT_EQ(two->currentText(), "d");
    // The view scrolls its combos with the text.
    form.verticalScrollBar()->setRange(0, 100);
    form.verticalScrollBar()->setValue(12);
    EXPECT_EQ(two->pos(), QPoint(width("second "), 8));
}

TEST_F(PropertyEditor, AComboShowsItsSettingAndWritesItOnlyOnApply)
{
    // (setting, entry shown, value written by apply without a choice)
    struct Case {
        int setting;
        const char* shown;
    };
    for (const Case& c : {Case{1, "int"}, Case{0, "float"}, Case{7, "float"}, Case{-1, "float"}}) {
        qv::QVEdit editor;
        int setting = c.setting;
        qv::EditSelectInt* select = editor.add_select_int("float", 0, "int", 1, &setting);
        EXPECT_EQ(select->currentText(), c.shown) << c.setting;
        EXPECT_EQ(select->value, c.setting) << c.setting; // no match keeps the setting's value
        EXPECT_EQ(select->itemData(1, Qt::UserRole).toInt(), 1);
        editor.apply();
        EXPECT_EQ(setting, c.setting) << "written back unchanged";

        select->setCurrentIndex(c.setting == 1 ? 0 : 1);
        const int chosen = c.setting == 1 ? 0 : 1;
        EXPECT_EQ(select->value, chosen);
        EXPECT_EQ(setting, c.setting) << "a choice alone writes nothing";
        editor.apply();
        EXPECT_EQ(setting, chosen);
    }
    // Of two entries with the setting's value, the last shows.
    int twice = 5;
    qv::QVEdit editor;
    EXPECT_EQ(editor.add_select_int("x", 5, "y", 5, &twice)->currentIndex(), 1);
}

TEST_F(PropertyEditor, UndoTakesOutTheComboThenTheCaption)
{
    int setting = 1;
    form.add_text("layer transparency ");
    qv::EditSelectInt* select = form.add_select_int("float", 0, "int", 1, &setting);
    qvtest::settle();
    QTest::mouseClick(edit(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 100));
    EXPECT_EQ(QApplication::focusWidget(), edit());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(qvtest::item_list(*edit()), (std::vector<std::string>{"text_item layer transparency ", "line_item"}));
    EXPECT_FALSE(select->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(qvtest::item_list(*edit()), (std::vector<std::string>{"line_item"}));
    // And back.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(select->isVisible());
    EXPECT_EQ(select->pos(), QPoint(width("layer transparency "), 0));
}

TEST_F(PropertyEditor, CombosNeverTakeTheKeyboardFocus)
{
    int setting = 0;
    form.add_text("x ");
    qv::EditSelectInt* select = form.add_select_int("float", 0, "int", 1, &setting);
    qvtest::settle();
    EXPECT_EQ(select->focusPolicy(), Qt::NoFocus);
    form.setFocus();
    EXPECT_EQ(QApplication::focusWidget(), edit()); // the area hands its focus to the editor
    QTest::keyClick(edit(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), edit()); // a tab is text here
    QTest::mouseClick(select, Qt::LeftButton, Qt::NoModifier, QPoint(100, 10));
    EXPECT_NE(QApplication::focusWidget(), select);
    select->hidePopup();
}

} // namespace
