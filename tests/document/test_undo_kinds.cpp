// Every kind of undo record, pushed by the operation that makes it: undone, redone and undone
// again, the picture compared with its states before and after the operation each time, and
// the kind of the inverse checked.  Codes no record uses throw "error" and leave both stacks
// as they were.
#include "vector_test_util.h"

#include "document/alpha_channel.h"
#include "document/bitmap_shift.h"
#include "document/undo_floating.h"
#include "document/undo_layer_ops.h"
#include "document/undo_vector.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <set>

using namespace paint;
using namespace qvtest;

namespace {

// The order of the members matters: the engine is built from the pools of d and the address of
// counts, so both come before it. As counts comes first it is also destroyed last, after the
// document holding strokes that were given its address.
struct KindDoc {
    KindDoc() : d(256, 192), engine(d.pools, &counts) {}
    StrokeCounts counts;
    LayerDoc d;
    FakeEngine engine;
    Layer* upper = nullptr;
    Layer* top = nullptr;
    Layer* folder = nullptr;
    Layer* folder_end = nullptr;
    Layer* inner = nullptr;
    c_pen_points* stroke = nullptr;
};

// Layers, folder, vector strokes, selection and alpha channels, as the picture shows them.
std::string full_state(KindDoc& k)
{
    Pic& pic = k.d.pic;
    std::ostringstream out;
    const PicState s = snapshot(pic);
    out << "size " << pic.width << "x" << pic.height << " current " << s.current << "\n";
    for (const LayerState& l : s.layers) {
        out << l.layer << " " << l.name << " " << l.section << " v" << l.visible << " o" << l.opacity << " c"
            << l.group_prev << " b" << l.blend_key << " m" << l.mask_default << ":";
        // A colour tile of transparent zeros shows as a tile without pixels.
        for (const auto& t : l.tiles) {
            // For an empty tile the two conditions also keep begin() + 4 and t[0] from being
            // evaluated. A tile that is not empty must hold at least four bytes.
            const unsigned pixels = t.empty() ? 0 : std::accumulate(t.begin() + 4, t.end(), 0u);
            out << (pixels ? t.size() : 0) << "/" << (pixels ? pixels * 31 + t[0] : 0) << " ";
        }
        for (const auto& t : l.mask_tiles)
            out << t.size() << "/" << std::accumulate(t.begin(), t.end(), 0u) << " ";
        out << "\n";
    }
    for (const auto& t : s.composite)
        out << std::accumulate(t.begin(), t.end(), 0u) << ",";
    out << "\n" << vector_state(pic);
    out << "selection " << pic.has_selection << ":";
    auto* sel = pic.get_selection_mask();
    // Multiplying by 7 before each byte makes the sum depend on the order of the pixels, not just
    // on their values: 1, 2 gives 9 while 2, 1 gives 15. The unsigned arithmetic may wrap, which
    // is well defined and the same on each run.
    unsigned sum = 0;
    for (int y = 0; y < sel->height; ++y)
        for (int x = 0; x < sel->width; ++x)
            sum = sum * 7 + *sel->at(x, y);
    out << sum << "\nchannels";
    for (int i = 0; i < pic.alpha_channels.size(); ++i) {
        AlphaChannel* ch = pic.alpha_channels.at(i);
        unsigned cs = 0;
        for (int ty = 0; ty < pic.tiles_down; ++ty)
            for (int tx = 0; tx < pic.tiles_across; ++tx)
                for (unsigned char b : sc_tile_bytes(ch->tiles->find_tile(tx, ty)))
                    cs = cs * 7 + b;
        // The address of the channel is part of the text, so undoing a deletion must bring back
        // the channel at the same address; a copy elsewhere with equal name and pixels would not
        // match.
        out << " " << ch << " " << ch->name << "=" << cs;
    }
    return out.str();
}

// One row of the table. The step leaves a record of type pushed on the undo stack, and undoing it
// leaves one of type inverse on the redo stack. A duplicated layer shows why a third code is
// needed: undo turns UNDO_DUPLICATE_LAYER into UNDO_DEL_LAYER, and redo then pushes
// UNDO_NEW_LAYER, not the duplicate code.
struct Kind {
    const char* name;
    std::function<void(KindDoc&)> step; // pushes one record
    int pushed;
    int inverse;
    // The kind on the undo stack once the inverse has been applied (redo); 0: as pushed.
    int again = 0;
    // Before the step, not undoable.
    std::function<void(KindDoc&)> setup = nullptr;
};

TEST(UndoKinds, EveryKindAppliesBothWaysExactly)
{
    auto h = [](KindDoc& k) { return k.d.h(); };
    const std::vector<Kind> kinds = {
        {"group: moved selection of a folder",
         [](KindDoc& k) {
             // The setup makes the folder current, and the move is then expected to give a single
             // UNDO_SET. The same three calls with an ordinary layer current give UNDO_MOVE_SELECT
             // further down.
             k.d.pic.float_selection();
             k.d.pic.move_floating(64, 0);
             k.d.pic.commit_floating();
         },
         UNDO_SET, UNDO_SET, 0, [](KindDoc& k) { k.d.pic.set_current_layer(k.folder); }},
        {"canvas size", [](KindDoc& k) { k.d.pic.resize_canvas(10, 64, -20, 0); }, UNDO_CANVAS_SIZE, REDO_CANVAS_SIZE},
        {"pixels", [](KindDoc& k) { k.d.pic.clear_layer(k.d.base); }, UNDO_PAINT, UNDO_PAINT},
        {"pixels of a painted vector stroke", [](KindDoc& k) { k.engine.paint_stroke(k.d.pic, {{9, 9}, {99, 50}}, 5); },
         UNDO_PAINT, REDO_VEC_BRUSH, UNDO_VEC_BRUSH},
        {"selection", [](KindDoc& k) { k.d.pic.select_all(); }, UNDO_SELECT, UNDO_SELECT},
        {"selection inverted", [](KindDoc& k) { k.d.pic.invert_selection(); }, UNDO_SELECT_REVERSE,
         UNDO_SELECT_REVERSE},
        {"new layer", [](KindDoc& k) { k.d.pic.change_current_layer(k.d.pic.new_layer(1)); }, UNDO_NEW_LAYER,
         UNDO_DEL_LAYER},
        {"duplicated layer", [h](KindDoc& k) { Paint::duplicate_layer(h(k), k.upper); }, UNDO_DUPLICATE_LAYER,
         UNDO_DEL_LAYER, UNDO_NEW_LAYER},
        {"deleted layer", [h](KindDoc& k) { Paint::delete_layer(h(k), k.upper); }, UNDO_DEL_LAYER, UNDO_NEW_LAYER},
        {"merge down", [h](KindDoc& k) { Paint::merge_down(h(k), k.top); }, UNDO_MERGE_DOWN, REDO_MERGE_DOWN},
        {"opacity", [h](KindDoc& k) { Paint::set_layer_opacity(h(k), k.upper, 77); }, UNDO_LAYER_OPACITY,
         UNDO_LAYER_OPACITY},
        {"blend mode", [h](KindDoc& k) { Paint::set_layer_blend_mode(h(k), k.upper, BLEND_MUL, nullptr); },
         UNDO_LAYER_BLEND_MODE, UNDO_LAYER_BLEND_MODE},
        {"visible", [h](KindDoc& k) { Paint::set_layer_visible(h(k), k.upper, false); }, UNDO_LAYER_VISIBLE,
         UNDO_LAYER_VISIBLE},
        {"clipping", [h](KindDoc& k) { Paint::set_layer_group_prev(h(k), k.upper, true); }, UNDO_LAYER_GROUP_PREV,
         UNDO_LAYER_GROUP_PREV},
        {"layer name", [h](KindDoc& k) { Paint::rename_layer(h(k), k.upper, "renamed"); }, UNDO_LAYER_NAME,
         UNDO_LAYER_NAME},
        {"channel name",
         [](KindDoc& k) { k.d.pic.rename_alpha_channel(k.d.pic.alpha_channels.at(0), "renamed"); },
         UNDO_CHANNEL_NAME, UNDO_CHANNEL_NAME},
        {"moved selection",
         [](KindDoc& k) {
             // The selection covers columns 30 to 149 and rows 10 to 99, so after this move it
             // covers columns 60 to 179 and rows 80 to 169, still inside the 256 x 192 picture.
             k.d.pic.float_selection();
             k.d.pic.move_floating(30, 70);
             k.d.pic.commit_floating();
         },
         UNDO_MOVE_SELECT, REDO_MOVE_SELECT, 0, [](KindDoc& k) { k.d.pic.set_current_layer(k.upper); }},
        {"moved selection of one layer in a folder",
         [](KindDoc& k) { k.d.pic.push_undo(k.d.pic.move_layer_selection(k.inner, 64, 10), 0); }, UNDO_MOVE_SELECT2,
         REDO_MOVE_SELECT2},
        {"moved layer", [h](KindDoc& k) { Paint::move_layer(h(k), k.upper, 0); }, UNDO_MOVE_LAYER, UNDO_MOVE_LAYER},
        {"selection into a channel",
         [](KindDoc& k) { k.d.pic.selection_to_alpha_channel(k.d.pic.alpha_channels.at(0)); },
         UNDO_ALPHA_SAVE_SELECT, UNDO_ALPHA_SAVE_SELECT},
        {"new channel", [](KindDoc& k) { k.d.pic.new_alpha_channel(); }, UNDO_NEW_ALPHA, UNDO_DEL_ALPHA},
        {"deleted channel", [](KindDoc& k) { k.d.pic.delete_alpha_channel(k.d.pic.alpha_channels.at(0)); },
         UNDO_DEL_ALPHA, UNDO_NEW_ALPHA},
        {"stroke put on its layer",
         [](KindDoc& k) {
             auto* s = new CountedStroke(&k.counts);
             s->add_key_point(40, 150, 1, 0);
             s->add_key_point(200, 160, 1, 0);
             // apply_vector_stroke returns its record without pushing it, so the step has to push
             // it; steps built on calls such as clear_layer leave the pushing to the call.
             k.d.pic.push_undo(k.d.pic.apply_vector_stroke(nullptr, k.d.base, s), 0);
         },
         UNDO_VEC_BRUSH, REDO_VEC_BRUSH},
        {"stroke removed", [](KindDoc& k) { k.d.pic.redo_vector_stroke(k.d.base, k.stroke); }, REDO_VEC_BRUSH,
         UNDO_VEC_BRUSH},
        {"stroke reshaped",
         [](KindDoc& k) {
             auto* holder = new CountedStroke(&k.counts);
             holder->add_key_point(150, 20, 1, 0);
             k.d.pic.transform_vector_stroke(nullptr, k.d.base, nullptr, k.stroke, holder);
         },
         UNDO_VEC_BRUSH_TRANSFORM, UNDO_VEC_BRUSH_TRANSFORM},
        {"stroke path, brush and colour",
         [](KindDoc& k) {
             auto* path = new vec::Path;
             path->items.push_back(new c_path_item);
             path->items.back()->anchor = c_dpoint(60, 60);
             const std::uint16_t c[3] = {1, 2, 3};
             // The call changes the stroke as well as returning the record for the way back;
             // without the change the states before and after the step would be equal and the test
             // would stop.
             k.d.pic.push_undo(record_vec_transform_undo(k.d.pic, k.d.base, k.stroke, path, nullptr, c), 0);
         },
         UNDO_VEC_TRANSFORM3, UNDO_VEC_TRANSFORM3, 0,
         // The stroke follows a path from the start: both states render through one.
         [](KindDoc& k) {
             auto* path = new vec::Path;
             path->items.push_back(new c_path_item);
             path->items.back()->anchor = c_dpoint(30, 90);
             // Deleting the record drops the way back but leaves the new path on the stroke. The
             // stroke's own colour is passed in, so the colour stays as it was.
             delete record_vec_transform_undo(k.d.pic, k.d.base, k.stroke, path, nullptr, k.stroke->color);
             k.d.pic.set_current_layer(k.d.base);
         }},
        {"new folder", [](KindDoc& k) { k.d.pic.new_folder(2); }, UNDO_NEW_LAYER2, UNDO_DEL_LAYER2},
        {"deleted folder", [h](KindDoc& k) { Paint::delete_layer(h(k), k.folder); }, UNDO_DEL_LAYER2,
         UNDO_NEW_LAYER2},
        {"moved folder", [h](KindDoc& k) { Paint::move_layer(h(k), k.folder, k.d.pic.layer_count() - 1); },
         UNDO_MOVE_FOLDER, UNDO_MOVE_FOLDER},
        {"mirrored left-right", [](KindDoc& k) { k.d.pic.flip_layer_horizontal(k.upper); }, UNDO_H_REVERSE_LAYER,
         UNDO_H_REVERSE_LAYER},
        {"mirrored top-bottom", [](KindDoc& k) { k.d.pic.flip_layer_vertical(k.upper); }, UNDO_V_REVERSE_LAYER,
         UNDO_V_REVERSE_LAYER},
        {"several layers shown or hidden",
         [h](KindDoc& k) {
             ptrvector<Layer> list;
             list.push_back(k.upper);
             list.push_back(k.d.base);
             k.d.pic.push_undo(Paint::toggle_layers_visible(h(k), list), 0);
         },
         UNDO_LAYERS_VISIBLE, UNDO_LAYERS_VISIBLE},
    };
    std::set<int> covered;
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        KindDoc k;
        Pic& pic = k.d.pic;
        // base (vector, with a stroke); folder F: inner; upper; top.
        k.d.base->vector = 1;
        // The layer is marked as a vector layer before the stroke is painted on it. The returned
        // pointer is what the later rows remove, reshape or recolour.
        k.stroke = k.engine.paint_stroke(pic, {{20, 20}, {120, 40}}, 9);
        // Layers are added from the bottom up, so the end marker of the folder comes before its
        // content and the folder itself after it. The tree is rebuilt once they are all in place.
        k.folder_end = k.d.add("</F>", 0, SECTION_FOLDER_END);
        k.inner = k.d.add("inner", 2);
        k.folder = k.d.add("F", 0, SECTION_OPEN_FOLDER);
        k.upper = k.d.add("upper", 3);
        k.top = k.d.add("top", 4);
        pic.rebuild_layer_tree();
        pic.new_alpha_channel();
        pic.set_current_layer(k.d.base);
        {
            auto* sel = pic.get_selection_mask();
            // x + y runs from 40 to 248, so each selected byte is nonzero, none overflows, and
            // neighbouring pixels differ. The mask is written directly, which is why has_selection
            // is set by hand afterwards.
            for (int y = 10; y < 100; ++y)
                for (int x = 30; x < 150; ++x)
                    *sel->at(x, y) = static_cast<unsigned char>(x + y);
            pic.has_selection = true;
        }
        if (kind.setup)
            kind.setup(k);
        // Building the document and the setup may have left records of their own. They go before
        // the first state is taken, so the step's record is the one on top.
        pic.clear_undo();

        const std::string before = full_state(k);
        kind.step(k);
        const std::string after = full_state(k);
        // A step that changed nothing would let the undo comparisons below pass without proving
        // anything.
        ASSERT_NE(before, after);
        // A cleared undo stack still holds one entry at the bottom, so a single pushed record
        // makes two. The redo stack has no such entry and holds one record after an undo.
        ASSERT_EQ(pic.history.undo_stack.size(), 2);
        ASSERT_EQ(pic.history.undo_stack.back()->type, kind.pushed);
        // The first round applies the record the operation made; the second applies the one that
        // redo made in its place, which may be of another kind. The sizes are checked again in
        // each round so that no record is lost or left over.
        for (int round = 0; round < 2; ++round) {
            ASSERT_EQ(pic.undo(), round == 0 || !kind.again ? kind.pushed : kind.again);
            ASSERT_EQ(pic.history.redo_stack.size(), 1);
            EXPECT_EQ(pic.history.redo_stack.back()->type, kind.inverse);
            EXPECT_EQ(full_state(k), before) << "undo, round " << round;
            ASSERT_EQ(pic.redo(), kind.inverse);
            ASSERT_EQ(pic.history.undo_stack.size(), 2);
            EXPECT_EQ(full_state(k), after) << "redo, round " << round;
        }
        covered.insert(kind.pushed);
        covered.insert(kind.inverse);
        if (kind.again)
            covered.insert(kind.again);
    }
    // Every code a record uses (types 0 and 1 are never applied), and nothing else.
    std::set<int> all;
    // The loop yields 35 codes, 40 from 2 to 41 less the five without a kind. Comparing the sets
    // for equality fails both when a kind has no row in the table and when a row produces a code
    // outside the range.
    for (int code = 2; code <= 41; ++code)
        if (code != 6 && code != 11 && code != 12 && code != 13 && code != 28)
            all.insert(code);
    EXPECT_EQ(covered, all);
}

