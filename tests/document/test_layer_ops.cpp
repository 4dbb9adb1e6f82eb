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

// One row of the undo table: `step` performs the edit and `steps` is how many undo steps it must
// leave. The lambdas take the document and its layers as arguments because each row runs on a
// document that does not exist yet when the table is built.
struct EditCase {
    const char* name;
    // A pointer to a member of Nested rather than a layer, so a row can say which layer is to be
    // current before any layer has been created. It is resolved with `n.*c.current` once the row's
    // document is built.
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
             // Hiding a1 first gives the visible-only copy something to leave out. The hiding is
             // an undo step of its own, so this row expects two steps and not one.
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
    // Each row gets a new document, so the edits and history of one row cannot influence the next.
    // The trace names the row in any failure message, since they all share the same assertion
    // lines.
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        LayerDoc d(150, 140);
        Nested n = build_nested(d);
        // A layer over the top one, which is at opacity 90: merging it down takes an opacity
        // step first.
        d.add("above", 6)->opacity = 150;
        d.pic.rebuild_layer_tree();
        d.pic.set_current_layer(n.*c.current);
        // The lambda hands the edit to the helper unexecuted, so the helper can look at the
        // document before and after it. It captures by reference and must run while `d` and `n`
        // are alive, which holds because the call completes within this iteration.
        expect_undo_redo_exact(d, [&] { c.step(d, n); }, c.steps);
    }
}

// ---- Merging rule, dress-up rule, blend modes, preserve transparency ------------------------------

TEST(LayerOps, RepeatedChangesOfOneLayerMergeIntoOneStep)
{
    LayerDoc d(64, 64);
    Layer* l = d.add("l", 2);
    d.pic.rebuild_layer_tree();
    // The checks compare with a count taken here, so they do not depend on what the history holds
    // after setup.
    const int n0 = d.undo_size();
    for (int o : {200, 150, 90})
        Paint::set_layer_opacity(d.h(), l, o);
    // Opacity goes 255, 200, 150, 90, yet the stack grows by one. The single record keeps 255, the
    // value before the first change, so one undo goes straight back to 255 and not to 150.
    ASSERT_EQ(d.undo_size(), n0 + 1);
    EXPECT_EQ(static_cast<UndoLayerOpacity*>(d.pic.history.undo_stack.back())->opacity, 255);
    d.pic.undo();
    EXPECT_EQ(l->opacity, 255);

    // After an undo, a change of the layer whose record is now on top merges into it and
    // keeps the redo history.
    Paint::set_layer_opacity(d.h(), l, 10);
    // The rename puts a different record on top of the opacity record, and the undo then moves it
    // to the redo stack. That leaves the opacity record on top again with one redo entry waiting,
    // which is the state the next change is tested in.
    Paint::rename_layer(d.h(), l, "renamed");
    d.pic.undo();
    ASSERT_EQ(d.pic.history.redo_stack.size(), 1);
    Paint::set_layer_opacity(d.h(), l, 20);
    EXPECT_EQ(d.pic.history.redo_stack.size(), 1);
    // The change to 20 joined the record made by the change to 10, so this one undo restores 255.
    // Had it pushed its own record, the opacity would come back as 10.
    d.pic.undo();
    EXPECT_EQ(l->opacity, 255);

    // A second toggle of the same layer pushes nothing; the record holds the first state.
    const int n1 = d.undo_size();
    // Hiding and showing again ends where it began, but the record made by the first call stays on
    // the stack. It holds 1, the visibility before both calls.
    Paint::set_layer_visible(d.h(), l, false);
    Paint::set_layer_visible(d.h(), l, true);
    EXPECT_EQ(d.undo_size(), n1 + 1);
    EXPECT_EQ(static_cast<UndoLayerVisible*>(d.pic.history.undo_stack.back())->visible, 1);

    // Renaming records every time, even to the same name; a null layer records nothing.
    const int n2 = d.undo_size();
    Paint::rename_layer(d.h(), l, l->name);
    Paint::rename_layer(d.h(), l, l->name);
    // The outer call ignores a null layer, so only the two renames above count towards the
    // expected two records. The `do_` form below is stricter and throws a string for the same
    // null.
    Paint::rename_layer(d.h(), nullptr, "x");
    EXPECT_EQ(d.undo_size(), n2 + 2);
    EXPECT_THROW(Paint::do_rename_layer(d.h(), nullptr, "x"), const char*);
}

