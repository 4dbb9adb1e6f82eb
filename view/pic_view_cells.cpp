// The picture view's screen cells: which 64 x 64 cells of the window need what, the tile
// revisions that flag them, and the timed refresh that composites the visible picture tiles and
// renders.
#include "view/pic_view.h"

#include "document/picture.h"
#include "foundation/edition.h"
#include "foundation/saturate.h"
#include "platform/mmsystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace paint {

// Turns changes in the picture's tiles into flags on screen cells, which the renderer later draws
// and clears. Each tile has a record of the counter last seen for it; when the counter differs,
// the cells under the tile's outline on screen get flagged. Full, visible-only and timed passes
// share those records and cells, and flag before they ask for the render, as it draws only what is
// flagged. The timed pass also has tiles composited first and keeps its place in resume_row
// between calls. The view is up to date once the records match and no redraw or recompose flag is
// left.
c_screen_cell* PicView::cell_at(int cx, int cy)
{
    if (!cells || cx < 0 || cy < 0 || cx >= cells_x || cy >= cells_y)
        return nullptr;
    return &cells[static_cast<size_t>(cy) * cells_x + cx];
}

c_tile_rev* PicView::tile_record_at(int tx, int ty)
{
    // No bounds or null check here: callers pass a tile inside the picture, with pic set.
    return &tile_revs[static_cast<size_t>(ty) * pic->tiles_across + tx];
}

void PicView::mark_all_tiles_dirty()
{
    if (!cells)
        return;
    for (int i = 0; i < cells_x * cells_y; ++i) {
        cells[i].redraw = 1;
        cells[i].needs_hq = 1;
    }
}

void PicView::mark_rect_dirty(int x, int y, int w, int h)
{
    // The far edge is inclusive: x = 0, w = 64 gives c0 = 0 and c1 = 64 / 64 = 1, so the cell that
    // begins at the edge is flagged too. The sum is made in double because x + w could overflow an
    // int.
    const int c0 = std::max(x / SCREEN_CELL, 0), c1 = std::min(trunc_int((double(x) + w) / SCREEN_CELL), cells_x - 1);
    const int r0 = std::max(y / SCREEN_CELL, 0), r1 = std::min(trunc_int((double(y) + h) / SCREEN_CELL), cells_y - 1);
    for (int cy = r0; cy <= r1; ++cy)
        for (int cx = c0; cx <= c1; ++cx)
            if (c_screen_cell* c = cell_at(cx, cy)) {
                c->redraw = 1;
                c->needs_hq = 1;
            }
}

void PicView::mark_rect_recompose(int x, int y, int w, int h)
{
    const int c0 = std::max(x / SCREEN_CELL, 0), c1 = std::min(trunc_int((double(x) + w) / SCREEN_CELL), cells_x - 1);
    const int r0 = std::max(y / SCREEN_CELL, 0), r1 = std::min(trunc_int((double(y) + h) / SCREEN_CELL), cells_y - 1);
    for (int cy = r0; cy <= r1; ++cy)
        for (int cx = c0; cx <= c1; ++cx)
            if (c_screen_cell* c = cell_at(cx, cy))
                c->recompose = 1;
    repaint();
}

void PicView::invalidate_all()
{
    // Flags come first: repaint only blits the old buffer when it finds nothing flagged and no
    // tile changed.
    mark_all_tiles_dirty();
    repaint();
}

bool PicView::edit_owned_elsewhere()
{
    return pic && pic->edit_tool && pic->edit_tool != as_canvas_view();
}

void PicView::check_tile_revision(int tx, int ty)
{
    const int revision = pic->tile_counter(tx, ty);
    c_tile_rev* record = tile_record_at(tx, ty);
    if (record->revision == revision)
        return;
    // From here the cell flags alone carry the change, since a second check finds the revisions
    // equal.
    record->revision = revision;
    const double x0 = double(tx) * TILE_SIZE, y0 = double(ty) * TILE_SIZE;
    // All four corners are needed because a turned or flipped view can put any of them at an
    // extreme. The box around a turned tile may flag cells the tile does not touch, which costs
    // only extra drawing.
    const c_dpoint corners[4] = {canvas_to_screen(x0, y0), canvas_to_screen(x0 + TILE_SIZE, y0),
                                 canvas_to_screen(x0, y0 + TILE_SIZE),
                                 canvas_to_screen(x0 + TILE_SIZE, y0 + TILE_SIZE)};
    double min_x = corners[0].x, max_x = min_x, min_y = corners[0].y, max_y = min_y;
    for (const c_dpoint& p : corners) {
        min_x = std::min(min_x, p.x);
        max_x = std::max(max_x, p.x);
        min_y = std::min(min_y, p.y);
        max_y = std::max(max_y, p.y);
    }
    const int c0 = std::max(trunc_int(min_x / SCREEN_CELL), 0);
    // The extra pixel widens the box: a tile ending at 63.5 gives 64.5 / 64, so cell 1 is flagged
    // as well.
    const int c1 = std::min(trunc_int((max_x + 1) / SCREEN_CELL), cells_x - 1);
    const int r0 = std::max(trunc_int(min_y / SCREEN_CELL), 0);
    const int r1 = std::min(trunc_int((max_y + 1) / SCREEN_CELL), cells_y - 1);
    for (int cy = r0; cy <= r1; ++cy)
        for (int cx = c0; cx <= c1; ++cx)
            if (c_screen_cell* c = cell_at(cx, cy)) {
                c->redraw = 1;
                c->needs_hq = 1;
            }
}

