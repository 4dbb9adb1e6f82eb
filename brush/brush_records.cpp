/*
 * Moves brushes in and out of a settings map, one entry per value under the caller's prefix.
 * save_brush and load_brush do the common part: they walk the brush manager's parameter registry,
 * then the fields outside it, and both must agree on keys and storage kinds. The custom and tool
 * variants call them first and add the tip and texture names, which the tool variant also binds to
 * pictures on loading. apply_brush_params_text splits a brush text into map lines, loads a scratch
 * brush from them and assigns it to the current one.
 */
#include "brush/brush_records.h"

#include "brush/brush.h"
#include "brush/brush_mgr.h"
#include "brush/brush_vocabulary.h"
#include "brush/library_pictures.h"
#include "foundation/config_file.h"
#include "platform/debug_output.h"
#include "platform/winnls.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace paint {

namespace {

std::string param_key(const std::string& prefix, int id)
{
    return prefix + ".n" + std::to_string(id);
}

// Registry ids index param_slots directly, so one outside 0 to BRUSH_SLOTS - 1 must stop the loop
// before a slot is touched. What was handled before the throw stays changed.
void check_slot_id(int id)
{
    if (id < 0 || id >= BRUSH_SLOTS)
        throw "error";
}

// Records come from files and from the clipboard, which any program may fill: a number read is
// brought into its parameter's range, and one that is not a number (or not finite) keeps the
// field's present value (get_*_or writes the debug line).
int read_int(const c_config_file& map, const std::string& key, int id, int present)
{
    const int value = map.get_int_or(key, present);
    // The limits are reals and round inwards: a range of 0.5 to 7.5 admits 1 to 7. A range without
    // a whole number, such as 0.2 to 0.8, gives low 1 and high 0; the max below makes both 1,
    // since std::clamp needs its bounds in order.
    const int low = static_cast<int>(std::ceil(brush_param_min(id)));
    const int high = static_cast<int>(std::floor(brush_param_max(id)));
    return std::clamp(value, low, std::max(low, high));
}

double read_real(const c_config_file& map, const std::string& key, int id, double present)
{
    const double value = map.get_double_or(key, present);
    // Must come before the clamp: NaN compares false with both bounds and would pass through, and
    // an infinity would turn into a limit instead of leaving the present value.
    if (!std::isfinite(value))
        return present;
    return std::clamp(value, brush_param_min(id), std::max(brush_param_min(id), brush_param_max(id)));
}

// The pressure flags: size and opacity bits.
constexpr int PRESSURE_FLAGS_MAX = 3;

} // namespace

void save_brush(c_config_file& map, const std::string& prefix, const c_brush& brush)
{
    c_brush_mgr* mgr = get_brush_mgr();
    if (!mgr) {
        OutputDebugStringA("save brush error");
        return;
    }
    const ptrvector<c_brush_param_info>& params = mgr->params();
    for (int i = 0; i < params.size(); ++i) {
        const int id = params[i]->id;
        check_slot_id(id);
        const c_brush_slot& slot = brush.param_slots[id];
        const std::string key = param_key(prefix, id);
        // The kind says which member of the slot holds the value; load_brush switches on the same
        // kind, so a new one needs a case in both.
        switch (params[i]->kind) {
        case STORAGE_UNSIGNED:
            map.set_int(key, static_cast<int>(slot.u));
            break;
        case STORAGE_SIGNED:
            map.set_int(key, slot.i);
            break;
        case STORAGE_REAL:
            map.set_double(key, slot.d);
            break;
        default:
            OutputDebugStringA("save brush error");
            break;
        }
    }
    const ptrvector<c_brush_param_info_s>& strings = mgr->string_params();
    for (int i = 0; i < strings.size(); ++i)
        map.set_string(param_key(prefix, strings[i]->id), brush.get_string_param(strings[i]->id));
    // From here on the values sit in fields of their own, not in param_slots; each needs its
    // counterpart in load_brush.
    map.set_string(prefix + ".tool", brush.tool_text);
    map.set_string(prefix + ".layer", brush.layer_text);
    map.set_string(prefix + ".color", brush.color_text);
    map.set_string(param_key(prefix, 100), brush.name);
    map.set_double(param_key(prefix, BP_SIZE), brush.size);
    map.set_string(param_key(prefix, BP_BLEND), brush.blend_name);
    map.set_int(param_key(prefix, BP_PRESSURE_MODE), brush.pressure_flags);
    map.set_int(param_key(prefix, BP_ANTIALIAS), brush.antialias ? 1 : 0);
    map.set_int(param_key(prefix, BP_MIX_MODE), brush.mix_mode);
}

