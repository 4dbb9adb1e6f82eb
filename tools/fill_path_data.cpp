#include "tools/fill_path_data.h"

#include "brush/brush.h"
#include "brush/brush_engine.h"
#include "brush/brush_mgr.h"
#include "brush/region_fill.h"
#include "document/bitmap_shift.h"
#include "document/picture.h"
#include "foundation/cubic_halves.h"
#include "foundation/path_records.h"
#include "foundation/rgb.h"
#include "raster/tiles.h"
#include "seams/app/tool_table.h"
#include "seams/tools/canvas_seam.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>
#include <type_traits>

namespace paint {

namespace {

constexpr int NO_ROW = c_fill_path_points::NO_ROW;
constexpr int TILE = 64;


// Coordinates of the bounding box are held to this range before they become ints; the box
// is clipped to the picture by every operation.
constexpr double BOX_LIMIT = 1e9;

int box_floor(double v)
{
    return static_cast<int>(std::max(-BOX_LIMIT, std::min(BOX_LIMIT, v)));
}

// A fraction of a pixel's coverage as a mask value: truncated, and held to 0 .. 255 (a mean
// position a little outside its pixel, left of column 0 or above row 0, would run past).
unsigned char coverage(double v)
{
    const int i = static_cast<int>(v);
    return static_cast<unsigned char>(i < 0 ? 0 : (i > 255 ? 255 : i));
}

} // namespace

namespace {

// Blocks of runs or cells kept from one object to the next: a fill allocates its records
// afresh every time, and fresh memory costs a page fault every few records.  A few blocks of
// each kind are kept (at most KEEP, 2.5 MB in all); any thread may take and give.
template <class T>
class block_pool {
public:
    static constexpr size_t BLOCK = 4096;
    static constexpr size_t KEEP = 8;

    ~block_pool()
    {
        for (void* block : free_)
            ::operator delete(block);
    }
    T* take()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!free_.empty()) {
                void* block = free_.back();
                free_.pop_back();
                return static_cast<T*>(block);
            }
        }
        return static_cast<T*>(::operator new(BLOCK * sizeof(T)));
    }
    void give(T* block)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (free_.size() < KEEP) {
                free_.push_back(block);
                return;
            }
        }
        ::operator delete(block);
    }

private:
    std::mutex mutex_;
    std::vector<void*> free_;
};

template <class T>
block_pool<T>& pool_of()
{
    static block_pool<T> pool;
    return pool;
}

// Runs and cells live in blocks that never move until the object goes.  The records are
// plain (trivially destructible), so a block goes back to the pool as it is.
template <class T>
class record_arena {
public:
    static_assert(std::is_trivially_destructible<T>::value, "records are given back without destruction");
    record_arena() = default;
    ~record_arena()
    {
        for (T* block : blocks_)
            pool_of<T>().give(block);
    }
    record_arena(const record_arena&) = delete;
    record_arena& operator=(const record_arena&) = delete;

    T* make()
    {
        if (used_ == block_pool<T>::BLOCK) {
            blocks_.reserve(blocks_.size() + 1);
            blocks_.push_back(pool_of<T>().take());
            used_ = 0;
        }
        return new (blocks_.back() + used_++) T();
    }

private:
    std::vector<T*> blocks_;
    size_t used_ = block_pool<T>::BLOCK;
};

} // namespace

struct c_fill_path_data::arena {
    record_arena<c_fill_path_points> runs;
    record_arena<c_fill_path_cell> cells;
    c_fill_path_points* new_run() { return runs.make(); }
    c_fill_path_cell* new_cell() { return cells.make(); }
};

// The mask of the operations: a zero bitmap one pixel larger than the picture on every side
// and the picture-sized window onto it, freed with the frame.
class c_fill_path_data::c_mask_frame {
public:
    c_mask_frame(int width, int height)
    {
        c_bitmap<unsigned char>* bitmap = new c_bitmap<unsigned char>(width + 2, height + 2);
        std::memset(bitmap->pixel(0, 0), 0, static_cast<size_t>(width + 2) * static_cast<size_t>(height + 2));
        window.reset(new c_bitmap_shift<unsigned char>(bitmap, 1, 1, width, height, true));
    }
    std::unique_ptr<c_bitmap_shift<unsigned char>> window;
};