TEST(LayerOps, ShowingADressUpVariantHidesItsTagMates)
{
    // The option is global and other tests may depend on it, so its value is kept here and put
    // back in the last line of the test.
    const bool saved = prm::dress_up_assist;
    prm::dress_up_assist = true;
    LayerDoc d(64, 64);
    Layer* a = d.add("shirt@top");
    // The tag is the text after the @ up to a space: "coat@top red" has the tag "top" and so
    // competes with "shirt@top", while "hat@head" does not.
    Layer* b = d.add("coat@top red");
    Layer* c = d.add("hat@head");
    // Two forms of an empty tag: a space directly after the @, and nothing after it at all.
    // Neither may be treated as a tag that layers can share.
    Layer* plain = d.add("plain@ x");
    Layer* tagless = d.add("plain@");
    a->visible = 0;
    plain->visible = 0;
    tagless->visible = 0;
    d.pic.rebuild_layer_tree();
    LayerLog log;
    d.pic.add_listener(&log);

    Paint::set_layer_visible(d.h(), a, true);
    EXPECT_TRUE(a->visible);
    EXPECT_FALSE(b->visible);
    EXPECT_TRUE(c->visible);
    // The cast is unchecked, so the record's type is asserted before its layer list is read. A
    // mismatch stops the test there instead of reading another record's memory as a list.
    auto* record = static_cast<UndoLayersVisible*>(d.pic.history.undo_stack.back());
    ASSERT_EQ(record->type, UNDO_LAYERS_VISIBLE);
    // One record covers both sides of the switch, the layer shown first and then the mate it hid,
    // so a single undo reverses both. The hat has another tag and is not in the list.
    ASSERT_EQ(record->layers.size(), 2);
    EXPECT_EQ(record->layers.at(0), a);
    EXPECT_EQ(record->layers.at(1), b);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"changed shirt@top 0", "changed coat@top red 0"}));
    d.pic.undo();
    EXPECT_FALSE(a->visible);
    EXPECT_TRUE(b->visible);

    // Empty tags take the ordinary path; hiding never uses the rule.
    Paint::set_layer_visible(d.h(), plain, true);
    Paint::set_layer_visible(d.h(), tagless, true);
    EXPECT_EQ(d.pic.history.undo_stack.back()->type, UNDO_LAYER_VISIBLE);
    // Showing the shirt needed a record for several layers, but hiding the coat gives the
    // single-layer record, even though the coat has a tag and the option is still on.
    Paint::set_layer_visible(d.h(), b, false);
    EXPECT_EQ(d.pic.history.undo_stack.back()->type, UNDO_LAYER_VISIBLE);
    EXPECT_TRUE(c->visible);
    // The log is a local that the picture has been given by address, and it is destroyed before
    // the document. It is taken off the listener list before that happens.
    d.pic.remove_listener(&log);
    prm::dress_up_assist = saved;
}

TEST(LayerOps, OnlyPassThroughChangesRebuildTheTree)
{
    LayerDoc d(64, 64);
    Nested n = build_nested(d);
    // The address of the tree serves as a sign of rebuilding: a plain blend change must leave the
    // same object in place, while switching a folder to pass-through must replace it. Node
    // pointers held across such a change would therefore be stale.
    LayerNode* tree = d.pic.tree;
    Paint::set_layer_blend_mode(d.h(), n.a1, BLEND_MUL, nullptr);
    EXPECT_EQ(d.pic.tree, tree);
    Paint::set_layer_blend_mode(d.h(), n.f, BLEND_PASS, nullptr);
    EXPECT_NE(d.pic.tree, tree);
    // Choosing the pass-through blend mode also sets the folder's separate flag, and the rebuilt
    // tree still has a1 under the same folder.
    EXPECT_EQ(n.f->pass_through, 1);
    EXPECT_EQ(n.a1->parent, n.f);

    // The same key with another blend function is a change.
    c_blend_func_data plug;
    const int before = d.undo_size();
    // The first call changes the blend function and is recorded. The second passes the same key
    // and the same function, and the count must still be one higher; undo then brings back the
    // null function.
    Paint::set_layer_blend_mode(d.h(), n.g1, BLEND_MUL, &plug);
    Paint::set_layer_blend_mode(d.h(), n.g1, BLEND_MUL, &plug);
    EXPECT_EQ(d.undo_size(), before + 1);
    d.pic.undo();
    EXPECT_EQ(n.g1->blend_func, nullptr);
}

