// One brush: every numbered parameter, the size, the pressure switches, antialiasing, the mix
// mode, the blend name with the two painting kernels picked from it, the library tip and
// texture it paints with, a name and five pressure-curve texts.
//
// Parameters are addressed by id, as the parameter table lists them (brush/brush_params.h):
// ids below BRUSH_SLOTS own one slot of the slot array (three storages side by side: an
// unsigned integer, a signed integer and a real, of which a slot parameter uses the one its
// row names); the size, blend name, tip, texture, pressure switches, antialias and mix mode
// live in fields of their own, the pressure curves are texts. A notification with BP_ALL means
// that any parameter may have changed.
//
// Setters with a notify flag tell the brush widgets through the brush manager, only when the
// flag is set and a manager exists. GUI thread only.
#pragma once

#include "brush/brush_params.h"
#include "brush/dab_row.h"
#include "raster/bitmap.h"

#include <cstdint>
#include <string>

namespace paint {

class BrushBitmapSource;
class c_texture_bitmap;

// Pressure flags: bit 0 pressure drives the size, bit 1 the opacity.
constexpr int PRESSURE_SIZE_BIT = 1;
constexpr int PRESSURE_OPACITY_BIT = 2;

// The pressure-mode names.
extern const char* const PRESSURE_NONE_NAME;    // "なし"
extern const char* const PRESSURE_SIZE_NAME;    // "ｻｲｽﾞ"
extern const char* const PRESSURE_OPACITY_NAME; // "濃度"

struct c_brush_slot {
    std::uint32_t u = 0; // storage kind 0
    std::int32_t i = 0;  // storage kind 1
    double d = 0.0;      // storage kind 3
};

class c_brush {
public:
    c_brush();
    virtual ~c_brush() = default;
    c_brush(const c_brush&) = delete;
    c_brush& operator=(const c_brush&) = delete;

    // A copy of the slots, size, pressure flags, antialias, mix mode, blend name, kernels, tip,
    // texture and name; the curves and the tool, layer and colour texts keep their start values.
    c_brush* clone() const;
    // Takes over, as they are, the values a paint operation reads: what clone copies and the
    // curves. No notification; needs no brush manager.
    void take_paint_values(const c_brush& source);
    // Takes over every parameter of the source without notification; the name and the tool,
    // layer and colour texts stay.
    void copy_params(const c_brush& source);
    // Like copy_params from a custom brush, binding its tip and texture again by name; one
    // notification 999 at the end. Without a brush manager nothing is copied.
    void assign(const class c_custom_brush& source);

    // Clamped to 0.1 .. the maximum brush size in force; nothing when unchanged.
    void set_size(double size, bool notify = true);
    // Stores the name and picks both kernels again.
    void set_blend_name(const std::string& name, bool notify = true);
    void set_mix_mode(int mode, bool notify = true);
    // Only while a brush manager exists: the library's texture (or tip) of that name and
    // folder, null when it has none; loads its picture when not yet loaded.
    void set_texture_by_name(const std::string& file, const std::string& folder, bool notify = true);
    void set_texture(c_texture_bitmap* texture, bool notify = true);
    void set_tip_bitmap_by_name(const std::string& file, const std::string& folder, bool notify = true);
    // "なし" 0, "ｻｲｽﾞ" 1, "濃度" 2, "ｻｲｽﾞ+濃度" 3; any other text keeps the flags. Notifies in
    // every case.
    void set_pressure_mode(const std::string& name, bool notify = true);
    // Sets or clears one pressure bit (PRESSURE_SIZE_BIT, PRESSURE_OPACITY_BIT); the pressure
    // switches are announced to nobody.
    void set_pressure_flag(int bit, bool on);
    void set_antialias(bool on, bool notify = true);
    void set_curve_interpolation(bool on, bool notify = true);
    // The slot's first integer; nothing when unchanged.
    void set_int_slot(int id, std::uint32_t value, bool notify = true);
    // 8 sets the blend name (with notification), 201 to 205 the curve texts (without); other
    // ids are ignored.
    void set_string_param(int id, const std::string& text);

    // 8 the blend name, 201 to 205 the curve texts, "" for any other id.
    std::string get_string_param(int id) const;
    std::string pressure_mode_name() const;
    std::string tip_bitmap_name() const;          // "なし" without a tip
    std::string tip_bitmap_name_or_empty() const;
    std::string texture_name() const;             // "なし" without a texture
    std::string texture_name_or_empty() const;
    // The texture's 8-bit bitmap (its inverted one while parameter 30 is not 0); null without
    // a texture or while its picture is not loaded.
    c_bitmap<unsigned char>* texture_bitmap() const;
    // Whether the control of a parameter is enabled for this brush (brush/brush_vocabulary.h).
    bool is_param_enabled(int id) const;
    // What the kernels read: mix (4), supplement (5) and border density (38).
    c_kernel_brush kernel_params() const;

    c_brush_slot param_slots[BRUSH_SLOTS];
    double size = brush_param_start(BP_SIZE);
    int pressure_flags = static_cast<int>(brush_param_start(BP_PRESSURE_MODE));
    std::uint8_t antialias = static_cast<std::uint8_t>(brush_param_start(BP_ANTIALIAS));
    int mix_mode = static_cast<int>(brush_param_start(BP_MIX_MODE));
    std::string blend_name;
    paint_kernel dab_kernel;
    paint_kernel fill_kernel;
    BrushBitmapSource* tip = nullptr;
    c_texture_bitmap* texture = nullptr;
    std::string name;
    std::string tool_text;
    std::string layer_text;
    std::string color_text;
    std::string curves[BRUSH_CURVES];

protected:
    // The registered numeric slots and string parameters of the source; throws "error" for a
    // registry entry outside the slot array.
    void copy_registered(const c_brush& source);
    // The fields clone copies.
    void copy_fields(const c_brush& source);
    void notify(int id, bool on) const;
    void pick_kernels();
};

// A brush that also names its tip and texture by file and folder, so that a brush read from a
// file or a text can be bound again to the library.
class c_custom_brush : public c_brush {
public:
    c_custom_brush() = default;
    ~c_custom_brush() override = default;

    // Makes this a copy of the brush, naming its tip and texture; nothing for null. Without a
    // brush manager nothing is copied.
    void assign_brush(const c_brush* source);

    std::string bitmap_file;
    std::string bitmap_folder;
    std::string texture_file;
    std::string texture_folder;
};

} // namespace paint
