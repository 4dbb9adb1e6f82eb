// The settings menu's dialogs: the tablet mapping with the pointer in its title, the docks that
// fold by themselves, the layer-opacity choice and the brushes per set, each through its menu slot
// or its run.
#include "foundation/config.h"
#include "foundation/interface_language.h"
#include "foundation/params.h"
#include "scripting/qvedit/edit.h"
#include "scripting/qvedit/qv_edit.h"
#include "tests/support/dialog_support.h"
#include "tests/support/test_support.h"
#include "tests/ui/mainwindow/frame_test.h"
#include "tests/ui/mainwindow/mainwindow_test.h"
#include "ui/mainwindow/dock_frame.h"
#include "ui/mainwindow/feskora.h"
#include "ui/mainwindow/settings_forms.h"
#include "ui/panels/layer_prop_ctrls.h"
#include "ui/widgets/controls/brush_set_forms.h"
#include "ui/widgets/controls/slider.h"

#include <QCursor>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using qvtest::when_modal;
namespace prm = paint::prm;

QPushButton* button(QDialog* d, bool ok)
{
    return d->findChildren<QPushButton*>().at(ok ? 0 : 1);
}

class SettingsForms : public ::testing::Test {
protected:
    SettingsForms() : saved_language_(paint::g_interface_language)
    {
        qvtest::mainwindow_app();
        paint::g_interface_language = 1;
        saved_maker_ = qv::set_property_editor_maker([]() -> qv::PropertyEditor* { return new qv::QVEdit; });
    }
    ~SettingsForms() override
    {
        qv::set_property_editor_maker(saved_maker_);
        paint::g_interface_language = saved_language_;
    }

    qvtest::SettingsGuard settings;

private:
    unsigned char saved_language_;
    qv::property_editor_maker saved_maker_;
};

TEST_F(SettingsForms, TheTabletTitleFollowsThePointer)
{
    c_config_tablet_form form;
    form.show();
    QCursor::setPos(123, 45);
    qvtest::wait_until([&] { return form.windowTitle() == "123,45"; }, 1000);
    EXPECT_EQ(form.windowTitle(), "123,45");
    QCursor::setPos(1024, 768);
    qvtest::wait_until([&] { return form.windowTitle() == "1024,768"; }, 1000);
    EXPECT_EQ(form.windowTitle(), "1024,768");
    // A wider caption column than the framework's 50.
    const QLabel* left = nullptr;
    for (const QLabel* l : form.findChildren<QLabel*>())
        if (l->text() == QString::fromUtf8("スクリーン左"))
            left = l;
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->geometry(), QRect(10, 60, 70, 20));
    EXPECT_EQ(form.left_field->geometry(), QRect(80, 60, 100, 20));
}

TEST_F(SettingsForms, TheTabletValuesAreStoredOnOkWithinTheirRange)
{
    prm::tablet_coordinates = true;
    prm::tablet_map_area = false;
    prm::tablet_area_left = 5;
    prm::tablet_area_top = 6;
    prm::tablet_area_right = 7;
    prm::tablet_area_bottom = 8;
    QStringList shown;
    {
        c_config_tablet_form form;
        when_modal([&](QDialog* d) {
            for (QLineEdit* f : {form.left_field, form.top_field, form.right_field, form.bottom_field})
                shown << f->text();
            shown << QString::number(form.use_tablet->isChecked()) << QString::number(form.screen_rect->isChecked());
            form.left_field->selectAll();
            QTest::keyClicks(form.left_field, "100");
            form.top_field->selectAll();
            QTest::keyClicks(form.top_field, "-70000");
            form.right_field->selectAll();
            QTest::keyClicks(form.right_field, "2147483647");
            form.bottom_field->selectAll();
            QTest::keyClicks(form.bottom_field, "abc");
            // Both boxes on at once.
            QTest::mouseClick(form.screen_rect, Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));
            QTest::mouseClick(button(d, true), Qt::LeftButton);
        });
        EXPECT_EQ(form.run(), 1);
    }
    EXPECT_EQ(shown, QStringList({"5", "6", "7", "8", "1", "0"}));
    EXPECT_EQ(prm::tablet_area_left, 100);
    EXPECT_EQ(prm::tablet_area_top, -60000);
    EXPECT_EQ(prm::tablet_area_right, 60000);
    EXPECT_EQ(prm::tablet_area_bottom, 0);
    EXPECT_TRUE(prm::tablet_coordinates);
    EXPECT_TRUE(prm::tablet_map_area);
    // Cancel changes nothing.
    c_config_tablet_form form;
    when_modal([&](QDialog* d) {
        form.left_field->selectAll();
        QTest::keyClicks(form.left_field, "1");
        QTest::mouseClick(form.use_tablet, Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));
        QTest::mouseClick(button(d, false), Qt::LeftButton);
    });
    EXPECT_EQ(form.run(), 2);
    EXPECT_EQ(prm::tablet_area_left, 100);
    EXPECT_TRUE(prm::tablet_coordinates);
}

