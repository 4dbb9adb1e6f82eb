// Edits and undo: strokes painted through commit_area and the working canvas as a brush paints
// them, the records they leave, undo and redo restoring tiles exactly, layer-mask editing,
// selection edits, the undo limit and the saved marker, the command bracket, and the picture
// staying consistent when painting, writing back or applying fails.
#include "document/stroke_source.h"
#include "tests/support/app_pools.h"
#include "tests/support/processors.h"
#include "document/command_handler.h"
#include "document/edit_scope.h"
#include "document/paper.h"
#include "document/picture.h"
#include "document/undo.h"
#include "document/undo_paint.h"
#include "document/undo_selection.h"
#include "document/undo_stack.h"
#include "foundation/config.h"
#include "foundation/params.h"
#include "platform/mmsystem.h"
#include "raster/layer.h"
#include "raster/layer_storage.h"
#include "raster/tile_mgr.h"
#include "raster/tiles.h"
#include "seams/app/tool_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace paint;

namespace {

using Pools = qvtest::AppFixture;

// The whole state of one tile record.
struct TileState {
    bool has_data = false;
    int size = 0;
    int encoding = 0;
    int kind = 0;
    unsigned char color[3] = {0, 0, 0};
    std::vector<unsigned char> bytes;

    bool operator==(const TileState& o) const
    {
        return has_data == o.has_data && size == o.size && encoding == o.encoding && kind == o.kind &&
               std::memcmp(color, o.color, 3) == 0 && bytes == o.bytes;
    }
};

template <int S, int N>
TileState state_of(const t_tile<S, N>* t)
{
    TileState s;
    s.has_data = t->data != nullptr;
    s.size = t->size;
    s.encoding = t->encoding;
    s.kind = t->kind;
    std::memcpy(s.color, t->color, 3);
    if (t->data)
        s.bytes.assign(t->data, t->data + t->size);
    return s;
}

// Every colour tile of a layer, or every mask tile (empty when it has no mask).
std::vector<TileState> snapshot(const Pic& pic, const Layer* layer)
{
    std::vector<TileState> out;
    for (int ty = 0; ty < pic.tiles_down; ++ty)
        for (int tx = 0; tx < pic.tiles_across; ++tx)
            out.push_back(state_of(layer->raster_tile(tx, ty)));
    return out;
}
// True when every colour tile of the layer is in the state recorded, without copying.
bool unchanged(const Pic& pic, const Layer* layer, const std::vector<TileState>& states)
{
    for (int ty = 0; ty < pic.tiles_down; ++ty)
        for (int tx = 0; tx < pic.tiles_across; ++tx) {
            const Tile* t = layer->raster_tile(tx, ty);
            const TileState& s = states[static_cast<size_t>(tx + ty * pic.tiles_across)];
            if (s.has_data != (t->data != nullptr) || s.size != t->size || s.encoding != t->encoding ||
                s.kind != t->kind || std::memcmp(s.color, t->color, 3) != 0 ||
                (t->data && std::memcmp(s.bytes.data(), t->data, static_cast<size_t>(t->size)) != 0))
                return false;
        }
    return true;
}

std::vector<TileState> mask_snapshot(const Pic& pic, const Layer* layer)
{
    std::vector<TileState> out;
    if (!layer->mask)
        return out;
    for (int ty = 0; ty < pic.tiles_down; ++ty)
        for (int tx = 0; tx < pic.tiles_across; ++tx)
            out.push_back(state_of(layer->mask->get_tile(tx, ty)));
    return out;
}

// Fills a layer tile with a pattern that depends on its place, so that tiles differ.
void fill_pattern(Layer* layer, int tx, int ty, int seed)
{
    layer->image->raster->ensure_tile(tx, ty, 0);
    c_tile_access w(layer->raster_tile(tx, ty));
    for (int y = 0; y < TILE_SIZE; ++y)
        for (int x = 0; x < TILE_SIZE; ++x) {
            unsigned char* p = w.pixel(x, y);
            for (int c = 0; c < PIXEL_BYTES - 1; ++c)
                p[c] = static_cast<unsigned char>(seed * 7 + tx * 13 + ty * 29 + x * (c + 1) + y);
            p[PIXEL_BYTES - 1] = static_cast<unsigned char>(x < 32 ? 255 : 100 + (seed & 63));
        }
}

// A round dab, as a brush places it: the rectangle is announced, then the disc is painted into
// the working canvas (or, in layer-mask editing, into its alpha).
struct Dab {
    int x, y, r;
};

void paint_dab(Pic& pic, const Dab& d, int value)
{
    pic.commit_area(d.x - d.r, d.y - d.r, 2 * d.r + 1, 2 * d.r + 1);
    be_bitmap* bmp = pic.paper->bitmap;
    for (int y = d.y - d.r; y <= d.y + d.r; ++y)
        for (int x = d.x - d.r; x <= d.x + d.r; ++x) {
            if (x < 0 || y < 0 || x >= pic.width || y >= pic.height)
                continue;
            if ((x - d.x) * (x - d.x) + (y - d.y) * (y - d.y) > d.r * d.r)
                continue;
            std::uint16_t* p = bmp->pixel(x, y);
            if (pic.mask_edit_mode) {
                p[PAPER_ALPHA] = static_cast<std::uint16_t>(value << 8);
                continue;
            }
            p[PAPER_ALPHA] = 65280;
            p[PAPER_BLUE] = static_cast<std::uint16_t>(value << 8);
            p[PAPER_GREEN] = static_cast<std::uint16_t>((255 - value) << 8);
            p[PAPER_RED] = static_cast<std::uint16_t>((value / 2) << 8);
        }
}

// Tiles under the dabs' rectangles, clipped to the picture.
std::set<std::pair<int, int>> tiles_of(const Pic& pic, const std::vector<Dab>& dabs)
{
    std::set<std::pair<int, int>> out;
    for (const Dab& d : dabs) {
        const int l = std::max(d.x - d.r, 0), t = std::max(d.y - d.r, 0);
        const int r = std::min(d.x + d.r + 1, pic.width), b = std::min(d.y + d.r + 1, pic.height);
        if (r <= l || b <= t)
            continue;
        for (int ty = t / 64; ty <= (b - 1) / 64; ++ty)
            for (int tx = l / 64; tx <= (r - 1) / 64; ++tx)
                out.insert({tx, ty});
    }
    return out;
}

std::set<std::pair<int, int>> saved_tiles(const UndoPaintData* rec, bool mask)
{
    std::set<std::pair<int, int>> out;
    for (int ty = 0; ty < rec->down(); ++ty)
        for (int tx = 0; tx < rec->across(); ++tx)
            if (mask ? rec->is_mask_saved(tx, ty) : rec->is_saved(tx, ty))
                out.insert({tx, ty});
    return out;
}

// A long wavy stroke across the picture.
std::vector<Dab> wave(int width, int height, int step, int radius)
{
    std::vector<Dab> dabs;
    for (int x = -radius; x < width + radius; x += step) {
        const double t = static_cast<double>(x) / width;
        const int y = static_cast<int>(height * (0.5 + 0.4 * std::sin(t * 6.2831853 * 2.5)));
        dabs.push_back({x, y, radius});
    }
    return dabs;
}

// A stroke as one edit, through the scope a tool uses.
void stroke(Pic& pic, const std::vector<Dab>& dabs, int value, int tool = TOOL_BRUSH)
{
    c_edit_scope edit(&pic, nullptr, tool);
    for (const Dab& d : dabs)
        paint_dab(pic, d, value);
    edit.end();
}

// A picture with one current layer and an untouched history.
struct Doc {
    Doc(int w, int h) : pic(&pools.tiles, w, h)
    {
        layer = pic.new_layer(0);
        pic.set_current_layer(layer);
        pic.rebuild_layer_tree();
        pic.clear_undo();
        // As a picture just opened: its layers are what its file holds.
        pic.history.bottom_is_clean = true;
    }
    Pools pools;
    Pic pic;
    Layer* layer;
};

struct CountedRecord : UndoData {
    CountedRecord(int code, int* deaths_) : deaths(deaths_) { type = code; }
    ~CountedRecord() override { ++*deaths; }
    int* deaths;
};

// Makes every tile allocation from the C runtime fail for its scope, after emptying the
// pool's free list so that the pool has to ask for memory.
class NoTileMemory {
public:
    explicit NoTileMemory(TileMgr& pool) : pool_(pool), hold_(&pool, 64, 64)
    {
        for (int i = 0; pool.free_raw_blocks() > 0; ++i)
            pool.alloc_tile(hold_.get_tile(i % 64, i / 64));
        set_tile_malloc_hook([](std::size_t) -> void* { return nullptr; });
    }
    ~NoTileMemory() { set_tile_malloc_hook(nullptr); }

private:
    TileMgr& pool_;
    Tiles hold_;
};

} // namespace

