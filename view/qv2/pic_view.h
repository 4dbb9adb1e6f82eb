// The picture view of the Qt-native canvas view: one picture shown through a view transform,
// drawn through a grid of 64 x 64 screen cells.
//
// `PicView` is the abstract view (size, repaint and whether the renderer may allocate are the
// widget's); its state lives in `PicViewImpl`, which is also the picture's listener.  A cell
// holds the level the back buffer has it at and the level last copied to the front buffer
// ({0, 0} is dirty; see renderer.h).  The per-picture data keeps, for every picture tile, the
// change counter the view last saw, which the renderer's change scan compares with the
// picture's.
//
// The view follows its picture: when the picture recomposites tiles (the notification the
// picture views hear after an edit) or when the idle pass finds a visible tile changed
// (`follow_picture`), the refresh request is set and a repaint scheduled; the paint handler's
// change scan then renders what changed.  A canvas resize rebuilds the seen counters and
// makes every cell dirty.
#pragma once

#include "document/pic_listener.h"
#include "view/qv2/view_transform.h"

#include <memory>
#include <vector>

namespace paint {
class Pic;
class Path;
} // namespace paint

namespace qv2 {

class PicView;
class Tool;

struct ViewCell {
    int rendered = 0;
    int copied = 0;
};

// The change counter of one picture tile as the view last saw it.
struct ViewPicTile {
    int seen = 0;
};

// A grid of items over the picture's tiles, item (x, y) at x + y × columns.
template <class T>
class t_tiles_info {
public:
    t_tiles_info(int across, int down)
        : items(new T[static_cast<std::size_t>(across) * static_cast<std::size_t>(down)]()),
          count(across * down), columns(across), rows(down)
    {
    }
    ~t_tiles_info() { delete[] items; }
    t_tiles_info(const t_tiles_info&) = delete;
    t_tiles_info& operator=(const t_tiles_info&) = delete;

    // No range check: callers stay inside the picture's tile grid.
    T& at(int x, int y) { return items[x + y * columns]; }

    T* items;
    int count;
    int columns;
    int rows;
};

class ViewPicTiles : public t_tiles_info<ViewPicTile> {
public:
    using t_tiles_info::t_tiles_info;
};

// What the view keeps of its picture: the seen counters, sized to the picture's tile grid.
class ViewPicData {
public:
    ViewPicData(int tiles_across, int tiles_down) : tiles(tiles_across, tiles_down) {}
    ViewPicTiles tiles;
};

class PicViewImpl : public paint::PicListener {
public:
    explicit PicViewImpl(PicView* owner);

    // The picture recomposited the tiles an edit wrote: ask for a change scan.
    void on_redrawn() override;
    // New seen counters for the new grid, every cell dirty, a repaint.
    void on_canvas_resized(paint::CPicture* picture) override;

    PicView* owner;
    paint::Pic* picture = nullptr;
    ViewTransform transform;
    int cells_across = 0;
    int cells_down = 0;
    std::unique_ptr<ViewCell[]> cells;
    Tool* render_tool = nullptr;                   // not owned; nothing sets it
    std::vector<double> zoom_ladder;
    paint::Path* overlay_path = nullptr;           // not owned; nothing sets it
    std::unique_ptr<ViewPicData> picture_data;     // present while a picture is attached
    bool refresh_request = false;
};

class PicView {
public:
    // Attaches the picture (none for a view without one).
    explicit PicView(paint::Pic* picture);
    // Detaches the picture (the view leaves its listeners).
    virtual ~PicView();
    PicView(const PicView&) = delete;
    PicView& operator=(const PicView&) = delete;

    // ---- Virtual operations, in slot order ------------------------------------------------
    // Size hook, called by resize before the cells are rebuilt.
    virtual void on_resize(int width, int height) {}
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Schedules a repaint.
    virtual void update() = 0;
    // Repaints at once.
    virtual void repaint() = 0;
    // Whether the renderer may allocate its buffers.
    virtual bool can_render() const = 0;

    // ---- The picture -----------------------------------------------------------------------
    // Nothing for the attached picture; otherwise leaves the old one's listeners, drops the
    // seen counters and, for a picture, makes new ones, joins its listeners and centres the
    // view on the picture's half size in integers.  Nothing is invalidated.
    void set_picture(paint::Pic* picture);
    // set_picture and update, for a different picture.
    void change_picture(paint::Pic* picture);
    paint::Pic* picture() const;

    // ---- Size and cells --------------------------------------------------------------------
    // Stores the size, calls on_resize and makes a new grid of dirty cells (also for the same
    // size).
    void resize(int width, int height);
    int cells_across() const;
    int cells_down() const;
    // Null outside the grid.
    ViewCell* cell(int x, int y) const;
    // Every cell from (x / 64, y / 64) to ((x + w) / 64, (y + h) / 64) within the grid becomes
    // dirty.
    void invalidate_rect(int x, int y, int w, int h);
    void invalidate_all();

    // ---- Transform ---------------------------------------------------------------------------
    ViewTransform transform() const;
    double angle() const;
    double zoom() const;
    // Zoom clamped to the ladder's range; nothing when centre, zoom and angle are those stored
    // (the angle compared before normalising), else stores them, invalidates and repaints.
    void set_view(double cx, double cy, double zoom, double angle);
    void set_angle(double angle);
    // Stores the zoom as given.
    void set_zoom(double zoom);
    // Moves the picture by (dx, dy) view pixels, in whole pixels.
    void scroll_by(double dx, double dy);

    // ---- Zoom ladder -------------------------------------------------------------------------
    double min_zoom() const;
    double max_zoom() const;
    // The next step above (below) the zoom at a resolution of 1/10000; the zoom itself when
    // there is none.
    double zoom_step_up(double zoom) const;
    double zoom_step_down(double zoom) const;
    void zoom_in();
    void zoom_out();

    // ---- Fitting -----------------------------------------------------------------------------
    void fit_whole();
    void fit_whole_rotated();
    bool is_fit_whole() const;
    bool is_fit_whole_rotated() const;

    // ---- Conversions -------------------------------------------------------------------------
    c_dpoint view_to_canvas(double x, double y);
    c_dpoint canvas_to_view(double x, double y) const;
    double to_view_length(double length) const;
    double to_canvas_length(double length) const;

    Tool* render_tool() const;
    paint::Path* overlay_path() const;
    // The seen counter of picture tile (x, y); a picture must be attached.
    ViewPicTile& seen_tile(int x, int y) const;

    // ---- Following the picture ---------------------------------------------------------------
    bool refresh_requested() const;
    void set_refresh_request(bool on);
    // The idle pass's check: when a tile under the view waits to be recomposited or changed
    // since the view saw it, the refresh request is set and a repaint scheduled.  Renders
    // nothing.
    void follow_picture();

    PicViewImpl* impl() const { return impl_.get(); }

private:
    std::unique_ptr<PicViewImpl> impl_;
};

// The visible picture tiles of a view: columns [c0, c1) and rows [r0, r1), from the box of the
// view's corners in canvas coordinates.
struct visible_tile_range {
    int c0 = 0, c1 = 0, r0 = 0, r1 = 0;
};
visible_tile_range visible_tiles(PicView& view);

} // namespace qv2
