#include "app/a_pic.h"
#include "app/app_helpers.h"
#include "app/app_impl.h"
#include "app/app_object.h"
#include "seams/app/pic_registry.h"
#include "seams/app/show_message.h"
#include "seams/app/zoom_list.h"
#include "brush/brush_engine.h"
#include "document/picture.h"
#include "foundation/config.h"
#include "foundation/screen_color.h"
#include "foundation/string_list.h"
#include "platform/screen_metrics.h"
#include "platform/winuser.h"
#include "raster/layer.h"
#include "raster/tile_mgr.h"
#include "tests/app/app_test_util.h"
#include "tests/foundation/file_test_helpers.h"
#include "seams/tools/tool_seam.h"
#include "ui/mainwindow/ui_mgr.h"
#include "view/c_view.h"
#include "view/canvas_view.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

using qvtest::ProgramDir;
using qvtest::RecordingParts;

const std::vector<std::string> k_construction = {
    "app_base", "app_pointer", "zoom_list", "brush_size_list", "recent_lists", "config", "tool_data",
    "color_mgr", "brush_mgr", "tile_mgrs", "temp_files", "alpha_table", "brush_engine", "key_cmds", "app_impl",
    "paint_color", "plugin_mgr", "ui_mgr", "script_host", "layer_icons", "init_hook", "paint_app_pointer"};
const std::vector<std::string> k_destruction = {
    "layer_icons", "plugin_mgr", "script_host", "ui_mgr", "app_impl", "key_cmds", "blend_funcs", "brush_engine",
    "clipboard", "temp_files", "views", "tile_mgrs", "brush_mgr", "color_mgr", "tool_data", "config",
    "recent_lists", "line_lists", "app_pointer"};

class AppObject : public ::testing::Test {
protected:
    void SetUp() override { qvtest::ensure_qapp(); }
    qvtest::AppTestSeams seams;
    ProgramDir dir;
};

TEST_F(AppObject, BuildsAndTakesDownInItsOrders)
{
    RecordingParts parts(dir.program());
    {
        paint::c_paint_app app(parts);
        EXPECT_EQ(parts.steps, k_construction);
        // Reachable from step 8 on.
        ASSERT_EQ(parts.app_reachable.size(), k_construction.size());
        EXPECT_FALSE(parts.app_reachable[0]);
        EXPECT_FALSE(parts.app_reachable[1]);
        for (std::size_t i = 2; i < parts.app_reachable.size(); ++i)
            EXPECT_TRUE(parts.app_reachable[i]) << parts.steps[i];

        // After start-up.
        EXPECT_EQ(paint::get_app(), &app);
        EXPECT_EQ(paint::get_paint_app(), &app);
        EXPECT_NE(get_tile_mgr(), nullptr);
        EXPECT_NE(get_sc_tile_mgr(), nullptr);
        EXPECT_EQ(get_active_pic(), nullptr);
        EXPECT_EQ(get_active_view(), nullptr);
        EXPECT_EQ(get_app_dir(), dir.program());
        EXPECT_NE(paint::g_config, nullptr);
        EXPECT_NE(paint::get_ui_mgr(), nullptr);
        EXPECT_EQ(app.zoom_list()->size(), 11);
        EXPECT_EQ(app.brush_size_list()->size(), 28);
        EXPECT_EQ(parts.color_listeners.size(), 1u);
        app.recent_files()->add("\\a.psd");
        parts.steps.clear();
        parts.app_reachable.clear();
        parts.building_done = true;
    }
    // Not the plain reverse: the plug-ins, scripts and windows go first, the settings near the
    // end, the recent lists after them.
    EXPECT_EQ(parts.steps, k_destruction);
    for (std::size_t i = 0; i + 1 < parts.app_reachable.size(); ++i)
        EXPECT_TRUE(parts.app_reachable[i]) << parts.steps[i];
    EXPECT_EQ(paint::get_app(), nullptr);
    EXPECT_EQ(paint::g_config, nullptr);
    EXPECT_EQ(paint::get_ui_mgr(), nullptr);
    // The application's slots answer nothing once it is gone.
    EXPECT_EQ(get_tile_mgr(), nullptr);
    EXPECT_EQ(app_register_pic(nullptr), -1);
    EXPECT_FALSE(paint::client_registry().app_object_exists());
    // Written on the way: settings, shortcut file, recent lists.
    EXPECT_TRUE(qvtest::exists(dir.file("config/qv.cfg")));
    EXPECT_TRUE(qvtest::exists(dir.file("config/key.txt")));
    EXPECT_EQ(qvtest::file_content(dir.file("config/recent_files.txt")), "\\a.psd");
}

