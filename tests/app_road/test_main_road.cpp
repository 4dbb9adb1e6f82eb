// The main road as a person walks it, in the program built as its entry point builds it (the
// application object, main window 0 with its docks and panels) on a real X11 screen: a layered
// picture with Japanese names, a folder, a clipped and a hidden layer opens; the layer list
// shows its layers; a title click chooses a layer; the colour sliders choose red; a mouse stroke
// and a pen stroke paint; the tool box's eraser erases; the eye hides and shows a layer; Ctrl+Z
// and Ctrl+Shift+Z walk back and forth; Ctrl+S saves; the layer menu duplicates, merges down,
// dries and deletes, and Ctrl+Z takes the four steps back; the edit menu offers to clear the
// undo history only once there is one; the selection outline hides and shows from its menu
// item.  Every step is checked on a grab of the screen and on the picture.  Runs under xvfb-run
// with the X11 platform.
#include "app/app_install.h"
#include "app/app_object.h"
#include "app/app_parts.h"
#include "app/qv_application.h"
#include "document/layer_ops.h"
#include "document/picture.h"
#include "foundation/params.h"
#include "formats/psd_reader.h"
#include "foundation/config.h"
#include "foundation/four_cc.h"
#include "foundation/interface_language.h"
#include "foundation/params.h"
#include "foundation/stream.h"
#include "platform/path_map.h"
#include "platform/window.h"
#include "raster/layer.h"
#include "raster/tiles.h"
#include "tests/support/dialog_support.h"
#include "tests/support/drawn_text.h"
#include "tests/support/event_wait.h"
#include "tests/app_road/road.h"
#include "seams/tools/tool_seam.h"
#include "ui/mainwindow/dock_frame.h"
#include "ui/mainwindow/document_forms.h"
#include "ui/mainwindow/settings_forms.h"
#include "scripting/qvedit/qv_edit.h"
#include "ui/mainwindow/main_form.h"
#include "ui/mainwindow/pages.h"
#include "ui/mainwindow/ui_mgr.h"
#include "ui/panels/layer_ctrls.h"
#include "ui/panels/panels.h"
#include "ui/panels/tool_box.h"
#include "ui/widgets/controls/color_sliders.h"
#include "ui/widgets/controls/control_panels.h"
#include "color/color_mgr.h"
#include "view/c_view.h"
#include "view/canvas_view.h"
#include "toolkit/sgui/control.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QDockWidget>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QTabletEvent>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace roadtest;

int alpha_of(const Bytes& pixels, int width, int x, int y)
{
    return pixels[(static_cast<std::size_t>(y) * width + x) * paint::PIXEL_BYTES + paint::PIXEL_BYTES - 1];
}

std::unique_ptr<paint::Pic> read_psd(const std::string& path)
{
    c_read_stream in(new t_file_stream(path, 0x20));
    return std::unique_ptr<paint::Pic>(paint::load_psd(get_tile_mgr(), &in));
}

// The listed layers from the top, as the layer list shows them.
std::vector<const paint::Layer*> listed_from_top(paint::Pic& pic)
{
    pic.rebuild_layer_tree();
    std::vector<const paint::Layer*> out;
    for (int k = pic.layer_count() - 1; k >= 0; --k)
        if (pic.layer_at(k)->listed)
            out.push_back(pic.layer_at(k));
    return out;
}

// Whether a layer pixel is red as the edition paints it: the colour, or its grey (the luma of
// pure red).
bool painted_red(const Bytes& pixels, int width, int x, int y)
{
    const unsigned char* p = &pixels[(static_cast<std::size_t>(y) * width + x) * paint::PIXEL_BYTES];
#if QV_GRAY
    return std::abs(p[0] - 76) <= 1;
#else
    return p[2] == 255 && p[1] == 0 && p[0] == 0;
#endif
}

// The red of the edition as the screen shows it.
QRgb screen_red()
{
    return QV_GRAY ? qRgb(76, 76, 76) : qRgb(255, 0, 0);
}

// Whether the screen shows red laid at the alpha over what it showed before, within rounding.
bool shows_red_over(QRgb now, QRgb before, int alpha)
{
    const QRgb red = screen_red();
    auto near = [&](int n, int b, int r) { return std::abs(n - (b * (255 - alpha) + r * alpha) / 255) <= 3; };
    return near(qRed(now), qRed(before), qRed(red)) && near(qGreen(now), qGreen(before), qGreen(red)) &&
           near(qBlue(now), qBlue(before), qBlue(red));
}


