// The picture: construction, layer list operations, listeners and the base-type forms.

#include "doc_test_util.h"

#include "seams/app/pic_registry.h"
#include "document/pic_listener.h"
#include "document/undo_layer.h"
#include "foundation/app_config.h"
#include "foundation/config_file.h"
#include "foundation/params.h"
#include "raster/layer_node.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace paint;
using qvtest::AppFixture;

namespace {

// Writes every notification it hears as one line into a shared log.
class LogListener : public PicListener {
public:
    // The tag becomes the base class's name, which add() puts before each line. The log is
    // borrowed, so several listeners can write into one vector and the test can compare the order
    // in which they were called.
    LogListener(std::string tag, std::vector<std::string>* log) : PicListener(tag), log_(log) {}

    void on_about_to_change() override { add("about_to_change"); }
    void on_layer_added(Layer* layer) override { add("added " + layer->name); }
    void on_layer_kind_changed(Layer* layer) override { add("kind " + layer->name); }
    void on_current_layer_changed(Layer* now, Layer* old) override
    {
        // The new layer comes first, then the old one, so "current レイヤー1 -" means that nothing was
        // current before.
        add("current " + label(now) + " " + label(old));
    }
    void on_reference_layer_changed(Layer* now, Layer* old) override
    {
        add("reference " + label(now) + " " + label(old));
    }

private:
    // Both arguments of the two change notifications may be null, so a missing layer is written as
    // "-" instead of being dereferenced.
    static std::string label(Layer* layer) { return layer ? layer->name : "-"; }
    void add(const std::string& text) { log_->push_back(name + ": " + text); }
    std::vector<std::string>* log_;
};

// A layer class that is not a paint::Layer.
class OtherLayer : public CLayer {
public:
    PicBase* picture() const override { return nullptr; }
    void get_pixel(unsigned char* out, int, int) const override { out[0] = out[1] = out[2] = out[3] = 0; }
    Tile* raster_tile(int, int) const override { return nullptr; }
    Tile* visible_tile(int, int) const override { return nullptr; }
};

// googletest builds a new fixture for every test, so the log starts empty each time. The pools
// outlive the local pictures of a test body, which hold pointers into them.
class PictureTest : public ::testing::Test {
protected:
    AppFixture pools;
    std::vector<std::string> log;
};

// The options file with one folder-mode entry, installed for the scope.
class FolderMode {
public:
    // A null mode installs a file without the entry, which lets a test see the default mode.
    explicit FolderMode(const char* mode) : file_(0)
    {
        if (mode)
            file_.set_string("layer_folder_default_layer_mode", mode);
        // The application gets a pointer to the member, not a copy, so this object has to live as
        // long as folders are being made under its setting.
        set_app_options_file(&file_);
    }
    // The destructor body runs before file_ is destroyed, so the application never points at a
    // dead file. It sets null and does not restore an earlier file, so these scopes should not be
    // nested.
    ~FolderMode() { set_app_options_file(nullptr); }

private:
    c_config_file file_;
};

} // namespace

