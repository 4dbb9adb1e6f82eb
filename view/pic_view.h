// The picture view: one picture shown in one toolkit control through a view transform (the
// canvas point at the window middle, a zoom, a rotation angle, and left-right and top-bottom
// mirrors).
//
// The window is drawn through a grid of 64 x 64 screen cells with four flags each
// (pic_view_cells.cpp) and two 24-bit back buffers (pic_view_render.cpp): changed picture tiles
// flag the cells they cover, the flagged cells are rendered through the blit kernels into back
// buffer 1 (by the worker pool, one task a cell), copied to back buffer 2, where the overlays
// go, and blitted from there to the window.  Unrotated at zooms 1, 1/2, 1/4 and 1/8, when no
// overlay needs back buffer 2, the cells' straight copies go into the window's pixels in one
// step instead, and the back buffers get them only when something reads them.  A deferred
// high-quality pass renders the cells again once the view has been still for 500 ms.
//
// The canvas view, the navigator, the sub view and the layer view derive from this class; the
// virtual operations are their hooks.  Everything runs on the GUI thread except the cell tasks
// of a render, which write only their own cell of a back buffer and their own cell's flags.
#pragma once

#include "document/pic_listener.h"
#include "foundation/dib.h"
#include "foundation/points.h"
#include "foundation/rgb.h"
#include "platform/gdi_draw.h"
#include "platform/win_types.h"
#include "view/overlay_cache.h"
#include "view/overlay_curves.h"

#include <cstdint>
#include <vector>

class TControl;
class TCanvas;

namespace paint {

class CPicture;
class CanvasView;
class Path;
class SubPath;
class PicView;
struct c_pixels32;

// The tool-overlay interface: temporary outlines that survive a redraw.
class CCanvasUI {
public:
    virtual ~CCanvasUI() = default;
    virtual void clear_ui_paths() {}
    // Takes the sub-path.
    virtual void add_ui_path(SubPath* sub_path) { delete_owned(sub_path); }
    virtual void ui_paths_changed() {}

private:
    static void delete_owned(SubPath* sub_path);
};

// A copy of a view's transform, for mapping after the view is gone or hidden.
struct c_view_transform {
    int32_t width = 0;
    int32_t height = 0;
    double zoom = 1.0;
    BYTE vflip = 0;
    BYTE hflip = 0;
    double cos_angle = 1.0;
    double sin_angle = 0.0;
    double cos_neg_angle = 1.0;
    double sin_neg_angle = 0.0;
    double center_x = 0.0;
    double center_y = 0.0;
};

// One screen cell's flags.
struct c_screen_cell {
    BYTE redraw;    // render from the picture into back buffer 1
    BYTE recompose; // copy to back buffer 2 (overlays again) and blit
    BYTE needs_hq;  // not yet rendered by a high-quality pass
    BYTE blit;      // rendered: copy and blit
};
static_assert(sizeof(c_screen_cell) == 4, "a screen cell is four bytes");

// The last seen revision of one picture tile.
struct c_tile_rev {
    int32_t revision = 0;
};

// Side of a screen cell in window pixels.
constexpr int SCREEN_CELL = 64;
// Zoom limits of set_view.
constexpr double MIN_VIEW_ZOOM = 0.0625;
constexpr double MAX_VIEW_ZOOM = 16.0;
// The background of a view without a picture.
constexpr COLORREF VIEW_EMPTY_COLOR = 0xBBBBBB;

class PicView : public PicListener, public CCanvasUI {
public:
    // Back buffers are made at the host's client size when the host has a parent.
    PicView(TControl* host, TCanvas* host_canvas, CPicture* picture);
    ~PicView() override;
    PicView(const PicView&) = delete;
    PicView& operator=(const PicView&) = delete;

    // ---- Picture callbacks --------------------------------------------------------------------
    void on_redrawn() override;
    void on_canvas_resizing(CPicture* picture, int new_width, int new_height) override {}
    void on_canvas_resized(CPicture* picture) override;
    void on_message(std::string text) override;
    // A segment of a path the view draws (the path tool's named path, a pending curve) is about
    // to change or has changed: the cells under it are drawn again, with the overlays over them.
    void on_segment_changed(c_path_item* item, c_path_item* next, int flag1, int flag2) override;