// ---- Strokes, records, undo and redo ------------------------------------------------------------

TEST(Edits, LongStrokeOnLargeLayerUndoRedoExact)
{
    Doc doc(4096, 4096);
    Pic& pic = doc.pic;
    // Content in a scattered fifth of the tiles, one of them compressed; the rest empty.
    for (int ty = 0; ty < pic.tiles_down; ++ty)
        for (int tx = 0; tx < pic.tiles_across; ++tx)
            if ((tx + 2 * ty) % 5 == 0)
                fill_pattern(doc.layer, tx, ty, 3);
    {
        Tile* flat = doc.layer->raster_tile(10, 20);
        doc.layer->image->raster->ensure_tile(10, 20, 0);
        fill_tile(flat, 40, 50, 60, 255);
        compress(flat);
        ASSERT_EQ(flat->encoding, TILE_RLE);
    }
    const std::vector<TileState> before = snapshot(pic, doc.layer);

    const std::vector<Dab> dabs = wave(pic.width, pic.height, 6, 21);
    const std::set<std::pair<int, int>> touched = tiles_of(pic, dabs);
    ASSERT_GT(touched.size(), 150u);
    stroke(pic, dabs, 200);

    // One step, holding exactly the touched tiles, for the current layer.
    ASSERT_EQ(pic.history.undo_stack.size(), 2);
    ASSERT_EQ(pic.history.undo_stack.back()->type, UNDO_PAINT);
    auto* rec = static_cast<UndoPaintData*>(pic.history.undo_stack.back());
    EXPECT_EQ(rec->layer, doc.layer);
    EXPECT_EQ(saved_tiles(rec, false), touched);
    EXPECT_FALSE(rec->has_mask_grids());
    EXPECT_EQ(pic.edit_mode, 0);
    EXPECT_TRUE(pic.can_undo());
    EXPECT_FALSE(pic.can_redo());

    const std::vector<TileState> after = snapshot(pic, doc.layer);
    for (int ty = 0; ty < pic.tiles_down; ++ty)
        for (int tx = 0; tx < pic.tiles_across; ++tx) {
            const size_t i = static_cast<size_t>(tx + ty * pic.tiles_across);
            if (!touched.count({tx, ty}))
                EXPECT_EQ(after[i], before[i]) << tx << "," << ty;
            else
                EXPECT_TRUE(after[i].has_data) << tx << "," << ty;
        }
    ASSERT_FALSE(after == before);

    EXPECT_EQ(pic.undo(), UNDO_PAINT);
    ASSERT_TRUE(snapshot(pic, doc.layer) == before);
    EXPECT_TRUE(pic.can_redo());
    EXPECT_FALSE(pic.can_undo());

    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(pic.redo(), UNDO_PAINT) << i;
        ASSERT_TRUE(unchanged(pic, doc.layer, after)) << "redo " << i;
        ASSERT_EQ(pic.undo(), UNDO_PAINT) << i;
        ASSERT_TRUE(unchanged(pic, doc.layer, before)) << "undo " << i;
    }
    EXPECT_EQ(pic.history.undo_stack.size(), 1);
    EXPECT_EQ(pic.history.redo_stack.size(), 1);
    EXPECT_TRUE(Pic::is_unmodified(&pic));
}

