#include "view/qv2/renderer.h"

#include "document/picture.h"
#include "foundation/dib.h"
#include "foundation/params.h"
#include "foundation/path_records.h"
#include "foundation/saturate.h"
#include "view/qv2/canvas_view.h"
#include "view/qv2/rgb_image.h"
#include "view/qv2/view_sampler.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace qv2 {

namespace {

using paint::trunc_int;

constexpr int CELL = 64;
constexpr int LEVEL = 3;
constexpr int NO_PICTURE_GREY = 187;
constexpr double PI = 3.14159265358979323846;

// A 16.16 fixed-point value of a double, in 64 bits so that far-off positions cannot wrap.
std::int64_t fixed(double v)
{
    const double f = std::floor(v * 65536.0);
    if (!(f > -4.0e18 && f < 4.0e18))
        return f > 0 ? INT64_C(4000000000000000000) : INT64_C(-4000000000000000000);
    return static_cast<std::int64_t>(f);
}

paint::Rgb path_colour()
{
    return paint::Rgb(std::clamp(paint::prm::tool_outline_red, 0, 255),
                      std::clamp(paint::prm::tool_outline_green, 0, 255),
                      std::clamp(paint::prm::tool_outline_blue, 0, 255));
}

} // namespace

Renderer::Renderer(CanvasView* view) : view_(view)
{
    resize_buffers();
}

Renderer::~Renderer() = default;

RgbImage* Renderer::back_buffer() const
{
    return back_ && !back_->is_null() ? back_.get() : nullptr;
}

RgbImage* Renderer::front_buffer() const
{
    return front_ && !front_->is_null() ? front_.get() : nullptr;
}

void Renderer::resize_buffers()
{
    if (!view_->picture() || !view_->can_render())
        return;
    const int w = view_->width(), h = view_->height();
    if (w == buffer_width_ && h == buffer_height_ && back_ && front_)
        return;
    back_.reset();
    front_.reset();
    back_ = std::make_unique<RgbImage>(w, h);
    front_ = std::make_unique<RgbImage>(w, h);
    buffer_width_ = w;
    buffer_height_ = h;
}

void Renderer::on_view_resized()
{
    resize_buffers();
}

int Renderer::render_cell(int x, int y, int level)
{
    ViewCell* c = view_->cell(x, y);
    if (!c)
        return 0;
    if (c->rendered < level) {
        sample_rect(CELL * x, CELL * y, CELL, CELL);
        c->rendered = level;
    }
    return c->rendered;
}

void Renderer::sample_rect(double x, double y, int w, int h)
{
    sample_rows(x, y, w, h, false);
}

bool Renderer::sample_rows(double x, double y, int w, int h, bool copy)
{
    RgbImage* back = back_buffer();
    RgbImage* front = copy ? front_buffer() : nullptr;
    paint::Pic* pic = view_->picture();
    if (!back || !pic || !pic->display || !pic->display->bits || (copy && !front))
        return false;
    x = std::floor(x);
    y = std::floor(y);
    if (Tool* tool = view_->render_tool())
        if (tool->suspends_rendering())
            return false;
    const int left = std::max(0, trunc_int(x)), top = std::max(0, trunc_int(y));
    const int right = std::min(trunc_int(x) + w, back->width());
    const int bottom = std::min(trunc_int(y) + h, back->height());
    if (left >= right || top >= bottom)
        return false;

    const ViewTransform t = view_->transform();
    const double s = 1.0 / (t.zoom == 0 ? 1.0 : t.zoom);
    std::int64_t du_c = fixed(s * std::cos(t.angle)), dv_c = fixed(s * std::sin(t.angle));
    std::int64_t du_r = fixed(s * std::cos(t.angle + PI / 2)), dv_r = fixed(s * std::sin(t.angle + PI / 2));
    if (t.mirror_h) {
        du_c = -du_c;
        dv_c = -dv_c;
    }
    if (t.mirror_v) {
        du_r = -du_r;
        dv_r = -dv_r;
    }
    // The walk starts afresh at every cell's left edge, so that a wide rectangle gives the bytes
    // of its cells sampled one by one; it goes row by row across them all, which reads the
    // display's rows in order.  A segment's start is its first pixel's centre on the canvas,
    // less half a pixel: the bilinear position whose whole part is the upper left of the four
    // pixels read.
    struct segment {
        int left, width;
        std::int64_t u, v;
    };
    // A cell whose start is exactly where the walk from the cell before it arrives joins that
    // cell's segment (the same positions, so the same bytes), which lets a whole unturned row go
    // through the sampler in one piece.
    std::vector<segment> segments;
    for (int sx = left; sx < right;) {
        const int end = std::min(right, (sx / CELL + 1) * CELL);
        const c_dpoint c = view_->view_to_canvas(sx + 0.5, top + 0.5);
        const segment g{sx, end - sx, fixed(c.x - 0.5), fixed(c.y - 0.5)};
        if (!segments.empty()) {
            segment& last = segments.back();
            if (last.u + du_c * last.width == g.u && last.v + dv_c * last.width == g.v) {
                last.width += g.width;
                sx = end;
                continue;
            }
        }
        segments.push_back(g);
        sx = end;
    }
    const display_source src(pic->display, pic->width, pic->height);
    unsigned char* const rows = back->pixel(0, 0);
    const std::ptrdiff_t pitch = back->bytes_per_line();
    // copy_rect's columns and rows of the rectangle: both buffers clip it.
    const int copy_right = front ? std::min(right, front->width()) : 0;
    const int copy_bottom = front ? std::min(bottom, front->height()) : 0;
    unsigned char* const front_rows = front ? front->pixel(0, 0) : nullptr;
    const std::ptrdiff_t front_pitch = front ? front->bytes_per_line() : 0;
    for (int py = top; py < bottom; ++py) {
        unsigned char* row = rows + pitch * py;
        for (segment& g : segments) {
            sample_row(src, g.u, g.v, du_c, dv_c, g.width, row + 3 * static_cast<std::ptrdiff_t>(g.left));
            g.u += du_r;
            g.v += dv_r;
        }
        if (py < copy_bottom && left < copy_right)
            std::memcpy(front_rows + front_pitch * py + 3 * static_cast<std::ptrdiff_t>(left), row + 3 * static_cast<std::ptrdiff_t>(left),
                        3 * static_cast<std::size_t>(copy_right - left));
    }
    return true;
}

