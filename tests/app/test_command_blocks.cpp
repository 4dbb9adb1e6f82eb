// The handlers of the file, edit, image and layer blocks and the layer command objects, through
// command_enabled and dispatch_command on real pictures: the enable tables, where new layers
// go, the layer above and below, the nudge step, the layer colour, showing the current layer
// alone, the layer-mask commands, the dry, one undo step per command, and the idle canvas
// that a press on a real canvas view takes away.
#include "app/app_object.h"
#include "app/command_blocks.h"
#include "app/commands.h"
#include "app/layer_commands.h"
#include "app/registered_commands.h"
#include "brush/brush_engine.h"
#include "brush/brush_type.h"
#include "brush/bt_st.h"
#include "seams/app/command_ids.h"
#include "document/layer_ops.h"
#include "document/picture.h"
#include "document/undo.h"
#include "foundation/edition.h"
#include "foundation/params.h"
#include "raster/blend.h"
#include "raster/image_object.h"
#include "raster/layer.h"
#include "raster/tiles.h"
#include "tests/app/app_test_util.h"
#include "tests/brush/engine_test_util.h"
#include "tests/support/app_pools.h"
#include "tests/view/canvas/canvas_test_util.h"
#include "view/canvas_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace paint;

namespace {

using Bytes = std::vector<unsigned char>;

using qvtest::installed_blocks;

// Fills a rectangle of the layer with one opaque value.
void paint_rect(Pic& pic, Layer* layer, int x0, int y0, int x1, int y1, int value)
{
    // The upper bounds are excluded, so 0, 0, 128, 128 covers the whole test picture and no pixel
    // beyond it.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // The tile has to exist before it is opened for access. Division picks the tile and
            // the remainder picks the pixel inside it.
            layer->image->raster->ensure_tile(x / TILE_SIZE, y / TILE_SIZE);
            c_tile_access a(layer->raster_tile(x / TILE_SIZE, y / TILE_SIZE));
            unsigned char* p = a.pixel(x % TILE_SIZE, y % TILE_SIZE);
            // Colour byte c gets value + 40 * c, so 10 becomes 10, 50, 90. A sum above 255 wraps
            // in the cast: 200 + 80 = 280 is stored as 24. The last byte is the alpha and stays at
            // 255.
            for (int c = 0; c < PIXEL_BYTES - 1; ++c)
                p[c] = static_cast<unsigned char>(value + 40 * c);
            p[PIXEL_BYTES - 1] = 255;
            layer->set_tile_dirty(x / TILE_SIZE, y / TILE_SIZE, true);
        }
    // The pixels were written straight into the tiles, so the picture has to be told before
    // update_tiles can bring the composite up to date.
    pic.invalidate_layer(layer);
    pic.update_tiles(3);
}

// Joins the tiles row by row into one buffer. A tile that is missing or has no pixels counts as
// zeros, so a layer that never had a tile compares equal to one whose tile was blanked, and the
// layers of one picture give buffers of the same length.
Bytes layer_pixels(Pic& pic, const Layer* layer)
{
    Bytes out;
    for (int ty = 0; ty < pic.tiles_down; ++ty)
        for (int tx = 0; tx < pic.tiles_across; ++tx) {
            const Tile* tile = layer->find_raster_tile(tx, ty);
            c_tile_reader r(const_cast<Tile*>(tile));
            if (!tile || !r.pixels)
                out.insert(out.end(), TILE_PIXELS * PIXEL_BYTES, 0);
            else
                out.insert(out.end(), r.pixel(0, 0), r.pixel(0, 0) + TILE_PIXELS * PIXEL_BYTES);
        }
    return out;
}

// Looks at the alpha bytes as well as the colours, so a single leftover byte of either kind makes
// the layer count as painted.
bool is_empty(const Bytes& pixels)
{
    for (unsigned char b : pixels)
        if (b)
            return false;
    return true;
}

// The layer list and every layer's pixels, as an undo must give them back.
struct pic_state {
    // One line of text per layer, from the bottom up. The vectors are compared in order, so a
    // layer that was moved, added or lost shows up as well as a changed attribute.
    std::vector<std::string> layers;
    std::vector<Bytes> pixels;
    bool operator==(const pic_state& o) const { return layers == o.layers && pixels == o.pixels; }
};

// Layers are described by value and not by pointer, so states taken before and after an undo can
// be compared. The selection, the floating object and the layer masks are not part of the state; a
// test that cares about them has to check them itself.
pic_state state_of(Pic& pic)
{
    pic_state s;
    for (int i = 0; i < pic.layer_count(); ++i) {
        const Layer* l = pic.layer_at(i);
        s.layers.push_back(l->name + " section " + std::to_string(l->section) + " clip " +
                           std::to_string(l->group_prev) + " opacity " + std::to_string(l->opacity) + " blend " +
                           std::to_string(l->blend_key) + " kind " + std::to_string(l->kind()) + " visible " +
                           std::to_string(l->visible) + " vector " + std::to_string(l->vector));
        s.pixels.push_back(layer_pixels(pic, l));
    }
    return s;
}