    // ---- The view's own hooks, in slot order ---------------------------------------------------
    virtual bool is_navigator() { return false; }
    virtual void set_picture(CPicture* picture);
    virtual void resize(int w, int h);
    // Tells the application (which keeps a mirror partner in step).
    virtual void view_changed();
    virtual void invalidate_all();
    virtual void repaint();
    virtual void update_changed_tiles();
    virtual void repaint_all() { invalidate_all(); }
    // Derived views draw their own overlay into back buffer 2.  A view whose draw_overlay draws
    // answers true in has_overlay: its renders then always pass through the back buffers.  The
    // path overlays (below) need no back buffers: straight copies into the window get them
    // drawn into the window's pixels.
    virtual void draw_overlay(c_dib24* bitmap) {}
    virtual bool has_overlay() { return false; }
    virtual void idle_render(int* budget, bool* done) { refresh_timed(1, budget, done); }
    // One block through the blit kernels (blt_view_cell); the level table chose the source,
    // the level factor, the finer bitmap and the supersampling factor.
    virtual void blit_cell(const c_dib24_base* source, double a, double step, double x, double y, int left,
                           int top, int w, int h, int level, const c_dib24_base* finer, int factor);
    // The canvas view answers itself: the picture's edit owner is compared with it.
    virtual CanvasView* as_canvas_view() { return nullptr; }

    // ---- The layer pick (view/color_pick.cpp) ----------------------------------------------
    // The current layer's colour under a view point of the view becomes the active colour (the
    // layer-mask pick while the mask is edited; the transparent colour on a transparent pixel
    // when the option is on) / the inactive colour (opaque pixels only).
    static void spuit_foreground(PicView* view, int x, int y);
    static void spuit_background(PicView* view, int x, int y);

    // ---- CCanvasUI ----------------------------------------------------------------------------
    void clear_ui_paths() override;
    void add_ui_path(SubPath* sub_path) override;
    void ui_paths_changed() override;
    // The guide overlay (panel guides): appends the sub-path, which the view owns from then on;
    // deletes every guide path.
    void add_guide_path(SubPath* sub_path);
    void clear_guide_paths();
    // The ruler outlines and the brush outline, likewise; none of the clear and add operations
    // redraws.
    void add_ruler_path(SubPath* sub_path);
    void clear_ruler_paths();
    void add_cursor_path(SubPath* sub_path);
    void clear_cursor_paths();

    // ---- Overlays (view_overlays.cpp) ----------------------------------------------------------
    // The overlay pass of a render, over the whole bitmap, each over the one before: the
    // derived view's draw_overlay, the picture's tool sub-path (red), the ruler paths (the ruler
    // colour, 30415 to 30417), the UI paths (227, 0, 0), the guide paths (67, 67, 185), the
    // picture's named path at index 0 (blue), and, while a brush tool is in effect, the cursor
    // paths (the outline colour, 30412 to 30414).
    void draw_overlays(c_dib24* bitmap);
    // Any overlay list holds a path, or the picture has a tool sub-path or a named path.
    bool has_path_overlays();
    // Steps 2 to 7 of the pass straight into the window's pixels (a render that copied the cells
    // there).
    void draw_path_overlays(const c_pixels32& window);
    // The curves of steps 2 to 7 in window coordinates, in their order and colours (`out` is
    // emptied first).
    void collect_path_overlays(c_overlay_curves& out);
    // The lists of steps 2 to 7 in their order and colours (c_overlay_cache::LISTS of them; a
    // list not drawn has neither path nor sub-path).
    void path_overlay_sources(c_overlay_source* out);
    // Every segment of the sub-path / of every sub-path, through canvas_to_screen.
    void draw_path(c_dib24_base* bitmap, const Path* path, Rgb colour);
    void draw_sub_path(c_dib24_base* bitmap, const SubPath* sub_path, Rgb colour);
    // Straight onto the window with the host canvas's pen, in four pieces (a, its quarter points,
    // b); erase_segment puts back the pixels of back buffer 1 under the four pieces.  Nothing
    // without back buffer 1 or a window.
    void draw_segment(c_dpoint a, c_dpoint b);
    void erase_segment(c_dpoint a, c_dpoint b);

