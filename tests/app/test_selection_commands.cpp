// The selection and alpha-channel block and the path block through command_enabled and
// dispatch_command on a real picture: the enable tables, the selection going into a channel
// and back byte for byte, the two adding commands, the channel chosen for loading, which is
// never read once it is no channel of the active picture, new paths, and stroking and filling
// the current path on the active canvas view.
#include "app/command_blocks.h"
#include "app/commands.h"
#include "app/selection_commands.h"
#include "document/alpha_channel.h"
#include "document/bitmap_shift.h"
#include "document/picture.h"
#include "foundation/path_records.h"
#include "raster/layer.h"
#include "raster/tiles.h"
#include "tests/brush/engine_test_util.h"
#include "tests/support/app_pools.h"
#include "view/canvas_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

using namespace paint;

namespace {

using Bytes = std::vector<unsigned char>;

// A 100 x 90 picture with one current layer, the active picture, and the block handlers
// installed; a canvas view of it (without a host) on request, to drag.
struct SelectBlock : ::testing::Test {
    SelectBlock()
    {
        saved_select = command_block(CMD_BLOCK_SELECT);
        saved_path = command_block(CMD_BLOCK_PATH);
        install_command_blocks();
        pic.reset(new Pic(&seams.tiles, 100, 90));
        pic->set_current_layer(pic->new_layer(0));
        pic->clear_undo();
        seams.active = pic.get();
    }
    ~SelectBlock() override
    {
        forget_load_channel(nullptr);
        seams.view = nullptr;
        view.reset();
        set_command_block(CMD_BLOCK_SELECT, saved_select);
        set_command_block(CMD_BLOCK_PATH, saved_path);
    }
    void drag(bool down)
    {
        if (!view) {
            view.reset(new CanvasView(nullptr, nullptr, pic.get()));
            seams.view = view.get();
        }
        view->left_is_down = down ? 1 : 0;
    }
    unsigned char sel(int x, int y) { return *pic->get_selection_mask()->at(x, y); }
    // Sets a rectangle of the selection mask to v and marks the picture as having a selection.
    void select_rect(int x0, int y0, int x1, int y1, unsigned char v)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                *pic->get_selection_mask()->at(x, y) = v;
        pic->has_selection = true;
    }
    Bytes selection_bytes()
    {
        Bytes out;
        for (int y = 0; y < pic->height; ++y)
            for (int x = 0; x < pic->width; ++x)
                out.push_back(sel(x, y));
        return out;
    }
    unsigned char channel_at(AlphaChannel* c, int x, int y)
    {
        c_sc_tile_reader r(c->tiles->get_tile(x / 64, y / 64));
        return r.pixels ? *r.pixel(x % 64, y % 64) : 0;
    }

    qvtest::AppFixture seams;
    c_command_block* saved_select;
    c_command_block* saved_path;
    std::unique_ptr<Pic> pic;
    std::unique_ptr<CanvasView> view;
};

TEST_F(SelectBlock, EnableTableByPictureChannelSelectionAndDrag)
{
    // Columns: no picture, picture only, a current channel, a channel and a selection, that
    // while dragging.
    struct row {
        int id;
        bool none, picture, channel, channel_selection, dragging;
    };
    const row rows[] = {
        {34324, false, false, true, true, false},  {34325, false, false, false, true, false},
        {34326, false, true, true, true, false},   {34327, false, false, true, true, false},
        {34336, false, false, true, true, false},  {34337, false, false, false, true, false},
        {34329, false, false, false, false, false}, {34322, false, false, false, false, false},
        {34328, false, false, false, false, false}, {34338, false, false, false, false, false},
        {34561, false, true, true, true, false},   {34562, false, false, false, false, false},
        // Without a current path.
        {34563, false, false, false, false, false}, {34564, false, false, false, false, false},
        {34565, false, false, false, false, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.id);
        seams.active = nullptr;
        EXPECT_EQ(command_enabled(r.id), r.none);
        seams.active = pic.get();
        EXPECT_EQ(command_enabled(r.id), r.picture);
    }
    pic->new_alpha_channel();
    ASSERT_NE(pic->current_alpha_channel, nullptr);
    for (const row& r : rows)
        EXPECT_EQ(command_enabled(r.id), r.channel) << r.id;
    select_rect(0, 0, 10, 10, 255);
    for (const row& r : rows)
        EXPECT_EQ(command_enabled(r.id), r.channel_selection) << r.id;
    drag(true);
    for (const row& r : rows)
        EXPECT_EQ(command_enabled(r.id), r.dragging) << r.id << " while dragging";
    drag(false);
    EXPECT_TRUE(command_enabled(34325)) << "idle again";
}

