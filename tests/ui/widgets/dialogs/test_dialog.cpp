// The dialog framework: the rows' layout at any size, run's answers, the number field and the
// geometry kept in the layout settings within the desktop.
#include "tests/support/dialog_support.h"
#include "tests/support/gui_app.h"
#include "ui/widgets/dialogs/dialog.h"
#include "ui/widgets/dialogs/widget_geometry.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using qvtest::SettingsGuard;
using qvtest::VirtualScreen;

// A dialog of OK/Cancel and one caption row, shown at the size.
struct OneRowDialog {
    // The row order matters: the buttons are added first, so the caption row starts level with OK
    // at the top instead of below it.
    explicit OneRowDialog(int w, int h)
    {
        dialog.add_ok_cancel();
        caption = dialog.add_labeled("caption", field);
        dialog.resize(w, h);
        dialog.show();
        qvtest::settle();
    }
    QVDialog dialog;
    // Created without a parent; once it is added as a row the dialog is its parent and deletes it,
    // so nothing here does.
    QLineEdit* field = new QLineEdit;
    QLabel* caption = nullptr;
    // The dialog is only asked for its OK button by member, so Cancel is found as the second push
    // button among the children. This holds while OK is created before Cancel and no other button
    // is added ahead of them.
    QPushButton* cancel() const { return dialog.findChildren<QPushButton*>().at(1); }
};

TEST(QVDialog, RowsStandWhereTheLayoutPutsThemAtEverySize)
{
    qvtest::gui_app();
    OneRowDialog d(300, 100);
    ASSERT_NE(d.dialog.ok_button, nullptr);
    // The right margin is 10 and a button is 100 wide, so at width 300 the left edge is 300 - 10 -
    // 100 = 190.
    EXPECT_EQ(d.dialog.ok_button->geometry(), QRect(190, 10, 100, 20));
    EXPECT_EQ(d.cancel()->geometry(), QRect(190, 40, 100, 20));
    EXPECT_EQ(d.caption->geometry(), QRect(10, 10, 50, 20));
    EXPECT_EQ(d.field->geometry(), QRect(60, 10, 100, 20));
    EXPECT_EQ(d.dialog.ok_button->text(), "&Ok");
    EXPECT_EQ(d.cancel()->text(), "&Cancel");
    // Each resize moves the buttons with the right edge; the field keeps its width.
    for (int w : {180, 420, 900}) {
        // At 180 the buttons start at 70 while the field still spans 60 to 160: the field is
        // expected to keep its 100 pixels even where the two overlap.
        d.dialog.resize(w, 150);
        qvtest::settle();
        EXPECT_EQ(d.dialog.ok_button->geometry(), QRect(w - 110, 10, 100, 20)) << w;
        EXPECT_EQ(d.cancel()->geometry(), QRect(w - 110, 40, 100, 20)) << w;
        EXPECT_EQ(d.field->geometry(), QRect(60, 10, 100, 20)) << w;
    }
}

TEST(QVDialog, RowOrderDecidesTheLook)
{
    qvtest::gui_app();
    // A full-width row first spans the width; the buttons come one row lower, and the rows
    // after them stop 100 short of the margin.  A wider caption column moves the fields.
    QVDialog dialog;
    dialog.label_width = 70;
    auto* top = new QLabel("top");
    auto* below = new QLabel("below");
    auto* field = new QLineEdit;
    dialog.add_widget(top);
    dialog.add_ok_cancel();
    dialog.add_widget(below);
    QLabel* caption = dialog.add_labeled("x", field);
    dialog.resize(400, 200);
    dialog.show();
    qvtest::settle();
    // Full width is 400 less a margin of 10 on both sides. The next row starts at 10 + 20 + 5 =
    // 35.
    EXPECT_EQ(top->geometry(), QRect(10, 10, 380, 20));
    EXPECT_EQ(dialog.ok_button->geometry(), QRect(290, 35, 100, 20));
    // Shares its line with OK and ends at 10 + 280 = 290, exactly where the buttons begin.
    EXPECT_EQ(below->geometry(), QRect(10, 35, 280, 20));
    EXPECT_EQ(caption->geometry(), QRect(10, 60, 70, 20));
    EXPECT_EQ(field->geometry(), QRect(80, 60, 100, 20));
    for (QWidget* w : {static_cast<QWidget*>(top), static_cast<QWidget*>(below), static_cast<QWidget*>(field)})
        EXPECT_EQ(w->parentWidget(), &dialog);
}

TEST(QVDialog, RunAnswersOneForOkAndTwoForCancelOrClose)
{
    qvtest::gui_app();
    struct Case {
        const char* how;
        int answer;
    };
    for (const Case c : {Case{"ok", 1}, Case{"cancel", 2}, Case{"close", 2}}) {
        OneRowDialog d(300, 100);
        // The fixture has already shown the dialog, so it is hidden again to let run open it
        // itself.
        d.dialog.hide();
        // Set up before run, which does not return until the dialog is answered; the answer has to
        // come from inside that call.
        qvtest::when_modal([&](QDialog* shown) {
            EXPECT_EQ(shown, &d.dialog);
            if (c.how == std::string("ok"))
                QTest::mouseClick(d.dialog.ok_button, Qt::LeftButton);
            else if (c.how == std::string("cancel"))
                QTest::mouseClick(d.cancel(), Qt::LeftButton);
            else
                d.dialog.close();
        });
        EXPECT_EQ(d.dialog.run(), c.answer) << c.how;
    }
}