// A picture of 128 x 128 with one painted current layer and an empty history, the active
// picture; a canvas view of it (without a host) is made on request.
struct Blocks : ::testing::Test {
    // The history is cleared after the painting, so each test starts from the single record that
    // an empty history keeps. The picture becomes the active one last, when it is ready for
    // commands.
    Blocks()
    {
        pic.reset(new Pic(&seams.tiles, 128, 128));
        base = pic->new_layer(0);
        base->name = "base";
        pic->set_current_layer(base);
        paint_rect(*pic, base, 0, 0, 128, 128, 10);
        pic->clear_undo();
        seams.active = pic.get();
    }
    // The shared pointer is cleared before the view goes, so nothing can reach a dead view through
    // it. The view is destroyed here while the picture it shows still exists.
    ~Blocks() override
    {
        seams.view = nullptr;
        view.reset();
    }
    // Replaces any earlier view and makes the new one active. The view is put at 64, 64, the
    // middle of the 128 x 128 picture. The tests set left_is_down on it to act as if a drag were
    // going on.
    CanvasView& active_view(double zoom)
    {
        view.reset(new CanvasView(nullptr, nullptr, pic.get()));
        view->resize(400, 300);
        view->set_view(64, 64, zoom, 0.0);
        seams.view = view.get();
        return *view;
    }
    // Paints only x from 20 to 89 and y from 20 to 69, so the layers below stay visible around it.
    // Tests that need this layer as the current one select it themselves.
    Layer* add_layer(int index, const char* name, int value)
    {
        Layer* layer = pic->new_layer(index);
        layer->name = name;
        paint_rect(*pic, layer, 20, 20, 90, 70, value);
        return layer;
    }
    Layer* current() { return pic->get_current_layer(); }

    // Declared first and so destroyed last: the picture takes its tiles from the pool in here and
    // has to be gone before the pool is.
    qvtest::AppFixture seams;
    installed_blocks blocks;
    std::unique_ptr<Pic> pic;
    Layer* base = nullptr;
    std::unique_ptr<CanvasView> view;
};

TEST_F(Blocks, TheFileBlockAnswersItsTableAndCloseIsNoObject)
{
    struct row {
        int id;
        bool without_picture, without_view, with_view;
    };
    const row rows[] = {
        {33287, false, true, true},  {33288, false, false, true}, {33296, true, true, true},
        {33297, true, true, true},   {33298, false, false, false}, {33299, false, false, false},
        {33300, false, false, true}, {33312, true, true, true},   {33344, true, true, true},
        {33375, true, true, true},   {33376, false, false, false}, {33290, false, false, false},
    };
    for (const row& r : rows) {
        // Each row goes through four states in turn: no picture, a picture without a view, a
        // picture with a view, and the same view with the button held down. The view is taken away
        // at the end so that the next row starts without one.
        seams.active = nullptr;
        EXPECT_EQ(command_enabled(r.id), r.without_picture) << r.id;
        seams.active = pic.get();
        EXPECT_EQ(command_enabled(r.id), r.without_view) << r.id;
        active_view(1.0);
        EXPECT_EQ(command_enabled(r.id), r.with_view) << r.id;
        view->left_is_down = 1;
        // These four ids also need an idle canvas. The other ids that are enabled with a view stay
        // enabled during a drag.
        const bool idle_rule = r.id == 33288 || r.id == 33296 || r.id == 33300 || r.id == 33312;
        EXPECT_EQ(command_enabled(r.id), r.with_view && !idle_rule) << r.id << " while dragging";
        view->left_is_down = 0;
        seams.view = nullptr;
    }
    // The enabled ids without an action change nothing.
    const pic_state before = state_of(*pic);
    for (int id : {33287, 33296, 33297, 33312, 33344, 33375})
        dispatch_command(id);
    EXPECT_TRUE(state_of(*pic) == before);
    // Close has no command object. It is answered by the file block, which the last tests run in
    // the program itself.
    EXPECT_EQ(find_command(CMD_CLOSE), nullptr);
}

TEST_F(Blocks, ClearingTheUndoHistoryLeavesOneEmptyRecord)
{
    // An empty history still holds one record of type UNDO_NONE, so the number of steps is the
    // stack size less one. The command is enabled when there is a step to undo or one to redo:
    // size 2 after the edit, then size 1 with a redo after the undo.
    EXPECT_FALSE(command_enabled(CMD_CLEAR_UNDO)) << "one record, nothing to redo";
    dispatch_command(CMD_CLEAR_LAYER); // one edit of the layer's pixels
    ASSERT_EQ(pic->history.undo_stack.size(), 2);
    EXPECT_TRUE(command_enabled(CMD_CLEAR_UNDO));
    pic->undo();
    ASSERT_EQ(pic->history.undo_stack.size(), 1);
    EXPECT_TRUE(command_enabled(CMD_CLEAR_UNDO)) << "something to redo";
    dispatch_command(CMD_CLEAR_UNDO);
    ASSERT_EQ(pic->history.undo_stack.size(), 1);
    EXPECT_EQ(pic->history.undo_stack.at(0)->type, UNDO_NONE);
    EXPECT_TRUE(pic->history.redo_stack.empty());
    EXPECT_FALSE(command_enabled(CMD_CLEAR_UNDO));
    seams.active = nullptr;
    EXPECT_FALSE(command_enabled(CMD_CLEAR_UNDO));
}