void expect_same_state(const road_state& now, const road_state& then, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_TRUE(now.canvas == then.canvas) << "the canvas differs";
    ASSERT_EQ(now.layers.size(), then.layers.size());
    for (std::size_t i = 0; i < now.layers.size(); ++i)
        EXPECT_TRUE(now.layers[i] == then.layers[i]) << "layer " << i;
}

// The largest difference of a colour channel between two grabs.
int largest_difference(const QImage& a, const QImage& b)
{
    int most = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q))});
        }
    return most;
}

// ---- The dialogs ------------------------------------------------------------------------------

// The entry of a menu of the menu bar, by the starts of their texts.
QAction* menu_entry(TQuorvelForm* form, const char* menu, const char* entry)
{
    for (QAction* title : form->menuBar()->actions())
        if (title->menu() && title->text().startsWith(QString::fromUtf8(menu)))
            for (QAction* a : title->menu()->actions())
                if (a->text().startsWith(QString::fromUtf8(entry)))
                    return a;
    return nullptr;
}

QPushButton* dialog_button(QDialog* d, bool ok)
{
    return d->findChildren<QPushButton*>().at(ok ? 0 : 1);
}

// Replaces the field's text by typing, as a person does.
void retype(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    qvtest::type_text(field, text);
}

// Runs the entry; `act` meets its dialog once it shows on the screen.
void through_menu(QAction* entry, const std::function<void(QDialog*)>& act)
{
    ASSERT_NE(entry, nullptr);
    bool met = false;
    qvtest::when_modal([&](QDialog* d) {
        wait_until([&] { return d->windowHandle() && d->windowHandle()->isExposed(); }, 20000);
        qvtest::settled_screen_over(d);
        met = true;
        act(d);
    });
    entry->trigger();
    EXPECT_TRUE(met) << entry->text().toStdString();
}

