/*
 * Keeps the brushes the application paints with and routes each parameter read or write to where
 * its value lives. Some ids have a field of their own in the brush, the others go through numbered
 * slots, and the registry filled at construction tells which member of a slot to read. Writes end
 * in the registered widgets, so a change made by id reaches the user interface. A tool change runs
 * from tool number to slot to brush, and then hands that brush's tip to the engine. The free
 * functions at the end reach the same manager through one global pointer and tolerate its absence.
 */
#include "brush/brush_mgr.h"

#include "seams/app/tool_table.h"
#include "brush/brush_engine.h"
#include "brush/brush_set.h"
#include "brush/kernel_kind.h"
#include "brush/library_pictures.h"
#include "document/stroke_source.h"
#include "foundation/config_file.h"
#include "platform/debug_output.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace paint {

namespace {

c_brush_mgr* g_brush_mgr = nullptr;

// A double as the slot's integers take it: truncated toward zero, the unsigned one wrapping
// around for negative values. Values past the 64-bit range (and NaN) are bounded first.
std::int64_t truncated(double value)
{
    if (std::isnan(value))
        return 0;
    // The limit lies just below 2^63 (about 9.223e18), because converting a double outside the
    // integer's range is undefined. So 1e19 gives 9200000000000000000.
    const double limit = 9.2e18;
    if (value >= limit)
        return static_cast<std::int64_t>(limit);
    if (value <= -limit)
        return -static_cast<std::int64_t>(limit);
    return static_cast<std::int64_t>(value);
}

std::int32_t to_int32(double value)
{
    const std::int64_t t = truncated(value);
    if (t > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (t < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(t);
}

} // namespace

// A tool missing from the table gives -1, which tool_brush_at turns into null, so selecting such a
// tool leaves the current brush as it is.
int tool_brush_slot(int tool)
{
    const tool_row* row = find_tool_row(tool);
    return row ? row->brush_slot : -1;
}

c_brush_mgr* get_brush_mgr()
{
    return g_brush_mgr;
}

c_brush_mgr::c_brush_mgr() : app_ui_(this)
{
    // Two passes over the same table keep the slot parameters and the text parameters in separate
    // lists, each in table order.
    for (const brush_param_row& row : BRUSH_PARAM_ROWS)
        if (is_slot_storage(row.storage))
            register_param(row.id, row.storage);
    for (const brush_param_row& row : BRUSH_PARAM_ROWS)
        if (row.storage == STORAGE_TEXT)
            register_string_param(row.id);
    // Published last, so the registry is already filled when get_brush_mgr first returns this
    // manager.
    g_brush_mgr = this;
}

c_brush_mgr::~c_brush_mgr()
{
    // An exception leaving a destructor would end the program, so a failed save is only logged and
    // the clean-up goes on. The save needs both the file object and the tool brushes, hence its
    // place before their deletion.
    try {
        save_tool_brushes();
    } catch (...) {
        OutputDebugStringA("save brush error");
    }
    delete tool_brush_file_;
    tool_brush_file_ = nullptr;
    // Must run before the sets are deleted below. A manager that never loaded its sets skips this
    // and leaves their files alone.
    if (sets_loaded_)
        save_brush_sets();
    if (listening_) {
        try {
            app_remove_listener(&app_ui_);
        } catch (...) {
        }
    }
    // The widgets in uis_ and set_uis_ are not owned and are not deleted here. current_ is only a
    // borrowed pointer, cleared before the tool brushes go.
    delete_all(brush_sets_);
    delete_all(tips_);
    delete_all(textures_);
    delete_all(params_);
    delete_all(string_params_);
    current_ = nullptr;
    delete_all(tool_brushes_);
    // Withdraws only itself: if another manager has been published since, that one stays.
    if (g_brush_mgr == this)
        g_brush_mgr = nullptr;
}

// ---- Registry ----

void c_brush_mgr::register_param(int id, int kind)
{
    params_.push_back(new c_brush_param_info(kind, id));
}

void c_brush_mgr::register_string_param(int id)
{
    string_params_.push_back(new c_brush_param_info_s(id));
}

// A linear search in registration order; if an id was registered twice, the first entry decides.
c_brush_param_info* c_brush_mgr::find_param(int id) const
{
    for (int i = 0; i < params_.size(); ++i)
        if (params_[i]->id == id)
            return params_[i];
    return nullptr;
}

c_brush_param_info_s* c_brush_mgr::find_string_param(int id) const
{
    for (int i = 0; i < string_params_.size(); ++i)
        if (string_params_[i]->id == id)
            return string_params_[i];
    return nullptr;
}

// ---- Parameters by id ----

double c_brush_mgr::get_param(const c_brush* brush, int id) const
{
    switch (id) {
    case BP_SIZE:
        return brush->size;
    case BP_ANTIALIAS:
        return brush->antialias ? 1.0 : 0.0;
    case BP_MIX_MODE:
        return brush->mix_mode;
    case BP_PRESSURE_SIZE:
        // The result is the masked bit itself, not 1, so callers should test it against zero.
        return brush->pressure_flags & PRESSURE_SIZE_BIT;
    case BP_PRESSURE_OPACITY:
        return brush->pressure_flags & PRESSURE_OPACITY_BIT;
    default:
        break;
    }
    const c_brush_param_info* info = find_param(id);
    // The registry and the slot range are both checked before the array is indexed. What is thrown
    // is a string literal, so a handler for std::exception does not catch it.
    if (!info || id < 0 || id >= BRUSH_SLOTS)
        throw "error";
    const c_brush_slot& slot = brush->param_slots[id];
    // A slot holds the value in three forms, and the registered kind picks the one to return. The
    // brush must not be null here, unlike in set_param.
    switch (info->kind) {
    case STORAGE_REAL:
        return slot.d;
    case STORAGE_SIGNED:
        return slot.i;
    case STORAGE_UNSIGNED:
        return slot.u;
    default:
        throw "error";
    }
}

void c_brush_mgr::set_param(c_brush* brush, int id, double value)
{
    if (!brush)
        return;
    // The parameters with a field of their own are stored there alone, through the brush's
    // setters (the size is clamped there); the listeners hear them as before: 15 twice, 1 and
    // 11 once, the pressure switches not at all.
    switch (id) {
    case BP_SIZE:
        brush->set_size(value, false);
        break;
    case BP_MIX_MODE:
        brush->set_mix_mode(to_int32(value), false);
        notify_param_changed(brush, BP_MIX_MODE);
        break;
    case BP_ANTIALIAS:
        brush->set_antialias(value != 0, false);
        break;
    case BP_PRESSURE_SIZE:
        brush->set_pressure_flag(PRESSURE_SIZE_BIT, value != 0);
        return;
    case BP_PRESSURE_OPACITY:
        brush->set_pressure_flag(PRESSURE_OPACITY_BIT, value != 0);
        return;
    default: {
        if (id < 0 || id >= BRUSH_SLOTS)
            return;
        c_brush_slot& slot = brush->param_slots[id];
        // All three forms are written, whatever the registered kind, so any of them can be read
        // later. For -1.7, d keeps -1.7, i becomes -1 and u wraps to 4294967295; for 3e9, u holds
        // 3000000000 while i stops at 2147483647.
        slot.d = value;
        slot.u = static_cast<std::uint32_t>(static_cast<std::uint64_t>(truncated(value)));
        slot.i = to_int32(value);
        break;
    }
    }
    notify_param_changed(brush, id);
}

int c_brush_mgr::get_int_param(const c_brush* brush, int id) const
{
    return to_int32(get_param(brush, id));
}

void c_brush_mgr::set_int_param(c_brush* brush, int id, int value)
{
    set_param(brush, id, value);
}

std::string c_brush_mgr::get_string_param(const c_brush* brush, int id) const
{
    return brush ? brush->get_string_param(id) : std::string();
}

void c_brush_mgr::set_string_param(c_brush* brush, int id, const std::string& text)
{
    if (!brush)
        return;
    brush->set_string_param(id, text);
    notify_param_changed(brush, id);
}

// ---- Listeners and the current brush ----

void c_brush_mgr::add_ui(c_brush_ui* ui)
{
    // There is no check for duplicates: a widget added twice is called twice for each change. The
    // list only borrows the pointer, so the widget must be removed before it is destroyed.
    if (ui)
        uis_.push_back(ui);
}

void c_brush_mgr::remove_ui(c_brush_ui* ui)
{
    uis_.remove(ui);
}

void c_brush_mgr::notify_param_changed(c_brush* brush, int id)
{
    // The size is read again on each pass, so a widget appended by a hook is still called in the
    // same round.
    for (int i = 0; i < uis_.size(); ++i)
        uis_[i]->on_param_changed(brush, id);
}

// Null and the brush that is already current are ignored, so selecting the same brush again
// neither notifies nor sends its tip to the engine.
void c_brush_mgr::set_current_brush(c_brush* brush, bool notify)
{
    if (!brush || brush == current_)
        return;
    c_brush* old = current_;
    // Switched before the widgets are told, so a hook that asks for the current brush gets the new
    // one; the old one is passed along.
    current_ = brush;
    if (notify)
        for (int i = 0; i < uis_.size(); ++i)
            uis_[i]->on_brush_switched(brush, old);
    if (BrushBitmapSource* tip = brush->tip) {
        // The bitmap is loaded the first time a brush using it becomes current. If there is still
        // none after load, the engine is not called.
        if (!tip->tip)
            tip->load();
        if (BrushEngine* engine = get_brush_engine())
            if (tip->tip)
                engine->set_tip_bitmap(tip->tip);
    }
}

c_brush* c_brush_mgr::tool_brush(int tool) const
{
    return tool_brush_at(tool_brush_slot(tool));
}

c_brush* c_brush_mgr::tool_brush_at(int index) const
{
    if (index < 0 || index >= tool_brushes_.size())
        return nullptr;
    return tool_brushes_[index];
}

void c_brush_mgr::select_tool_brush(int tool)
{
    if (c_brush* brush = tool_brush(tool))
        set_current_brush(brush, true);
}

// ---- Library lookups ----

void c_brush_mgr::add_tip_bitmap(const std::string& name, const std::string& path, const std::string& folder)
{
    auto* tip = new BrushBitmapSource;
    tip->name = name;
    tip->path = path;
    tip->folder = folder;
    tips_.push_back(tip);
    // Each folder is listed once, in order of first appearance, however many tips it holds.
    if (tip_folders_.index_of(folder) < 0)
        tip_folders_.add(folder);
}

void c_brush_mgr::add_texture(const std::string& name, const std::string& path, const std::string& folder)
{
    auto* texture = new c_texture_bitmap;
    texture->name = name;
    texture->path = path;
    texture->folder = folder;
    textures_.push_back(texture);
    if (texture_folders_.index_of(folder) < 0)
        texture_folders_.add(folder);
}

namespace {
// The first pass wants name and folder to match exactly; the second accepts the name in any
// folder, so a picture that is now in another folder is still found. Among equals the earliest
// loaded wins.
template <class T>
T* find_by_name(const ptrvector<T>& list, const std::string& name, const std::string& folder)
{
    for (int i = 0; i < list.size(); ++i)
        if (list[i]->name == name && list[i]->folder == folder)
            return list[i];
    for (int i = 0; i < list.size(); ++i)
        if (list[i]->name == name)
            return list[i];
    return nullptr;
}
} // namespace

BrushBitmapSource* c_brush_mgr::find_tip_bitmap(const std::string& name, const std::string& folder) const
{
    return find_by_name(tips_, name, folder);
}

c_texture_bitmap* c_brush_mgr::find_texture(const std::string& name, const std::string& folder) const
{
    return find_by_name(textures_, name, folder);
}

BrushBitmapSource* c_brush_mgr::tip_bitmap_at(int index) const
{
    return index >= 0 && index < tips_.size() ? tips_[index] : nullptr;
}

// The start-up scan stores names without their extension, so a tip read from "round.bmp" gives
// "round".
std::string c_brush_mgr::tip_bitmap_file_name(int index) const
{
    const BrushBitmapSource* tip = tip_bitmap_at(index);
    return tip ? tip->name : std::string();
}

c_texture_bitmap* c_brush_mgr::texture_at(int index) const
{
    return index >= 0 && index < textures_.size() ? textures_[index] : nullptr;
}

std::string c_brush_mgr::texture_file_name(int index) const
{
    const c_texture_bitmap* texture = texture_at(index);
    return texture ? texture->name : std::string();
}

// ---- Brush sets ----

void c_brush_mgr::add_brush_set(c_brush_set* set)
{
    if (set)
        brush_sets_.push_back(set);
}

c_brush_set* c_brush_mgr::brush_set_at(int index) const
{
    if (index < 0 || index >= brush_sets_.size())
        return nullptr;
    return brush_sets_[index];
}

void c_brush_mgr::move_brush_set(c_brush_set* set, c_brush_set* target, int offset)
{
    // Both sets must be in the list and differ: after the removal below, the target's index has to
    // exist.
    if (!set || !target || set == target || brush_sets_.index_of(set) < 0 ||
        brush_sets_.index_of(target) < 0)
        return;
    brush_sets_.remove(set);
    // The target's index is taken after the removal, since it drops by one when the set stood
    // before it. With A, B, C, moving A after C leaves B, C, finds C at 1 and inserts at 2, giving
    // B, C, A.
    brush_sets_.insert(brush_sets_.index_of(target) + offset, set);
    for (int i = 0; i < set_uis_.size(); ++i)
        set_uis_[i]->brush_sets_changed();
}

void c_brush_mgr::move_brush_set_before(c_brush_set* set, c_brush_set* target)
{
    move_brush_set(set, target, 0);
}

void c_brush_mgr::move_brush_set_after(c_brush_set* set, c_brush_set* target)
{
    move_brush_set(set, target, 1);
}

// ---- Free functions of the current brush ----

c_brush* current_brush()
{
    return g_brush_mgr ? g_brush_mgr->get_current_brush() : nullptr;
}

double get_brush_param(int id)
{
    c_brush* brush = current_brush();
    return brush ? g_brush_mgr->get_param(brush, id) : 0.0;
}

void set_brush_param(int id, double value)
{
    if (c_brush* brush = current_brush())
        g_brush_mgr->set_param(brush, id, value);
}

std::string get_brush_string_param(int id)
{
    c_brush* brush = current_brush();
    return brush ? brush->get_string_param(id) : std::string();
}

// Goes through the manager rather than straight to the brush, so that the widgets hear the change.
void set_brush_string_param(int id, const std::string& text)
{
    if (c_brush* brush = current_brush())
        g_brush_mgr->set_string_param(brush, id, text);
}

// The value is truncated to an integer before the test, so a stored real of 0.5 reads as off.
bool get_brush_flag(int id)
{
    c_brush* brush = current_brush();
    return brush ? g_brush_mgr->get_int_param(brush, id) != 0 : true;
}

void set_brush_flag(int id, bool on)
{
    if (c_brush* brush = current_brush())
        g_brush_mgr->set_int_param(brush, id, on ? 1 : 0);
}

void add_brush_ui(c_brush_ui* ui)
{
    if (g_brush_mgr)
        g_brush_mgr->add_ui(ui);
}

void remove_brush_ui(c_brush_ui* ui)
{
    if (g_brush_mgr)
        g_brush_mgr->remove_ui(ui);
}

void select_tool_brush(int tool)
{
    if (g_brush_mgr)
        g_brush_mgr->select_tool_brush(tool);
}

bool current_stroke_brush(c_stroke_brush& out)
{
    const c_brush* brush = current_brush();
    if (!brush)
        return false;
    // Compared while still unsigned: a slot written as -1 holds 4294967295 and is capped to full
    // opacity, where an earlier cast to int could turn it negative.
    const std::uint32_t opacity = brush->param_slots[BP_STROKE_OPACITY].u;
    out.stroke_opacity = opacity > FULL_STROKE_OPACITY ? FULL_STROKE_OPACITY : static_cast<int>(opacity);
    out.kernel = kernel_kind_of(brush->dab_kernel);
    return true;
}

} // namespace paint
