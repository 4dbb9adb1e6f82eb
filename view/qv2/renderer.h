// The renderer of the Qt-native canvas view.
//
// It samples the picture's 24-bit display bitmap through the view transform into a back
// buffer, one 64 x 64 screen cell at a time, copies finished cells into a front buffer and
// paints the front buffer with QPainter.  A cell's rendered level says at which level the back
// buffer holds it (0: not rendered), its copied level which rendered level the front buffer
// has; every level is rendered by the one bilinear sampler, and the renderer asks for level 3.
//
// Sampling: each view pixel's centre is mapped to the canvas and read bilinearly in 16.16 fixed
// point with 8-bit weights that sum to 65536, so that a view at zoom 1 shows the picture's own
// pixels and 255 stays 255.  Picture pixel (i, j) is display pixel (i + 1, j + 1) (the display
// bitmap has a frame).  Positions outside the picture show grey 127; without buffers (no
// picture, or buffers Qt could not allocate) the view shows grey 187.
//
// The change scan (`refresh_changed`) runs when the view's refresh request is set: it walks the
// visible picture tile rows from where the last scan stopped, recomposites the tiles that wait
// for it, marks the cells under tiles whose change counter moved since the view saw it, and
// stops at the deadline; the dirty cells are then rendered and the view drawn.
#pragma once

#include "foundation/points.h"
#include "foundation/rgb.h"

#include <memory>

class QPainter;

namespace paint {
class Path;
} // namespace paint

namespace qv2 {

class CanvasView;
class RgbImage;

class Renderer {
public:
    // Sizes the buffers to the view.
    explicit Renderer(CanvasView* view);
    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // New buffers of the view's size when a picture is attached, the view can render and the
    // size changed.
    virtual void resize_buffers();
    virtual void on_view_resized();
    // Samples the cell into the back buffer when its rendered level is below `level`; the
    // rendered level.  Callers pass cells inside the grid.
    virtual int render_cell(int x, int y, int level);

    // View pixels [x, x + w) x [y, y + h) sampled into the back buffer.
    void sample_rect(double x, double y, int w, int h);
    // Back buffer to front buffer, clipped to both.
    void copy_rect(double x, double y, int w, int h);
    // The cells over the rectangle rendered, then the newly rendered ones copied to the front
    // buffer; the overlay path over it when the render tool shows it.
    void render_rect(int x, int y, int w, int h);
    // The front buffer's rectangle painted at its place.
    void draw_rect(QPainter& painter, int x, int y, int w, int h);
    // An ordinary paint event: grey 187 without buffers, the dirty cells rendered, the whole
    // view drawn.
    void paint(QPainter& painter);
    void render_and_draw(QPainter& painter, int x, int y, int w, int h);
    // The change scan, up to `deadline` (elapsed_ms), then the whole view rendered and drawn.
    void refresh_changed(QPainter& painter, long long deadline);
    // Each segment of each sub-path plotted into the buffer in view coordinates.
    void draw_path(RgbImage* buffer, const paint::Path* path, paint::Rgb colour);

    // The buffers Qt could allocate; null otherwise.
    RgbImage* back_buffer() const;
    RgbImage* front_buffer() const;
    int resume_row() const { return resume_row_; }
    void set_resume_row(int row) { resume_row_ = row; }

private:
    // sample_rect, each row also copied to the front buffer (copy_rect's bytes) when `copy`;
    // false when nothing was sampled.
    bool sample_rows(double x, double y, int w, int h, bool copy);
    // Marks the cells under picture tile (c, r) dirty.
    void mark_tile_cells(int c, int r);

    int buffer_width_ = 0;
    int buffer_height_ = 0;
    int resume_row_ = 0;
    std::unique_ptr<RgbImage> back_;
    std::unique_ptr<RgbImage> front_;
    CanvasView* view_; // not owned
};

} // namespace qv2