// The new-picture dialog from the file menu, its Japanese captions on the screen, a picture of
// the typed size; opened again, it stands where it was left.  A layer's title double-clicked
// gives its name dialog, and the typed Japanese name shows in the row, undoes and is saved.  The
// three settings dialogs from the settings menu.  The canvas-size, selection-amount and
// save-for-web dialogs through their runs.  What the settings dialogs stored is checked in the
// files after the program ends (see the caller).
void walk_the_dialogs(Road& road, LayerCtrls* list, const std::string& file)
{
    TQuorvelForm* form = road.form;
    paint::Pic& pic = *road.pic;

    // ---- A layer's name. ------------------------------------------------------------------
    LayerCtrl* named = nullptr;
    for (LayerCtrl* row : list->rows())
        if (row->layer && row->isVisible() && !row->layer->is_folder_end() &&
            QString::fromUtf8(row->layer->name.c_str()).contains(QRegExp("[\\x3040-\\x30ff\\x4e00-\\x9fff]")))
            named = row;
    ASSERT_NE(named, nullptr) << "no layer with a Japanese name";
    paint::Layer* layer = named->layer;
    const std::string old_name = layer->name;
    const std::string new_name = "夜空の線画";
    const QImage title_before = screen_of(named->title);
    QString shown_name;
    qvtest::when_modal([&](QDialog* d) {
        auto* dialog = qobject_cast<c_layer_option_form*>(d);
        ASSERT_NE(dialog, nullptr);
        shown_name = dialog->name_field->text();
        retype(dialog->name_field, QString::fromUtf8(new_name.c_str()));
        QTest::mouseClick(dialog_button(d, true), Qt::LeftButton);
    });
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPoint(20, named->title->height() / 2),
                      named->title->mapToGlobal(QPoint(20, named->title->height() / 2)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(named->title, &twice);
    EXPECT_EQ(shown_name.toStdString(), old_name);
    EXPECT_EQ(layer->name, new_name);
    wait_until([&] { return changed_pixels(title_before, screen_of(named->title)) > 10; }, 20000);
    EXPECT_GT(changed_pixels(title_before, screen_of(named->title)), 10) << "the row does not show the new name";
    road.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(layer->name, old_name);
    road.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(layer->name, new_name);
    road.save_with_ctrl_s(file);
    std::unique_ptr<paint::Pic> saved = read_psd(file);
    ASSERT_EQ(saved->layer_count(), pic.layer_count());
    EXPECT_EQ(saved->layer_at(pic.index_of_layer(layer))->name, new_name);

    // ---- A new picture of the typed size. -------------------------------------------------
    QAction* new_entry = menu_entry(form, "ファイル", "新規");
    QRect left_at;
    through_menu(new_entry, [&](QDialog* d) {
        auto* dialog = qobject_cast<c_new_image_dialog*>(d);
        ASSERT_NE(dialog, nullptr);
        const QImage shot = screen_of(dialog);
        QStringList captions;
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            captions << label->text();
            EXPECT_TRUE(qvtest::draws_every_character(label->text(), label->font()));
            std::set<QRgb> colours;
            const QRect area = label->geometry().intersected(shot.rect());
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    colours.insert(shot.pixel(x, y));
            EXPECT_GT(colours.size(), 2u) << "blank caption " << label->text().toStdString();
        }
        EXPECT_EQ(captions, QStringList({"幅:", "高さ:", "解像度:"}));
        retype(dialog->width_field, "640");
        retype(dialog->height_field, "480");
        dialog->move(260, 240);
        wait_until([&] { return dialog->geometry().topLeft() != QPoint(200, 200); }, 20000);
        left_at = dialog->geometry();
        QTest::mouseClick(dialog_button(d, true), Qt::LeftButton);
    });
    paint::Pic* made = get_active_pic();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->width, 640);
    EXPECT_EQ(made->height, 480);
    wait_until([&] { return form->pages()->current_page->title.find(" w=640 h=480 ") != std::string::npos; }, 20000);
    EXPECT_NE(form->pages()->current_page->title.find(" w=640 h=480 "), std::string::npos)
        << form->pages()->current_page->title;
    through_menu(new_entry, [&](QDialog* d) {
        EXPECT_EQ(d->geometry(), left_at) << "the dialog does not open where it was left";
        QTest::mouseClick(dialog_button(d, false), Qt::LeftButton);
    });

    // ---- The settings menu. ---------------------------------------------------------------
    through_menu(menu_entry(form, "設定", "タブレット"), [&](QDialog* d) {
        auto* dialog = qobject_cast<c_config_tablet_form*>(d);
        ASSERT_NE(dialog, nullptr);
        retype(dialog->left_field, "100");
        QTest::mouseClick(dialog_button(d, true), Qt::LeftButton);
    });
    EXPECT_EQ(paint::prm::tablet_area_left, 100);
    through_menu(menu_entry(form, "設定", "ツールウィンドウ折りたたみ"), [&](QDialog* d) {
        auto* dialog = qobject_cast<c_config_tool_window_fold*>(d);
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->boxes.size(), 32u);
        c_config_tool_window_fold::CheckBox* color = dialog->boxes[0];
        EXPECT_EQ(color->dock->panel_name, "color_panel");
        EXPECT_TRUE(color->isChecked());
        QTest::mouseClick(color, Qt::LeftButton, Qt::NoModifier, QPoint(6, color->height() / 2));
        QTest::mouseClick(dialog_button(d, true), Qt::LeftButton);
    });
    EXPECT_FALSE(form->find_dock(QStringLiteral("color_panel"))->property("auto_fold").toBool());
    through_menu(menu_entry(form, "設定", "レイヤー"), [&](QDialog* d) {
        auto* dialog = qobject_cast<c_config_edit*>(d);
        ASSERT_NE(dialog, nullptr);
        qv::EditSelectInt* choice = dynamic_cast<qv::QVEdit*>(dialog->editor)->selects.at(0);
        choice->setCurrentIndex(choice->findText(QString::fromUtf8("整数")));
        QTest::mouseClick(dialog_button(d, true), Qt::LeftButton);
    });
    ASSERT_NE(paint::g_layer_opacity_display, nullptr);
    EXPECT_EQ(*paint::g_layer_opacity_display, 1);

    // ---- The dialogs of the canvas size, the selection amount and saving for the web. ----
    paint::c_paint_app* app = paint::get_paint_app();
    c_canvas_size_form& canvas = *app->canvas_size_form();
    qvtest::when_modal([&](QDialog* d) {
        retype(canvas.left_field, "10");
        retype(canvas.bottom_field, "-4");
        QTest::mouseClick(dialog_button(d, true), Qt::LeftButton);
    });
    EXPECT_EQ(canvas.run(), 1);
    EXPECT_EQ(std::vector<int>({canvas.left, canvas.top, canvas.right, canvas.bottom}), std::vector<int>({10, 0, 0, -4}));
    c_select_expand_form& amount = *app->select_expand_form();
    qvtest::when_modal([&](QDialog* d) {
        retype(amount.amount_field, "80");
        QTest::mouseClick(dialog_button(d, true), Qt::LeftButton);
    });
    EXPECT_EQ(amount.run(), 1);
    EXPECT_EQ(amount.amount, 80);
    c_save_web_form web;
    qvtest::when_modal([&](QDialog* d) {
        web.width_field->setFocus();
        web.width_field->selectAll();
        QTest::keyClicks(web.width_field, "160");
        QTest::mouseClick(dialog_button(d, true), Qt::LeftButton);
    });
    EXPECT_EQ(web.run(made), 1);
    EXPECT_EQ(web.width, 160);
    EXPECT_EQ(web.height, 120);
}

} // namespace