void load_brush(const c_config_file& map, const std::string& prefix, c_brush& brush)
{
    c_brush_mgr* mgr = get_brush_mgr();
    if (!mgr) {
        OutputDebugStringA("load brush error");
        return;
    }
    const ptrvector<c_brush_param_info>& params = mgr->params();
    for (int i = 0; i < params.size(); ++i) {
        const int id = params[i]->id;
        check_slot_id(id);
        c_brush_slot& slot = brush.param_slots[id];
        const std::string key = param_key(prefix, id);
        switch (params[i]->kind) {
        case STORAGE_UNSIGNED:
            slot.u = static_cast<std::uint32_t>(read_int(map, key, id, static_cast<int>(slot.u)));
            break;
        case STORAGE_SIGNED:
            slot.i = read_int(map, key, id, slot.i);
            break;
        case STORAGE_REAL:
            slot.d = read_real(map, key, id, slot.d);
            break;
        default:
            OutputDebugStringA("load brush error");
            break;
        }
    }
    const ptrvector<c_brush_param_info_s>& strings = mgr->string_params();
    for (int i = 0; i < strings.size(); ++i) {
        const int id = strings[i]->id;
        brush.set_string_param(id, map.get_string(param_key(prefix, id), brush.get_string_param(id)));
    }
    brush.tool_text = map.get_string(prefix + ".tool", brush.tool_text);
    brush.layer_text = map.get_string(prefix + ".layer", brush.layer_text);
    brush.color_text = map.get_string(prefix + ".color", brush.color_text);
    brush.name = map.get_string(param_key(prefix, 100), brush.name);
    brush.size = read_real(map, param_key(prefix, BP_SIZE), BP_SIZE, brush.size);
    brush.blend_name = map.get_string(param_key(prefix, BP_BLEND), brush.blend_name);
    // Held to the two flag bits instead of a registry range: 7 becomes 3 and -1 becomes 0.
    brush.pressure_flags =
        std::clamp(map.get_int_or(param_key(prefix, BP_PRESSURE_MODE), brush.pressure_flags), 0, PRESSURE_FLAGS_MAX);
    brush.antialias = map.get_int_or(param_key(prefix, BP_ANTIALIAS), brush.antialias) != 0 ? 1 : 0;
    brush.mix_mode = read_int(map, param_key(prefix, BP_MIX_MODE), BP_MIX_MODE, brush.mix_mode);
}

void save_custom_brush(c_config_file& map, const std::string& prefix, const c_custom_brush& brush)
{
    save_brush(map, prefix, brush);
    map.set_string(prefix + ".bitmap_file", brush.bitmap_file);
    map.set_string(prefix + ".bitmap_folder", brush.bitmap_folder);
    map.set_string(prefix + ".texture_file", brush.texture_file);
    map.set_string(prefix + ".texture_folder", brush.texture_folder);
}

void load_custom_brush(const c_config_file& map, const std::string& prefix, c_custom_brush& brush)
{
    load_brush(map, prefix, brush);
    brush.bitmap_file = map.get_string(prefix + ".bitmap_file", brush.bitmap_file);
    brush.bitmap_folder = map.get_string(prefix + ".bitmap_folder", brush.bitmap_folder);
    brush.texture_file = map.get_string(prefix + ".texture_file", brush.texture_file);
    brush.texture_folder = map.get_string(prefix + ".texture_folder", brush.texture_folder);
}

void save_tool_brush(c_config_file& map, const std::string& prefix, const c_brush& brush)
{
    save_brush(map, prefix, brush);
    // A brush without a tip or texture writes empty names, which load_tool_brush takes as nothing
    // to bind.
    map.set_string(prefix + ".bitmap_file", brush.tip ? brush.tip->name : std::string());
    map.set_string(prefix + ".bitmap_folder", brush.tip ? brush.tip->folder : std::string());
    map.set_string(prefix + ".texture_file", brush.texture ? brush.texture->name : std::string());
    map.set_string(prefix + ".texture_folder", brush.texture ? brush.texture->folder : std::string());
}

void load_tool_brush(const c_config_file& map, const std::string& prefix, c_brush& brush)
{
    load_brush(map, prefix, brush);
    // A tool brush paints: a size written under another maximum (or none at all) is bounded
    // by the one in force, as every size the brush takes.
    brush.set_size(brush.size, false);
    // These default to an empty string, not to a present value as in load_custom_brush, so that a
    // missing file name skips the binding below.
    const std::string bitmap_file = map.get_string(prefix + ".bitmap_file", "");
    const std::string bitmap_folder = map.get_string(prefix + ".bitmap_folder", "");
    const std::string texture_file = map.get_string(prefix + ".texture_file", "");
    const std::string texture_folder = map.get_string(prefix + ".texture_folder", "");
    if (!bitmap_file.empty())
        brush.set_tip_bitmap_by_name(bitmap_file, bitmap_folder, false);
    if (!texture_file.empty())
        brush.set_texture_by_name(texture_file, texture_folder, false);
    // Comes after load_brush, which has by then replaced both the blend name and the mix mode that
    // the kernels are picked from.
    brush.set_blend_name(brush.blend_name, true);
}

void apply_brush_params_text(const std::string& text)
{
    c_config_file map(0);
    std::string piece;
    // Hands the collected piece to the map as one line; empty pieces, as between two separators in
    // a row, are dropped.
    auto hand_over = [&]() {
        if (!piece.empty())
            map.parse_line(piece);
        piece.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A double-byte character is copied whole, since its second byte can equal a separator: in
        // code page 932 the bytes 83 7C form one character, while 7C alone is "|". A lead byte at
        // the very end has no partner and is added as an ordinary byte.
        if (IsDBCSLeadByte(static_cast<BYTE>(c)) && i + 1 < text.size()) {
            piece += c;
            piece += text[++i];
        } else if (c == '\r') {
            hand_over();
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\n' || c == '|') {
            hand_over();
        } else {
            piece += c;
        }
    }
    // The last piece may have no separator after it: in "b.n2=33|b.n6=0" the loop hands over the
    // first piece and this call the second.
    hand_over();

    // Loading into a fresh brush keeps the current brush's settings from showing through where the
    // text lacks a key.
    c_custom_brush source;
    load_custom_brush(map, "b", source);
    if (c_brush* brush = current_brush()) {
        brush->assign(source);
        brush->name = source.name;
    }
}

} // namespace paint
