// Layer records, the layer list, default names, picking, kinds and the tree state helpers.
#include "layer_test_util.h"

#include "foundation/rgb.h"
#include "seams/app/layer_registry.h"
#include "raster/blend.h"
#include "raster/layer_node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qvtest::LayerFixture;
using paint::Layer;

class LayerList : public LayerFixture {};

// A new layer takes its uid from the picture's counter, which then moves on by one. Starting the
// counter at 7 tells this apart from numbering that begins at zero or uses the position in the
// list.
TEST_F(LayerList, NewLayerHasTheDefaultsAndTakesTheNextNumberOfItsPicture)
{
    pic->layer_counter = 7;
    Layer* a = add_layer();
    Layer* b = add_layer();
    EXPECT_EQ(a->uid, 7);
    EXPECT_EQ(b->uid, 8);
    EXPECT_EQ(pic->layer_counter, 9);

    EXPECT_EQ(a->id, -1); // no application registry
    EXPECT_EQ(a->section, paint::SECTION_LAYER);
    EXPECT_TRUE(a->visible && a->listed);
    EXPECT_FALSE(a->vector || a->vector_restricted || a->group_prev || a->preserve_transparency || a->pass_through);
    EXPECT_EQ(a->opacity, 255);
    EXPECT_EQ(a->blend_key, paint::BLEND_NORM);
    EXPECT_EQ(paint::blend_key_text(a->blend_key), "norm");
    EXPECT_EQ(a->blend_func, nullptr);
    EXPECT_EQ(a->thumbnail, nullptr);
    EXPECT_EQ(a->mask, nullptr);
    EXPECT_EQ(a->group_tiles, nullptr);
    EXPECT_EQ(a->kind(), 0);
    EXPECT_EQ(a->thumbnail_revision, -1);
    EXPECT_EQ(a->picture(), pic.get());
    // Grids of the picture's size: 200 x 130 pixels are 4 x 3 tiles.
    EXPECT_EQ(a->image->raster->across(), 4);
    // 130 / 64 is a little over 2, so a third row is needed although it covers only the pixel rows
    // 128 and 129.
    EXPECT_EQ(a->image->raster->down(), 3);
    EXPECT_EQ(a->image->composed->across(), 4);
    EXPECT_EQ(a->tiles_info->across, 4);
    EXPECT_EQ(a->tiles_info->down, 3);
    // Tile (3, 2) is the last one of the 4 x 3 grid, so its values show that the records are
    // initialised right to the end. The revision starts one ahead of the seen revision while the
    // changed flag is still clear.
    const paint::LayerTileInfo& r = a->tile_info(3, 2);
    EXPECT_EQ(r.revision, 1);
    EXPECT_EQ(r.seen_revision, 0);
    EXPECT_EQ(r.changed, 0);
    EXPECT_EQ(r.thumbnail_stamp, 0);
    // A layer not yet through a tree rebuild counts as fully opaque.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(a->opacity_table[i], i);
}

TEST_F(LayerList, OpacityTableFollowsTheEffectiveOpacity)
{
    Layer* a = add_layer();
    // effective_opacity is a plain field, so assigning it leaves the table as it was. The new
    // value takes effect only through update_opacity_table(), which has to follow each assignment.
    a->effective_opacity = 128;
    a->update_opacity_table();
    EXPECT_EQ(a->opacity_table[255], 128);
    // Integer division rounds down: 12800 / 255 is 50.2, so the entry is 50.
    EXPECT_EQ(a->opacity_table[100], 100 * 128 / 255);
    // With step 2 the call reads indices 0, 2, 4 and 6, that is 255, 100, 0 and 2. The nines
    // between them are filler that would give a weight of 4 if the step were ignored.
    const std::uint8_t alphas[8] = {255, 9, 100, 9, 0, 9, 2, 9};
    std::uint8_t w[4];
    a->opacity_weights(w, alphas, 2, 4);
    EXPECT_EQ(w[0], 128);
    EXPECT_EQ(w[1], 50);
    EXPECT_EQ(w[2], 0);
    // 2 * 128 / 255 is just over 1, so even this faint alpha keeps a weight of 1.
    EXPECT_EQ(w[3], 1);
    a->effective_opacity = 0;
    a->update_opacity_table();
    EXPECT_EQ(a->opacity_table[255], 0);
}

