// The outline overlay: the outlines of a picture's paths drawn straight into a view's rendered
// 24-bit image (its first back buffer) by adding 128 to the three colour bytes of every outline
// pixel, modulo 256, so that they show over any content.  A count per pixel remembers the
// marks, so that a pixel crossed by several outlines is shifted once and taking every mark away
// gives the bytes back exactly.
//
// A cell holds twice the number of marks on its pixel, plus 1 while the pixel carries the
// shift.  Bezier segments are flattened by midpoint subdivision; nodes with the key flag get
// the outline of a 5 x 5 square.
//
// The owner keeps the image and the counts in step: `refresh` after the view rendered its
// whole image afresh, `scroll` after it scrolled its back buffer and rendered the uncovered
// stripes, `reapply` for a freshly rendered rectangle of another image of the same size.
#pragma once

#include "foundation/dib_fwd.h"
#include "foundation/points.h"
#include "raster/bitmap.h"

#include <memory>

namespace paint {

class PicView;
class Path;
class SubPath;
struct c_path_item;

class c_ui_bitmap {
public:
    // A mark bitmap of width x height cells for the view (not owned), then a full redraw.
    c_ui_bitmap(PicView* view, int width, int height);
    virtual ~c_ui_bitmap();
    c_ui_bitmap(const c_ui_bitmap&) = delete;
    c_ui_bitmap& operator=(const c_ui_bitmap&) = delete;

    // Redraws everything when the view's centre, zoom, angle or flips changed since the last
    // full redraw.
    void refresh();
    // Answers whether they changed, recording the view's state when they did.
    bool view_changed();
    // Follows a scroll of the back buffer by (dx, dy) pixels: the counts move with the image
    // and the uncovered stripes are redrawn.
    void scroll(int dx, int dy);
    // Shifts the pixels of the rectangle of another 24-bit image whose cells are marked, and
    // sets their cells' shift bit.  Clipped to both the image and the mark bitmap; nothing
    // without an image or while nothing is marked.
    void reapply(c_dib24_base* other, int x, int y, int width, int height);
    // The outlines inside one rectangle; `clear` first forgets the rectangle's counts (its
    // pixels having been rendered afresh).
    void redraw_rect(int x, int y, int width, int height, bool clear);

    // One pixel: step +2 adds a mark, -2 takes one away (a cell without a mark ignores it).
    void mark_pixel(int x, int y, int step);
    // A straight line along its longer axis (a tie counts as horizontal), fixed point with 12
    // bits of fraction; the second end point is left out.
    void mark_line(int x0, int y0, int x1, int y1, int step);
    // A cubic in view pixels, split in halves until a piece spans less than the threshold
    // (and less than one pixel whatever the threshold); each piece marks its start only.
    void mark_bezier(const c_dpoint* points, int step, double threshold);
    // The segment from node a to node b through the view's transform, then the handles of the
    // nodes that have the key flag.
    void mark_segment(const c_path_item* a, const c_path_item* b, int step);
    void mark_handle(const c_path_item* node, int step);
    // The segments between consecutive nodes; no closing segment.
    void mark_sub_path(const SubPath* sub_path, int step);
    // Every sub-path; nothing without a picture or a path.
    void mark_path(const Path* path, int step = 2);
    // Moves the counts with a scroll of (dx, dy): nothing for a scroll of the whole width or
    // height or more, or none.
    void shift_counts(int dx, int dy);
    void shift_row(int destination_row, int source_row, int dx);

    int width() const { return marks_->width; }
    int height() const { return marks_->height; }
    unsigned char cell(int x, int y) const { return *marks_->pixel(x, y); }

    int clip_left = 0;
    int clip_right = 0;
    int clip_top = 0;
    int clip_bottom = 0;
    PicView* view;
    int delta = 128;
    // The steps applied since the last full redraw; 0 when nothing is marked.
    int mark_total = -1;
    double center_x = 0;
    double center_y = 0;
    double zoom = 0;
    double angle = 0;
    unsigned char hflip = 0;
    unsigned char vflip = 0;

private:
    void mark_bezier_at(const c_dpoint* points, int step, double threshold, int depth);
    void whole_clip();

    std::unique_ptr<c_bitmap<unsigned char>> marks_;
};

} // namespace paint
