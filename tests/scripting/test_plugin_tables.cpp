// The host tables as a plug-in calls them: the picture and layer entries over registered
// pictures and layers, the handles to objects that have gone, the colour cut to bytes, the
// canvas entries with and without a view, and the failures that stop at the table's edge.
#include "tests/support/app_pools.h"
#include "tests/view/canvas/canvas_test_util.h"

#include "color/color_mgr.h"
#include "document/layer_ops.h"
#include "document/picture.h"
#include "raster/layer.h"
#include "scripting/plugin_tables.h"
#include "seams/app/canvas_registry.h"
#include "seams/app/layer_registry.h"
#include "seams/app/pic_registry.h"
#include "seams/tools/canvas_seam.h"
#include "view/canvas_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace paint;
using qvtest::debug_lines;

namespace {

// Registered pictures, layers and canvas views (the registries the handles are checked
// against) and the filled tables.
class PluginTables : public ::testing::Test {
protected:
    // The registries go into the fixture before any test makes a picture, because the handle
    // checks below depend on pictures, layers and views being registered. The installed seam table
    // is then copied, given the canvas view services and installed again as a whole, so the
    // entries the fixture already set are kept. The plug-in tables are filled last.
    void SetUp() override
    {
        seams.layers = &layers;
        seams.pictures = &pictures;
        seams.canvases = &canvases;
        // The qualified name is needed: inside this class plain `seams` is the fixture member,
        // which hides the function.
        c_seams table = paint::seams();
        table.canvas = &canvas_view_services();
        install_seams(table);
        init_plugin_api();
    }
    // Builds a picture whose layers sit at positions 0 to layer_count - 1, with the last one
    // current. layer_count must be at least 1; with 0 the current layer would be looked up at
    // position -1.
    std::unique_ptr<Pic> make_picture(int w, int h, int layer_count)
    {
        auto p = std::make_unique<Pic>(&seams.tiles, w, h);
        for (int i = 0; i < layer_count; ++i)
            p->new_layer(i);
        p->set_current_layer(p->layer_at(layer_count - 1));
        return p;
    }
    plugin_handle image(Pic* p) { return make_image_handle(p); }

