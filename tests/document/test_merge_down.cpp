// Merge down against the composite the picture showed before: plain layers, blend modes,
// masks, plug-in blend functions, clipped layers, a layer inside a pass-through folder; the
// refusals, and the undo of a merge.
#include "layer_ops_util.h"

#include "document/undo_layer_ops.h"
#include "raster/image_object.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

using namespace paint;
using namespace qvtest;

namespace {

// The largest difference of any byte of the two composites.
int max_difference(const PicState& a, const PicState& b)
{
    // The sizes come from a alone, so b must have at least as many tiles and bytes. Bytes widen to
    // int before the subtraction, so 3 - 5 gives -2 and counts as 2. Equal or empty composites
    // give 0.
    int worst = 0;
    for (size_t t = 0; t < a.composite.size(); ++t)
        for (size_t i = 0; i < a.composite[t].size(); ++i)
            worst = std::max(worst, std::abs(a.composite[t][i] - b.composite[t][i]));
    return worst;
}

// Opaque content in every tile, a gradient.
void fill_opaque(Pic& pic, Layer* layer)
{
    for (int ty = 0; ty < pic.tiles_down; ++ty)
        for (int tx = 0; tx < pic.tiles_across; ++tx) {
            // Painting the tile first gives it pixels to write into and an alpha of 255, which the
            // loop below leaves alone by writing colour bytes only.
            paint_tile(layer, tx, ty, make_pixel(0, 0, 0, 255));
            c_tile_access w(layer->raster_tile(tx, ty));
            for (int y = 0; y < TILE_SIZE; ++y)
                for (int x = 0; x < TILE_SIZE; ++x) {
                    unsigned char* p = w.pixel(x, y);
                    p[0] = static_cast<unsigned char>(x * 4);
                    // With fewer bytes per pixel, p[1] and p[2] could hit the alpha or the next
                    // pixel. The tile column goes into the third byte, so neighbouring tiles
                    // differ: 128, 168 and 208 for the three columns of a picture 150 wide.
                    if (PIXEL_BYTES == 4) {
                        p[1] = static_cast<unsigned char>(y * 4);
                        p[2] = static_cast<unsigned char>(128 + tx * 40);
                    }
                }
        }
}

// A plug-in blend that blends as 'norm' and counts the calls of its tile function.
int tile_calls = 0;
// Does not touch the counter, so a merge that went through the row function alone would fail the
// check on tile_calls.
void plug_row(std::uint8_t* dst, const std::uint8_t* src, const std::uint8_t* weights, int, int step, int, int n,
              int, std::uint32_t)
{
    blend_row(dst, src, weights, step, n, BLEND_NORM, nullptr);
}
void plug_tile(std::uint8_t* dst, const std::uint8_t* upper, const std::uint8_t* lower, const std::uint8_t* wu,
               const std::uint8_t* wl, int pixel_bytes, int, int, int, int n, int)
{
    ++tile_calls;
    // The weights arrive apart from the pixels, but blend_row_alpha is given pixel rows only. The
    // inputs are const, so both rows are copied and each weight is written over its pixel's last
    // byte, the alpha.
    std::vector<std::uint8_t> up(upper, upper + n * pixel_bytes), low(lower, lower + n * pixel_bytes);
    for (int i = 0; i < n; ++i) {
        up[i * pixel_bytes + pixel_bytes - 1] = wu[i];
        low[i * pixel_bytes + pixel_bytes - 1] = wl[i];
    }
    // The lower row goes first here, while this function receives the upper one first; swapping
    // them would blend the layers in the wrong order.
    blend_row_alpha(dst, low.data(), up.data(), n, blend_identity_table, blend_identity_table, BLEND_NORM);
}

} // namespace