TEST(LayerBytes, MapBytesPacksOrKeepsTheStride)
{
    std::uint8_t table[256];
    // An inverting table makes mapped bytes easy to tell from copied ones.
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<std::uint8_t>(255 - i);
    const std::uint8_t src[6] = {0, 1, 10, 11, 255, 12};
    std::uint8_t packed[3];
    // Step 2 and count 3 read the bytes 0, 10 and 255. The packed form writes its results side by
    // side, while the strided form below writes them at the distance used for reading.
    paint::map_bytes(table, packed, src, 2, 3);
    EXPECT_EQ(std::vector<int>(packed, packed + 3), (std::vector<int>{255, 245, 0}));
    // The sevens show which bytes the strided call leaves alone: the gaps at indices 1, 3 and 5
    // must still hold them afterwards.
    std::uint8_t strided[6] = {7, 7, 7, 7, 7, 7};
    paint::map_bytes_strided(table, strided, src, 2, 3);
    EXPECT_EQ(std::vector<int>(strided, strided + 6), (std::vector<int>{255, 7, 245, 7, 0, 7}));
}

// The weights a layer's opacity gives, worked out sixteen at a time, against its table: every
// opacity, every byte, at each stride the callers use, over lengths that end inside a step and
// right after one; the bytes are read from a buffer that ends at the last one mapped, and
// nothing is written past the count.
TEST_F(LayerList, OpacityWeightsMatchTheTableAtEveryOpacityStrideAndLength)
{
    Layer* a = add_layer();
    for (int opacity = 0; opacity < 256; ++opacity) {
        a->effective_opacity = static_cast<std::uint8_t>(opacity);
        a->update_opacity_table();
        for (const int step : {1, 2, 4, 3}) {
            // 256 and 272 are whole multiples of sixteen, 257 and 17 go one past a multiple, 271
            // and 15 stop one short, and 1 never fills a single step.
            for (const int n : {256, 257, 271, 272, 15, 17, 1}) {
                // The buffer ends exactly at the last sample. With n = 17 and step 4 it has 65
                // bytes and the last read is at index 64, so there is no slack behind it for a
                // wider read.
                std::vector<std::uint8_t> src(static_cast<std::size_t>((n - 1) * step + 1));
                for (int i = 0; i < n; ++i) {
                    // 7 is odd, so i * 7 runs through all 256 byte values before it repeats.
                    // Lengths of 256 and more therefore look up the whole table, and the opacity
                    // only shifts where the run starts.
                    src[static_cast<std::size_t>(i * step)] = static_cast<std::uint8_t>((i * 7 + opacity) & 255);
                    // The bytes between samples get a fixed filler. The test on i + 1 stops this
                    // after the last sample, where the buffer has no more room.
                    for (int k = 1; k < step && i + 1 < n; ++k)
                        src[static_cast<std::size_t>(i * step + k)] = 0xA5;
                }
                // Sixteen extra bytes of 0x5A follow the results, room for one full step, so a
                // write past the count shows up in the last loop instead of landing outside the
                // vector.
                std::vector<std::uint8_t> w(static_cast<std::size_t>(n) + 16, 0x5A);
                a->opacity_weights(w.data(), src.data(), step, n);
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ(w[static_cast<std::size_t>(i)], a->opacity_table[src[static_cast<std::size_t>(i * step)]])
                        << "opacity " << opacity << " step " << step << " n " << n << " at " << i;
                for (std::size_t i = static_cast<std::size_t>(n); i < w.size(); ++i)
                    ASSERT_EQ(w[i], 0x5A) << "written past the count";
            }
        }
    }
}

TEST_F(LayerList, RegistryGivesIdsInOrderAndNeverReusesThem)
{
    // The registry is local to the test while app belongs to the fixture, so app.layers has to be
    // cleared again before this function returns.
    paint::c_layer_registry registry;
    app.layers = &registry;
    Layer* a = add_layer();
    Layer* b = add_layer();
    EXPECT_EQ(a->id, 0);
    EXPECT_EQ(b->id, 1);
    EXPECT_EQ(registry.find(0), a);
    // The list deletes the layers it still holds, as the reset further down shows, so a layer
    // deleted by hand has to be taken out first or it would be deleted twice.
    list->layers.remove(a);
    delete a;
    // The entry of a deleted layer stays in place and is only flagged as removed. The count
    // therefore does not shrink, positions keep matching ids, and the next layer gets 2 instead of
    // the freed 0.
    ASSERT_EQ(registry.count(), 2);
    EXPECT_TRUE(registry.at(0)->removed);
    EXPECT_EQ(registry.find(0), nullptr);
    EXPECT_FALSE(registry.at(1)->removed);
    Layer* c = add_layer();
    EXPECT_EQ(c->id, 2);
    // The list is emptied before app.layers is cleared, because a layer's entry is flagged only if
    // the registry can still be reached when the layer is deleted.
    list.reset(); // every layer goes while the registry is installed
    EXPECT_TRUE(registry.at(1)->removed && registry.at(2)->removed);
    app.layers = nullptr;
    app_unregister_layer(-1); // nothing without a registry
}