TEST(Edits, TileSavedOncePerEditAndAgainInTheNext)
{
    Doc doc(300, 200);
    Pic& pic = doc.pic;
    fill_pattern(doc.layer, 1, 1, 1);
    const std::vector<TileState> original = snapshot(pic, doc.layer);

    // Two dabs inside one tile: one saved tile.
    stroke(pic, {{70, 70, 5}, {100, 100, 5}, {80, 90, 3}}, 10);
    auto* first = static_cast<UndoPaintData*>(pic.history.undo_stack.back());
    EXPECT_EQ(first->saved_count(), 1);
    EXPECT_TRUE(first->is_saved(1, 1));
    const std::vector<TileState> once = snapshot(pic, doc.layer);

    // The same tile in the next edit is saved again, holding the first stroke's result.
    stroke(pic, {{90, 90, 4}}, 90);
    auto* second = static_cast<UndoPaintData*>(pic.history.undo_stack.back());
    EXPECT_EQ(second->saved_count(), 1);
    EXPECT_TRUE(state_of(second->tile_at(1, 1)) == once[1 + 1 * pic.tiles_across]);

    // An edit closed at once pushes a record without saved tiles.
    pic.begin_edit(nullptr, TOOL_BRUSH);
    pic.end_edit();
    EXPECT_EQ(pic.history.undo_stack.back()->type, UNDO_PAINT);
    EXPECT_EQ(static_cast<UndoPaintData*>(pic.history.undo_stack.back())->saved_count(), 0);

    EXPECT_EQ(pic.undo(), UNDO_PAINT);
    EXPECT_EQ(pic.undo(), UNDO_PAINT);
    EXPECT_TRUE(snapshot(pic, doc.layer) == once);
    EXPECT_EQ(pic.undo(), UNDO_PAINT);
    EXPECT_TRUE(snapshot(pic, doc.layer) == original);
    EXPECT_EQ(pic.undo(), 0); // the empty record stays
    EXPECT_EQ(pic.history.undo_stack.size(), 1);
}

TEST(Edits, CommitAreaClipsToThePicture)
{
    Doc doc(200, 130); // 4 x 3 tiles, the last column and row partial
    Pic& pic = doc.pic;
    pic.begin_edit(nullptr, TOOL_BRUSH);
    auto* rec = pic.open_paint_record;
    ASSERT_NE(rec, nullptr);
    pic.commit_area(-500, -500, 100, 100); // wholly outside
    pic.commit_area(300, 0, 10, 10);
    pic.commit_area(10, 10, 0, 50);        // empty
    EXPECT_EQ(rec->saved_count(), 0);
    pic.commit_area(150, 120, 10000, 10000); // crosses the right and bottom edges
    EXPECT_EQ(saved_tiles(rec, false), (std::set<std::pair<int, int>>{{2, 1}, {3, 1}, {2, 2}, {3, 2}}));
    // While the edit is open undo, redo and layer changes are refused.
    Layer* other = pic.new_layer(1);
    pic.set_current_layer(other);
    EXPECT_EQ(pic.get_current_layer(), doc.layer);
    EXPECT_FALSE(pic.can_undo());
    EXPECT_EQ(pic.undo(), 0);
    EXPECT_EQ(pic.redo(), 0);
    pic.end_edit();

    // With no edit open nothing is saved or loaded for painting.
    pic.commit_area(0, 0, 200, 130);
    EXPECT_EQ(pic.paper->tile_state(0, 0), PAPER_NOT_LOADED);
}

TEST(Edits, ToolsWithoutAnEditKindAreRefused)
{
    Doc doc(64, 64);
    Pic& pic = doc.pic;
    for (int tool : {0, 1, 4, 9, 11, 12, 15, 16, 17, 29, 33, 36}) {
        try {
            pic.begin_edit(nullptr, tool);
            ADD_FAILURE() << "tool " << tool << " opened an edit";
        } catch (const char* text) {
            EXPECT_STREQ(text, "error");
        }
        EXPECT_EQ(pic.edit_mode, 0) << tool;
        EXPECT_EQ(pic.history.open_record, nullptr) << tool;
    }
    EXPECT_THROW(pic.end_edit(), const char*);
    EXPECT_NO_THROW(pic.finish_edit());
    for (int tool : {2, 3, 8, 34, 5, 6, 7, 35}) {
        pic.begin_edit(nullptr, tool);
        EXPECT_EQ(pic.edit_mode, tool);
        pic.finish_edit();
        EXPECT_EQ(pic.edit_mode, 0);
    }
}

TEST(Edits, StrokeOpacityModeStartsFromAnEmptyCanvas)
{
    struct Case {
        int tool;
        int opacity;
        bool transparent;
        bool mode;
    };
    const Case cases[] = {
        {2, 128, false, true},   // a brush below full stroke opacity
        {2, 256, false, false},  // full
        {2, -1, false, false},   // not below 256 as an unsigned number
        {2, 128, true, false},   // painting with the transparent colour
        {3, 128, false, false},  // the eraser never
        {8, 0, false, false},
    };
    for (const Case& c : cases) {
        Doc doc(200, 100);
        Pic& pic = doc.pic;
        fill_pattern(doc.layer, 0, 0, 6);
        stroke(pic, {{100, 50, 4}}, 10); // leaves tiles loaded
        const auto before = snapshot(pic, doc.layer);
        doc.pools.has_brush = true;
        doc.pools.brush.stroke_opacity = c.opacity;
        doc.pools.transparent = c.transparent;

        pic.begin_edit(nullptr, c.tool);
        EXPECT_EQ(pic.stroke_opacity_mode, c.mode) << c.tool << " " << c.opacity;
        EXPECT_EQ(pic.paper->tile_state(1, 0) == PAPER_NOT_LOADED, c.mode);
        pic.commit_area(10, 10, 1, 1);
        const std::uint16_t* px = pic.paper->bitmap->pixel(10, 10);
        if (c.mode) {
            // Transparent white, not the layer's pixel.
            EXPECT_EQ(px[PAPER_ALPHA], 0);
            EXPECT_EQ(px[PAPER_BLUE], 65535);
        } else {
            EXPECT_EQ(px[PAPER_ALPHA], 255 << 8);
        }
        paint_dab(pic, {20, 20, 6}, 180);
        pic.end_edit();
        if (c.mode) {
            for (int ty = 0; ty < pic.tiles_down; ++ty)
                for (int tx = 0; tx < pic.tiles_across; ++tx) {
                    EXPECT_EQ(pic.paper->tile_state(tx, ty), PAPER_NOT_LOADED);
                }
        }
        // Whatever the write-back made of the stroke, undo gives the tile back as it was.
        EXPECT_FALSE(unchanged(pic, doc.layer, before));
        EXPECT_EQ(pic.undo(), UNDO_PAINT);
        EXPECT_TRUE(unchanged(pic, doc.layer, before));
    }
}