TEST_F(Blocks, NudgesMoveOneFloatingObjectByAScreenPixelAndOneUndoPutsItBack)
{
    // The step is the number of picture pixels that one screen pixel covers, in whole pixels and
    // at least 1: zoom 0.3 gives 1 / 0.3 = 3.33 and so 3, and zoom 4 gives 1 and not 0.
    for (auto zoom_step : {std::make_pair(4.0, 1), std::make_pair(1.0, 1), std::make_pair(0.5, 2),
                           std::make_pair(0.3, 3), std::make_pair(0.25, 4)})
        EXPECT_EQ(nudge_step(zoom_step.first), zoom_step.second) << zoom_step.first;

    EXPECT_FALSE(command_enabled(CMD_NUDGE_RIGHT)) << "no canvas view";
    Layer* top = add_layer(1, "top", 200);
    pic->set_current_layer(top);
    pic->clear_undo();
    const pic_state before = state_of(*pic);
    active_view(0.25);
    pic->select_all();
    // Counted after select_all, so that only what the nudges add is measured.
    const std::size_t records = pic->history.undo_stack.size();
    ASSERT_TRUE(command_enabled(CMD_NUDGE_RIGHT));
    for (int i = 0; i < 3; ++i)
        dispatch_command(CMD_NUDGE_RIGHT);
    dispatch_command(CMD_NUDGE_DOWN);
    ASSERT_NE(pic->floating, nullptr);
    // At zoom 0.25 a nudge is 4 pixels: three to the right make 12, one down makes 4. The first
    // nudge lifts the selected pixels into a floating object and the others move that same object,
    // which is why one record is enough.
    EXPECT_EQ(pic->floating->x, 12);
    EXPECT_EQ(pic->floating->y, 4);
    EXPECT_EQ(pic->history.undo_stack.size(), records + 1) << "one floating object";
    EXPECT_EQ(pic->command_id, 0);
    pic->undo();
    EXPECT_EQ(pic->floating, nullptr);
    EXPECT_TRUE(state_of(*pic) == before);
}

TEST_F(Blocks, NewLayersGoToTheTopOfAnOpenFolderAndAboveAClosedOne)
{
    struct row {
        int id;
        unsigned char kind, vector, vector_edit;
    };
    const row rows[] = {{CMD_NEW_VECTOR_LAYER, LAYER_KIND_COLOR, 1, 0},
                        {CMD_NEW_VECTOR_EDIT_LAYER, LAYER_KIND_COLOR, 1, 1},
                        {CMD_NEW_LAYER_1BIT, LAYER_KIND_1BIT, 0, 0},
                        {CMD_NEW_LAYER_8BIT, LAYER_KIND_8BIT, 0, 0},
                        {CMD_NEW_LAYER, LAYER_KIND_COLOR, 0, 0}};
    seams.fore = Rgb(30, 60, 90);
    // The current layer is a folder in each round. In the first round the layers are base 0, end
    // marker 1, member 2 and folder 3; the new layer takes index 3 and pushes the open folder up
    // to 4, which makes it the topmost member.
    for (int section : {SECTION_OPEN_FOLDER, SECTION_CLOSED_FOLDER})
        for (const row& r : rows) {
            SCOPED_TRACE(std::to_string(r.id) + (section == SECTION_OPEN_FOLDER ? " open" : " closed"));
            Layer* folder = pic->new_folder(pic->layer_count());
            // Inserting at the folder's own index puts the layer just below the folder and so
            // inside it.
            pic->new_layer(pic->index_of_layer(folder)); // a member
            pic->set_layer_kind(folder, section);
            pic->set_current_layer(folder);
            // Read before the command runs, because a layer made inside the open folder moves the
            // folder up by one.
            const int folder_index = pic->index_of_layer(folder);
            ASSERT_TRUE(command_enabled(r.id));
            dispatch_command(r.id);
            Layer* made = current();
            ASSERT_NE(made, folder);
            EXPECT_EQ(pic->index_of_layer(made), section == SECTION_OPEN_FOLDER ? folder_index : folder_index + 1);
            // The parent pointers come from the layer tree, so it is rebuilt before they are read.
            pic->rebuild_layer_tree();
            EXPECT_EQ(made->parent, section == SECTION_OPEN_FOLDER ? folder : nullptr);
            EXPECT_EQ(made->kind(), r.kind);
            EXPECT_EQ(made->vector, r.vector);
            EXPECT_EQ(made->vector_restricted, r.vector_edit);
            // Only one-bit and eight-bit layers take the foreground colour. Bytes 1 to 3 of their
            // record hold red, green and blue.
            if (r.kind != LAYER_KIND_COLOR) {
                const Rgb want = color16(seams.fore).to_rgb();
                EXPECT_EQ(made->kind_record[1], want.r);
                EXPECT_EQ(made->kind_record[3], want.b);
            }
        }
    // Without a picture or a layer to start from, nothing is made and null comes back.
    EXPECT_EQ(new_vector_edit_layer(pic.get(), nullptr), nullptr);
    EXPECT_EQ(new_vector_edit_layer(nullptr, base), nullptr);
}

TEST_F(Blocks, TheLayerAboveAndBelowPassOverClosedFoldersAndEndMarkers)
{
    // From the bottom: base, the folder's end marker, a member, the closed folder, top.
    Layer* folder = pic->new_folder(1);
    Layer* member = pic->new_layer(2);
    Layer* top = pic->new_layer(4);
    pic->set_layer_kind(folder, SECTION_CLOSED_FOLDER);
    // The order is base 0, end marker 1, member 2, folder 3, top 4. While the folder is closed,
    // going down from 4 stops at 3 and then at 0, passing over the member and the marker.
    ASSERT_EQ(pic->index_of_layer(folder), 3);
    pic->set_current_layer(top);
    ASSERT_TRUE(command_enabled(CMD_LAYER_BELOW));
    EXPECT_FALSE(command_enabled(CMD_LAYER_ABOVE));
    dispatch_command(CMD_LAYER_BELOW);
    EXPECT_EQ(current(), folder);
    dispatch_command(CMD_LAYER_BELOW);
    EXPECT_EQ(current(), base);
    EXPECT_FALSE(command_enabled(CMD_LAYER_BELOW)) << "the lowest listed layer";
    dispatch_command(CMD_LAYER_ABOVE);
    EXPECT_EQ(current(), folder);
    // Opened, the folder lists its member.
    pic->set_layer_kind(folder, SECTION_OPEN_FOLDER);
    dispatch_command(CMD_LAYER_BELOW);
    EXPECT_EQ(current(), member);
    EXPECT_EQ(find_listed_layer_above(pic.get(), member), folder);
    // The end marker at index 1 is not a listed layer even while the folder is open, so the step
    // from the member leads to base.
    EXPECT_EQ(find_listed_layer_below(pic.get(), member), base);
    EXPECT_EQ(find_listed_layer_below(nullptr, member), nullptr);
    EXPECT_EQ(find_listed_layer_above(pic.get(), nullptr), nullptr);
}

