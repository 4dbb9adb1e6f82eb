// The colour pick on a 400 x 300 view of a 300 x 200 picture (view point (x, y) shows canvas
// point (x, y)) with a fake desktop whose pixels the tests choose: the spuit targets, the layer
// pick's transparent pixels, the layer-mask pick and the four commands at the mouse cursor.
#include "tests/view/canvas/canvas_test_util.h"

#include "color/color_mgr.h"
#include "foundation/app_config.h"
#include "foundation/config_file.h"
#include "foundation/edition.h"
#include "platform/cursor.h"
#include "platform/screen_metrics.h"
#include "raster/layer_storage.h"
#include "raster/tiles.h"
#include "view/color_pick.h"

#include <gtest/gtest.h>

using namespace paint;
using qvtest::canvas_fixture;

namespace {

bool same(const Rgb& a, const Rgb& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

std::string text(const Rgb& c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

struct ColorPick : ::testing::Test {
    ColorPick()
    {
        f.seams().active = f.picture.pic.get();
        f.seams().view = f.view.get();
        // The desktop shows the composite (what the view draws) shifted by `screen_shift`.
        platform::set_screen_pixel_source([this](int x, int y) {
            Rgb c = screen_fill;
            if (x >= 0 && y >= 0 && x < 300 && y < 200)
                c = f.picture.pic->get_display_pixel(x, y);
            return RGB(clamp(c.r + screen_shift), clamp(c.g + screen_shift), clamp(c.b + screen_shift));
        });
        set_app_options_file(&options);
        reset_colors();
    }
    ~ColorPick() override
    {
        set_app_options_file(nullptr);
        platform::set_screen_pixel_source({});
        platform::set_cursor_pos_source({});
    }
    static int clamp(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }
    // Picks at a view point with the target; the colour model's active and other colour after.
    Rgb pick(int target, int x, int y)
    {
        f.tool_data.set_spuit_target(target);
        pick_color_at(f.view.get(), x, y);
        return get_color();
    }
    Rgb composite(int x, int y) { return f.picture.pic->get_display_pixel(x, y); }
    Rgb shifted(int x, int y, int by)
    {
        const Rgb c = composite(x, y);
        return Rgb(clamp(c.r + by), clamp(c.g + by), clamp(c.b + by));
    }
    // Layer pixel (x, y) becomes transparent.
    void clear_pixel(int x, int y)
    {
        c_tile_access a(f.layer()->raster_tile(x / TILE_SIZE, y / TILE_SIZE));
        a.pixel(x % TILE_SIZE, y % TILE_SIZE)[PIXEL_BYTES - 1] = 0;
    }

    canvas_fixture f;
    ColorMgr colors;
    c_config_file options{0};
    Rgb screen_fill{0, 0, 0};
    int screen_shift = 0;
};

TEST_F(ColorPick, TheTargetChoosesTheCompositeTheScreenOrNothing)
{
    const Rgb marker(1, 2, 3);
    screen_fill = Rgb(200, 10, 30);
    const struct {
        int target, x, y, shift;
        bool picks;
        bool screen; // else the composite
    } cases[] = {
        {1, 40, 30, 9, true, false},
        {1, 350, 100, 9, false, false}, // outside the picture, inside the view: nothing
        {4, 40, 30, 3, true, false},    // within 3 in every channel: the composite
        {4, 40, 30, 4, true, true},     // an overlay over the canvas: the screen
        {4, 40, 30, -4, true, true},
        {4, 350, 100, 0, true, true},   // outside the picture: the screen
        {4, 410, 100, 0, true, true},   // outside the view
        {3, 40, 30, 1, true, true},     // always the screen
        {5, 40, 30, 9, false, false},
        {0, 40, 30, 9, false, false},
    };
    for (const auto& c : cases) {
        set_color_rgb(marker);
        screen_shift = c.shift;
        const Rgb got = pick(c.target, c.x, c.y);
        const bool inside = c.x < 300 && c.y < 200;
        Rgb want = marker;
        if (c.picks)
            want = !c.screen ? composite(c.x, c.y) : inside ? shifted(c.x, c.y, c.shift) : screen_fill;
        if (GRAY_EDITION && c.picks && c.screen) {
            const int g = luma(want);
            want = Rgb(g, g, g);
        }
        EXPECT_TRUE(same(got, want)) << "target " << c.target << " at " << c.x << "," << c.y << " shift "
                                     << c.shift << ": " << text(got) << " want " << text(want);
    }
}

TEST_F(ColorPick, TheLayerPickSkipsTransparentPixelsUnlessTheOptionSwitchesToTheTransparentColour)
{
    clear_pixel(20, 20);
    unsigned char px[4];
    f.layer()->get_pixel(px, 30, 25);
    set_color_rgb(Rgb(1, 2, 3));
    EXPECT_TRUE(same(pick(2, 30, 25), Rgb(px[0], px[1], px[2])));

    set_color_rgb(Rgb(1, 2, 3));
    EXPECT_TRUE(same(pick(2, 20, 20), Rgb(1, 2, 3)));
    EXPECT_FALSE(colors.transparent());
    options.set_int("spuit_transparent_color", 1);
    pick(2, 20, 20);
    EXPECT_TRUE(colors.transparent());
    EXPECT_TRUE(same(get_color(), Rgb(1, 2, 3)));

    // The inactive colour takes opaque pixels only.
    set_other_color(Rgb(4, 5, 6));
    PicView::spuit_background(f.view.get(), 20, 20);
    EXPECT_TRUE(same(get_other_color(), Rgb(4, 5, 6)));
    PicView::spuit_background(f.view.get(), 30, 25);
    EXPECT_TRUE(same(get_other_color(), Rgb(px[0], px[1], px[2])));
}

TEST_F(ColorPick, WhileTheMaskIsEditedTheRightButtonPicksTheMaskGrey)
{
    f.layer()->mask = new LayerMask(f.layer());
    f.layer()->mask->default_value = 77;
    clear_pixel(20, 20);
    f.seams().mask_editing = true;
    f.tool_data.set_spuit_target(2);
    set_color_rgb(Rgb(1, 2, 3));
    f.view->on_mouse_down(1, 30, 25);
    f.view->on_mouse_up(1, 30, 25);
    EXPECT_EQ(colors.layer_mask_color(), 77);
    EXPECT_TRUE(same(get_color(), Rgb(1, 2, 3)));

    // Over a transparent pixel the grey is 0, and the option adds the transparent colour.
    f.view->on_mouse_down(1, 20, 20);
    EXPECT_EQ(colors.layer_mask_color(), 0);
    EXPECT_FALSE(colors.transparent());
    options.set_int("spuit_transparent_color", 1);
    f.view->on_mouse_move(20, 20);
    f.view->on_mouse_up(1, 20, 20);
    EXPECT_TRUE(colors.transparent());

    // A layer without a mask leaves the grey.
    set_layer_mask_color(9);
    delete f.layer()->mask;
    f.layer()->mask = nullptr;
    pick_mask_color(f.view.get(), 30, 25);
    EXPECT_EQ(colors.layer_mask_color(), 9);
}

TEST_F(ColorPick, ARightDragAndTheColourPickerFollowThePointer)
{
    f.tool_data.set_spuit_target(1);
    f.view->on_mouse_down(1, 10, 10);
    EXPECT_TRUE(same(get_color(), composite(10, 10)));
    f.view->on_mouse_move(70, 50);
    EXPECT_TRUE(same(get_color(), composite(70, 50)));
    f.view->on_mouse_up(1, 70, 50);

    // Ctrl held: no pick.
    key_state.ctrl = 1;
    f.view->on_mouse_down(1, 10, 10);
    f.view->on_mouse_up(1, 10, 10);
    EXPECT_TRUE(same(get_color(), composite(70, 50)));
    key_state = c_key_state();

    f.tool_data.set_selected_tool(TOOL_SPUIT);
    f.view->on_mouse_down(0, 100, 60);
    EXPECT_TRUE(same(get_color(), composite(100, 60)));
    f.view->on_mouse_move(120, 90);
    EXPECT_TRUE(same(get_color(), composite(120, 90)));
    f.view->on_mouse_up(0, 120, 90);
}

TEST_F(ColorPick, TheFourCommandsPickAtTheMouseCursor)
{
    platform::set_cursor_pos_source([] { return POINT{70, 50}; });
    screen_shift = 20;
    unsigned char px[4];
    f.layer()->get_pixel(px, 70, 50);
    Rgb screen = shifted(70, 50, 20);
    if (GRAY_EDITION) {
        const int g = luma(screen);
        screen = Rgb(g, g, g);
    }
    const struct {
        int id;
        bool active; // else the inactive colour
        Rgb want;
    } cases[] = {
        {CMD_SPUIT_SCREEN, true, screen},
        {CMD_SPUIT_BACK_SCREEN, false, screen},
        {CMD_SPUIT_LAYER, true, Rgb(px[0], px[1], px[2])},
        {CMD_SPUIT_BACK_LAYER, false, Rgb(px[0], px[1], px[2])},
    };
    for (const auto& c : cases) {
        set_color_rgb(Rgb(1, 2, 3));
        set_other_color(Rgb(1, 2, 3));
        EXPECT_TRUE(exec_spuit_command(c.id));
        const Rgb got = c.active ? get_color() : get_other_color();
        EXPECT_TRUE(same(got, c.want)) << c.id << ": " << text(got) << " want " << text(c.want);
    }
    EXPECT_FALSE(exec_spuit_command(36890));
    // Without an active canvas view the layer picks do nothing.
    f.seams().view = nullptr;
    set_color_rgb(Rgb(1, 2, 3));
    EXPECT_TRUE(exec_spuit_command(CMD_SPUIT_LAYER));
    EXPECT_TRUE(same(get_color(), Rgb(1, 2, 3)));
}

} // namespace
