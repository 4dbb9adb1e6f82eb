// The dialogs as a person meets them, in the running program on a real X11 screen: a layer
// renamed through the dialog its title's double click opens, the row redrawn and given back by
// Ctrl+Z; the settings dialogs' choices stored at the end and shown again by the next start,
// Cancel leaving them, and the layer setting's choice changing the opacity slider at once.
// (The new-picture, fold and tablet dialogs on the main road: MainRoad.)
#include "tests/app_road/road_program.h"

#include "scripting/qvedit/qv_edit.h"
#include "tests/support/dialog_support.h"
#include "ui/mainwindow/document_forms.h"
#include "ui/mainwindow/settings_forms.h"
#include "ui/widgets/controls/slider.h"

#include <QDialog>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace roadtest;

const char* const layered = QV_GRAY ? "generated/gen_ja-names_gray8.psd" : "generated/gen_ja-names_rgb8.psd";

class DialogsRoad : public RoadWalk {
public:
    // The layer setting stored as "整数" before the start.
    static void SetUpTestSuite()
    {
        start_program([](const std::string& dir) { write_file(dir, "config/config2.cfg", "layer_opacity_display=1\r\n"); });
    }

protected:
    // The menu's entry chosen with clicks; `act` meets its dialog once it shows on the screen.
    void through_menu(const char* menu, const char* entry, const std::function<void(QDialog*)>& act)
    {
        bool met = false;
        qvtest::when_modal([&](QDialog* d) {
            wait_until([&] { return d->windowHandle() && d->windowHandle()->isExposed(); }, 5000);
            run_for(100);
            met = true;
            act(d);
        });
        road.run_menu_item(entry, menu);
        EXPECT_TRUE(met) << entry << " showed no dialog";
    }
    void press(QDialog* d, const char* button)
    {
        QPushButton* b = button_of(d, button);
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }
};

TEST_F(DialogsRoad, ALayerTitleDoubleClickedRenamesTheLayerAndCtrlZGivesTheRowBack)
{
    const std::string file = open(corpus(layered), "dialogs.psd");
    // Room for the layer list's rows, as a person gives it: a larger window, a taller dock.
    road.form->resize(1400, 900);
    road.form->resizeDocks({road.dock("layer_panel")}, {280}, Qt::Horizontal);
    road.form->resizeDocks({road.dock("layer_panel")}, {560}, Qt::Vertical);
    road.settle();
    LayerCtrl* row = nullptr;
    for (LayerCtrl* r : road.form->findChild<LayerCtrls*>()->rows())
        if (!row && r->layer && r->isVisible() && !r->layer->is_folder_end())
            row = r;
    ASSERT_NE(row, nullptr);
    paint::Layer* layer = row->layer;
    road.click(row->title, row->title->rect().center());
    const QImage before = steady_screen(row->title);

    QString shown;
    qvtest::when_modal([&](QDialog* d) {
        auto* dialog = qobject_cast<c_layer_option_form*>(d);
        ASSERT_NE(dialog, nullptr);
        shown = dialog->name_field->text();
        retype(dialog->name_field, QStringLiteral("renamed"));
        press(d, "&Ok");
    });
    QTest::mouseDClick(row->title, Qt::LeftButton, Qt::NoModifier, row->title->rect().center());
    EXPECT_TRUE(shown.contains(QRegExp("[^\\x00-\\x7f]"))) << "the dialog shows '" << shown.toStdString()
                                                            << "', not the layer's Japanese name";
    EXPECT_EQ(layer->name, "renamed");
    EXPECT_TRUE(eventually([&] { return changed_pixels(before, steady_screen(row->title)) > 10; }))
        << "the row does not show the new name";
    road.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(eventually([&] { return steady_screen(row->title) == before; })) << "Ctrl+Z did not give the row back";
    road.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(road.save(file));
    const std::unique_ptr<paint::Pic> saved = saved_picture(file);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->layer_at(road.pic->index_of_layer(layer))->name, "renamed");
}