void PicView::update_changed_tiles()
{
    if (suspended || !pic || edit_owned_elsewhere())
        return;
    for (int ty = 0; ty < pic->tiles_down; ++ty)
        for (int tx = 0; tx < pic->tiles_across; ++tx)
            check_tile_revision(tx, ty);
    render_all(0);
}

void PicView::visible_tiles(int& c0, int& c1, int& r0, int& r1)
{
    const double W = width, H = height;
    const c_dpoint corners[4] = {screen_to_canvas(0, 0), screen_to_canvas(W, 0), screen_to_canvas(W, H),
                                 screen_to_canvas(0, H)};
    double min_x = corners[0].x, max_x = min_x, min_y = corners[0].y, max_y = min_y;
    for (const c_dpoint& p : corners) {
        min_x = std::min(min_x, p.x);
        max_x = std::max(max_x, p.x);
        min_y = std::min(min_y, p.y);
        max_y = std::max(max_y, p.y);
    }
    // The ranges are half open, c1 and r1 being one past the last tile. c0 and r0 have no upper
    // limit, so a window far off the picture yields c0 >= c1 or r0 >= r1, and loops over them do
    // nothing.
    c0 = std::max(trunc_int(min_x) / TILE_SIZE, 0);
    c1 = static_cast<int>(std::min<long long>(pic->tiles_across, (long long)(trunc_int(max_x) / TILE_SIZE) + 1));
    r0 = std::max(trunc_int(min_y) / TILE_SIZE, 0);
    r1 = static_cast<int>(std::min<long long>(pic->tiles_down, (long long)(trunc_int(max_y) / TILE_SIZE) + 1));
}

void PicView::redraw_changed_visible()
{
    if (suspended || !pic || !back_buffer1)
        return;
    int c0, c1, r0, r1;
    visible_tiles(c0, c1, r0, r1);
    for (int ty = r0; ty < r1; ++ty)
        for (int tx = c0; tx < c1; ++tx)
            check_tile_revision(tx, ty);
    render_all(0);
}

void PicView::note_unseen_tiles(int row, int c0, int c1)
{
    // A tile outside the window shows in no cell: its revision is only noted, or the view would
    // never count as up to date while a tile it cannot show (one the pass composited beside the
    // visible ones, or one an edit or the navigator recomposited) has moved on.
    for (int tx = 0; tx < pic->tiles_across; ++tx)
        if (tx < c0 || tx >= c1)
            tile_record_at(tx, row)->revision = pic->tile_counter(tx, row);
}

// The budget is in milliseconds. done is only ever set to false, so the caller sets it to true
// beforehand.
void PicView::refresh_timed(int mask, int* budget, bool* done)
{
    if (suspended || !pic || !back_buffer1)
        return;
    const DWORD t0 = timeGetTime();
    int c0, c1, r0, r1;
    visible_tiles(c0, c1, r0, r1);
    const int rows = pic->tiles_down;
    // A pass that timed out on the last row leaves the row count here: start again at the top.
    if (resume_row < 0 || resume_row >= rows)
        resume_row = 0;
    int row = resume_row;
    for (;;) {
        int next = row + 1;
        if (row >= r0 && row < r1 && c0 < c1) {
            // A cell's render reads into the next tile across and down: the tiles of this row
            // and the next, one column beyond the visible ones, each asked once.
            for (int c = c0; c <= c1; ++c)
                pic->update_tile(c, row, mask);
            for (int c = c0; c <= c1; ++c)
                pic->update_tile(c, row + 1, mask);
            // Compared after the updates, so that a counter they move is noticed in this same
            // pass.
            for (int c = c0; c < c1; ++c)
                check_tile_revision(c, row);
            note_unseen_tiles(row, c0, c1);
        } else {
            // The empty range 0, 0 makes every tile of the row count as unseen.
            note_unseen_tiles(row, 0, 0);
        }
        const int elapsed = static_cast<int>(timeGetTime() - t0);
        // Tested after the row's work, so even a zero budget moves the pass on by a row.
        if (*budget < elapsed) {
            render_all(0);
            resume_row = row + 1;
            *budget = 0;
            *done = false;
            return;
        }
        // Wrapping precedes the comparison, or a pass begun at row 0 would run past the last row.
        // With 4 rows and resume_row 2 the order is 2, 3, 0, 1, and next = 2 ends it.
        if (next >= rows)
            next = 0;
        if (next == resume_row || rows == 1) {
            *budget -= static_cast<int>(timeGetTime() - t0);
            render_all(*budget);
            resume_row = next;
            return;
        }
        row = next;
    }
}

bool PicView::is_up_to_date() const
{
    if (!pic)
        return true;
    for (int ty = 0; ty < pic->tiles_down; ++ty)
        for (int tx = 0; tx < pic->tiles_across; ++tx)
            if (tile_revs[static_cast<size_t>(ty) * pic->tiles_across + tx].revision != pic->tile_counter(tx, ty))
                return false;
    // needs_hq is not looked at: a view drawn only by the fast kernels counts as up to date.
    for (int i = 0; i < cells_x * cells_y; ++i)
        if (cells[i].redraw || cells[i].recompose)
            return false;
    return true;
}

} // namespace paint
