/*
 * Runs painting operations: it takes input points, hands them to the brush type chosen by the
 * operation's brush, and supplies those types with colour, kernels, tips and pressure curves. An
 * operation is a bracket: begin_paint opens the picture's edit and prepares the state, strokes or
 * segments follow, and end_paint or abort_paint closes it; pic_ is non-null while it is open. Live
 * input passes through accept_input, which checks, records, bounds and snaps it. On a vector layer
 * the accepted points are also captured and become a stored stroke, which the replay methods can
 * paint again through the same brush types.
 */
#include "brush/brush_engine.h"

#include "seams/app/app_seam.h"
#include "seams/app/command_ids.h"
#include "seams/app/tool_table.h"
#include "brush/bitmap_factory.h"
#include "brush/brush.h"
#include "brush/brush_mgr.h"
#include "brush/brush_type.h"
#include "brush/bt_letter.h"
#include "brush/bt_p4.h"
#include "brush/bt_particle.h"
#include "brush/bt_normal.h"
#include "brush/bt_s1.h"
#include "brush/bt_st.h"
#include "brush/bt_t.h"
#include "brush/library_pictures.h"
#include "brush/ruler_snap.h"
#include "document/anime_logger.h"
#include "document/picture.h"
#include "document/stroke_source.h"
#include "document/undo_paint.h"
#include "foundation/gdi_helpers.h"
#include "foundation/params.h"
#include "foundation/path_records.h"
#include "raster/layer.h"
#include "raster/pen_points.h"
#include "color/color_mgr.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

