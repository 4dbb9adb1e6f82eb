/*
 * Keeps two colour slots, one of them active, each as RGB and HSV side by side, and loads and
 * saves them through the main config file. The colour setters write a slot and then publish it,
 * which rebuilds the gradient between the two slots, tells the listeners and ends the transparent
 * state. While the slots are linked, setting the active colour by RGB or HSV also moves the other
 * one by the recorded differences. The free functions forward to the registered manager and do
 * nothing, or return a default colour, while there is none.
 */
#include "color/color_mgr.h"

#include "foundation/config_file.h"
#include "foundation/config_files.h"
#include "foundation/gdi_helpers.h"

#include <algorithm>

namespace paint {

// Holds these greys until a ColorMgr is constructed and fills in the system's colour.
int panel_face_color[3] = {240, 240, 240};

namespace {

// The first manager constructed registers itself here, and its destructor clears the pointer; a
// second one alive at the same time leaves it alone.
ColorMgr* g_color_mgr = nullptr;

// The setting, the default when the file, the key or a number is missing.
int read_int(c_config_file* file, const std::string& key, int def)
{
    return file ? file->get_int_or(key, def) : def;
}

int clamp_byte(int v)
{
    return std::min(255, std::max(0, v));
}

} // namespace

// Hue is an angle and wraps, so a stored -30 becomes 330 and 400 becomes 40, while saturation and
// value are clamped to 0 .. 255.
Hsv load_hsv_setting(c_config_file* file, const std::string& prefix, const Hsv& def)
{
    int h = read_int(file, prefix + ".h", def.h) % 360;
    if (h < 0)
        h += 360;
    return Hsv(h, clamp_byte(read_int(file, prefix + ".s", def.s)), clamp_byte(read_int(file, prefix + ".v", def.v)));
}

void save_hsv_setting(c_config_file* file, const std::string& prefix, const Hsv& color)
{
    config_set_int(file, prefix + ".h", color.h);
    config_set_int(file, prefix + ".s", color.s);
    config_set_int(file, prefix + ".v", color.v);
}

namespace {

// The slot's RGB as the file kept it beside the HSV (".r", ".g", ".b"): the colour exactly as it
// was set, which the HSV alone gives back only to within rounding.  Taken only when it is the
// colour the HSV describes (a file without it, or one edited by hand, gives the HSV's own RGB).
Rgb load_slot_rgb(c_config_file* file, const std::string& prefix, const Hsv& hsv)
{
    const Rgb from_hsv = hsv_to_rgb(hsv);
    // The default -1 lies outside the byte range, so a single missing component fails the check
    // below and the HSV's own RGB is used.
    const int r = read_int(file, prefix + ".r", -1), g = read_int(file, prefix + ".g", -1),
              b = read_int(file, prefix + ".b", -1);
    if (r != clamp_byte(r) || g != clamp_byte(g) || b != clamp_byte(b))
        return from_hsv;
    const Rgb kept(r, g, b);
    const Hsv back = rgb_to_hsv(kept);
    return back.h == hsv.h && back.s == hsv.s && back.v == hsv.v ? kept : from_hsv;
}

} // namespace

ColorMgr::ColorMgr()
{
    for (Rgb16& g : gradient_)
        g.clear();
    // The top bit makes the value negative, which sends rgb_from_color_value to the system
    // colours.
    const Rgb face = rgb_from_color_value(static_cast<int>(0x8000000F));
    panel_face_color[0] = face.r;
    panel_face_color[1] = face.g;
    panel_face_color[2] = face.b;

    c_config_file* file = get_main_config_file();
    for (int i = 0; i < 2; ++i) {
        const std::string prefix = "color[" + std::to_string(i) + "]";
        // With saturation 0 the value alone decides the default: black for slot 0, white for slot
        // 1.
        slots_[i].hsv = load_hsv_setting(file, prefix, Hsv(0, 0, i == 0 ? 0 : 255));
        slots_[i].rgb = load_slot_rgb(file, prefix, slots_[i].hsv);
    }
    const int index = read_int(file, "color_index", 0);
    active_ = index >= 1 ? 1 : 0;
    layer_mask_gray_ = static_cast<unsigned char>(read_int(file, "layer_mask_color", 255));
    // The list of listeners is still empty, so this mainly builds the first gradient; both slots
    // and the active index must be loaded by now.
    publish(1);
    if (!g_color_mgr)
        g_color_mgr = this;
}

// Saves RGB next to HSV for each slot, so that the next load can restore the exact colour instead
// of a rounded conversion.
ColorMgr::~ColorMgr()
{
    if (g_color_mgr == this)
        g_color_mgr = nullptr;
    c_config_file* file = get_main_config_file();
    for (int i = 0; i < 2; ++i) {
        const std::string prefix = "color[" + std::to_string(i) + "]";
        save_hsv_setting(file, prefix, slots_[i].hsv);
        config_set_int(file, prefix + ".r", slots_[i].rgb.r);
        config_set_int(file, prefix + ".g", slots_[i].rgb.g);
        config_set_int(file, prefix + ".b", slots_[i].rgb.b);
    }
    config_set_int(file, "color_index", active_);
    config_set_int(file, "layer_mask_color", layer_mask_gray_);
}

void ColorMgr::add_listener(ColorListener* listener)
{
    listeners_.push_back(listener);
}

void ColorMgr::remove_listener(ColorListener* listener)
{
    listeners_.remove(listener);
}

// The RGB is stored exactly as given, not converted back from the HSV. When linked, the other slot
// is changed and published first, so listeners hear of it before the active one; the active slot
// is already written by then, so both gradient rebuilds use the new colour.
void ColorMgr::set_rgb(const Rgb& color)
{
    RgbHsv& slot = slots_[active_];
    slot.hsv = rgb_to_hsv(color);
    slot.rgb = color;
    if (linked_)
        set_other_hsv(linked_hsv(slot.hsv, get_other_hsv()));
    publish(active_);
}

void ColorMgr::set_hsv(const Hsv& color)
{
    RgbHsv& slot = slots_[active_];
    slot.hsv = color;
    slot.rgb = hsv_to_rgb(color);
    if (linked_)
        set_other_hsv(linked_hsv(slot.hsv, get_other_hsv()));
    publish(active_);
}

// Writes the inactive slot only; the link runs from the active slot to the other, not back.
void ColorMgr::set_other_rgb(const Rgb& color)
{
    RgbHsv& slot = slots_[1 - active_];
    slot.hsv = rgb_to_hsv(color);
    slot.rgb = color;
    publish(1 - active_);
}

void ColorMgr::set_other_hsv(const Hsv& color)
{
    RgbHsv& slot = slots_[1 - active_];
    slot.hsv = color;
    slot.rgb = hsv_to_rgb(color);
    publish(1 - active_);
}

// A grey has no hue of its own, so it takes over the hue the slot had: grey 128 set on a slot with
// hue 200 keeps 200. The correction is also written into the caller's record. Unlike set_rgb, this
// leaves a linked other slot as it is.
void ColorMgr::set_color(RgbHsv& color)
{
    if (color.rgb.r == color.rgb.g && color.rgb.g == color.rgb.b)
        color.hsv.h = slots_[active_].hsv.h;
    slots_[active_] = color;
    publish(active_);
}

void ColorMgr::set_other(RgbHsv& color)
{
    if (color.rgb.r == color.rgb.g && color.rgb.g == color.rgb.b)
        color.hsv.h = slots_[1 - active_].hsv.h;
    slots_[1 - active_] = color;
    publish(1 - active_);
}

// Selecting the active slot again tells the listeners as selecting the other one does.  The
// gradient follows a change of the active slot at once: the brushes mix texture colours through
// it, so a stale table would mix the two colours the wrong way round until the next colour
// change.
void ColorMgr::select_index(int index)
{
    if (index < 0 || index >= slot_count_)
        return;
    if (index != active_) {
        // The differences are active minus other, so exchanging the roles flips their signs: hues
        // 50 and 20 give 30 before the switch and -30 after it.
        hue_difference_ = -hue_difference_;
        saturation_difference_ = -saturation_difference_;
        value_difference_ = -value_difference_;
        active_ = index;
        rebuild_gradient();
    }
    for (int i = 0; i < listeners_.size(); ++i) {
        // Copied afresh for each listener, so one that changes the colour in its callback does not
        // alter the record it was handed, and the next one gets the slot's current content.
        const RgbHsv copy = slots_[index];
        listeners_[i]->on_select_index(copy, index);
    }
}

void ColorMgr::set_transparent(bool on)
{
    if (on == transparent_)
        return;
    transparent_ = on;
    for (int i = 0; i < listeners_.size(); ++i)
        listeners_[i]->on_state_changed();
}

void ColorMgr::set_layer_mask_color(unsigned char gray)
{
    if (gray != layer_mask_gray_) {
        layer_mask_gray_ = gray;
        for (int i = 0; i < listeners_.size(); ++i)
            listeners_[i]->on_layer_mask_color_changed();
    }
    // Runs even when the grey is unchanged: choosing a mask colour ends the transparent state
    // either way.
    set_transparent(false);
}

// The differences are taken at the moment of the call, and linked_hsv later subtracts them from
// the new active colour.
void ColorMgr::set_linked(bool on)
{
    linked_ = on;
    const Hsv a = get_hsv();
    const Hsv o = get_other_hsv();
    hue_difference_ = a.h - o.h;
    saturation_difference_ = a.s - o.s;
    value_difference_ = a.v - o.v;
}

// Components whose link flag is off keep the other slot's value. With a hue difference of 30, an
// active hue of 10 gives -20, which wraps to 340. Saturation and value stop at the limits, but the
// stored difference stays: at a difference of 100, an active 60 gives 0 and a later 150 gives 50.
Hsv ColorMgr::linked_hsv(const Hsv& active, const Hsv& other) const
{
    int h = other.h;
    if (link_hue) {
        h = active.h - hue_difference_;
        while (h < 0)
            h += 360;
        while (h >= 360)
            h -= 360;
    }
    const int s = link_saturation ? clamp_byte(active.s - saturation_difference_) : other.s;
    const int v = link_value ? clamp_byte(active.v - value_difference_) : other.v;
    return Hsv(h, s, v);
}

void ColorMgr::publish(int index)
{
    // The gradient comes before the listeners, so that one reading it in its callback finds the
    // new colours.
    rebuild_gradient();
    for (int i = 0; i < listeners_.size(); ++i) {
        const RgbHsv copy = slots_[index];
        listeners_[i]->on_color_changed(copy, index);
    }
    set_transparent(false);
}

// Entry i holds i parts of the active colour and 256 - i of the other, scaled by 256. With 200
// active and 100 other, entry 64 is 12800 + 19200 = 32000, or 125 after dividing by 256. The
// largest sum, 255 * 256 = 65280, still fits 16 bits. Entry 0 is purely the other colour, while
// entry 255 keeps one part of it.
void ColorMgr::rebuild_gradient()
{
    const Rgb a = get_rgb();
    const Rgb o = get_other_rgb();
    for (int i = 0; i < 256; ++i) {
        gradient_[i].r = static_cast<uint16_t>(a.r * i + o.r * (256 - i));
        gradient_[i].g = static_cast<uint16_t>(a.g * i + o.g * (256 - i));
        gradient_[i].b = static_cast<uint16_t>(a.b * i + o.b * (256 - i));
    }
}

ColorMgr* get_color_mgr()
{
    return g_color_mgr;
}

Rgb get_color()
{
    return g_color_mgr ? g_color_mgr->get_rgb() : Rgb();
}

void set_color_rgb(const Rgb& color)
{
    if (g_color_mgr)
        g_color_mgr->set_rgb(color);
}

void pick_color(const Rgb& color)
{
    set_color_rgb(color);
}

Rgb get_other_color()
{
    return g_color_mgr ? g_color_mgr->get_other_rgb() : Rgb();
}

// Goes through set_other, so a grey keeps the slot's former hue; set_other_color_rgb stores the
// converted hue instead.
void set_other_color(const Rgb& color)
{
    if (!g_color_mgr)
        return;
    RgbHsv record;
    record.rgb = color;
    record.hsv = rgb_to_hsv(color);
    g_color_mgr->set_other(record);
}

void set_other_color_rgb(const Rgb& color)
{
    if (g_color_mgr)
        g_color_mgr->set_other_rgb(color);
}

Hsv get_color_hsv()
{
    return g_color_mgr ? g_color_mgr->get_hsv() : Hsv();
}

void set_color_hsv(const Hsv& color)
{
    if (g_color_mgr)
        g_color_mgr->set_hsv(color);
}

Hsv get_other_color_hsv()
{
    return g_color_mgr ? g_color_mgr->get_other_hsv() : Hsv();
}

void set_other_color_hsv(const Hsv& color)
{
    if (g_color_mgr)
        g_color_mgr->set_other_hsv(color);
}

void set_transparent_color(bool on)
{
    if (g_color_mgr)
        g_color_mgr->set_transparent(on);
}

// Only the low byte counts, so 256 becomes 0.
void set_layer_mask_color(int gray)
{
    if (g_color_mgr)
        g_color_mgr->set_layer_mask_color(static_cast<unsigned char>(gray & 0xFF));
}

void swap_color_index()
{
    if (g_color_mgr)
        g_color_mgr->select_index(g_color_mgr->active_index() == 1 ? 0 : g_color_mgr->active_index() + 1);
}

void reset_colors()
{
    if (!g_color_mgr)
        return;
    // Slot 1 is handled first so that slot 0 ends up active, with black.
    g_color_mgr->select_index(1);
    g_color_mgr->set_rgb(Rgb(255, 255, 255));
    g_color_mgr->select_index(0);
    g_color_mgr->set_rgb(Rgb(0, 0, 0));
}

// Red sits in the lowest byte: 0x102030 gives red 48, green 32 and blue 16. A negative value is
// looked up as a system colour first.
Rgb rgb_from_color_value(int value)
{
    const unsigned c = value < 0 ? static_cast<unsigned>(sys_color(value)) : static_cast<unsigned>(value);
    return Rgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// The weights add up to 256, so white stays 255 after the shift; pure green gives 38250 >> 8 =
// 149.
int luma(const Rgb& color)
{
    return (77 * color.r + 150 * color.g + 29 * color.b) >> 8;
}

} // namespace paint