    // ---- Coordinates ---------------------------------------------------------------------------
    c_dpoint canvas_to_screen(double x, double y) const;
    c_dpoint canvas_to_screen_point(c_dpoint p) const { return canvas_to_screen(p.x, p.y); }
    // The zoom factor, 1.0 = 100 %.
    double get_scale() const { return zoom; }
    c_dpoint screen_to_canvas(double x, double y);
    // With the given zoom (0 counts as 1) and angle in place of the view's.
    c_dpoint screen_to_canvas_about_center(double x, double y, double z, double a) const;
    double canvas_length_to_screen(double length) const { return length * zoom; }
    double screen_length_to_canvas(double length) const { return length / zoom; }
    double inverse_zoom() const { return 1.0 / zoom; }
    // The mouse position in the host's client coordinates.
    c_dpoint cursor_pos() const;

    // ---- Changing the transform ---------------------------------------------------------------
    // The zoom is held within MIN_VIEW_ZOOM and MAX_VIEW_ZOOM; one that is no number keeps the
    // view's own.
    void set_view(double cx, double cy, double z, double a);
    // set_view with values from a script or a plug-in: nothing changes when one of them is not
    // a finite number, and the centre is kept on the picture.
    void set_view_on_picture(double cx, double cy, double z, double a);
    void apply_zoom(double z);
    void zoom_at(double z, c_dpoint anchor);
    void set_angle(double a, bool redraw);
    void apply_angle(double a, bool redraw);
    void apply_angle_steps(int steps);
    void rotate_by(double delta);
    void rotate_at(double delta, c_dpoint anchor);
    void set_hflip(bool f);
    void set_vflip(bool f);
    void set_hflip_at(bool f, c_dpoint anchor);
    void set_vflip_at(bool f, c_dpoint anchor);
    void set_antialias(bool f);
    void set_hq_a(bool f);
    void set_hq_b(bool f);
    void fit();
    void fit_rotated();
    bool is_fit() const;
    bool is_fit_rotated() const;
    c_view_transform get_transform() const;

    // ---- Screen cells and the timed refresh (pic_view_cells.cpp) -------------------------------
    c_screen_cell* cell_at(int cx, int cy);
    c_tile_rev* tile_record_at(int tx, int ty);
    void mark_all_tiles_dirty();
    void mark_rect_dirty(int x, int y, int w, int h);
    void mark_rect_recompose(int x, int y, int w, int h);
    void redraw_changed_visible();
    // Flags the cells under picture tile (tx, ty) when its revision moved on since last seen.
    void check_tile_revision(int tx, int ty);
    // Composites the visible picture tiles a row at a time from `resume_row`, within the
    // budget (milliseconds, lowered by what was used), then renders the flagged cells.
    void refresh_timed(int mask, int* budget, bool* done);
    bool is_up_to_date() const;

    // ---- Rendering, back buffers, scrolling (pic_view_render.cpp) ------------------------------
    void render(int x, int y, int w, int h, int budget);
    void render_all(int budget) { render(0, 0, width, height, budget); }
    void render_block(int x, int y, int w, int h, bool hq);
    void copy_block(int x, int y, int w, int h);
    void blit_block(int x, int y, int w, int h, HDC memory_dc);
    // Every window output of the view; skipped (answering true) while suspended.
    BOOL blit(HDC target, int x, int y, int w, int h, HDC source, int sx, int sy, DWORD rop);
    bool is_suspended() const { return suspended != 0; }
    void scroll_by(double dx, double dy);
    void scroll_clamped(double dx, double dy);
    void pan_clamped(double dx, double dy);
    // One motion record of the 3D mouse (the driver's values after its dead bands): a pan of
    // (tx, ty) / 16 window pixels, a zoom by 1 + tz / 5000 (tz / 7000 below 0) held within
    // 0.001..32 and a turn by -r / 5000 radians, on the fast path; the first still record after
    // a move renders everything again.  Answers whether the view moved (view_devices.cpp).
    static bool apply_3d_mouse_motion(PicView* view, double tx, double ty, double tz, double r);
    void set_tool_kind(int tool);
    bool shows_selection_outline() const;
    void present_band(int x, int y, int w, int h);
    void present_next_band(int phase);
    // True when a high-quality render of a block draws other pixels than a fast one: rotated or
    // at a zoom other than 1, 1/2, 1/4 and 1/8, not moving, antialiased, from the display levels.
    bool hq_pass_differs() const;
    // True when every block is a straight copy of a display level (unrotated at zoom 1, 1/2, 1/4
    // or 1/8, from the display levels).
    bool renders_straight() const;
    // The cells of columns c0 to c1, rows r0 to r1, that a render (high quality or not) draws or
    // copies.
    int cells_to_render(int c0, int c1, int r0, int r1, bool hq);
    // The per-cell work of a render and of its copy step (the cell tasks call these).
    void render_cell(int cx, int cy, bool hq);
    void copy_cell(int cx, int cy);
    // Whether render_cell or copy_cell would do anything for the cell.
    bool cell_has_work(int cx, int cy, bool hq);

