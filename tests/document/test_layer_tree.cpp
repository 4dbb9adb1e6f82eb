// The compositing tree the picture builds from its layer list: nesting, levels, clipping
// groups, pass-through folders and the caches a rebuild drops.

#include "doc_test_util.h"

#include "raster/layer_node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace paint;
using qvtest::AppFixture;

namespace {

class LayerTreeTest : public ::testing::Test {
protected:
    LayerTreeTest() : pic(&pools.tiles, 128, 128) {}

    // Builds the picture from a description, bottom first: "L" layer, "C" clipped layer, "F"
    // folder, "P" pass-through folder, "E" end marker.  Layers are named by their index.
    void build(const std::string& kinds)
    {
        for (char kind : kinds) {
            Layer* layer = pic.layers->insert_new_layer(pic.layer_count());
            layer->name = std::to_string(pic.layer_count() - 1);
            if (kind == 'C')
                layer->group_prev = 1;
            if (kind == 'F' || kind == 'P')
                layer->section = SECTION_OPEN_FOLDER;
            if (kind == 'P') {
                layer->pass_through = 1;
                layer->blend_key = BLEND_PASS;
            }
            if (kind == 'E')
                layer->section = SECTION_FOLDER_END;
        }
        pic.rebuild_layer_tree();
    }
    Layer* at(int i) { return pic.layer_at(i); }
    LayerNode* node(int i) { return pic.layer_at(i)->node; }

    // The layers of a node list, as their names.
    static std::vector<std::string> names(const ptrvector<LayerNode>& nodes)
    {
        std::vector<std::string> out;
        for (int i = 0; i < nodes.size(); ++i)
            out.push_back(nodes.at(i)->layer->name);
        return out;
    }

    AppFixture pools;
    Pic pic;
};

using Names = std::vector<std::string>;

} // namespace

TEST_F(LayerTreeTest, ClippedLayersHangUnderTheirBaseAndTheBottomLayerIsAlwaysABase)
{
    build("CLCCL"); // 0 clipped at the bottom, 1 base with 2 and 3 clipped, 4
    LayerNode* root = pic.tree;
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->layer, nullptr);
    EXPECT_EQ(names(root->children), (Names{"0", "1", "4"}));
    EXPECT_EQ(names(node(1)->clipped), (Names{"2", "3"}));
    EXPECT_EQ(node(2)->parent, node(1));
    EXPECT_EQ(node(0)->parent, root);
    EXPECT_EQ(node(0)->clipped.size(), 0);
    // Every node is owned by the root's level, in list order from the top.
    EXPECT_EQ(names(root->owned), (Names{"4", "3", "2", "1", "0"}));
}

TEST_F(LayerTreeTest, FoldersNestTheirMembersAndEndMarkersHaveNoNode)
{
    // Top down: L6, L5, F4 holding L3 and the empty F2 (closed by E1), E0 closing F4.
    build("EEFLFLL");
    EXPECT_EQ(names(pic.tree->children), (Names{"4", "5", "6"}));
    EXPECT_EQ(names(node(4)->children), (Names{"2", "3"}));
    EXPECT_EQ(node(2)->children.size(), 0);
    EXPECT_EQ(node(0), nullptr);
    EXPECT_EQ(node(1), nullptr);

    EXPECT_EQ(at(6)->depth, 0);
    EXPECT_EQ(at(4)->depth, 0);
    EXPECT_EQ(at(3)->depth, 1);
    EXPECT_EQ(at(2)->depth, 1);
    EXPECT_EQ(at(1)->depth, 2);
    EXPECT_EQ(at(0)->depth, 1);
    EXPECT_EQ(at(3)->parent, at(4));
    EXPECT_EQ(at(1)->parent, at(2));
    EXPECT_EQ(at(0)->parent, at(4));
    EXPECT_EQ(at(4)->parent, nullptr);
    EXPECT_FALSE(at(0)->listed);
    EXPECT_TRUE(at(3)->listed);

    // Closing the folder unlists its contents at the next rebuild.
    at(4)->section = SECTION_CLOSED_FOLDER;
    pic.rebuild_layer_tree();
    EXPECT_FALSE(at(3)->listed);
    EXPECT_TRUE(at(4)->listed);
    EXPECT_EQ(names(node(4)->children), (Names{"2", "3"}));
}