// ---- Layer-mask editing -----------------------------------------------------------------------

TEST(Edits, MaskEditingSavesMaskTilesAndUndoRestoresThem)
{
    Doc doc(640, 512);
    Pic& pic = doc.pic;
    fill_pattern(doc.layer, 2, 2, 5);
    const std::vector<TileState> colour = snapshot(pic, doc.layer);
    ASSERT_FALSE(doc.layer->has_mask());

    doc.pools.mask_editing = true;
    const std::vector<Dab> dabs = wave(pic.width, pic.height, 5, 12);
    stroke(pic, dabs, 0); // hide under the stroke
    doc.pools.mask_editing = false;

    // The layer got a mask; the record holds exactly the touched mask tiles and no colour tile.
    ASSERT_TRUE(doc.layer->has_mask());
    EXPECT_EQ(doc.layer->mask->default_value, 255);
    auto* rec = static_cast<UndoPaintData*>(pic.history.undo_stack.back());
    EXPECT_EQ(saved_tiles(rec, true), tiles_of(pic, dabs));
    EXPECT_EQ(rec->saved_count(), 0);
    EXPECT_TRUE(snapshot(pic, doc.layer) == colour);
    const std::vector<TileState> masked = mask_snapshot(pic, doc.layer);
    // Inside the stroke the mask hides, beside it the new mask shows (255).
    const Dab& d = dabs[dabs.size() / 2];
    EXPECT_EQ(layer_mask_value(doc.layer, d.x, d.y), 0);
    EXPECT_EQ(layer_mask_value(doc.layer, d.x, d.y + d.r + 3), 255);

    EXPECT_EQ(pic.undo(), UNDO_PAINT);
    EXPECT_EQ(layer_mask_value(doc.layer, d.x, d.y), 255);
    for (const TileState& s : mask_snapshot(pic, doc.layer))
        EXPECT_FALSE(s.has_data);
    EXPECT_TRUE(snapshot(pic, doc.layer) == colour);

    // A layer without a mask gets one when mask tiles are restored.
    delete doc.layer->mask;
    doc.layer->mask = nullptr;
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(pic.redo(), UNDO_PAINT);
        ASSERT_TRUE(doc.layer->has_mask());
        ASSERT_TRUE(mask_snapshot(pic, doc.layer) == masked);
        ASSERT_EQ(pic.undo(), UNDO_PAINT);
        ASSERT_EQ(layer_mask_value(doc.layer, d.x, d.y), 255);
    }
    EXPECT_TRUE(snapshot(pic, doc.layer) == colour);
}

TEST(Edits, SwitchingMaskEditingBetweenStrokesReloadsEveryTile)
{
    Doc doc(256, 128);
    Pic& pic = doc.pic;
    stroke(pic, {{30, 30, 10}}, 100);
    EXPECT_EQ(pic.paper->tile_state(0, 0), PAPER_LOADED);
    doc.pools.mask_editing = true;
    pic.begin_edit(nullptr, TOOL_BRUSH);
    doc.pools.mask_editing = false;
    EXPECT_TRUE(pic.mask_edit_mode);
    EXPECT_EQ(pic.paper->tile_state(0, 0), PAPER_NOT_LOADED);
    // A new mask loads fully shown.
    pic.commit_area(0, 0, 1, 1);
    EXPECT_EQ(pic.paper->bitmap->pixel(5, 5)[PAPER_ALPHA], 255 << 8);
    pic.end_edit();
    auto* rec = static_cast<UndoPaintData*>(pic.history.undo_stack.back());
    EXPECT_EQ(rec->saved_mask_count(), 1);
    EXPECT_EQ(rec->saved_count(), 0);
}

// Every pixel of the layer (red, green, blue, alpha) or of its mask, row by row.
std::vector<int> layer_pixels(const Pic& pic, const Layer* layer, bool mask)
{
    std::vector<int> out;
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x) {
            if (mask) {
                out.push_back(layer_mask_value(layer, x, y));
                continue;
            }
            unsigned char px[4];
            layer->get_pixel(px, x, y);
            out.insert(out.end(), px, px + 4);
        }
    return out;
}

// Pixels outside every dab that differ between two layer_pixels listings.
int changed_outside(const Pic& pic, const std::vector<Dab>& dabs, const std::vector<int>& a,
                    const std::vector<int>& b)
{
    const size_t per = a.size() / (static_cast<size_t>(pic.width) * pic.height);
    int changed = 0;
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x) {
            bool painted = false;
            for (const Dab& d : dabs)
                painted = painted || (x - d.x) * (x - d.x) + (y - d.y) * (y - d.y) <= d.r * d.r;
            const size_t i = (static_cast<size_t>(y) * pic.width + x) * per;
            if (!painted && !std::equal(a.begin() + i, a.begin() + i + per, b.begin() + i))
                ++changed;
        }
    return changed;
}

TEST(Edits, AViewUpdateDuringAStrokeOpacityEditLeavesUnpaintedPixelsAsTheyWere)
{
    Doc doc(128, 64);
    Pic& pic = doc.pic;
    fill_pattern(doc.layer, 0, 0, 3);  // alphas 255 and 103
    fill_pattern(doc.layer, 1, 0, 4);
    const std::vector<int> before = layer_pixels(pic, doc.layer, false);
    doc.pools.has_brush = true;
    doc.pools.brush.stroke_opacity = 128;

    // The canvas view updates the area under each screen cell while the stroke goes on.
    const std::vector<Dab> dabs = {{20, 20, 4}, {90, 40, 4}};
    pic.begin_edit(nullptr, TOOL_BRUSH);
    ASSERT_TRUE(pic.stroke_opacity_mode);
    pic.update_area(0, 0, pic.width, pic.height);
    paint_dab(pic, dabs[0], 180);
    pic.update();
    pic.update_area(0, 0, pic.width, pic.height);
    paint_dab(pic, dabs[1], 180);
    pic.update_area(0, 0, pic.width, pic.height);
    pic.end_edit();

    const std::vector<int> after = layer_pixels(pic, doc.layer, false);
    EXPECT_NE(after, before);
    EXPECT_EQ(changed_outside(pic, dabs, before, after), 0);
}

