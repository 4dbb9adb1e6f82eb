// The document dialogs as a person fills them: the canvas-size dialog's layout and its amounts
// kept from run to run, the selection amount as typed, the save-for-web sizes in proportion,
// and the geometry kept after OK only.
#include "tests/support/dialog_support.h"
#include "tests/ui/widgets/base/widget_test.h"
#include "ui/mainwindow/document_forms.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using qvtest::when_modal;

// Types into the fields (replacing their text), then presses OK or Cancel.
void fill_and_close(QDialog* dialog, const std::vector<std::pair<QLineEdit*, QString>>& typed, bool ok)
{
    // Selecting first makes the typed keys replace the old text. Key events are used instead of
    // setText so that the form's reactions to a user's edit run as well.
    for (const auto& t : typed) {
        t.first->selectAll();
        QTest::keyClicks(t.first, t.second);
    }
    // Relies on the order of the dialog's buttons: the first found must be OK and the second
    // Cancel. A button created ahead of them would shift both.
    QTest::mouseClick(dialog->findChildren<QPushButton*>().at(ok ? 0 : 1), Qt::LeftButton);
}

TEST(CanvasSizeForm, FourSidesAroundTheMiddleAndAmountsKeptFromRunToRun)
{
    qvtest::widget_app();
    qvtest::SettingsGuard settings;
    // Gives the test its own layout settings, so positions saved elsewhere do not decide where the
    // form opens.
    qvtest::VirtualScreen screen(0, 0, 1920, 1080);
    c_canvas_size_form form;
    form.show();
    qvtest::settle_events();
    EXPECT_EQ(form.geometry(), QRect(100, 100, 500, 180));
    EXPECT_EQ(form.ok_button->geometry(), QRect(390, 10, 100, 20));
    struct Side {
        QLabel* label;
        CNumEdit* field;
        QPoint label_at, field_at;
        const char* caption;
    };
    // Top and bottom stand at x 135, halfway between 20 and 250. Each field lies 20 pixels below
    // its label, which is just the label's height.
    const Side sides[] = {{form.left_label, form.left_field, {20, 75}, {20, 95}, "左に追加"},
                          {form.right_label, form.right_field, {250, 75}, {250, 95}, "右に追加"},
                          {form.top_label, form.top_field, {135, 20}, {135, 40}, "上に追加"},
                          {form.bottom_label, form.bottom_field, {135, 130}, {135, 150}, "下に追加"}};
    for (const Side& s : sides) {
        EXPECT_EQ(s.label->geometry(), QRect(s.label_at, QSize(100, 20))) << s.caption;
        EXPECT_EQ(s.field->geometry(), QRect(s.field_at, QSize(100, 20))) << s.caption;
        EXPECT_EQ(s.label->text(), QString::fromUtf8(s.caption));
        EXPECT_EQ(s.field->text(), "0");
    }
    form.hide();

    // Registered before run(), which does not return until the dialog is closed; the steps are
    // carried out while it is open.
    when_modal([&](QDialog* d) {
        d->move(300, 200);
        fill_and_close(d, {{form.left_field, "10"}, {form.top_field, "-20"}, {form.right_field, "30"},
                           {form.bottom_field, "4x"}}, true);
    });
    EXPECT_EQ(form.run(), 1);
    EXPECT_EQ(form.left, 10);
    EXPECT_EQ(form.top, -20);
    EXPECT_EQ(form.right, 30);
    // "4x" is not a number as a whole, so it counts as 0 and not as 4. The text itself is kept and
    // shown again in the next run.
    EXPECT_EQ(form.bottom, 0);
    // Compared with the form's real position rather than the 300 asked for. The -1 stands for a
    // missing entry.
    EXPECT_EQ(settings.layout().get_int("canvas_size_form.left", -1), form.geometry().x());
    // The second run shows the first run's amounts; Cancel keeps the results and the geometry.
    QStringList shown;
    when_modal([&](QDialog* d) {
        for (CNumEdit* f : {form.left_field, form.top_field, form.right_field, form.bottom_field})
            shown << f->text();
        d->move(500, 300);
        fill_and_close(d, {{form.left_field, "99"}}, false);
    });
    // run() gives 1 for OK and 2 for Cancel.
    EXPECT_EQ(form.run(), 2);
    EXPECT_EQ(shown, QStringList({"10", "-20", "30", "4x"}));
    // The 99 typed before Cancel does not reach the result.
    EXPECT_EQ(form.left, 10);
    // The form was moved again, but the stored position is still the one from the OK run.
    EXPECT_NE(settings.layout().get_int("canvas_size_form.left", -1), form.geometry().x());
}

