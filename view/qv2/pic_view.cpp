/*
 * Holds what a picture view needs in order to draw: the transform between view and canvas, a grid
 * of cells covering the view, and a record of the tile counters already seen. Changes to centre,
 * zoom or angle go into the transform, then reset the cells and repaint. Changes to the picture
 * arrive as listener calls, or are found by follow_picture, which compares the visible tiles with
 * the seen counters; both end in a refresh request and an update. The view must be registered with
 * its current picture only, so pictures are swapped through set_picture.
 */
#include "view/qv2/pic_view.h"

#include "document/picture.h"
#include "foundation/edition.h"
#include "foundation/saturate.h"

#include <algorithm>
#include <cmath>

namespace qv2 {

namespace {

using paint::trunc_int;

constexpr int CELL = 64;
constexpr double MIN_ZOOM = 0.0625;
constexpr double MAX_ZOOM = 16.0;

// Zoom steps compare at a resolution of 1/10000.
long long zoom_key(double zoom)
{
    // Truncation makes nearly equal zooms count as the same step: 1.00004 and 1.0 both give 10000,
    // so stepping up from 1.00004 leads to 2.0 and stepping down to 0.75.
    return static_cast<long long>(zoom * 10000);
}

} // namespace

// ---- The implementation object -------------------------------------------------------------

PicViewImpl::PicViewImpl(PicView* view)
    : PicListener("qv2::PicViewImpl"), owner(view),
      zoom_ladder{0.0625, 0.125, 0.25, 0.3333, 0.5, 0.75, 1.0, 2.0, 4.0, 8.0, 16.0}
{
    set_transform_angle(transform, 0);
}

void PicViewImpl::on_redrawn()
{
    // The request is set before the update is asked for, so a paint that follows finds it.
    owner->set_refresh_request(true);
    owner->update();
}

void PicViewImpl::on_canvas_resized(paint::CPicture* p)
{
    // A notice about a picture other than the current one is ignored, since its tile grid would
    // not match this view's counters.
    if (!picture || p != static_cast<paint::CPicture*>(picture))
        return;
    // The seen counters follow the new grid; every tile counts as unseen.
    picture_data.reset();
    picture_data = std::make_unique<ViewPicData>(picture->tiles_across, picture->tiles_down);
    owner->invalidate_all();
    owner->update();
}

// ---- The picture -----------------------------------------------------------------------------

PicView::PicView(paint::Pic* picture) : impl_(std::make_unique<PicViewImpl>(this))
{
    set_picture(picture);
}

PicView::~PicView()
{
    // Unregisters the listener while impl_ still exists; otherwise the picture would be left with
    // a pointer to a destroyed object.
    set_picture(nullptr);
}

void PicView::set_picture(paint::Pic* p)
{
    PicViewImpl& d = *impl_;
    // Setting the same picture again must not register the listener twice, discard the seen
    // counters or recentre the view.
    if (p == d.picture)
        return;
    if (d.picture)
        paint::pic_remove_listener(d.picture, &d);
    d.picture = p;
    d.picture_data.reset();
    if (!p)
        return;
    d.picture_data = std::make_unique<ViewPicData>(p->tiles_across, p->tiles_down);
    paint::pic_add_listener(p, &d);
    // Only the centre follows the new picture; zoom and angle stay as they were. No repaint is
    // requested here, which is what change_picture adds.
    d.transform.center_x = static_cast<double>(p->width / 2);
    d.transform.center_y = static_cast<double>(p->height / 2);
}

void PicView::change_picture(paint::Pic* p)
{
    if (p == impl_->picture)
        return;
    set_picture(p);
    update();
}

paint::Pic* PicView::picture() const
{
    return impl_->picture;
}

// ---- Size and cells ----------------------------------------------------------------------------

void PicView::resize(int w, int h)
{
    PicViewImpl& d = *impl_;
    d.transform.width = w;
    d.transform.height = h;
    // The hook runs with the new size already in the transform but with the old cell grid still in
    // place.
    on_resize(w, h);
    // Rounds up so that a partly covered cell counts: a width of 130 gives (130 + 63) / 64 = 3
    // cells. A zero or negative size gives an empty grid.
    d.cells_across = w > 0 ? (w + CELL - 1) / CELL : 0;
    d.cells_down = h > 0 ? (h + CELL - 1) / CELL : 0;
    d.cells.reset();
    // The trailing parentheses value-initialise the cells. Nothing carries over from the old grid,
    // so pointers obtained from cell() end here.
    d.cells.reset(new ViewCell[static_cast<std::size_t>(d.cells_across) * d.cells_down]());
}

int PicView::cells_across() const
{
    return impl_->cells_across;
}

int PicView::cells_down() const
{
    return impl_->cells_down;
}

ViewCell* PicView::cell(int x, int y) const
{
    const PicViewImpl& d = *impl_;
    // Callers get null outside the grid. Inside it, cells are stored row by row.
    if (x < 0 || y < 0 || x >= d.cells_across || y >= d.cells_down)
        return nullptr;
    return &d.cells[static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * d.cells_across];
}

void PicView::invalidate_rect(int x, int y, int w, int h)
{
    PicViewImpl& d = *impl_;
    // The last column and row are inclusive, so a rectangle at 0 with width 64 resets cells 0 and
    // 1. Clamping to the grid keeps the unchecked dereference below valid, and an empty grid gives
    // an end of -1, so the loops do not run.
    const int c0 = std::max(0, x / CELL), c1 = std::min((x + w) / CELL, d.cells_across - 1);
    const int r0 = std::max(0, y / CELL), r1 = std::min((y + h) / CELL, d.cells_down - 1);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            *cell(c, r) = ViewCell{};
}

void PicView::invalidate_all()
{
    invalidate_rect(0, 0, impl_->transform.width, impl_->transform.height);
}

// ---- Transform ---------------------------------------------------------------------------------

ViewTransform PicView::transform() const
{
    return impl_->transform;
}

double PicView::angle() const
{
    return impl_->transform.angle;
}

double PicView::zoom() const
{
    return impl_->transform.zoom;
}

void PicView::set_view(double cx, double cy, double zoom, double angle)
{
    ViewTransform& t = impl_->transform;
    // Clamped before the comparison, so asking for 20 when the zoom is already 16 counts as no
    // change and causes no repaint.
    zoom = std::clamp(zoom, MIN_ZOOM, MAX_ZOOM);
    if (cx == t.center_x && cy == t.center_y && zoom == t.zoom && angle == t.angle)
        return;
    t.center_x = cx;
    t.center_y = cy;
    t.zoom = zoom;
    // The angle goes through this helper wherever it changes, never by direct assignment as the
    // other fields do.
    set_transform_angle(t, angle);
    invalidate_all();
    repaint();
}

void PicView::set_angle(double angle)
{
    set_transform_angle(impl_->transform, angle);
    invalidate_all();
    repaint();
}

void PicView::set_zoom(double zoom)
{
    // Stored as given, without the clamping of set_view. Callers must pass a non-zero value,
    // because to_canvas_length divides by it.
    impl_->transform.zoom = zoom;
    invalidate_all();
    repaint();
}

void PicView::scroll_by(double dx, double dy)
{
    PicViewImpl& d = *impl_;
    // The sign flips because moving the content right means moving the centre left. Only whole
    // pixels count, so a scroll of 0.7 does nothing.
    const int ix = trunc_int(-dx), iy = trunc_int(-dy);
    if (!d.picture || (ix == 0 && iy == 0))
        return;
    // Subtracting two converted points cancels the centre and leaves just the step, turned and
    // scaled to the canvas. At zoom 2 and angle 0, a dx of 10 moves the centre by -5.
    const c_dpoint p0 = view_to_canvas(0, 0);
    const c_dpoint p1 = view_to_canvas(ix, iy);
    const double cx = d.transform.center_x + (p1.x - p0.x);
    const double cy = d.transform.center_y + (p1.y - p0.y);
    if (cx == d.transform.center_x && cy == d.transform.center_y)
        return;
    d.transform.center_x = cx;
    d.transform.center_y = cy;
    invalidate_all();
    repaint();
}

// ---- Zoom ladder -------------------------------------------------------------------------------

double PicView::min_zoom() const
{
    // Taking the front as the minimum relies on the ladder being in ascending order, as do
    // max_zoom and both step searches.
    return impl_->zoom_ladder.empty() ? 1.0 : impl_->zoom_ladder.front();
}

double PicView::max_zoom() const
{
    return impl_->zoom_ladder.empty() ? 1.0 : impl_->zoom_ladder.back();
}

double PicView::zoom_step_up(double zoom) const
{
    const std::vector<double>& ladder = impl_->zoom_ladder;
    if (ladder.empty())
        return 1.0;
    // The first larger step wins, so 1.5 goes to 2.0. At or above the top step the zoom comes back
    // unchanged.
    for (double step : ladder)
        if (zoom_key(zoom) < zoom_key(step))
            return step;
    return zoom;
}

double PicView::zoom_step_down(double zoom) const
{
    const std::vector<double>& ladder = impl_->zoom_ladder;
    if (ladder.empty())
        return 1.0;
    // Searching from the top finds the nearest smaller step, so 1.5 goes to 1.0; at or below the
    // bottom step the zoom is returned as it is.
    for (auto it = ladder.rbegin(); it != ladder.rend(); ++it)
        if (zoom_key(*it) < zoom_key(zoom))
            return *it;
    return zoom;
}

void PicView::zoom_in()
{
    set_zoom(zoom_step_up(zoom()));
}

void PicView::zoom_out()
{
    set_zoom(zoom_step_down(zoom()));
}

// ---- Fitting -----------------------------------------------------------------------------------

namespace {

// The zoom that shows a w x h box whole in a W x H view.
double fitting_zoom(double W, double H, double w, double h)
{
    // The tighter direction decides: a 1600 x 600 box in an 800 x 600 view gives 0.5 across and 1
    // down, so 0.5 is used. The box sides must not be zero.
    return W / w < H / h ? W / w : H / h;
}

} // namespace

void PicView::fit_whole()
{
    const PicViewImpl& d = *impl_;
    if (!d.picture)
        return;
    const double w = d.picture->width, h = d.picture->height;
    set_view(w / 2, h / 2, fitting_zoom(d.transform.width, d.transform.height, w, h), 0);
}

void PicView::fit_whole_rotated()
{
    const PicViewImpl& d = *impl_;
    if (!d.picture)
        return;
    const double w = d.picture->width, h = d.picture->height, a = d.transform.angle;
    // Fits the box that the picture fills once turned by the current angle, and keeps that angle,
    // where fit_whole resets it to 0.
    set_view(w / 2, h / 2,
             fitting_zoom(d.transform.width, d.transform.height, rotated_width(w, h, a), rotated_height(w, h, a)), a);
}

bool PicView::is_fit_whole() const
{
    const PicViewImpl& d = *impl_;
    if (!d.picture)
        return true;
    const double w = d.picture->width, h = d.picture->height;
    const ViewTransform& t = d.transform;
    if (t.center_x != w / 2 || t.center_y != h / 2 || t.angle != 0)
        return false;
    // Exact comparison works because fit_whole stores the result of this same expression, provided
    // it lies within the zoom limits. Resizing the view changes the expected value, so a former
    // fit may stop being one.
    return t.zoom == fitting_zoom(t.width, t.height, w, h);
}

bool PicView::is_fit_whole_rotated() const
{
    const PicViewImpl& d = *impl_;
    if (!d.picture)
        return true;
    const double w = d.picture->width, h = d.picture->height;
    const ViewTransform& t = d.transform;
    return t.center_x == w / 2 && t.center_y == h / 2 &&
           t.zoom == fitting_zoom(t.width, t.height, rotated_width(w, h, t.angle), rotated_height(w, h, t.angle));
}

// ---- Conversions -------------------------------------------------------------------------------

c_dpoint PicView::view_to_canvas(double x, double y)
{
    return qv2::view_to_canvas(impl_->transform, x, y);
}

c_dpoint PicView::canvas_to_view(double x, double y) const
{
    return qv2::canvas_to_view(impl_->transform, x, y);
}

double PicView::to_view_length(double length) const
{
    // Lengths depend on zoom alone; centre and angle play no part.
    return length * impl_->transform.zoom;
}

double PicView::to_canvas_length(double length) const
{
    return length / impl_->transform.zoom;
}

Tool* PicView::render_tool() const
{
    return impl_->render_tool;
}

paint::Path* PicView::overlay_path() const
{
    return impl_->overlay_path;
}

ViewPicTile& PicView::seen_tile(int x, int y) const
{
    // Takes tile indices, not canvas pixels, and needs a picture to be set, since picture_data is
    // empty without one.
    return impl_->picture_data->tiles.at(x, y);
}

// ---- Following the picture -----------------------------------------------------------------------

bool PicView::refresh_requested() const
{
    return impl_->refresh_request;
}

void PicView::set_refresh_request(bool on)
{
    impl_->refresh_request = on;
}

void PicView::follow_picture()
{
    PicViewImpl& d = *impl_;
    // A pending request already covers whatever a scan could find.
    if (!d.picture || !d.picture_data || d.refresh_request)
        return;
    const visible_tile_range v = visible_tiles(*this);
    for (int r = v.r0; r < v.r1; ++r)
        for (int c = v.c0; c < v.c1; ++c) {
            const paint::c_pic_tile_info* info = d.picture->tile_info(c, r);
            // One differing tile is enough to stop the scan. The seen counter is not updated here,
            // so the tile keeps differing until that is done elsewhere.
            if (info->flags != 0 || info->counter != seen_tile(c, r).seen) {
                d.refresh_request = true;
                update();
                return;
            }
        }
}

visible_tile_range visible_tiles(PicView& view)
{
    visible_tile_range v;
    paint::Pic* p = view.picture();
    if (!p)
        return v;
    const ViewTransform t = view.transform();
    const double W = t.width, H = t.height;
    // All four corners are needed because a turned view is a slanted rectangle on the canvas. Its
    // bounding box may include tiles that are not actually in sight, but misses none that are.
    const c_dpoint corners[4] = {view.view_to_canvas(0, 0), view.view_to_canvas(W, 0), view.view_to_canvas(W, H),
                                 view.view_to_canvas(0, H)};
    double min_x = corners[0].x, max_x = min_x, min_y = corners[0].y, max_y = min_y;
    for (const c_dpoint& q : corners) {
        min_x = std::min(min_x, q.x);
        max_x = std::max(max_x, q.x);
        min_y = std::min(min_y, q.y);
        max_y = std::max(max_y, q.y);
    }
    constexpr int T = paint::TILE_SIZE;
    v.c0 = std::max(0, trunc_int(min_x) / T);
    // The end is exclusive, hence the +1: a right edge at 2.5 tiles gives 3. The sum is done in
    // long long so it cannot overflow. A view lying wholly beyond the right edge gets c0 >= c1, an
    // empty range for callers' loops.
    v.c1 = static_cast<int>(std::min<long long>(p->tiles_across, static_cast<long long>(trunc_int(max_x) / T) + 1));
    v.r0 = std::max(0, trunc_int(min_y) / T);
    v.r1 = static_cast<int>(std::min<long long>(p->tiles_down, static_cast<long long>(trunc_int(max_y) / T) + 1));
    return v;
}

} // namespace qv2