TEST(Edits, AMaskStrokeAfterTheSwitchWentOffAndOnAroundAViewUpdateChangesOnlyPaintedPixels)
{
    Doc doc(192, 64);
    Pic& pic = doc.pic;
    for (int tx = 0; tx < 3; ++tx)
        fill_pattern(doc.layer, tx, 0, tx + 1);
    doc.pools.mask_editing = true;
    stroke(pic, {{30, 30, 5}}, 0);
    doc.pools.mask_editing = false;
    pic.update_area(0, 0, pic.width, pic.height);  // the view loads layer pixels
    doc.pools.mask_editing = true;

    const std::vector<int> before = layer_pixels(pic, doc.layer, true);
    const std::vector<Dab> dabs = {{100, 30, 5}, {40, 30, 5}};
    stroke(pic, dabs, 0);
    doc.pools.mask_editing = false;

    const std::vector<int> after = layer_pixels(pic, doc.layer, true);
    EXPECT_EQ(layer_mask_value(doc.layer, 100, 30), 0);
    EXPECT_EQ(changed_outside(pic, dabs, before, after), 0);
    EXPECT_EQ(layer_mask_value(doc.layer, 150, 30), 255);
}

// ---- Selection edits --------------------------------------------------------------------------

TEST(Edits, SelectionEditUndoSwapsTilesAndFlag)
{
    Doc doc(300, 200);
    Pic& pic = doc.pic;
    c_bitmap_shift<unsigned char>* sel = pic.paper->selection;
    pic.begin_edit(nullptr, TOOL_SELECT_BRUSH);
    pic.commit_area(60, 60, 80, 20); // tiles (0..2, 0..1)
    for (int y = 60; y < 80; ++y)
        for (int x = 60; x < 140; ++x)
            *sel->at(x, y) = 255;
    pic.has_selection = true;
    pic.end_edit();
    auto* rec = static_cast<UndoSelectData*>(pic.history.undo_stack.back());
    ASSERT_EQ(rec->type, UNDO_SELECT);
    EXPECT_EQ(rec->saved_count(), 6);
    EXPECT_EQ(rec->has_selection, 0);

    EXPECT_EQ(pic.undo(), UNDO_SELECT);
    EXPECT_FALSE(pic.has_selection);
    EXPECT_EQ(*sel->at(100, 70), 0);
    EXPECT_EQ(pic.redo(), UNDO_SELECT);
    EXPECT_TRUE(pic.has_selection);
    EXPECT_EQ(*sel->at(100, 70), 255);
    EXPECT_EQ(*sel->at(100, 80), 0);
}

// ---- History ----------------------------------------------------------------------------------

TEST(UndoStack, LimitTrimsTheOldestBeforeEachPush)
{
    Pools pools;
    Pic pic(&pools.tiles, 64, 64);
    const int saved_limit = undo_count_in_force;
    undo_count_in_force = 20;
    int deaths = 0;
    std::vector<UndoData*> pushed;
    for (int i = 0; i < 25; ++i) {
        pushed.push_back(new CountedRecord(UNDO_LAYER_OPACITY, &deaths));
        pic.push_undo(pushed.back(), 0);
    }
    EXPECT_EQ(pic.history.undo_stack.size(), 21);
    EXPECT_EQ(deaths, 4); // with the empty record, the five oldest are gone
    EXPECT_EQ(pic.history.undo_stack.at(0), pushed[4]);
    EXPECT_EQ(pic.history.undo_stack.back(), pushed[24]);
    for (int i = 0; i < pic.history.undo_stack.size(); ++i)
        EXPECT_NE(pic.history.undo_stack.at(i)->type, UNDO_NONE);
    EXPECT_FALSE(Pic::is_unmodified(&pic));
    pic.push_undo(nullptr, 0);
    EXPECT_EQ(pic.history.undo_stack.size(), 21);

    pic.clear_undo();
    EXPECT_EQ(deaths, 25);
    ASSERT_EQ(pic.history.undo_stack.size(), 1);
    EXPECT_EQ(pic.history.undo_stack.at(0)->type, UNDO_NONE);
    EXPECT_TRUE(pic.history.redo_stack.empty());
    EXPECT_FALSE(Pic::is_unmodified(&pic)); // the changes are still unsaved
    undo_count_in_force = saved_limit;
}

TEST(UndoStack, SavedMarkerAndUnmodifiedInBothDirections)
{
    Doc doc(128, 128);
    Pic& pic = doc.pic;
    EXPECT_TRUE(Pic::is_unmodified(&pic));
    EXPECT_FALSE(pic.can_undo());
    EXPECT_EQ(pic.undo(), 0);
    EXPECT_FALSE(Pic::is_unmodified(nullptr));
    EXPECT_FALSE(is_pic_unmodified(nullptr));
    EXPECT_FALSE(is_picture_unmodified2(nullptr));

    // [empty, saved]: undo and redo move only the marker.
    pic.mark_saved();
    EXPECT_TRUE(pic.can_undo());
    EXPECT_EQ(pic.undo(), 0);
    EXPECT_EQ(pic.history.undo_stack.size(), 1);
    EXPECT_TRUE(pic.can_redo());
    EXPECT_EQ(pic.redo(), 0);
    EXPECT_EQ(pic.history.undo_stack.back()->type, UNDO_SAVED);
    EXPECT_TRUE(is_picture_unmodified2(&pic));
    pic.clear_undo();

    stroke(pic, {{20, 20, 8}}, 50);  // A
    const auto at_a = snapshot(pic, doc.layer);
    stroke(pic, {{90, 90, 8}}, 150); // B
    const auto at_b = snapshot(pic, doc.layer);
    EXPECT_FALSE(is_pic_unmodified(&pic));
    pic.mark_saved();
    EXPECT_TRUE(is_pic_unmodified(&pic));
    ASSERT_EQ(pic.history.undo_stack.size(), 4);

    EXPECT_EQ(pic.undo(), UNDO_PAINT); // the marker moves, B is undone
    EXPECT_EQ(pic.history.undo_stack.size(), 2);
    ASSERT_EQ(pic.history.redo_stack.size(), 2);
    EXPECT_EQ(pic.history.redo_stack.at(0)->type, UNDO_SAVED);
    EXPECT_FALSE(Pic::is_unmodified(&pic));
    EXPECT_TRUE(snapshot(pic, doc.layer) == at_a);

    EXPECT_EQ(pic.redo(), UNDO_PAINT); // B again, the marker follows
    EXPECT_TRUE(Pic::is_unmodified(&pic));
    EXPECT_TRUE(pic.history.redo_stack.empty());
    EXPECT_EQ(pic.history.undo_stack.size(), 4);
    EXPECT_TRUE(snapshot(pic, doc.layer) == at_b);

    // Down to the bottom and back up to the saved state.
    EXPECT_EQ(pic.undo(), UNDO_PAINT);
    EXPECT_EQ(pic.undo(), UNDO_PAINT);
    EXPECT_FALSE(Pic::is_unmodified(&pic)); // the empty record on top: not what was saved
    EXPECT_EQ(pic.undo(), 0);
    EXPECT_EQ(pic.redo(), UNDO_PAINT);
    EXPECT_FALSE(Pic::is_unmodified(&pic));
    EXPECT_EQ(pic.redo(), UNDO_PAINT);
    EXPECT_TRUE(Pic::is_unmodified(&pic));
    EXPECT_EQ(pic.redo(), 0);
    EXPECT_TRUE(snapshot(pic, doc.layer) == at_b);

    // A saved marker keeps the redo history (the older marker in it goes); any other record
    // discards it.
    pic.undo();
    ASSERT_EQ(pic.history.redo_stack.size(), 2);
    pic.mark_saved();
    ASSERT_EQ(pic.history.redo_stack.size(), 1);
    EXPECT_EQ(pic.history.redo_stack.at(0)->type, UNDO_PAINT);
    stroke(pic, {{40, 100, 5}}, 30);
    EXPECT_TRUE(pic.history.redo_stack.empty());
}