TEST(MainRoad, ALayeredPictureIsChosenPaintedErasedShownUndoneAndSavedAsAPersonWould)
{
    ASSERT_TRUE(road_app_on_x11()) << "run under xvfb-run with QT_QPA_PLATFORM=xcb";

    RoadParts parts;
    ASSERT_TRUE(parts.ok);
    const char* corpus = QV_GRAY ? "../shared/testdata/psd/generated/gen_ja-names_gray8.psd"
                                 : "../shared/testdata/psd/generated/gen_ja-names_rgb8.psd";
    const std::string file = copy_corpus(parts, corpus, "絵.psd");
    ASSERT_FALSE(file.empty());

    paint::c_seam_guard guard;
    install_program_parts();
    int result = -1;
    QString window_settings;
    {
        qv7_qt top(&parts);
        paint::c_paint_app* app = top.app();
        open_on_command_line(app, file);

        Road road;
        ASSERT_TRUE(road.wait_window(app));
        TQuorvelForm* form = road.form;
        // Room for the docks, as a person gives it: a larger window and a wider, taller layer
        // panel (a fresh program opens at 700 x 500 with every dock squeezed).
        road.resize(1500, 950);
        QDockWidget* layer_dock = form->find_dock(QStringLiteral("layer_panel"));
        ASSERT_NE(layer_dock, nullptr);
        form->resizeDocks({layer_dock}, {280}, Qt::Horizontal);
        form->resizeDocks({layer_dock}, {560}, Qt::Vertical);
        qvtest::settled_screen_over(form);
        ASSERT_TRUE(road.attach_page());
        paint::Pic& pic = *road.pic;
        ASSERT_EQ(pic.width, 64);
        ASSERT_EQ(pic.height, 64);
        const road_state opened = road.state();
        // Nothing to clear on the freshly opened file.
        EXPECT_FALSE(road.menu_shows_enabled("メモリ開放 Undo"));

        // ---- The layer list: the file's layers from the top, with their names. -------------
        std::unique_ptr<paint::Pic> original = read_psd(corpus);
        ASSERT_EQ(pic.layer_count(), original->layer_count());
        const std::vector<const paint::Layer*> expected = listed_from_top(*original);
        LayerCtrls* list = form->findChild<LayerCtrls*>();
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->isVisible());
        std::vector<LayerCtrl*> rows;
        for (LayerCtrl* row : list->rows())
            if (row->layer && row->isVisible())
                rows.push_back(row);
        std::sort(rows.begin(), rows.end(), [](LayerCtrl* a, LayerCtrl* b) { return a->y() < b->y(); });
        ASSERT_EQ(rows.size(), expected.size());
        bool folder = false, clipped = false, hidden = false, japanese = false;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE("row " + std::to_string(i) + " " + expected[i]->name);
            const paint::Layer* shown = rows[i]->layer;
            EXPECT_EQ(shown->name, expected[i]->name);
            EXPECT_EQ(LayerTitle::title_text(shown), LayerTitle::title_text(expected[i]));
            EXPECT_EQ(shown->section, expected[i]->section);
            EXPECT_EQ(shown->group_prev, expected[i]->group_prev);
            EXPECT_EQ(shown->visible, expected[i]->visible);
            EXPECT_EQ(rows[i]->folder_button->isVisible(), expected[i]->is_folder());
            EXPECT_EQ(rows[i]->visible_button->x(), expected[i]->group_prev ? 7 : 1);
            folder |= expected[i]->is_folder();
            clipped |= expected[i]->group_prev != 0;
            hidden |= expected[i]->visible == 0;
            japanese |= QString::fromUtf8(expected[i]->name.c_str()).contains(QRegExp("[\\x3040-\\x30ff\\x4e00-\\x9fff]"));
        }
        EXPECT_TRUE(folder && clipped && hidden && japanese) << "the picture lacks one of its kinds of layer";
        // The titles show on the screen: each paints its text, and rows of different names
        // differ.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const QImage shot = screen_of(rows[i]->title);
            int dark = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    dark += qGray(shot.pixel(x, y)) < 100;
            EXPECT_GT(dark, 10) << rows[i]->layer->name;
            if (i > 0 && rows[i]->layer->name != rows[i - 1]->layer->name) {
                EXPECT_GT(changed_pixels(shot, screen_of(rows[i - 1]->title)), 10) << rows[i]->layer->name;
            }
        }

        // ---- A click on a title: the layer becomes current and its row turns blue. ---------
        // The chosen layer: the topmost shown, unclipped, opaque raster layer of the normal blend
        // that is not current yet.
        LayerCtrl* chosen_row = nullptr;
        for (LayerCtrl* row : rows) {
            const paint::Layer* l = row->layer;
            if (!l->is_folder() && !l->is_folder_end() && l->visible && l->effective_visible && !l->group_prev &&
                !l->is_vector() && l->opacity == 255 && l->blend_key == paint::four_cc("norm") && l != pic.get_current_layer()) {
                chosen_row = row;
                break;
            }
        }
        ASSERT_NE(chosen_row, nullptr);
        paint::Layer* chosen = chosen_row->layer;
        const int chosen_index = pic.index_of_layer(chosen);
        // Left of the text, where only the row's fill shows.
        const QPoint title_point(1, chosen_row->title->height() / 2);
        const QRgb white_before = screen_of(chosen_row->title).pixel(title_point);
        EXPECT_EQ(white_before & 0xFFFFFF, 0xFFFFFFu);
        road.click(chosen_row->title, QPoint(chosen_row->title->width() / 2, chosen_row->title->height() / 2));
        EXPECT_EQ(pic.get_current_layer(), chosen);
        EXPECT_EQ(pic.layer_at(chosen_index), chosen) << "a click moved the layer";
        wait_until([&] { return (screen_of(chosen_row->title).pixel(title_point) & 0xFFFFFF) == 0x8282BEu; }, 20000);
        EXPECT_EQ(screen_of(chosen_row->title).pixel(title_point) & 0xFFFFFF, 0x8282BEu) << "the current row is not blue";
        for (LayerCtrl* row : rows) {
            if (row != chosen_row) {
                EXPECT_NE(screen_of(row->title).pixel(title_point) & 0xFFFFFF, 0x8282BEu) << row->layer->name;
            }
        }

        // ---- Red from the colour dock's sliders. --------------------------------------------
        QDockWidget* color_dock = form->find_dock(QStringLiteral("color_panel"));
        ASSERT_NE(color_dock, nullptr);
        if (!color_dock->isVisible())
            color_dock->toggleViewAction()->trigger();
        wait_until([&] { return color_dock->isVisible() && !color_dock->findChildren<CRSlider*>().isEmpty(); }, 20000);
        ASSERT_FALSE(color_dock->findChildren<CRSlider*>().isEmpty());
        CRSlider* red = color_dock->findChildren<CRSlider*>().first();
        CGSlider* green = color_dock->findChildren<CGSlider*>().first();
        CBSlider* blue = color_dock->findChildren<CBSlider*>().first();
        wait_until([&] { return red->isVisible() && red->width() > 20; }, 20000);
        const QImage red_before = screen_of(red);
        // Red dragged past its right end, green and blue past their left ends.
        road.drag(red, QPoint(red->width() / 2, red->height() / 2), QPoint(red->width() + 30, red->height() / 2));
        road.drag(green, QPoint(green->width() / 2, green->height() / 2), QPoint(-30, green->height() / 2));
        road.drag(blue, QPoint(blue->width() / 2, blue->height() / 2), QPoint(-30, blue->height() / 2));
        const paint::Rgb chosen_color = paint::get_color();
        EXPECT_EQ(chosen_color.r, 255);
        EXPECT_EQ(chosen_color.g, 0);
        EXPECT_EQ(chosen_color.b, 0);
        EXPECT_EQ(red->value(), 255);
        wait_until([&] { return changed_pixels(red_before, screen_of(red)) > 10; }, 20000);
        EXPECT_GT(changed_pixels(red_before, screen_of(red)), 10) << "the red slider did not show its new value";

        // ---- A mouse stroke and a pen stroke in red. ----------------------------------------
        EXPECT_EQ(get_effective_tool(), 2);
        const int w = pic.width;
        const std::size_t undo_steps = pic.history.undo_stack.size();
        road.mouse_stroke(road.at(8, 20), road.at(56, 20));
        const road_state mouse_drawn = road.state();
        EXPECT_TRUE(road.menu_shows_enabled("メモリ開放 Undo")) << "a stroke to clear";
        road.pen_stroke(road.at(8, 44), road.at(56, 44));
        const road_state pen_drawn = road.state();
        EXPECT_EQ(pic.history.undo_stack.size(), undo_steps + 2);
        const std::size_t chosen_k = static_cast<std::size_t>(chosen_index);
        for (std::size_t i = 0; i < pen_drawn.layers.size(); ++i) {
            if (i != chosen_k) {
                EXPECT_TRUE(pen_drawn.layers[i] == opened.layers[i]) << "layer " << i << " changed";
            }
        }
        // Along both paths the layer holds red and the screen shows it laid over what was there.
        for (int x : {12, 24, 32, 40, 52}) {
            SCOPED_TRACE("x " + std::to_string(x));
            const Bytes& layer = pen_drawn.layers[chosen_k];
            const int mouse_alpha = alpha_of(layer, w, x, 20), pen_alpha = alpha_of(layer, w, x, 44);
            EXPECT_GT(mouse_alpha, 150);
            EXPECT_GT(pen_alpha, 60);
            EXPECT_TRUE(painted_red(layer, w, x, 20));
            EXPECT_TRUE(painted_red(layer, w, x, 44));
            const QPoint m = road.on_host(x, 20), p = road.on_host(x, 44);
            EXPECT_TRUE(shows_red_over(mouse_drawn.canvas.pixel(m), opened.canvas.pixel(m), mouse_alpha))
                << std::hex << mouse_drawn.canvas.pixel(m) << " over " << opened.canvas.pixel(m);
            EXPECT_TRUE(shows_red_over(pen_drawn.canvas.pixel(p), mouse_drawn.canvas.pixel(p), pen_alpha))
                << std::hex << pen_drawn.canvas.pixel(p) << " over " << mouse_drawn.canvas.pixel(p);
            EXPECT_NE(mouse_drawn.canvas.pixel(m), opened.canvas.pixel(m));
            EXPECT_NE(pen_drawn.canvas.pixel(p), mouse_drawn.canvas.pixel(p));
        }
        // Pressure rising: the pen's line is thinner at its start than at its end.
        auto thickness = [&](const Bytes& layer, int x) {
            int n = 0;
            for (int y = 32; y < 58; ++y)
                n += alpha_of(layer, w, x, y) > 0 && alpha_of(opened.layers[chosen_k], w, x, y) == 0;
            return n;
        };
        EXPECT_LT(thickness(pen_drawn.layers[chosen_k], 12), thickness(pen_drawn.layers[chosen_k], 52));

        // ---- The eraser from the tool box, across both strokes. -----------------------------
        CToolBoxButton* eraser = nullptr;
        for (CToolBoxButton* b : form->findChildren<CToolBoxButton*>())
            if (b->tool() == 3 && b->isVisible() && qobject_cast<CToolBox*>(b->parentWidget()))
                eraser = b;
        ASSERT_NE(eraser, nullptr);
        road.click(eraser, QPoint(10, 10));
        EXPECT_EQ(get_effective_tool(), 3);
        EXPECT_TRUE(eraser->isChecked());
        road.mouse_stroke(road.at(32, 6), road.at(32, 58));
        const road_state erased = road.state();
        // Across both strokes the layer keeps little of them and the screen changes; away from
        // the eraser's path nothing changes.
        for (int y : {20, 44}) {
            EXPECT_LT(alpha_of(erased.layers[chosen_k], w, 32, y) * 4, alpha_of(pen_drawn.layers[chosen_k], w, 32, y)) << y;
            EXPECT_NE(erased.canvas.pixel(road.on_host(32, y)), pen_drawn.canvas.pixel(road.on_host(32, y))) << y;
            EXPECT_EQ(erased.canvas.pixel(road.on_host(12, y)), pen_drawn.canvas.pixel(road.on_host(12, y))) << y;
        }

        // ---- The eye hides the layer (the canvas changes) and shows it again. --------------
        const QImage eye_open = screen_of(chosen_row->visible_button);
        road.click(chosen_row->visible_button, QPoint(8, 8));
        EXPECT_EQ(chosen->visible, 0);
        const road_state hidden_state = road.state();
        EXPECT_GT(changed_pixels(eye_open, screen_of(chosen_row->visible_button)), 4) << "the eye did not close";
        EXPECT_GT(changed_pixels(hidden_state.canvas, erased.canvas), 20);
        // Where the strokes stay, hiding takes their red away.
        for (int y : {20, 44}) {
            EXPECT_NE(erased.canvas.pixel(road.on_host(12, y)), hidden_state.canvas.pixel(road.on_host(12, y))) << y;
        }
        road.click(chosen_row->visible_button, QPoint(8, 8));
        EXPECT_EQ(chosen->visible, 1);
        const road_state shown_again = road.state();
        expect_same_state(shown_again, erased, "shown again");

        // ---- Ctrl+Z three times, Ctrl+Shift+Z once. -----------------------------------------
        // Hiding and showing the same layer again is one record (the eye's clicks on one layer
        // in a row go together), which undoes to the layer shown: the canvas stays.
        road.key(Qt::Key_Z, Qt::ControlModifier);
        expect_same_state(road.state(), erased, "undo 1: the eye's record");
        road.key(Qt::Key_Z, Qt::ControlModifier);
        expect_same_state(road.state(), pen_drawn, "undo 2: before the eraser");
        road.key(Qt::Key_Z, Qt::ControlModifier);
        expect_same_state(road.state(), mouse_drawn, "undo 3: before the pen stroke");
        road.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        expect_same_state(road.state(), pen_drawn, "redo: the pen stroke again");
        const road_state last = road.state();

        // ---- Ctrl+S: saved in place, without a dialog. --------------------------------------
        EXPECT_TRUE(wait_until([&] { return road.tab_marked_modified(); }, 20000))
            << form->pages()->current_page->title;
        road.save_with_ctrl_s(file);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        std::unique_ptr<paint::Pic> saved = read_psd(file);
        ASSERT_EQ(saved->layer_count(), original->layer_count());
        const std::vector<Bytes> saved_pixels = picture_pixels(*saved), original_pixels = picture_pixels(*original);
        for (int i = 0; i < saved->layer_count(); ++i) {
            SCOPED_TRACE("saved layer " + std::to_string(i));
            const paint::Layer* s = saved->layer_at(i);
            const paint::Layer* o = original->layer_at(i);
            EXPECT_EQ(s->name, o->name);
            EXPECT_EQ(s->section, o->section);
            EXPECT_EQ(s->visible, o->visible);
            EXPECT_EQ(s->group_prev, o->group_prev);
            EXPECT_EQ(s->opacity, o->opacity);
            EXPECT_EQ(s->blend_key, o->blend_key);
            EXPECT_EQ(s->pass_through, o->pass_through);
            if (i == chosen_index) {
                EXPECT_TRUE(saved_pixels[i] == last.layers[i]) << "the saved chosen layer differs from the program's";
                EXPECT_FALSE(saved_pixels[i] == original_pixels[i]);
            } else {
                EXPECT_TRUE(saved_pixels[i] == original_pixels[i]) << "an untouched layer changed";
            }
        }
        // The merged image as ImageMagick decodes it, against the canvas at opaque points.
        const std::string png = parts.dir + "/merged.png";
        const std::string cmd = "convert '" + file + "[0]' -colorspace sRGB -type TrueColorAlpha -depth 8 'png32:" +
                                png + "' 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        const QImage merged = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(merged.size(), QSize(64, 64));
        int compared = 0;
        for (int y = 2; y < 64; y += 5)
            for (int x = 2; x < 64; x += 5) {
                const QRgb m = merged.pixel(x, y);
                if (qAlpha(m) != 255)
                    continue;
                ++compared;
                EXPECT_EQ(m & 0xFFFFFF, last.canvas.pixel(road.on_host(x, y)) & 0xFFFFFF) << x << "," << y;
            }
        EXPECT_GT(compared, 20);

        // ---- The layer menu: duplicate, merge down, dry, delete; Ctrl+Z four times. --------
        // The layer worked on: the topmost listed one that can be merged down (and so dried),
        // chosen with a click on its title.
        paint::Layer* wet = nullptr;
        for (int k = pic.layer_count() - 1; k >= 0 && !wet; --k)
            if (pic.layer_at(k)->listed && paint::Paint::can_merge_down(pic.handle, pic.layer_at(k)))
                wet = pic.layer_at(k);
        ASSERT_NE(wet, nullptr);
        for (LayerCtrl* row : rows)
            if (row->layer == wet)
                road.click(row->title, QPoint(row->title->width() / 2, row->title->height() / 2));
        ASSERT_EQ(pic.get_current_layer(), wet);
        const std::vector<std::string> names = road.panel_names();
        const auto wet_row_at = std::find(names.begin(), names.end(), wet->name);
        ASSERT_NE(wet_row_at, names.end());
        const std::ptrdiff_t wet_row_index = wet_row_at - names.begin();
        const int layer_count = pic.layer_count();
        std::vector<std::string> duplicated = names;
        duplicated.insert(duplicated.begin() + wet_row_index, wet->name + paint::DUPLICATE_SUFFIX);
        std::vector<std::string> deleted = names;
        deleted.erase(deleted.begin() + wet_row_index);
        const road_state before_menus = road.state();

        road.run_menu_item("ﾚｲﾔｰを複製(&D)");
        EXPECT_EQ(road.panel_names(duplicated), duplicated);
        EXPECT_EQ(pic.layer_count(), layer_count + 1);
        const road_state copy_shown = road.state();
        // The copy lies over the strokes' soft edges: they show stronger.
        EXPECT_GT(changed_pixels(copy_shown.canvas, before_menus.canvas), 10);

        road.run_menu_item("下のﾚｲﾔｰと結合(&E)");
        EXPECT_EQ(road.panel_names(names), names);
        EXPECT_EQ(pic.get_current_layer(), wet);
        const road_state merged_shown = road.state();
        // One layer in place of the two looks the same, within the rounding of the blend.
        EXPECT_LE(largest_difference(merged_shown.canvas, copy_shown.canvas), 2);

        road.run_menu_item("乾燥");
        EXPECT_EQ(road.panel_names(names), names) << "the dry keeps the name";
        paint::Layer* dry = pic.get_current_layer();
        EXPECT_NE(dry, wet);
        EXPECT_EQ(dry->name, wet->name);
        const road_state dried = road.state();
        EXPECT_TRUE(dried.layers[static_cast<std::size_t>(pic.index_of_layer(dry))] ==
                    Bytes(static_cast<std::size_t>(w) * pic.height * paint::PIXEL_BYTES, 0))
            << "the dried layer's place is not empty";
        EXPECT_LE(largest_difference(dried.canvas, merged_shown.canvas), 2);

        road.run_menu_item("ﾚｲﾔｰを削除(&L)");
        EXPECT_EQ(road.panel_names(deleted), deleted);
        EXPECT_EQ(pic.layer_count(), layer_count - 1);
        EXPECT_EQ(changed_pixels(road.state().canvas, dried.canvas), 0) << "deleting the empty layer changed the look";

        for (int i = 0; i < 4; ++i)
            road.key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(road.panel_names(names), names);
        expect_same_state(road.state(), before_menus, "the layer menu's four steps undone");

        // ---- The selection outline hidden and shown from its menu item. ---------------------
        road.key(Qt::Key_A, Qt::ControlModifier);
        ASSERT_TRUE(pic.has_selection);
        const QImage plain = before_menus.canvas;
        wait_until([&] { return changed_pixels(screen_of(road.host), plain) > 40; }, 20000);
        EXPECT_GT(changed_pixels(screen_of(road.host), plain), 40) << "no outline around the selection";
        road.run_menu_item("選択範囲表示");
        EXPECT_FALSE(paint::prm::show_selection_outline);
        wait_until([&] { return changed_pixels(screen_of(road.host), plain) == 0; }, 20000);
        EXPECT_EQ(changed_pixels(screen_of(road.host), plain), 0) << "the outline is still shown";
        road.run_menu_item("選択範囲表示");
        EXPECT_TRUE(paint::prm::show_selection_outline);
        wait_until([&] { return changed_pixels(screen_of(road.host), plain) > 40; }, 20000);
        EXPECT_GT(changed_pixels(screen_of(road.host), plain), 40) << "the outline did not come back";
        // The selection's record undone, the picture is as saved again.
        road.key(Qt::Key_Z, Qt::ControlModifier);
        walk_the_dialogs(road, list, file);
        window_settings = NSettings::folder() + "/qqv2.ini";

        QTimer::singleShot(0, form, [form] { form->close(); });
        result = QApplication::exec();
    }
    EXPECT_EQ(result, 0);
    // What the settings dialogs chose, in the files the program wrote as it ended.
    auto file_has = [&](const std::string& relative, const std::string& line) {
        QFile f(QString::fromStdString(parts.dir + relative));
        return f.open(QIODevice::ReadOnly) && QString::fromUtf8(f.readAll()).split(QRegExp("[\r\n]+")).contains(QString::fromStdString(line));
    };
    EXPECT_TRUE(file_has("/config/qv.cfg", "n30011=100"));
    EXPECT_TRUE(file_has("/config/config2.cfg", "layer_opacity_display=1"));
    QSettings ini(window_settings, QSettings::IniFormat);
    EXPECT_EQ(ini.value("color_panel[0].auto_fold", true).toBool(), false) << window_settings.toStdString();
}