TEST_F(SettingsForms, TheFoldDialogListsEveryDockOfItsWindow)
{
    qvtest::RecordingFrame frame;
    const std::vector<NDockWidget*>& docks = frame.docks();
    ASSERT_EQ(docks.size(), 32u);
    docks[0]->auto_fold = false;
    docks[5]->auto_fold = false;
    c_config_tool_window_fold form(&frame);
    ASSERT_EQ(form.boxes.size(), 32u);
    // Cancel leaves every flag; the boxes showed them.
    std::vector<bool> ticked;
    when_modal([&](QDialog* d) {
        for (auto* box : form.boxes)
            ticked.push_back(box->isChecked());
        QTest::mouseClick(form.boxes[1], Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));
        QTest::mouseClick(button(d, false), Qt::LeftButton);
    });
    EXPECT_EQ(form.run(), 2);
    for (std::size_t i = 0; i < 32; ++i) {
        EXPECT_EQ(form.boxes[i]->text(), docks[i]->title);
        EXPECT_EQ(ticked[i], i != 0 && i != 5) << i;
        EXPECT_EQ(docks[i]->auto_fold, i != 0 && i != 5) << i;
    }
    // At the first size every row is 80 wide and the last one ends 5 below the bottom.
    EXPECT_EQ(form.size(), QSize(200, 800));
    EXPECT_EQ(form.boxes[0]->geometry(), QRect(10, 10, 80, 20));
    EXPECT_EQ(form.boxes[31]->geometry(), QRect(10, 785, 80, 20));
    // OK sets every flag from its box.
    when_modal([&](QDialog* d) {
        QTest::mouseClick(form.boxes[0], Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));
        QTest::mouseClick(form.boxes[1], Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));
        QTest::mouseClick(button(d, true), Qt::LeftButton);
    });
    EXPECT_EQ(form.run(), 1);
    EXPECT_TRUE(docks[0]->auto_fold);
    EXPECT_FALSE(docks[1]->auto_fold);
    EXPECT_FALSE(docks[5]->auto_fold);
}

