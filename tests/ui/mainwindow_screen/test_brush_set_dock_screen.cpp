// The "ブラシセット" dock as a person meets it in window 0 on a real X11 screen: the first set
// double-clicked and named in its dialog, the current brush registered into a free slot through
// the brush dialog (name, colour, layer), and the slot clicked later, each with Qt's own mouse
// events, the dialogs answered in their fields; the names checked on screen grabs (kept under
// "artifacts" beside the test program) and after the sets went through their files.  Runs under
// xvfb-run with the X11 platform.
#include "brush/brush_mgr.h"
#include "brush/brush_set.h"
#include "color/color_mgr.h"
#include "foundation/interface_language.h"
#include "foundation/params.h"
#include "tests/support/dialog_support.h"
#include "tests/support/drawn_text.h"
#include "tests/support/event_wait.h"
#include "tests/ui/mainwindow_screen/dock_screen.h"
#include "tests/ui/panels/panel_test_util.h"
#include "ui/mainwindow/dock_frame.h"
#include "ui/mainwindow/feskora.h"
#include "ui/mainwindow/services/panel_registry.h"
#include "ui/widgets/controls/brush_set_forms.h"
#include "ui/widgets/controls/brush_set_panel.h"
#include "ui/widgets/controls/control_panels.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

using qvtest::grab_screen;
using qvtest::shown_in_dock;
using qvtest::wait_until;
using qvtest::when_modal;

// The colours inside a row or button as the screen shows it (more than two: something is drawn).
int colours_in(const QImage& screen, QWidget* widget, QWidget& window)
{
    const QPoint at = widget->mapTo(&window, QPoint(1, 1));
    std::set<QRgb> seen;
    for (int y = at.y(); y < at.y() + widget->height() - 2; ++y)
        for (int x = at.x(); x < at.x() + widget->width() - 2; ++x)
            seen.insert(screen.pixel(x, y));
    return static_cast<int>(seen.size());
}

} // namespace