TEST_F(PictureTest, NewPictureIsEmptyWithOneEmptyUndoRecordAndWhiteBackground)
{
    // Tiles are 64 pixels wide and high and partial tiles count: 100 pixels need two columns, and
    // 65 rows need a second row of tiles for a single pixel row.
    Pic pic(&pools.tiles, 100, 65);
    EXPECT_EQ(pic.tiles_across, 2);
    EXPECT_EQ(pic.tiles_down, 2);
    EXPECT_EQ(pic.layer_count(), 0);
    EXPECT_EQ(pic.get_current_layer(), nullptr);
    EXPECT_EQ(pic.get_reference_layer(), nullptr);
    // The stack starts with a placeholder record, so later tests expect one record more than the
    // number of steps they made.
    ASSERT_EQ(pic.history.undo_stack.size(), 1);
    EXPECT_EQ(pic.history.undo_stack.at(0)->type, UNDO_NONE);
    EXPECT_EQ(pic.history.redo_stack.size(), 0);
    EXPECT_EQ(pic.get_resolution(), 600);
    EXPECT_EQ(pic.tree, nullptr);
    EXPECT_EQ(pic.registry_index, -1);
    EXPECT_EQ(pic.sc_tile_mgr, &pools.sc_tiles);
    ASSERT_NE(pic.tool_path, nullptr);
    ASSERT_NE(pic.guide_path, nullptr);
    ASSERT_NE(pic.recorder, nullptr);

    c_tile_reader bg(&pic.background);
    ASSERT_EQ(bg.count, Tile::RAW_SIZE);
    for (int i = 0; i < bg.count; ++i)
        ASSERT_EQ(bg.pixels[i], 255) << i;

    // The display starts white inside a grey frame.
    Rgb corner = pic.get_display_pixel(0, 0);
    EXPECT_EQ(corner.r, 255);
    EXPECT_EQ(corner.g, 255);
    EXPECT_EQ(corner.b, 255);
    // The last valid pixel is (width - 1, height - 1), here (99, 64). The contains() checks below
    // step one past it in each direction.
    Rgb last = pic.get_display_pixel(99, 64);
    EXPECT_EQ(last.r, 255);

    EXPECT_TRUE(pic.contains(0, 0));
    EXPECT_TRUE(pic.contains(99, 64));
    EXPECT_FALSE(pic.contains(100, 0));
    EXPECT_FALSE(pic.contains(0, 65));
    EXPECT_FALSE(pic.contains(-1, 0));

    PicHandle* handle = get_pic_handle(&pic);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->pic, &pic);
    // Asking again gives the same handle, not a second one for the same picture.
    EXPECT_EQ(get_pic_handle(&pic), handle);
    EXPECT_EQ(get_pic_handle(nullptr), nullptr);
}

TEST_F(PictureTest, PicturesRegisterWithTheApplicationAndLeaveRemovedEntries)
{
    c_pic_registry registry;
    // Has to be set before the pictures are built, since the constructor is what takes the
    // registry index.
    pools.pictures = &registry;
    {
        auto a = std::make_unique<Pic>(&pools.tiles, 10, 10);
        Pic b(&pools.tiles, 10, 10);
        EXPECT_EQ(a->registry_index, 0);
        EXPECT_EQ(b.registry_index, 1);
        // Destroying the first picture while the second lives must leave its entry in place,
        // marked removed. Erasing it would shift the second entry away from index 1, which b still
        // stores.
        a.reset();
        ASSERT_EQ(registry.entries.size(), 2u);
        EXPECT_TRUE(registry.entries[0].removed);
        EXPECT_FALSE(registry.entries[1].removed);
        EXPECT_EQ(registry.entries[1].picture, &b);
        Pic c(&pools.tiles, 10, 10);
        EXPECT_EQ(c.registry_index, 2); // indexes are never reused
    }
    // The registry is a local and dies before the fixture's pools, so the pointer to it is cleared
    // here.
    pools.pictures = nullptr;
    EXPECT_TRUE(registry.entries[1].removed);
}

TEST_F(PictureTest, NewLayerIsNamedAnnouncedAndUndoableButNotCurrent)
{
    Pic pic(&pools.tiles, 64, 64);
    LogListener a("A", &log);
    pic.add_listener(&a);
    Layer* first = pic.new_layer(0);
    // Makes the first layer current so that the record of the second one has a current layer to
    // remember, checked below as record->current.
    pic.set_current_layer(first);
    Layer* second = pic.new_layer(1);
    EXPECT_EQ(first->name, "レイヤー1");
    EXPECT_EQ(second->name, "レイヤー2");
    EXPECT_EQ(pic.layer_count(), 2);
    EXPECT_EQ(pic.layer_at(1), second);
    EXPECT_EQ(pic.index_of_layer(second), 1);
    EXPECT_EQ(pic.get_current_layer(), first);
    EXPECT_EQ(pic.tree, nullptr) << "adding a layer does not rebuild the tree";

    // The starting record plus one for each new layer makes 3; choosing the current layer adds
    // none.
    ASSERT_EQ(pic.history.undo_stack.size(), 3);
    auto* record = static_cast<UndoNewLayer*>(pic.history.undo_stack.back());
    ASSERT_EQ(record->type, UNDO_NEW_LAYER);
    EXPECT_EQ(record->layer, second);
    EXPECT_EQ(record->current, first);

    // A new layer is announced first and about_to_change follows. The change of current layer
    // gives a single line, with no about_to_change of its own.
    const std::vector<std::string> expected = {
        "A: added レイヤー1", "A: about_to_change", "A: current レイヤー1 -",
        "A: added レイヤー2", "A: about_to_change"};
    EXPECT_EQ(log, expected);
    // The listener is declared after the picture and so is destroyed before it. Removing it keeps
    // the picture from holding a pointer to a dead object.
    pic.remove_listener(&a);
}