// names are the layers added before asking; layer and folder are the answers expected from
// new_layer_name() and new_folder_name().
struct name_case {
    std::vector<std::string> names;
    std::string layer;
    std::string folder;
};

TEST_F(LayerList, DefaultNamesTakeTheFirstNumberNoNameContains)
{
    // A number is taken as soon as some name contains the candidate, not only when a name equals
    // it. So "グループ2 copy" blocks number 2, and "グループ12" blocks number 1 but leaves 2 free. Layer
    // and folder names are numbered independently.
    const std::vector<name_case> cases = {
        {{}, "レイヤー1", "グループ1"},
        {{"レイヤー1", "レイヤー3"}, "レイヤー2", "グループ1"},
        // "レイヤー10" contains "レイヤー1".
        {{"レイヤー10"}, "レイヤー2", "グループ1"},
        // Every candidate up to count + 1 = 3 is contained.
        {{"レイヤー1レイヤー2レイヤー3", "背景"}, "", "グループ1"},
        {{"グループ1", "グループ2 copy"}, "レイヤー1", "グループ3"},
        {{"グループ12"}, "レイヤー1", "グループ2"},
    };
    for (const name_case& c : cases) {
        // Each case starts from an empty list, since names left by the previous case would block
        // numbers too.
        list.reset(new paint::c_layer_list(pic.get()));
        for (const std::string& n : c.names)
            add_layer(n);
        EXPECT_EQ(list->new_layer_name(), c.layer) << c.names.size();
        EXPECT_EQ(list->new_folder_name(), c.folder) << c.names.size();
    }
}

TEST_F(LayerList, FindingByNameGivesTheLowestMatch)
{
    Layer* a = add_layer("線画");
    Layer* b = add_layer("線画 2");
    add_layer("線画");
    EXPECT_EQ(list->find_by_name("線画"), a);
    EXPECT_EQ(list->find_by_name("線画 2"), b);
    // "線" is part of all three names but equal to none, and find_by_name() compares whole names.
    // find_containing() below accepts a part, and both search upwards from index 0.
    EXPECT_EQ(list->find_by_name("線"), nullptr);
    EXPECT_EQ(list->find_containing("画"), a);
    EXPECT_EQ(list->find_containing(" 2"), b);
    EXPECT_EQ(list->find_containing("色"), nullptr);
}

// The list goes from a to b a, then b c a, then b c a d. An index names the position the new layer
// will have, and the layers from there on move up by one.
TEST_F(LayerList, InsertNewLayerPlacesItByIndex)
{
    Layer* a = add_layer("a");
    Layer* b = list->insert_new_layer(0);
    Layer* c = list->insert_new_layer(1);
    Layer* d = list->insert_new_layer(99); // past the end: on top
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->at(0), b);
    EXPECT_EQ(list->at(1), c);
    EXPECT_EQ(list->at(2), a);
    EXPECT_EQ(list->at(3), d);
}

TEST_F(LayerList, ClippingBaseIsTheNearestUnclippedLayerAtOrBelow)
{
    for (int i = 0; i < 5; ++i)
        add_layer();
    // Only index 2 stays unclipped. The bottom layer is flagged as well, to show that the search
    // ends at index 0 even when it meets no unclipped layer on the way.
    list->at(0)->group_prev = 1;
    list->at(1)->group_prev = 1;
    list->at(3)->group_prev = 1;
    list->at(4)->group_prev = 1;
    EXPECT_EQ(list->clipping_base_index(1), 0); // all clipped down to 0
    EXPECT_EQ(list->clipping_base_index(2), 2);
    // The search starts at 4, passes 3, which is clipped too, and stops at 2.
    EXPECT_EQ(list->clipping_base_index(4), 2);
}