TEST(BrushSetDockScreen, APersonNamesASetRegistersASlotAndAppliesIt)
{
    paneltest::Doc doc;
    ASSERT_EQ(QGuiApplication::platformName(), QString("xcb")) << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    qvtest::SettingsGuard settings;
    doc.app.app_dir_override = settings.dir.program_path();
    doc.add("背景");
    doc.add("線画");
    doc.settle();
    doc.app.active = &doc.pic;
    const unsigned char saved_language = paint::g_interface_language;
    paint::g_interface_language = 1;
    const int saved_count = paint::prm::brushes_per_set;
    paint::prm::brushes_per_set = 10;
    paint::ColorMgr colors;
    paint::c_panel_registry_guard registry;
    register_control_panels();
    // The application's dialogs, run as the application runs them.
    c_brush_set_form set_form;
    c_custom_brush_form brush_form;
    doc.app.on_brush_set_form = [&](paint::c_brush_set* set) { return set_form.run(set); };
    doc.app.on_custom_brush_form = [&](paint::c_custom_brush* b, const std::string& name) {
        return brush_form.run(b, name);
    };
    {
        auto mgr = std::make_unique<paint::c_brush_mgr>();
        mgr->load_library();
        mgr->set_current_brush(mgr->tool_brush_at(0), false);
        Feskora window(0);
        window.setGeometry(0, 0, 1280, 1000);
        window.show();
        window.activateWindow();
        wait_until([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }, 20000);
        QBrushSetPanel* panel = shown_in_dock<QBrushSetPanel>(window, "brush_set_panel");
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(panel->list->rows.size(), 10u);

        // 1. The first set double-clicked: named "ペン" with the tool "ブラシ".
        QWidget* row = panel->list->rows[0];
        QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        when_modal([&](QDialog* d) {
            set_form.name_field->setText(QString::fromUtf8("ペン"));
            set_form.tool_list->setCurrentIndex(set_form.tool_list->findText(QString::fromUtf8("ブラシ")));
            d->accept();
        });
        QTest::mouseDClick(row, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        EXPECT_EQ(mgr->brush_set_at(0)->name, "ペン");
        EXPECT_EQ(mgr->brush_set_at(0)->tool_text, "ブラシ");

        // 2. Size 40 and red, a free slot chosen, "登録": "太ペン", 255,0,0, the layer 線画.
        paint::current_brush()->set_size(40, true);
        paint::set_color_rgb(paint::Rgb(255, 0, 0));
        QBrushSetItem* slot = panel->slots_view->items[2];
        QTest::mouseClick(slot, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        EXPECT_EQ(panel->set_button->text(), QString::fromUtf8("登録"));
        QStringList layers;
        when_modal([&](QDialog* d) {
            for (int i = 0; i < brush_form.layer_box->count(); ++i)
                layers << brush_form.layer_box->itemText(i);
            brush_form.name_field->setText(QString::fromUtf8("太ペン"));
            brush_form.color_box->setCurrentIndex(0);
            brush_form.layer_box->setCurrentIndex(0);
            d->accept();
        });
        QTest::mouseClick(panel->set_button, Qt::LeftButton);
        EXPECT_EQ(layers, (QStringList{"線画", "背景"}));
        const paint::c_custom_brush* stored = mgr->brush_set_at(0)->brushes.at(2);
        EXPECT_EQ(stored->name, "太ペン");
        EXPECT_EQ(stored->color_text, "255,0,0");
        EXPECT_EQ(stored->layer_text, "線画");
        EXPECT_EQ(stored->size, 40);
        EXPECT_EQ(panel->set_button->text(), QString::fromUtf8("更新"));

        // The names and the buttons are drawn, not blank, in fonts that have their characters.
        const QImage screen = grab_screen(window, "brush_sets");
        EXPECT_GT(colours_in(screen, row, window), 2);
        EXPECT_TRUE(qvtest::draws_every_character(QString::fromUtf8("ペン"), row->font()));
        EXPECT_GT(colours_in(screen, slot, window), 2);
        EXPECT_TRUE(qvtest::draws_every_character(QString::fromUtf8("太ペン"), slot->font()));
        EXPECT_TRUE(qvtest::draws_every_character(QString::fromUtf8("登録"), panel->set_button->font()));
        for (QPushButton* b : {panel->set_button, panel->delete_button, panel->up_button, panel->down_button}) {
            EXPECT_GT(colours_in(screen, b, window), 2) << b->text().toStdString();
            EXPECT_TRUE(qvtest::draws_every_character(b->text(), b->font()));
        }

        // 3. Another size and colour, the bottom layer current; the slot applies the brush.
        paint::current_brush()->set_size(9, true);
        paint::set_color_rgb(paint::Rgb(0, 0, 0));
        doc.pic.set_current_layer(doc.pic.layer_at(0));
        doc.app.commands_run.clear();
        QTest::mouseClick(panel->slots_view->items[0], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTest::mouseClick(slot, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        EXPECT_EQ(doc.app.commands_run, std::vector<int>{35841});
        EXPECT_EQ(paint::current_brush()->size, 40);
        EXPECT_EQ(colors.get_rgb().r, 255);
        EXPECT_EQ(colors.get_rgb().g, 0);
        EXPECT_EQ(doc.pic.get_current_layer()->name, "線画");
    }
    // 5. The sets went to their files: the next manager and window show the names again.
    {
        paint::c_brush_mgr mgr;
        mgr.load_library();
        EXPECT_EQ(mgr.brush_set_at(0)->name, "ペン");
        EXPECT_EQ(mgr.brush_set_at(0)->brushes.at(2)->name, "太ペン");
        Feskora window(0);
        window.setGeometry(0, 0, 1280, 1000);
        window.show();
        QBrushSetPanel* panel = shown_in_dock<QBrushSetPanel>(window, "brush_set_panel");
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->slots_view->items[2]->brush, mgr.brush_set_at(0)->brushes.at(2));
        const QImage screen = grab_screen(window, "brush_sets_restart");
        EXPECT_GT(colours_in(screen, panel->list->rows[0], window), 2);
    }
    paint::prm::brushes_per_set = saved_count;
    paint::g_interface_language = saved_language;
}