// The mark answers whether the picture differs from its file, whatever the history holds:
// clearing the history keeps it, the empty record stands for the file only until the first
// save, and only the last save counts.
TEST(UndoStack, TheModifiedMarkFollowsTheFileNotTheHistory)
{
    Doc doc(128, 128);
    Pic& pic = doc.pic;
    stroke(pic, {{20, 20, 8}}, 50);
    pic.clear_undo();
    EXPECT_FALSE(Pic::is_unmodified(&pic)) << "edited, history cleared, never saved";
    pic.mark_saved();
    pic.clear_undo();
    EXPECT_TRUE(Pic::is_unmodified(&pic)) << "saved, then the history cleared";
    EXPECT_FALSE(pic.can_undo());

    // Opened, edited, saved, undone to the opened state: the file holds the edit.
    stroke(pic, {{60, 60, 8}}, 90);
    pic.mark_saved();
    EXPECT_EQ(pic.undo(), UNDO_PAINT);
    EXPECT_FALSE(Pic::is_unmodified(&pic));
    pic.clear_undo();
    EXPECT_FALSE(Pic::is_unmodified(&pic)) << "cleared away from the saved state";
    stroke(pic, {{90, 30, 8}}, 20); // C
    pic.mark_saved();
    stroke(pic, {{30, 90, 8}}, 200); // D
    pic.mark_saved();
    EXPECT_EQ(pic.undo(), UNDO_PAINT); // back to C's state, saved once but not last
    EXPECT_FALSE(Pic::is_unmodified(&pic));
    EXPECT_EQ(pic.redo(), UNDO_PAINT);
    EXPECT_TRUE(Pic::is_unmodified(&pic));

    // Saved at an earlier state with the later ones on the redo stack: redo leaves it.
    EXPECT_EQ(pic.undo(), UNDO_PAINT);
    pic.mark_saved();
    EXPECT_TRUE(Pic::is_unmodified(&pic));
    EXPECT_EQ(pic.redo(), UNDO_PAINT);
    EXPECT_FALSE(Pic::is_unmodified(&pic));
    EXPECT_EQ(pic.undo(), UNDO_PAINT);
    EXPECT_TRUE(Pic::is_unmodified(&pic));

    // An edit without a record marks it until the next save; clearing does not unmark it.
    pic.mark_modified();
    pic.clear_undo();
    EXPECT_FALSE(Pic::is_unmodified(&pic));
    pic.mark_saved();
    EXPECT_TRUE(Pic::is_unmodified(&pic));
}

TEST(UndoStack, CommandBracket)
{
    Pools pools;
    Pic pic(&pools.tiles, 64, 64);
    std::string title;
    pools.on_title = [&](const std::string& text) { title = text; };
    pools.on_label = [](int id) { return id == 33538 ? std::string("コピー") : std::to_string(id); };
    const bool dev = g_dev_mode;

    g_dev_mode = false;
    pic.set_command(33538, nullptr);
    pic.set_command(33537, nullptr); // unbalanced, but not in developer mode
    EXPECT_EQ(pic.command_id, 33537);
    EXPECT_TRUE(title.empty());
    pic.set_command(0, nullptr);

    g_dev_mode = true;
    pic.set_command(33538, nullptr);
    pic.set_command(33538, nullptr); // the same command again is no error
    EXPECT_TRUE(title.empty());
    pic.set_command(33537, nullptr);
    EXPECT_EQ(title, "error コピー");
    EXPECT_EQ(pic.command_id, 33537);
    pic.set_command(0, nullptr);
    EXPECT_EQ(pic.command_id, 0);

    // A pending handler hears the next command first and is dropped.
    struct Pending : c_command_handler {
        void execute(int id, c_command_handler* next) override
        {
            heard = id;
            next_handler = next;
        }
        int heard = 0;
        c_command_handler* next_handler = nullptr;
    } pending, other;
    title.clear();
    pic.set_command(36003, &pending);
    pic.set_command(33537, &other);
    EXPECT_EQ(pending.heard, 33537);
    EXPECT_EQ(pending.next_handler, &other);
    EXPECT_TRUE(title.empty());
    EXPECT_EQ(pic.command_handler, &other);
    pic.set_command(0, nullptr); // closing drops the handler unheard
    EXPECT_EQ(other.heard, 0);
    EXPECT_EQ(pic.command_handler, nullptr);

    g_dev_mode = dev;
}