void Renderer::copy_rect(double x, double y, int w, int h)
{
    RgbImage* back = back_buffer();
    RgbImage* front = front_buffer();
    if (w <= 0 || h <= 0 || !back || !front)
        return;
    const int ix = trunc_int(std::floor(x)), iy = trunc_int(std::floor(y));
    if (static_cast<long long>(ix) + w < 0 || static_cast<long long>(iy) + h < 0 || ix > back->width() ||
        iy > back->height())
        return;
    const int x0 = std::max(0, ix), x1 = std::min({ix + w, back->width(), front->width()});
    const int y0 = std::max(0, iy), y1 = std::min({iy + h, back->height(), front->height()});
    if (x0 >= x1 || y0 >= y1)
        return;
    const unsigned char* from = back->pixel(x0, y0);
    unsigned char* to = front->pixel(x0, y0);
    const std::ptrdiff_t from_pitch = back->bytes_per_line(), to_pitch = front->bytes_per_line();
    for (int row = y0; row < y1; ++row, from += from_pitch, to += to_pitch)
        std::memcpy(to, from, 3 * static_cast<std::size_t>(x1 - x0));
}

void Renderer::render_rect(int x, int y, int w, int h)
{
    const int c0 = std::max(0, x / CELL), c1 = std::min((x + w) / CELL, view_->cells_across() - 1);
    const int r0 = std::max(0, y / CELL), r1 = std::min((y + h) / CELL, view_->cells_down() - 1);
    // Unturned, runs of cells that need it are sampled as one rectangle: the same bytes, with
    // the display's rows read in order.  Turned, a cell's samples keep to a small part of the
    // display, which its own walk reads best.
    // What was just sampled goes to the front buffer at once, while the processor's caches still
    // hold it; the pass after it copies what remains (cells rendered earlier but not copied).
    const bool runs = view_->angle() == 0;
    const auto copy_run = [this](int c, int e, int r) {
        copy_rect(CELL * c, CELL * r, CELL * (e - c), CELL);
        for (int k = c; k < e; ++k) {
            ViewCell* cell = view_->cell(k, r);
            cell->copied = cell->rendered;
        }
    };
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1;) {
            int e = c;
            while (e <= c1 && view_->cell(e, r)->rendered < LEVEL)
                ++e;
            if (runs && e - c > 1) {
                // Each row goes to the front buffer as soon as it is sampled.
                const bool copied = sample_rows(CELL * c, CELL * r, CELL * (e - c), CELL, true);
                for (int k = c; k < e; ++k)
                    view_->cell(k, r)->rendered = LEVEL;
                if (copied)
                    for (int k = c; k < e; ++k)
                        view_->cell(k, r)->copied = LEVEL;
                else
                    copy_run(c, e, r);
                c = e;
            } else if (e > c) {
                render_cell(c, r, LEVEL);
                copy_run(c, c + 1, r);
                ++c;
            } else {
                ++c;
            }
        }
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            ViewCell* cell = view_->cell(c, r);
            if (cell->rendered > cell->copied) {
                copy_rect(CELL * c, CELL * r, CELL, CELL);
                cell->copied = cell->rendered;
            }
        }
    if (Tool* tool = view_->render_tool())
        if (tool->shows_path())
            draw_path(front_buffer(), view_->overlay_path(), path_colour());
}