TEST(LayerOps, PreserveTransparencyIsNotAStepAndReloadsTheCanvas)
{
    LayerDoc d(64, 64);
    LayerLog log;
    d.pic.add_listener(&log);
    // Marking the tiles loaded beforehand makes the reset visible. Otherwise PAPER_NOT_LOADED
    // below could simply be the state the canvas started in.
    d.pic.paper->reset_tile_states(PAPER_LOADED);
    const int before = d.undo_size();
    Paint::set_layer_lock_alpha(d.h(), d.base, true);
    EXPECT_EQ(d.base->preserve_transparency, 1);
    EXPECT_EQ(d.undo_size(), before);
    EXPECT_EQ(d.pic.paper->tile_state(0, 0), PAPER_NOT_LOADED);
    // Setting the value the layer already has is silent: the log must hold one line after both
    // calls.
    Paint::set_layer_lock_alpha(d.h(), d.base, true);
    EXPECT_EQ(log.lines, std::vector<std::string>{"changed base 5"});
    d.pic.remove_listener(&log);
}

// ---- Moves ---------------------------------------------------------------------------------------

TEST(LayerOps, MovesAreClampedAndAFolderMovesWhole)
{
    LayerDoc d(64, 64);
    d.add("l1");
    d.add("l2");
    d.pic.rebuild_layer_tree();
    // The list is base, l1, l2, so the highest index is 2 and a target of 100 ends there.
    Paint::move_layer(d.h(), d.base, 100);
    EXPECT_EQ(d.pic.index_of_layer(d.base), 2);
    Paint::move_layer(d.h(), d.base, 0);
    const int steps = d.undo_size();
    // The top record holds 0, the place of base before the first move, and not 2, from which the
    // second move started. Undoing it therefore leaves base at 0 instead of sending it back to the
    // top.
    EXPECT_EQ(static_cast<UndoMoveLayer*>(d.pic.history.undo_stack.back())->index, 0);
    d.pic.undo();
    EXPECT_EQ(d.pic.index_of_layer(d.base), 0);
    EXPECT_EQ(steps, 2);

    // A folder of three entries (end marker at 3, header at 5) moved to 8.
    LayerDoc f(64, 64);
    for (const char* name : {"x1", "x2"})
        f.add(name);
    Layer* end = f.add("</F>", 0, SECTION_FOLDER_END);
    f.add("in", 7);
    Layer* folder = f.add("F", 0, SECTION_OPEN_FOLDER);
    for (const char* name : {"y1", "y2", "y3"})
        f.add(name);
    f.pic.rebuild_layer_tree();
    // The target is the place of the header, and the rest of the run follows below it. With base,
    // x1 and x2 at 0 to 2, the run moves from 3..5 to 6..8 and y1, y2, y3 drop to 3..5.
    Paint::move_layer(f.h(), folder, 8);
    EXPECT_EQ(f.pic.index_of_layer(end), 6);
    EXPECT_EQ(f.pic.index_of_layer(folder), 8);
    // The folder record stores where the run began, the index 3 of its end marker, and not the
    // header's index 5.
    EXPECT_EQ(static_cast<UndoMoveFolder*>(f.pic.history.undo_stack.back())->index, 3);
    f.pic.undo();
    EXPECT_EQ(f.pic.index_of_layer(end), 3);
    EXPECT_EQ(f.pic.index_of_layer(folder), 5);

    // Into its own run: nothing.
    const int before = f.undo_size();
    // The folder occupies 3 to 5 again after the undo, so index 4 lies inside it and no record may
    // be pushed.
    Paint::move_layer(f.h(), folder, 4);
    EXPECT_EQ(f.undo_size(), before);

    // Targets outside the list are brought into it, as for single layers.
    const std::vector<std::string> start = names(f.pic);
    for (int target : {100, -7}) {
        // The `do_` form returns its record instead of pushing it, so the test owns and frees it.
        // Applying it returns another record, which is owned in the same way.
        std::unique_ptr<UndoData> record(Paint::do_move_folder(f.h(), folder, target));
        const int top = f.pic.layer_count() - 1;
        // A target of 100 puts the header at the top index, 8, and the end marker at 6. A target
        // of -7 puts the header at 2 and not at 0, because the end marker and the inner layer need
        // the two places below it.
        EXPECT_EQ(f.pic.index_of_layer(folder), target > 0 ? top : 2) << target;
        EXPECT_EQ(f.pic.index_of_layer(f.pic.find_folder_end(folder)), target > 0 ? top - 2 : 0);
        std::unique_ptr<UndoData> undone(f.pic.apply_undo(record.get()));
        EXPECT_EQ(names(f.pic), start);
    }
}