TEST(CNumEdit, ShowsItsNumberShortAndReadsWholeNumbers)
{
    qvtest::gui_app();
    EXPECT_EQ(CNumEdit(800).text(), "800");
    EXPECT_EQ(CNumEdit(0).text(), "0");
    EXPECT_EQ(CNumEdit(12.5).text(), "12.5");
    // Six significant digits are kept, so larger numbers turn to exponent form and lose their last
    // digits.
    EXPECT_EQ(CNumEdit(1234567).text(), "1.23457e+06");
    QLineEdit edit;
    struct Case {
        const char* text;
        int value;
    };
    // Spaces around the number are accepted, but text that is not wholly an integer gives 0 rather
    // than its leading digits, so the caller cannot tell it from a typed 0.
    for (const Case c : {Case{"42", 42}, Case{" -3 ", -3}, Case{"4x", 0}, Case{"2.5", 0}, Case{"", 0}}) {
        edit.setText(c.text);
        EXPECT_EQ(line_edit_int(&edit), c.value) << c.text;
    }
    set_line_edit_int(&edit, -17);
    EXPECT_EQ(edit.text(), "-17");
}

// ---- Geometry in the layout settings ------------------------------------------------------

TEST(WidgetGeometry, ARestoredPositionStaysOnTheDesktop)
{
    qvtest::gui_app();
    struct Case {
        int desk_left, desk_width, stored, restored;
    };
    // A left edge of 1888, 32 short of the right edge 1920, is kept, while 1900 is pulled back to
    // 1920 - 64 = 1856. The widget's width plays no part: at 1888 a width of 320 reaches past the
    // desktop. The last two cases have a desktop starting at -1920, where negative positions are
    // valid down to that edge.
    const Case cases[] = {
        {0, 1920, -500, 0},      {0, 1920, 1900, 1856},   {0, 1920, 1888, 1888},
        {0, 1920, 700, 700},     {-1920, 3840, -1000, -1000}, {-1920, 3840, -2500, -1920},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.desk_left) + " " + std::to_string(c.stored));
        SettingsGuard settings;
        VirtualScreen screen(c.desk_left, 0, c.desk_width, 1080);
        settings.layout().set_int("d.left", c.stored);
        // Too close to the bottom edge in every case, so the top always comes back as 1080 - 64 =
        // 1016.
        settings.layout().set_int("d.top", 1070);
        settings.layout().set_int("d.width", 320);
        settings.layout().set_int("d.height", 140);
        QWidget w;
        w.setGeometry(50, 60, 200, 100);
        restore_widget_geometry("d", &w);
        EXPECT_EQ(w.geometry(), QRect(c.restored, 1080 - 64, 320, 140));
    }
}

TEST(WidgetGeometry, MissingOrDamagedEntriesKeepTheWidgetsOwn)
{
    qvtest::gui_app();
    SettingsGuard settings;
    VirtualScreen screen(0, 0, 1920, 1080);
    QWidget w;
    // Nothing stored: the widget's own placement, brought onto the desktop.
    w.setGeometry(-40, 30, 200, 100);
    restore_widget_geometry("d", &w);
    EXPECT_EQ(w.geometry(), QRect(0, 30, 200, 100));
    // A value that is not a number counts as absent; an impossible size keeps the widget's.
    settings.layout().set("d.left", "12a");
    settings.layout().set_int("d.top", 300);
    // Width and height stand or fall together: the 500 stored for the height is usable, yet the
    // zero width makes the widget keep its own 200 x 100. Left and top are judged separately, so
    // 300 is taken although the left entry is damaged.
    settings.layout().set_int("d.width", 0);
    settings.layout().set_int("d.height", 500);
    w.setGeometry(80, 30, 200, 100);
    restore_widget_geometry("d", &w);
    EXPECT_EQ(w.geometry(), QRect(80, 300, 200, 100));
    settings.layout().set_int("d.left", 90);
    // Too large is refused like zero, and again the height goes with it.
    settings.layout().set_int("d.width", 200001);
    restore_widget_geometry("d", &w);
    EXPECT_EQ(w.geometry(), QRect(90, 300, 200, 100));
    // Saved as the four entries, read back the same.
    w.setGeometry(111, 222, 333, 144);
    save_widget_geometry("d", &w);
    // The fallback 0 differs from every saved number, so an entry that was not written shows up as
    // a failure.
    EXPECT_EQ(settings.layout().get_int("d.left", 0), 111);
    EXPECT_EQ(settings.layout().get_int("d.top", 0), 222);
    EXPECT_EQ(settings.layout().get_int("d.width", 0), 333);
    EXPECT_EQ(settings.layout().get_int("d.height", 0), 144);
    QWidget other;
    restore_widget_geometry("d", &other);
    EXPECT_EQ(other.geometry(), QRect(111, 222, 333, 144));
}

TEST(WidgetGeometry, NothingWithoutSettings)
{
    qvtest::gui_app();
    // The settings pointer is global, so it is put back at the end for the tests that follow. The
    // checks in between are EXPECTs, which do not leave the test early and skip that.
    paint::c_config* saved = paint::g_config;
    paint::g_config = nullptr;
    QWidget w;
    w.setGeometry(-40, 30, 200, 100);
    // Without settings even the move onto the desktop is left out: the left edge stays at -40,
    // where an empty settings store would have given 0.
    restore_widget_geometry("d", &w);
    save_widget_geometry("d", &w);
    restore_widget_geometry("d", nullptr);
    EXPECT_EQ(w.geometry(), QRect(-40, 30, 200, 100));
    paint::g_config = saved;
}

} // namespace
