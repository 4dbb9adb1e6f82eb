// Tiles of the current layer moving into the working canvas for reading, and the canvas's
// copy of the reference layer, over the rectangle an operation is about to touch.

#include "seams/app/app_seam.h"
#include "document/paper.h"
#include "document/picture.h"
#include "document/undo_paint.h"
#include "raster/layer.h"
#include "raster/layer_node.h"
#include "foundation/tool_ids.h"
#include "tasks/task_mgr.h"

#include <algorithm>
#include <vector>

namespace paint {

namespace {

// The tile range under a rectangle clipped to the picture; false when nothing is left.
bool tile_range(const Pic& pic, int x, int y, int w, int h, int& tx0, int& ty0, int& tx1, int& ty1)
{
    const long long left = std::clamp<long long>(x, 0, pic.width);
    const long long right = std::clamp<long long>(static_cast<long long>(x) + w, 0, pic.width);
    const long long top = std::clamp<long long>(y, 0, pic.height);
    const long long bottom = std::clamp<long long>(static_cast<long long>(y) + h, 0, pic.height);
    if (right <= left || bottom <= top)
        return false;
    tx0 = static_cast<int>(left / TILE_SIZE);
    ty0 = static_cast<int>(top / TILE_SIZE);
    tx1 = std::min(static_cast<int>((right - 1) / TILE_SIZE), pic.tiles_across - 1);
    ty1 = std::min(static_cast<int>((bottom - 1) / TILE_SIZE), pic.tiles_down - 1);
    return true;
}

// Reloads the canvas's reference bytes of a tile when the reference layer, or its tile there,
// changed since they were loaded.
void refresh_reference(Pic& pic, Layer* reference, int tx, int ty)
{
    if (!reference || !pic.paper->bitmap)
        return;
    c_pic_tile_info* info = pic.tile_info(tx, ty);
    const int stamp = reference->tile_info(tx, ty).revision;
    if (info->reference_layer == reference && info->reference_stamp == stamp)
        return;
    pic.paper->load_reference(reference->raster_tile(tx, ty), tx * TILE_SIZE, ty * TILE_SIZE);
    info->reference_layer = reference;
    info->reference_stamp = stamp;
}

// Loads the current layer's tiles of the range that are not in the working canvas yet, side by
// side (each load writes only its own block of the canvas and the border pixels beside it), and
// marks them loaded, so that store_paper_tile finds them there.
void load_edit_tiles(Pic& pic, int tx0, int ty0, int tx1, int ty1)
{
    // A mask edit loads through its own path, and a stroke-opacity edit's tiles start from
    // nothing rather than from the layer: both are left to store_paper_tile.
    Layer* layer = pic.get_current_layer();
    c_paper* paper = pic.paper;
    if (pic.mask_edit_mode || pic.stroke_opacity_mode || !layer || !paper || !paper->bitmap)
        return;
    std::vector<c_tile_pos> due;
    for (int ty = ty0; ty <= ty1; ++ty)
        for (int tx = tx0; tx <= tx1; ++tx)
            if (paper->tile_state(tx, ty) == PAPER_NOT_LOADED)
                due.push_back(c_tile_pos{tx, ty});
    if (due.size() < 2)
        return;
    // The layer's tile records exist before the loads read them side by side.
    layer->raster_tile(0, 0);
    std::vector<char> loaded(due.size(), 0);
    const auto mark_loaded = [&] {
        for (std::size_t i = 0; i < due.size(); ++i)
            if (loaded[i])
                paper->set_tile_state(due[i].tx, due[i].ty, PAPER_LOADED);
    };
    try {
        run_indexed("blend", static_cast<int>(due.size()), [&](int i) {
            const c_tile_pos t = due[static_cast<std::size_t>(i)];
            paper->load_tile(layer->raster_tile(t.tx, t.ty), t.tx * TILE_SIZE, t.ty * TILE_SIZE);
            paper->clear_borders_beside_tile(t.tx, t.ty);
            loaded[static_cast<std::size_t>(i)] = 1;
        });
    } catch (...) {
        mark_loaded();
        throw;
    }
    mark_loaded();
}

} // namespace

void Pic::commit_area(int x, int y, int w, int h)
{
    int tx0, ty0, tx1, ty1;
    if (!tile_range(*this, x, y, w, h, tx0, ty0, tx1, ty1))
        return;
    Layer* reference = get_reference_layer();
    for (int ty = ty0; ty <= ty1; ++ty)
        for (int tx = tx0; tx <= tx1; ++tx)
            refresh_reference(*this, reference, tx, ty);
    if (edit_mode == 0)
        return;
    const bool paint = is_paint_tool(edit_mode);
    if (paint)
        load_edit_tiles(*this, tx0, ty0, tx1, ty1);
    for (int ty = ty0; ty <= ty1; ++ty)
        for (int tx = tx0; tx <= tx1; ++tx) {
            if (paint)
                store_paper_tile(tx, ty);
            else if (is_selection_tool(edit_mode))
                backup_selection_tile(tx, ty);
        }
}

std::vector<c_tile_pos> Pic::commit_area_unloaded(int x, int y, int w, int h)
{
    std::vector<c_tile_pos> due;
    int tx0, ty0, tx1, ty1;
    if (!side_by_side_edit() || !tile_range(*this, x, y, w, h, tx0, ty0, tx1, ty1)) {
        commit_area(x, y, w, h);
        return due;
    }
    Layer* reference = get_reference_layer();
    for (int ty = ty0; ty <= ty1; ++ty)
        for (int tx = tx0; tx <= tx1; ++tx)
            refresh_reference(*this, reference, tx, ty);
    // The layer's tile records exist before the loads read them side by side.
    current_layer->raster_tile(0, 0);
    for (int ty = ty0; ty <= ty1; ++ty)
        for (int tx = tx0; tx <= tx1; ++tx)
            if (mark_paper_tile_changed(tx, ty))
                due.push_back(c_tile_pos{tx, ty});
    return due;
}

void Pic::load_committed_tile(int tx, int ty)
{
    // The undo record took the layer's pixels when the tile was marked; an edit without a
    // record left them in the layer.
    const Tile* source = open_paint_record ? open_paint_record->tile_at(tx, ty) : current_layer->raster_tile(tx, ty);
    paper->load_tile(source, tx * TILE_SIZE, ty * TILE_SIZE);
    paper->clear_borders_beside_tile(tx, ty);
}

void Pic::load_committed_tile_rows(int tx, int ty, int first, int count)
{
    const Tile* source = open_paint_record ? open_paint_record->tile_at(tx, ty) : current_layer->raster_tile(tx, ty);
    paper->load_tile_rows(source, tx * TILE_SIZE, ty * TILE_SIZE, first, count);
    if (first == 0)
        paper->clear_borders_beside_tile(tx, ty);
}

bool Pic::committed_tile_loads_by_rows(int tx, int ty) const
{
    return c_paper::loads_by_rows(open_paint_record ? open_paint_record->tile_at(tx, ty)
                                                    : current_layer->raster_tile(tx, ty));
}

bool Pic::side_by_side_edit() const
{
    return is_paint_tool(edit_mode) && !mask_edit_mode && !stroke_opacity_mode && current_layer && paper &&
           paper->bitmap;
}

void Pic::write_back_changed_tile(int tx, int ty)
{
    write_back_tile(current_layer, tx, ty);
}

unsigned char* Pic::open_tile_row_write_back(int tx, int ty)
{
    // The write-back of write_back_tile that takes every byte of the tile from the canvas.
    // Without a record the canvas loads from the layer tile itself, which must keep its
    // pixels (or its lack of them) until every row is loaded.
    Layer* layer = current_layer;
    if (mask_edit_mode || !open_paint_record || !layer || (!stroke_opacity_mode && layer->preserve_transparency) ||
        !paper || !paper->bitmap)
        return nullptr;
    Tile* tile = layer->image->raster->ensure_tile_unfilled(tx, ty);
    if (!tile || !tile->data || !c_paper::loads_by_rows(tile))
        return nullptr;
    return tile->data;
}

void Pic::write_back_tile_rows(unsigned char* pixels, int tx, int ty, int first, int count)
{
    paper->store_rows(pixels, tx * TILE_SIZE, ty * TILE_SIZE, first, count);
}

void Pic::finish_early_write_back(const std::vector<c_tile_pos>& tiles, bool shown)
{
    finish_write_back(current_layer, tiles, std::vector<char>(tiles.size(), 1), shown);
}

void Pic::prepare_written_tiles_display(const std::vector<c_tile_pos>& tiles)
{
    LayerNode* root = layer_tree();
    if (root)
        root->prepare_batch(compose_context());
    for (const c_tile_pos& t : tiles)
        current_layer->set_tile_dirty(t.tx, t.ty, true);
}

void Pic::show_written_tile(int tx, int ty)
{
    recomposite_tile(tx, ty);
}

void Pic::update_area(int x, int y, int w, int h)
{
    int tx0, ty0, tx1, ty1;
    if (!tile_range(*this, x, y, w, h, tx0, ty0, tx1, ty1))
        return;
    // Whether the layer tiles loaded here count as loaded.  Not while a stroke-opacity edit is
    // open: its canvas tiles must start from nothing, or the write-back would lay the layer's
    // pixels over the saved tile a second time.  Not during an open mask edit: the loaded
    // tiles hold the mask.  Loaded tiles of the mask go first, so that a mask edit later
    // finds no layer pixels taken for mask values.
    bool keep = !layer_mask_editing() && paper->bitmap && !(edit_mode != 0 && stroke_opacity_mode);
    if (keep && paper->holds_mask) {
        if (edit_mode != 0) {
            keep = false;
        } else {
            paper->reset_tile_states(PAPER_NOT_LOADED);
            paper->holds_mask = false;
        }
    }
    Layer* reference = get_reference_layer();
    for (int ty = ty0; ty <= ty1; ++ty)
        for (int tx = tx0; tx <= tx1; ++tx) {
            refresh_reference(*this, reference, tx, ty);
            load_paper_tile(tx, ty);
            // A tile changed and not yet written back stays so: its write-back is pending.
            if (keep && paper->tile_state(tx, ty) == PAPER_NOT_LOADED)
                paper->set_tile_state(tx, ty, PAPER_LOADED);
        }
}

void Pic::load_paper_tile(int tx, int ty)
{
    if (tx < 0 || ty < 0 || tx >= tiles_across || ty >= tiles_down || !paper->bitmap)
        return;
    if (paper->tile_state(tx, ty) != PAPER_NOT_LOADED)
        return;
    paper->load_tile(current_layer ? current_layer->raster_tile(tx, ty) : nullptr, tx * TILE_SIZE,
                     ty * TILE_SIZE);
}

} // namespace paint
