// Area fill of closed Bezier outlines: one or more closed sub-paths become an 8-bit coverage
// mask the size of the picture (even-odd over everything built into one object, with optional
// anti-aliased edges), which fills or erases the current layer, adds to or subtracts from the
// selection, each as one undoable paint operation of the brush engine, or paints a vector
// object's tiles in one colour.
//
// Use: one object per operation. Construct it for a view, build every closed sub-path, call
// exactly one of the operations, destroy it.
//
// Scan conversion: every segment (the closing one from the last item back to the first
// included) is halved until its two ends lie within half a pixel on both axes, and the first
// end of each piece is recorded.  Recorded points fall into runs (consecutive points in one
// pixel row, in outline order) and each run into cells (one pixel the outline passes through,
// with the sums of the exact positions).  A run crosses its row when the outline came from one
// side of it and leaves to the other; a run that comes from and returns to the same side only
// touches it.  Each row is filled between pairs of crossing runs, touching runs fill their own
// pixels, and with antialias each cell then takes a fraction from where the outline lies in
// it, chosen by which of its four neighbours are inside.
#pragma once

#include "brush/paint_kernels.h"

#include <memory>
#include <vector>

struct c_dpoint;

namespace paint {

class CPicture;
class CanvasView;
class Pic;
class SubPath;
class Tiles;
struct Rgb;
template <class T>
class c_bitmap;
template <class T>
class c_bitmap_shift;

// One pixel the outline passes through within a run.
struct c_fill_path_cell {
    double sum_x = 0; // sums of the exact positions recorded in the pixel
    double sum_y = 0;
    int count = 0;
    int x = 0; // the pixel's column
    c_fill_path_cell* next = nullptr;
};

// Consecutive outline points in one pixel row.
struct c_fill_path_points {
    static constexpr int NO_ROW = -10000;

    c_fill_path_cell* cells = nullptr; // in visiting order
    int previous_row = NO_ROW;         // row of the run visited before this one
    int next_row = NO_ROW;             // and after it
    int x = 0;                         // column of the first point
    int y = 0;                         // the row
    int mark = 0;                      // 1 left, 2 right run of a filled pair
    int cell_count = 0;

    bool crosses() const { return previous_row != next_row; }
    // The smallest and largest column over x and the cells.
    int min_x() const { return low_; }
    int max_x() const { return high_; }

private:
    friend class c_fill_path_data;
    int low_ = 0;
    int high_ = 0;
    c_fill_path_points* next_in_row_ = nullptr;
};

class c_fill_path_data {
public:
    // For the view's picture (through the canvas seam).
    explicit c_fill_path_data(CanvasView* view);
    // For a picture given directly (scripts and callers without a view's picture); the view is
    // passed on to the paint operation.  A null picture builds and fills nothing.
    c_fill_path_data(CanvasView* view, CPicture* picture);
    virtual ~c_fill_path_data();
    c_fill_path_data(const c_fill_path_data&) = delete;
    c_fill_path_data& operator=(const c_fill_path_data&) = delete;

    // Adds the outline of one closed sub-path; nothing for null or fewer than two items.
    // Segments with a coordinate that is not finite are left out.
    void build(const SubPath* sub_path);

    // Writes the coverage of everything built into the mask, a window of the picture's size
    // over an all-zero bitmap with one more pixel on every side.
    void make_mask(c_bitmap_shift<unsigned char>* mask, bool antialias);

    // The operations: the mask made, multiplied by the texture (when given), then one paint
    // operation of the brush engine (one undo step; an empty edit when nothing was built).
    // Opacity is 0 .. 256.  Nothing without a picture or a brush engine.
    // Into the current layer through the kernel (paint mode 34); with the current brush's
    // texture effect (21) at 2 the texture gives the colours (fill_mask_textured) instead.
    void fill(int opacity, bool antialias, const c_bitmap<unsigned char>* texture, paint_kernel kernel);
    // Out of the current layer with the erase kernel (paint mode 3).
    void erase(int opacity, bool antialias, const c_bitmap<unsigned char>* texture);
    // Into the selection (paint mode 5): added, or in its place with replace.
    void select(int opacity, bool antialias, const c_bitmap<unsigned char>* texture, bool replace);
    // Out of the selection (paint mode 5).
    void deselect(int opacity, bool antialias, const c_bitmap<unsigned char>* texture);
    // Paints the mask in one colour into a picture-sized tile grid (a vector object's tiles),
    // alpha opacity x mask / 256; every tile whose mask block is not empty is cleared first,
    // the others are left alone.  No paint operation.
    void render_to_tiles(Tiles* tiles, const Rgb& colour, int opacity, bool antialias);

    // The box around every item's anchor and controls built so far: columns min_x .. max_x - 1,
    // rows min_y .. max_y - 1 (not clipped to the picture).
    int min_x() const { return min_x_; }
    int min_y() const { return min_y_; }
    int max_x() const { return max_x_; }
    int max_y() const { return max_y_; }
    // The runs recorded in row y (-1 .. height), in recording order until make_mask sorts them.
    std::vector<const c_fill_path_points*> row(int y) const;

private:
    struct arena;
    class c_mask_frame;

    // Flattens one piece; CLIP false for a piece known to lie inside the rows kept and the
    // columns -1 .. width.
    template <bool CLIP>
    void add_bezier(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3,
                    int depth);
    void add_point(double x, double y);
    void begin_run(int column, int row);
    void begin_cell();
    // Sorts row y's list by column and returns its runs in the new order.
    std::vector<c_fill_path_points*>& sort_row(int y);
    static void sort_runs(std::vector<c_fill_path_points*>& runs);
    static int next_crossing(const std::vector<c_fill_path_points*>& runs, int position);
    void grow_box(const c_dpoint& p);
    void antialias_row(c_bitmap_shift<unsigned char>* mask, int y);
    // The mask of everything built, multiplied by the texture when one is given.
    std::unique_ptr<c_mask_frame> textured_mask(bool antialias, const c_bitmap<unsigned char>* texture);
    // The paint operation of mode around the body, closed when the body fails.
    template <class Body>
    void run_operation(int mode, Body body);

    CanvasView* view_;
    CPicture* picture_;
    int width_ = 0;
    int height_ = 0;
    double y_min_ = -1.0;
    double y_max_ = 1.0;
    int min_x_, min_y_;
    int max_x_ = -10000, max_y_ = -10000;
    // The run lists of rows -1 .. height, linked through the runs.
    struct row_list {
        c_fill_path_points* first = nullptr;
        c_fill_path_points* last = nullptr;
    };
    std::vector<row_list> rows_;
    std::vector<c_fill_path_points*> sorted_; // sort_row's
    std::unique_ptr<arena> arena_;
    c_fill_path_points* first_run_ = nullptr;
    c_fill_path_points* run_ = nullptr;
    c_fill_path_cell* cell_ = nullptr;
    int last_row_ = 0;
    int last_column_ = 0;
};

} // namespace paint