// A record carrying a code without a kind.
struct Unused : UndoData {
    explicit Unused(int code) { type = code; }
};

TEST(UndoKinds, UnusedCodesThrowAndKeepBothStacks)
{
    for (int code : {0, 1, 6, 11, 12, 13, 28}) {
        SCOPED_TRACE(code);
        LayerDoc d(64, 64);
        Unused bare(code);
        // The record is a local object applied directly, without going through a stack. Codes 0
        // and 1 get this check and no other.
        EXPECT_THROW(d.pic.apply_undo(&bare), const char*);
        if (code < 2)
            continue;
        d.pic.push_undo(new Unused(code), 0);
        auto* below = new Unused(code);
        // This record goes straight onto the redo stack, after push_undo has run, so that both
        // stacks have something to lose when the calls below fail.
        d.pic.history.redo_stack.push_back(below);
        UndoData* top = d.pic.history.undo_stack.back();
        // Redo is tried on the same document after undo has failed, so the first exception must
        // also leave it fit for another call.
        for (int side = 0; side < 2; ++side) {
            try {
                side == 0 ? d.pic.undo() : d.pic.redo();
                ADD_FAILURE() << "no exception";
            } catch (const char* text) {
                EXPECT_STREQ(text, "error");
            }
            // Comparing the pointers as well as the sizes shows that the record was neither
            // replaced nor moved to the other stack, and that no inverse was pushed.
            ASSERT_EQ(d.pic.history.undo_stack.size(), 2);
            EXPECT_EQ(d.pic.history.undo_stack.back(), top);
            ASSERT_EQ(d.pic.history.redo_stack.size(), 1);
            EXPECT_EQ(d.pic.history.redo_stack.back(), below);
        }
    }
}

} // namespace