TEST_F(PictureTest, NewFolderPutsEndMarkerAtTheIndexAndTheFolderAboveIt)
{
    FolderMode options(nullptr);
    Pic pic(&pools.tiles, 64, 64);
    Layer* old = pic.new_layer(0);
    LogListener a("A", &log);
    pic.add_listener(&a);
    // Two entries go in at index 0, the end marker below the folder, so the old layer moves from
    // index 0 to 2.
    Layer* folder = pic.new_folder(0);

    ASSERT_EQ(pic.layer_count(), 3);
    Layer* end = pic.layer_at(0);
    EXPECT_EQ(pic.layer_at(1), folder);
    EXPECT_EQ(pic.layer_at(2), old);
    EXPECT_EQ(folder->name, "グループ1");
    EXPECT_EQ(folder->section, SECTION_OPEN_FOLDER);
    EXPECT_EQ(end->name, "</Layer group>");
    EXPECT_EQ(end->section, SECTION_FOLDER_END);
    // The default mode is pass-through.
    EXPECT_EQ(folder->blend_key, BLEND_PASS);
    EXPECT_EQ(folder->pass_through, 1);

    auto* record = static_cast<UndoNewLayer2*>(pic.history.undo_stack.back());
    ASSERT_EQ(record->type, UNDO_NEW_LAYER2);
    ASSERT_EQ(record->layers.size(), 2);
    // The record lists the folder before its end marker, the reverse of their order in the layer
    // list.
    EXPECT_EQ(record->layers.at(0), folder);
    EXPECT_EQ(record->layers.at(1), end);
    EXPECT_EQ(record->current, nullptr);

    // Only the folder is announced.
    const std::vector<std::string> expected = {"A: added グループ1", "A: about_to_change"};
    EXPECT_EQ(log, expected);

    // The old layer stays outside the folder.
    pic.rebuild_layer_tree();
    EXPECT_EQ(old->parent, nullptr);
    EXPECT_EQ(old->depth, 0);
    EXPECT_EQ(end->parent, folder);
    pic.remove_listener(&a);
}

TEST_F(PictureTest, FolderModeComesFromTheOptionsFile)
{
    struct Case {
        const char* mode;
        bool pass;
    };
    // Two spellings select pass-through. The comparison is case-sensitive, so "Pass" falls to the
    // normal mode just as "norm" does.
    const Case cases[] = {{"pass", true}, {"通過", true}, {"norm", false}, {"Pass", false}};
    for (const Case& c : cases) {
        FolderMode options(c.mode);
        Pic pic(&pools.tiles, 64, 64);
        Layer* folder = pic.new_folder(0);
        EXPECT_EQ(folder->pass_through, c.pass ? 1 : 0) << c.mode;
        EXPECT_EQ(folder->blend_key, c.pass ? BLEND_PASS : BLEND_NORM) << c.mode;
    }
}

TEST_F(PictureTest, ListenersAreCalledInRegistrationOrderOncePerEntry)
{
    Pic pic(&pools.tiles, 64, 64);
    LogListener a("A", &log), b("B", &log);
    pic.add_listener(&a);
    pic.add_listener(&b);
    pic.add_listener(&a); // registered twice: called twice
    EXPECT_EQ(pic.listener_count(), 3);
    EXPECT_EQ(pic.listener_at(1), &b);
    Layer* layer = pic.new_layer(0);
    pic.set_layer_kind(layer, SECTION_LAYER);
    // Each notification goes round the whole list, A, B, A, before the next one starts. Changing
    // the kind adds a single round without about_to_change.
    std::vector<std::string> expected = {
        "A: added レイヤー1", "B: added レイヤー1", "A: added レイヤー1",
        "A: about_to_change", "B: about_to_change", "A: about_to_change",
        "A: kind レイヤー1", "B: kind レイヤー1", "A: kind レイヤー1"};
    EXPECT_EQ(log, expected);

    // Removing erases every entry; a second removal and null arguments change nothing.
    pic.remove_listener(&a);
    pic.remove_listener(&a);
    pic_add_listener(&pic, nullptr);
    pic_add_listener(nullptr, &a);
    pic_remove_listener(&pic, nullptr);
    // Of the three entries both for A are gone and B is left. None of the null calls added or
    // removed anything.
    ASSERT_EQ(pic.listener_count(), 1);
    log.clear();
    pic.set_layer_kind(layer, SECTION_OPEN_FOLDER);
    EXPECT_EQ(layer->section, SECTION_OPEN_FOLDER);
    expected = {"B: kind レイヤー1"};
    EXPECT_EQ(log, expected);
    pic_remove_listener(&pic, &b);
    EXPECT_EQ(pic.listener_count(), 0);
}

