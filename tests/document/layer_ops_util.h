// Helpers of the layer operation tests: a picture with a base layer and an untouched history,
// layers and folders with content, and a snapshot of everything the layer operations change
// (list, properties, pixels, masks, current layer and the composite the display would show)
// to compare states before and after undo and redo.
#pragma once

#include "doc_test_util.h"
#include "sample_picture.h"

#include "document/layer_ops.h"
#include "document/pic_listener.h"
#include "foundation/params.h"
#include "raster/layer.h"
#include "raster/layer_storage.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace qvtest {

// A picture whose bottom layer "base" is current, with an untouched history and room for
// many undo steps.
struct LayerDoc {
    LayerDoc(int w, int h, int base_seed = 1) : pic(&pools.tiles, w, h)
    {
        saved_limit = paint::undo_count_in_force;
        paint::undo_count_in_force = 1000;
        base = add("base", base_seed);
        pic.set_current_layer(base);
        pic.rebuild_layer_tree();
        pic.clear_undo();
        // As a picture just opened: its layers are what its file holds.
        pic.history.bottom_is_clean = true;
    }
    ~LayerDoc() { paint::undo_count_in_force = saved_limit; }

    // A layer with sparse sample content (seed 0: empty) at the top of the list; no record.
    paint::Layer* add(const std::string& name, int seed = 0, int section = paint::SECTION_LAYER)
    {
        paint::Layer* layer = sample_layer(pic, section);
        layer->name = name;
        if (seed)
            sample_content(pic, layer, seed, 2);
        return layer;
    }
    paint::PicHandle* h() { return pic.handle; }
    int undo_size() const { return pic.history.undo_stack.size(); }

    AppFixture pools;
    paint::Pic pic;
    paint::Layer* base;
    int saved_limit;
};

// base; normal folder F (opacity 200): a1, a2 clipped to a1, pass-through folder G (opacity
// 128): g1 multiply; top (opacity 90).  Every content layer has sparse content.
struct Nested {
    paint::Layer *base, *f_end, *a1, *a2, *g_end, *g1, *g, *f, *top;
};

inline Nested build_nested(LayerDoc& d)
{
    using namespace paint;
    Nested n;
    n.base = d.base;
    n.f_end = d.add("</F>", 0, SECTION_FOLDER_END);
    n.a1 = d.add("a1", 2);
    n.a2 = d.add("a2", 3);
    n.a2->group_prev = 1;
    n.g_end = d.add("</G>", 0, SECTION_FOLDER_END);
    n.g1 = d.add("g1", 4);
    n.g1->blend_key = BLEND_MUL;
    n.g = d.add("G", 0, SECTION_OPEN_FOLDER);
    n.g->blend_key = BLEND_PASS;
    n.g->pass_through = 1;
    n.g->opacity = 128;
    n.f = d.add("F", 0, SECTION_OPEN_FOLDER);
    n.f->opacity = 200;
    n.top = d.add("top", 5);
    n.top->opacity = 90;
    d.pic.rebuild_layer_tree();
    d.pic.clear_undo();
    return n;
}

// Everything a layer operation can change, in a comparable form.
struct LayerState {
    const paint::Layer* layer;
    std::string name;
    int section, visible, opacity, pass_through, group_prev, preserve;
    std::uint32_t blend_key;
    const paint::c_blend_func_data* blend_func;
    std::vector<unsigned char> kind;
    std::vector<std::vector<unsigned char>> tiles; // per tile: kind, colour, pixels (none: empty)
    int mask_default;                              // -1 without a mask
    std::vector<std::vector<unsigned char>> mask_tiles;

    bool operator==(const LayerState& o) const
    {
        return layer == o.layer && name == o.name && section == o.section && visible == o.visible
               && opacity == o.opacity && pass_through == o.pass_through && group_prev == o.group_prev
               && preserve == o.preserve && blend_key == o.blend_key && blend_func == o.blend_func
               && kind == o.kind && tiles == o.tiles && mask_default == o.mask_default
               && mask_tiles == o.mask_tiles;
    }
};

struct PicState {
    std::vector<LayerState> layers;
    const paint::Layer* current;
    std::vector<std::vector<unsigned char>> composite; // per tile

    // The first difference, empty when equal.
    std::string diff(const PicState& o) const
    {
        std::ostringstream out;
        if (layers.size() != o.layers.size())
            out << "layer count " << layers.size() << " vs " << o.layers.size();
        for (size_t i = 0; i < layers.size() && i < o.layers.size() && out.str().empty(); ++i)
            if (!(layers[i] == o.layers[i]))
                out << "layer " << i << " (" << layers[i].name << " vs " << o.layers[i].name << ")"
                    << (layers[i].tiles != o.layers[i].tiles ? " pixels" : "")
                    << (layers[i].opacity != o.layers[i].opacity ? " opacity" : "")
                    << (layers[i].visible != o.layers[i].visible ? " visible" : "")
                    << (layers[i].mask_tiles != o.layers[i].mask_tiles ? " mask" : "");
        if (out.str().empty() && current != o.current)
            out << "current layer";
        for (size_t t = 0; t < composite.size() && out.str().empty(); ++t)
            if (composite[t] != o.composite[t])
                out << "composite of tile " << t;
        return out.str();
    }
};

