// The Fill command: registered under 0x830A, enabled with a picture whose current layer is
// visible, and one paint operation of the active canvas view's picture.
#include "app/commands.h"
#include "app/fill_command.h"

#include "document/undo.h"
#include "raster/layer.h"
#include "raster/tiles.h"
#include "tests/brush/engine_test_util.h"
#include "view/canvas_view.h"

#include <gtest/gtest.h>

using namespace paint;

namespace {

// Runs the registered Fill command against a small test document and reads the result straight
// from the layer's tiles. Enabling depends on the active picture in the shared pools, while
// execution goes through the pools' active view, so tests set the two separately.
struct FillCommand : ::testing::Test {
    FillCommand()
    {
        doc.pools.engine = rig.engine.get();
        // Equal channels make the first colour byte 90 whatever the channel order.
        doc.pools.fore = Rgb(90, 90, 90);
        rig.brush.param_slots[BP_SUPPLEMENT_S].u = 256;
        view = std::make_unique<CanvasView>(nullptr, nullptr, &doc.pic);
    }
    // The view points at doc.pic, so it must go before doc does.
    ~FillCommand() override { view.reset(); }
    // The layer's own pixel: first colour byte and alpha.
    std::vector<int> pixel(int x, int y)
    {
        c_tile_reader r(doc.layer->raster_tile(x / TILE_SIZE, y / TILE_SIZE));
        // A tile without pixels reads as empty, so an unpainted layer gives {0, 0}.
        if (!r.pixels)
            return {0, 0};
        const unsigned char* p = r.pixel(x % TILE_SIZE, y % TILE_SIZE);
        return {p[0], p[PIXEL_BYTES - 1]};
    }

    qvtest::EngineRig rig;
    qvtest::EngineDoc doc{100, 70};
    std::unique_ptr<CanvasView> view;
};

} // namespace

TEST_F(FillCommand, EnabledWithAVisibleCurrentLayer)
{
    Command* fill = find_command(CMD_FILL);
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->name(), "fill");
    EXPECT_FALSE(fill->is_enabled()) << "no picture";
    doc.pools.active = &doc.pic;
    EXPECT_TRUE(fill->is_enabled());
    doc.layer->visible = 0;
    EXPECT_FALSE(fill->is_enabled());
}

TEST_F(FillCommand, FillsTheActiveViewsPictureAsOneUndoStep)
{
    Command* fill = find_command(CMD_FILL);
    ASSERT_NE(fill, nullptr);
    doc.pools.active = &doc.pic;
    const size_t steps = doc.pic.history.undo_stack.size();

    fill->execute(); // no active canvas view
    EXPECT_EQ(pixel(5, 5), (std::vector<int>{0, 0}));
    // Same size as doc.pic, so only the view's picture tells the two apart.
    Pic other(&doc.pools.tiles, 100, 70);
    CanvasView other_view(nullptr, nullptr, &other);
    doc.pools.view = &other_view; // a view of another picture
    fill->execute();
    EXPECT_EQ(pixel(5, 5), (std::vector<int>{0, 0}));
    doc.pools.view = view.get();
    doc.layer->visible = 0;
    // Called directly, bypassing is_enabled, so the function itself must refuse a hidden layer.
    // The unchanged count also covers both earlier executes.
    fill_selection_command(&doc.pic);
    EXPECT_EQ(doc.pic.history.undo_stack.size(), steps);
    doc.layer->visible = 1;

    fill->execute();
    EXPECT_EQ(doc.pic.history.undo_stack.size(), steps + 1);
    EXPECT_EQ(doc.pic.edit_mode, 0);
    EXPECT_EQ(pixel(5, 5), (std::vector<int>{90, 255}));
    // The last pixel of the 100 by 70 picture shows that the fill reaches the far corner.
    EXPECT_EQ(pixel(99, 69), (std::vector<int>{90, 255}));
    EXPECT_EQ(doc.pic.undo(), UNDO_PAINT);
    EXPECT_EQ(pixel(5, 5), (std::vector<int>{0, 0}));
}