TEST_F(LayerTreeTest, PassThroughFoldersDissolveIntoTheirLevelWithTheirOpacity)
{
    build("LELP"); // P3 (pass) holds L2; end 1; L0 below
    at(3)->opacity = 128;
    pic.rebuild_layer_tree();
    EXPECT_EQ(node(3), nullptr);
    EXPECT_EQ(names(pic.tree->children), (Names{"0", "2"}));
    EXPECT_EQ(at(2)->effective_opacity, 128);
    EXPECT_EQ(at(2)->opacity_table[255], 128);
    EXPECT_EQ(at(0)->effective_opacity, 255);

    // The same as a normal folder: the member keeps 255, the folder composites at 128.
    at(3)->pass_through = 0;
    at(3)->blend_key = BLEND_NORM;
    pic.rebuild_layer_tree();
    ASSERT_NE(node(3), nullptr);
    EXPECT_EQ(names(node(3)->children), (Names{"2"}));
    EXPECT_EQ(at(2)->effective_opacity, 255);
    EXPECT_EQ(at(3)->effective_opacity, 128);
}

TEST_F(LayerTreeTest, HiddenFoldersHidePassThroughMembersOnly)
{
    // Top down: a hidden pass-through folder holding a layer, a hidden normal folder
    // holding a layer, a layer.
    Pic p(&pools.tiles, 64, 64);
    auto add = [&](int section, bool pass) {
        Layer* l = p.layers->insert_new_layer(p.layer_count());
        l->section = section;
        l->pass_through = pass;
        return l;
    };
    Layer* bottom = add(SECTION_LAYER, false);
    Layer* end_f = add(SECTION_FOLDER_END, false);
    Layer* in_f = add(SECTION_LAYER, false);
    Layer* f = add(SECTION_OPEN_FOLDER, false);
    Layer* end_p = add(SECTION_FOLDER_END, false);
    Layer* in_p = add(SECTION_LAYER, false);
    Layer* pass = add(SECTION_OPEN_FOLDER, true);
    f->visible = 0;
    pass->visible = 0;
    p.rebuild_layer_tree();
    EXPECT_FALSE(in_p->effective_visible);
    EXPECT_TRUE(in_f->effective_visible);
    EXPECT_FALSE(f->effective_visible);
    EXPECT_TRUE(bottom->effective_visible);
    EXPECT_TRUE(in_f->visible);
    EXPECT_FALSE(in_f->is_visible_in_tree());
    (void)end_f;
    (void)end_p;
}

TEST_F(LayerTreeTest, ClippedPassThroughFolderClipsItsMembers)
{
    build("LELPC"); // top down: C4 clipped, P3 (pass) holds L2, end 1, L0
    at(3)->group_prev = 1;
    pic.rebuild_layer_tree();
    EXPECT_TRUE(at(2)->effective_clip);
    EXPECT_EQ(node(2)->parent, node(0));
    EXPECT_EQ(names(node(0)->clipped), (Names{"2", "4"}));
}

TEST_F(LayerTreeTest, RebuildDropsGroupTilesOfLayersThatLostTheirClippedLayers)
{
    build("LC");
    qvtest::paint_tile(at(0), 0, 0, qvtest::make_pixel(0, 0, 255, 255));
    qvtest::paint_tile(at(1), 0, 0, qvtest::make_pixel(255, 0, 0, 255));
    {
        qvtest::Composite c(pic, 0, 0);
    }
    ASSERT_NE(at(0)->group_tiles, nullptr);
    at(1)->group_prev = 0;
    pic.rebuild_layer_tree();
    EXPECT_EQ(at(0)->group_tiles, nullptr);
    pic.drop_layer_tree();
    EXPECT_EQ(pic.tree, nullptr);
    EXPECT_EQ(at(0)->node, nullptr);
    EXPECT_NE(pic.layer_tree(), nullptr);
}

TEST_F(LayerTreeTest, ALayerMovedOntoABaseIsRecompositedWithIt)
{
    build("LLL");
    {
        qvtest::Composite c(pic, 0, 0);
    }
    const int base_before = at(1)->tile_info(0, 0).revision;
    qvtest::paint_tile(at(2), 0, 0, qvtest::make_pixel(1, 2, 3, 255));
    const int layer_before = at(2)->tile_info(0, 0).revision;
    at(2)->group_prev = 1;
    pic.rebuild_layer_tree();
    EXPECT_EQ(pic.previous_parents.at(2), at(1));
    EXPECT_GT(at(2)->tile_info(0, 0).revision, layer_before);
    EXPECT_GT(at(1)->tile_info(0, 0).revision, base_before);
}