inline std::vector<unsigned char> tile_bytes(const paint::Tile* tile)
{
    std::vector<unsigned char> out;
    if (!paint::tile_has_data(tile))
        return out;
    out.push_back(tile->kind);
    out.insert(out.end(), tile->color, tile->color + 3);
    paint::c_tile_reader r(tile);
    out.insert(out.end(), r.pixels, r.pixels + r.count);
    return out;
}

inline std::vector<unsigned char> sc_tile_bytes(const paint::ScTile* tile)
{
    std::vector<unsigned char> out;
    if (!paint::tile_has_data(tile))
        return out;
    paint::c_sc_tile_reader r(tile);
    out.assign(r.pixels, r.pixels + r.count);
    return out;
}

// The picture as the user sees it; the composite comes from the picture's own tree and
// caches, so that a missed rebuild or invalidation shows.
inline PicState snapshot(paint::Pic& pic)
{
    PicState s;
    for (int i = 0; i < pic.layer_count(); ++i) {
        paint::Layer* l = pic.layer_at(i);
        LayerState ls{l, l->name, l->section, l->visible, l->opacity, l->pass_through, l->group_prev,
                      l->preserve_transparency, l->blend_key, l->blend_func,
                      std::vector<unsigned char>(l->kind_record, l->kind_record + 4), {}, -1, {}};
        for (int ty = 0; ty < pic.tiles_down; ++ty)
            for (int tx = 0; tx < pic.tiles_across; ++tx) {
                // A folder's own tiles cache its composite: the composite below covers them.
                if (!l->is_folder())
                    ls.tiles.push_back(tile_bytes(l->find_raster_tile(tx, ty)));
                if (l->mask)
                    ls.mask_tiles.push_back(sc_tile_bytes(l->mask->tiles->find_tile(tx, ty)));
            }
        if (l->mask)
            ls.mask_default = l->mask->default_value;
        s.layers.push_back(ls);
    }
    s.current = pic.get_current_layer();
    for (int ty = 0; ty < pic.tiles_down; ++ty)
        for (int tx = 0; tx < pic.tiles_across; ++tx)
            s.composite.push_back(Composite(pic, tx, ty).bytes());
    return s;
}

// Listener that keeps what it hears as lines.
class LayerLog : public paint::PicListener {
public:
    LayerLog() : PicListener("log") {}
    void on_layer_changed(paint::Layer* l, int what) override { add("changed " + l->name + " " + std::to_string(what)); }
    void on_layer_added(paint::Layer* l) override { add("added " + l->name); }
    void on_layer_removed(paint::Layer* l) override { add("removed " + l->name); }
    void on_layer_moved(paint::Layer* l) override { add("moved " + l->name); }
    void on_layer_thumbnail_changed(paint::Layer* l) override { add("thumbnail " + l->name); }
    void on_current_layer_changed(paint::Layer* now, paint::Layer* old) override
    {
        add("current " + (now ? now->name : std::string("-")) + " " + (old ? old->name : std::string("-")));
    }
    void add(const std::string& s) { lines.push_back(s); }
    std::vector<std::string> lines;
};

// The names of the picture's entries from the bottom.
inline std::vector<std::string> names(paint::Pic& pic)
{
    std::vector<std::string> out;
    for (int i = 0; i < pic.layer_count(); ++i)
        out.push_back(pic.layer_at(i)->name);
    return out;
}

} // namespace qvtest

namespace qvtest {

// Runs the step, which must push `steps` undo steps, then undoes and redoes them twice,
// comparing the picture with its state before and after the step each time.
template <class Step>
void expect_undo_redo_exact(LayerDoc& d, Step step, int steps = 1)
{
    const PicState before = snapshot(d.pic);
    const int n0 = d.undo_size();
    step();
    const PicState after = snapshot(d.pic);
    ASSERT_EQ(d.undo_size() - n0, steps);
    for (int round = 0; round < 2; ++round) {
        for (int k = 0; k < steps; ++k)
            ASSERT_NE(d.pic.undo(), 0);
        EXPECT_EQ(snapshot(d.pic).diff(before), "") << "after undo, round " << round;
        for (int k = 0; k < steps; ++k)
            ASSERT_NE(d.pic.redo(), 0);
        EXPECT_EQ(snapshot(d.pic).diff(after), "") << "after redo, round " << round;
    }
}

} // namespace qvtest