TEST_F(PictureTest, SetCurrentLayerIgnoresForeignCurrentAndEditing)
{
    Pic pic(&pools.tiles, 64, 64), other(&pools.tiles, 64, 64);
    Layer* a = pic.new_layer(0);
    Layer* b = pic.new_layer(1);
    Layer* foreign = other.new_layer(0);
    LogListener listener("L", &log);
    pic.add_listener(&listener);

    // The one call that takes effect. The four after it are refused, each for a different reason,
    // so the log must hold a single line.
    pic.set_current_layer(a);
    pic.set_current_layer(a);       // already current
    pic.set_current_layer(foreign); // not in this picture
    pic.set_current_layer(nullptr);
    // Any open edit is stood in for by a non-zero mode. It goes back to 0 before the checks, so
    // they read the picture with no edit open.
    pic.edit_mode = 2;
    pic.set_current_layer(b); // an edit is open
    pic.edit_mode = 0;
    EXPECT_EQ(pic.get_current_layer(), a);
    std::vector<std::string> expected = {"L: current レイヤー1 -"};
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(is_current_layer_visible(&pic));
    a->visible = 0;
    EXPECT_FALSE(is_current_layer_visible(&pic));
    EXPECT_FALSE(is_current_layer_visible(nullptr));
    // The other picture has a layer but none was made current, which also counts as not visible.
    EXPECT_FALSE(is_current_layer_visible(&other));
    pic.remove_listener(&listener);
}

TEST_F(PictureTest, ReferenceLayerIsAnnouncedAndForgottenOnceOutOfTheList)
{
    Pic pic(&pools.tiles, 64, 64);
    Layer* a = pic.new_layer(0);
    LogListener listener("L", &log);
    pic.add_listener(&listener);
    pic.set_reference_layer(a);
    // Unlike set_current_layer, this does not skip a layer that is already set, so the second line
    // names the same layer as new and old.
    pic.set_reference_layer(a); // repeats the notification
    EXPECT_EQ(pic.get_reference_layer(), a);
    EXPECT_EQ(pic.get_reference_clayer(), a);
    std::vector<std::string> expected = {"L: reference レイヤー1 -", "L: reference レイヤー1 レイヤー1"};
    EXPECT_EQ(log, expected);

    // Taken out of the list (as a deletion does): the member stays, the getter answers null.
    pic.layers->layers.remove(a);
    EXPECT_EQ(pic.get_reference_layer(), nullptr);
    EXPECT_EQ(pic.reference_layer, a);
    // The member still points at the layer, so it is cleared before the delete; otherwise the
    // picture would keep a dangling pointer.
    pic.set_reference_layer(nullptr);
    delete a;
    pic.remove_listener(&listener);
}

TEST_F(PictureTest, BaseTypeFormsTreatOtherLayerClassesAsNull)
{
    Pic pic(&pools.tiles, 64, 64);
    Layer* a = pic.new_layer(0);
    Layer* b = pic.new_layer(1);
    OtherLayer stranger;
    pic.set_current_clayer(a);
    pic.set_reference_clayer(b);
    // The stranger becomes null, and a null current layer is ignored, so a stays current.
    pic.set_current_clayer(&stranger);
    EXPECT_EQ(pic.get_current_clayer(), a);
    // The same conversion has the opposite effect here: null is a valid reference layer, so b is
    // cleared.
    pic.set_reference_clayer(&stranger);
    EXPECT_EQ(pic.get_reference_layer(), nullptr);
    EXPECT_EQ(pic.index_of_clayer(&stranger), -1);
    EXPECT_EQ(pic.index_of_clayer(b), 1);
    EXPECT_EQ(pic.clayer_at(0), a);
    CLayer* c = pic.new_clayer(2);
    EXPECT_EQ(pic.layer_at(2), c);
    // Here another layer class is an error, reported by throwing a C string rather than by
    // treating it as null.
    EXPECT_THROW(pic.invalidate_layer(&stranger), const char*);
}