TEST(SelectExpandForm, TheAmountAsTypedShownAgainNextRun)
{
    qvtest::widget_app();
    qvtest::SettingsGuard settings;
    c_select_expand_form form;
    // Two runs on the same form: the first finds "0" in the field, the second finds the "80" of
    // the first. The -3 shows that a negative amount is taken as typed.
    for (const char* typed : {"80", "-3"}) {
        QString shown;
        when_modal([&](QDialog* d) {
            shown = form.amount_field->text();
            fill_and_close(d, {{form.amount_field, typed}}, true);
        });
        EXPECT_EQ(form.run(), 1);
        EXPECT_EQ(form.amount, QString(typed).toInt());
        EXPECT_EQ(shown, typed == std::string("80") ? "0" : "80");
    }
    EXPECT_EQ(form.amount_label->text(), QString());
}

TEST(SaveWebForm, SizesAndScaleFollowEachOther)
{
    qvtest::widget_app();
    qvtest::SettingsGuard settings;
    qvtest::VirtualScreen screen(0, 0, 1920, 1080);
    c_save_web_form form;
    QStringList items;
    for (int i = 0; i < form.scale_box->count(); ++i)
        items << form.scale_box->itemText(i);
    EXPECT_EQ(items, QStringList({"12.5", "25", "33.3", "50", "100"}));
    // textEdited is sent for a user's edits but not for setText, so these spies tell typing apart
    // from values the form fills in itself.
    QSignalSpy width_edits(form.width_field, &QLineEdit::textEdited);
    QSignalSpy height_edits(form.height_field, &QLineEdit::textEdited);
    QSignalSpy scale_edits(form.scale_box->lineEdit(), &QLineEdit::textEdited);
    struct Step {
        const char* what;
        QString width, height, scale;
    };
    std::vector<Step> seen;
    // Keeps the three texts as shown at that moment, because each later step overwrites them.
    auto look = [&](const char* what) {
        seen.push_back({what, form.width_field->text(), form.height_field->text(), form.scale_box->currentText()});
    };
    when_modal([&](QDialog* d) {
        look("start");
        form.width_field->selectAll();
        // 250 of 1000 is 25 percent, which makes the height 125.
        QTest::keyClicks(form.width_field, "250");
        look("width 250");
        // Index 2 is 33.3. It applies to the original 1000 by 500, not to the 250 now shown, and
        // the height of 166.5 is cut to 166.
        form.scale_box->setCurrentIndex(2);
        look("scale 33.3");
        form.height_field->selectAll();
        // 333 of 500 is 66.6 percent, a scale that is not in the list, and it gives a width of
        // 666.
        QTest::keyClicks(form.height_field, "333");
        look("height 333");
        QTest::mouseClick(form.ok_button, Qt::LeftButton);
    });
    EXPECT_EQ(form.run_sized(1000, 500), 1);
    const std::vector<Step> expected = {{"start", "1000", "500", "100"},
                                        {"width 250", "250", "125", "25"},
                                        {"scale 33.3", "333", "166", "33.3"},
                                        {"height 333", "666", "333", "66.6"}};
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].width, expected[i].width) << expected[i].what;
        EXPECT_EQ(seen[i].height, expected[i].height) << expected[i].what;
        EXPECT_EQ(seen[i].scale, expected[i].scale) << expected[i].what;
    }
    // Only the keys typed edited a field: no slot set off another.
    EXPECT_EQ(width_edits.count(), 3);
    EXPECT_EQ(height_edits.count(), 3);
    EXPECT_EQ(scale_edits.count(), 0);
    EXPECT_EQ(form.width, 666);
    EXPECT_EQ(form.height, 333);
    EXPECT_GE(settings.layout().get_int("save_web_form.width", -1), 1);

    // A run starts again from the picture's size; Cancel keeps nothing.
    when_modal([&](QDialog* d) {
        look("second start");
        fill_and_close(d, {{form.width_field, "0"}}, false);
    });
    // The scale is back at 100 although the last run ended at 66.6.
    EXPECT_EQ(form.run_sized(64, 32), 2);
    // The last snapshot was taken before the "0" was typed, so it shows the starting values.
    EXPECT_EQ(seen.back().width, "64");
    EXPECT_EQ(seen.back().height, "32");
    EXPECT_EQ(seen.back().scale, "100");
}

} // namespace