c_fill_path_data::c_fill_path_data(CanvasView* view) : c_fill_path_data(view, canvas_seam().picture(view)) {}

c_fill_path_data::c_fill_path_data(CanvasView* view, CPicture* picture)
    : view_(view), picture_(picture), arena_(new arena)
{
    if (picture_) {
        width_ = picture_->width;
        height_ = picture_->height;
    }
    y_max_ = height_ + 1.0;
    min_x_ = width_;
    min_y_ = height_;
    rows_.resize(static_cast<size_t>(height_) + 2);
}

c_fill_path_data::~c_fill_path_data() = default;

// ---- Recording -------------------------------------------------------------------------------------

void c_fill_path_data::begin_run(int column, int row)
{
    c_fill_path_points* run = arena_->new_run();
    run->x = column;
    run->y = row;
    run->low_ = run->high_ = column;
    if (run_) {
        run_->next_row = row;
        run->previous_row = run_->y;
    }
    run_ = run;
    row_list& list = rows_[static_cast<size_t>(row + 1)];
    (list.last ? list.last->next_in_row_ : list.first) = run;
    list.last = run;
    if (!first_run_)
        first_run_ = run;
    cell_ = nullptr;
}

void c_fill_path_data::begin_cell()
{
    c_fill_path_cell* cell = arena_->new_cell();
    if (cell_)
        cell_->next = cell;
    else
        run_->cells = cell;
    cell_ = cell;
    ++run_->cell_count;
}

inline void c_fill_path_data::add_point(double x, double y)
{
    // Rows -1 .. y max - 1 by the integer part (toward zero); y = -1.5 lies in row -1.
    if (!(y > -2.0 && y < y_max_))
        return;
    const int r = static_cast<int>(y);
    // Columns left of -1 or right of the width fill the same as -1 and the width.
    const int c = x < -1.0 ? -1 : (x > width_ ? width_ : static_cast<int>(x));
    if (!run_ || r != last_row_) {
        begin_run(c, r);
        begin_cell();
    } else if (c != last_column_) {
        begin_cell();
    }
    c_fill_path_cell* cell = cell_;
    ++cell->count;
    cell->sum_x += x;
    cell->sum_y += y;
    cell->x = c;
    run_->low_ = std::min(run_->low_, c);
    run_->high_ = std::max(run_->high_, c);
    last_column_ = c;
    last_row_ = r;
}

template <bool CLIP>
void c_fill_path_data::add_bezier(double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                                   double y3, int depth)
{
    // The first half recurses, the second goes round the loop again; the points stay in
    // registers.
    for (;; ++depth) {
        if (CLIP) {
            // Inside the rows kept and the columns -1 .. width, as all its halves are: nothing
            // to drop or to move to the border from here on.
            if (std::min({x0, x1, x2, x3}) >= -1.0 && std::max({x0, x1, x2, x3}) <= width_ &&
                std::min({y0, y1, y2, y3}) >= y_min_ && std::max({y0, y1, y2, y3}) <= y_max_) {
                add_bezier<false>(x0, y0, x1, y1, x2, y2, x3, y3, depth);
                return;
            }
            if ((y0 < y_min_ && y1 < y_min_ && y2 < y_min_ && y3 < y_min_) ||
                (y0 > y_max_ && y1 > y_max_ && y2 > y_max_ && y3 > y_max_))
                return;
            // A piece wholly left of column -1 (right of the width) fills the same at that
            // column: only its rows count there, so it is flattened on the border, not along
            // its whole length.
            if (x0 < -1.0 && x1 < -1.0 && x2 < -1.0 && x3 < -1.0)
                x0 = x1 = x2 = x3 = -1.0;
            else if (x0 > width_ && x1 > width_ && x2 > width_ && x3 > width_)
                x0 = x1 = x2 = x3 = width_;
        }
        if ((std::fabs(y3 - y0) < 0.5 && std::fabs(x3 - x0) < 0.5) || depth >= CUBIC_HALVING_LIMIT) {
            add_point(x0, y0); // the end is the next piece's start
            return;
        }
        c_cubic_halves hx, hy;
        hx.halve(x0, x1, x2, x3);
        hy.halve(y0, y1, y2, y3);
        add_bezier<CLIP>(x0, y0, hx.a, hy.a, hx.ab, hy.ab, hx.m, hy.m, depth + 1);
        x0 = hx.m;
        y0 = hy.m;
        x1 = hx.bc;
        y1 = hy.bc;
        x2 = hx.c;
        y2 = hy.c;
    }
}