TEST_F(AppObject, AFailingStepUnwindsWhatWasBuilt)
{
    for (const char* step : {"config", "tile_mgrs", "ui_mgr", "layer_icons", "paint_app_pointer"}) {
        SCOPED_TRACE(step);
        RecordingParts parts(dir.program());
        parts.fail_at = step;
        EXPECT_THROW(paint::c_paint_app app(parts), const char*);
        EXPECT_EQ(paint::get_app(), nullptr);
        EXPECT_EQ(paint::get_paint_app(), nullptr);
        EXPECT_EQ(paint::g_config, nullptr);
        EXPECT_EQ(paint::get_ui_mgr(), nullptr);
        EXPECT_TRUE(parts.color_listeners.empty());
        EXPECT_EQ(get_tile_mgr(), nullptr);
        // The take-down ran after the failing step (ASan builds check nothing leaked).
        EXPECT_EQ(parts.steps.back(), "app_pointer");
    }
}

TEST_F(AppObject, ItsListenerLeavesTheColourModelBeforeItIsDeleted)
{
    RecordingParts parts(dir.program());
    int told = 0;
    parts.on_color_change = [&](paint::c_app_impl* l) {
        // A colour change while shutting down reaches only a live listener.
        EXPECT_EQ(l, paint::get_app()->app_impl());
        ++told;
    };
    {
        paint::c_paint_app app(parts);
        parts.building_done = true;
    }
    EXPECT_TRUE(parts.color_listeners.empty());
    EXPECT_EQ(told, 0);
}

TEST_F(AppObject, TheBrushEnginePaintsInTheColourModelsColours)
{
    RecordingParts parts(dir.program());
    seams.fore = paint::Rgb(10, 20, 30);
    {
        paint::c_paint_app app(parts);
        paint::BrushEngine* engine = paint::get_brush_engine();
        ASSERT_NE(engine, nullptr);
        EXPECT_EQ(engine, app.brush_engine());
        // Step 22: the active colour.
        if (!paint::GRAY_EDITION) {
            EXPECT_EQ(engine->paint_color[0], 30 << 8);
            EXPECT_EQ(engine->paint_color[2], 10 << 8);
        }
        // Either slot's change reaches the paint colour through the application's listener.
        paint::RgbHsv c{};
        c.rgb = paint::Rgb(90, 90, 90);
        app.app_impl()->on_color_changed(c, 1);
        EXPECT_EQ(engine->paint_color[0], 90 << 8);
        // Choosing no ruler switches the engine's snapping off; another kind leaves it.
        engine->ruler_mode = 5;
        app_set_current_ruler(2);
        EXPECT_EQ(engine->ruler_mode, 5);
        app_set_current_ruler(0);
        EXPECT_EQ(engine->ruler_mode, 0);
        app_set_current_ruler(1);
        parts.building_done = true;
    }
    EXPECT_EQ(paint::get_brush_engine(), nullptr);
}

struct RecordingListener : paint::AppListener {
    void on_active_picture_changed(paint::CPicture* p) override { pictures.push_back(p); }
    void on_tool_changed(int tool) override { tools.push_back(tool); }
    void on_tool_mode_changed(int tool, int what) override { modes.push_back(tool * 10 + what); }
    void on_ruler_changed(int kind) override { rulers.push_back(kind); }
    void on_rulers_toggled() override { rulers.push_back(-1); }
    void on_view_changed(paint::CanvasView* view) override { views.push_back(view); }
    std::vector<int> rulers;
    std::vector<paint::CanvasView*> views;
    std::vector<paint::CPicture*> pictures;
    std::vector<int> tools;
    std::vector<int> modes;
};

