// The picture's whole-selection operations: select all, deselect, invert, selection from a
// layer's alpha, growth and shrink by a disc, and the bounding box.
//
// Except deselect and invert, every change goes through one selection edit (tool 35) that
// saves only the tiles it changes (the layer operations: the tiles they write), and ends with
// the has-selection flag set, whatever the mask then holds.
#include "document/bitmap_shift.h"
#include "document/edit_scope.h"
#include "document/paper.h"
#include "document/pic_listener.h"
#include "document/picture.h"
#include "document/undo_selection.h"

#include "seams/app/app_seam.h"
#include "seams/app/tool_table.h"
#include "raster/mask_growth.h"
#include "raster/bitmap.h"
#include "raster/layer.h"
#include "raster/tiles.h"
#include "tasks/task_mgr.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace paint {

namespace {

// An 8-bit bitmap of the selection mask's size (whole tiles).
std::unique_ptr<c_bitmap<unsigned char>> mask_sized_bitmap(const Pic* pic)
{
    return std::unique_ptr<c_bitmap<unsigned char>>(
        new c_bitmap<unsigned char>(pic->tiles_across * TILE_SIZE, pic->tiles_down * TILE_SIZE));
}

// True when a row of the tile's 64 x 64 block differs between the bitmap and the mask.
bool block_differs(const c_bitmap_shift<unsigned char>* mask, const c_bitmap<unsigned char>* bitmap, int tx, int ty)
{
    const int x = tx * TILE_SIZE;
    for (int r = 0; r < TILE_SIZE; ++r) {
        const int y = ty * TILE_SIZE + r;
        if (std::memcmp(mask->at(x, y), bitmap->pixel(x, y), TILE_SIZE) != 0)
            return true;
    }
    return false;
}

// A selection edit (tool 35, owned by the active canvas view; opening it commits a floating
// object, as every edit does) bound to a scope: end() marks the selection present and pushes
// the step as one undo step; leaving early (an exception) closes the edit through the edit
// scope, keeping what was saved so far.
class selection_edit : public c_edit_scope {
public:
    explicit selection_edit(Pic* pic)
        : c_edit_scope(pic, get_active_canvas_view2(), TOOL_SELECTION_OPERATION), pic_(pic)
    {
    }
    void end()
    {
        pic_->has_selection = true;
        c_edit_scope::end();
    }

private:
    Pic* pic_;
};

} // namespace

c_bitmap_shift<unsigned char>* Pic::get_selection_mask()
{
    return paper ? paper->selection : nullptr;
}

// ---- Replacing the selection -----------------------------------------------------------------

void Pic::replace_selection(c_bitmap<unsigned char>* bitmap)
{
    c_bitmap_shift<unsigned char>* mask = get_selection_mask();
    if (!bitmap || bitmap->width < tiles_across * TILE_SIZE || bitmap->height < tiles_down * TILE_SIZE)
        throw "error";
    selection_edit edit(this);
    for (int ty = 0; ty < tiles_down; ++ty)
        for (int tx = 0; tx < tiles_across; ++tx) {
            if (!block_differs(mask, bitmap, tx, ty))
                continue;
            backup_selection_tile(tx, ty);
            for (int r = 0; r < TILE_SIZE; ++r) {
                const int x = tx * TILE_SIZE, y = ty * TILE_SIZE + r;
                std::memcpy(mask->at(x, y), bitmap->pixel(x, y), TILE_SIZE);
            }
        }
    edit.end();
}

// ---- Select all, deselect, invert ------------------------------------------------------------

void Pic::select_all()
{
    auto all = mask_sized_bitmap(this);
    all->fill_rect(0, 0, all->width, all->height, 255);
    replace_selection(all.get());
}

void Pic::deselect()
{
    if (floating)
        commit_floating();
    c_bitmap_shift<unsigned char>* mask = get_selection_mask();
    std::unique_ptr<UndoSelectData> record(new UndoSelectData(sc_tile_mgr, tiles_across, tiles_down));
    for (int ty = 0; ty < tiles_down; ++ty)
        for (int tx = 0; tx < tiles_across; ++tx) {
            if (!mask->block_has_content(tx, ty))
                continue;
            record->tiles->ensure_tile(tx, ty);
            mask->copy_block_to_tile(tx, ty, record->tiles->get_tile(tx, ty));
            record->set_saved(tx, ty);
        }
    // Nothing has changed up to here; from now on nothing can fail but the push.
    for (int ty = 0; ty < tiles_down; ++ty)
        for (int tx = 0; tx < tiles_across; ++tx)
            if (record->is_saved(tx, ty))
                touch_tile(tx, ty);
    record->has_selection = has_selection ? 1 : 0;
    push_undo(record.get(), 0);
    record.release();
    paper->clear_selection();
    has_selection = false;
    update();
}