// Each case gets a fresh document and goes through the same steps: change the two layers, take the
// composite, merge, compare, undo, compare again. A new case only needs a setup function.
TEST(MergeDown, MergedLayerShowsWhatBothLayersShowed)
{
    // Declared outside the loop because the upper layer keeps a pointer to it, so it has to
    // outlive every document built below.
    c_blend_func_data plug;
    plug.row_func = plug_row;
    plug.tile_func = plug_tile;
    struct Case {
        const char* name;
        std::function<void(LayerDoc&, Layer* lower, Layer* upper)> setup;
    };
    const Case cases[] = {
        {"plain layers at their opacities", [](LayerDoc&, Layer* lower, Layer* upper) {
             lower->opacity = 200;
             upper->opacity = 150;
         }},
        {"multiply over an opaque layer", [](LayerDoc& d, Layer* lower, Layer* upper) {
             fill_opaque(d.pic, lower);
             upper->blend_key = BLEND_MUL;
         }},
        {"masks on both layers", [](LayerDoc& d, Layer* lower, Layer* upper) {
             sample_mask(d.pic, lower, 3);
             sample_mask(d.pic, upper, 4);
             upper->opacity = 180;
         }},
        {"plug-in blend function", [&plug](LayerDoc&, Layer*, Layer* upper) {
             upper->blend_key = BLEND_QASS;
             upper->blend_func = &plug;
             upper->opacity = 100;
         }},
        {"clipped to the lower layer", [](LayerDoc&, Layer* lower, Layer* upper) {
             lower->opacity = 220;
             upper->group_prev = 1;
             upper->blend_key = BLEND_SCRN;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayerDoc d(150, 100);
        Layer* lower = d.add("lower", 7);
        Layer* upper = d.add("upper", 8);
        c.setup(d, lower, upper);
        // The setups write layer fields directly, so the tree is rebuilt before the first
        // composite is taken.
        d.pic.rebuild_layer_tree();
        d.pic.set_current_layer(upper);
        // Kept because an ordinary merge sets the lower layer's opacity to 255 once its old value
        // is in the pixels.
        const int lower_opacity = lower->opacity;
        const PicState before = snapshot(d.pic);
        // Reset after the first snapshot, so calls made while compositing the unmerged picture
        // cannot satisfy the check below.
        tile_calls = 0;
        ASSERT_TRUE(Paint::can_merge_down(d.h(), upper));
        Paint::merge_down(d.h(), upper);
        EXPECT_EQ(d.pic.index_of_layer(upper), -1);
        EXPECT_EQ(d.pic.get_current_layer(), lower);
        EXPECT_EQ(lower->mask, nullptr);
        // Merged pixels are rounded to bytes before they are composited again, so a difference of
        // up to 2 levels is accepted.
        EXPECT_LE(max_difference(snapshot(d.pic), before), 2);
        // The layer has left the picture but is still read here and put back by the undo under the
        // same pointer, so the merge must not free it.
        if (upper->blend_func) {
            EXPECT_GT(tile_calls, 0);
        }
        // Undo brings back tiles, mask, opacity and the upper layer in one or two steps.
        while (d.pic.index_of_layer(upper) < 0)
            ASSERT_NE(d.pic.undo(), 0);
        // The merge is the later step and is undone first. If the lower layer's opacity still
        // differs, as after a merge that had changed 200 to 255, its own step is undone too. A
        // clipped merge keeps the opacity and needs no second undo.
        if (lower->opacity != lower_opacity)
            d.pic.undo();
        // Undo restores saved data, so no rounding is allowed for here, unlike after the merge.
        EXPECT_EQ(snapshot(d.pic).diff(before), "");
    }
}

TEST(MergeDown, ClippedMergeKeepsTheLowerAlphaAndOpacity)
{
    LayerDoc d(128, 64, 0);
    Layer* lower = d.add("lower");
    paint_left(lower, 0, 0, 20, make_pixel(10, 20, 30, 100));
    lower->opacity = 70;
    Layer* upper = d.add("upper");
    paint_tile(upper, 0, 0, make_pixel(200, 200, 200, 255));
    // The upper layer covers both tiles while the lower one has pixels only in 20 columns of the
    // first, so any upper pixel leaking past the lower alpha shows up.
    paint_tile(upper, 1, 0, make_pixel(200, 200, 200, 255));
    upper->group_prev = 1;
    d.pic.rebuild_layer_tree();
    const int steps = d.undo_size();
    Paint::merge_down(d.h(), upper);
    EXPECT_EQ(d.undo_size(), steps + 1) << "no opacity step";
    EXPECT_EQ(lower->opacity, 70);
    EXPECT_FALSE(tile_has_data(lower->find_raster_tile(1, 0))) << "where the lower layer is empty";
    c_tile_reader r(lower->find_raster_tile(0, 0));
    // An opaque upper pixel replaces the colour completely, 10 becoming 200, while the alpha stays
    // at the lower layer's 100. Column 30 lies beyond the painted 20 and stays at alpha 0.
    EXPECT_EQ(r.pixel(5, 5)[PIXEL_BYTES - 1], 100);
    EXPECT_EQ(r.pixel(5, 5)[0], 200);
    EXPECT_EQ(r.pixel(30, 5)[PIXEL_BYTES - 1], 0);

    // Clipped to a layer that is itself clipped: an ordinary merge, with its opacity step.
    LayerDoc e(64, 64, 0);
    e.add("b", 2);
    Layer* mid = e.add("m", 3);
    mid->group_prev = 1;
    mid->opacity = 90;
    Layer* top = e.add("t", 4);
    top->group_prev = 1;
    e.pic.rebuild_layer_tree();
    const int before = e.undo_size();
    Paint::merge_down(e.h(), top);
    EXPECT_EQ(e.undo_size(), before + 2);
    // The opacity step is recorded before the merge step, which is why undo meets the merge first.
    EXPECT_EQ(e.pic.history.undo_stack.at(before)->type, UNDO_LAYER_OPACITY);
    EXPECT_EQ(e.pic.history.undo_stack.back()->type, UNDO_MERGE_DOWN);
    // The 90 is now part of the merged pixels; leaving it on the layer would apply it twice.
    EXPECT_EQ(mid->opacity, 255);
}

// Inside a pass-through folder at 128 each layer is baked with its own opacity: the merged
// pixels are those of the same merge outside any folder, and the folder's opacity applies
// once, when the merged layer is composited.
TEST(MergeDown, InsideAPassThroughFolderBakesOwnOpacities)
{
    // Runs the same merge with or without the folder and returns the lower layer's bytes for every
    // tile, so the two runs can be compared exactly.
    auto merged_tiles = [](bool in_folder) {
        LayerDoc d(100, 70, 0);
        if (in_folder)
            d.add("</P>", 0, SECTION_FOLDER_END);
        Layer* lower = d.add("lower");
        fill_opaque(d.pic, lower);
        Layer* upper = d.add("upper", 5);
        upper->opacity = 200;
        if (in_folder) {
            Layer* folder = d.add("P", 0, SECTION_OPEN_FOLDER);
            folder->blend_key = BLEND_PASS;
            folder->pass_through = 1;
            folder->opacity = 128;
        }
        d.pic.rebuild_layer_tree();
        // The lower layer's own opacity is 255, so the 128 comes from the folder alone. A merge
        // that used this value would bake the folder's opacity into the pixels.
        EXPECT_EQ(lower->effective_opacity, in_folder ? 128 : 255);
        Paint::merge_down(d.h(), upper);
        std::vector<std::vector<unsigned char>> tiles;
        for (int ty = 0; ty < d.pic.tiles_down; ++ty)
            for (int tx = 0; tx < d.pic.tiles_across; ++tx)
                tiles.push_back(tile_bytes(lower->find_raster_tile(tx, ty)));
        c_tile_reader r(lower->find_raster_tile(0, 0));
        EXPECT_EQ(r.pixel(3, 3)[PIXEL_BYTES - 1], 255) << "an opaque layer stays opaque";
        return tiles;
    };
    EXPECT_EQ(merged_tiles(true), merged_tiles(false));
}

// A refusal has to hold at both levels: the query says no, and calling the merge regardless
// changes neither the layers nor the undo history.
TEST(MergeDown, Refusals)
{
    struct Case {
        const char* name;
        std::function<Layer*(LayerDoc&)> make; // returns the layer to merge
    };
    const Case cases[] = {
        {"null", [](LayerDoc&) -> Layer* { return nullptr; }},
        {"bottom layer", [](LayerDoc& d) { return d.base; }},
        {"hidden upper", [](LayerDoc& d) {
             Layer* l = d.add("u", 2);
             l->visible = 0;
             return l;
         }},
        {"hidden lower", [](LayerDoc& d) {
             d.base->visible = 0;
             return d.add("u", 2);
         }},
        {"upper is a folder", [](LayerDoc& d) {
             d.add("</F>", 0, SECTION_FOLDER_END);
             return d.add("F", 0, SECTION_OPEN_FOLDER);
         }},
        {"lower is a folder", [](LayerDoc& d) {
             d.add("</F>", 0, SECTION_FOLDER_END);
             d.add("F", 0, SECTION_OPEN_FOLDER);
             return d.add("u", 2);
         }},
        {"lowest inside a folder", [](LayerDoc& d) {
             // Layers are added from the bottom up, so the end marker is directly below this layer
             // and there is nothing inside the folder to merge into.
             d.add("</F>", 0, SECTION_FOLDER_END);
             Layer* l = d.add("u", 2);
             d.add("F", 0, SECTION_OPEN_FOLDER);
             return l;
         }},
        {"upper is an end marker", [](LayerDoc& d) {
             d.add("b", 2);
             Layer* end = d.add("</F>", 0, SECTION_FOLDER_END);
             d.add("F", 0, SECTION_OPEN_FOLDER);
             return end;
         }},
        {"kinds differ", [](LayerDoc& d) {
             const unsigned char kind[4] = {LAYER_KIND_8BIT, 0, 0, 0};
             d.base->set_kind(kind);
             return d.add("u", 2);
         }},
        {"kind colours differ", [](LayerDoc& d) {
             Layer* l = d.add("u", 2);
             // Only a later byte of the record changes, so comparing the first byte, which holds
             // the kind, would not be enough to refuse.
             l->kind_record[1] = 9;
             return l;
         }},
        {"vector objects", [](LayerDoc& d) {
             Layer* l = d.add("u", 2);
             l->image->objects.push_back(new ImageObject(&d.pic));
             return l;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayerDoc d(64, 64);
        Layer* layer = c.make(d);
        d.pic.rebuild_layer_tree();
        // Counted after the case has added its own layers, so only changes made by the merge call
        // can show.
        const int count = d.pic.layer_count();
        const int steps = d.undo_size();
        EXPECT_FALSE(Paint::can_merge_down(d.h(), layer));
        Paint::merge_down(d.h(), layer);
        EXPECT_EQ(d.pic.layer_count(), count);
        EXPECT_EQ(d.undo_size(), steps);
    }
    LayerDoc one(64, 64);
    EXPECT_EQ(Paint::do_merge_down(one.h(), one.base), nullptr);
}

// Undoing a merge of a layer at full opacity (no opacity step) shows both layers again at
// once, from the picture's own compositing tree.
TEST(MergeDown, UndoShowsBothLayersAgain)
{
    LayerDoc d(128, 64);
    Layer* upper = d.add("upper", 6);
    d.pic.rebuild_layer_tree();
    const PicState before = snapshot(d.pic);
    Paint::merge_down(d.h(), upper);
    ASSERT_EQ(d.pic.undo(), UNDO_MERGE_DOWN);
    EXPECT_EQ(snapshot(d.pic).diff(before), "");
    // The test does not rebuild the tree after the undo, so the restored layer must have received
    // its node from the undo itself.
    ASSERT_NE(upper->node, nullptr);
    ASSERT_EQ(d.pic.redo(), REDO_MERGE_DOWN);
    EXPECT_EQ(d.pic.index_of_layer(upper), -1);
}