// A navigator client that counts what it hears.
struct RecordingNavi : paint::c_navi_ui {
    void view_changed() override { ++changes; }
    // The active view as the client sees it when told.
    void active_view_changed() override { switches.push_back(get_active_view()); }
    int changes = 0;
    std::vector<paint::c_view*> switches;
};

TEST_F(AppObject, ViewsPicturesAndListeners)
{
    RecordingParts parts(dir.program());
    paint::c_paint_app app(parts);
    RecordingListener a, b, never;
    // The brush manager listens from the start.
    const size_t before = app.listeners().size();
    app_add_listener(&a);
    app_add_listener(&b);
    app_add_listener(&a);
    // Removing one that was never added changes nothing.
    app_remove_listener(&never);
    ASSERT_EQ(app.listeners().size(), before + 2);
    RecordingNavi navi;
    app_add_navi_ui(&navi);
    app_add_navi_ui(&navi);

    auto* p1 = new paint::Pic(get_tile_mgr(), 64, 32);
    auto* p2 = new paint::Pic(get_tile_mgr(), 16, 16);
    auto* v1 = new paint::c_view(p1);
    auto* v1b = new paint::c_view(p1);
    auto* v2 = new paint::c_view(p2);
    app.add_view(v1);
    app.add_view(v1b);
    app.add_view(v2);
    EXPECT_EQ(app.pictures().size(), 2u);

    app.set_active_view(v1);
    app.set_active_view(v1);
    // Every listener hears of every call, also when the view does not change.
    EXPECT_EQ(a.pictures, (std::vector<paint::CPicture*>{p1, p1}));
    EXPECT_EQ(b.pictures, a.pictures);
    EXPECT_EQ(navi.switches, (std::vector<paint::c_view*>{v1, v1}));
    EXPECT_EQ(get_active_pic(), p1);
    EXPECT_EQ(app.views().back(), v1);

    // The zoom commands step through the application's zoom levels.
    EXPECT_EQ(paint::zoom_list().size(), 11u);
    v1->canvas_view()->zoom_step_in();
    EXPECT_EQ(v1->canvas_view()->get_zoom(), 2.0);

    // A canvas view's zoom or turn reaches every listener with that view; a picture view that
    // is no canvas view (a navigator's) changes nobody's view.
    a.views.clear();
    b.views.clear();
    navi.changes = 0;
    v1->canvas_view()->set_zoom(0.5);
    EXPECT_EQ(a.views, std::vector<paint::CanvasView*>{v1->canvas_view()});
    // The navigator clients hear of the active view's changes only.
    EXPECT_EQ(navi.changes, 1);
    v2->canvas_view()->set_zoom(3);
    EXPECT_EQ(navi.changes, 1);
    app_remove_navi_ui(&navi);
    v1->canvas_view()->set_zoom(0.5);
    v1->canvas_view()->set_zoom(0.75);
    EXPECT_EQ(navi.changes, 1);
    a.views.clear();
    b.views.clear();
    v1->canvas_view()->set_zoom(0.5);
    v1->canvas_view()->set_angle_steps(450);
    ASSERT_GE(a.views.size(), 2u);
    for (paint::CanvasView* v : a.views)
        EXPECT_EQ(v, v1->canvas_view());
    EXPECT_EQ(b.views, a.views);
    a.views.clear();
    {
        paint::PicView other(nullptr, nullptr, p1);
        other.apply_zoom(0.5);
    }
    EXPECT_TRUE(a.views.empty());

    // Closing a view whose picture another view shows keeps the picture open.
    EXPECT_EQ(count_views_of_pic(p1), 2);
    EXPECT_TRUE(view_list_has_pic(app.views(), p2));
    // An open picture is found by its file's full path.
    p2->folder = "\\tmp\\pics";
    p2->file_name = "b.psd";
    EXPECT_EQ(app.find_open_picture("\\tmp\\pics\\b.psd"), p2);
    EXPECT_EQ(app.find_open_picture("\\tmp\\pics\\c.psd"), nullptr);
    app.close_view(v1b);
    EXPECT_EQ(count_views_of_pic(p1), 1);
    EXPECT_EQ(app.views_to_delete(), 1);
    EXPECT_EQ(app.pictures_to_delete(), 0);
    // Closing the last view of a picture moves it too; the active view stays until another
    // is set.
    app.close_view(v2);
    EXPECT_EQ(app.views_to_delete(), 2);
    EXPECT_EQ(app.pictures_to_delete(), 1);
    EXPECT_EQ(app.views(), (std::vector<paint::c_view*>{v1}));

    // A picture keeps its registry index after it is deleted; its handle answers 0 from its
    // closing on, though the idle pass deletes it only later.
    const int index = p2->registry_index;
    ASSERT_GE(index, 0);
    EXPECT_EQ(app.pic_entry(index)->width(), 0);
    bool done = true;
    app.on_idle(&done);
    EXPECT_EQ(app.views_to_delete(), 0);
    EXPECT_EQ(app.pictures_to_delete(), 0);
    EXPECT_EQ(app.pic_entry(index)->width(), 0);
    EXPECT_EQ(app.pic_entry(index)->height(), 0);
    EXPECT_EQ(app.pic_entry(p1->registry_index)->width(), 64);

    // Tools: the listeners hear the tool and the modes the tool state reports.
    app.set_tool(2);
    app_notify_tool_mode(13, 1);
    EXPECT_EQ(a.tools, std::vector<int>{2});
    EXPECT_EQ(a.modes, std::vector<int>{131});
    EXPECT_EQ(app.last_cursor_kind(), 4);
    // Rulers: the kind is stored in setting 30501 and every listener hears of it.
    app_set_current_ruler(3);
    app.notify_ruler_changed();
    EXPECT_EQ(a.rulers, (std::vector<int>{3, -1}));
    EXPECT_EQ(*paint::g_config->find_int_param(30501)->variable, 3);
    app_remove_listener(&a);
    app_remove_listener(&b);
}

