// The script functions on the current brush, the two colours, colour conversions and the
// clipboard's bitmap.
//
// Colour records from scripts may hold any int: each component gives its low byte where it
// becomes a colour (300 is 44, -1 is 255).
#include "color/color_mgr.h"
#include "brush/brush_mgr.h"
#include "foundation/hsv.h"
#include "scripting/script_app.h"
#include "scripting/script_functions.h"
#include "scripting/script_types.h"

namespace paint {
namespace qas {

namespace {

// What the brush getters give without a brush manager or a current brush.
constexpr double missing_brush_value = 5.0;
constexpr int brush_size_id = 1;

Rgb rgb_of(const qv_rgb& c)
{
    return Rgb(c.r & 0xFF, c.g & 0xFF, c.b & 0xFF);
}

qv_rgb script_rgb(const Rgb& c)
{
    return qv_rgb{c.r, c.g, c.b};
}

// ---- The clipboard -------------------------------------------------------------------------------

bool qv_clipboard_image_exists()
{
    c_script_app* app = script_app();
    return app && app->clipboard_has_dib();
}

// Width and height, both positive also for a bitmap stored bottom-up.
qv_size qv_clipboard_image_size()
{
    c_script_app* app = script_app();
    if (!app)
        return qv_size{0, 0};
    const std::pair<int, int> size = app->clipboard_dib_size();
    return qv_size{size.first, size.second};
}

// ---- The current brush ---------------------------------------------------------------------------
// The getters use the engine's generic convention.  An id the brush library does not know
// throws "error" from the brush manager, which ends the script.

double current_brush_param(int id)
{
    c_brush_mgr* mgr = get_brush_mgr();
    c_brush* brush = mgr ? mgr->get_current_brush() : nullptr;
    return brush ? mgr->get_param(brush, id) : missing_brush_value;
}

void get_brush_size(asIScriptGeneric* call)
{
    call->SetReturnDouble(current_brush_param(brush_size_id));
}

void get_brush_dparam(asIScriptGeneric* call)
{
    call->SetReturnDouble(current_brush_param(static_cast<int>(call->GetArgDWord(0))));
}

// The brush manager tells the brush panels; it ignores ids it does not keep.
void set_brush_dparam(int id, double value)
{
    c_brush_mgr* mgr = get_brush_mgr();
    if (c_brush* brush = mgr ? mgr->get_current_brush() : nullptr)
        mgr->set_param(brush, id, value);
}

void set_brush_size(double value)
{
    set_brush_dparam(brush_size_id, value);
}

// ---- Colours -------------------------------------------------------------------------------------

qv_rgb get_select_color()
{
    return script_rgb(get_color());
}

qv_rgb get_back_color()
{
    return script_rgb(get_other_color());
}

// The active slot; in linked mode the other slot follows.
void set_select_color(qv_rgb color)
{
    set_color_rgb(rgb_of(color));
}

void set_select_color3(int r, int g, int b)
{
    set_select_color(qv_rgb{r, g, b});
}

// The other slot; a grey keeps the slot's hue.
void set_back_color(qv_rgb color)
{
    set_other_color(rgb_of(color));
}

void set_back_color3(int r, int g, int b)
{
    set_back_color(qv_rgb{r, g, b});
}

qv_hsv to_hsv(qv_rgb color)
{
    const Hsv hsv = rgb_to_hsv(rgb_of(color));
    return qv_hsv{hsv.h, hsv.s, hsv.v};
}

// The hue is expected in 0 to 359; saturation and value give their low byte.
qv_rgb to_rgb(qv_hsv color)
{
    return script_rgb(hsv_to_rgb(Hsv(color.h, color.s & 0xFF, color.v & 0xFF)));
}

constexpr c_registration cdecl_call = c_registration::cdecl_call;
constexpr c_registration generic = c_registration::generic;

const c_script_function_row g_rows[] = {
    {"bool qv_clipboard_image_exists()", asFUNCTION(qv_clipboard_image_exists), cdecl_call},
    {"qv_size qv_clipboard_image_size()", asFUNCTION(qv_clipboard_image_size), cdecl_call},
    {"qv_rgb to_rgb(qv_hsv)", asFUNCTION(to_rgb), cdecl_call},
    {"qv_hsv to_hsv(qv_rgb)", asFUNCTION(to_hsv), cdecl_call},
    {"qv_rgb get_select_color()", asFUNCTION(get_select_color), cdecl_call},
    {"qv_rgb get_back_color()", asFUNCTION(get_back_color), cdecl_call},
    {"void set_select_color(qv_rgb)", asFUNCTION(set_select_color), cdecl_call},
    {"void set_back_color(qv_rgb)", asFUNCTION(set_back_color), cdecl_call},
    {"void set_select_color(int,int,int)", asFUNCTION(set_select_color3), cdecl_call},
    {"void set_back_color(int,int,int)", asFUNCTION(set_back_color3), cdecl_call},
    {"double get_brush_size()", asFUNCTION(get_brush_size), generic},
    {"double get_brush_dparam(int)", asFUNCTION(get_brush_dparam), generic},
    {"void set_brush_size(double)", asFUNCTION(set_brush_size), cdecl_call},
    {"void set_brush_dparam(int,double)", asFUNCTION(set_brush_dparam), cdecl_call},
};

} // namespace

c_script_function_group brush_color_functions()
{
    return {g_rows, static_cast<int>(sizeof g_rows / sizeof g_rows[0])};
}

} // namespace qas
} // namespace paint