namespace paint {

namespace {

// The engine made last, not owned here; its own destructor clears it.
BrushEngine* g_engine = nullptr;
// Set from prm::line_eraser as an operation is prepared and cleared as soon as an erasing kernel
// is chosen.
bool g_line_eraser_armed = false;

int buffer_side()
{
    // A maximum of 500 gives buffers of side 750. The constructor takes this once for each buffer,
    // so a later change of the maximum does not resize them.
    return static_cast<int>(1.5 * max_brush_size_in_force);
}

std::uint16_t shifted(int v)
{
    // Puts the 8-bit value in the high byte, so 255 becomes 65280 and the low byte is always 0.
    return static_cast<std::uint16_t>((v & 0xFF) << 8);
}

Rgb16 to16(const Rgb& rgb)
{
    return color16(rgb);
}

// Makes a stored stroke's brush the brush manager's current brush (without telling the brush
// widgets) for the life of the guard, so that its tip is the one the dabs use; the brush that
// was current comes back after. Nothing without a manager, a current brush or a stroke brush.
class c_current_brush_swap {
public:
    explicit c_current_brush_swap(c_brush* brush)
    {
        mgr_ = get_brush_mgr();
        old_ = mgr_ ? mgr_->get_current_brush() : nullptr;
        if (!brush || !old_ || brush == old_)
            return;
        mgr_->set_current_brush(brush, false);
        // Set only after the switch has succeeded, so the destructor undoes nothing that did not
        // happen.
        swapped_ = true;
    }
    ~c_current_brush_swap()
    {
        if (!swapped_)
            return;
        // The guard may be destroyed while another exception unwinds, and a second one leaving a
        // destructor would end the program.
        try {
            mgr_->set_current_brush(old_, false);
        } catch (...) {
        }
    }
    c_current_brush_swap(const c_current_brush_swap&) = delete;
    c_current_brush_swap& operator=(const c_current_brush_swap&) = delete;

private:
    c_brush_mgr* mgr_ = nullptr;
    c_brush* old_ = nullptr;
    bool swapped_ = false;
};

// Sets a picture's command for the life of the guard.
class c_command_scope {
public:
    c_command_scope(CPicture* pic, int id) : pic_(pic) { pic_->set_command(id, nullptr); }
    ~c_command_scope()
    {
        try {
            // The command goes back to 0, not to the one in force before, so these guards must not
            // be nested.
            pic_->set_command(0, nullptr);
        } catch (...) {
        }
    }
    c_command_scope(const c_command_scope&) = delete;
    c_command_scope& operator=(const c_command_scope&) = delete;

private:
    CPicture* pic_;
};

// A point from a script, a stroke file or a degenerate reflection may be infinite or not a
// number; the brush types never see one.
bool finite_point(double x, double y, double pressure, double time)
{
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(pressure) && std::isfinite(time);
}

// The painting recorder of the picture while the picture records, else null.
i_anime_logger* recording_of(CPicture* picture)
{
    return picture && picture->is_recording() ? picture->recorder : nullptr;
}

// A finite time stamp as the recorder keeps it: truncated toward zero, within the int range.
int recorded_time(double time)
{
    constexpr double low = std::numeric_limits<int>::min();
    constexpr double high = std::numeric_limits<int>::max();
    // The bounds are applied while the value is still a double, because converting one outside the
    // int range is undefined; 3e9 becomes 2147483647. NaN passes both tests, so callers must have
    // rejected it.
    return static_cast<int>(time < low ? low : time > high ? high : time);
}

} // namespace

// Feeds a stored call through the public methods, so it gets the same checks, pressure bound and
// ruler snap as live input. The picture matters only to BEGIN_PAINT; the other kinds act on
// whatever operation the engine has open.
void play_engine_call(BrushEngine& engine, CPicture* picture, const c_engine_call& call)
{
    switch (call.kind) {
    case c_engine_call::BEGIN_PAINT:
        engine.begin_paint(picture, nullptr, call.mode);
        break;
    case c_engine_call::END_PAINT:
        engine.end_paint();
        break;
    case c_engine_call::STROKE_BEGIN:
        engine.stroke_begin(call.x, call.y, call.pressure, call.time);
        break;
    case c_engine_call::STROKE_POINT:
        engine.stroke_point(call.x, call.y, call.pressure, call.time);
        break;
    case c_engine_call::STROKE_END:
        engine.stroke_end(call.x, call.y, call.pressure, call.time);
        break;
    }
}

Rgb painted_color(const Rgb& rgb)
{
#if QV_GRAY
    const int g = luma(rgb);
    return Rgb(g, g, g);
#else
    return rgb;
#endif
}

// Reduces to grey first in the grayscale edition, then widens each channel to the 65280 scale the
// buffers use.
Rgb16 color16(const Rgb& rgb)
{
    const Rgb c = painted_color(rgb);
    return set_color16(shifted(c.r), shifted(c.g), shifted(c.b));
}

bool line_eraser_armed()
{
    return g_line_eraser_armed;
}

void set_line_eraser_armed(bool on)
{
    g_line_eraser_armed = on;
}

// ---- Tip factories ----------------------------------------------------------------------------

BrushBitmapFactory::BrushBitmapFactory()
{
    // Creates the first factory, so that current is set from the start.
    factory();
}

BrushBitmapFactory::~BrushBitmapFactory()
{
    // current points into the list and owns nothing, so it is dropped before the factories are
    // deleted.
    current = nullptr;
    delete_all(factories);
}

BrushBitmap_factory* BrushBitmapFactory::factory()
{
    if (factories.size() == 0)
        factories.push_back(new BrushBitmap_factory);
    if (!current)
        current = factories[0];
    return current;
}

// Steps round the list: with three factories, index 2 is followed by index 0. With a single one it
// stays where it is.
BrushBitmap_factory* BrushBitmapFactory::next()
{
    BrushBitmap_factory* f = factory();
    const int n = factories.size();
    if (n > 1) {
        int i = 0;
        while (i < n && factories[i] != f)
            ++i;
        current = factories[(i + 1) % n];
    }
    return current;
}

void BrushBitmapFactory::set_src_bitmap(BrushBitmap* bitmap)
{
    factory()->set_src_bitmap(bitmap);
}

void BrushBitmapFactory::set_override_bitmap(BrushBitmap* bitmap, int uses)
{
    factory()->set_override_bitmap(bitmap, uses);
}

// ---- Life -----------------------------------------------------------------------------------

BrushEngine::BrushEngine() : coverage(buffer_side()), colours(buffer_side())
{
    // Searched in this order.
    op_values_.reset(new c_brush);
    // find_brush_type returns the first type with a matching id, so the order would decide between
    // two with the same id. The engine owns these objects and deletes them in its destructor.
    add_brush_type(new c_bt_normal);
    add_brush_type(new c_bt_p1);
    add_brush_type(new c_bt_p1b);
    add_brush_type(new c_bt_p2);
    add_brush_type(new c_bt_p3);
    add_brush_type(new c_bt_p4);
    add_brush_type(new c_bt_t3);
    add_brush_type(new c_bt_t4);
    add_brush_type(new c_bt_t5);
    add_brush_type(new c_bt_t6);
    add_brush_type(new c_bt_letter);
    add_brush_type(new c_bt_s1);
    add_brush_type(new c_bt_ST);
    add_brush_type(new c_bt_ST_line);
    // Until a brush's curve texts are loaded, size, opacity and supplement follow the pressure
    // index unchanged, while the other two curves give 0.
    for (int i = 0; i < PRESSURE_ENTRIES; ++i) {
        tables_[CURVE_SIZE].v[i] = static_cast<std::uint16_t>(i);
        tables_[CURVE_OPACITY].v[i] = static_cast<std::uint16_t>(i);
        tables_[CURVE_SUPPLEMENT].v[i] = static_cast<std::uint16_t>(i);
        tables_[CURVE_SUPPLEMENT_BACK].v[i] = 0;
        tables_[CURVE_ERASE].v[i] = 0;
    }
    // The library loads its tips lazily: the current brush's tip may not be read yet when the
    // engine is made at start-up, and without it every dab would be the full square.
    if (c_brush* brush = current_brush())
        if (BrushBitmapSource* tip = brush->tip) {
            if (!tip->tip)
                tip->load();
            if (tip->tip)
                set_tip_bitmap(tip->tip);
        }
    // Published last, so get_brush_engine never returns an engine whose constructor failed part
    // way.
    g_engine = this;
}

BrushEngine::~BrushEngine()
{
    // Another engine may have been made since; its registration must survive this one's end.
    if (g_engine == this)
        g_engine = nullptr;
    discard_capture();
    type_ = nullptr;
    delete_all(types_);
    // These rows are released with free, so whoever allocates them must use malloc or a relative;
    // null is fine.
    std::free(gradient_colour_row);
    std::free(gradient_coverage_row);
}

BrushEngine* get_brush_engine()
{
    return g_engine;
}

// Takes ownership of the type and gives it its way back to the engine.
void BrushEngine::add_brush_type(c_brush_type* type)
{
    if (!type)
        return;
    type->engine = this;
    types_.push_back(type);
}

// Returns null for an unknown id; type_ is then null, and strokes and segments paint nothing.
c_brush_type* BrushEngine::find_brush_type(int id) const
{
    for (int i = 0; i < types_.size(); ++i)
        if (types_[i]->type_id == id)
            return types_[i];
    return nullptr;
}

// ---- The operation bracket --------------------------------------------------------------------

void BrushEngine::begin_paint(CPicture* picture, CanvasView* view, int mode)
{
    // The start is recorded only once it has succeeded. recorded_operation_ then lets end_paint
    // write the matching end, and replay_stroke avoids the pair by calling begin_paint_with
    // directly.
    begin_paint_with(picture, view, mode, nullptr);
    if (i_anime_logger* recorder = recording_of(picture)) {
        recorder->begin_paint(mode);
        recorded_operation_ = true;
    }
}

void BrushEngine::begin_paint_with(CPicture* picture, CanvasView* view, int mode, c_brush* brush)
{
    // An operation still open is aborted, not finished, before the new one takes its place.
    if (pic_)
        abort_paint();
    recorded_operation_ = false;
    stroke_finished = 0;
    pic_ = picture;
    try {
        picture->begin_edit(view, mode);
    } catch (...) {
        // The edit did not open, so there is nothing to abort; forgetting the picture is enough.
        // Once begin_edit has succeeded, a failure has to go through abort_paint to close it.
        pic_ = nullptr;
        throw;
    }
    try {
        prepare_paint(picture, view, mode, brush);
    } catch (...) {
        abort_paint();
        throw;
    }
}

Rgb16 BrushEngine::foreground16() const
{
    return to16(get_select_color());
}

// Sets up everything a dab reads, in an order that matters: take_brush_values needs pic_ and
// op_brush_, and the capture at the end copies the mixed paint colour. A null brush means the
// current one.
void BrushEngine::prepare_paint(CPicture* picture, CanvasView* view, int mode, c_brush* brush)
{
    first_dab = 1;
    pic_ = picture;
    op_brush_ = brush ? brush : current_brush();
    painting_ = nullptr;
    take_brush_values();
    type_ = op_brush_ ? find_brush_type(op_brush_->param_slots[BP_BRUSH_TYPE].i) : nullptr;

    // A brush with opacity 0 leaves the pickup and strength of the previous operation in force.
    if (op_brush_ && op_brush_->param_slots[BP_OPACITY].u != 0) {
        mix_alpha.pickup = op_brush_->param_slots[BP_MIX_ALPHA_PICKUP].i;
        mix_alpha.strength = op_brush_->param_slots[BP_MIX_ALPHA_STRENGTH].i;
    }

    // The paint colour keeps 256 - s parts of what the last operation left.
    unsigned s = op_brush_ ? op_brush_->param_slots[BP_SUPPLEMENT_S].u : 256u;
    if (s > 256u)
        s = 256u;
    const Rgb16 f = foreground16();
    // Blue, green, red, the order of paint_color. With s = 64, a foreground channel of 65280 over
    // an old value of 0 gives 16320; s = 256 replaces the old colour and s = 0 keeps it.
    const unsigned fg[3] = {f.b, f.g, f.r};
    for (int i = 0; i < 3; ++i)
        paint_color[i] = static_cast<std::uint16_t>((fg[i] * s + paint_color[i] * (256u - s)) / 256u);
    paint_color[3] = 65025;

    // end_paint and abort_paint advance paint_count, so the marks an earlier operation left in the
    // second plane no longer match and its pixels are refreshed again.
    colours.paint_count_mark = paint_count;
    // Only mix mode 2 loads its buffer here; mode 5 picks up from the canvas at each stroke's
    // start, in accept_input.
    if (op_brush_ && op_brush_->mix_mode == 2)
        colours.start(op_brush_, f);

    set_line_eraser_armed(prm::line_eraser);
    // erase_choice turns this -2 into -1 when it first picks the line eraser in the operation.
    set_sampled_line_serial(-2);
    advance_paint_serial();

    reload_pressure_curves();

    if (type_) {
        // Before the hook, so that the stroke start saved in the capture is the type's state
        // before the hook can change it.
        begin_capture(mode);
        type_->begin_paint_hook();
    }
}

// Finishes in stages: the capture and the type's hook run while pic_ is still set, then the
// picture is forgotten, redrawn and its edit closed. Does nothing when no operation is open.
void BrushEngine::end_paint()
{
    if (!pic_)
        return;
    try {
        if (type_) {
            close_capture();
            type_->end_paint_hook();
        }
    } catch (...) {
        abort_paint();
        throw;
    }
    ++paint_count;
    CPicture* picture = pic_;
    // The edit closes on every path below; the picture is forgotten first, so that a failure
    // leaves no operation open.
    pic_ = nullptr;
    release_brush_values();
    try {
        picture->redraw_all();
    } catch (...) {
        // pic_ is already null, so abort_paint would do nothing here; the edit is aborted directly
        // and the error passed on.
        if (Pic* p = dynamic_cast<Pic*>(picture))
            p->abort_edit();
        throw;
    }
    picture->end_edit();
    // The recorder gets its end only after the edit has closed without an exception.
    if (recorded_operation_) {
        recorded_operation_ = false;
        if (i_anime_logger* recorder = recording_of(picture))
            recorder->end_paint();
    }
    if (recorder_link().recorder_enabled())
        recorder_link().recorder_notify();
}

// Drops the capture and rolls the edit back without running the type's end hook. With no operation
// open it returns at once, so error paths may call it even after end_paint has let go of the
// picture.
void BrushEngine::abort_paint() noexcept
{
    CPicture* picture = pic_;
    if (!picture)
        return;
    discard_capture();
    pic_ = nullptr;
    recorded_operation_ = false;
    release_brush_values();
    ++paint_count;
    if (Pic* p = dynamic_cast<Pic*>(picture)) {
        p->abort_edit();
        return;
    }
    // Pictures that are not a Pic can only end their edit. An exception from that is swallowed,
    // since leaving a noexcept method would end the program.
    try {
        picture->end_edit();
    } catch (...) {
    }
}

void BrushEngine::refresh_view()
{
    if (pic_)
        pic_->redraw_all();
}

// ---- Strokes --------------------------------------------------------------------------------

void BrushEngine::snap_to_ruler(double& x, double& y) const
{
    // Stored points were captured after snapping, so a replay must not snap them again to whatever
    // ruler is shown now.
    if (!pic_ || !pic_->rulers_shown || replaying_)
        return;
    // Modes 1 to 3 use the line through the two ruler points, modes 4 to 6 the nearest point on
    // the picture's guide curve. Any other mode, or no curve, leaves the point as it is.
    if (ruler_mode >= 1 && ruler_mode <= 3) {
        snap_to_straight_ruler(ruler_point1, ruler_point2, x, y);
    } else if (ruler_mode >= 4 && ruler_mode <= 6) {
        const SubPath* curve = pic_->current_guide_sub_path;
        c_dpoint p;
        if (curve && nearest_point_on_sub_path(*curve, c_dpoint(x, y), p)) {
            x = p.x;
            y = p.y;
        }
    }
}

void BrushEngine::record_input(c_engine_call::kind_t kind, double x, double y, double pressure, double time)
{
    // A replay of a stored stroke is not new input and leaves no trace in the recording.
    if (replaying_)
        return;
    i_anime_logger* recorder = recording_of(pic_);
    if (!recorder)
        return;
    const int t = recorded_time(time);
    if (kind == c_engine_call::STROKE_BEGIN)
        recorder->stroke_begin(x, y, pressure, t);
    else if (kind == c_engine_call::STROKE_POINT)
        recorder->stroke_point(x, y, pressure, t);
    else
        recorder->stroke_end(x, y, pressure, t);
}

// The gate for all stroke input; it changes x, y and pressure in place and returns false when the
// brush type must not be called. The point is recorded before it is bounded and snapped, so the
// recording holds the input as given, even when no brush type exists.
bool BrushEngine::accept_input(c_engine_call::kind_t kind, double& x, double& y, double& pressure, double time)
{
    if (!finite_point(x, y, pressure, time))
        return false;
    record_input(kind, x, y, pressure, time);
    if (kind == c_engine_call::STROKE_BEGIN) {
        // Taken again at each stroke, so changes made to the brush between two strokes of one
        // operation take effect. It has to precede operation_brush, which returns this copy.
        take_brush_values();
        c_brush* brush = operation_brush();
        if (brush && brush->mix_mode == 5 && pic_)
            colours.pick_up(pic_, x, y, brush, foreground16());
    }
    if (!type_)
        return false;
    pressure = bound_pressure(pressure);
    snap_to_ruler(x, y);
    return true;
}

void BrushEngine::stroke_begin(double x, double y, double pressure, double time)
{
    if (!accept_input(c_engine_call::STROKE_BEGIN, x, y, pressure, time))
        return;
    capture_point(x, y, pressure, time);
    type_->stroke_begin(x, y, pressure, time);
}

void BrushEngine::stroke_point(double x, double y, double pressure, double time)
{
    if (!accept_input(c_engine_call::STROKE_POINT, x, y, pressure, time))
        return;
    // Uses the variant that can leave the point out; the first and last points of a stroke are
    // always offered to the capture.
    capture_next_point(x, y, pressure, time);
    type_->stroke_point(x, y, pressure, time);
}

void BrushEngine::stroke_end(double x, double y, double pressure, double time)
{
    if (!accept_input(c_engine_call::STROKE_END, x, y, pressure, time))
        return;
    capture_point(x, y, pressure, time);
    type_->stroke_end(x, y, pressure, time);
}

// Goes straight to the type: an aborted stroke's last point is not recorded, snapped or captured.
void BrushEngine::stroke_abort(double x, double y, double pressure, double time)
{
    if (type_ && finite_point(x, y, pressure, time))
        type_->stroke_abort(x, y, bound_pressure(pressure), time);
}

void BrushEngine::save_stroke_state()
{
    if (type_)
        type_->snapshot_state();
}

void BrushEngine::restore_stroke_state()
{
    if (type_)
        type_->restore_state();
}

void BrushEngine::flush_pending_tiles()
{
    if (type_)
        type_->restore_backup_tiles();
}

// ---- Segments -------------------------------------------------------------------------------

void BrushEngine::line_segment(double x1, double y1, double p1, double x2, double y2, double p2)
{
    // Segments carry no time, so 0 stands in for it in the check. They also bypass the recorder,
    // the ruler and the capture.
    if (!type_ || !finite_point(x1, y1, p1, 0) || !finite_point(x2, y2, p2, 0))
        return;
    take_brush_values();
    type_->line_segment(x1, y1, bound_pressure(p1), x2, y2, bound_pressure(p2));
}

void BrushEngine::bezier_with_pressure(double x0, double y0, double x1, double y1, double x2, double y2,
                                       double x3, double y3, double p0, double p1, double t0, double t1)
{
    if (!type_)
        return;
    const double v[] = {x0, y0, x1, y1, x2, y2, x3, y3, p0, p1, t0, t1};
    // One value that is not finite drops the whole curve rather than part of it.
    for (double d : v)
        if (!std::isfinite(d))
            return;
    take_brush_values();
    type_->bezier_segment(x0, y0, x1, y1, x2, y2, x3, y3, bound_pressure(p0), bound_pressure(p1), t0, t1);
}

void BrushEngine::bezier_segment(const Pos2d& a, const Pos2d& b, const Pos2d& c, const Pos2d& d, double p0,
                                 double p1)
{
    bezier_with_pressure(a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y, p0, p1, 0, 0);
}

void BrushEngine::bezier_segment_split(double x0, double y0, double x1, double y1, double x2, double y2,
                                       double x3, double y3, double p0, double p1, double p2)
{
    // Halves the curve by repeated midpoints. Control x values 0, 0, 8, 8 give the halves 0, 0, 2,
    // 4 and 4, 6, 8, 8, which meet at 4 with pressure p1. Each half gets its own time range from 0
    // to 1.
    const double ax = (x0 + x1) / 2, ay = (y0 + y1) / 2;
    const double bx = (x1 + x2) / 2, by = (y1 + y2) / 2;
    const double cx = (x2 + x3) / 2, cy = (y2 + y3) / 2;
    const double abx = (ax + bx) / 2, aby = (ay + by) / 2;
    const double bcx = (bx + cx) / 2, bcy = (by + cy) / 2;
    const double mx = (abx + bcx) / 2, my = (aby + bcy) / 2;
    bezier_with_pressure(x0, y0, ax, ay, abx, aby, mx, my, p0, p1, 0, 1);
    bezier_with_pressure(mx, my, bcx, bcy, cx, cy, x3, y3, p1, p2, 0, 1);
}

void BrushEngine::bezier_segment_quarters(double x0, double y0, double x1, double y1, double x2, double y2,
                                          double x3, double y3, double p0, double p1, double p2, double p3,
                                          double p4)
{
    // The same halving, after which bezier_segment_split halves each part again. The five
    // pressures thus belong to the curve parameters 0, 1/4, 1/2, 3/4 and 1.
    const double ax = (x0 + x1) / 2, ay = (y0 + y1) / 2;
    const double bx = (x1 + x2) / 2, by = (y1 + y2) / 2;
    const double cx = (x2 + x3) / 2, cy = (y2 + y3) / 2;
    const double abx = (ax + bx) / 2, aby = (ay + by) / 2;
    const double bcx = (bx + cx) / 2, bcy = (by + cy) / 2;
    const double mx = (abx + bcx) / 2, my = (aby + bcy) / 2;
    bezier_segment_split(x0, y0, ax, ay, abx, aby, mx, my, p0, p1, p2);
    bezier_segment_split(mx, my, bcx, bcy, cx, cy, x3, y3, p2, p3, p4);
}

// ---- Colour and kernels -----------------------------------------------------------------------

void BrushEngine::set_paint_color(const Rgb& rgb)
{
    // Replaces the colour outright, without the mixing prepare_paint does, and leaves the fourth
    // value alone.
    const Rgb16 c = to16(rgb);
    paint_color[0] = c.b;
    paint_color[1] = c.g;
    paint_color[2] = c.r;
}

c_brush* BrushEngine::operation_brush() const
{
    // Prefers the engine's copy of the values, then the operation's brush, then the current one,
    // so it can be asked outside an operation too and may still return null.
    if (painting_)
        return painting_;
    return op_brush_ ? op_brush_ : current_brush();
}

void BrushEngine::take_brush_values()
{
    if (!pic_ || !op_brush_)
        return;
    // The dabs read a copy owned by the engine, so editing the brush in mid-stroke has no effect
    // until the next stroke or segment takes the values anew.
    op_values_->take_paint_values(*op_brush_);
    painting_ = op_values_.get();
}

// Returns null when the dab is not erasing. A transparent colour erases with any tool; shift
// together with prm::line_eraser selects the line eraser.
paint_kernel BrushEngine::erase_choice()
{
    if (tool_id != TOOL_ERASER && !is_transparent_color())
        return nullptr;
    set_line_eraser_armed(false);
    if (key_state.shift && prm::line_eraser) {
        if (sampled_line_serial() == -2)
            set_sampled_line_serial(-1);
        return kernel_line_erase;
    }
    return kernel_erase;
}

// Decides in order of precedence: layer mask, erasing, then the brush's own kernel.
paint_kernel BrushEngine::dab_kernel()
{
    if (layer_mask_editing() && (tool_id == TOOL_BRUSH || tool_id == TOOL_BUCKET)) {
        // On a layer mask, colour 0 and the transparent colour both erase; any other colour paints
        // the mask.
        if (get_layer_mask_color() != 0 && !is_transparent_color())
            return kernel_layer_mask;
        set_line_eraser_armed(false);
        return kernel_erase;
    }
    if (paint_kernel k = erase_choice())
        return k;
    const c_brush* brush = operation_brush();
    if (!brush)
        return kernel_normal;
    const paint_kernel k = brush->dab_kernel;
    // Multiply and screen are used only at full stroke opacity, 256; at any other value the dab is
    // painted normally.
    if (brush->param_slots[BP_STROKE_OPACITY].u != 256u && (k == kernel_multiply || k == kernel_screen))
        return kernel_normal;
    return k;
}

// Follows dab_kernel without its layer mask branch. The multiply and screen test looks at the
// brush's dab kernel, while the result is otherwise its fill kernel.
paint_kernel BrushEngine::fill_kernel()
{
    if (paint_kernel k = erase_choice())
        return k;
    const c_brush* brush = operation_brush();
    if (!brush)
        return kernel_normal;
    const paint_kernel k = brush->dab_kernel;
    if (brush->param_slots[BP_STROKE_OPACITY].u != 256u && (k == kernel_multiply || k == kernel_screen))
        return kernel_normal;
    return brush->fill_kernel;
}

void BrushEngine::init_dab_row(c_dab_row* row, const Rgb16& colour)
{
    *row = c_dab_row();
    row->colour = colour;
    row->colour_source = paint_color;
    // With stride 0, each pixel of the row reads the same four values of paint_color. The row
    // points at the engine's array and holds no copy, so a later colour change shows through.
    row->colour_stride = 0;
}

paint_kernel current_fill_kernel()
{
    BrushEngine* engine = get_brush_engine();
    return engine ? engine->fill_kernel() : kernel_normal;
}

paint_kernel current_fill_kernel2()
{
    return current_fill_kernel();
}

// ---- Pressure curves --------------------------------------------------------------------------

void BrushEngine::reload_pressure_curves()
{
    if (!op_brush_)
        return;
    for (int i = 0; i < BRUSH_CURVES; ++i) {
        const std::string text = op_brush_->get_string_param(BP_CURVE_FIRST + i);
        // Only a changed text is parsed again, which keeps this cheap enough for idle time and
        // every operation start. The text is remembered after loading, so a load that throws is
        // tried again next time.
        if (text != curve_texts_[i]) {
            load_pressure_curve(i, text);
            curve_texts_[i] = text;
        }
    }
}

void BrushEngine::load_pressure_curve(int curve, const std::string& text)
{
    paint::load_pressure_curve(tables_[curve], text, caches_[curve]);
}

// ---- Other ----------------------------------------------------------------------------------

void BrushEngine::idle_update(int* budget, bool* done)
{
    reload_pressure_curves();
    colours.idle(budget, done);
}

void BrushEngine::airbrush_tick()
{
    if (type_)
        type_->timer_tick();
}

void BrushEngine::set_tip_bitmap(BrushBitmap* bitmap)
{
    // Null is ignored and the tip in use stays.
    if (bitmap)
        factory.set_src_bitmap(bitmap);
}

void BrushEngine::set_tip_source(BrushBitmap* bitmap, int uses)
{
    factory.set_override_bitmap(bitmap, uses);
}

BrushBitmap* BrushEngine::tip_bitmap() const
{
    return factory.current ? factory.current->source : nullptr;
}

// ---- Vector strokes -------------------------------------------------------------------------

void BrushEngine::begin_capture(int mode)
{
    // A capture exists only for the brush tool on a vector layer outside mask editing. Without
    // one, the capture methods do nothing.
    discard_capture();
    if (mode != TOOL_BRUSH || !pic_ || layer_mask_editing())
        return;
    Layer* layer = pic_->get_current_layer();
    if (!layer || !layer->vector)
        return;
    std::unique_ptr<c_pen_points> capture(new c_pen_points);
    if (const c_brush* brush = operation_brush()) {
        // The stroke gets its own copy of the brush, so later edits to the brush do not alter the
        // stored stroke.
        capture->brush = new c_brush;
        capture->brush->copy_params(*brush);
    }
    // The stroke stores red, green, blue while paint_color runs blue, green, red;
    // set_stroke_colour reverses them back.
    capture->color[0] = paint_color[2];
    capture->color[1] = paint_color[1];
    capture->color[2] = paint_color[0];
    if (type_)
        type_->save_stroke_start(capture->start);
    capture_ = capture.release();
}

void BrushEngine::capture_point(double x, double y, double pressure, double time)
{
    if (capture_)
        capture_->add_key_point(x, y, pressure, time);
}

void BrushEngine::capture_next_point(double x, double y, double pressure, double time)
{
    // Points that arrive while the type has backup_active set are left out of the stored stroke.
    if (type_ && type_->backup_active)
        return;
    capture_point(x, y, pressure, time);
}

void BrushEngine::capture_last_point(double x, double y, double pressure, double time)
{
    capture_point(x, y, pressure, time);
}

void BrushEngine::discard_capture() noexcept
{
    delete capture_;
    capture_ = nullptr;
}

void BrushEngine::close_capture()
{
    if (!capture_)
        return;
    // Ownership moves to a local pointer, so an early return or an exception frees the stroke and
    // leaves no capture behind.
    std::unique_ptr<c_pen_points> capture(capture_);
    capture_ = nullptr;
    Layer* layer = pic_ ? pic_->get_current_layer() : nullptr;
    if (!layer || !layer->vector)
        return;
    // A capture begun without a brush takes a copy of the operation's now.
    if (!capture->brush && op_brush_)
        capture->brush = op_brush_->clone();
    capture->update_bounds();
    // What was painted goes into the layer first, so that the new object takes it along.
    pic_->update();
    // Growing the list and shrinking it back brings out a failed allocation here, while capture
    // still owns the stroke, and not after the release below.
    layer->strokes.push_back(nullptr);
    layer->strokes.pop_back();
    capture->vec_object = layer->new_vec_object();
    c_pen_points* stroke = capture.release();
    Layer::add_vector_stroke(layer, stroke);
    // The undo record points to the same stroke object as the layer, not to a copy.
    if (pic_->open_paint_record)
        pic_->open_paint_record->stroke = stroke;
}

void BrushEngine::set_stroke_colour(const c_pen_points* stroke)
{
    paint_color[0] = stroke->color[2];
    paint_color[1] = stroke->color[1];
    paint_color[2] = stroke->color[0];
    // begin_capture has already stored the colour prepare_paint mixed, so the new capture must be
    // corrected too, or the next replay would differ.
    if (capture_)
        for (int i = 0; i < 3; ++i)
            capture_->color[i] = stroke->color[i];
}

void BrushEngine::set_stroke_start(const c_pen_points* stroke)
{
    // Whatever the painting since left behind, the dabs start where the stroke's first did.
    if (type_)
        type_->restore_stroke_start(stroke->start);
    if (capture_)
        capture_->start = stroke->start;
}

// Paints a stored stroke as a full operation with an edit of its own. On a vector layer the replay
// is captured again and adds a new stroke. Both guards are declared before the operation begins,
// so the brush and the command return only after it has ended or been aborted.
void BrushEngine::replay_stroke(CPicture* picture, CanvasView* view, c_pen_points* stroke)
{
    if (!picture || !stroke)
        return;
    c_current_brush_swap swap(stroke->brush);
    // A replayed stroke is recorded under the freehand stroke's command.
    c_command_scope command(picture, CMD_BRUSH_FREEHAND);
    begin_paint_with(picture, view, TOOL_BRUSH, stroke->brush);
    try {
        reload_pressure_curves();
        // Must follow begin_paint_with, whose preparation has just mixed the foreground into
        // paint_color.
        set_stroke_colour(stroke);
        set_stroke_start(stroke);
        replaying_ = true;
        const int n = stroke->key_points.size();
        for (int i = 0; i < n; ++i) {
            const c_pen_point* p = stroke->key_points.at(i);
            // The first test wins, so a stroke of two points is a begin and an end, and one of a
            // single point is a begin alone.
            if (i == 0)
                stroke_begin(p->x, p->y, p->pressure, p->time);
            else if (i == n - 1)
                stroke_end(p->x, p->y, p->pressure, p->time);
            else
                stroke_point(p->x, p->y, p->pressure, p->time);
        }
        replaying_ = false;
        end_paint();
    } catch (...) {
        // Reset before anything else, otherwise live input after a failed replay would be neither
        // snapped nor recorded.
        replaying_ = false;
        abort_paint();
        op_brush_ = nullptr;
        throw;
    }
    // The stroke's brush may go with the stroke.
    op_brush_ = nullptr;
}

// Repaints a stroke from its fitted path under a silent edit and returns a new vector object of
// the layer. Returns null without a picture, a stroke or a current layer.
c_vec_object* BrushEngine::replay_stroke_record(CPicture* picture, CanvasView* view, c_pen_points* stroke)
{
    if (!picture || !stroke)
        return nullptr;
    Layer* layer = picture->get_current_layer();
    if (!layer)
        return nullptr;
    c_current_brush_swap swap(stroke->brush);
    if (pic_)
        abort_paint();
    stroke_finished = 0;
    pic_ = picture;
    // The edit keeps no record, so the engine resets it itself on every path.
    struct c_silent_edit {
        CPicture* pic;
        ~c_silent_edit()
        {
            pic->edit_mode = 0;
            pic->edit_tool = nullptr;
        }
    };
    picture->begin_edit_silent(view, TOOL_BRUSH);
    c_silent_edit edit{picture};
    try {
        prepare_paint(picture, view, TOOL_BRUSH, stroke->brush);
        // This painting is the stroke itself, not a new one.
        discard_capture();
        set_stroke_colour(stroke);
        set_stroke_start(stroke);
        if (type_ && stroke->path) {
            const ptrvector<vec::c_path_item>& items = stroke->path->items;
            // Each curve joins two neighbouring items, so a path with fewer than two draws
            // nothing.
            for (int i = 0; i + 1 < items.size(); ++i) {
                const vec::c_path_item* a = items.at(i);
                const vec::c_path_item* b = items.at(i + 1);
                // The flag belongs to the item a curve starts from; when it is off, that stretch
                // stays a gap.
                if (!a->draw)
                    continue;
                // The three inner pressures stored with the starting item fall at the quarter
                // points, between the pressures of the two anchors.
                bezier_segment_quarters(a->anchor.x, a->anchor.y, a->out.x, a->out.y, b->in.x, b->in.y,
                                        b->anchor.x, b->anchor.y, a->pressure, a->segment_pressure[0],
                                        a->segment_pressure[1], a->segment_pressure[2], b->pressure);
            }
        }
        if (type_)
            type_->end_paint_hook();
        picture->redraw_all();
    } catch (...) {
        pic_ = nullptr;
        release_brush_values();
        op_brush_ = nullptr;
        throw;
    }
    pic_ = nullptr;
    release_brush_values();
    // The stroke owns this brush and may be deleted, so no pointer to it is kept for later calls.
    op_brush_ = nullptr;
    // The object is made before the guards run, so the edit is reset and the previous brush comes
    // back only afterwards.
    return layer->new_vec_object();
}

} // namespace paint