TEST(LayerOps, DragAndDropHelpers)
{
    LayerDoc d(64, 64);
    std::vector<Layer*> l = {d.base};
    for (const char* name : {"1", "2", "3", "4"})
        l.push_back(d.add(name));
    d.pic.rebuild_layer_tree();
    // "Before" means directly below in index order: base, 1, 2, 3, 4 becomes base, 2, 3, 1, 4, so
    // layer 1 ends at index 3. The "after" call then places layer 4 directly above layer 2.
    move_layer_before(l[1], l[4]);
    EXPECT_EQ(d.pic.index_of_layer(l[1]), 3);
    move_layer_after(l[4], l[2]);
    EXPECT_EQ(d.pic.index_of_layer(l[4]), d.pic.index_of_layer(l[2]) + 1);
    const std::vector<std::string> now = names(d.pic);
    LayerDoc other(64, 64);
    // A target in another document, the layer itself as target and a null layer must each leave
    // the order as it was.
    move_layer_before(l[2], other.base);
    move_layer_after(l[2], l[2]);
    move_layer_before(nullptr, l[2]);
    EXPECT_EQ(names(d.pic), now);
    EXPECT_EQ(pic_layer_count(nullptr), 0);
    EXPECT_EQ(pic_layer_at(nullptr, 0), nullptr);
    EXPECT_EQ(pic_layer_at2(&d.pic, 1), d.pic.layer_at(1));
}

// ---- Deleting and duplicating --------------------------------------------------------------------

TEST(LayerOps, DeletionRules)
{
    LayerDoc d(64, 64);
    EXPECT_FALSE(Paint::can_delete_layer(d.h(), d.base)) << "the only layer";
    EXPECT_EQ(Paint::do_delete_layer(d.h(), d.base), nullptr);
    EXPECT_FALSE(Paint::can_delete_layer(d.h(), nullptr));

    LayerDoc f(64, 64, 0);
    // The starting layer is removed so that the folder can be the whole list. Erasing the entry
    // does not free the layer, so the test deletes it, and `f.base` must not be used from here on.
    f.pic.layers->layers.erase_range(0, 1);
    delete f.base;
    Layer* end = f.add("</F>", 0, SECTION_FOLDER_END);
    Layer* inner = f.add("inner", 3);
    Layer* folder = f.add("F", 0, SECTION_OPEN_FOLDER);
    f.pic.rebuild_layer_tree();
    f.pic.set_current_layer(inner);
    EXPECT_FALSE(Paint::can_delete_layer(f.h(), folder)) << "a folder holding every layer";
    EXPECT_FALSE(Paint::can_delete_layer(f.h(), end)) << "an end marker";
    // One layer outside the folder is enough to make both deletions legal, since the list can no
    // longer become empty.
    Layer* top = f.add("top", 4);
    f.pic.rebuild_layer_tree();
    EXPECT_TRUE(Paint::can_delete_layer(f.h(), folder));
    EXPECT_TRUE(Paint::can_delete_layer(f.h(), inner));

    // A folder goes as one step, listed header first; the current layer inside it goes too.
    LayerLog log;
    f.pic.add_listener(&log);
    Paint::delete_layer(f.h(), folder);
    EXPECT_EQ(names(f.pic), std::vector<std::string>{"top"});
    auto* record = static_cast<UndoDelLayer2*>(f.pic.history.undo_stack.back());
    ASSERT_EQ(record->type, UNDO_DEL_LAYER2);
    ASSERT_EQ(record->layers.size(), 3);
    EXPECT_EQ(record->layers.at(0), folder);
    EXPECT_EQ(record->layers.at(2), end);
    EXPECT_EQ(f.pic.get_current_layer(), top);
    // The removal is announced once, for the header, and before the change of the current layer.
    // The second line names the new current layer first and the former one last.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"removed F", "current top inner"}));
    f.pic.remove_listener(&log);

    // Deleting the layer at index 4 makes the listed layer at 3 current, else the first
    // listed one above.
    LayerDoc g(64, 64);
    std::vector<Layer*> l = {g.base};
    for (const char* name : {"1", "2", "3", "4", "5"})
        l.push_back(g.add(name));
    g.pic.rebuild_layer_tree();
    g.pic.set_current_layer(l[4]);
    Paint::delete_layer(g.h(), l[4]);
    EXPECT_EQ(g.pic.get_current_layer(), l[3]);
    l[2]->listed = 0; // as inside a closed folder
    g.pic.set_current_layer(l[3]);
    // The list is now base, 1, 2, 3, 5 and the layer directly below, 2, is not listed. The choice
    // goes to 5 above, although 1 and base further down are still listed, so the search does not
    // continue downwards.
    Paint::delete_layer(g.h(), l[3]);
    EXPECT_EQ(g.pic.get_current_layer(), l[5]);
}