void c_fill_path_data::grow_box(const c_dpoint& p)
{
    if (std::isnan(p.x) || std::isnan(p.y))
        return;
    min_x_ = std::min(min_x_, box_floor(p.x));
    min_y_ = std::min(min_y_, box_floor(p.y));
    max_x_ = std::max(max_x_, box_floor(p.x + 1.0));
    max_y_ = std::max(max_y_, box_floor(p.y + 1.0));
}

void c_fill_path_data::build(const SubPath* sub_path)
{
    if (!sub_path)
        return;
    first_run_ = run_ = nullptr;
    cell_ = nullptr;
    const int n = sub_path->items.size();
    for (int i = 0; n > 1 && i < n; ++i) {
        const c_path_item* a = sub_path->items.at(i);
        const c_path_item* b = sub_path->items.at(i + 1 < n ? i + 1 : 0);
        const c_cubic segment{a->anchor, a->out, b->in, b->anchor};
        // A coordinate that is not finite would keep the halving going: the segment is left out.
        if (segment.finite())
            add_bezier<true>(segment.p0.x, segment.p0.y, segment.p1.x, segment.p1.y, segment.p2.x, segment.p2.y,
                             segment.p3.x, segment.p3.y, 0);
    }
    for (int i = 0; i < n; ++i) {
        const c_path_item* item = sub_path->items.at(i);
        grow_box(item->anchor);
        grow_box(item->in);
        grow_box(item->out);
    }
    // The outline is closed: the last run leads into the first.
    if (first_run_ && run_) {
        if (first_run_->y != run_->y) {
            first_run_->previous_row = run_->y;
            run_->next_row = first_run_->y;
        } else {
            // It starts and ends inside one run of the row: the first run takes over where
            // the last one came from, and the last one only keeps its pixels.
            first_run_->previous_row = run_->previous_row;
            run_->previous_row = run_->next_row = NO_ROW;
        }
    }
}

// ---- The mask --------------------------------------------------------------------------------------

std::vector<const c_fill_path_points*> c_fill_path_data::row(int y) const
{
    std::vector<const c_fill_path_points*> out;
    for (const c_fill_path_points* run = rows_[static_cast<size_t>(y + 1)].first; run; run = run->next_in_row_)
        out.push_back(run);
    return out;
}

void c_fill_path_data::sort_runs(std::vector<c_fill_path_points*>& runs)
{
    // By column, runs of one column in recording order.
    const auto by_x = [](const c_fill_path_points* a, const c_fill_path_points* b) { return a->x < b->x; };
    if (runs.size() <= 16) {
        for (size_t i = 1; i < runs.size(); ++i) {
            c_fill_path_points* run = runs[i];
            size_t k = i;
            for (; k > 0 && by_x(run, runs[k - 1]); --k)
                runs[k] = runs[k - 1];
            runs[k] = run;
        }
    } else {
        std::stable_sort(runs.begin(), runs.end(), by_x);
    }
}

std::vector<c_fill_path_points*>& c_fill_path_data::sort_row(int y)
{
    row_list& list = rows_[static_cast<size_t>(y + 1)];
    sorted_.clear();
    for (c_fill_path_points* run = list.first; run; run = run->next_in_row_)
        sorted_.push_back(run);
    sort_runs(sorted_);
    c_fill_path_points* previous = nullptr;
    for (c_fill_path_points* run : sorted_) {
        (previous ? previous->next_in_row_ : list.first) = run;
        previous = run;
    }
    if (previous)
        previous->next_in_row_ = nullptr;
    list.last = previous;
    return sorted_;
}

int c_fill_path_data::next_crossing(const std::vector<c_fill_path_points*>& runs, int position)
{
    const int n = static_cast<int>(runs.size());
    while (position < n && !runs[static_cast<size_t>(position)]->crosses())
        ++position;
    return position;
}