TEST_F(LayerList, PickingSkipsAClippedLayerWhoseBaseIsTransparentThere)
{
    Layer* bottom = add_layer("bottom");
    Layer* base = add_layer("base");
    Layer* clipped = add_layer("clipped");
    clipped->group_prev = 1;
    // At (10, 10) only the base is left unpainted, while at (20, 10) all three layers have a
    // pixel. The two points differ in nothing but the base.
    put(bottom, 10, 10, 1, 2, 3, 255);
    put(bottom, 20, 10, 1, 2, 3, 255);
    put(clipped, 10, 10, 1, 2, 3, 255);
    put(clipped, 20, 10, 1, 2, 3, 255);
    put(base, 20, 10, 1, 2, 3, 255);

    // At (10, 10) the base is transparent: the clipped layer does not count.
    EXPECT_EQ(list->pick_layer(10, 10, 1), bottom);
    EXPECT_EQ(list->pick_layer(20, 10, 1), clipped);
    EXPECT_EQ(list->pick_layer(30, 10, 1), nullptr);

    ptrvector<Layer> at;
    // The layers come back from the top down, the reverse of their index order, and the first one
    // is what pick_layer() gives for the same point.
    list->collect_layers_at(20, 10, 1, at);
    ASSERT_EQ(at.size(), 3);
    EXPECT_EQ(at[0], clipped);
    EXPECT_EQ(at[1], base);
    EXPECT_EQ(at[2], bottom);

    // A hidden base, or one without opacity, takes its clipped layers with it.
    base->visible = 0;
    // The clipped layer is still visible itself and opaque here, yet the answer drops past it to
    // the bottom layer, because the state of its base decides.
    EXPECT_EQ(list->pick_layer(20, 10, 1), bottom);
    base->visible = 1;
    base->effective_opacity = 0;
    EXPECT_EQ(list->pick_layer(20, 10, 1), bottom);
}

// The last argument is the least alpha that counts as a hit. At 0 an empty pixel is enough, so
// these unpainted layers can be picked; being visible and having some effective opacity are still
// required, which is why c is passed over.
TEST_F(LayerList, ThresholdZeroPicksTheTopmostShownLayerEverywhere)
{
    Layer* a = add_layer();
    Layer* b = add_layer();
    Layer* c = add_layer();
    c->effective_opacity = 0;
    EXPECT_EQ(list->pick_layer(5, 5, 0), b);
    EXPECT_EQ(list->pick_layer(-50, 1000, 0), b); // outside the picture too
    b->visible = 0;
    EXPECT_EQ(list->pick_layer(5, 5, 0), a);
    a->visible = 0;
    EXPECT_EQ(list->pick_layer(5, 5, 0), nullptr);
}

TEST_F(LayerList, PaintPickingSkipsFoldersAndLooksThroughHiddenFolders)
{
    // Index order bottom to top: end marker, member, folder.
    Layer* end = add_layer("end");
    Layer* member = add_layer("member");
    Layer* folder = add_layer("folder");
    end->section = paint::SECTION_FOLDER_END;
    folder->section = paint::SECTION_OPEN_FOLDER;
    member->parent = folder;
    end->parent = folder;
    put(member, 3, 3, 9, 9, 9, 255);
    put(folder, 3, 3, 9, 9, 9, 255); // a folder's cached composite

    EXPECT_EQ(list->pick_layer(3, 3, 1), folder);
    // The folder lies on top and its composite has a pixel here, so the plain pick stops at it.
    // The paint pick goes on to a layer that is not a folder.
    EXPECT_EQ(list->pick_paint_layer(3, 3, 1), member);
    folder->visible = 0;
    EXPECT_TRUE(member->visible);
    // visible is the layer's own switch and is not changed by hiding the folder.
    // is_visible_in_tree() also takes the parent into account, and the paint pick follows that
    // answer.
    EXPECT_FALSE(member->is_visible_in_tree());
    EXPECT_EQ(list->pick_paint_layer(3, 3, 1), nullptr);
    // The plain picking reads the member's own switch.
    EXPECT_EQ(list->pick_layer(3, 3, 1), member);
}