    // ---- Renders into the window ----------------------------------------------------------------
    // Unrotated at zoom 1, 1/2, 1/4 or 1/8, every block is a straight copy of a display level.
    // When no overlay, selection outline or layer source needs the back buffers, render sends
    // such blocks from the display level into the window's pixels in one step, and so it does
    // with the cells of a turned or zoomed view; the cells so drawn are missing from both back
    // buffers (`unbuffered`), those of the high-quality pass from back buffer 2 only, until
    // fill_back_buffers renders or copies them there, which everything that reads the buffers
    // does first.
    bool renders_to_window();
    // The flagged cells of rows r0 to r1, columns c0 to c1, drawn so (by the worker pool in
    // bands of rows).  When they are every cell of the view, each band also gets the path
    // overlays right after its copy (while its pixels are at hand), and the answer is true.
    bool render_rows_to_window(int c0, int c1, int r0, int r1, bool hq, const c_pixels32& window);
    // The flagged cells of a turned or zoomed view, rows r0 to r1, columns c0 to c1 (with `hq`
    // those the high-quality pass wants too), each rendered as render_cell renders it into back
    // buffer 1, into a cell of its own (the high-quality pass's into back buffer 1 itself), and
    // from there into the window's pixels as the blit from back buffer 2 would write them (by
    // the worker pool in runs of cells); a cell of the fast pass wholly inside the window's clip
    // whose kernel writes four-byte pixels (the nearest and the 2 x 2 supersampling) goes
    // straight into the window's pixels.
    void render_cells_to_window(int c0, int c1, int r0, int r1, bool hq, const c_pixels32& window);
    void fill_back_buffers();
    bool back_buffers_behind() const { return buffers_behind != 0; }