    // The registries are declared before `seams`, which holds pointers to them. Members are
    // destroyed in reverse order, so `seams` goes first and its pointers stay valid throughout its
    // life.
    c_layer_registry layers;
    c_pic_registry pictures;
    c_canvas_registry canvases;
    qvtest::AppFixture seams;
};

// Reads the tables as plain arrays of pointers, because here an entry's position matters and not
// its name. Position 2 of the layer table has to stay null while 3 is filled; dropping the gap or
// reordering the entries would shift what follows.
TEST_F(PluginTables, TheTablesArePlacedAndTheLayerTablesPositionTwoIsEmpty)
{
    const auto* slots = reinterpret_cast<void* const*>(&g_layer_table);
    EXPECT_NE(slots[0], nullptr);
    EXPECT_NE(slots[1], nullptr);
    EXPECT_EQ(slots[2], nullptr);
    EXPECT_NE(slots[3], nullptr);
    const auto* canvas = reinterpret_cast<void* const*>(&g_canvas_table);
    // The bound is written by hand, so an entry added after the tenth is not covered until it is
    // raised.
    for (int i = 0; i < 10; ++i)
        EXPECT_NE(canvas[i], nullptr) << i;
    EXPECT_EQ(g_app_table.color_table(), &g_color_table);
}

// Two layers plus one folder count as 4, since a folder brings its end marker as a list entry of
// its own. Valid positions are therefore 0 to 3, and 4 is the first one outside.
TEST_F(PluginTables, LayerCountAndPositionsCountFoldersAndTheirEnds)
{
    auto p = make_picture(80, 60, 2);
    p->file_name = "a.psd";
    Layer* bottom = p->layer_at(0);
    Layer* folder = p->new_folder(2);
    p->rebuild_layer_tree();
    const plugin_handle h = image(p.get());

    EXPECT_STREQ(g_image_table.name(&h), "a.psd");
    EXPECT_EQ(g_image_table.width(&h), 80);
    EXPECT_EQ(g_image_table.height(&h), 60);
    ASSERT_EQ(g_image_table.layer_count(&h), 4);
    const plugin_handle first = g_image_table.layer_at(&h, 0);
    EXPECT_EQ(first.object, bottom);
    EXPECT_EQ(first.table, &g_layer_table);
    const int at = g_image_table.index_of_layer(&h, &first);
    EXPECT_EQ(at, 0);
    const plugin_handle f = make_layer_handle(folder);
    // Compared with the picture's own answer and not with a fixed number, so the test does not
    // depend on whether the folder or its end comes first in the list.
    EXPECT_EQ(g_image_table.index_of_layer(&h, &f), p->index_of_layer(folder));
    // Outside the list: an empty handle, not the end of the program.
    for (int index : {-1, 4, 1000}) {
        const plugin_handle none = g_image_table.layer_at(&h, index);
        EXPECT_EQ(none.object, nullptr) << index;
        EXPECT_EQ(none.table, &g_layer_table);
    }
    // The layer entries, and back to the picture.
    bottom->name = "ground";
    // Name and opacity are changed after the handle was made, so the entries have to read the live
    // layer and not values stored with the handle.
    bottom->opacity = 200;
    EXPECT_STREQ(g_layer_table.name(&first), "ground");
    EXPECT_EQ(g_layer_table.opacity(&first), 200);
    const plugin_handle back = g_layer_table.picture(&first);
    // The handle keeps an untyped address. The expected pointer is converted to the CPicture base
    // first, because a base class may lie at a different address than the whole Pic.
    EXPECT_EQ(back.object, static_cast<CPicture*>(p.get()));
    EXPECT_EQ(back.table, &g_image_table);
    const plugin_handle current = g_image_table.current_layer(&h);
    EXPECT_EQ(current.object, p->get_current_layer());
}

TEST_F(PluginTables, EmptyHandlesAndHandlesToGoneObjectsGiveTheNeutralAnswers)
{
    auto p = make_picture(64, 64, 2);
    const plugin_handle h = image(p.get());
    // Taken from position 1 because the layer at position 0 is deleted below; this handle has to
    // stay good until the picture itself goes.
    const plugin_handle layer = g_image_table.layer_at(&h, 1);
    ASSERT_NE(layer.object, nullptr);

    // The reference layer that left the list.
    p->set_reference_layer(p->layer_at(0));
    EXPECT_NE(g_image_table.reference_layer(&h).object, nullptr);
    Paint::delete_layer(get_pic_handle(p.get()), p->layer_at(0));
    EXPECT_EQ(g_image_table.reference_layer(&h).object, nullptr);

    const plugin_handle empty_image = make_image_handle(nullptr);
    const plugin_handle empty_layer = make_layer_handle(nullptr);
    // From here `h` and `layer` hold addresses of destroyed objects. The entries must find that
    // out without reading through the address, and answer just as they do for a null handle.
    p.reset();
    for (const plugin_handle* pic : {&h, &empty_image}) {
        EXPECT_STREQ(g_image_table.name(pic), "");
        EXPECT_EQ(g_image_table.current_layer(pic).object, nullptr);
        EXPECT_EQ(g_image_table.reference_layer(pic).object, nullptr);
        EXPECT_EQ(g_image_table.layer_count(pic), 0);
        EXPECT_EQ(g_image_table.layer_at(pic, 0).object, nullptr);
        EXPECT_EQ(g_image_table.width(pic), 0);
        EXPECT_EQ(g_image_table.height(pic), 0);
        // The answer for not found is -1, since 0 is a real position.
        EXPECT_EQ(g_image_table.index_of_layer(pic, &layer), -1);
    }
    for (const plugin_handle* l : {&layer, &empty_layer}) {
        EXPECT_STREQ(g_layer_table.name(l), "");
        EXPECT_EQ(g_layer_table.opacity(l), 0);
        EXPECT_EQ(g_layer_table.picture(l).object, nullptr);
        // Even an empty result carries its table, so a plug-in can go on calling entries through
        // it without checking first.
        EXPECT_EQ(g_layer_table.picture(l).table, &g_image_table);
    }
    // A new picture at the freed address is reached as that picture, never as the old one.
    auto q = make_picture(32, 16, 1);
    const plugin_handle fresh = image(q.get());
    EXPECT_EQ(g_image_table.width(&fresh), 32);
    // Whether the allocator hands out the old address again is not certain, so this check is
    // conditional. When it does, the old handle answers for the new picture: 1 layer, where the
    // old one had 2.
    if (q.get() == h.object) {
        EXPECT_EQ(g_image_table.layer_count(&h), 1);
    }
}

// Out-of-range values wrap and are not clamped: 300 is 256 + 44 and gives 44, -1 gives 255, and
// 259 is 256 + 3 and gives 3.
TEST_F(PluginTables, TheColourTableKeepsTheLowByteOfEachValue)
{
    ColorMgr colors;
    g_color_table.set_color(nullptr, plugin_rgb{300, 20, -1});
    const plugin_rgb c = g_color_table.get_color(nullptr);
    EXPECT_EQ(c.red, 44);
    EXPECT_EQ(c.green, 20);
    EXPECT_EQ(c.blue, 255);
    g_color_table.set_other_color(nullptr, plugin_rgb{1, 2, 259});
    const plugin_rgb o = g_color_table.get_other_color(nullptr);
    EXPECT_EQ(o.red, 1);
    EXPECT_EQ(o.green, 2);
    EXPECT_EQ(o.blue, 3);
}

TEST_F(PluginTables, TheActiveHandlesFollowTheApplication)
{
    EXPECT_EQ(g_app_table.active_image().object, nullptr);
    EXPECT_EQ(g_app_table.active_image().table, &g_image_table);
    EXPECT_EQ(g_app_table.active_canvas().object, nullptr);
    EXPECT_EQ(g_app_table.active_canvas().table, &g_canvas_table);
    auto p = make_picture(64, 64, 1);
    seams.active = p.get();
    EXPECT_EQ(g_app_table.active_image().object, static_cast<CPicture*>(p.get()));
    // The picture is a local and dies before the fixture, so the active pointer is cleared while
    // it is still valid.
    seams.active = nullptr;
}

// The application's new picture, as the tables reach it.
struct recorded_new_picture : c_plugin_app {
    void new_picture(int width, int height, double resolution, const std::string& name) override
    {
        // The resolution is cut to a whole number to keep the text simple, so 350.0 is recorded as
        // "350".
        made.push_back(std::to_string(width) + "x" + std::to_string(height) + "@" +
                       std::to_string(static_cast<int>(resolution)) + " " + name);
    }
    std::vector<std::string> made;
};

TEST_F(PluginTables, TheApplicationAndPluginEntriesReachTheProgram)
{
    recorded_new_picture app;
    install_plugin_app(&app);
    g_app_table.new_image(640, 480, 350.0, "from plug-in");
    // A null name arrives as an empty string, which leaves the trailing space in "0x10@72 ". The
    // zero width is passed on unchanged; the entry does not judge sizes.
    g_app_table.new_image(0, 10, 72.0, nullptr);
    install_plugin_app(nullptr);
    // With no application installed the call does nothing, so the list below still has two items.
    g_app_table.new_image(1, 1, 72.0, "nobody");
    EXPECT_EQ(app.made, (std::vector<std::string>{"640x480@350 from plug-in", "0x10@72 "}));
    g_app_table.reserved(1, 2, 3);

    // The message box: no owner, an empty caption, the OK button.
    std::vector<std::string> boxes;
    seams.on_message = [&](const std::string& caption, const std::string& text, int flags) {
        boxes.push_back("[" + caption + "] " + text + " " + std::to_string(flags));
        return 1;
    };
    g_self_table.message(nullptr, "こんにちは");
    // The handler refers to the local `boxes`, so it is removed before that goes out of scope.
    seams.on_message = nullptr;
    EXPECT_EQ(boxes, std::vector<std::string>{"[] こんにちは 0"});
}

// Without the document and command host seams both entries fail inside. Neither failure may reach
// the caller: active_image still returns an empty handle with its table, exec_cmd simply returns,
// and each leaves a debug line with its name.
TEST_F(PluginTables, AFailureInsideAnEntryStopsAtTheTable)
{
    debug_lines out;
    {
        c_seam_guard guard;
        c_seams table = paint::seams();
        table.document = nullptr;
        table.command_host = nullptr;
        install_seams(table);
        const plugin_handle h = g_app_table.active_image();
        EXPECT_EQ(h.object, nullptr);
        EXPECT_EQ(h.table, &g_image_table);
        g_app_table.exec_cmd(0x501);
    }
    const std::vector<std::string> lines = out.take();
    ASSERT_FALSE(lines.empty());
    // exec_cmd was called last, so its line must be the last one; the active_image line is
    // searched for, as other output may surround it.
    EXPECT_EQ(lines.back(), "plug-in entry failed: exec_cmd");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "plug-in entry failed: active_image"), lines.end());
}

