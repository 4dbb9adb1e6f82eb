// Floating selections and clips: the pixel rules of copy, erase and lift, lifting, moving and
// committing on a layer and on a folder with one undo step, pastes, cuts, the free-transform
// commit, and the picture letting go of its floating record before the history deletes it.
#include "selection_test_util.h"

#include "document/clip_object.h"
#include "document/undo_floating.h"
#include "document/undo_layer.h"
#include "foundation/params.h"
#include "raster/image_object.h"
#include "tests/document/doc_test_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace paint;
using qvtest::Pixel;
using qvtest::make_pixel;
using seltest::Doc;

namespace {

constexpr int A = PIXEL_BYTES - 1;

Pixel pixel_of(const Tile* tile, int x, int y)
{
    c_tile_reader r(tile);
    Pixel p{};
    if (r.pixels)
        std::memcpy(p.data(), r.pixel(x, y), p.size());
    return p;
}

void put_pixel(Layer* layer, int x, int y, const Pixel& p)
{
    layer->image->raster->ensure_tile(x / 64, y / 64, 0);
    c_tile_access w(layer->raster_tile(x / 64, y / 64));
    std::memcpy(w.pixel(x % 64, y % 64), p.data(), p.size());
}

// Every tile of the layer: its bytes, or nothing for a tile without buffer.
using Snapshot = std::vector<std::vector<unsigned char>>;
Snapshot snapshot(const Pic& pic, const Layer* layer)
{
    Snapshot out;
    for (int ty = 0; ty < pic.tiles_down; ++ty)
        for (int tx = 0; tx < pic.tiles_across; ++tx) {
            c_tile_reader r(layer->find_raster_tile(tx, ty));
            out.emplace_back(r.pixels ? std::vector<unsigned char>(r.pixels, r.pixels + r.count)
                                      : std::vector<unsigned char>());
        }
    return out;
}

// A pattern tile: colour from the position, alpha 255 on most pixels.
void pattern_tile(Layer* layer, int tx, int ty, int seed)
{
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            put_pixel(layer, tx * 64 + x, ty * 64 + y,
                      make_pixel(x + seed, y * 2, seed * 3, (x + y) % 5 ? 255 : 90));
}

std::string thrown(const std::function<void()>& op)
{
    try {
        op();
    } catch (const char* text) {
        return text;
    }
    return "no exception";
}

// Listener calls as text, in order.
class Recorder : public PicListener {
public:
    Recorder() : PicListener("recorder") {}
    void on_about_to_change() override { calls.push_back("push"); }
    void on_layer_added(Layer*) override { calls.push_back("added"); }
    void on_current_layer_changed(Layer*, Layer*) override { calls.push_back("current"); }
    std::vector<std::string> calls;
};

} // namespace

// Selection byte s over layer alpha a: the clip gets (a s 257 + 255) >> 16, the floating object
// a s / 255 and the layer keeps a (255 - s) / 255; erasing leaves a (255 - s) / 255 too.  The
// colour bytes are copied unchanged.
TEST(FloatingPixels, CopyEraseAndLiftFollowTheirRulesAndUndoRestoresTheLayer)
{
    struct Case {
        int alpha, sel, clip, lifted, left;
    };
    const Case cases[] = {
        {255, 128, 128, 128, 127}, {255, 255, 255, 255, 0}, {255, 0, 0, 0, 255}, {200, 100, 78, 78, 121},
        {1, 255, 1, 1, 0},         {100, 1, 0, 0, 99},      {64, 192, 48, 48, 15},
    };
    const int n = static_cast<int>(sizeof cases / sizeof cases[0]);
    Doc doc(100, 100);
    Pic& pic = doc.pic;
    for (int i = 0; i < n; ++i) {
        put_pixel(doc.layer, i, 3, make_pixel(10 + i, 20, 30, cases[i].alpha));
        doc.set(i, 3, static_cast<unsigned char>(cases[i].sel));
    }
    pic.has_selection = true;
    const Snapshot before = snapshot(pic, doc.layer);

    std::unique_ptr<ClipObject> clip(pic.copy_selection());
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->layer, doc.layer);
    EXPECT_EQ(clip->tiles_across(), 2);
    EXPECT_FALSE(tile_has_data(clip->tile_at(1, 0)));
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pixel_of(clip->tile_at(0, 0), i, 3), make_pixel(10 + i, 20, 30, cases[i].clip));
    }
    EXPECT_EQ(snapshot(pic, doc.layer), before); // copying leaves the layer alone

    pic.float_selection();
    ASSERT_TRUE(pic.floating);
    EXPECT_EQ(pic.history.undo_stack.back()->type, UNDO_MOVE_SELECT);
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pixel_of(pic.floating->tile_at(0, 0), i, 3), make_pixel(10 + i, 20, 30, cases[i].lifted));
        EXPECT_EQ(pixel_of(doc.layer->raster_tile(0, 0), i, 3), make_pixel(10 + i, 20, 30, cases[i].left));
    }
    // Undo commits the object, then takes the whole move back.
    EXPECT_EQ(pic.undo(), UNDO_MOVE_SELECT);
    EXPECT_FALSE(pic.floating);
    EXPECT_EQ(snapshot(pic, doc.layer), before);

    pic.erase_selection();
    EXPECT_EQ(pic.history.undo_stack.back()->type, UNDO_PAINT);
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pixel_of(doc.layer->raster_tile(0, 0), i, 3), make_pixel(10 + i, 20, 30, cases[i].left));
    }
    EXPECT_EQ(pic.undo(), UNDO_PAINT);
    EXPECT_EQ(snapshot(pic, doc.layer), before);
}

