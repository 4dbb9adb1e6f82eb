// Layer property and structure edits: each one undo step that undoes and redoes exactly, the
// merging rule, the dress-up rule, moves, deletions and duplicates of layers and folders, and
// the one routine through which the current layer changes.
#include "layer_ops_util.h"

#include "document/edit_scope.h"
#include "document/paper.h"
#include "document/undo_layer.h"
#include "document/undo_layer_ops.h"
#include "raster/layer_node.h"

#include <functional>

using namespace paint;
using namespace qvtest;

namespace {

struct EditCase {
    const char* name;
    Layer* Nested::*current;
    std::function<void(LayerDoc&, Nested&)> step;
    int steps;
};

} // namespace

TEST(LayerOps, EveryEditUndoesAndRedoesExactly)
{
    const EditCase cases[] = {
        {"opacity", &Nested::a1, [](LayerDoc& d, Nested& n) { Paint::set_layer_opacity(d.h(), n.a1, 77); }, 1},
        {"opacity of pass-through folder", &Nested::a1,
         [](LayerDoc& d, Nested& n) { Paint::set_layer_opacity(d.h(), n.g, 255); }, 1},
        {"blend", &Nested::a1,
         [](LayerDoc& d, Nested& n) { Paint::set_layer_blend_mode(d.h(), n.g1, BLEND_SCRN, nullptr); }, 1},
        {"pass-through off", &Nested::a1,
         [](LayerDoc& d, Nested& n) { Paint::set_layer_blend_mode(d.h(), n.g, BLEND_NORM, nullptr); }, 1},
        {"pass-through on", &Nested::a1,
         [](LayerDoc& d, Nested& n) { Paint::set_layer_blend_mode(d.h(), n.f, BLEND_PASS, nullptr); }, 1},
        {"unclip", &Nested::a1, [](LayerDoc& d, Nested& n) { Paint::set_layer_group_prev(d.h(), n.a2, false); }, 1},
        {"clip", &Nested::a1, [](LayerDoc& d, Nested& n) { Paint::set_layer_group_prev(d.h(), n.top, true); }, 1},
        {"hide folder", &Nested::a1, [](LayerDoc& d, Nested& n) { Paint::set_layer_visible(d.h(), n.f, false); }, 1},
        {"hide layer", &Nested::a1, [](LayerDoc& d, Nested& n) { Paint::set_layer_visible(d.h(), n.g1, false); }, 1},
        {"rename", &Nested::a1, [](LayerDoc& d, Nested& n) { Paint::rename_layer(d.h(), n.a1, "x"); }, 1},
        {"move out of folder", &Nested::a1, [](LayerDoc& d, Nested& n) { Paint::move_layer(d.h(), n.a1, 8); }, 1},
        {"move folder up", &Nested::a1, [](LayerDoc& d, Nested& n) { Paint::move_layer(d.h(), n.g, 10); }, 1},
        {"move folder down", &Nested::top, [](LayerDoc& d, Nested& n) { Paint::move_layer(d.h(), n.f, 0); }, 1},
        {"delete current", &Nested::a1, [](LayerDoc& d, Nested& n) { Paint::delete_layer(d.h(), n.a1); }, 1},
        {"delete other", &Nested::top, [](LayerDoc& d, Nested& n) { Paint::delete_layer(d.h(), n.g1); }, 1},
        {"delete folder holding current", &Nested::g1,
         [](LayerDoc& d, Nested& n) { Paint::delete_layer(d.h(), n.f); }, 1},
        {"duplicate", &Nested::a2, [](LayerDoc& d, Nested& n) { Paint::duplicate_layer(d.h(), n.a2); }, 1},
        {"duplicate folder", &Nested::top,
         [](LayerDoc& d, Nested& n) { Paint::duplicate_folder(d.h(), n.f, false); }, 1},
        {"duplicate visible of folder", &Nested::top,
         [](LayerDoc& d, Nested& n) {
             Paint::set_layer_visible(d.h(), n.a1, false);
             Paint::duplicate_folder(d.h(), n.f, true);
         },
         2},
        {"new layer", &Nested::a1, [](LayerDoc& d, Nested&) { d.pic.new_layer(3); }, 1},
        {"new folder", &Nested::g1, [](LayerDoc& d, Nested&) { d.pic.new_folder(5); }, 1},
        {"clear", &Nested::a1, [](LayerDoc& d, Nested& n) { d.pic.clear_layer(n.a1); }, 1},
        {"extract line", &Nested::g1, [](LayerDoc& d, Nested& n) { d.pic.extract_line(n.g1); }, 1},
        {"flip horizontal", &Nested::a1, [](LayerDoc& d, Nested& n) { d.pic.flip_layer_horizontal(n.g1); }, 1},
        {"flip vertical", &Nested::a1, [](LayerDoc& d, Nested& n) { d.pic.flip_layer_vertical(n.a2); }, 1},
        {"merge clipped", &Nested::a2, [](LayerDoc& d, Nested& n) { Paint::merge_down(d.h(), n.a2); }, 1},
        {"merge with opacity step", &Nested::g1,
         [](LayerDoc& d, Nested&) { Paint::merge_down(d.h(), d.pic.layer_at(d.pic.layer_count() - 1)); }, 2},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        LayerDoc d(150, 140);
        Nested n = build_nested(d);
        // A layer over the top one, which is at opacity 90: merging it down takes an opacity
        // step first.
        d.add("above", 6)->opacity = 150;
        d.pic.rebuild_layer_tree();
        d.pic.set_current_layer(n.*c.current);
        expect_undo_redo_exact(d, [&] { c.step(d, n); }, c.steps);
    }
}