TEST_F(PluginTables, CanvasEntriesOnAViewAndOnEmptyHandles)
{
    auto p = make_picture(300, 200, 1);
    auto view = std::make_unique<CanvasView>(nullptr, nullptr, p.get());
    view->resize(400, 300);
    view->set_view(150, 100, 1.0, 0.0);
    const plugin_handle h{&g_canvas_table, view.get()};
    // These are the view's own 400 by 300, not the picture's 300 by 200.
    EXPECT_EQ(g_canvas_table.width(&h), 400);
    EXPECT_EQ(g_canvas_table.height(&h), 300);
    EXPECT_EQ(g_canvas_table.picture(&h).object, static_cast<CPicture*>(p.get()));

    // The scale of 20 is above the upper limit and comes back as 16, while the centre and angle
    // are taken as asked.
    const plugin_view wanted{120.0, 80.0, 20.0, 0.5};
    g_canvas_table.set_view(&h, &wanted);
    const plugin_view got = g_canvas_table.get_view(&h);
    EXPECT_DOUBLE_EQ(got.x, 120.0);
    EXPECT_DOUBLE_EQ(got.y, 80.0);
    EXPECT_DOUBLE_EQ(got.scale, 16.0);
    EXPECT_NEAR(got.angle, 0.5, 1e-12);

    // A view change sets `moving` and also hides the cursor outline; the fast redraw further down
    // sets `moving` alone. Each end call undoes what its begin call set.
    g_canvas_table.begin_view_change(&h);
    EXPECT_EQ(view->moving, 1);
    EXPECT_EQ(view->cursor_outline_hidden, 1);
    g_canvas_table.scroll(&h, 32.0, 0.0);
    EXPECT_NE(g_canvas_table.get_view(&h).x, 120.0);
    g_canvas_table.end_view_change(&h);
    EXPECT_EQ(view->moving, 0);
    EXPECT_EQ(view->cursor_outline_hidden, 0);
    g_canvas_table.begin_fast_redraw(&h);
    EXPECT_EQ(view->moving, 1);
    EXPECT_EQ(view->cursor_outline_hidden, 0);
    g_canvas_table.end_fast_redraw(&h);
    EXPECT_EQ(view->moving, 0);

    // An empty handle, and the handle of a view that has gone: nothing happens, the view is
    // the still one.
    const plugin_handle empty{&g_canvas_table, nullptr};
    view.reset();
    for (const plugin_handle* c : {&empty, &h}) {
        EXPECT_EQ(g_canvas_table.width(c), 0);
        EXPECT_EQ(g_canvas_table.height(c), 0);
        EXPECT_EQ(g_canvas_table.picture(c).object, nullptr);
        g_canvas_table.begin_view_change(c);
        g_canvas_table.scroll(c, 5, 5);
        g_canvas_table.end_view_change(c);
        g_canvas_table.begin_fast_redraw(c);
        g_canvas_table.end_fast_redraw(c);
        g_canvas_table.set_view(c, &wanted);
        const plugin_view still = g_canvas_table.get_view(c);
        EXPECT_EQ(still.x, 0.0);
        EXPECT_EQ(still.y, 0.0);
        // The neutral scale is 1 and not 0, so a plug-in that divides by it still gets a finite
        // number.
        EXPECT_EQ(still.scale, 1.0);
        EXPECT_EQ(still.angle, 0.0);
    }
}