TEST_F(DialogsRoad, TheSettingsChosenShowAgainAfterARestartAndCancelKeepsThem)
{
    open(corpus(layered), "settings.psd");
    road.form->resize(1400, 900);
    road.settle();
    through_menu("設定", "タブレット", [&](QDialog* d) {
        auto* dialog = qobject_cast<c_config_tablet_form*>(d);
        ASSERT_NE(dialog, nullptr);
        retype(dialog->left_field, QStringLiteral("100"));
        press(d, "&Ok");
    });

    // An opacity whose percentage has tenths, so that the decimal can show: 30.2 typed while
    // the button holds the slider.
    CSlider* opacity = road.in_dock<CSlider>(
        "layer_panel", [](CSlider* s) { return s->objectName() == QLatin1String("layer_opacity"); });
    ASSERT_NE(opacity, nullptr);
    QTest::mousePress(opacity, Qt::LeftButton, Qt::NoModifier, opacity->rect().center());
    run_for(100);
    QWidget* keys = QWidget::keyboardGrabber() ? QWidget::keyboardGrabber() : opacity;
    QTest::keyClicks(keys, "30.2");
    QTest::mouseRelease(opacity, Qt::LeftButton, Qt::NoModifier, opacity->rect().center());
    EXPECT_TRUE(eventually([&] { return opacity->value() > 76 && opacity->value() < 78; })) << opacity->value();
    const QImage whole_percent = steady_screen(opacity);

    // The layer setting shows the stored 整数, its caption and its editor's end drawn; 小数 and
    // OK give the slider its decimal at once.
    through_menu("設定", "レイヤー", [&](QDialog* d) {
        auto* dialog = qobject_cast<c_config_edit*>(d);
        ASSERT_NE(dialog, nullptr);
        qv::EditSelectInt* choice = dynamic_cast<qv::QVEdit*>(dialog->editor)->selects.at(0);
        EXPECT_EQ(choice->currentText().toStdString(), "整数");
        const QPoint at = choice->mapTo(d, QPoint());
        const QImage shot = screen_of(d);
        EXPECT_GT(distinct_colours(shot, QRect(20, at.y() + 2, at.x() - 20, 16)), 2u) << "no caption left of the choice";
        EXPECT_GT(distinct_colours(shot, QRect(at.x() + choice->width(), at.y() + 2, 40, 16)), 2u)
            << "no [EOF] and caret right of the choice";
        road.choose_in_combo(choice, QStringLiteral("小数"));
        press(d, "&Ok");
    });
    EXPECT_TRUE(eventually([&] { return changed_pixels(whole_percent, steady_screen(opacity)) > 5; }))
        << "the opacity slider did not show its decimal";
    road.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(eventually([&] { return opacity->value() == 255; })) << opacity->value();

    // What the program wrote at its end, and what the next start shows.
    restart_program();
    ASSERT_TRUE(program().running());
    EXPECT_NE(read_file(program().dir() + "/config/qv.cfg").find("n30011=100"), std::string::npos);
    EXPECT_NE(read_file(program().dir() + "/config/config2.cfg").find("layer_opacity_display=0"), std::string::npos);
    open(corpus(layered), "settings.psd");
    road.form->resize(1400, 900);
    road.settle();
    through_menu("設定", "タブレット", [&](QDialog* d) {
        auto* dialog = qobject_cast<c_config_tablet_form*>(d);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->left_field->text(), QStringLiteral("100"));
        press(d, "&Cancel");
    });
    through_menu("設定", "レイヤー", [&](QDialog* d) {
        auto* dialog = qobject_cast<c_config_edit*>(d);
        ASSERT_NE(dialog, nullptr);
        qv::EditSelectInt* choice = dynamic_cast<qv::QVEdit*>(dialog->editor)->selects.at(0);
        EXPECT_EQ(choice->currentText().toStdString(), "小数");
        road.choose_in_combo(choice, QStringLiteral("整数"));
        press(d, "&Cancel");
    });
    restart_program();
    EXPECT_NE(read_file(program().dir() + "/config/config2.cfg").find("layer_opacity_display=0"), std::string::npos)
        << "Cancel changed the stored choice";
}

} // namespace