UndoData* Pic::do_invert_selection()
{
    std::unique_ptr<UndoSelectReverse> record(new UndoSelectReverse);
    get_selection_mask()->invert();
    for (int ty = 0; ty < tiles_down; ++ty)
        for (int tx = 0; tx < tiles_across; ++tx)
            touch_tile(tx, ty);
    update();
    return record.release();
}

void Pic::invert_selection()
{
    std::unique_ptr<UndoData> record(do_invert_selection());
    push_undo(record.get(), 0);
    record.release();
}

// ---- Selection from a layer's alpha ----------------------------------------------------------

void Pic::selection_from_layer(Layer* layer, bool add)
{
    if (!layer)
        return;
    c_bitmap_shift<unsigned char>* mask = get_selection_mask();
    selection_edit edit(this);
    for (int ty = 0; ty < tiles_down; ++ty)
        for (int tx = 0; tx < tiles_across; ++tx) {
            c_tile_reader reader(layer->raster_tile(tx, ty));
            const int x0 = tx * TILE_SIZE, y0 = ty * TILE_SIZE;
            if (reader.pixels) {
                backup_selection_tile(tx, ty);
                for (int r = 0; r < TILE_SIZE; ++r) {
                    const unsigned char* alpha = reader.row(r) + (PIXEL_BYTES - 1);
                    unsigned char* m = mask->at(x0, y0 + r);
                    for (int c = 0; c < TILE_SIZE; ++c, alpha += PIXEL_BYTES)
                        m[c] = add ? std::max(m[c], *alpha) : *alpha;
                }
            } else if (!add && mask->block_has_content(tx, ty)) {
                backup_selection_tile(tx, ty);
                for (int r = 0; r < TILE_SIZE; ++r)
                    std::memset(mask->at(x0, y0 + r), 0, TILE_SIZE);
            }
        }
    edit.end();
}

void Pic::selection_subtract_layer(Layer* layer)
{
    if (!layer)
        return;
    c_bitmap_shift<unsigned char>* mask = get_selection_mask();
    selection_edit edit(this);
    for (int ty = 0; ty < tiles_down; ++ty)
        for (int tx = 0; tx < tiles_across; ++tx) {
            c_tile_reader reader(layer->raster_tile(tx, ty));
            if (!reader.pixels)
                continue;
            backup_selection_tile(tx, ty);
            for (int r = 0; r < TILE_SIZE; ++r) {
                const unsigned char* alpha = reader.row(r) + (PIXEL_BYTES - 1);
                unsigned char* m = mask->at(tx * TILE_SIZE, ty * TILE_SIZE + r);
                for (int c = 0; c < TILE_SIZE; ++c, alpha += PIXEL_BYTES)
                    m[c] = m[c] > *alpha ? static_cast<unsigned char>(m[c] - *alpha) : 0;
            }
        }
    edit.end();
}

// ---- Growth and shrink -------------------------------------------------------------------------

void Pic::expand_selection(int radius)
{
    if (!has_selection || radius < 0)
        return;
    c_bitmap_shift<unsigned char>* mask = get_selection_mask();
    auto result = mask_sized_bitmap(this);
    result->fill_rect(0, 0, result->width, result->height, 0);
    dilate_by_disc(mask->origin, mask->stride, width, height, radius, result->pixels, result->width);
    replace_selection(result.get());
}

void Pic::contract_selection(int radius)
{
    if (!has_selection || radius < 0)
        return;
    c_bitmap_shift<unsigned char>* mask = get_selection_mask();
    auto result = mask_sized_bitmap(this);
    // Beyond the picture's right and bottom edges the selection is dropped.
    result->fill_rect(0, 0, result->width, result->height, 0);
    result->fill_rect(0, 0, width, height, 255);
    erode_by_disc(mask->origin, mask->stride, width, height, radius, result->pixels, result->width);
    replace_selection(result.get());
}

// ---- Bounds --------------------------------------------------------------------------------------