TEST_F(Blocks, TheLayerColourIsForOneAndEightBitLayersAndReachesEveryTile)
{
    EXPECT_FALSE(command_enabled(CMD_CHANGE_LAYER_COLOR)) << "a colour layer";
    // Set before the layer is made, because a new one-bit layer takes the foreground colour of
    // that moment.
    seams.fore = Rgb(0, 0, 0);
    dispatch_command(CMD_NEW_LAYER_1BIT);
    Layer* mono = current();
    paint_rect(*pic, mono, 0, 0, 70, 10, 0);
    // A new foreground colour alone does not touch the layer. The picture is read as black after
    // this, and only the command changes it.
    seams.fore = Rgb(200, 100, 50);
    pic->update_tiles(3);
    const std::size_t size = static_cast<std::size_t>(pic->display->height) * pic->display->stride;
    // Composites first and then copies the whole display buffer, so two results can be compared
    // byte for byte.
    auto shown = [&] {
        pic->update_tiles(3);
        return Bytes(pic->display->bits, pic->display->bits + size);
    };
    const Bytes black = shown();
    const int layers = pic->layer_count();
    const int records = pic->history.undo_stack.size();
    ASSERT_TRUE(command_enabled(CMD_CHANGE_LAYER_COLOR));
    dispatch_command(CMD_CHANGE_LAYER_COLOR);
    auto expect_colour = [&](int r, int g, int b) {
        EXPECT_EQ(mono->kind_record[1], r);
        EXPECT_EQ(mono->kind_record[2], g);
        EXPECT_EQ(mono->kind_record[3], b);
        // The tiles carry a copy of the colour next to the layer's record. Each tile is checked,
        // painted or not, since one that kept the old colour would show it later.
        for (int ty = 0; ty < pic->tiles_down; ++ty)
            for (int tx = 0; tx < pic->tiles_across; ++tx) {
                const Tile* t = mono->raster_tile(tx, ty);
                EXPECT_EQ(t->color[0], r) << tx << "," << ty;
                EXPECT_EQ(t->color[1], g) << tx << "," << ty;
                EXPECT_EQ(t->color[2], b) << tx << "," << ty;
            }
    };
    // The colour as the brush paints it (its grey in the grayscale edition).
    const Rgb changed = color16(Rgb(200, 100, 50)).to_rgb();
    expect_colour(changed.r, changed.g, changed.b);
    const Bytes coloured = shown();
    // Makes sure that the two pictures differ, without which the comparisons after undo and redo
    // would prove nothing.
    ASSERT_FALSE(coloured == black);
    // One undo step, which undo and redo take back and forth; the layer list stays.
    EXPECT_EQ(pic->history.undo_stack.size(), records + 1);
    // undo and redo return the type of the record they applied, which shows that the step was the
    // colour change and not the painting before it.
    ASSERT_EQ(pic->undo(), UNDO_LAYER_COLOR);
    expect_colour(0, 0, 0);
    EXPECT_TRUE(shown() == black);
    ASSERT_EQ(pic->redo(), UNDO_LAYER_COLOR);
    expect_colour(changed.r, changed.g, changed.b);
    EXPECT_TRUE(shown() == coloured);
    EXPECT_EQ(pic->layer_count(), layers);
    EXPECT_EQ(current(), mono);
    // The same colour again changes nothing and records nothing.
    dispatch_command(CMD_CHANGE_LAYER_COLOR);
    EXPECT_EQ(pic->history.undo_stack.size(), records + 1);
}