TEST(LayerOps, DuplicatesAreNamedAndCopyWhatTheyShould)
{
    LayerDoc d(130, 70);
    Layer* sky = d.add("Sky", 3);
    sky->opacity = 120;
    sky->group_prev = 1;
    sky->preserve_transparency = 1;
    sky->blend_key = BLEND_SCRN;
    // The blend function and the mask are set on the source so that the checks can show they are
    // left behind, while opacity, clipping, the alpha lock and the blend key are copied.
    c_blend_func_data plug;
    sky->blend_func = &plug;
    sky->mask = new LayerMask(sky);
    d.pic.rebuild_layer_tree();
    LayerLog log;
    d.pic.add_listener(&log);
    Layer* copy = Paint::duplicate_layer(d.h(), sky);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "Sky のコピー");
    EXPECT_EQ(d.pic.index_of_layer(copy), d.pic.index_of_layer(sky) + 1);
    EXPECT_EQ(d.pic.get_current_layer(), copy);
    EXPECT_EQ(copy->opacity, 120);
    EXPECT_EQ(copy->group_prev, 1);
    EXPECT_EQ(copy->preserve_transparency, 1);
    EXPECT_EQ(copy->blend_key, BLEND_SCRN);
    EXPECT_EQ(copy->blend_func, nullptr);
    EXPECT_EQ(copy->mask, nullptr);
    // At 130 by 70 pixels the picture has three tiles across and two down, with partial tiles at
    // the right and bottom edges. Tiles without data are compared as well, so the copy may not
    // gain or lose any.
    for (int ty = 0; ty < d.pic.tiles_down; ++ty)
        for (int tx = 0; tx < d.pic.tiles_across; ++tx)
            EXPECT_EQ(tile_bytes(copy->find_raster_tile(tx, ty)), tile_bytes(sky->find_raster_tile(tx, ty)));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"added Sky のコピー", "current Sky のコピー base"}));
    d.pic.remove_listener(&log);
    EXPECT_EQ(Paint::duplicate_layer(d.h(), nullptr), nullptr);
    EXPECT_THROW(Paint::do_duplicate_layer(d.h(), nullptr), const char*);

    // A one-bit layer's copy is a colour layer with the pixels expanded.
    Layer* bits = d.add("bits");
    const unsigned char kind[4] = {LAYER_KIND_1BIT, 10, 20, 30};
    bits->set_kind(kind);
    Tile* t = bits->raster_tile(1, 0);
    d.pic.tile_mgr->alloc_tile(t);
    // 0xF0 has both set and clear bits in every byte, so the comparison of the expanded copy
    // covers both values.
    std::memset(t->data, 0xF0, static_cast<size_t>(t->size));
    d.pic.rebuild_layer_tree();
    Layer* bits_copy = Paint::duplicate_layer(d.h(), bits);
    EXPECT_EQ(bits_copy->kind(), LAYER_KIND_COLOR);
    Tile* ct = bits_copy->find_raster_tile(1, 0);
    ASSERT_TRUE(tile_has_data(ct));
    EXPECT_EQ(ct->kind, TILE_KIND_COLOR);
    // The readers present both tiles as pixels of one form, which allows a one-bit tile and a
    // colour tile to be compared byte for byte although their stored data differ.
    c_tile_reader a(ct), b(t);
    EXPECT_EQ(std::vector<unsigned char>(a.pixels, a.pixels + a.count),
              std::vector<unsigned char>(b.pixels, b.pixels + b.count));
}