TEST_F(PictureTest, FindLayerGivesTheLowestLayerOfAName)
{
    Pic pic(&pools.tiles, 64, 64);
    Layer* a = pic.new_layer(0);
    Layer* b = pic.new_layer(1);
    Layer* c = pic.new_layer(2);
    a->name = "x";
    b->name = "same";
    c->name = "same";
    // Both b at index 1 and c at index 2 match, and the lower index wins. Names must match in
    // full, so "sam" finds nothing.
    EXPECT_EQ(pic.find_layer("same"), b);
    EXPECT_EQ(pic.find_layer("x"), a);
    EXPECT_EQ(pic.find_layer("sam"), nullptr);
    EXPECT_EQ(pic.find_layer("none"), nullptr);
}

TEST_F(PictureTest, InvalidateLayerMarksOnlyTilesWithContent)
{
    Pic pic(&pools.tiles, 200, 130); // 4 x 3 tiles
    Layer* layer = pic.new_layer(0);
    pic.rebuild_layer_tree();
    qvtest::paint_tile(layer, 1, 2, qvtest::make_pixel(10, 20, 30, 255));
    // Read after the painting, so that a change made by the painting itself is not counted as the
    // effect of invalidate_layer.
    const int before_counter = pic.tile_counter(1, 2);
    const int before_revision = layer->tile_info(1, 2).revision;
    pic.invalidate_layer(layer);
    EXPECT_EQ(pic.tile_info(1, 2)->flags, 1);
    EXPECT_EQ(pic.tile_counter(1, 2), before_counter + 1);
    // The counter must rise by exactly one, but the revision only has to grow.
    EXPECT_GT(layer->tile_info(1, 2).revision, before_revision);
    EXPECT_EQ(pic.tile_info(0, 0)->flags, 0);
    EXPECT_EQ(pic.tile_counter(0, 0), 0);

    // A null layer marks the tile for every layer; outside the grid nothing happens.
    pic.invalidate_tile(nullptr, 3, 0);
    EXPECT_EQ(pic.tile_info(3, 0)->flags, 1);
    EXPECT_EQ(layer->tile_info(3, 0).changed, 1);
    // Columns run from 0 to 3, so 4 is the first one outside the grid.
    pic.invalidate_tile(nullptr, 4, 0);
    // The counter of tile (0, 0) was 0 just above, so touching it gives 1; the calls in between
    // left it alone.
    EXPECT_EQ(pic.touch_tile(0, 0)->counter, 1);
}

TEST_F(PictureTest, PushUndoTrimsToTheLimitAndKeepsRedoForTheSavedMarker)
{
    Pic pic(&pools.tiles, 64, 64);
    pic.history.redo_stack.push_back(new c_undo_none);
    pic.mark_saved();
    EXPECT_EQ(pic.history.redo_stack.size(), 1);
    pic.push_undo(nullptr, 0);
    // The starting record plus one: mark_saved and the push of null add a single record between
    // them.
    EXPECT_EQ(pic.history.undo_stack.size(), 2);
    pic.push_undo(new UndoNewLayer2(nullptr), 0);
    // A real record starts a new line of history, so the redo records are dropped.
    EXPECT_EQ(pic.history.redo_stack.size(), 0);

    const int limit = undo_count_in_force;
    for (int i = 0; i < limit + 5; ++i)
        pic.push_undo(new UndoNewLayer2(nullptr), 0);
    // The stack held 3 records before the loop and would reach limit + 8, so the 7 oldest go. The
    // starting UNDO_NONE record is among them, as the next check shows.
    EXPECT_EQ(pic.history.undo_stack.size(), limit + 1);
    EXPECT_NE(pic.history.undo_stack.at(0)->type, UNDO_NONE);
    UndoData* top = pic.history.undo_stack.back();
    // Popping hands the record to the caller, who then has to delete it.
    EXPECT_EQ(pic.pop_undo(), top);
    delete top;
}

TEST_F(PictureTest, PictureWithoutStrokesHasNoNearestStroke)
{
    Pic pic(&pools.tiles, 64, 64);
    EXPECT_EQ(pic.nearest_vector_stroke(c_dpoint()), nullptr);
    // A new layer without strokes must give the same null answer as a picture without layers.
    pic.new_layer(0);
    EXPECT_EQ(pic.nearest_vector_stroke(c_dpoint(5, 5)), nullptr);
}