TEST_F(SettingsForms, TheLayerOpacityChoiceIsStoredOnOkOnly)
{
    qvtest::MenuSeams app;
    app.app_dir_override = settings.dir.program_path();
    ASSERT_NE(paint::g_layer_opacity_display, nullptr);
    Feskora window(0);
    // A layer opacity slider on the screen: after OK it shows the chosen form at once.
    LayerOpacitySlider slider;
    slider.resize(120, 20);
    slider.show();
    // (setting, interface language, key on the combo or none, OK?) -> entry shown, setting after
    struct Case {
        int setting;
        unsigned char japanese;
        Qt::Key key;
        bool ok;
        const char* shown;
        int after;
    };
    const Case cases[] = {
        {1, 1, Qt::Key_Up, true, "整数", 0},
        {1, 1, Qt::Key_Up, false, "整数", 1},
        {0, 1, Qt::Key_Down, true, "小数", 1},
        {1, 0, Qt::Key_Up, true, "int", 0},
        {5, 1, Qt::Key_unknown, true, "小数", 5}, // neither entry: the first shows, OK keeps 5
    };
    for (const Case& c : cases) {
        *paint::g_layer_opacity_display = c.setting;
        paint::g_interface_language = c.japanese;
        slider.grab();
        const int decimals_before = slider.decimals;
        QStringList choices;
        QString caption;
        QRect editor_at;
        when_modal([&](QDialog* d) {
            auto* dialog = qobject_cast<c_config_edit*>(d);
            ASSERT_NE(dialog, nullptr);
            dialog->resize(420, 160);
            qvtest::settle_events();
            editor_at = dialog->editor->widget()->geometry();
            auto* form = dynamic_cast<qv::QVEdit*>(dialog->editor);
            ASSERT_NE(form, nullptr);
            caption = form->edit()->get_text(0, form->edit()->total_length());
            qv::EditSelectInt* select = form->selects.at(0);
            for (int i = 0; i < select->count(); ++i)
                choices << select->itemText(i);
            choices << select->currentText();
            if (c.key != Qt::Key_unknown)
                QTest::keyClick(select, c.key);
            QTest::mouseClick(button(d, c.ok), Qt::LeftButton);
        });
        window.config_layer();
        const QStringList names = c.japanese ? QStringList({"小数", "整数"}) : QStringList({"float", "int"});
        EXPECT_EQ(choices, names + QStringList(QString::fromUtf8(c.shown))) << c.setting;
        EXPECT_EQ(caption, c.japanese ? "レイヤー透明度表示 ?" : "layer transparency ?");
        EXPECT_EQ(editor_at, QRect(20, 20, 270, 120));
        EXPECT_EQ(*paint::g_layer_opacity_display, c.after) << c.setting << (c.ok ? " OK" : " Cancel");
        qvtest::settle_events();
        EXPECT_EQ(slider.decimals, c.ok ? (c.after == 0 ? 1 : 0) : decimals_before) << c.setting;
    }
}

TEST_F(SettingsForms, CtrlZInTheLayerFormTakesOutTheComboThenTheCaption)
{
    qvtest::MenuSeams app;
    app.app_dir_override = settings.dir.program_path();
    *paint::g_layer_opacity_display = 1;
    Feskora window(0);
    std::vector<QString> texts;
    bool combo_shown = true;
    when_modal([&](QDialog* d) {
        auto* form = dynamic_cast<qv::QVEdit*>(qobject_cast<c_config_edit*>(d)->editor);
        ASSERT_NE(form, nullptr);
        qvtest::settle_events();
        qvedit::CEdit* edit = form->edit();
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(5, edit->height() - 5));
        for (int i = 0; i < 2; ++i) {
            QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
            texts.push_back(edit->get_text(0, edit->total_length()));
            if (i == 0)
                combo_shown = form->selects.at(0)->isVisible();
        }
        // The combo is no longer in the form, but it is still the form's choice.
        QTest::mouseClick(button(d, true), Qt::LeftButton);
    });
    window.config_layer();
    EXPECT_EQ(texts, (std::vector<QString>{"レイヤー透明度表示 ", ""}));
    EXPECT_FALSE(combo_shown);
    EXPECT_EQ(*paint::g_layer_opacity_display, 1);
}

TEST_F(SettingsForms, TheBrushSetItemRunsTheBrushesPerSetSlider)
{
    qvtest::MenuSeams app;
    app.app_dir_override = settings.dir.program_path();
    const int saved = prm::brushes_per_set;
    prm::brushes_per_set = 12;
    Feskora window(0);
    QString caption;
    double shown = 0;
    when_modal([&](QDialog* d) {
        auto* form = qobject_cast<c_config_brush_set_form*>(d);
        ASSERT_NE(form, nullptr);
        for (const QLabel* l : d->findChildren<QLabel*>())
            caption = l->text();
        shown = form->slider->value();
        form->slider->set_value(20);
        QTest::mouseClick(button(d, true), Qt::LeftButton);
    });
    window.config_brush_set();
    EXPECT_EQ(caption, QString::fromUtf8("ブラシ数(要再起動)"));
    EXPECT_EQ(shown, 12);
    EXPECT_EQ(prm::brushes_per_set, 20);
    prm::brushes_per_set = saved;
}

} // namespace