TEST(LayerOps, DuplicatingAFolderWithVisibleLayersOnly)
{
    LayerDoc d(64, 64);
    d.add("</F>", 0, SECTION_FOLDER_END);
    d.add("shown", 2);
    d.add("hidden", 3)->visible = 0;
    d.add("</H>", 0, SECTION_FOLDER_END);
    d.add("in hidden", 4);
    d.add("H", 0, SECTION_OPEN_FOLDER)->visible = 0;
    Layer* folder = d.add("F", 0, SECTION_OPEN_FOLDER);
    // These fields are written directly, without the blend mode call that keeps them in step, so
    // the key and the flag must both be set by hand.
    folder->blend_key = BLEND_PASS;
    folder->pass_through = 1;
    d.pic.rebuild_layer_tree();
    Paint::duplicate_folder(d.h(), folder, true);
    // The copy takes indices 8 to 10, directly above the source. "in hidden" is left out although
    // it is visible itself, because its folder H is not. The header alone gets the copy suffix;
    // the inner names stay as they are.
    EXPECT_EQ(names(d.pic), (std::vector<std::string>{"base", "</F>", "shown", "hidden", "</H>", "in hidden", "H",
                                                     "F", "</F>", "shown", "F のコピー"}));
    Layer* copy = d.pic.layer_at(10);
    EXPECT_EQ(copy->pass_through, 1);
    EXPECT_EQ(copy->blend_key, BLEND_PASS);
    // Both runs contain an end marker with the same name, so this checks that the copied header
    // pairs with its own marker at 8 and not with the original at 1.
    EXPECT_EQ(d.pic.find_folder_end(copy), d.pic.layer_at(8));

    // A hidden folder with visible layers only: nothing copied, recorded or announced.
    Layer* hidden = d.pic.layer_at(6);
    LayerLog log;
    d.pic.add_listener(&log);
    const int before = d.undo_size();
    Paint::duplicate_folder(d.h(), hidden, true);
    EXPECT_EQ(d.undo_size(), before);
    EXPECT_EQ(d.pic.layer_count(), 11);
    EXPECT_TRUE(log.lines.empty());
    d.pic.remove_listener(&log);
    EXPECT_THROW(Paint::do_duplicate_folder(d.h(), d.base, false), const char*);
    EXPECT_THROW(Paint::do_duplicate_folder(d.h(), nullptr, false), const char*);
    // An empty list of layers to delete gives a null record, so there is nothing for a caller to
    // push.
    EXPECT_EQ(Paint::do_delete_layers(d.h(), ptrvector<Layer>(), d.base), nullptr);
}

// ---- The current layer ---------------------------------------------------------------------------