TEST_F(Blocks, OneAndEightBitLayersShowTheColourAsTheBrushPaintsIt)
{
    // A new one-bit or eight-bit layer and a changed layer colour take the colour the brush
    // paints with it: in the grayscale edition its grey (red would otherwise show white and
    // blue black), in every byte of the colour record.
    auto as_brush_paints = [](const Rgb& c) { return color16(c).to_rgb(); };
    auto same = [](const Rgb& a, const Rgb& b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
    auto text = [](const Rgb& c) {
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    };
    auto expect_shown = [&](Layer* layer, const Rgb& want) {
        EXPECT_TRUE(same(Rgb(layer->kind_record[1], layer->kind_record[2], layer->kind_record[3]), want))
            << text(Rgb(layer->kind_record[1], layer->kind_record[2], layer->kind_record[3]));
        // The record alone does not prove what is seen, so the composite is read as well. The
        // pixel 5, 5 lies inside the 16 x 16 square painted on the layer.
        pic->update_tiles(3);
        const Rgb shown = pic->get_display_pixel(5, 5);
        EXPECT_TRUE(same(shown, want)) << "shown " << text(shown) << ", painted " << text(want);
    };
    const Rgb colours[] = {Rgb(255, 0, 0), Rgb(0, 0, 255), Rgb(30, 60, 90)};
    if (GRAY_EDITION) {
        EXPECT_EQ(as_brush_paints(colours[0]).r, 76);
        EXPECT_EQ(as_brush_paints(colours[1]).r, 28);
    }
    for (int id : {CMD_NEW_LAYER_1BIT, CMD_NEW_LAYER_8BIT})
        for (const Rgb& colour : colours) {
            SCOPED_TRACE(std::to_string(id) + " " + text(colour));
            seams.fore = colour;
            dispatch_command(id);
            Layer* made = current();
            ASSERT_NE(made, base);
            paint_rect(*pic, made, 0, 0, 16, 16, 0);
            expect_shown(made, as_brush_paints(colour));
            // Black strokes turned to each colour show it as the brush paints it.
            seams.fore = Rgb(0, 0, 0);
            dispatch_command(CMD_CHANGE_LAYER_COLOR);
            expect_shown(made, Rgb(0, 0, 0));
            seams.fore = colour;
            dispatch_command(CMD_CHANGE_LAYER_COLOR);
            expect_shown(made, as_brush_paints(colour));
        }
}

TEST_F(Blocks, ShowingTheCurrentLayerAloneTwiceGivesTheFullCompositeBack)
{
    // The top layer covers only part of the picture, so hiding base has to change the display.
    // Without that difference the comparison with the full composite would mean nothing.
    Layer* top = add_layer(1, "top", 200);
    pic->set_current_layer(top);
    pic->update_tiles(3);
    const std::size_t size = static_cast<std::size_t>(pic->display->height) * pic->display->stride;
    const Bytes full(pic->display->bits, pic->display->bits + size);
    ASSERT_TRUE(command_enabled(CMD_SHOW_CURRENT_LAYER_ONLY));
    // The views recomposite the tiles marked changed as they draw.
    dispatch_command(CMD_SHOW_CURRENT_LAYER_ONLY);
    pic->update_tiles(3);
    EXPECT_TRUE(pic->show_current_layer_only);
    EXPECT_FALSE(Bytes(pic->display->bits, pic->display->bits + size) == full);
    dispatch_command(CMD_SHOW_CURRENT_LAYER_ONLY);
    pic->update_tiles(3);
    EXPECT_FALSE(pic->show_current_layer_only);
    EXPECT_TRUE(Bytes(pic->display->bits, pic->display->bits + size) == full);
}

TEST_F(Blocks, TheLayerMaskCommandsNeedTheirMaskAndSelection)
{
    const int ids[] = {CMD_LAYER_MASK_TO_SELECTION, CMD_SELECTION_TO_LAYER_MASK, CMD_ADD_LAYER_MASK_TO_SELECTION,
                       CMD_SUBTRACT_LAYER_MASK_FROM_SELECTION, CMD_ADD_SELECTION_TO_LAYER_MASK,
                       CMD_SUBTRACT_SELECTION_FROM_LAYER_MASK};
    struct row {
        bool mask, selection;
        bool enabled[6];
    };
    // Taking the selection away from the mask is the one command that works without a mask,
    // because it makes one. The two that only read the mask into a selection need no selection
    // beforehand; the other three need both.
    const row rows[] = {
        {false, false, {false, false, false, false, false, false}},
        {false, true, {false, false, false, false, false, true}},
        {true, false, {true, false, true, false, false, false}},
        {true, true, {true, true, true, true, true, true}},
    };
    for (const row& r : rows) {
        // Selecting first and then perhaps deselecting gives the same start for each row, whatever
        // the row before it left.
        pic->select_all();
        if (!r.selection)
            pic->deselect();
        // The layer holds its mask through a plain pointer, so the old mask is deleted before the
        // new one takes its place. Deleting a null pointer does nothing.
        delete base->mask;
        base->mask = r.mask ? new LayerMask(base) : nullptr;
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(command_enabled(ids[i]), r.enabled[i]) << ids[i] << " mask " << r.mask << " selection " << r.selection;
    }
    delete base->mask;
    base->mask = nullptr;
    pic->select_all();
    dispatch_command(CMD_SUBTRACT_SELECTION_FROM_LAYER_MASK);
    ASSERT_NE(base->mask, nullptr) << "the command makes the mask it needs";
    // The whole picture was selected, so taking the selection away leaves 0 at this pixel.
    EXPECT_EQ(base->mask_value(5, 5), 0);
}

// Each layer command object: its work, then one undo gives back the layer list and the pixels
// byte for byte.
TEST_F(Blocks, EachLayerCommandIsOneUndoStep)
{
    // From the bottom: base, mid, the folder's end marker, its member, the folder, top and a
    // hidden layer.
    Layer* mid = add_layer(1, "mid", 120);
    Layer* folder = pic->new_folder(2);
    Layer* member = add_layer(3, "member", 90);
    Layer* top = add_layer(5, "top", 160);
    Layer* hidden = add_layer(6, "hidden", 60);
    hidden->visible = 0;
    ASSERT_EQ(pic->index_of_layer(folder), 4);
    struct row {
        int id;
        Layer* current;
    };
    // The rows keep plain layer pointers, so the undo has to bring back the same objects: top is
    // deleted by CMD_DELETE_LAYER and is made the current layer again for CMD_EXTRACT_LINE.
    const row rows[] = {
        {CMD_ERASE, top},         {CMD_CLEAR_LAYER, top},      {CMD_DUPLICATE_LAYER, top},
        {CMD_DUPLICATE_FOLDER, folder}, {CMD_DUPLICATE_FOLDER_VISIBLE, folder}, {CMD_DELETE_LAYER, top},
        {CMD_MERGE_DOWN, mid},    {CMD_DRY_LAYER, mid},        {CMD_EXTRACT_LINE, top},
        {CMD_FLIP_LAYER_H, top},  {CMD_FLIP_LAYER_V, member},  {CMD_NEW_LAYER_1BIT, top},
    };
    const pic_state opened = state_of(*pic);
    for (const row& r : rows) {
        SCOPED_TRACE(r.id);
        pic->set_current_layer(r.current);
        pic->select_all();
        // Cleared after the selection is made, so the history holds one record when the command
        // runs and exactly two when it has taken one step.
        pic->clear_undo();
        const pic_state before = state_of(*pic);
        ASSERT_TRUE(command_enabled(r.id));
        dispatch_command(r.id);
        // Guards against a command that does nothing, which would pass the undo comparison below
        // without any work.
        EXPECT_FALSE(state_of(*pic) == before) << "nothing happened";
        EXPECT_EQ(pic->history.undo_stack.size(), 2) << "one step";
        pic->undo();
        EXPECT_TRUE(state_of(*pic) == before);
    }
    // The rounds build on each other, so this also catches a small change that slipped from one
    // row into the next.
    EXPECT_TRUE(state_of(*pic) == opened);
}

TEST_F(Blocks, TheLayerObjectsEnableRules)
{
    // The only layer cannot go; a hidden layer neither clears nor takes an erase.
    EXPECT_FALSE(command_enabled(CMD_DELETE_LAYER));
    // The selection stays while the layer is hidden and shown again, so the visibility alone
    // decides about the erase.
    pic->select_all();
    base->visible = 0;
    EXPECT_FALSE(command_enabled(CMD_CLEAR_LAYER));
    EXPECT_FALSE(command_enabled(CMD_ERASE));
    base->visible = 1;
    EXPECT_TRUE(command_enabled(CMD_ERASE));
    EXPECT_FALSE(command_enabled(CMD_DUPLICATE_FOLDER)) << "not a folder";
    // The flips: not on folders, vector layers or vector-edit layers; no idle canvas needed.
    active_view(1.0);
    view->left_is_down = 1;
    EXPECT_TRUE(command_enabled(CMD_FLIP_LAYER_H));
    EXPECT_TRUE(command_enabled(CMD_FLIP_LAYER_V));
    view->left_is_down = 0;
    Layer* folder = pic->new_folder(1);
    pic->set_current_layer(folder);
    EXPECT_FALSE(command_enabled(CMD_FLIP_LAYER_H));
    EXPECT_TRUE(command_enabled(CMD_DUPLICATE_FOLDER));
    // 0 makes a plain vector layer and 1 a vector-edit layer. Each becomes the current layer,
    // which is what the flips are judged by.
    for (int restricted : {0, 1}) {
        dispatch_command(restricted ? CMD_NEW_VECTOR_EDIT_LAYER : CMD_NEW_VECTOR_LAYER);
        EXPECT_FALSE(command_enabled(CMD_FLIP_LAYER_H)) << restricted;
        EXPECT_FALSE(command_enabled(CMD_FLIP_LAYER_V)) << restricted;
    }
    EXPECT_FALSE(Layer::can_flip(nullptr));
    // Undo counts every run, also one that changes nothing.
    const int counted = prm::undo_performed;
    // Runs the command objects directly, because dispatch_command passes over a disabled command,
    // as the outline switch below shows, and a run without any change has to be counted too.
    find_command(CMD_UNDO)->execute();
    find_command(CMD_UNDO)->execute();
    EXPECT_EQ(prm::undo_performed, counted + 2);
    // The outline switch toggles its setting, and not while dragging.
    const bool shown = prm::show_selection_outline;
    dispatch_command(CMD_SHOW_SELECTION);
    EXPECT_EQ(prm::show_selection_outline, !shown);
    view->left_is_down = 1;
    EXPECT_FALSE(command_enabled(CMD_SHOW_SELECTION));
    dispatch_command(CMD_SHOW_SELECTION);
    EXPECT_EQ(prm::show_selection_outline, !shown);
    view->left_is_down = 0;
    // The setting is shared by the whole program, so the last dispatch also puts it back for the
    // tests that follow.
    dispatch_command(CMD_SHOW_SELECTION);
    EXPECT_EQ(prm::show_selection_outline, shown);
}

// The commands that ask first: each row's state in a picture-less program, on a plain visible
// layer, on a hidden one, with a selection, on a vector-edit layer and during a drag.
TEST_F(Blocks, TheDialogCommandsEnableRules)
{
    struct row {
        int id;
        bool none, plain, hidden, selected, vector_edit, dragging;
    };
    // The HSV curve is not offered in the grayscale edition, so its row expects false there in the
    // states where the plain tone curve is enabled.
    const bool hsv = !QV_GRAY;
    const row rows[] = {
        {CMD_CANVAS_SIZE, false, true, true, true, false, false},
        {CMD_TONE_CURVE, false, true, false, true, false, false},
        {CMD_TONE_CURVE_HSV, false, hsv, false, hsv, false, false},
        {CMD_CROP_TO_SELECTION, false, false, false, true, false, false},
        {CMD_SAVE_WEB_AS, false, true, true, true, true, false},
        {CMD_SELECT_EXPAND, false, false, false, true, false, false},
        {CMD_SELECT_CONTRACT, false, false, false, true, false, false},
        {CMD_SAVE_LAYER, false, true, true, true, true, true},
        {CMD_LOAD_VECTOR_LAYER, false, true, true, true, true, false},
        {CMD_SAVE_VECTOR_LAYER, false, false, false, false, true, false},
    };
    // The pointer to member picks the column, so one loop serves all six states. The commands are
    // only asked whether they are enabled and are not run, so no dialog opens.
    auto check = [&](const char* state, bool row::*expected) {
        for (const row& r : rows)
            EXPECT_EQ(command_enabled(r.id), r.*expected) << r.id << " " << state;
    };
    seams.active = nullptr;
    check("without a picture", &row::none);
    seams.active = pic.get();
    active_view(1.0);
    check("plain", &row::plain);
    base->visible = 0;
    check("hidden", &row::hidden);
    base->visible = 1;
    pic->select_all();
    check("selected", &row::selected);
    pic->deselect();
    dispatch_command(CMD_NEW_VECTOR_EDIT_LAYER);
    check("vector-edit", &row::vector_edit);
    // Goes back to the visible base layer with a selection, so that the held button is the only
    // difference from the state called selected.
    pic->set_current_layer(base);
    pic->select_all();
    view->left_is_down = 1;
    check("dragging", &row::dragging);
    view->left_is_down = 0;
}

TEST_F(Blocks, TheDryKeepsTheNameAndLeavesThePaintBelow)
{
    for (const char* key : {"scrn", "mul ", "norm"}) {
        SCOPED_TRACE(key);
        // Added on top in each round. The undo leaves the wet layer in place, so in the second
        // round the layer below is the wet layer of the first and no longer base.
        Layer* wet = add_layer(pic->layer_count(), "濡れ", 180);
        Layer* below = pic->layer_at(pic->index_of_layer(wet) - 1);
        // The key is made of exactly four characters, which is why mul is written with a space at
        // its end.
        wet->blend_key = four_cc(key[0], key[1], key[2], key[3]);
        wet->opacity = 200;
        pic->set_current_layer(wet);
        pic->clear_undo();
        const pic_state before = state_of(*pic);
        const Bytes below_before = layer_pixels(*pic, below);
        ASSERT_TRUE(command_enabled(CMD_DRY_LAYER));
        dispatch_command(CMD_DRY_LAYER);
        // The current layer is read again, so the checks hold whether or not the command puts a
        // new layer object in place of the wet one.
        Layer* now = current();
        EXPECT_EQ(now->name, "濡れ");
        EXPECT_EQ(now->opacity, 200);
        // Multiply is kept as it is. Screen, like normal, comes out as normal.
        EXPECT_EQ(now->blend_key, std::string(key) == "mul " ? BLEND_MUL : BLEND_NORM);
        EXPECT_TRUE(is_empty(layer_pixels(*pic, now)));
        EXPECT_EQ(pic->layer_at(pic->index_of_layer(now) - 1), below);
        EXPECT_FALSE(layer_pixels(*pic, below) == below_before) << "the paint is not below";
        EXPECT_EQ(pic->layer_count(), static_cast<int>(before.layers.size()));
        pic->undo();
        EXPECT_TRUE(state_of(*pic) == before);
    }
    // Not on the lowest layer.
    pic->set_current_layer(base);
    EXPECT_FALSE(command_enabled(CMD_DRY_LAYER));
}

TEST(CommandBlocks, ThePresetScriptAndReservedBlocksAreEnabledWithoutAHandler)
{
    qvtest::AppFixture seams;
    // The table of blocks is shared, so the handler is kept and put back at the end. The loop uses
    // EXPECT and not ASSERT, because an ASSERT that fails would leave the test before the handler
    // is restored.
    c_command_block* saved = command_block(CMD_BLOCK_BRUSH_PRESET);
    set_command_block(CMD_BLOCK_BRUSH_PRESET, nullptr);
    for (int id : {35073, 35074, 37121, 0x9B01, 0xA001})
        EXPECT_TRUE(command_enabled(id)) << id;
    set_command_block(CMD_BLOCK_BRUSH_PRESET, saved);
}

// A left press on a real canvas view takes the idle canvas away from every command that needs
// it; the others keep their rules; the release gives it back.
TEST(CommandBlocks, APressOnTheCanvasDisablesTheIdleCommandsUntilTheRelease)
{
    qvtest::canvas_fixture f(128, 128, 2);
    installed_blocks blocks;
    f.seams().active = f.picture.pic.get();
    f.seams().view = f.view.get();
    f.tool_data.set_brush_mode(1);
    Pic& pic = *f.picture.pic;
    pic.select_all();
    dispatch_command(CMD_NEW_LAYER); // something to undo
    // Moves off the new layer, so there is a layer above the current one, which CMD_LAYER_ABOVE
    // needs to be enabled.
    dispatch_command(CMD_LAYER_BELOW);
    const int idle_ids[] = {CMD_NEW_LAYER,   CMD_UNDO,        CMD_FILL,       CMD_SELECT_ALL,
                            CMD_CLEAR_UNDO,  CMD_NUDGE_LEFT,  CMD_NEW_VECTOR_LAYER, CMD_SHOW_CURRENT_LAYER_ONLY,
                            CMD_LAYER_ABOVE, CMD_CLOSE,       CMD_SAVE2,      CMD_EDIT_LAYER_MASK,
                            CMD_MERGE_DOWN,  CMD_DUPLICATE_LAYER, CMD_SHOW_SELECTION, CMD_ERASE,
                            CMD_LOAD_VECTOR_LAYER, CMD_CANVAS_SIZE, CMD_SELECT_EXPAND};
    // Each id has to be enabled before the press. Otherwise being disabled afterwards could have
    // another cause, and the press would not be tested.
    for (int id : idle_ids)
        ASSERT_TRUE(command_enabled(id)) << id;
    // Writing the layer only reads it: also during the stroke.
    const int own_rules[] = {CMD_FLIP_LAYER_H, CMD_SAVE_LAYER, CMD_SAVE_VECTOR_LAYER};
    // The answers before the press are kept and compared during it, so these commands may be
    // enabled or not, as long as the press makes no difference. The first two are also known to be
    // enabled.
    std::vector<bool> own;
    for (int id : own_rules)
        own.push_back(command_enabled(id));
    EXPECT_TRUE(own[0]);
    EXPECT_TRUE(own[1]);

    f.view->on_mouse_down(0, 50, 40);
    ASSERT_TRUE(is_view_dragging());
    for (int id : idle_ids)
        EXPECT_FALSE(command_enabled(id)) << id;
    for (std::size_t i = 0; i < own.size(); ++i)
        EXPECT_EQ(command_enabled(own_rules[i]), own[i]) << own_rules[i];
    f.view->on_mouse_up(0, 50, 40);
    EXPECT_FALSE(is_view_dragging());
    for (int id : idle_ids)
        EXPECT_TRUE(command_enabled(id)) << id;
    // Dragging is asked of the active view, so without a view the answer is no.
    f.seams().view = nullptr;
    EXPECT_FALSE(is_view_dragging());
}

// In the program: the layer-mask editing switch and the close command of the file block.
TEST(CommandBlocks, TheMaskSwitchTogglesAndCloseClosesTheViewInTheProgram)
{
    // Qt needs its application object before any widget is made, so this comes first.
    qvtest::ensure_qapp();
    qvtest::AppTestSeams seams;
    qvtest::ProgramDir dir;
    qvtest::RecordingParts parts{dir.program()};
    installed_blocks blocks;
    // The application is built on the parts, and the parts on the program directory. Declared in
    // this order they are destroyed the other way round, the application first.
    c_paint_app app(parts);
    ASSERT_NE(app.new_picture(64, 64, 72, ""), nullptr);
    ASSERT_NE(get_active_canvas_view2(), nullptr);
    ASSERT_TRUE(is_command_enabled(CMD_EDIT_LAYER_MASK));
    exec_command(CMD_EDIT_LAYER_MASK);
    EXPECT_TRUE(app.layer_mask_editing());
    exec_command(CMD_EDIT_LAYER_MASK);
    EXPECT_FALSE(app.layer_mask_editing());
    ASSERT_TRUE(is_command_enabled(CMD_CLOSE));
    exec_command(CMD_CLOSE);
    // Closing does not destroy the view at once: it is put on a list of views to delete, and the
    // test sees that one entry.
    EXPECT_EQ(app.views_to_delete(), 1);
}

// A brush type that records the layers cleared while it is the engine's type.
class ClearWatcher : public c_brush_type {
public:
    // The number is the type's id. The test writes the same 9001 into the brush's parameter, which
    // is how the engine comes to choose this type.
    ClearWatcher() : c_brush_type(9001) {}
    void layer_cleared(Layer* layer) override { cleared.push_back(layer); }
    std::vector<Layer*> cleared;
};

TEST(CommandBlocks, ClearingTheLayerTellsTheBrushTypeOfThePaint)
{
    qvtest::EngineRig rig;
    qvtest::EngineDoc doc{64, 64};
    auto* watcher = new ClearWatcher;
    rig.engine->add_brush_type(watcher);
    rig.brush.param_slots[BP_BRUSH_TYPE].i = 9001;
    doc.pools.engine = rig.engine.get();
    doc.pools.active = &doc.pic;
    CanvasView view(nullptr, nullptr, &doc.pic);
    // The type is registered but nothing has been painted, so the engine has no current type yet
    // and nobody is told of the clearing.
    dispatch_command(CMD_CLEAR_LAYER);
    EXPECT_TRUE(watcher->cleared.empty()) << "no paint, no type";
    // Beginning and ending a paint without a stroke is enough to make the watcher the engine's
    // type, and it stays so after the end. The clearing that follows is therefore reported.
    rig.engine->begin_paint(&doc.pic, &view, 2);
    rig.engine->end_paint();
    ASSERT_EQ(rig.engine->brush_type(), watcher);
    dispatch_command(CMD_CLEAR_LAYER);
    // Exactly one entry is expected, since the clearing before the paint must not have been
    // recorded.
    EXPECT_EQ(watcher->cleared, std::vector<Layer*>{doc.layer});
}

TEST(CommandBlocks, ClearingAnyLayerEmptiesTheSketchMemory)
{
    qvtest::EngineRig rig;
    qvtest::EngineDoc doc{64, 64};
    rig.brush.param_slots[BP_BRUSH_TYPE].i = BRUSH_TYPE_ST;
    doc.pools.engine = rig.engine.get();
    doc.pools.active = &doc.pic;
    CanvasView view(nullptr, nullptr, &doc.pic);
    auto* sketch = dynamic_cast<c_bt_ST*>(rig.engine->find_brush_type(BRUSH_TYPE_ST));
    ASSERT_NE(sketch, nullptr);
    // One stroke of three points leaves one entry in the sketch memory, which shows that there is
    // something for the clearing to remove.
    qvtest::paint_stroke(*rig.engine, &doc.pic, 2, {{10, 10, 4096, 1}, {30, 10, 4096, 2}, {40, 20, 4096, 3}});
    ASSERT_EQ(sketch->sketch_points.points.size(), 1u);
    // Another layer than the one painted on.
    Layer* other = doc.pic.new_layer(1);
    doc.pic.set_current_layer(other);
    dispatch_command(CMD_CLEAR_LAYER);
    // The stroke was painted on another layer, but the memory is emptied as a whole and not only
    // for the layer that was cleared.
    EXPECT_TRUE(sketch->sketch_points.points.empty());
}

} // namespace
