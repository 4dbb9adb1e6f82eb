// The canvas view's brackets of the magic wand's and the bucket's clicks: the picture's command
// and the operation's mode while the click runs, the click point in canvas pixels, one undo
// step a click, a hidden layer refusing the bucket, and a failing click leaving no edit open.
#include "tests/brush/engine_test_util.h"
#include "tests/view/canvas/canvas_test_util.h"

#include "brush/wand_bucket.h"
#include "document/undo.h"
#include "foundation/gdi_helpers.h"
#include "foundation/params.h"
#include "raster/layer.h"
#include "raster/tile_mgr.h"
#include "raster/tiles.h"

#include <gtest/gtest.h>

using namespace paint;

namespace {

struct ClickProbe {
    int calls = 0, command = -1, mode = -1, x = -1, y = -1;
    bool fail = false;
};

// A seed fill that notes the picture's state and finds the rectangle (40, 30) to (60, 50).
void probe_fills(ClickProbe& probe)
{
    set_click_seed_fill([&probe](c_set_cursor*, Pic* pic, int x, int y, c_bitmap<unsigned char>* one,
                                 c_bitmap<unsigned char>*, seed_fill_options* o) -> c_bitmap<unsigned char>* {
        ++probe.calls;
        probe.command = pic->command_id;
        probe.mode = pic->edit_mode;
        probe.x = x;
        probe.y = y;
        if (probe.fail)
            throw qv_bad_alloc();
        one->fill_rect(0, 0, one->width, one->height, 0);
        one->fill_rect(40, 30, 20, 20, 255);
        o->result_bounds[0] = 40;
        o->result_bounds[1] = 60;
        o->result_bounds[2] = 30;
        o->result_bounds[3] = 50;
        return one;
    });
}

struct RegionClicks : ::testing::Test {
    RegionClicks()
    {
        f.seams().engine = rig.engine.get();
        f.seams().fore = Rgb(90, 90, 90);
        rig.brush.param_slots[BP_SUPPLEMENT_S].u = 256;
        prm::wand_antialias = true; // not the simple wand
        prm::bucket_opacity = 256;
        probe_fills(probe);
    }
    ~RegionClicks() override
    {
        set_click_seed_fill({});
        prm::wand_antialias = saved_antialias;
        prm::bucket_opacity = saved_opacity;
    }
    // The layer's own pixel: first colour byte and alpha.
    std::vector<int> pixel(int x, int y)
    {
        c_tile_reader r(f.layer()->raster_tile(x / TILE_SIZE, y / TILE_SIZE));
        const unsigned char* p = r.pixel(x % TILE_SIZE, y % TILE_SIZE);
        return {p[0], p[PIXEL_BYTES - 1]};
    }
    void click(int tool, int x, int y)
    {
        f.tool_data.set_selected_tool(tool);
        f.view->on_mouse_down(0, x, y);
        f.view->on_mouse_up(0, x, y);
    }

    bool saved_antialias = prm::wand_antialias;
    int saved_opacity = prm::bucket_opacity;
    qvtest::canvas_fixture f{128, 96};
    qvtest::EngineRig rig;
    ClickProbe probe;
};

} // namespace

TEST_F(RegionClicks, EachClickIsOneStepUnderItsCommandAndMode)
{
    Pic* pic = f.picture.pic.get();
    const size_t steps = pic->history.undo_stack.size();
    click(8, 45, 35);
    EXPECT_EQ(probe.calls, 1);
    EXPECT_EQ(probe.command, 35872);
    EXPECT_EQ(probe.mode, 8);
    EXPECT_EQ(probe.x, 45);
    EXPECT_EQ(probe.y, 35);
    EXPECT_EQ(pic->command_id, 0);
    EXPECT_EQ(pic->edit_mode, 0);
    EXPECT_EQ(pic->history.undo_stack.size(), steps + 1);
    EXPECT_EQ(pixel(50, 40), (std::vector<int>{90, 255}));

    click(7, 45, 35);
    EXPECT_EQ(probe.command, 35873);
    EXPECT_EQ(probe.mode, 7);
    EXPECT_EQ(*pic->get_selection_mask()->at(50, 40), 255);
    EXPECT_EQ(*pic->get_selection_mask()->at(10, 10), 0);
    EXPECT_EQ(pic->history.undo_stack.size(), steps + 2);
    EXPECT_EQ(pic->undo(), UNDO_SELECT);
    EXPECT_EQ(*pic->get_selection_mask()->at(50, 40), 0);
}

TEST_F(RegionClicks, HiddenLayerRefusesTheBucketAndFailuresCloseTheEdit)
{
    Pic* pic = f.picture.pic.get();
    f.layer()->visible = 0;
    const size_t steps = pic->history.undo_stack.size();
    click(8, 45, 35);
    EXPECT_EQ(probe.calls, 0);
    f.layer()->visible = 1;

    EXPECT_EQ(pic->history.undo_stack.size(), steps);

    const std::vector<int> before = pixel(50, 40);
    probe.fail = true;
    for (int tool : {7, 8}) {
        click(tool, 45, 35);
        EXPECT_EQ(pic->edit_mode, 0) << tool;
        EXPECT_EQ(pic->command_id, 0) << tool;
    }
    EXPECT_EQ(probe.calls, 2);
    EXPECT_EQ(pixel(50, 40), before);
    EXPECT_FALSE(pic->has_selection);
    // The next click works.
    probe.fail = false;
    click(8, 45, 35);
    EXPECT_EQ(pixel(50, 40), (std::vector<int>{90, 255}));
}