// Every path that changes the current layer reloads the working canvas and announces the
// change with the new and the former layer.
TEST(LayerOps, EveryChangeOfTheCurrentLayerReloadsTheCanvasAndIsAnnounced)
{
    // `prepare` brings the document to the point just before the change, including any edit that
    // is to be undone; only `change` is observed by the listener and the tile states.
    struct Case {
        const char* name;
        std::function<void(LayerDoc&, Nested&)> prepare; // ends with the current layer set
        std::function<void(LayerDoc&, Nested&)> change;
    };
    const Case cases[] = {
        {"delete folder holding the current layer", [](LayerDoc& d, Nested& n) { d.pic.set_current_layer(n.g1); },
         [](LayerDoc& d, Nested& n) { Paint::delete_layer(d.h(), n.g); }},
        {"undo a layer deletion", [](LayerDoc& d, Nested& n) {
             d.pic.set_current_layer(n.a1);
             Paint::delete_layer(d.h(), n.a1);
         },
         [](LayerDoc& d, Nested&) { d.pic.undo(); }},
        {"undo a folder deletion", [](LayerDoc& d, Nested& n) {
             d.pic.set_current_layer(n.g1);
             Paint::delete_layer(d.h(), n.g);
         },
         [](LayerDoc& d, Nested&) { d.pic.undo(); }},
        {"undo a new layer", [](LayerDoc& d, Nested& n) {
             // The new layer is made current explicitly, so that undoing its creation removes the
             // current layer and forces another choice.
             d.pic.set_current_layer(n.a1);
             d.pic.new_layer(9);
             d.pic.set_current_layer(d.pic.layer_at(9));
         },
         [](LayerDoc& d, Nested&) { d.pic.undo(); }},
        {"undo a duplicate", [](LayerDoc& d, Nested& n) {
             d.pic.set_current_layer(n.a1);
             Paint::duplicate_layer(d.h(), n.top);
         },
         [](LayerDoc& d, Nested&) { d.pic.undo(); }},
        {"undo a folder duplicate", [](LayerDoc& d, Nested& n) {
             Paint::duplicate_folder(d.h(), n.g, false);
             d.pic.set_current_layer(d.pic.layer_at(8)); // the copy of g1
         },
         [](LayerDoc& d, Nested&) { d.pic.undo(); }},
        {"merge down", [](LayerDoc& d, Nested& n) { d.pic.set_current_layer(n.a2); },
         [](LayerDoc& d, Nested& n) { Paint::merge_down(d.h(), n.a2); }},
        {"undo a merge down", [](LayerDoc& d, Nested& n) {
             d.pic.set_current_layer(n.a2);
             Paint::merge_down(d.h(), n.a2);
         },
         [](LayerDoc& d, Nested&) { d.pic.undo(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 256 by 70 pixels gives four tile columns, 0 to 3, and two rows. Column 3 is the one
        // emptied below.
        LayerDoc d(256, 70);
        Nested n = build_nested(d);
        // A column of tiles where no layer has content: only the change itself can make the
        // canvas forget what it loaded there.
        for (int i = 0; i < d.pic.layer_count(); ++i)
            for (int ty = 0; ty < d.pic.tiles_down; ++ty)
                if (Tile* t = d.pic.layer_at(i)->find_raster_tile(3, ty))
                    if (t->data)
                        d.pic.tile_mgr->free_tile(t);
        c.prepare(d, n);
        Layer* before = d.pic.get_current_layer();
        // This comes after `prepare`, whose own edits may already have reset tiles. From here on,
        // a tile that is not loaded can be put down to the change under test.
        d.pic.paper->reset_tile_states(PAPER_LOADED);
        LayerLog log;
        d.pic.add_listener(&log);
        c.change(d, n);
        d.pic.remove_listener(&log);
        Layer* now = d.pic.get_current_layer();
        ASSERT_NE(now, before);
        ASSERT_GE(d.pic.index_of_layer(now), 0);
        for (int ty = 0; ty < d.pic.tiles_down; ++ty)
            for (int tx = 0; tx < d.pic.tiles_across; ++tx)
                EXPECT_EQ(d.pic.paper->tile_state(tx, ty), PAPER_NOT_LOADED) << tx << "," << ty;
        // Announced from the former layer, ending at the new one.
        std::vector<std::string> current;
        // Lines about added, removed or changed layers are skipped. Several "current" lines are
        // accepted, as long as the first starts from the former layer and the last arrives at the
        // new one.
        for (const std::string& line : log.lines)
            if (line.rfind("current ", 0) == 0)
                current.push_back(line);
        ASSERT_FALSE(current.empty());
        const std::string& first = current.front();
        EXPECT_EQ(first.substr(first.size() - before->name.size()), before->name) << first;
        // The space after the name is part of the match, so a layer whose name merely begins with
        // the expected one, such as "a10" for "a1", does not pass.
        EXPECT_EQ(current.back().rfind("current " + now->name + " ", 0), 0u) << current.back();
    }
}

namespace {

// A brush edit that loads the canvas tiles under the rectangle and paints the colour (blue,
// green, red) over its part left of `paint_right`.
void paint_rect(Pic& pic, int x0, int y0, int w, int h, int blue, int green, int red, int paint_right = 1 << 20)
{
    c_edit_scope edit(&pic, nullptr, 2);
    // The area is loaded before any pixel is written. Whole tiles are loaded, including tiles
    // where `paint_right` then keeps the loop from painting, and the tests below rely on that.
    pic.commit_area(x0, y0, w, h);
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w && x < paint_right; ++x) {
            std::uint16_t* p = pic.paper->bitmap->pixel(x, y);
            // Canvas channels are 16 bits with the 8-bit value in the high byte: 65280 is 255 <<
            // 8, full opacity, and a colour of 9 is stored as 2304.
            p[PAPER_ALPHA] = 65280;
            p[PAPER_BLUE] = static_cast<std::uint16_t>(blue << 8);
            p[PAPER_GREEN] = static_cast<std::uint16_t>(green << 8);
            p[PAPER_RED] = static_cast<std::uint16_t>(red << 8);
        }
    edit.end();
}

std::vector<unsigned char> pixel_of(Layer* layer, int x, int y)
{
    unsigned char out[4];
    layer->get_pixel(out, x, y);
    return std::vector<unsigned char>(out, out + 4);
}

// A red tile 1 on the lower layer, an empty layer in a folder above it, current.
struct CanvasDoc {
    // The picture is two tiles wide and one high. Just the lower layer has pixels, in tile 1 (x
    // from 64 to 127), so the alpha there tells which layer a loaded canvas tile came from.
    CanvasDoc() : d(128, 64, 0)
    {
        lower = d.add("lower");
        paint_tile(lower, 1, 0, make_pixel(200, 100, 50, 255));
        d.add("</F>", 0, SECTION_FOLDER_END);
        inside = d.add("inside");
        folder = d.add("F", 0, SECTION_OPEN_FOLDER);
        d.pic.rebuild_layer_tree();
        d.pic.set_current_layer(inside);
    }
    LayerDoc d;
    Layer *lower, *inside, *folder;
};

} // namespace

// The canvas loads tiles of the current layer; after the current layer changes a stroke must
// start from the new layer's pixels, never from tiles loaded from the former one.
TEST(LayerOps, PaintingAfterTheCurrentLayerChangesKeepsTheNewLayersPixels)
{
    {
        // A stroke in tile 0 of the empty layer loads tile 1 too; then the folder goes.
        CanvasDoc c;
        // The rectangle covers x 60 to 67 and so touches both tiles, but painting stops at 64.
        // Tile 1 is left loaded with the empty pixels of `inside` and unpainted.
        paint_rect(c.d.pic, 60, 10, 8, 8, 1, 2, 3, 64);
        Paint::delete_layer(c.d.h(), c.folder);
        ASSERT_EQ(c.d.pic.get_current_layer(), c.lower);
        // If tile 1 were still the one loaded from the deleted layer, this stroke would write its
        // empty pixels over the lower layer. The point (120, 5) is in the same tile but outside
        // the 4 by 4 stroke, so its alpha shows whether that happened.
        paint_rect(c.d.pic, 100, 30, 4, 4, 9, 9, 9);
        EXPECT_EQ(pixel_of(c.lower, 120, 5)[3], 255) << "the new current layer keeps its pixels";
        EXPECT_EQ(pixel_of(c.lower, 101, 31)[3], 255);
        EXPECT_EQ(pixel_of(c.lower, 62, 12)[3], 0) << "nothing of the deleted layer's stroke";
    }
    {
        // The canvas holds tile 1 of the lower layer when the folder comes back by undo.
        CanvasDoc c;
        Paint::delete_layer(c.d.h(), c.folder);
        paint_rect(c.d.pic, 100, 30, 4, 4, 0, 0, 0, 0); // loads, paints nothing
        // The edit that painted nothing left a record on top of the folder deletion. It is taken
        // off and freed by the test, so that the next undo reaches the deletion, as the returned
        // type confirms.
        delete c.d.pic.pop_undo();
        ASSERT_EQ(c.d.pic.undo(), UNDO_DEL_LAYER2);
        ASSERT_EQ(c.d.pic.get_current_layer(), c.inside);
        // The reverse direction: a canvas tile kept from the lower layer would be written into
        // `inside` and give it alpha 255 at (120, 5), where it must stay empty.
        paint_rect(c.d.pic, 100, 30, 4, 4, 7, 7, 7);
        EXPECT_EQ(pixel_of(c.inside, 120, 5)[3], 0) << "nothing of the lower layer";
        EXPECT_EQ(pixel_of(c.inside, 101, 31)[3], 255);
        EXPECT_EQ(pixel_of(c.lower, 120, 5)[3], 255);
    }
}