// One value that is not finite makes the entry drop the whole request, including its good values.
// Finite values are limited one by one: the centre to 0..300 and 0..200, the picture's size, and
// the scale to 0.0625..16.
TEST_F(PluginTables, SetViewIgnoresValuesThatAreNoNumbersAndKeepsTheCentreOnThePicture)
{
    auto p = make_picture(300, 200, 1);
    auto view = std::make_unique<CanvasView>(nullptr, nullptr, p.get());
    view->resize(400, 300);
    const plugin_handle h{&g_canvas_table, view.get()};
    const double nan = std::nan(""), inf = HUGE_VAL;
    struct view_case {
        plugin_view asked;
        plugin_view got;
    };
    // In the first row only x is bad, yet the scale of 2 is dropped too. In the last row all
    // values are finite: 301 becomes 300, -0.5 becomes 0, the scale of -3 becomes 0.0625, and the
    // huge angle comes back as 0.
    const view_case cases[] = {
        {{nan, 80, 2, 0}, {120, 80, 1, 0}},
        {{120, nan, 2, 0}, {120, 80, 1, 0}},
        {{130, 90, nan, 0}, {120, 80, 1, 0}},
        {{130, 90, 2, nan}, {120, 80, 1, 0}},
        {{-inf, 90, 2, 0}, {120, 80, 1, 0}},
        {{130, 90, inf, 0}, {120, 80, 1, 0}},
        {{130, 90, 2, -inf}, {120, 80, 1, 0}},
        {{1e300, -1e300, 1e300, 0}, {300, 0, 16, 0}},
        {{-5, 1e9, 1e-300, 0}, {0, 200, 0.0625, 0}},
        {{301, -0.5, -3, 1e300}, {300, 0, 0.0625, 0}},
    };
    for (const view_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.asked.x << " " << c.asked.y << " " << c.asked.scale << " " << c.asked.angle);
        // Each case starts from the same view, which is also the result expected of a refused
        // request; a leftover from the previous case would blur the two.
        view->set_view(120, 80, 1.0, 0.0);
        g_canvas_table.set_view(&h, &c.asked);
        const plugin_view got = g_canvas_table.get_view(&h);
        EXPECT_EQ(got.x, c.got.x);
        EXPECT_EQ(got.y, c.got.y);
        EXPECT_EQ(got.scale, c.got.scale);
        EXPECT_EQ(got.angle, c.got.angle);
    }
    // A scroll by no number leaves the centre where it was.
    view->set_view(120, 80, 1.0, 0.0);
    g_canvas_table.scroll(&h, nan, 0.0);
    g_canvas_table.scroll(&h, 0.0, -inf);
    EXPECT_EQ(g_canvas_table.get_view(&h).x, 120.0);
    EXPECT_EQ(g_canvas_table.get_view(&h).y, 80.0);
    // The view's own zoom clamp keeps its zoom for one that is no number.
    view->set_view(120, 80, 2.0, 0.0);
    // Unlike the table entry, the view's own set_view does not refuse the call: the zoom stays
    // 2.0, but the centre still moves to 100.
    view->set_view(100, 80, nan, 0.0);
    EXPECT_EQ(view->zoom, 2.0);
    EXPECT_EQ(view->center.x, 100.0);
}

} // namespace