TEST(UndoStack, IdleTickCompressesRecordsWithinTheDeadline)
{
    Doc doc(256, 128);
    Pic& pic = doc.pic;
    const bool saved_setting = prm::compress_undo;
    prm::compress_undo = true;
    // A flat tile compresses.
    doc.layer->image->raster->ensure_tile(1, 1, 0);
    fill_tile(doc.layer->raster_tile(1, 1), 10, 20, 30, 255);
    stroke(pic, {{100, 100, 3}}, 10);
    auto* rec = static_cast<UndoPaintData*>(pic.history.undo_stack.back());
    ASSERT_EQ(rec->tile_at(1, 1)->encoding, TILE_RAW);
    platform::set_time_source([] { return static_cast<DWORD>(5000); });
    pic.idle_tick(4000); // past
    EXPECT_EQ(rec->tile_at(1, 1)->encoding, TILE_RAW);
    pic.idle_tick(6000);
    EXPECT_EQ(rec->tile_at(1, 1)->encoding, TILE_RLE);
    platform::set_time_source({});
    prm::compress_undo = saved_setting;
    // A compressed saved tile comes back into the layer as it was saved.
    const TileState saved = state_of(rec->tile_at(1, 1));
    EXPECT_EQ(pic.undo(), UNDO_PAINT);
    EXPECT_TRUE(state_of(doc.layer->raster_tile(1, 1)) == saved);
}

// ---- Failures -----------------------------------------------------------------------------------

TEST(EditFailures, ExceptionWhilePaintingClosesTheEditAndKeepsItUndoable)
{
    Doc doc(512, 512);
    Pic& pic = doc.pic;
    fill_pattern(doc.layer, 1, 1, 2);
    const auto before = snapshot(pic, doc.layer);
    const std::vector<Dab> dabs = wave(pic.width, pic.height, 8, 10);
    std::vector<Dab> done;
    try {
        c_edit_scope edit(&pic, nullptr, TOOL_BRUSH);
        for (size_t i = 0; i < dabs.size(); ++i) {
            if (i == dabs.size() / 2)
                throw "injected";
            paint_dab(pic, dabs[i], 220);
            done.push_back(dabs[i]);
        }
        edit.end();
        FAIL() << "no exception";
    } catch (const char* text) {
        EXPECT_STREQ(text, "injected");
    }
    // The edit is closed; what was painted is one undo step holding the tiles touched so far.
    EXPECT_EQ(pic.edit_mode, 0);
    EXPECT_EQ(pic.history.open_record, nullptr);
    EXPECT_EQ(pic.open_paint_record, nullptr);
    ASSERT_EQ(pic.history.undo_stack.size(), 2);
    EXPECT_EQ(saved_tiles(static_cast<UndoPaintData*>(pic.history.undo_stack.back()), false), tiles_of(pic, done));
    const auto partial = snapshot(pic, doc.layer);
    EXPECT_FALSE(partial == before);

    // Undo, redo and layer switches work again.
    EXPECT_TRUE(pic.can_undo());
    EXPECT_EQ(pic.undo(), UNDO_PAINT);
    EXPECT_TRUE(snapshot(pic, doc.layer) == before);
    EXPECT_EQ(pic.redo(), UNDO_PAINT);
    EXPECT_TRUE(snapshot(pic, doc.layer) == partial);
    Layer* other = pic.new_layer(1);
    pic.set_current_layer(other);
    EXPECT_EQ(pic.get_current_layer(), other);
}

TEST(EditFailures, EditLeftOpenIsClosedByTheNextOne)
{
    Doc doc(256, 256);
    Pic& pic = doc.pic;
    const auto before = snapshot(pic, doc.layer);
    pic.begin_edit(nullptr, TOOL_BRUSH);
    paint_dab(pic, {40, 40, 10}, 100);
    // Its caller never closed it; the next edit closes it first and nothing is lost.
    stroke(pic, {{200, 200, 10}}, 30);
    ASSERT_EQ(pic.history.undo_stack.size(), 3);
    EXPECT_EQ(static_cast<UndoPaintData*>(pic.history.undo_stack.at(1))->saved_count(), 1);
    EXPECT_TRUE(static_cast<UndoPaintData*>(pic.history.undo_stack.at(1))->is_saved(0, 0));
    EXPECT_TRUE(static_cast<UndoPaintData*>(pic.history.undo_stack.at(2))->is_saved(3, 3));
    EXPECT_EQ(pic.undo(), UNDO_PAINT);
    EXPECT_EQ(pic.undo(), UNDO_PAINT);
    EXPECT_TRUE(snapshot(pic, doc.layer) == before);
}

// The write-back writes its tiles' pixels as one batch of the pool: the layer, its mask, the
// tiles written and the display come out the same on every processor count, for plain
// strokes, strokes on a layer that keeps its transparency and strokes on the mask.
TEST(EditsParallel, WriteBackIsTheSameOnEveryProcessorCount)
{
    qvtest::Processors processors;
    std::vector<std::vector<TileState>> one;
    for (int n : {1, 2, 3, 8}) {
        processors.use(n);
        Doc doc(1000, 700); // edges that are not tile multiples
        Pic& pic = doc.pic;
        for (int ty = 0; ty < pic.tiles_down; ++ty)
            for (int tx = 0; tx < pic.tiles_across; ++tx)
                if ((tx + ty) % 3 == 0)
                    fill_pattern(doc.layer, tx, ty, 5);
        std::vector<std::vector<TileState>> seen;
        stroke(pic, wave(pic.width, pic.height, 5, 40), 200);
        seen.push_back(snapshot(pic, doc.layer));
        doc.layer->preserve_transparency = 1;
        stroke(pic, wave(pic.width, pic.height / 2, 7, 30), 90);
        seen.push_back(snapshot(pic, doc.layer));
        doc.layer->preserve_transparency = 0;
        doc.pools.mask_editing = true;
        stroke(pic, wave(pic.width, pic.height, 9, 25), 77);
        doc.pools.mask_editing = false;
        seen.push_back(mask_snapshot(pic, doc.layer));
        // What the display shows of it.
        pic.update_tiles(3);
        std::vector<TileState> display(1);
        display[0].bytes.assign(pic.display->bits,
                                pic.display->bits + static_cast<std::size_t>(pic.display->stride) * pic.display->height);
        seen.push_back(display);
        ASSERT_FALSE(seen[0] == seen[1]);
        if (n == 1)
            one = seen;
        else
            EXPECT_TRUE(seen == one) << n << " processors";
    }
}