TEST_F(SelectBlock, TheSelectionGoesIntoANewChannelAndComesBackByteForByte)
{
    select_rect(5, 7, 70, 80, 200);
    select_rect(30, 20, 40, 85, 255);
    *pic->get_selection_mask()->at(99, 89) = 17;
    const Bytes before = selection_bytes();

    dispatch_command(34326);
    ASSERT_EQ(pic->alpha_channels.size(), 1);
    AlphaChannel* channel = pic->current_alpha_channel;
    ASSERT_NE(channel, nullptr);
    dispatch_command(34325);
    EXPECT_EQ(channel_at(channel, 99, 89), 17);
    pic->deselect();
    ASSERT_FALSE(pic->has_selection);
    ASSERT_NE(selection_bytes(), before);
    dispatch_command(34324);
    EXPECT_TRUE(pic->has_selection);
    EXPECT_EQ(selection_bytes(), before);
}

TEST_F(SelectBlock, AddingTakesTheLargerCoverageEachWay)
{
    // The channel holds 100 in the left band, the selection 200 in the top band; they cross
    // in the corner.
    pic->new_alpha_channel();
    AlphaChannel* channel = pic->current_alpha_channel;
    select_rect(0, 0, 20, 90, 100);
    pic->selection_to_alpha_channel(channel);
    pic->deselect();
    select_rect(0, 0, 100, 10, 200);

    dispatch_command(34336); // the channel into the selection
    EXPECT_EQ(sel(5, 50), 100) << "channel only";
    EXPECT_EQ(sel(50, 5), 200) << "selection only";
    EXPECT_EQ(sel(5, 5), 200) << "both";
    EXPECT_EQ(sel(50, 50), 0) << "neither";

    pic->deselect();
    select_rect(60, 60, 70, 70, 50);
    select_rect(0, 0, 10, 10, 255);
    dispatch_command(34337); // the selection into the channel
    EXPECT_EQ(channel_at(channel, 65, 65), 50);
    EXPECT_EQ(channel_at(channel, 5, 5), 255);
    EXPECT_EQ(channel_at(channel, 15, 50), 100);
    EXPECT_EQ(channel_at(channel, 50, 30), 0);
}

TEST_F(SelectBlock, TheChosenChannelLoadsOnlyWhileItIsAChannelOfTheActivePicture)
{
    pic->new_alpha_channel();
    AlphaChannel* first = pic->current_alpha_channel;
    select_rect(10, 10, 20, 20, 255);
    pic->selection_to_alpha_channel(first);
    pic->new_alpha_channel(); // the current channel is now another, empty one
    pic->deselect();

    EXPECT_FALSE(command_enabled(34329)) << "nothing chosen";
    set_load_channel(first);
    ASSERT_TRUE(command_enabled(34329));
    dispatch_command(34329);
    EXPECT_EQ(sel(15, 15), 255) << "the chosen channel, not the current one";
    EXPECT_EQ(sel(25, 25), 0);

    // Another picture active: the choice does not reach into it.
    Pic other(&seams.tiles, 30, 30);
    other.set_current_layer(other.new_layer(0));
    seams.active = &other;
    EXPECT_FALSE(command_enabled(34329));
    dispatch_command(34329);
    EXPECT_FALSE(other.has_selection);
    seams.active = pic.get();
    EXPECT_TRUE(command_enabled(34329));

    // Deleting the chosen channel forgets it, also when an undo brings the channel back.
    pic->set_current_alpha_channel(first);
    dispatch_command(34327);
    EXPECT_EQ(pic->alpha_channels.index_of(first), -1);
    EXPECT_FALSE(command_enabled(34329));
    pic->undo();
    ASSERT_GE(pic->alpha_channels.index_of(first), 0);
    EXPECT_FALSE(command_enabled(34329));

    // A channel taken out by an undo of its creation is no longer chosen either.
    pic->new_alpha_channel();
    set_load_channel(pic->current_alpha_channel);
    ASSERT_TRUE(command_enabled(34329));
    pic->undo();
    EXPECT_FALSE(command_enabled(34329));
}