namespace {

// The mask is scanned a block of 32 bytes at a time: one test of their OR tells whether any
// is set, and only the block that holds the first (or last) set byte is looked at bytewise.
constexpr int SCAN_BLOCK = 32;

bool block_has_set_byte(const unsigned char* p)
{
    std::uint64_t w[SCAN_BLOCK / 8];
    std::memcpy(w, p, sizeof w);
    return (w[0] | w[1] | w[2] | w[3]) != 0;
}

// The index of the first non-zero byte of p[0 .. n), or n when there is none.
int first_set_byte(const unsigned char* p, int n)
{
    int x = 0;
    while (x + SCAN_BLOCK <= n && !block_has_set_byte(p + x))
        x += SCAN_BLOCK;
    for (; x < n; ++x)
        if (p[x])
            return x;
    return n;
}

// One past the index of the last non-zero byte of p[0 .. n), or 0 when there is none.
int last_set_byte_end(const unsigned char* p, int n)
{
    int x = n;
    while (x >= SCAN_BLOCK && !block_has_set_byte(p + x - SCAN_BLOCK))
        x -= SCAN_BLOCK;
    for (; x > 0; --x)
        if (p[x - 1])
            return x;
    return 0;
}

bool row_selected(const c_bitmap_shift<unsigned char>* mask, int y, int width)
{
    return first_set_byte(mask->at(0, y), width) < width;
}

} // namespace

int Pic::selection_left()
{
    const c_bitmap_shift<unsigned char>* mask = get_selection_mask();
    int left = -1;
    for (int y = 0; y < height && left != 0; ++y) {
        // Only the columns left of the leftmost found so far can move it.
        const int limit = left < 0 ? width : left;
        const int x = first_set_byte(mask->at(0, y), limit);
        if (x < limit)
            left = x;
    }
    return left;
}

int Pic::selection_right()
{
    const c_bitmap_shift<unsigned char>* mask = get_selection_mask();
    int right = 0; // one past the last selected column found so far
    for (int y = 0; y < height && right != width; ++y) {
        const unsigned char* row = mask->at(0, y);
        const int end = last_set_byte_end(row + right, width - right);
        if (end > 0)
            right += end;
    }
    return right > 0 ? right : -1;
}

int Pic::selection_top()
{
    const c_bitmap_shift<unsigned char>* mask = get_selection_mask();
    for (int y = 0; y < height; ++y)
        if (row_selected(mask, y, width))
            return y;
    return -1;
}

int Pic::selection_bottom()
{
    const c_bitmap_shift<unsigned char>* mask = get_selection_mask();
    for (int y = height - 1; y >= 0; --y)
        if (row_selected(mask, y, width))
            return y + 1;
    return -1;
}

bool Pic::selection_box(int& left, int& top, int& right, int& bottom)
{
    const c_bitmap_shift<unsigned char>* mask = get_selection_mask();
    if (width <= 0 || height <= 0)
        return false;
    // Each strip finds its first and last selected rows, then the leftmost and rightmost
    // selected columns between them, scanning only the columns that can still move them.
    constexpr int STRIP_ROWS = 64;
    struct strip_box {
        int left, top, right, bottom; // top < 0: nothing selected in the strip
    };
    const int strips = (height + STRIP_ROWS - 1) / STRIP_ROWS;
    std::vector<strip_box> found(static_cast<std::size_t>(strips));
    run_indexed("blend", strips, [&](int i) {
        strip_box& box = found[static_cast<std::size_t>(i)];
        box = strip_box{-1, -1, 0, 0};
        const int y0 = i * STRIP_ROWS, y1 = std::min(height, y0 + STRIP_ROWS);
        int first = y0;
        while (first < y1 && !row_selected(mask, first, width))
            ++first;
        if (first == y1)
            return;
        int last = y1 - 1;
        while (last > first && !row_selected(mask, last, width))
            --last;
        int l = width, r = 0;
        for (int y = first; y <= last && (l != 0 || r != width); ++y) {
            const unsigned char* row = mask->at(0, y);
            l = std::min(l, first_set_byte(row, l));
            r += last_set_byte_end(row + r, width - r);
        }
        box = strip_box{l, first, r, last + 1};
    });
    bool any = false;
    for (const strip_box& box : found) {
        if (box.top < 0)
            continue;
        if (!any) {
            left = box.left, top = box.top, right = box.right, bottom = box.bottom;
            any = true;
            continue;
        }
        left = std::min(left, box.left);
        right = std::max(right, box.right);
        bottom = box.bottom;
    }
    return any;
}

} // namespace paint