void Renderer::draw_rect(QPainter& painter, int x, int y, int w, int h)
{
    if (RgbImage* front = front_buffer())
        painter.drawImage(x, y, front->qimage(), x, y, w, h);
}

void Renderer::paint(QPainter& painter)
{
    const int W = view_->transform().width, H = view_->transform().height;
    if (!back_buffer())
        painter.fillRect(0, 0, W, H, QColor(NO_PICTURE_GREY, NO_PICTURE_GREY, NO_PICTURE_GREY, 255));
    render_rect(0, 0, W, H);
    draw_rect(painter, 0, 0, W, H);
}

void Renderer::render_and_draw(QPainter& painter, int x, int y, int w, int h)
{
    render_rect(x, y, w, h);
    draw_rect(painter, x, y, w, h);
}

void Renderer::mark_tile_cells(int c, int r)
{
    const double x0 = 64.0 * c, y0 = 64.0 * r;
    const c_dpoint corners[4] = {view_->canvas_to_view(x0, y0), view_->canvas_to_view(x0 + 64, y0),
                                 view_->canvas_to_view(x0, y0 + 64), view_->canvas_to_view(x0 + 64, y0 + 64)};
    double min_x = corners[0].x, max_x = min_x, min_y = corners[0].y, max_y = min_y;
    for (const c_dpoint& p : corners) {
        min_x = std::min(min_x, p.x);
        max_x = std::max(max_x, p.x);
        min_y = std::min(min_y, p.y);
        max_y = std::max(max_y, p.y);
    }
    const int cc0 = std::max(0, trunc_int(min_x / CELL));
    const int cc1 = std::min(view_->cells_across() - 1, trunc_int((max_x + 1) / CELL));
    const int cr0 = std::max(0, trunc_int(min_y / CELL));
    const int cr1 = std::min(view_->cells_down() - 1, trunc_int((max_y + 1) / CELL));
    for (int y = cr0; y <= cr1; ++y)
        for (int x = cc0; x <= cc1; ++x)
            *view_->cell(x, y) = ViewCell{};
}

void Renderer::refresh_changed(QPainter& painter, long long deadline)
{
    paint::Pic* pic = view_->picture();
    if (!pic || !front_buffer() || !view_->impl()->picture_data)
        return;
    const int W = view_->transform().width, H = view_->transform().height;
    const visible_tile_range v = visible_tiles(*view_);
    const int rows = pic->tiles_down;
    // A canvas resize may have left the row beyond the grid.
    if (resume_row_ < 0 || resume_row_ >= rows)
        resume_row_ = 0;
    int r = resume_row_;
    for (;;) {
        if (r >= v.r0 && r < v.r1) {
            // Tiles that wait for their composite get it first (a bilinear sample reads one
            // tile further across and down), then their counters are compared.  Under an open
            // edit the edit's own redraw composites what it wrote.
            if (pic->edit_mode == 0)
                for (int c = v.c0; c <= v.c1; ++c) {
                    pic->update_tile(c, r, 1);
                    pic->update_tile(c, r + 1, 1);
                }
            for (int c = v.c0; c < v.c1; ++c) {
                const int counter = pic->tile_info(c, r)->counter;
                ViewPicTile& seen = view_->seen_tile(c, r);
                if (seen.seen != counter) {
                    seen.seen = counter;
                    mark_tile_cells(c, r);
                }
            }
        }
        const int next = r + 1 < rows ? r + 1 : 0;
        if (elapsed_ms() > deadline) {
            render_and_draw(painter, 0, 0, W, H);
            resume_row_ = next;
            return;
        }
        if (next == resume_row_ || rows == 1)
            break;
        r = next;
    }
    render_and_draw(painter, 0, 0, W, H);
}

void Renderer::draw_path(RgbImage* buffer, const paint::Path* path, paint::Rgb colour)
{
    if (!buffer || !path)
        return;
    for (int s = 0; s < path->sub_path_count(); ++s) {
        const paint::SubPath* sub = path->sub_path_at(s);
        for (int i = 0; i + 1 < sub->items.size(); ++i) {
            const paint::c_path_item* n = sub->items.at(i);
            const paint::c_path_item* m = sub->items.at(i + 1);
            buffer->draw_bezier(view_->canvas_to_view(n->anchor.x, n->anchor.y),
                                view_->canvas_to_view(n->out.x, n->out.y), view_->canvas_to_view(m->in.x, m->in.y),
                                view_->canvas_to_view(m->anchor.x, m->anchor.y), colour);
        }
    }
}

} // namespace qv2