    // ---- Fields ---------------------------------------------------------------------------------
    int32_t ramp[256];
    CPicture* pic = nullptr;
    c_dib24* back_buffer1 = nullptr;
    c_dib24* back_buffer2 = nullptr;
    BYTE hflip = 0;
    BYTE vflip = 0;
    BYTE moving = 0;
    TControl* host;
    int32_t width = 0;
    int32_t height = 0;
    TCanvas* host_canvas;
    double zoom = 1.0;
    double angle = 0.0;
    int32_t angle_steps = 0;
    c_dpoint center{0, 0};
    double cos_angle = 1.0;
    double sin_angle = 0.0;
    double cos_neg_angle = 1.0;
    double sin_neg_angle = 0.0;
    BYTE full_blit = 0;
    BYTE panning = 0;
    DWORD last_change_ms = 0;
    c_dpoint rotation_center{0, 0};
    int32_t resume_row = 0;
    BYTE antialias = 1;
    BYTE hq_a = 1;
    BYTE hq_b = 1;
    BYTE ants_paused = 0;
    int32_t ants_phase = 0;
    int32_t ants_row = 0;
    int32_t tool_kind = 0;
    c_tile_rev* tile_revs = nullptr;
    c_screen_cell* cells = nullptr;
    int32_t cells_x = 0;
    int32_t cells_y = 0;
    BYTE layer_source = 0;
    Path* guide_paths = nullptr;
    Path* ruler_paths = nullptr;
    Path* ui_paths = nullptr;
    Path* cursor_paths = nullptr;
    BYTE cursor_outline_hidden = 0;
    PicView* mirror_partner = nullptr;
    BYTE suspended = 0;
    // One byte a cell: drawn into the window only (see renders_to_window), 1 where both back
    // buffers miss it and 2 where back buffer 2 alone does; `buffers_behind` is set while any is.
    std::vector<BYTE> unbuffered;
    BYTE buffers_behind = 0;
    // The path overlays of the last overlay pass, kept for their memory.
    c_overlay_curves overlay_curves;
    // The pixels the path overlays set in the last whole-window render straight into the
    // window, list by list, written again while their lists and the view stay as they were.
    c_overlay_cache overlay_cache;

protected:
    // Stores the angle normalised and recomputes the sines and cosines.
    void store_angle(double a);
    // Rebuilds the magnification ramp from the zoom.
    void build_ramp();
    // Marks every cell and invalidates the window (after a change of the transform).
    void redraw_everything();
    // One mirror flag (hflip or vflip) set, with a full redraw; the second form keeps the canvas
    // point under the anchor in place.
    void set_flip(BYTE& flag, bool f);
    void set_flip_at(BYTE& flag, bool f, c_dpoint anchor);
    // Another view owns the picture's open edit.
    bool edit_owned_elsewhere();
    // The visible picture tiles [c0, c1) x [r0, r1).
    void visible_tiles(int& c0, int& c1, int& r0, int& r1);
    // Notes the revisions of the tiles of a row outside the columns [c0, c1) without flagging.
    void note_unseen_tiles(int row, int c0, int c1);
    // The layer view's source brought up to date under the cells of a row.
    void update_source_area(int c0, int c1, int row);
    // A new all-zero revision table for the picture's tile grid.
    void rebuild_tile_revs();
    // The canvas point the window point (ix, iy) moves the centre to.
    c_dpoint scrolled_center(double dx, double dy);
};

// The cubic of the four window points as single pixels about one pixel apart (rows from the
// top), without antialiasing; a curve wholly off the bitmap, or with a point that is not finite,
// draws nothing.
void plot_bezier(c_dib24_base* bitmap, const c_dpoint* points, Rgb colour);
// Every `step`-th pixel (a step below 1 counts as 1) of the line along its major axis, from the
// lower end; answers the end coordinate on that axis (at most the bitmap's extent).
int plot_dotted_line(c_dib24_base* bitmap, double x0, double y0, double x1, double y1, Rgb colour, int step);
// Copies from the memory context to the window the rectangle around a-b grown by a pixel.
void blit_segment_bounds(HDC window, c_dpoint a, c_dpoint b, HDC memory);

// The 3D mouse's motion ended (the idle interval goes back to 100 ms).
void end_3d_mouse_motion();

// 1/3600 turns, truncated toward zero.
int32_t angle_to_steps(double a);
c_dpoint rotate_point(double x, double y, double a);
double rotated_extent_x(double w, double h, double a);
double rotated_extent_y(double w, double h, double a);
// The angle kept in [0, 2π), within half a degree of 0 or 2π it becomes 0, beyond ±10000π 0.
double normalize_view_angle(double a);
// The magnification ramp for a zoom.
void build_view_ramp(int32_t* ramp, double zoom);
// Zooms 1, 0.5, 0.25 and 0.125.
bool is_simple_zoom(double z);

// Inline: the overlay pass maps every point of its paths each render.
inline c_dpoint view_transform_canvas_to_screen(const c_view_transform& t, double x, double y)
{
    const double W = t.width, H = t.height;
    const double dx = x - t.center_x, dy = y - t.center_y;
    double sx = (dx * t.cos_neg_angle - dy * t.sin_neg_angle) * t.zoom + W / 2;
    double sy = (dx * t.sin_neg_angle + dy * t.cos_neg_angle) * t.zoom + H / 2;
    if (t.hflip)
        sx = W - sx;
    if (t.vflip)
        sy = H - sy;
    return c_dpoint(sx, sy);
}
c_dpoint view_transform_screen_to_canvas(c_view_transform& t, double x, double y);
void view_transform_scroll_by(c_view_transform& t, double dx, double dy);

// The two helpers the canvas view's gestures keep with the view.
bool points_differ(c_dpoint a, c_dpoint b);

} // namespace paint