TEST(FloatingPixels, OneBitLayerLiftsAndCommitsBackInItsOwnKind)
{
    Doc doc(64, 64);
    const unsigned char kind[4] = {LAYER_KIND_1BIT, 200, 100, 50};
    doc.layer->set_kind(kind);
    doc.layer->image->raster->ensure_tile(0, 0, 0);
    {
        c_tile_access w(doc.layer->raster_tile(0, 0));
        for (int y = 0; y < 64; ++y)
            w.pixel(y, y)[A] = 255; // a diagonal
    }
    const Snapshot before = snapshot(doc.pic, doc.layer);
    doc.pic.float_selection();
    EXPECT_EQ(doc.pic.floating->tile_at(0, 0)->kind, TILE_KIND_1BIT);
    doc.pic.move_floating(1, 0);
    doc.pic.commit_floating();
    EXPECT_EQ(doc.layer->raster_tile(0, 0)->kind, TILE_KIND_1BIT);
    EXPECT_EQ(pixel_of(doc.layer->raster_tile(0, 0), 6, 5)[A], 255);
    EXPECT_EQ(pixel_of(doc.layer->raster_tile(0, 0), 5, 5)[A], 0);
    doc.pic.undo();
    EXPECT_EQ(snapshot(doc.pic, doc.layer), before);
}

TEST(Floating, LayerLiftsMovesCommitsAndOneStepUndoesAndRedoesTheMove)
{
    Doc doc(100, 100);
    Pic& pic = doc.pic;
    pattern_tile(doc.layer, 0, 0, 1);
    pattern_tile(doc.layer, 0, 1, 2);
    const Snapshot before = snapshot(pic, doc.layer);
    const std::vector<unsigned char> tile00 = before[0];

    const int pushes = doc.probe.pushes;
    CPicture& iface = pic;
    iface.float_selection(); // no selection: the whole layer
    ASSERT_TRUE(pic.floating);
    EXPECT_EQ(doc.probe.pushes, pushes + 1);
    auto* record = static_cast<UndoMoveSelect*>(pic.history.floating_record);
    ASSERT_EQ(record, pic.history.undo_stack.back());
    EXPECT_FALSE(tile_has_data(doc.layer->find_raster_tile(0, 0)));

    pic.move_floating(64, 0);
    EXPECT_EQ(record->x, 64);
    EXPECT_EQ(record->y, 0);
    // Moving to where it lies already touches nothing, the record included.
    record->x = 77;
    std::vector<int> counters;
    for (int i = 0; i < pic.tile_states->count; ++i)
        counters.push_back(pic.tile_states->records[i].counter);
    pic.move_floating(64, 0);
    EXPECT_EQ(record->x, 77);
    for (int i = 0; i < pic.tile_states->count; ++i)
        EXPECT_EQ(pic.tile_states->records[i].counter, counters[static_cast<size_t>(i)]);
    record->x = 64;

    const int steps = pic.history.undo_stack.size();
    iface.commit_floating();
    EXPECT_EQ(doc.probe.pushes, pushes + 1);
    EXPECT_FALSE(pic.floating);
    EXPECT_EQ(pic.history.undo_stack.size(), steps); // the lift's record holds the whole move
    const Snapshot moved = snapshot(pic, doc.layer);
    EXPECT_EQ(moved[1], tile00);
    EXPECT_TRUE(moved[0].empty());

    EXPECT_EQ(pic.undo(), UNDO_MOVE_SELECT);
    EXPECT_EQ(snapshot(pic, doc.layer), before);
    EXPECT_EQ(pic.redo(), REDO_MOVE_SELECT);
    EXPECT_EQ(snapshot(pic, doc.layer), moved);
    EXPECT_EQ(pic.undo(), UNDO_MOVE_SELECT);
    EXPECT_EQ(snapshot(pic, doc.layer), before);
}