void c_fill_path_data::make_mask(c_bitmap_shift<unsigned char>* mask, bool antialias)
{
    if (!mask)
        return;
    const int width = std::min(width_, mask->width);
    const int height = std::min(height_, mask->height);
    const auto span = [&](unsigned char* row, int from, int to) {
        from = std::max(0, from);
        to = std::min(width, to);
        if (from < to)
            std::memset(row + from, 255, static_cast<size_t>(to - from));
    };
    for (int y = 0; y < height; ++y) {
        if (!rows_[static_cast<size_t>(y + 1)].first)
            continue;
        const std::vector<c_fill_path_points*>& runs = sort_row(y);
        unsigned char* row = mask->at(0, y);
        const int n = static_cast<int>(runs.size());
        for (int i = next_crossing(runs, 0); i < n;) {
            const int j = next_crossing(runs, i + 1);
            if (j >= n)
                break; // an odd crossing left over
            c_fill_path_points* left = runs[static_cast<size_t>(i)];
            c_fill_path_points* right = runs[static_cast<size_t>(j)];
            left->mark = 1;
            right->mark = 2;
            span(row, left->min_x(), right->max_x() + 1);
            i = next_crossing(runs, j + 1);
        }
        for (c_fill_path_points* run : runs)
            if (!run->crosses())
                span(row, run->min_x(), run->max_x() + 1);
    }
    if (antialias)
        for (int y = 0; y < height; ++y)
            antialias_row(mask, y);
}

void c_fill_path_data::antialias_row(c_bitmap_shift<unsigned char>* mask, int y)
{
    const int width = std::min(width_, mask->width);
    const long long stride = mask->stride;
    for (const c_fill_path_points* run = rows_[static_cast<size_t>(y + 1)].first; run; run = run->next_in_row_) {
        if (run->max_x() < 0 || run->min_x() >= width)
            continue;
        for (const c_fill_path_cell* cell = run->cells; cell; cell = cell->next) {
            if (cell->x < 0 || cell->x >= width)
                continue;
            unsigned char* p = mask->at(cell->x, y);
            const double fx = cell->sum_x / cell->count - cell->x;
            const double fy = cell->sum_y / cell->count - y;
            const int up = p[-stride] != 0, down = p[stride] != 0, left = p[-1] != 0, right = p[1] != 0;
            switch (up << 3 | down << 2 | left << 1 | right) {
            case 0x7: *p = coverage(255 - 255 * fy); break;              // D L R
            case 0xB: *p = coverage(255 * fy); break;                    // U L R
            case 0xD: *p = coverage(255 - 255 * fx); break;              // U D R
            case 0xE: *p = coverage(255 * fx); break;                    // U D L
            case 0xA: *p = coverage(255 * fy * fx); break;               // U L
            case 0x6: *p = coverage(255 * (1 - fy) * fx); break;         // D L
            case 0x5: *p = coverage(255 * (1 - fy) * (1 - fx)); break;   // D R
            case 0x9: *p = coverage(255 * fy * (1 - fx)); break;         // U R
            case 0x8: *p = coverage(255 * fy); break;                    // U
            case 0x2: *p = coverage(255 * fx); break;                    // L
            case 0x4: *p = coverage(255 - 255 * fy); break;              // D
            case 0x1: *p = coverage(255 - 255 * fx); break;              // R
            default: break;
            }
        }
    }
}

// ---- The operations --------------------------------------------------------------------------------

template <class Body>
void c_fill_path_data::run_operation(int mode, Body body)
{
    BrushEngine* engine = get_brush_engine();
    engine->begin_paint(picture_, view_, mode);
    try {
        body(engine);
    } catch (...) {
        engine->abort_paint();
        throw;
    }
    engine->end_paint();
}

std::unique_ptr<c_fill_path_data::c_mask_frame> c_fill_path_data::textured_mask(
    bool antialias, const c_bitmap<unsigned char>* texture)
{
    std::unique_ptr<c_mask_frame> frame(new c_mask_frame(width_, height_));
    make_mask(frame->window.get(), antialias);
    multiply_mask_by_texture(frame->window.get(), texture);
    return frame;
}

