// One brush: every numbered parameter, the size, the pressure switches, antialiasing, the mix
// mode, the blend name with the two painting kernels picked from it, the library tip and
// texture it paints with, a name and five pressure-curve texts.
//
// Parameters are addressed by id. Ids 0 to 61 own one slot of the slot array (three storages
// side by side: an unsigned integer, a signed integer and a real, of which a registered
// parameter uses the one its registry entry names, brush/brush_mgr.h); ids 1, 7, 8, 9, 10, 11,
// 15, 98 and 99 live in fields of their own, 201 to 205 are the curve texts. A notification
// with id 999 means that any parameter may have changed.
//
// Setters with a notify flag tell the brush widgets through the brush manager, only when the
// flag is set and a manager exists. GUI thread only.
#pragma once

#include "brush/dab_row.h"
#include "raster/bitmap.h"

#include <cstdint>
#include <string>

namespace paint {

class BrushBitmapSource;
class c_texture_bitmap;

constexpr int BRUSH_SLOTS = 62;
constexpr int BRUSH_CURVES = 5;
// Parameter ids the code names.
constexpr int BP_SIZE = 1;
constexpr int BP_OPACITY = 2;
constexpr int BP_SPACING = 3;
constexpr int BP_MIX = 4;
constexpr int BP_SUPPLEMENT = 5;
constexpr int BP_TEXTURE_AMOUNT = 6;
constexpr int BP_TEXTURE = 7;
constexpr int BP_BLEND = 8;
constexpr int BP_TIP = 9;
constexpr int BP_PRESSURE_MODE = 10;
constexpr int BP_ANTIALIAS = 11;
constexpr int BP_CURVE_INTERPOLATION = 12;
constexpr int BP_MIX_S = 13;
constexpr int BP_SUPPLEMENT_S = 14;
constexpr int BP_MIX_MODE = 15;
constexpr int BP_CORRECTION = 16;
constexpr int BP_TEXTURE_EFFECT = 21;
constexpr int BP_BRUSH_TYPE = 22;
constexpr int BP_ROTATION_MODE = 25;
constexpr int BP_MIN_SIZE = 28;
constexpr int BP_TEXTURE_INVERT = 30;
constexpr int BP_BRUSH_CIRCLE = 33;
constexpr int BP_CORRECTION_STYLE = 34;
constexpr int BP_BORDER_DENSITY = 38;
constexpr int BP_PRESSURE_SUPPLEMENT = 41;
constexpr int BP_CORRECTION_QUALITY = 44;
constexpr int BP_CORRECTION_STRENGTH = 45;
constexpr int BP_STROKE_OPACITY = 48;
constexpr int BP_MIX_ALPHA_PICKUP = 49;
constexpr int BP_MIX_ALPHA_STRENGTH = 50;
constexpr int BP_ERASE = 51;
constexpr int BP_PRESSURE_OPACITY = 98;
constexpr int BP_PRESSURE_SIZE = 99;
constexpr int BP_CURVE_FIRST = 201;
constexpr int BP_CURVE_LAST = 205;
constexpr int BP_ALL = 999;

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
    double size = 5.0;
    int pressure_flags = PRESSURE_SIZE_BIT;
    std::uint8_t antialias = 1;
    int mix_mode = 1;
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
