#include "tests/ui/legacy_screen/legacy_layer_steps.h"

#include "document/alpha_channel.h"
#include "document/layer_ops.h"
#include "raster/blend.h"
#include "seams/app/app_commands.h"
#include "tests/ui/legacy/legacy_drawing.h"
#include "tests/ui/legacy_screen/legacy_host.h"
#include "ui/legacy/channel_ctrls.h"
#include "ui/legacy/layer_ctrls.h"
#include "ui/legacy/layer_panels.h"
#include "ui/panels/channel_ctrls.h"
#include "ui/panels/layer_prop_ctrls.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <utility>

namespace legacyhost {

namespace {

using legacytest::rgb_of;
using paint::Layer;
using qvtest::run_for;
using qvtest::wait_until;

constexpr int NEW_ALPHA_CHANNEL = 34326;
constexpr int SELECTION_TO_CHANNEL = 34325;
constexpr int SELECT_ALL = 34305;
constexpr int DESELECT = 34306;

// The legacy list's visible rows, top first.
std::vector<TLayerCtrl*> legacy_rows(TLayerCtrls& list)
{
    std::vector<TLayerCtrl*> rows;
    for (int i = 0; i < list.rows.size(); ++i)
        if (list.rows.at(i)->is_visible() && list.rows.at(i)->layer)
            rows.push_back(list.rows.at(i));
    // By their place in the list: a row scrolled out of sight is parked elsewhere.
    std::sort(rows.begin(), rows.end(), [](TLayerCtrl* a, TLayerCtrl* b) { return a->virtual_y < b->virtual_y; });
    return rows;
}

std::vector<std::string> legacy_names(TLayerCtrls& list)
{
    std::vector<std::string> out;
    for (TLayerCtrl* row : legacy_rows(list))
        out.push_back(row->layer->name);
    return out;
}

// The Qt layer panel's row of the layer, or null.
LayerCtrl* qt_row(const roadtest::Road& road, const Layer* layer)
{
    LayerCtrls* list = road.form->findChild<LayerCtrls*>();
    return list ? list->find_row(layer) : nullptr;
}

QRgb screen_pixel(const QImage& shot, QPoint global)
{
    return shot.pixel(global) & 0xFFFFFF;
}

// What the canvas shows once it has caught up.
QImage canvas_now(roadtest::Road& road)
{
    road.settle();
    return roadtest::screen_of(road.host);
}

// A click of the button at the control's point: one xdotool run, a short settle.
bool tap(LegacyHost& host, TControl& control, int x, int y, const char* button = "1")
{
    const QPoint at = host.global(control, x, y);
    return host.xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", button});
}

int changed(const QImage& a, const QImage& b)
{
    return roadtest::changed_pixels(a, b);
}

} // namespace

void run_layer_steps(LegacyHost& host)
{
    roadtest::Road& road = host.road;
    const char* corpus = QV_GRAY ? "../shared/testdata/psd/generated/gen_ja-names_gray8.psd"
                                 : "../shared/testdata/psd/generated/gen_ja-names_rgb8.psd";
    const std::string file = roadtest::copy_corpus(host.parts, corpus, "ja-names.psd");
    ASSERT_FALSE(file.empty()) << corpus;
    paint::Pic* const first = road.pic;
    roadtest::open_on_command_line(host.app, file);
    wait_until([&] { return get_active_pic() && get_active_pic() != first; }, 20000);
    ASSERT_TRUE(road.wait_window(host.app) && road.attach_page());
    paint::Pic* pic = road.pic;
    ASSERT_EQ(pic->file_name, "ja-names.psd");
    road.settle();

    // ---- The strips, the list and the channel list, stacked below the basic controls. ----
    host.window->resize(360, 975);
    auto strip_owned = std::make_unique<paint::TLayerPanel1>();
    strip_owned->set_width(220);
    paint::TLayerPanel1* strip = host.add(std::move(strip_owned), 220, 65);
    TLayerCtrls* list = host.add(std::make_unique<TLayerCtrls>(), 220, 340);
    auto commands_owned = std::make_unique<paint::TLayerPanel2>();
    commands_owned->set_width(220);
    paint::TLayerPanel2* commands = host.add(std::move(commands_owned), 220, 22);
    TChannelCtrls* channels = host.add(std::make_unique<TChannelCtrls>(), 220, 100);
    ASSERT_TRUE(host.wait_idle_pass());

    // ---- The same rows, names and order as the program's layer panel. ----------------
    ASSERT_EQ(list->picture, pic);
    const std::vector<std::string> names = road.panel_names();
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(legacy_names(*list), names);

    // The line art (normal, in the folder), the highlight (screen, 50 %), the folder and the
    // top-level rows.
    Layer* lines = dynamic_cast<Layer*>(pic->find_layer("線画"));
    Layer* plain = dynamic_cast<Layer*>(pic->find_layer("ハイライト"));
    Layer* folder = nullptr;
    std::vector<TLayerCtrl*> top_level;
    for (TLayerCtrl* row : legacy_rows(*list)) {
        if (row->layer->is_folder() && !folder)
            folder = row->layer;
        if (row->layer->depth == 0)
            top_level.push_back(row);
    }
    ASSERT_TRUE(lines && plain && folder);
    ASSERT_GE(top_level.size(), 2u);

    // ---- A title click: both lists mark the layer current. ---------------------------
    TLayerCtrl* row = list->find_row(plain);
    ASSERT_TRUE(tap(host, *row->title, 40, row->title->height() / 2));
    EXPECT_EQ(pic->get_current_layer(), plain);
    QImage shot = host.grab_screen();
    EXPECT_EQ(screen_pixel(shot, host.global(*row->title, 60, 1)), rgb_of(0xBE8282));
    // The Qt row's title is as wide as the longest name needs and may run past the list's
    // right edge (the list scrolls sideways): read the middle of what it shows.
    if (LayerCtrl* q = qt_row(road, plain))
        EXPECT_EQ(screen_pixel(shot, q->title->mapToGlobal(QPoint(q->title->visibleRegion().boundingRect().center().x(), 1))),
                  qRgb(130, 130, 190) & 0xFFFFFF);
    else
        ADD_FAILURE() << "no Qt row for the layer";

    // ---- A right click makes the reference layer: a blue border. --------------------
    row = list->find_row(plain);
    ASSERT_TRUE(tap(host, *row->title, 40, 5, "3"));
    EXPECT_EQ(pic->get_reference_layer(), plain);
    shot = host.grab_screen();
    EXPECT_EQ(screen_pixel(shot, host.global(*row->title, 60, 0)), rgb_of(0xFF0000));
    EXPECT_EQ(screen_pixel(shot, host.global(*row->title, 60, 1)), rgb_of(0xFF0000));
    EXPECT_EQ(screen_pixel(shot, host.global(*row->title, 60, 2)), rgb_of(0xBE8282));
    // A second click, not the second half of a double click: a fast machine gets here within
    // the double-click interval.
    run_for(QApplication::doubleClickInterval() + 50);
    ASSERT_TRUE(tap(host, *row->title, 40, 5, "3"));
    EXPECT_EQ(pic->get_reference_layer(), nullptr);

    // ---- The blend list: "乗算" on the current layer; the program's panel follows. ------
    const QImage normal = canvas_now(road);
    EXPECT_TRUE(pick_from_menu(host, [&] { return tap(host, *strip->blend_list, 30, 9); }, QStringLiteral("乗算")));
    EXPECT_EQ(paint::blend_mode_display_name(plain->blend_key), "乗算");
    LayerBlendModeCtrl* qt_blend = road.form->findChild<LayerBlendModeCtrl*>();
    ASSERT_TRUE(qt_blend);
    wait_until([&] { return qt_blend->currentText() == QStringLiteral("乗算"); }, 20000);
    EXPECT_EQ(qt_blend->currentText(), QStringLiteral("乗算"));
    EXPECT_GT(changed(normal, canvas_now(road)), 0);

    // ---- The eye hides the layer (the canvas changes); Ctrl+Z shows it again. --------
    const QImage shown = canvas_now(road);
    ASSERT_TRUE(tap(host, *list->find_row(lines)->visible_button, 8, 8));
    EXPECT_EQ(lines->visible, 0);
    EXPECT_GT(changed(shown, canvas_now(road)), 0);
    road.form->activateWindow();
    wait_until([&] { return QApplication::activeWindow() == road.form; }, 20000);
    ASSERT_TRUE(host.key("ctrl+z"));
    wait_until([&] { return lines->visible != 0; }, 20000);
    EXPECT_EQ(lines->visible, 1);

    // ---- The folder button closes the folder: rows move up in both lists. ------------
    const std::size_t open_rows = legacy_names(*list).size();
    row = list->find_row(folder);
    ASSERT_TRUE(tap(host, *row->folder_button, 10, 10));
    EXPECT_TRUE(folder->is_closed_folder());
    wait_until([&] { return legacy_names(*list).size() < open_rows; }, 20000);
    EXPECT_LT(legacy_names(*list).size(), open_rows);
    EXPECT_EQ(legacy_names(*list), road.panel_names(legacy_names(*list)));
    ASSERT_TRUE(tap(host, *list->find_row(folder)->folder_button, 10, 10));
    EXPECT_EQ(legacy_names(*list).size(), open_rows);

    // ---- The opacity slider, on the line art (black in both editions): a drag; the
    // program's slider follows. ------------------------------------------------------------
    row = list->find_row(lines);
    ASSERT_TRUE(tap(host, *row->title, 40, row->title->height() / 2));
    LayerOpacitySlider* qt_opacity = road.form->findChild<LayerOpacitySlider*>();
    ASSERT_TRUE(qt_opacity);
    const double qt_before = qt_opacity->value();
    const QImage opaque = canvas_now(road);
    ASSERT_TRUE(host.press_at(*strip->opacity_slider, 180, 10));
    ASSERT_TRUE(host.drag_to(*strip->opacity_slider, 120, 10));
    ASSERT_TRUE(host.release_at(*strip->opacity_slider, 60, 10));
    EXPECT_LT(lines->opacity, 200);
    wait_until([&] { return qt_opacity->value() != qt_before; }, 20000);
    EXPECT_NE(qt_opacity->value(), qt_before);
    EXPECT_GT(changed(opaque, canvas_now(road)), 0);

    // ---- Lock alpha and clipping, on the line art. ------------------------------------
    ASSERT_TRUE(tap(host, *strip->lock_alpha_box, 8, 8));
    EXPECT_EQ(lines->preserve_transparency, 1);
    ASSERT_TRUE(tap(host, *strip->clipping_box, 8, 8));
    EXPECT_EQ(lines->group_prev, 1);
    wait_until([&] { return list->find_row(lines)->visible_button->left() == 7; }, 20000);
    EXPECT_EQ(list->find_row(lines)->visible_button->left(), 7) << "the clipped row's eye moves right";

    // ---- A change made elsewhere shows in the strips within one idle pass. -----------
    paint::Paint::set_layer_opacity(pic->handle, lines, 40);
    ASSERT_TRUE(host.wait_idle_pass());
    EXPECT_EQ(strip->opacity_slider->value, 40);

    // ---- A title dragged over the lower half of a lower row moves there; one Ctrl+Z. --
    const std::vector<std::string> before_drag = legacy_names(*list);
    top_level.clear();
    for (TLayerCtrl* r : legacy_rows(*list))
        if (r->layer->depth == 0)
            top_level.push_back(r);
    Layer* dragged = top_level.front()->layer;
    Layer* onto = top_level.back()->layer;
    TLayerTitle* title = top_level.front()->title;
    TLayerTitle* target_title = top_level.back()->title;
    ASSERT_TRUE(host.press_at(*title, 30, title->height() / 2));
    ASSERT_TRUE(host.drag_to(*title, 30, title->height() / 2 + 8));
    ASSERT_TRUE(host.move_to(host.global(*target_title, 30, target_title->height() * 3 / 4)));
    ASSERT_TRUE(host.xdotool({"mouseup", "1"}));
    EXPECT_LT(pic->index_of_layer(dragged), pic->index_of_layer(onto)) << "moved below the row";
    wait_until([&] { return legacy_names(*list) != before_drag; }, 20000);
    EXPECT_NE(legacy_names(*list), before_drag);
    EXPECT_EQ(road.panel_names(legacy_names(*list)), legacy_names(*list));
    road.form->activateWindow();
    wait_until([&] { return QApplication::activeWindow() == road.form; }, 20000);
    ASSERT_TRUE(host.key("ctrl+z"));
    wait_until([&] { return legacy_names(*list) == before_drag; }, 20000);
    EXPECT_EQ(legacy_names(*list), before_drag);
    EXPECT_EQ(road.panel_names(before_drag), before_drag);

    // ---- New layer and delete layer in the command strip. ----------------------------
    const int layers = pic->layer_count();
    ASSERT_TRUE(tap(host, *commands->new_layer_button, 9, 9));
    EXPECT_EQ(pic->layer_count(), layers + 1);
    EXPECT_EQ(road.panel_names(legacy_names(*list)), legacy_names(*list));
    EXPECT_EQ(legacy_names(*list).size(), names.size() + 1);
    ASSERT_TRUE(host.wait_idle_pass());
    ASSERT_TRUE(tap(host, *commands->delete_layer_button, 9, 9));
    EXPECT_EQ(pic->layer_count(), layers);
    EXPECT_EQ(legacy_names(*list).size(), names.size());

    // ---- Two channels, newest first; a title click; the load button makes the selection.
    const int had = pic->alpha_channels.size();
    exec_command(SELECT_ALL);
    exec_command(NEW_ALPHA_CHANNEL);
    exec_command(SELECTION_TO_CHANNEL);
    paint::AlphaChannel* const stored = pic->current_alpha_channel;
    exec_command(NEW_ALPHA_CHANNEL);
    exec_command(DESELECT);
    ASSERT_EQ(pic->alpha_channels.size(), had + 2);
    channels->set_picture(pic);
    qvtest::settle();
    // Newest first: every channel of the picture, from the last one up.
    for (int i = 0; i < had + 2; ++i) {
        ASSERT_TRUE(channels->rows.at(i)->is_visible());
        EXPECT_EQ(channels->rows.at(i)->channel, pic->alpha_channels.at(had + 1 - i));
    }
    TChannelCtrl* filled = nullptr;
    TChannelCtrl* other = nullptr;
    for (int i = 0; i < had + 2; ++i)
        (channels->rows.at(i)->channel == stored ? filled : other) = channels->rows.at(i);
    ASSERT_TRUE(stored && filled && other);
    ASSERT_TRUE(tap(host, *filled->title, 40, 9));
    EXPECT_EQ(pic->current_alpha_channel, filled->channel);
    shot = host.grab_screen();
    EXPECT_EQ(screen_pixel(shot, host.global(*filled->title, 60, 1)), rgb_of(0xBE8282));
    EXPECT_EQ(screen_pixel(shot, host.global(*other->title, 60, 1)), 0xFFFFFFu);
    if (QChannelCtrls* qt_channels = road.form->findChild<QChannelCtrls*>()) {
        EXPECT_EQ(qt_channels->picture(), pic);
    }
    const QImage unselected = canvas_now(road);
    ASSERT_FALSE(pic->has_selection);
    ASSERT_TRUE(tap(host, *filled->load_button, 9, 9));
    EXPECT_TRUE(pic->has_selection);
    EXPECT_EQ(pic->selection_left(), 0);
    EXPECT_GT(changed(unselected, canvas_now(road)), 0) << "no selection outline";
    host.keep_image(host.grab_screen(), "layers_channels");

    // ---- The shown picture's tab closes; another picture opens: every legacy control is
    // on the new picture and none reaches the closed one. ------------------------------
    pic->mark_saved();
    road.form->activateWindow();
    paint::close_current_view();
    // The idle pass deletes the closed picture; the list has moved to the remaining one.
    ASSERT_TRUE(host.wait_idle_pass());
    EXPECT_EQ(list->picture, get_active_pic());
    EXPECT_NE(list->picture, pic);
    const std::string second = roadtest::copy_corpus(host.parts, corpus, "second.psd");
    roadtest::open_on_command_line(host.app, second);
    wait_until([&] { return get_active_pic() && get_active_pic()->file_name == "second.psd"; }, 20000);
    ASSERT_TRUE(road.wait_window(host.app) && road.attach_page());
    channels->set_picture(road.pic);
    ASSERT_TRUE(host.wait_idle_pass());
    EXPECT_EQ(list->picture, road.pic);
    EXPECT_EQ(legacy_names(*list), road.panel_names());
    EXPECT_EQ(channels->picture, road.pic);
    EXPECT_TRUE(strip->blend_list->is_enabled());
    ASSERT_TRUE(tap(host, *list->find_row(road.pic->get_current_layer())->title, 40, 5));
}

} // namespace legacyhost