TEST(Floating, FolderWithNestedFolderMovesEveryLayerAsOneStep)
{
    Doc doc(100, 130);
    Pic& pic = doc.pic;
    auto add = [&](int section) {
        Layer* layer = pic.layers->insert_new_layer(pic.layer_count());
        layer->section = section;
        return layer;
    };
    Layer* outside = doc.layer;
    add(SECTION_FOLDER_END);
    add(SECTION_FOLDER_END);
    Layer* b = add(SECTION_LAYER);
    Layer* inner = add(SECTION_OPEN_FOLDER);
    Layer* a = add(SECTION_LAYER);
    Layer* folder = add(SECTION_OPEN_FOLDER);
    pic.rebuild_layer_tree();
    ASSERT_TRUE(is_layer_inside(folder, b));
    ASSERT_TRUE(is_layer_inside(folder, inner));
    ASSERT_FALSE(is_layer_inside(inner, a));
    ASSERT_FALSE(is_layer_inside(nullptr, a));

    pattern_tile(outside, 0, 0, 5);
    pattern_tile(a, 0, 0, 1);
    pattern_tile(b, 0, 1, 2);
    qvtest::paint_left(b, 0, 0, 10, make_pixel(1, 2, 3, 200));
    pic.rebuild_layer_tree();
    pic.set_current_layer(folder);
    auto all = [&] {
        std::vector<Snapshot> out;
        for (int i = 0; i < pic.layer_count(); ++i)
            if (!pic.layer_at(i)->is_folder())
                out.push_back(snapshot(pic, pic.layer_at(i)));
        return out;
    };
    const std::vector<Snapshot> before = all();
    const std::vector<unsigned char> composite = qvtest::Composite(pic, 0, 0).bytes();

    const int steps = pic.history.undo_stack.size();
    const int pushes = doc.probe.pushes;
    CPicture& iface = pic; // the move tool's calls
    iface.float_selection();
    ASSERT_TRUE(pic.floating);
    EXPECT_EQ(pic.floating->layer, folder);
    EXPECT_EQ(pic.history.floating_record, nullptr);
    EXPECT_EQ(pic.history.undo_stack.size(), steps);
    iface.move_floating(64, 0);
    iface.commit_floating();
    EXPECT_EQ(doc.probe.pushes, pushes + 1); // the group is the only record pushed
    ASSERT_EQ(pic.history.undo_stack.size(), steps + 1);
    ASSERT_EQ(pic.history.undo_stack.back()->type, UNDO_SET);
    const auto* group = static_cast<UndoSet*>(pic.history.undo_stack.back());
    EXPECT_EQ(group->records.size(), 5); // both end markers, b, the inner folder, a
    for (int i = 0; i < group->records.size(); ++i)
        EXPECT_EQ(group->records.at(i)->type, UNDO_MOVE_SELECT2);

    const std::vector<Snapshot> after = all();
    EXPECT_EQ(snapshot(pic, a)[1], before[4][0]);
    EXPECT_EQ(snapshot(pic, b)[3], before[3][2]);
    EXPECT_EQ(snapshot(pic, outside), before[0]);

    EXPECT_EQ(pic.undo(), UNDO_SET);
    EXPECT_EQ(all(), before);
    EXPECT_EQ(qvtest::Composite(pic, 0, 0).bytes(), composite);
    EXPECT_EQ(pic.redo(), UNDO_SET);
    EXPECT_EQ(all(), after);
    EXPECT_EQ(pic.undo(), UNDO_SET);
    EXPECT_EQ(all(), before);
}

