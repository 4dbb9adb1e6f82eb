// The picture view's rendering: back buffers, the render of flagged cells (by worker tasks when
// the pool exists), the blit to the window, repaint, scrolling, and the selection outline
// presented in bands.
#include "view/pic_view.h"

#include "document/bitmap_shift.h"
#include "document/picture.h"
#include "foundation/params.h"
#include "foundation/tool_ids.h"
#include "platform/gdi_draw.h"
#include "platform/mmsystem.h"
#include "platform/window.h"
#include "platform/wingdi.h"
#include "view/blit_kernels.h"
#include "view/render_tasks.h"
#include "toolkit/sgui/canvas.h"
#include "toolkit/sgui/control.h"
#include "tasks/task_mgr.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

namespace paint {

namespace {

constexpr DWORD HQ_DELAY_MS = 500;
constexpr int SCROLL_BLOCK = 32;
constexpr int BAND_ROWS = 100;
// Starting the worker pool costs about what a straight copy of a few hundred thousand pixels
// takes (measured, bench/view_render.cpp): smaller renders, copies and blits run on the GUI
// thread alone, or every processor would be slower than one.  A cell through any other kernel
// costs more than sixteen straight cells.
constexpr int64_t PARALLEL_STRAIGHT_PIXELS = 512 * 1024;
constexpr int64_t PARALLEL_STRAIGHT_CELLS = PARALLEL_STRAIGHT_PIXELS / (SCREEN_CELL * SCREEN_CELL);
constexpr int64_t PARALLEL_OTHER_CELLS = 8;

// A memory context holding back buffer 2 for the length of a scope.
class buffer_dc {
public:
    explicit buffer_dc(c_dib24* buffer) : dc(CreateCompatibleDC(nullptr))
    {
        if (buffer && buffer->bitmap)
            previous = SelectObject(dc, buffer->bitmap);
    }
    ~buffer_dc()
    {
        if (previous)
            SelectObject(dc, previous);
        DeleteDC(dc);
    }
    buffer_dc(const buffer_dc&) = delete;
    buffer_dc& operator=(const buffer_dc&) = delete;