TEST_F(SelectBlock, AChannelMadeLaterWhereTheChosenOneWasIsNotChosen)
{
    pic->new_alpha_channel();
    AlphaChannel* chosen = pic->current_alpha_channel;
    set_load_channel(chosen);
    ASSERT_TRUE(command_enabled(34329));
    // The chosen channel freed and another one made in its place, as the allocator does once
    // the channel's undo record or its picture has gone.
    chosen->~AlphaChannel();
    new (chosen) AlphaChannel(pic.get());
    EXPECT_FALSE(command_enabled(34329));

    // The picture closed and the next one given a channel: nothing of it is chosen.
    set_load_channel(pic->current_alpha_channel);
    ASSERT_TRUE(command_enabled(34329));
    seams.active = nullptr;
    pic.reset();
    pic.reset(new Pic(&seams.tiles, 100, 90));
    pic->set_current_layer(pic->new_layer(0));
    pic->new_alpha_channel();
    seams.active = pic.get();
    EXPECT_FALSE(command_enabled(34329));
}

TEST_F(SelectBlock, NewPathsAreUnnamedAndACurrentPathEnablesStrokeAndFill)
{
    dispatch_command(34561);
    dispatch_command(34561);
    ASSERT_EQ(pic->named_paths.size(), 2);
    EXPECT_NE(pic->named_paths.at(0), pic->named_paths.at(1));
    EXPECT_EQ(pic->named_paths.at(0)->name, "");
    EXPECT_EQ(pic->named_paths.at(1)->name, "");

    // A current path on a hidden layer: stroke and fill, but no delete yet.
    pic->set_current_named_path(pic->named_paths.at(1));
    pic->get_current_layer()->visible = 0;
    EXPECT_FALSE(command_enabled(34562));
    EXPECT_TRUE(command_enabled(34563));
    EXPECT_TRUE(command_enabled(34564));
    drag(true);
    EXPECT_FALSE(command_enabled(34563)) << "not while dragging";
    EXPECT_FALSE(command_enabled(34564)) << "not while dragging";
    drag(false);
    dispatch_command(34562);
    EXPECT_EQ(pic->named_paths.size(), 2);
    EXPECT_TRUE(command_enabled(34561));
}

} // namespace

namespace {

// The active canvas view of a 64 x 64 picture with the engine rig, and the path block
// installed; the picture's current path holds one open square.
struct PathBlock : ::testing::Test {
    PathBlock()
    {
        saved_path = command_block(CMD_BLOCK_PATH);
        install_command_blocks();
        doc.pools.engine = rig.engine.get();
        doc.pools.fore = Rgb(90, 90, 90);
        rig.brush.param_slots[BP_SUPPLEMENT_S].u = 256;
        view = std::make_unique<CanvasView>(nullptr, nullptr, &doc.pic);
        doc.pools.view = view.get();
        doc.pools.canvas_picture = &doc.pic;
        doc.pools.active = &doc.pic;
        Path* path = doc.pic.add_named_path("p");
        auto* square = new SubPath;
        for (c_dpoint p : {c_dpoint(10, 10), c_dpoint(50, 10), c_dpoint(50, 50), c_dpoint(10, 50)})
            square->add_item(p, p, p, 1.0, 2.0);
        path->add_sub_path(square);
        doc.pic.set_current_named_path(path);
    }
    ~PathBlock() override
    {
        doc.pools.view = nullptr;
        view.reset();
        set_command_block(CMD_BLOCK_PATH, saved_path);
    }
    int alpha(int x, int y)
    {
        c_tile_reader r(doc.layer->raster_tile(x / TILE_SIZE, y / TILE_SIZE));
        return r.pixels ? r.pixel(x % TILE_SIZE, y % TILE_SIZE)[PIXEL_BYTES - 1] : 0;
    }
    size_t undo_steps() { return doc.pic.history.undo_stack.size(); }

    qvtest::EngineRig rig;
    qvtest::EngineDoc doc{64, 64};
    c_command_block* saved_path;
    std::unique_ptr<CanvasView> view;
};

TEST_F(PathBlock, StrokeAndFillReachTheActiveViewsPictureEachAsOneUndoStep)
{
    const size_t steps = undo_steps();
    // The rig's disc type leaves the stroke's segments unpainted (the tools' tests record
    // them): the stroke shows as its one paint operation.
    dispatch_command(34563);
    EXPECT_EQ(undo_steps(), steps + 1);
    EXPECT_EQ(doc.pic.edit_mode, 0) << "the operation is closed";

    dispatch_command(34564);
    EXPECT_EQ(undo_steps(), steps + 2);
    EXPECT_GT(alpha(30, 30), 240) << "the fill closes the outline";
    EXPECT_EQ(alpha(5, 30), 0);
}

} // namespace