TEST(Floating, PasteFromALargerPictureKeepsTheTilesThatFitAsOneStep)
{
    Doc doc(100, 100);
    Pic big(&doc.app.tiles, 300, 300);
    Layer* source = big.new_layer(0);
    big.set_current_layer(source);
    pattern_tile(source, 0, 0, 1);
    pattern_tile(source, 1, 1, 2);
    pattern_tile(source, 4, 4, 3);
    big.select_all();
    std::unique_ptr<ClipObject> clip(big.copy_selection());
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->tiles_across(), 5);

    Recorder recorder;
    doc.pic.add_listener(&recorder);
    CPicture* pic = &doc.pic; // through the picture interface
    const int steps = doc.pic.history.undo_stack.size();
    Layer* pasted = pic->paste_as_layer(clip.get());
    doc.pic.remove_listener(&recorder);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"added", "push", "current"}));
    EXPECT_EQ(pic->get_current_layer(), pasted);
    EXPECT_EQ(doc.pic.index_of_layer(pasted), 1);
    EXPECT_EQ(doc.pic.history.undo_stack.size(), steps + 1);
    EXPECT_EQ(doc.pic.history.undo_stack.back()->type, UNDO_NEW_LAYER);
    const Snapshot got = snapshot(doc.pic, pasted);
    EXPECT_EQ(got[0], snapshot(big, source)[0]);
    EXPECT_EQ(got[3], snapshot(big, source)[6]);
    EXPECT_TRUE(got[1].empty());
    EXPECT_TRUE(got[2].empty());
    // One undo step takes the pasted layer out again.
    EXPECT_EQ(doc.pic.undo(), UNDO_NEW_LAYER);
    EXPECT_EQ(doc.pic.layer_count(), 1);
    EXPECT_EQ(doc.pic.get_current_layer(), doc.layer);
}

TEST(Floating, CutCopiesAndErasesOnlyWhatTheSelectionReaches)
{
    Doc doc(100, 100);
    Pic& pic = doc.pic;
    pattern_tile(doc.layer, 0, 0, 1);
    const Snapshot before = snapshot(pic, doc.layer);

    // Inverting an empty selection fills the mask but sets no selection: nothing is copied,
    // so nothing may be erased.
    pic.invert_selection();
    const int steps = pic.history.undo_stack.size();
    EXPECT_EQ(pic.copy_selection(), nullptr);
    EXPECT_EQ(pic.cut_selection(), nullptr);
    EXPECT_EQ(snapshot(pic, doc.layer), before);
    EXPECT_EQ(pic.history.undo_stack.size(), steps);

    // A selection that reaches no pixels copies an empty clip and erases nothing either.
    pic.undo();
    const int base = pic.history.undo_stack.size();
    for (int y = 70; y < 80; ++y)
        for (int x = 70; x < 80; ++x)
            doc.set(x, y, 255);
    pic.has_selection = true;
    std::unique_ptr<ClipObject> empty(pic.cut_selection());
    ASSERT_TRUE(empty);
    EXPECT_EQ(pic.history.undo_stack.size(), base);

    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            doc.set(x, y, 255);
    std::unique_ptr<ClipObject> clip(pic.cut_selection());
    ASSERT_TRUE(clip);
    EXPECT_EQ(pixel_of(clip->tile_at(0, 0), 3, 3), make_pixel(4, 6, 3, 255));
    EXPECT_EQ(pixel_of(clip->tile_at(0, 0), 21, 20)[A], 0);
    EXPECT_EQ(pixel_of(doc.layer->raster_tile(0, 0), 3, 3), make_pixel(4, 6, 3, 0));
    EXPECT_EQ(pixel_of(doc.layer->raster_tile(0, 0), 21, 20)[A], 255);
    EXPECT_EQ(pic.history.undo_stack.size(), base + 1);
    pic.undo();
    EXPECT_EQ(snapshot(pic, doc.layer), before);
}

