/*
 * Holds a brush's state and keeps what depends on it in step: setters store a value, pick the
 * kernels again when the blend name or mix mode changes, load library pictures on demand and then
 * or before that tell the brush manager. Copying comes in two kinds. Painting copies take the
 * fields over directly and need no manager, while parameter copies walk the manager's registry and
 * go through the setters with notification switched off. Tips and textures are held as plain
 * pointers, so copies share them with their source.
 */
#include "brush/brush.h"

#include "brush/blend_names.h"
#include "brush/brush_engine.h"
#include "brush/brush_mgr.h"
#include "brush/library_pictures.h"
#include "brush/paint_kernels.h"
#include "foundation/params.h"
#include "platform/debug_output.h"

#include <string>

namespace paint {

const char* const PRESSURE_NONE_NAME = "なし";
const char* const PRESSURE_SIZE_NAME = "ｻｲｽﾞ";
const char* const PRESSURE_OPACITY_NAME = "濃度";

namespace {

const char* const NO_PICTURE_NAME = "なし";
constexpr double MIN_BRUSH_SIZE = 0.1;

bool in_slots(int id) { return id >= 0 && id < BRUSH_SLOTS; }

// A tip or texture picture that did not load counts as none for painting.
void load_tip(BrushBitmapSource* tip)
{
    if (!tip)
        return;
    // The picture is loaded at most when it is missing, and handed to the engine only if there is
    // one by then. With a null tip or a failed load the engine is not called and its tip is not
    // changed from here.
    if (!tip->tip)
        tip->load();
    if (BrushEngine* engine = get_brush_engine())
        if (tip->tip)
            engine->set_tip_bitmap(tip->tip);
}

void load_texture(c_texture_bitmap* texture)
{
    if (texture && !texture->bitmap)
        texture->load();
}

} // namespace

c_brush::c_brush()
    : blend_name(brush_param_start_text(BP_BLEND)), dab_kernel(kernel_normal), fill_kernel(kernel_normal)
{
    // The table's start value goes only to the storage its row names; the slot's other two stay 0.
    // Text rows are rebased to the curve array, so a row of that kind must have a curve id.
    for (const brush_param_row& row : BRUSH_PARAM_ROWS) {
        if (row.storage == STORAGE_UNSIGNED)
            param_slots[row.id].u = static_cast<std::uint32_t>(row.start);
        else if (row.storage == STORAGE_SIGNED)
            param_slots[row.id].i = static_cast<std::int32_t>(row.start);
        else if (row.storage == STORAGE_REAL)
            param_slots[row.id].d = row.start;
        else if (row.storage == STORAGE_TEXT)
            curves[row.id - BP_CURVE_FIRST] = row.start_text;
    }
}

void c_brush::copy_fields(const c_brush& source)
{
    // Whole slots are copied, all three storages at once, so no parameter's storage kind has to be
    // looked up.
    for (int i = 0; i < BRUSH_SLOTS; ++i)
        param_slots[i] = source.param_slots[i];
    size = source.size;
    pressure_flags = source.pressure_flags;
    antialias = source.antialias;
    mix_mode = source.mix_mode;
    blend_name = source.blend_name;
    dab_kernel = source.dab_kernel;
    fill_kernel = source.fill_kernel;
    tip = source.tip;
    texture = source.texture;
    name = source.name;
}

c_brush* c_brush::clone() const
{
    c_brush* copy = new c_brush;
    copy->copy_fields(*this);
    return copy;
}

void c_brush::take_paint_values(const c_brush& source)
{
    if (&source == this)
        return;
    copy_fields(source);
    for (int i = 0; i < BRUSH_CURVES; ++i)
        curves[i] = source.curves[i];
}

void c_brush::notify(int id, bool on) const
{
    if (!on)
        return;
    if (c_brush_mgr* mgr = get_brush_mgr())
        mgr->notify_param_changed(const_cast<c_brush*>(this), id);
}

void c_brush::pick_kernels()
{
    // The mix mode affects the dab kernel alone. With mode 5 and "multiply" the dab kernel is
    // kernel_mix_multiply while the fill kernel stays kernel_multiply.
    dab_kernel = simple_kernel_by_name(blend_name, mix_mode);
    fill_kernel = blend_kernel_by_name(blend_name);
}

void c_brush::copy_registered(const c_brush& source)
{
    // The manager is used without a null test; each caller here checks for one before calling.
    const c_brush_mgr* mgr = get_brush_mgr();
    const ptrvector<c_brush_param_info>& params = mgr->params();
    for (int i = 0; i < params.size(); ++i) {
        const int id = params[i]->id;
        // The throw comes in the middle of the copy, so slots of registry entries before the bad
        // one have already been taken over.
        if (!in_slots(id))
            throw "error";
        param_slots[id] = source.param_slots[id];
    }
    const ptrvector<c_brush_param_info_s>& strings = mgr->string_params();
    for (int i = 0; i < strings.size(); ++i)
        set_string_param(strings[i]->id, source.get_string_param(strings[i]->id));
}

void c_brush::copy_params(const c_brush& source)
{
    if (!get_brush_mgr()) {
        OutputDebugStringA("set param error");
        return;
    }
    copy_registered(source);
    // The source's pointers are taken directly: no library lookup, no picture load and no call to
    // the engine, unlike the by-name setters that assign uses.
    tip = source.tip;
    texture = source.texture;
    set_size(source.size, false);
    set_antialias(source.antialias != 0, false);
    set_pressure_mode(source.pressure_mode_name(), false);
    // The kernels end up right although set_mix_mode returns early on an equal mode:
    // set_blend_name has then already picked them with that same mode, and a different mode picks
    // them again.
    set_blend_name(source.blend_name, false);
    set_mix_mode(source.mix_mode, false);
}

void c_brush::assign(const c_custom_brush& source)
{
    if (!get_brush_mgr()) {
        OutputDebugStringA("set param error");
        return;
    }
    copy_registered(source);
    set_size(source.size, false);
    set_texture_by_name(source.texture_file, source.texture_folder, false);
    set_tip_bitmap_by_name(source.bitmap_file, source.bitmap_folder, false);
    set_antialias(source.antialias != 0, false);
    set_pressure_mode(source.pressure_mode_name(), false);
    set_blend_name(source.blend_name, false);
    set_mix_mode(source.mix_mode, false);
    // One BP_ALL stands in for the separate notifications switched off above, and it is sent only
    // once the whole brush is in place.
    notify(BP_ALL, true);
}

void c_brush::set_size(double value, bool on)
{
    // Bounded by the maximum in force since start-up: the dab buffers and the tip cache were
    // sized from it.
    const double max_size = max_brush_size_in_force;
    // Written as a negated comparison so that NaN, which fails every ordering test, also becomes
    // the minimum.
    if (!(value >= MIN_BRUSH_SIZE))
        value = MIN_BRUSH_SIZE;
    if (value > max_size)
        value = max_size;
    // The comparison comes after clamping, so asking for more than the maximum while already at
    // the maximum announces nothing.
    if (value == size)
        return;
    size = value;
    notify(BP_SIZE, on);
}

void c_brush::set_blend_name(const std::string& text, bool on)
{
    blend_name = text;
    pick_kernels();
    notify(BP_BLEND, on);
}

void c_brush::set_mix_mode(int mode, bool on)
{
    if (mode == mix_mode)
        return;
    mix_mode = mode;
    pick_kernels();
    notify(BP_MIX_MODE, on);
}

void c_brush::set_texture_by_name(const std::string& file, const std::string& folder, bool on)
{
    c_brush_mgr* mgr = get_brush_mgr();
    if (!mgr)
        return;
    // A failed lookup also replaces the old texture, with null. The notification goes out before
    // the load, so a listener may see a texture whose picture is not there yet.
    texture = mgr->find_texture(file, folder);
    notify(BP_TEXTURE, on);
    load_texture(texture);
}

void c_brush::set_texture(c_texture_bitmap* value, bool on)
{
    if (!get_brush_mgr())
        return;
    texture = value;
    notify(BP_TEXTURE, on);
    load_texture(texture);
}

void c_brush::set_tip_bitmap_by_name(const std::string& file, const std::string& folder, bool on)
{
    c_brush_mgr* mgr = get_brush_mgr();
    if (!mgr)
        return;
    tip = mgr->find_tip_bitmap(file, folder);
    notify(BP_TIP, on);
    load_tip(tip);
}

void c_brush::set_pressure_mode(const std::string& text, bool on)
{
    // The size name comes first, in the order pressure_mode_name builds it, so a name from there
    // gives the same two flags back here.
    const std::string both = std::string(PRESSURE_SIZE_NAME) + "+" + PRESSURE_OPACITY_NAME;
    if (text == PRESSURE_NONE_NAME)
        pressure_flags = 0;
    else if (text == PRESSURE_SIZE_NAME)
        pressure_flags = PRESSURE_SIZE_BIT;
    else if (text == PRESSURE_OPACITY_NAME)
        pressure_flags = PRESSURE_OPACITY_BIT;
    else if (text == both)
        pressure_flags = PRESSURE_SIZE_BIT | PRESSURE_OPACITY_BIT;
    notify(BP_PRESSURE_MODE, on);
}

void c_brush::set_pressure_flag(int bit, bool on)
{
    // Here `on` is the new state of the bit, not a notify flag as in the other setters.
    if (on)
        pressure_flags |= bit;
    else
        pressure_flags &= ~bit;
}

void c_brush::set_antialias(bool value, bool on)
{
    // Reduced to exactly 0 or 1, so that the comparison with the stored byte detects a real
    // change.
    const std::uint8_t v = value ? 1 : 0;
    if (v == antialias)
        return;
    antialias = v;
    notify(BP_ANTIALIAS, on);
}

void c_brush::set_curve_interpolation(bool value, bool on)
{
    const std::int32_t v = value ? 1 : 0;
    if (param_slots[BP_CURVE_INTERPOLATION].i == v)
        return;
    param_slots[BP_CURVE_INTERPOLATION].i = v;
    notify(BP_CURVE_INTERPOLATION, on);
}

void c_brush::set_int_slot(int id, std::uint32_t value, bool on)
{
    // Only the unsigned storage is compared and written. A parameter kept as a signed integer or a
    // real would not see its value change through this setter.
    if (!in_slots(id) || param_slots[id].u == value)
        return;
    param_slots[id].u = value;
    notify(id, on);
}

void c_brush::set_string_param(int id, const std::string& text)
{
    if (id == BP_BLEND)
        set_blend_name(text, true);
    else if (id >= BP_CURVE_FIRST && id <= BP_CURVE_LAST)
        curves[id - BP_CURVE_FIRST] = text;
}

std::string c_brush::get_string_param(int id) const
{
    if (id == BP_BLEND)
        return blend_name;
    if (id >= BP_CURVE_FIRST && id <= BP_CURVE_LAST)
        return curves[id - BP_CURVE_FIRST];
    return std::string();
}

std::string c_brush::pressure_mode_name() const
{
    std::string text;
    if (pressure_flags & PRESSURE_SIZE_BIT)
        text = PRESSURE_SIZE_NAME;
    if (pressure_flags & PRESSURE_OPACITY_BIT) {
        // The plus sign is added only after a size name: flags 3 give both names joined, flags 2
        // the opacity name alone.
        if (!text.empty())
            text += "+";
        text += PRESSURE_OPACITY_NAME;
    }
    return text.empty() ? std::string(PRESSURE_NONE_NAME) : text;
}

std::string c_brush::tip_bitmap_name() const
{
    return tip ? tip->name : std::string(NO_PICTURE_NAME);
}

std::string c_brush::tip_bitmap_name_or_empty() const
{
    return tip ? tip->name : std::string();
}

std::string c_brush::texture_name() const
{
    return texture ? texture->name : std::string(NO_PICTURE_NAME);
}

std::string c_brush::texture_name_or_empty() const
{
    return texture ? texture->name : std::string();
}

c_bitmap<unsigned char>* c_brush::texture_bitmap() const
{
    if (!texture)
        return nullptr;
    return param_slots[BP_TEXTURE_INVERT].i != 0 ? texture->inverted : texture->bitmap;
}

c_kernel_brush c_brush::kernel_params() const
{
    // The values are copied out of the slots, so later changes to the brush do not reach a result
    // already taken. Each is read from its own storage: the first two unsigned, the border density
    // signed.
    c_kernel_brush k;
    k.mix = static_cast<int>(param_slots[BP_MIX].u);
    k.supplement = static_cast<int>(param_slots[BP_SUPPLEMENT].u);
    k.border_density = param_slots[BP_BORDER_DENSITY].i;
    return k;
}

// ---- Custom brushes ----

void c_custom_brush::assign_brush(const c_brush* source)
{
    if (!source)
        return;
    if (!get_brush_mgr()) {
        OutputDebugStringA("save brush error");
        return;
    }
    copy_registered(*source);
    size = source->size;
    pressure_flags = source->pressure_flags;
    antialias = source->antialias;
    blend_name = source->blend_name;
    tip = source->tip;
    // File and folder are recorded next to the pointer because assign finds the pictures by these
    // names, not by the pointer. Without a tip both become empty, which clears names left from an
    // earlier brush.
    bitmap_file = tip ? tip->name : std::string();
    bitmap_folder = tip ? tip->folder : std::string();
    texture = source->texture;
    texture_file = texture ? texture->name : std::string();
    texture_folder = texture ? texture->folder : std::string();
    mix_mode = source->mix_mode;
}

} // namespace paint