TEST(EditFailures, FailedWriteBackRestoresTheLayerAndClosesTheEdit)
{
    Doc doc(256, 256);
    Pic& pic = doc.pic;
    fill_pattern(doc.layer, 0, 0, 9);
    stroke(pic, {{10, 10, 5}}, 40); // an earlier step that must stay undoable
    const auto before = snapshot(pic, doc.layer);
    const int depth = pic.history.undo_stack.size();

    pic.begin_edit(nullptr, TOOL_BRUSH);
    for (const Dab& d : std::vector<Dab>{{20, 20, 9}, {100, 30, 9}, {200, 200, 9}})
        paint_dab(pic, d, 250);
    {
        NoTileMemory no_memory(doc.pools.tiles);
        EXPECT_THROW(pic.end_edit(), qv_bad_alloc);
    }
    EXPECT_EQ(pic.edit_mode, 0);
    EXPECT_EQ(pic.history.open_record, nullptr);
    EXPECT_EQ(pic.history.undo_stack.size(), depth);
    EXPECT_TRUE(snapshot(pic, doc.layer) == before);
    // The canvas reloads from the layer: the next stroke starts from the restored pixels.
    EXPECT_EQ(pic.paper->tile_state(0, 0), PAPER_NOT_LOADED);
    EXPECT_EQ(pic.undo(), UNDO_PAINT);
    stroke(pic, {{30, 30, 2}}, 1);
    EXPECT_EQ(pic.undo(), UNDO_PAINT);
}

// A kind the picture knows nothing about: it sets a value and logs its name; its inverse
// sets the value it replaced.  Applying goes through the record's class alone.
struct SetValueRecord : UndoData {
    SetValueRecord(int* target_, int value_, std::vector<int>* log_)
        : target(target_), value(value_), log(log_)
    {
        type = UNDO_LAYER_OPACITY;
    }
    UndoData* apply(Pic&) override
    {
        log->push_back(value);
        auto* inverse = new SetValueRecord(target, *target, log);
        *target = value;
        return inverse;
    }
    int* target;
    int value;
    std::vector<int>* log;
};

TEST(UndoStack, RecordKindsApplyThroughTheirOwnClass)
{
    Doc doc(64, 64);
    Pic& pic = doc.pic;
    int a = 10, b = 20;
    std::vector<int> log;
    // a: 10 -> 11 alone; then a: 11 -> 12 and b: 20 -> 21 as one group.
    a = 11;
    pic.push_undo(new SetValueRecord(&a, 10, &log), 0);
    auto* group = new UndoSet;
    a = 12;
    group->records.push_back(new SetValueRecord(&a, 11, &log));
    b = 21;
    group->records.push_back(new SetValueRecord(&b, 20, &log));
    pic.push_undo(group, 0);

    // The group applies its members last to first and keeps their inverses in that order.
    EXPECT_EQ(pic.undo(), UNDO_SET);
    EXPECT_EQ(log, (std::vector<int>{20, 11}));
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(11, 20));
    ASSERT_EQ(pic.history.redo_stack.back()->type, UNDO_SET);
    EXPECT_EQ(pic.undo(), UNDO_LAYER_OPACITY);
    EXPECT_EQ(a, 10);
    EXPECT_FALSE(pic.can_undo());

    // Redo applies the inverses: the group's in reverse again, so the original order.
    EXPECT_EQ(pic.redo(), UNDO_LAYER_OPACITY);
    EXPECT_EQ(pic.redo(), UNDO_SET);
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(12, 21));
    EXPECT_EQ(log, (std::vector<int>{20, 11, 10, 11, 12, 21}));
    EXPECT_FALSE(pic.can_redo());
    EXPECT_EQ(pic.undo(), UNDO_SET);
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(11, 20));
}

TEST(UndoFailures, FailedApplyKeepsTheRecordOnItsStack)
{
    Doc doc(128, 128);
    Pic& pic = doc.pic;
    int deaths = 0;
    auto* bad = new CountedRecord(12, &deaths); // a code without a case
    pic.push_undo(bad, 0);
    try {
        pic.undo();
        FAIL() << "no exception";
    } catch (const char* text) {
        EXPECT_STREQ(text, "error");
    }
    EXPECT_EQ(deaths, 0);
    ASSERT_EQ(pic.history.undo_stack.size(), 2);
    EXPECT_EQ(pic.history.undo_stack.back(), bad);
    EXPECT_TRUE(pic.history.redo_stack.empty());
    EXPECT_TRUE(pic.can_undo());

    // The same on the redo stack.
    pic.clear_undo();
    EXPECT_EQ(deaths, 1);
    auto* bad_redo = new CountedRecord(28, &deaths);
    pic.history.redo_stack.push_back(bad_redo);
    EXPECT_THROW(pic.redo(), const char*);
    EXPECT_EQ(pic.history.redo_stack.size(), 1);
    EXPECT_EQ(pic.history.redo_stack.back(), bad_redo);
    EXPECT_EQ(pic.history.undo_stack.size(), 1);
    pic.clear_redo();
    EXPECT_EQ(deaths, 2);
}

TEST(UndoFailures, GroupFailingPartWayIsTakenBack)
{
    Doc doc(256, 128);
    Pic& pic = doc.pic;
    fill_pattern(doc.layer, 1, 0, 4);
    const auto before = snapshot(pic, doc.layer);
    stroke(pic, {{80, 40, 20}, {150, 60, 20}}, 77);
    const auto painted = snapshot(pic, doc.layer);

    // A group whose last member (applied first) succeeds and whose first member fails.
    UndoData* paint = pic.pop_undo();
    int deaths = 0;
    auto* group = new UndoSet;
    group->records.push_back(new CountedRecord(13, &deaths));
    group->records.push_back(paint);
    pic.push_undo(group, 0);

    EXPECT_THROW(pic.undo(), const char*);
    EXPECT_TRUE(snapshot(pic, doc.layer) == painted);
    ASSERT_EQ(pic.history.undo_stack.back(), group);
    EXPECT_TRUE(pic.history.redo_stack.empty());
    EXPECT_EQ(deaths, 0);

    // The group still undoes the stroke once its bad member is gone.
    delete group->records.at(0);
    group->records.erase_range(0, 1);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(pic.undo(), UNDO_SET);
    EXPECT_TRUE(snapshot(pic, doc.layer) == before);
    EXPECT_EQ(pic.redo(), UNDO_SET);
    EXPECT_TRUE(snapshot(pic, doc.layer) == painted);
}