// The history may delete the lift's record while the object floats (it trims its oldest
// steps); the picture commits the object into the record first and then forgets it, so that
// later moves and commits never reach a deleted record.
TEST(Floating, RecordTrimmedFromTheHistoryIsNeverWrittenAfterwards)
{
    Doc doc(100, 100);
    Pic& pic = doc.pic;
    pattern_tile(doc.layer, 0, 0, 1);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            doc.set(x, y, 255);
    pic.has_selection = true;
    pic.float_selection();
    pic.move_floating(64, 0);
    // New layers do not commit the floating object; enough of them push its record out.
    for (int i = 0; i < undo_count_in_force + 3; ++i)
        pic.new_layer(pic.layer_count());
    EXPECT_EQ(pic.floating, nullptr);
    EXPECT_EQ(pic.history.floating_record, nullptr);
    const Snapshot committed = snapshot(pic, doc.layer);
    EXPECT_FALSE(committed[1].empty());
    pic.move_floating(10, 0);
    pic.commit_floating();
    EXPECT_EQ(snapshot(pic, doc.layer), committed);
    pic.float_selection();
    pic.clear_undo(); // the same when the whole history goes
    EXPECT_EQ(pic.floating, nullptr);
    EXPECT_EQ(pic.history.floating_record, nullptr);
}

TEST(Floating, TransformedResultMergesIntoThePaintRecordWhichIsThenForgotten)
{
    Doc doc(100, 100);
    Pic& pic = doc.pic;
    pattern_tile(doc.layer, 0, 0, 1);
    const Snapshot before = snapshot(pic, doc.layer);
    EXPECT_EQ(thrown([&] { pic.commit_floating_copy(); }), "no exception"); // nothing pasted

    auto* result = new FloatObject(&pic);
    result->layer = doc.layer;
    result->tiles->ensure_tile(0, 0);
    fill_tile(result->tile_at(0, 0), 9, 9, 9, 255);
    result->x = 32;
    pic.pasted_floating = result;
    EXPECT_EQ(thrown([&] { pic.commit_floating_copy(); }), "error");
    ASSERT_EQ(pic.pasted_floating, result);

    std::unique_ptr<UndoPaintData> record(new UndoPaintData(pic.tile_mgr, pic.tiles_across, pic.tiles_down));
    record->layer = doc.layer;
    pic.open_paint_record = record.get();
    pic.commit_floating_copy();
    EXPECT_EQ(pic.pasted_floating, nullptr);
    EXPECT_EQ(pic.open_paint_record, nullptr);
    EXPECT_EQ(pixel_of(doc.layer->raster_tile(0, 0), 40, 0), make_pixel(9, 9, 9, 255));
    EXPECT_EQ(pixel_of(doc.layer->raster_tile(1, 0), 5, 0), make_pixel(9, 9, 9, 255));
    EXPECT_TRUE(record->is_saved(0, 0));
    EXPECT_TRUE(record->is_saved(1, 0));
    // Pushed and undone by its owner, the record gives the layer back.
    pic.push_undo(record.release(), 0);
    pic.undo();
    EXPECT_EQ(snapshot(pic, doc.layer), before);
}

TEST(Floating, OperationsWithoutALayerOrRecordThrowErrorAndChangeNothing)
{
    qvtest::AppFixture app;
    Pic pic(&app.tiles, 100, 100);
    ClipObject clip(&pic);
    EXPECT_EQ(thrown([&] { pic.copy_selection(); }), "error");
    EXPECT_EQ(thrown([&] { pic.cut_selection(); }), "error");
    EXPECT_EQ(thrown([&] { pic.erase_selection(); }), "error");
    EXPECT_EQ(thrown([&] { pic.paste_as_layer(&clip); }), "error");
    EXPECT_EQ(thrown([&] { pic.do_float_selection(); }), "error");
    EXPECT_EQ(thrown([&] { pic.move_layer_selection(nullptr, 1, 1); }), "error");
    EXPECT_EQ(thrown([&] { pic.float_selection(); }), "no exception");
    EXPECT_EQ(pic.layer_count(), 0);
    EXPECT_EQ(pic.floating, nullptr);
    EXPECT_EQ(pic.history.undo_stack.size(), 1);
    EXPECT_EQ(thrown([&] { pic.commit_floating(); }), "no exception"); // nothing floats

    // A plain layer's object with neither its own record nor a paint record cannot merge.
    Layer* layer = pic.new_layer(0);
    pic.floating = new FloatObject(&pic);
    pic.floating->layer = layer;
    EXPECT_EQ(thrown([&] { pic.commit_floating(); }), "error");
    EXPECT_NE(pic.floating, nullptr);
}