    HDC dc;

private:
    HGDIOBJ previous = nullptr;
};

// True when the canvas draws into an existing window (asking a canvas for its context would
// otherwise create the window).
bool has_window(TCanvas* canvas)
{
    return canvas && canvas->owner() && canvas->owner()->has_window();
}

// The display level for a block: source, level factor, finer bitmap and kernel mode.
struct display_level {
    const c_dib24_base* source;
    int factor;
    const c_dib24_base* finer;
    int mode;
};

const c_dib24_base* reduced_bitmap(CPicture* pic, int factor)
{
    const int i = factor == 2 ? 0 : factor == 4 ? 1 : 2;
    return pic->reduced[i] ? pic->reduced[i]->bitmap : nullptr;
}

display_level choose_level(CPicture* pic, double z, bool hq, int m)
{
    const c_dib24_base* full = pic->display;
    if (!hq) {
        if (z < 0.15)
            return {reduced_bitmap(pic, 8), 8, reduced_bitmap(pic, 4), m};
        if (z < 0.28)
            return {reduced_bitmap(pic, 4), 4, reduced_bitmap(pic, 2), m};
        if (z < 0.6)
            return {reduced_bitmap(pic, 2), 2, full, m};
        if (z <= 2)
            return {full, 1, full, m};
        return {full, 1, nullptr, 0};
    }
    if (z < 0.15)
        return {reduced_bitmap(pic, 8), 8, reduced_bitmap(pic, 2), 4};
    if (z < 2)
        return {reduced_bitmap(pic, 4), 4, full, 4};
    return {full, 1, nullptr, 0};
}

// The level a view's cells are drawn from by the high-quality kernels (`hq`) or the fast ones.
display_level pass_level(const PicView& view, bool hq)
{
    return choose_level(view.pic, view.zoom, hq, view.hq_a ? 2 : 0);
}

// What `unbuffered` records of a cell drawn into the window alone: that both back buffers
// miss it, or that back buffer 1 has it and back buffer 2 only misses its copy.
constexpr BYTE UNBUFFERED_RENDER = 1;
constexpr BYTE UNBUFFERED_COPY = 2;

} // namespace

// ---- Render tasks --------------------------------------------------------------------------------

c_blt_rot_aa::c_blt_rot_aa(PicView* v, int column, int row, bool high_quality)
    : cell_x(column), cell_y(row), hq(high_quality ? 1 : 0), view(v)
{
}

void c_blt_rot_aa::run()
{
    view->render_cell(cell_x, cell_y, hq != 0);
}

c_blt_rot_1to2::c_blt_rot_1to2(PicView* v, int column, int row) : cell_x(column), cell_y(row), view(v) {}

void c_blt_rot_1to2::run()
{
    view->copy_cell(cell_x, cell_y);
}

namespace {

// A run of cells, counted row by row across the columns c0 to c1 from cell `first`: each is
// rendered into back buffer 1 and then copied to back buffer 2.  A task touches only its own
// cells, so the runs may go in any order.
class cell_run_task : public c_task {
public:
    cell_run_task(PicView* v, int column0, int columns, int row0, int begin, int end, bool high_quality)
        : view(v), c0(column0), across(columns), r0(row0), first(begin), last(end), hq(high_quality)
    {
        caller_owned = 1;
    }
    void run() override
    {
        for (int i = first; i < last; ++i) {
            const int c = c0 + i % across, row = r0 + i / across;
            view->render_cell(c, row, hq);
            view->copy_cell(c, row);
        }
    }

private:
    PicView* view;
    int c0, across, r0, first, last;
    bool hq;
};

// Whether rendering `cells` cells of the view pays for starting the pool.
bool worth_the_pool(const PicView* view, int64_t cells)
{
    return cells >= (view->renders_straight() ? PARALLEL_STRAIGHT_CELLS : PARALLEL_OTHER_CELLS);
}

// Renders and copies the cells of the rows r0 to r1, columns c0 to c1, in a few runs a
// processor (many small tasks cost more than a cell's copy takes); inline without a pool.
void render_cells(c_task_mgr* pool, PicView* view, int c0, int c1, int r0, int r1, bool hq)
{
    const int across = c1 - c0 + 1, cells = across * (r1 - r0 + 1);
    if (across <= 0 || cells <= 0)
        return;
    // Cells without work cost a look at their flags (a pen's pump often changes none); the pool
    // starts only when the cells to draw or copy pay for its start.
    const int busy = view->cells_to_render(c0, c1, r0, r1, hq);
    if (busy == 0)
        return;
    if (pool && !worth_the_pool(view, busy))
        pool = nullptr;
    const int runs = pool ? std::min(cells, 4 * (pool->worker_count + 1)) : 1;
    if (runs <= 1) {
        cell_run_task(view, c0, across, r0, 0, cells, hq).run();
        return;
    }
    std::deque<cell_run_task> tasks;
    for (int k = 0; k < runs; ++k) {
        tasks.emplace_back(view, c0, across, r0, int(int64_t(cells) * k / runs), int(int64_t(cells) * (k + 1) / runs),
                           hq);
        pool->push_task(&tasks.back());
    }
    pool->run_all();
}

// The window's pixels under the host canvas's context, cut to the view; false unless they are
// 32-bit pixels with something to draw on.
bool window_pixels(HDC dc, int width, int height, c_pixels32& out)
{
    platform::dc_pixels p;
    if (!dc || !platform::take_dc_pixels(dc, p) || p.bytes != 4)
        return false;
    out.row0 = p.row0;
    out.stride = p.stride;
    out.fourth = p.fourth;
    out.clip_left = std::max<int>(p.clip.left, 0);
    out.clip_top = std::max<int>(p.clip.top, 0);
    out.clip_right = std::min<int>(p.clip.right, width);
    out.clip_bottom = std::min<int>(p.clip.bottom, height);
    return out.clip_right > out.clip_left && out.clip_bottom > out.clip_top;
}

} // namespace

// ---- Back buffers ------------------------------------------------------------------------------------

void PicView::resize(int w, int h)
{
    if (w == width && h == height && !back_buffer1)
        return;
    delete back_buffer1;
    delete back_buffer2;
    back_buffer1 = nullptr;
    back_buffer2 = nullptr;
    width = w;
    height = h;
    auto make = [](int bw, int bh) {
        auto* dib = new c_dib24;
        if (!dib->create(bw, bh)) {
            delete dib;
            return static_cast<c_dib24*>(nullptr);
        }
        return dib;
    };
    back_buffer1 = make(w, h);
    back_buffer2 = back_buffer1 ? make(w, h) : nullptr;
    if (!back_buffer2) {
        delete back_buffer1;
        back_buffer1 = nullptr;
    }
    cells_x = std::max(0, (w + SCREEN_CELL - 1) / SCREEN_CELL);
    cells_y = std::max(0, (h + SCREEN_CELL - 1) / SCREEN_CELL);
    delete[] cells;
    cells = new c_screen_cell[static_cast<size_t>(cells_x) * cells_y]();
    unbuffered.assign(static_cast<size_t>(cells_x) * cells_y, 0);
    buffers_behind = 0;
    mark_all_tiles_dirty();
    repaint();
    view_changed();
}

// ---- Rendering ----------------------------------------------------------------------------------------

void PicView::update_source_area(int c0, int c1, int row)
{
    for (int c = c0; c <= c1; ++c) {
        const double sx = double(c) * SCREEN_CELL, sy = double(row) * SCREEN_CELL;
        const c_dpoint p[4] = {screen_to_canvas(sx, sy), screen_to_canvas(sx + SCREEN_CELL, sy),
                               screen_to_canvas(sx, sy + SCREEN_CELL), screen_to_canvas(sx + SCREEN_CELL, sy + SCREEN_CELL)};
        double min_x = p[0].x, max_x = min_x, min_y = p[0].y, max_y = min_y;
        for (const c_dpoint& q : p) {
            min_x = std::min(min_x, q.x);
            max_x = std::max(max_x, q.x);
            min_y = std::min(min_y, q.y);
            max_y = std::max(max_y, q.y);
        }
        const int ax = static_cast<int>(min_x), ay = static_cast<int>(min_y);
        pic->update_area(ax, ay, static_cast<int>(max_x) - ax, static_cast<int>(max_y) - ay);
    }
}

void PicView::render_cell(int cx, int cy, bool hq)
{
    c_screen_cell* c = cell_at(cx, cy);
    if (!c)
        return;
    if (c->redraw || (hq && c->needs_hq)) {
        render_block(cx * SCREEN_CELL, cy * SCREEN_CELL, SCREEN_CELL, SCREEN_CELL, hq);
        if (hq)
            c->needs_hq = 0;
        c->blit = 1;
    }
}

void PicView::copy_cell(int cx, int cy)
{
    c_screen_cell* c = cell_at(cx, cy);
    if (c && (c->redraw || c->recompose || c->blit))
        copy_block(cx * SCREEN_CELL, cy * SCREEN_CELL, SCREEN_CELL, SCREEN_CELL);
}

bool PicView::renders_straight() const
{
    return !layer_source && angle == 0 && is_simple_zoom(zoom);
}

int PicView::cells_to_render(int c0, int c1, int r0, int r1, bool hq)
{
    int n = 0;
    for (int row = r0; row <= r1; ++row)
        for (int c = c0; c <= c1; ++c)
            n += cell_has_work(c, row, hq);
    return n;
}

bool PicView::hq_pass_differs() const
{
    return !layer_source && !(is_simple_zoom(zoom) && angle == 0) && !moving && antialias;
}

bool PicView::cell_has_work(int cx, int cy, bool hq)
{
    const c_screen_cell* c = cell_at(cx, cy);
    return c && (c->redraw || (hq && c->needs_hq) || c->recompose || c->blit);
}

bool PicView::renders_to_window()
{
    return pic && back_buffer1 && !full_blit && !layer_source && !shows_selection_outline() && !has_overlay();
}

void PicView::render_cells_to_window(int c0, int c1, int r0, int r1, bool hq, const c_pixels32& window)
{
    // The cells render_cell would draw, and those to recompose: the window's pixels are all there
    // is of a cell when the back buffers miss it.  The high-quality pass's cells go into back
    // buffer 1 as render_cell draws them and from there into the window, so that back buffer 2
    // later needs only their copy.
    const bool hq_cells = hq && hq_pass_differs();
    std::vector<int> todo;
    for (int row = r0; row <= r1; ++row)
        for (int c = c0; c <= c1; ++c) {
            c_screen_cell* cell = cell_at(c, row);
            if (!cell || !(cell->redraw || cell->recompose || (hq && cell->needs_hq)))
                continue;
            if (hq)
                cell->needs_hq = 0;
            cell->blit = 1;
            unbuffered[static_cast<size_t>(row) * cells_x + c] = hq_cells ? UNBUFFERED_COPY : UNBUFFERED_RENDER;
            todo.push_back(row * cells_x + c);
        }
    // The level and steps render_block takes for a pass that is not the high-quality one (the
    // high-quality cells go through render_block itself).
    const display_level l = pass_level(*this, false);
    if (todo.empty() || (!hq_cells && !l.source))
        return;
    const double step = 1.0 / zoom / l.factor;
    const int n = static_cast<int>(todo.size());
    c_task_mgr* pool = worth_the_pool(this, n) ? get_task_mgr("view_update2") : nullptr;
    const int runs = pool ? std::min(n, 4 * (pool->worker_count + 1)) : 1;
    auto run = [&](int k) {
        // A cell's pixels stay in the cache between the kernel and the window's rows.
        std::vector<unsigned char> pixels(static_cast<size_t>(3 * SCREEN_CELL * SCREEN_CELL));
        c_dib24_base cell;
        cell.bits = pixels.data();
        cell.stride = 3 * SCREEN_CELL;
        for (int i = int(int64_t(n) * k / runs); i < int(int64_t(n) * (k + 1) / runs); ++i) {
            const int left = todo[i] % cells_x * SCREEN_CELL, top = todo[i] / cells_x * SCREEN_CELL;
            cell.width = std::min(SCREEN_CELL, width - left);
            cell.height = std::min(SCREEN_CELL, height - top);
            if (cell.width <= 0 || cell.height <= 0)
                continue;
            const int x0 = std::max(left, window.clip_left), x1 = std::min(left + cell.width, window.clip_right);
            const int y0 = std::max(top, window.clip_top), y1 = std::min(top + cell.height, window.clip_bottom);
            if (hq_cells) {
                render_block(left, top, cell.width, cell.height, true);
                for (int y = y0; y < y1 && x0 < x1; ++y)
                    platform::convert_bgr24_to_32(window.row0 + window.stride * y + 4 * std::ptrdiff_t(x0),
                                                  back_buffer1->pixel(x0, y), x1 - x0, window.fourth);
                continue;
            }
            const c_dpoint p0 = screen_to_canvas(left, top);
            // A cell wholly inside the clip is written straight into the window where its kernel
            // writes four bytes a pixel.
            if (left >= window.clip_left && top >= window.clip_top && left + cell.width <= window.clip_right &&
                top + cell.height <= window.clip_bottom) {
                c_dib32b_base straight;
                straight.width = cell.width;
                straight.height = cell.height;
                straight.stride = -window.stride;
                straight.bits = window.row0 + window.stride * (top + cell.height - 1) + 4 * std::ptrdiff_t(left);
                if (blt_view_cell_into_32(this, &straight, window.fourth, l.source, angle, step, p0.x / l.factor,
                                          p0.y / l.factor, 0, 0, cell.width, cell.height, l.factor, l.finer, l.mode))
                    continue;
            }
            blt_view_cell_into(this, &cell, l.source, angle, step, p0.x / l.factor, p0.y / l.factor, 0, 0, cell.width,
                               cell.height, l.factor, l.finer, l.mode);
            for (int y = y0; y < y1 && x0 < x1; ++y)
                platform::convert_bgr24_to_32(window.row0 + window.stride * y + 4 * std::ptrdiff_t(x0),
                                              cell.pixel(x0 - left, y - top), x1 - x0, window.fourth);
        }
    };
    if (pool)
        pool->run_indexed(runs, run);
    else
        run(0);
}

bool PicView::render_rows_to_window(int c0, int c1, int r0, int r1, bool hq, const c_pixels32& window)
{
    // The cells to draw (a cell to recompose too: the window's pixels are all there is of it when
    // the back buffers miss it, and the copy costs what the copy from back buffer 2 would), at
    // the level and corner render_block would hand the dispatcher.  Neighbours of a row whose
    // copies continue each other make one block.
    struct block {
        int left, top, width;
        double x, y;
    };
    std::vector<block> blocks;
    int64_t cells_drawn = 0;
    const display_level l = choose_level(pic, zoom, false, 0);
    const int sx = hflip ? -1 : 1, sy = vflip ? -1 : 1;
    for (int row = r0; row <= r1; ++row) {
        bool open = false;
        for (int c = c0; c <= c1; ++c) {
            c_screen_cell* cell = cell_at(c, row);
            if (!cell || !(cell->redraw || cell->recompose || (hq && cell->needs_hq))) {
                open = false;
                continue;
            }
            const c_dpoint p0 = screen_to_canvas(c * SCREEN_CELL, row * SCREEN_CELL);
            const double x = std::floor(p0.x / l.factor), y = std::floor(p0.y / l.factor);
            if (open && blocks.back().y == y && blocks.back().x + double(sx) * blocks.back().width == x)
                blocks.back().width += SCREEN_CELL;
            else
                blocks.push_back(block{c * SCREEN_CELL, row * SCREEN_CELL, SCREEN_CELL, x, y});
            open = true;
            if (hq)
                cell->needs_hq = 0;
            cell->blit = 1;
            unbuffered[static_cast<size_t>(row) * cells_x + c] = UNBUFFERED_RENDER;
            ++cells_drawn;
        }
    }
    if (blocks.empty() || !l.source)
        return false;
    // Bands of whole block rows, a few a processor: the window's rows are written end to end
    // (64-pixel pieces of them, a cell at a time, take twice as long).
    int64_t pixels = 0;
    for (const block& b : blocks)
        pixels += int64_t(b.width) * SCREEN_CELL;
    c_task_mgr* pool = pixels >= PARALLEL_STRAIGHT_PIXELS ? get_task_mgr("view_update2") : nullptr;
    const int n = static_cast<int>(blocks.size());
    const int wanted = pool ? 4 * (pool->worker_count + 1) : 1;
    const int parts = std::min(SCREEN_CELL, std::max(1, (wanted + n - 1) / n));
    // Every cell is copied: each piece gets the overlays over its copy, the pixels the last such
    // render kept for the lists that did not change and a fresh plot of the curves that reach
    // its rows for the others (the same pixels, in the same order, as a pass over the whole
    // window after the copies).
    const bool overlays = cells_drawn == int64_t(cells_x) * cells_y && has_path_overlays();
    if (overlays) {
        c_overlay_source sources[c_overlay_cache::LISTS];
        path_overlay_sources(sources);
        overlay_cache.prepare(get_transform(), window, sources, SCREEN_CELL, cells_y, n * parts);
    }
    auto draw = [&](int u) {
        const block& b = blocks[static_cast<size_t>(u / parts)];
        const int ya = SCREEN_CELL * (u % parts) / parts, yb = SCREEN_CELL * (u % parts + 1) / parts;
        blt_view_cell_32(this, l.source, b.x, b.y + double(sy) * ya, b.left, b.top + ya, b.width, yb - ya, l.factor,
                         window);
        if (overlays) {
            const TRect clip{std::max(b.left, window.clip_left), std::max(b.top + ya, window.clip_top),
                                    std::min(b.left + b.width, window.clip_right),
                                    std::min(b.top + yb, window.clip_bottom)};
            if (clip.right > clip.left && clip.bottom > clip.top)
                overlay_cache.draw_piece(window, u, b.top / SCREEN_CELL, clip);
        }
    };
    if (pool)
        pool->run_indexed(n * parts, draw);
    else
        for (int u = 0; u < n * parts; ++u)
            draw(u);
    if (overlays)
        overlay_cache.finish();
    return overlays;
}

void PicView::fill_back_buffers()
{
    if (!buffers_behind)
        return;
    buffers_behind = 0;
    std::vector<int> todo;
    std::vector<bool> in_buffer1;
    for (size_t i = 0; i < unbuffered.size(); ++i)
        if (unbuffered[i]) {
            todo.push_back(static_cast<int>(i));
            in_buffer1.push_back(unbuffered[i] == UNBUFFERED_COPY);
            unbuffered[i] = 0;
        }
    if (todo.empty() || !back_buffer1 || !pic)
        return;
    // Rendered as they were drawn into the window (fast, with the transform of then, which
    // every change of it since would have marked for a redraw anyway), or copied where back
    // buffer 1 has them already, a few runs a processor.
    c_task_mgr* pool = worth_the_pool(this, static_cast<int64_t>(todo.size())) ? get_task_mgr("view_update2") : nullptr;
    const int n = static_cast<int>(todo.size());
    const int runs = pool ? std::min(n, 4 * (pool->worker_count + 1)) : 1;
    run_indexed(pool ? "view_update2" : "update", runs, [&](int k) {
        for (int i = int(int64_t(n) * k / runs); i < int(int64_t(n) * (k + 1) / runs); ++i) {
            const int cx = todo[i] % cells_x, cy = todo[i] / cells_x;
            if (!in_buffer1[i])
                render_block(cx * SCREEN_CELL, cy * SCREEN_CELL, SCREEN_CELL, SCREEN_CELL, false);
            copy_block(cx * SCREEN_CELL, cy * SCREEN_CELL, SCREEN_CELL, SCREEN_CELL);
        }
    });
    // The window had the overlays drawn over these cells: back buffer 2 gets them too.
    if (has_path_overlays())
        draw_overlays(back_buffer2);
}

void PicView::render(int x, int y, int w, int h, int budget)
{
    if (suspended || !cells)
        return;
    const DWORD t0 = timeGetTime();
    c_canvas scope(has_window(host_canvas) ? host_canvas : nullptr);
    buffer_dc memory(back_buffer2);
    const int c0 = std::max(x / SCREEN_CELL, 0), c1 = std::min((x + w) / SCREEN_CELL, cells_x - 1);
    const int r0 = std::max(y / SCREEN_CELL, 0), r1 = std::min((y + h) / SCREEN_CELL, cells_y - 1);
    c_task_mgr* pool = get_task_mgr("view_update2");
    const bool hq_allowed = hq_b && t0 - last_change_ms >= HQ_DELAY_MS;
    // A row's pass is high quality while the budget lasts; a render whose high-quality pass
    // draws what the fast one draws, or that cannot be high quality anywhere, takes all its rows
    // in one batch (one start of the pool, not one a row).
    const bool hq_differs = hq_allowed && hq_pass_differs();
    const bool per_row = hq_differs || layer_source;
    // Straight copies, and the cells of a pass that is not the high-quality one, go to the
    // window in one step when nothing needs the back buffers; else the buffers first get the
    // cells they miss, except those this render draws anyway.
    c_pixels32 window;
    HDC window_dc = has_window(host_canvas) ? host_canvas->handle() : nullptr;
    const bool direct = renders_to_window() && window_pixels(window_dc, width, height, window);
    if (!direct && buffers_behind) {
        // The cells the high-quality pass wants become cells to redraw (a row the budget leaves
        // fast draws them fast), so that they are not drawn twice.
        for (int row = r0; row <= r1; ++row)
            for (int c = c0; c <= c1; ++c) {
                c_screen_cell* cell = cell_at(c, row);
                BYTE& behind = unbuffered[static_cast<size_t>(row) * cells_x + c];
                if (behind && hq_differs && cell->needs_hq)
                    cell->redraw = 1;
                if (cell->redraw)
                    behind = 0;
            }
        fill_back_buffers();
    }
    bool overlays_drawn = false;
    for (int row = r0; row <= r1 && c1 >= c0; ++row) {
        if (layer_source && pic)
            update_source_area(c0, c1, row);
        const bool row_hq = hq_allowed && static_cast<int>(timeGetTime() - t0) < budget;
        // All the rows in one batch, or this row alone.
        const int last = per_row ? row : r1;
        if (direct && !renders_straight())
            render_cells_to_window(c0, c1, row, last, row_hq, window);
        else if (direct)
            overlays_drawn = render_rows_to_window(c0, c1, row, last, row_hq, window) || overlays_drawn;
        else
            render_cells(pool, this, c0, c1, row, last, row_hq);
        if (!per_row)
            break;
    }
    if (direct) {
        buffers_behind = 1;
        if (!overlays_drawn)
            draw_path_overlays(window);
    } else {
        draw_overlays(back_buffer2);
    }
    // Neighbouring flagged cells of a row go to the window in one blit, and the same run in the
    // rows below joins it: a whole-window refresh is one blit.
    struct run {
        int c0, c1, r0, r1;
    };
    std::vector<run> open, next;
    auto flush = [&](const run& b) {
        if (direct) {
            // The pixels are there: the window repaints the run's rectangle.
            const RECT r{b.c0 * SCREEN_CELL, b.r0 * SCREEN_CELL, std::min(b.c1 * SCREEN_CELL, width),
                         std::min(b.r1 * SCREEN_CELL, height)};
            if (!suspended)
                platform::dc_pixels_written(window_dc, r);
            return;
        }
        blit_block(b.c0 * SCREEN_CELL, b.r0 * SCREEN_CELL, (b.c1 - b.c0) * SCREEN_CELL, (b.r1 - b.r0) * SCREEN_CELL,
                   memory.dc);
    };
    for (int row = r0; row <= r1; ++row) {
        next.clear();
        int run_start = -1;
        for (int c = c0; c <= c1 + 1; ++c) {
            c_screen_cell* cell = c <= c1 ? cell_at(c, row) : nullptr;
            const bool wanted = cell && (cell->redraw || cell->recompose || cell->blit) && !full_blit;
            if (wanted && run_start < 0)
                run_start = c;
            if (!wanted && run_start >= 0) {
                run b{run_start, c, row, row + 1};
                for (run& o : open)
                    if (o.c0 == b.c0 && o.c1 == b.c1) {
                        b.r0 = o.r0;
                        o.c1 = o.c0; // taken over
                    }
                next.push_back(b);
                run_start = -1;
            }
            if (cell) {
                cell->redraw = 0;
                cell->recompose = 0;
                cell->blit = 0;
            }
        }
        for (const run& o : open)
            if (o.c1 > o.c0)
                flush(o);
        open.swap(next);
    }
    for (const run& o : open)
        flush(o);
    if (full_blit) {
        blit_block(0, 0, width, height, memory.dc);
        full_blit = 0;
    }
}

void PicView::render_block(int x, int y, int w, int h, bool hq)
{
    if (w <= 0 || h <= 0 || !back_buffer1 || !pic)
        return;
    const c_dpoint p0 = screen_to_canvas(x, y);
    if (layer_source) {
        blt_paper(this, pic->get_paper(), angle, 1.0 / zoom, p0.x, p0.y, x, y, w, h);
    } else {
        const display_level l = pass_level(*this, hq && hq_pass_differs());
        const double s = 1.0 / zoom;
        blit_cell(l.source, angle, s / l.factor, p0.x / l.factor, p0.y / l.factor, x, y, w, h, l.factor, l.finer,
                  l.mode);
    }
    if (shows_selection_outline())
        draw_selection_outline(back_buffer1, pic->display, pic->get_selection_mask(), angle, p0.x, p0.y, x, y, w,
                               h, hflip, vflip, zoom, ants_phase);
}

void PicView::blit_cell(const c_dib24_base* source, double a, double step, double x, double y, int left,
                        int top, int w, int h, int level, const c_dib24_base* finer, int factor)
{
    blt_view_cell(this, source, a, step, x, y, left, top, w, h, level, finer, factor);
}

void PicView::copy_block(int x, int y, int w, int h)
{
    if (w <= 0 || h <= 0 || !back_buffer1 || !back_buffer2)
        return;
    const int bw = back_buffer1->width, bh = back_buffer1->height;
    if (int64_t(x) + w < 0 || int64_t(y) + h < 0 || x > bw || y > bh)
        return;
    back_buffer2->copy_rect(*back_buffer1, x, y, std::min(x + w, bw) - x, std::min(y + h, bh) - y);
}

void PicView::blit_block(int x, int y, int w, int h, HDC memory_dc)
{
    if (w <= 0 || h <= 0 || !back_buffer2 || !pic || !has_window(host_canvas))
        return;
    const int bw = back_buffer2->width, bh = back_buffer2->height;
    if (int64_t(x) + w <= 0 || int64_t(y) + h <= 0 || x >= bw || y >= bh)
        return;
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = static_cast<int>(std::min<int64_t>(int64_t(x) + w, bw));
    const int y1 = static_cast<int>(std::min<int64_t>(int64_t(y) + h, bh));
    c_canvas scope(host_canvas);
    if (memory_dc) {
        blit(host_canvas->handle(), x0, y0, x1 - x0, y1 - y0, memory_dc, x0, y0, SRCCOPY);
        return;
    }
    buffer_dc memory(back_buffer2);
    blit(host_canvas->handle(), x0, y0, x1 - x0, y1 - y0, memory.dc, x0, y0, SRCCOPY);
}

BOOL PicView::blit(HDC target, int x, int y, int w, int h, HDC source, int sx, int sy, DWORD rop)
{
    if (suspended)
        return TRUE;
    platform::bitblt_job job;
    if (!platform::prepare_bitblt(job, target, x, y, w, h, source, sx, sy, rop))
        return FALSE;
    // A large blit is copied in bands by the pool (the rows of a window are a conversion from
    // 24 to 32 bits); the GUI thread waits, so the window and the buffers stay as they are.
    c_task_mgr* pool = job.same_bitmap || int64_t(job.width) * job.rows < PARALLEL_STRAIGHT_PIXELS
                           ? nullptr
                           : get_task_mgr("view_update2");
    if (pool) {
        const int bands = std::min(job.rows, 2 * (pool->worker_count + 1));
        pool->run_indexed(bands, [&job, bands](int i) {
            platform::bitblt_rows(job, int(int64_t(job.rows) * i / bands), int(int64_t(job.rows) * (i + 1) / bands));
        });
    } else {
        platform::bitblt_rows(job, 0, job.rows);
    }
    platform::finish_bitblt(job);
    return TRUE;
}

void PicView::repaint()
{
    if (suspended)
        return;
    if (pic && back_buffer1) {
        if (edit_owned_elsewhere())
            return;
        if (is_up_to_date()) {
            fill_back_buffers();
            blit_block(0, 0, width, height, nullptr);
        } else {
            render_all(0);
        }
        return;
    }
    if (!has_window(host_canvas))
        return;
    c_canvas scope(host_canvas);
    fill_rect_dc(host_canvas->handle(), 0, 0, width, height, VIEW_EMPTY_COLOR);
}

// ---- Tools and the selection outline ------------------------------------------------------------------

void PicView::set_tool_kind(int tool)
{
    if ((!is_selection_tool(tool) && !is_selection_tool(tool_kind)) || tool == tool_kind) {
        tool_kind = tool;
        return;
    }
    tool_kind = tool;
    mark_all_tiles_dirty();
    if (host && host->has_window())
        invalidate_all();
}

bool PicView::shows_selection_outline() const
{
    return pic && pic->has_selection && !is_selection_tool(tool_kind) && prm::show_selection_outline;
}

void PicView::present_band(int x, int y, int w, int h)
{
    if (w < 1 || h < 1 || !pic || !back_buffer2)
        return;
    const int bw = back_buffer2->width, bh = back_buffer2->height;
    if (int64_t(x) + w <= 0 || int64_t(y) + h <= 0 || x >= bw || y >= bh)
        return;
    fill_back_buffers();
    if (shows_selection_outline()) {
        const c_dpoint p0 = screen_to_canvas(x, y);
        draw_selection_outline(back_buffer2, pic->display, pic->get_selection_mask(), angle, p0.x, p0.y, x, y, w,
                               h, hflip, vflip, zoom, ants_phase);
    }
    blit_block(x, y, w, h, nullptr);
}

void PicView::present_next_band(int phase)
{
    if (ants_paused || ants_row >= height)
        return;
    ants_phase = phase;
    present_band(0, ants_row, width, std::min(ants_row + BAND_ROWS, height) - ants_row);
    ants_row += BAND_ROWS;
}

// ---- Scrolling ------------------------------------------------------------------------------------------

c_dpoint PicView::scrolled_center(double dx, double dy)
{
    const double ix = std::trunc(-dx), iy = std::trunc(-dy);
    const c_dpoint a = screen_to_canvas(ix, iy);
    const c_dpoint b = screen_to_canvas(0, 0);
    return c_dpoint(center.x + (a.x - b.x), center.y + (a.y - b.y));
}

void PicView::scroll_by(double dx, double dy)
{
    const int ix = static_cast<int>(std::max(-1.0e9, std::min(1.0e9, -dx)));
    const int iy = static_cast<int>(std::max(-1.0e9, std::min(1.0e9, -dy)));
    if (!pic || (ix == 0 && iy == 0))
        return;
    const c_dpoint c = scrolled_center(dx, dy);
    if (!points_differ(c, center))
        return;
    // The buffers move with the window below: first they get what only the window shows.
    fill_back_buffers();
    center = c;
    if (shows_selection_outline()) {
        invalidate_all();
        return;
    }
    HWND window = host ? host->window_handle : nullptr;
    if (!window || suspended) {
        // Nothing on screen to move: the next render draws everything.
        mark_all_tiles_dirty();
        view_changed();
        return;
    }
    HRGN uncovered = CreateRectRgn(0, 0, 0, 0);
    ScrollWindowEx(window, -ix, -iy, nullptr, nullptr, uncovered, nullptr, 0);
    // The back buffers move with the window, so that a later blit from them (a repaint) shows
    // the scrolled picture and not the one from before.
    if (back_buffer1) {
        back_buffer1->scroll(-ix, -iy);
        back_buffer2->scroll(-ix, -iy);
    }
    buffer_dc memory(back_buffer2);
    for (int by = 0; by < height; by += SCROLL_BLOCK)
        for (int bx = 0; bx < width; bx += SCROLL_BLOCK) {
            const RECT block{bx, by, bx + SCROLL_BLOCK, by + SCROLL_BLOCK};
            if (!RectInRegion(uncovered, &block))
                continue;
            render_block(bx, by, SCROLL_BLOCK, SCROLL_BLOCK, false);
            copy_block(bx, by, SCROLL_BLOCK, SCROLL_BLOCK);
            blit_block(bx, by, SCROLL_BLOCK, SCROLL_BLOCK, memory.dc);
        }
    DeleteObject(uncovered);
    view_changed();
}

void PicView::scroll_clamped(double dx, double dy)
{
    const int ix = static_cast<int>(std::max(-1.0e9, std::min(1.0e9, -dx)));
    const int iy = static_cast<int>(std::max(-1.0e9, std::min(1.0e9, -dy)));
    if (!pic || (ix == 0 && iy == 0))
        return;
    c_dpoint c = scrolled_center(dx, dy);
    if (c.x >= 0 && c.x < pic->width && c.y >= 0 && c.y < pic->height) {
        fill_back_buffers();
        center = c;
        if (shows_selection_outline()) {
            invalidate_all();
            return;
        }
        if (back_buffer1) {
            back_buffer1->scroll(-ix, -iy);
            // Back buffer 2 follows, so that a blit from it (a repaint) shows the scrolled picture.
            back_buffer2->copy_rect(*back_buffer1, 0, 0, width, height);
            blit_block(0, 0, width, height, nullptr);
        }
        if (ix > 0) {
            mark_rect_dirty(width - ix, 0, ix, height);
            render(width - ix, 0, ix, height, 0);
        } else if (ix < 0) {
            mark_rect_dirty(0, 0, -ix, height);
            render(0, 0, -ix, height, 0);
        }
        const int sx0 = ix < 0 ? -ix : 0, sw = width - std::abs(ix);
        if (iy > 0) {
            mark_rect_dirty(sx0, height - iy, sw, iy);
            render(sx0, height - iy, sw, iy, 0);
        } else if (iy < 0) {
            mark_rect_dirty(sx0, 0, sw, -iy);
            render(sx0, 0, sw, -iy, 0);
        }
        view_changed();
        return;
    }
    c.x = std::min(std::max(c.x, 0.0), double(pic->width));
    c.y = std::min(std::max(c.y, 0.0), double(pic->height));
    if (!points_differ(c, center))
        return;
    center = c;
    mark_all_tiles_dirty();
    repaint();
    view_changed();
}

void PicView::pan_clamped(double dx, double dy)
{
    if (!pic)
        return;
    c_dpoint c = scrolled_center(dx, dy);
    c.x = std::min(std::max(c.x, 0.0), double(pic->width));
    c.y = std::min(std::max(c.y, 0.0), double(pic->height));
    if (!points_differ(c, center))
        return;
    center = c;
    mark_all_tiles_dirty();
    view_changed();
}

} // namespace paint