void c_fill_path_data::fill(int opacity, bool antialias, const c_bitmap<unsigned char>* texture, paint_kernel kernel)
{
    if (!picture_ || !get_brush_engine())
        return;
    const c_brush* brush = current_brush();
    const bool texture_colours = texture && brush && brush->param_slots[BP_TEXTURE_EFFECT].i == 2;
    const std::unique_ptr<c_mask_frame> frame = textured_mask(antialias, texture_colours ? nullptr : texture);
    c_bitmap_shift<unsigned char>* mask = frame->window.get();
    run_operation(TOOL_PIXEL_OPERATION, [&](BrushEngine* engine) {
        if (texture_colours)
            engine->fill_mask_textured(mask, min_x_, min_y_, max_x_, max_y_, opacity, texture, kernel);
        else
            engine->fill_mask(mask, min_x_, min_y_, max_x_, max_y_, opacity, kernel);
    });
}

void c_fill_path_data::erase(int opacity, bool antialias, const c_bitmap<unsigned char>* texture)
{
    if (!picture_ || !get_brush_engine())
        return;
    const std::unique_ptr<c_mask_frame> frame = textured_mask(antialias, texture);
    run_operation(TOOL_ERASER, [&](BrushEngine* engine) {
        engine->fill_mask(frame->window.get(), min_x_, min_y_, max_x_, max_y_, opacity, kernel_erase);
    });
}

void c_fill_path_data::select(int opacity, bool antialias, const c_bitmap<unsigned char>* texture, bool replace)
{
    Pic* pic = dynamic_cast<Pic*>(picture_);
    if (!pic || !get_brush_engine())
        return;
    const std::unique_ptr<c_mask_frame> frame = textured_mask(antialias, texture);
    run_operation(TOOL_SELECT_BRUSH, [&](BrushEngine*) {
        pic->add_to_selection(frame->window.get(), min_x_, min_y_, max_x_, max_y_, opacity, replace ? 1 : 0);
    });
}

void c_fill_path_data::deselect(int opacity, bool antialias, const c_bitmap<unsigned char>* texture)
{
    Pic* pic = dynamic_cast<Pic*>(picture_);
    if (!pic || !get_brush_engine())
        return;
    const std::unique_ptr<c_mask_frame> frame = textured_mask(antialias, texture);
    run_operation(TOOL_SELECT_BRUSH, [&](BrushEngine*) {
        pic->subtract_from_selection(frame->window.get(), min_x_, min_y_, max_x_, max_y_, opacity);
    });
}

void c_fill_path_data::render_to_tiles(Tiles* tiles, const Rgb& colour, int opacity, bool antialias)
{
    if (!tiles || width_ <= 0 || height_ <= 0)
        return;
    const std::unique_ptr<c_mask_frame> frame = textured_mask(antialias, nullptr);
    c_bitmap_shift<unsigned char>* mask = frame->window.get();
    const int x0 = std::max(min_x_, 0), x1 = std::min(max_x_, width_);
    const int y0 = std::max(min_y_, 0), y1 = std::min(max_y_, height_);
    if (x0 >= x1 || y0 >= y1)
        return;
    const int tx_end = std::min(tiles->across(), (x1 + TILE - 1) / TILE);
    const int ty_end = std::min(tiles->down(), (y1 + TILE - 1) / TILE);
    for (int ty = y0 / TILE; ty < ty_end; ++ty)
        for (int tx = x0 / TILE; tx < tx_end; ++tx) {
            if (mask->is_block_empty(tx, ty))
                continue;
            Tile* tile = tiles->get_tile(tx, ty);
            if (!tile->data)
                tiles->ensure_tile_unfilled(tx, ty);
            c_tile_access w(tile);
            w.fill(0);
            const int px0 = std::max(x0, tx * TILE), px1 = std::min(x1, tx * TILE + TILE);
            const int py0 = std::max(y0, ty * TILE), py1 = std::min(y1, ty * TILE + TILE);
            for (int y = py0; y < py1; ++y) {
                const unsigned char* m = mask->at(0, y);
                unsigned char* p = w.row(y - ty * TILE);
                for (int x = px0; x < px1; ++x) {
                    unsigned char* px = p + (x - tx * TILE) * PIXEL_BYTES;
                    if (PIXEL_BYTES == 4) {
                        px[0] = colour.b;
                        px[1] = colour.g;
                        px[2] = colour.r;
                    } else {
                        px[0] = colour.b;
                    }
                    px[PIXEL_BYTES - 1] = static_cast<unsigned char>(opacity * m[x] / 256);
                }
            }
        }
}

} // namespace paint