TEST_F(LayerList, SectionTestsAndListedState)
{
    Layer* end = add_layer();
    Layer* inner = add_layer();
    Layer* folder = add_layer();
    end->section = paint::SECTION_FOLDER_END;
    folder->section = paint::SECTION_CLOSED_FOLDER;
    inner->parent = folder;
    end->parent = folder;
    // listed is a stored result worked out from the layer's section and its parent's, so it is
    // refreshed only after all sections and parents are set.
    for (Layer* l : {end, inner, folder})
        l->update_listed();
    EXPECT_FALSE(end->listed);
    EXPECT_FALSE(inner->listed);
    EXPECT_TRUE(folder->listed);
    EXPECT_TRUE(folder->is_folder() && folder->is_closed_folder() && !folder->is_open_folder());
    EXPECT_TRUE(end->is_folder_end() && !end->is_folder());
    EXPECT_TRUE(paint::is_folder_layer(folder));
    EXPECT_FALSE(paint::is_folder_layer(nullptr));

    // Opening the folder does not reach its members by itself: each one is asked to update again.
    // The end marker stays unlisted whether the folder is open or closed.
    folder->section = paint::SECTION_OPEN_FOLDER;
    inner->update_listed();
    end->update_listed();
    EXPECT_TRUE(inner->listed);
    EXPECT_FALSE(end->listed);
}

TEST_F(LayerList, KindMarksOnlyEmptyTilesAndColoursEveryTile)
{
    Layer* l = add_layer();
    put(l, 70, 5, 10, 20, 30, 255); // tile (1, 0)
    // Byte 0 of the record is the kind and bytes 1 to 3 are the colour, the order kind_record
    // keeps as well.
    unsigned char record[4];
    paint::make_rgba(record, paint::LAYER_KIND_1BIT, 200, 100, 50);
    l->set_kind(record);
    EXPECT_EQ(l->kind(), paint::LAYER_KIND_1BIT);
    EXPECT_TRUE(paint::is_1bit_layer(l));
    EXPECT_FALSE(paint::is_8bit_layer(l));
    EXPECT_FALSE(paint::is_1bit_layer(nullptr));
    // A tile that already has pixels keeps its colour kind, while the empty ones take the new
    // kind. The layer colour is given to both sorts.
    EXPECT_EQ(l->raster_tile(1, 0)->kind, paint::TILE_KIND_COLOR);
    EXPECT_EQ(l->raster_tile(0, 0)->kind, paint::TILE_KIND_1BIT);
    EXPECT_EQ(l->raster_tile(3, 2)->kind, paint::TILE_KIND_1BIT);
    for (const paint::Tile* t : {l->raster_tile(1, 0), l->raster_tile(0, 0)})
        EXPECT_EQ(std::vector<int>(t->color, t->color + 3), (std::vector<int>{200, 100, 50}));

    l->set_color(paint::Rgb(1, 2, 3));
    EXPECT_EQ(l->kind_record[1], 1);
    EXPECT_EQ(l->kind_record[3], 3);
    EXPECT_EQ(l->raster_tile(1, 0)->color[2], 3);
    EXPECT_EQ(l->raster_tile(2, 2)->color[0], 1);
}

// A one-bit or eight-bit layer shows its pixels in the layer colour; only the alpha is kept.
TEST_F(LayerList, OneBitAndEightBitLayersShowTheirColour)
{
    // An alpha of 90 is written in both cases. One-bit pixels are either on or off, so it reads
    // back as 255, while eight-bit pixels keep the 90.
    struct kind_case {
        std::uint8_t kind;
        int written_alpha;
        int shown_alpha;
    };
    for (const kind_case& c : {kind_case{paint::LAYER_KIND_1BIT, 90, 255}, kind_case{paint::LAYER_KIND_8BIT, 90, 90}}) {
        Layer* l = add_layer();
        unsigned char record[4];
        paint::make_rgba(record, c.kind, 0, 0, 0);
        l->set_kind(record);
        l->set_color(paint::Rgb(250, 120, 40));
        // The colour 1, 2, 3 written here does not come back: the pixel is read in the layer
        // colour set just above.
        put(l, 66, 1, 1, 2, 3, c.written_alpha);
        EXPECT_EQ(l->raster_tile(1, 0)->kind, c.kind);
        // With two bytes a pixel there is one grey byte beside the alpha, so all three channels
        // show the first colour value, 250. The -1 stands for the builds that keep full colour.
        const int grey = paint::PIXEL_BYTES == 2 ? 250 : -1;
        std::array<int, 4> want = grey >= 0 ? std::array<int, 4>{grey, grey, grey, c.shown_alpha}
                                            : std::array<int, 4>{250, 120, 40, c.shown_alpha};
        EXPECT_EQ(pixel(l, 66, 1), want) << int(c.kind);
        // Elsewhere in the tile the alpha is 0, in the layer colour.
        EXPECT_EQ(pixel(l, 67, 1)[3], 0);
    }
}