TEST_F(AppObject, LayerEditingToolsShowTheNoPaintCursorOverAHiddenLayer)
{
    RecordingParts parts(dir.program());
    paint::c_paint_app app(parts);
    auto* picture = new paint::Pic(get_tile_mgr(), 32, 32);
    paint::Layer* layer = picture->new_layer(0);
    picture->set_current_layer(layer);
    auto* view = new paint::c_view(picture);
    app.add_view(view);
    app.set_active_view(view);
    seams.selected = 2;
    layer->visible = 0;
    app.set_cursor_kind(4);
    EXPECT_EQ(view->cursor_kind(), 3);
    // Tools that do not edit the layer keep their cursor.
    seams.selected = 9;
    app.set_cursor_kind(1);
    EXPECT_EQ(view->cursor_kind(), 1);
    // Setting 30004 turns the no-paint cursor off.
    seams.selected = 2;
    paint::c_b_param* off = paint::g_config->find_bool_param(30004);
    ASSERT_NE(off, nullptr);
    *off->variable = true;
    app.set_cursor_kind(4);
    EXPECT_EQ(view->cursor_kind(), 4);
    *off->variable = false;
    layer->visible = 1;
    app.set_cursor_kind(4);
    EXPECT_EQ(view->cursor_kind(), 4);
}

TEST_F(AppObject, AccessorsWithoutTheirSingletons)
{
    // Without an application object.
    EXPECT_EQ(paint::get_app(), nullptr);
    EXPECT_EQ(get_active_view(), nullptr);
    RecordingListener l;
    app_add_listener(&l);
    app_set_tool(3);
    EXPECT_TRUE(l.tools.empty());
    int deleted = 0;
    struct Message : paint::c_app_message {
        explicit Message(int& d) : deleted(d) {}
        ~Message() override { ++deleted; }
        int& deleted;
    };
    app_post_message(new Message(deleted));
    EXPECT_EQ(deleted, 1);
}

TEST(AppHelpers, EffectiveToolFollowsTheTemporaryTool)
{
    qvtest::AppSeams tools;
    struct Case {
        int selected, temporary, effective;
    };
    for (Case c : {Case{5, 40, 6}, Case{2, 40, 3}, Case{5, 0, 5}, Case{2, 11, 11}, Case{0, 0, 0}}) {
        tools.selected = c.selected;
        tools.temporary = c.temporary;
        EXPECT_EQ(get_effective_tool(), c.effective) << c.selected << " " << c.temporary;
    }
}