// --- Tile changes up the compositing tree -------------------------------------------------------

class TileChanges : public LayerFixture {
protected:
    // Builds by hand the node tree that matches the layers: the folder under the root, the base
    // under the folder, and the clipped layer under its base. A clipped node goes into its base's
    // clipped list, not among the folder's children.
    void SetUp() override
    {
        LayerFixture::SetUp();
        // Bottom to top: the folder's end marker, a clipping base, a layer clipped to it,
        // the folder.
        end = add_layer("end");
        base = add_layer("base");
        clipped = add_layer("clipped");
        folder = add_layer("folder");
        end->section = paint::SECTION_FOLDER_END;
        folder->section = paint::SECTION_OPEN_FOLDER;
        clipped->group_prev = 1;

        folder_node = new paint::LayerNode;
        folder_node->layer = folder;
        folder_node->parent = &root;
        root.owned.push_back(folder_node);
        root.children.push_back(folder_node);
        base_node = new paint::LayerNode;
        base_node->layer = base;
        base_node->parent = folder_node;
        folder_node->owned.push_back(base_node);
        folder_node->children.push_back(base_node);
        clipped_node = new paint::LayerNode;
        clipped_node->layer = clipped;
        clipped_node->parent = base_node;
        // Each node is entered in one owned list only. This one goes to the folder's although its
        // parent is the base node.
        folder_node->owned.push_back(clipped_node);
        base_node->clipped.push_back(clipped_node);
        // A change finds its way up from the layer's node, so the links back are needed too. The
        // end marker gets none, which the last test relies on.
        folder->node = folder_node;
        base->node = base_node;
        clipped->node = clipped_node;
    }

    paint::LayerNode root;
    paint::LayerNode* folder_node;
    paint::LayerNode* base_node;
    paint::LayerNode* clipped_node;
    Layer* end;
    Layer* base;
    Layer* clipped;
    Layer* folder;
};

TEST_F(TileChanges, MarkingATileRaisesItsRevisionUpTheWholeChain)
{
    // The levels and the stamp start from 3 so that their reset to 0 can be seen.
    folder->thumbnail_level = 3;
    clipped->thumbnail_level = 3;
    clipped->tile_info(1, 2).thumbnail_stamp = 3;

    // The change runs along the parent links from clipped to base to folder, and each of the three
    // goes from revision 1 to 2 for this tile alone. The end marker is not on that path.
    clipped->set_tile_dirty(1, 2, true);
    for (Layer* l : {clipped, base, folder}) {
        EXPECT_EQ(l->tile_info(1, 2).revision, 2) << l->name;
        EXPECT_EQ(l->tile_info(1, 2).changed, 1) << l->name;
        EXPECT_EQ(l->thumbnail_level, 0) << l->name;
    }
    EXPECT_EQ(clipped->tile_info(1, 2).thumbnail_stamp, 0);
    EXPECT_EQ(clipped->tile_info(0, 0).revision, 1);
    EXPECT_EQ(end->tile_info(1, 2).revision, 1);

    // Starting at the base, the change only goes upwards: the layer clipped to it stays at 2 while
    // base and folder move on to 3.
    base->set_tile_dirty(1, 2, true);
    EXPECT_EQ(clipped->tile_info(1, 2).revision, 2);
    EXPECT_EQ(base->tile_info(1, 2).revision, 3);
    EXPECT_EQ(folder->tile_info(1, 2).revision, 3);
}

TEST_F(TileChanges, WithoutANodeOnlyTheChangedFlagIsSet)
{
    end->set_tile_dirty(0, 1, true);
    EXPECT_EQ(end->tile_info(0, 1).changed, 1);
    EXPECT_EQ(end->tile_info(0, 1).revision, 1);
    // Coordinates outside the grid are ignored.
    clipped->set_tile_dirty(4, 0, true);
    clipped->set_tile_dirty(-1, 0, true);
    // Column 4 is one past the last. If it were clamped to the edge instead of ignored, the
    // folder's tile (3, 0) would be at revision 2.
    EXPECT_EQ(folder->tile_info(3, 0).revision, 1);
}

} // namespace