TEST(AppHelpers, StripExtension)
{
    EXPECT_EQ(strip_extension("C:\\pics\\a.psd"), "C:\\pics\\a");
    // The last dot counts, also one in a folder name.
    EXPECT_EQ(strip_extension("C:\\my.pics\\name"), "C:\\my");
    EXPECT_EQ(strip_extension("name"), "name");
    EXPECT_EQ(strip_extension("a.b.png"), "a.b");
}

TEST(AppHelpers, ToolkitRandomSequence)
{
    paint::toolkit_reset_random();
    EXPECT_EQ(paint::toolkit_next_random(), 11156);
    EXPECT_EQ(paint::toolkit_next_random(), 58490);
    EXPECT_EQ(paint::toolkit_next_random(), 32426);
    // Every number of 0 to 32767 once per round, and the round starts over.
    std::vector<bool> seen(32768, false);
    paint::toolkit_reset_random();
    for (int i = 0; i < 32768; ++i) {
        const int v = paint::toolkit_next_random();
        ASSERT_EQ(v % 2, 0);
        ASSERT_FALSE(seen[static_cast<std::size_t>(v / 2)]) << i;
        seen[static_cast<std::size_t>(v / 2)] = true;
    }
    EXPECT_EQ(paint::toolkit_next_random(), 11156);
    EXPECT_FALSE(paint::is_plain_key(16));
    EXPECT_FALSE(paint::is_plain_key(32));
    EXPECT_TRUE(paint::is_plain_key(65));
}

TEST_F(AppObject, MessageBoxHasTheProductTitleAndTheIcon)
{
    RecordingParts parts(dir.program());
    paint::c_paint_app app(parts);
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The real box: looked at and closed from inside its own event loop.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        icon = box->icon();
        box->accept();
    });
    EXPECT_TRUE(show_message("保存できません", 16));
    EXPECT_EQ(title.toStdString(), QV_GRAY ? "Ashquor" : "Quorvel");
    EXPECT_EQ(icon, QMessageBox::Critical);
}

// A script's message of 14,000 characters: the box stays on the screen with its OK button, shows
// the text's start, and holds the whole text in its details; a short text shows as it is.
TEST_F(AppObject, AMessageTallerThanTheScreenFitsAndKeepsTheWholeTextInItsDetails)
{
    RecordingParts parts(dir.program());
    paint::c_paint_app app(parts);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QString words = QString("abcdefghi ").repeated(1400);
    const QString lines = QString("line\n").repeated(2800);
    const QString one_word(14000, 'x');
    const QString short_text("保存できません");
    for (const QString& text : {words, lines, one_word, short_text}) {
        SCOPED_TRACE(text.left(12).toStdString());
        QRect box_rect, ok_rect;
        QString shown, details;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            box_rect = box->frameGeometry();
            QAbstractButton* ok = box->button(QMessageBox::Ok);
            ok_rect = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
            shown = box->text();
            details = box->detailedText();
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        EXPECT_EQ(show_message(text.toStdString(), 0), IDOK);
        EXPECT_LE(box_rect.height(), screen.height());
        EXPECT_TRUE(screen.contains(ok_rect)) << ok_rect.x() << "," << ok_rect.y();
        const bool cut = text != short_text;
        EXPECT_EQ(details, cut ? text : QString());
        EXPECT_TRUE(cut ? text.startsWith(shown.chopped(1)) && shown.endsWith(QChar(0x2026)) : shown == text);
    }
}

} // namespace

namespace {
TEST(AppHelpers, ScreenColourOfOnePixel)
{
    qvtest::ensure_qapp();
    platform::set_screen_pixel_source([](int x, int y) { return RGB(x, y, 7); });
    const paint::Rgb c = paint::grab_screen_color(3, 4);
    EXPECT_EQ(c.r, 3);
    EXPECT_EQ(c.g, 4);
    EXPECT_EQ(c.b, 7);
    platform::set_screen_pixel_source({});
    // The offscreen platform has nothing to show: black.
    const paint::Rgb black = paint::grab_screen_color(0, 0);
    EXPECT_EQ(black.r + black.g + black.b, 0);
}
} // namespace
