// The script functions on pictures and layers.
//
// A picture handle reaches a picture only while the application still keeps it open: a picture
// whose last view closed waits for the idle pass to delete it, and a script that closed it meanwhile
// sees it gone.  A layer handle reaches a layer only while the layer is in the list of such a
// picture: a deleted layer lives on in the undo history, where no script may change it.  Every
// function behaves as its "none" answer for a handle that reaches nothing.
#include "scripting/script_pictures.h"

#include "document/layer_ops.h"
#include "document/picture.h"
#include "foundation/edition.h"
#include "foundation/interface_language.h"
#include "foundation/strings.h"
#include "platform/path_map.h"
#include "raster/blend.h"
#include "raster/layer.h"
#include "scripting/script_app.h"
#include "scripting/script_functions.h"
#include "scripting/script_string_result.h"
#include "scripting/script_types.h"
#include "seams/app/document_host.h"
#include "seams/app/view_host.h"
#include "ui/mainwindow/pages.h"
#include "ui/mainwindow/ui_mgr.h"

#include <algorithm>
#include <string>
#include <vector>

namespace paint {
namespace qas {

namespace {

// ---- Resolving handles -------------------------------------------------------------------------

bool is_open(const CPicture* picture)
{
    const std::vector<CPicture*> open = view_host().open_pictures();
    return std::find(open.begin(), open.end(), picture) != open.end();
}

Pic* open_picture(qv_image image)
{
    CPicture* picture = image_from_handle(image.handle);
    return picture && is_open(picture) ? dynamic_cast<Pic*>(picture) : nullptr;
}

// The layer and its picture while the layer is in the list of an open picture.
struct c_layer_in_picture {
    Layer* layer = nullptr;
    Pic* picture = nullptr;
    explicit operator bool() const { return layer != nullptr; }
};

c_layer_in_picture listed_layer(qv_layer handle)
{
    c_layer_in_picture found;
    auto* layer = dynamic_cast<Layer*>(layer_from_handle(handle.handle));
    if (!layer)
        return found;
    auto* picture = dynamic_cast<Pic*>(layer->picture());
    if (!picture || !is_open(picture) || picture->index_of_layer(layer) < 0)
        return found;
    found.layer = layer;
    found.picture = picture;
    return found;
}

qv_image image_of(const CPicture* picture)
{
    return qv_image{handle_of_image(picture)};
}

qv_layer layer_of(const CLayer* layer)
{
    return qv_layer{handle_of_layer(layer)};
}

// ---- Pictures ------------------------------------------------------------------------------------

qv_image get_active_image()
{
    return image_of(get_active_pic());
}

// Opens the file (a path from the script, made the program's form here); a picture already open
// has its page brought to the front.  A file that cannot be read gives -1, with a debug line.
qv_image open_path(const std::string& script_path)
{
    c_script_app* app = script_app();
    if (!app)
        return image_of(nullptr);
    const std::string path = platform::to_program_path(script_path);
    const std::vector<CPicture*> before = view_host().open_pictures();
    CPicture* picture = nullptr;
    try {
        picture = app->open_file(path);
    } catch (...) {
        debug_print_line("open_image: cannot read " + path);
        return image_of(nullptr);
    }
    if (picture && std::find(before.begin(), before.end(), picture) != before.end())
        if (c_ui_mgr* ui = get_ui_mgr())
            if (TQVTab* page = ui->find_page_of_pic(picture))
                page->container->set_current_page(page, false);
    return image_of(picture);
}

qv_image open_image(const std::string& path)
{
    return open_path(path);
}

// The window number goes to the window manager, which opens the next view in that window; a
// number no window can carry means the current window.
qv_image open_image_in(const std::string& path, int window)
{
    if (window < -1 || window > last_form_number)
        window = -1;
    if (c_ui_mgr* ui = get_ui_mgr())
        ui->pending_form_number = window;
    return open_path(path);
}

qv_image new_image(int width, int height, int resolution)
{
    c_script_app* app = script_app();
    return image_of(app ? app->new_picture(width, height, resolution, std::string()) : nullptr);
}

qv_image new_image_sized(qv_size size, int resolution)
{
    return new_image(size.width, size.height, resolution);
}

qv_layer paste(qv_image image, bool with_alpha)
{
    Pic* picture = open_picture(image);
    c_script_app* app = script_app();
    return layer_of(picture && app ? app->paste_clipboard(picture, with_alpha) : nullptr);
}

qv_layer get_active_layer(qv_image image)
{
    Pic* picture = open_picture(image);
    return layer_of(picture ? picture->get_current_layer() : nullptr);
}

void set_active_layer(qv_image image, qv_layer handle)
{
    Pic* picture = open_picture(image);
    const c_layer_in_picture l = listed_layer(handle);
    if (picture && l)
        picture->set_current_layer(l.layer);
}

int get_layer_count(qv_image image)
{
    Pic* picture = open_picture(image);
    return picture ? picture->layer_count() : 0;
}

// -1 for an index outside the list.
qv_layer get_layer(qv_image image, int index)
{
    Pic* picture = open_picture(image);
    if (!picture || index < 0 || index >= picture->layer_count())
        return layer_of(nullptr);
    return layer_of(picture->layer_at(index));
}

int get_image_width(qv_image image)
{
    Pic* picture = open_picture(image);
    return picture ? picture->width : 0;
}

int get_image_height(qv_image image)
{
    Pic* picture = open_picture(image);
    return picture ? picture->height : 0;
}

bool add_size(qv_image image, int left, int top, int right, int bottom)
{
    Pic* picture = open_picture(image);
    return picture && picture->resize_canvas(left, top, right, bottom);
}

// The display tile under the point is brought up to date first (the views see its new
// revision), so a script reads the composite of what it has just changed.
qv_rgb get_color(qv_image image, int x, int y)
{
    Pic* picture = open_picture(image);
    if (!picture || x < 0 || y < 0 || x >= picture->width || y >= picture->height)
        return qv_rgb{255, 255, 255};
    picture->update_tile(x / TILE_SIZE, y / TILE_SIZE, 3);
    const Rgb c = picture->get_display_pixel(x, y);
    return qv_rgb{c.r, c.g, c.b};
}

std::string get_image_name(qv_image image)
{
    Pic* picture = open_picture(image);
    return picture ? picture->file_name : std::string();
}

void set_image_name(qv_image image, const std::string& name)
{
    if (Pic* picture = open_picture(image))
        picture->file_name = name;
}

void set_confirm_save_changes(qv_image image, bool confirm)
{
    if (Pic* picture = open_picture(image))
        picture->confirm_close = confirm ? 1 : 0;
}

// ---- Layers --------------------------------------------------------------------------------------
// Each setter is one undo step of the layer's picture, and records nothing when the value does not
// change.

void set_visible(qv_layer handle, bool visible)
{
    if (const c_layer_in_picture l = listed_layer(handle))
        Paint::set_layer_visible(get_pic_handle(l.picture), l.layer, visible);
}

bool get_visible(qv_layer handle)
{
    return is_layer_visible(listed_layer(handle).layer);
}

// The opacity is a byte: 300 is stored as 44.
void set_opacity(qv_layer handle, int opacity)
{
    if (const c_layer_in_picture l = listed_layer(handle))
        Paint::set_layer_opacity(get_pic_handle(l.picture), l.layer, opacity & 0xFF);
}

int get_opacity(qv_layer handle)
{
    const c_layer_in_picture l = listed_layer(handle);
    return l ? l.layer->opacity : 0;
}

void set_layer_name(qv_layer handle, const std::string& name)
{
    const c_layer_in_picture l = listed_layer(handle);
    if (l && l.layer->name != name)
        Paint::rename_layer(get_pic_handle(l.picture), l.layer, name);
}

std::string get_layer_name(qv_layer handle)
{
    const c_layer_in_picture l = listed_layer(handle);
    return l ? l.layer->name : std::string();
}

// Any key is stored; a script's or plug-in's blend function on the layer goes.
void set_blend_mode(qv_layer handle, int key)
{
    if (const c_layer_in_picture l = listed_layer(handle))
        Paint::set_layer_blend_mode(get_pic_handle(l.picture), l.layer, static_cast<std::uint32_t>(key), nullptr);
}

int get_blend_mode(qv_layer handle)
{
    const c_layer_in_picture l = listed_layer(handle);
    return l ? static_cast<int>(l.layer->blend_key) : 0;
}

std::string get_blend_mode_name(int key)
{
    return script_blend_mode_name(static_cast<std::uint32_t>(key));
}

int get_level(qv_layer handle)
{
    const c_layer_in_picture l = listed_layer(handle);
    return l ? l.layer->depth : -1;
}

bool is_folder(qv_layer handle)
{
    const c_layer_in_picture l = listed_layer(handle);
    return l && (l.layer->section == SECTION_OPEN_FOLDER || l.layer->section == SECTION_CLOSED_FOLDER);
}

bool is_open_folder(qv_layer handle)
{
    const c_layer_in_picture l = listed_layer(handle);
    return l && l.layer->section == SECTION_OPEN_FOLDER;
}

bool is_close_folder(qv_layer handle)
{
    const c_layer_in_picture l = listed_layer(handle);
    return l && l.layer->section == SECTION_CLOSED_FOLDER;
}

bool is_group(qv_layer handle)
{
    return is_layer_grouped(listed_layer(handle).layer);
}

// Declared without a layer, so it has none to name.
int get_id()
{
    return -1;
}

// ---- The names of blend keys ---------------------------------------------------------------------

struct c_blend_name {
    std::uint32_t key;
    const char* japanese;
    const char* english;
};

// Not the layer panel's list: every kernel mode, with these names.  The Japanese name of 'lbrn'
// opens with a full-width parenthesis and closes with an ASCII one.
const c_blend_name g_blend_names[] = {
    {BLEND_NORM, "通常", "normal"},
    {BLEND_MUL, "乗算", "multiply"},
    {BLEND_SCRN, "スクリーン", "screen"},
    {BLEND_LDDG, "加算", "add"},
    {BLEND_SUB, "減算", "subtract"},
    {BLEND_OVER, "オーバーレイ", "overlay"},
    {BLEND_HLIT, "ハードライト", "hard light"},
    {blend_key("sLit"), "ソフトライト", "soft light"},
    {BLEND_VLIT, "ビビッドライト", "vivid light"},
    {BLEND_LLIT, "リニアライト", "linear light"},
    {BLEND_PLIT, "ピンライト", "pin light"},
    {BLEND_DIV, "覆い焼きカラー", "color dodge"},
    {BLEND_IDIV, "焼き込みカラー", "color burn"},
    {BLEND_LBRN, "焼き込み（リニア)", "linear burn"},
    {BLEND_DARK, "比較(暗)", "darken"},
    {BLEND_LITE, "比較(明)", "lighten"},
    {BLEND_DIFF, "差の絶対値", "difference"},
    {BLEND_SMUD, "除外", "exclusion"},
    {BLEND_COLR, "カラー", "color"},
};

constexpr c_registration cdecl_call = c_registration::cdecl_call;
constexpr c_registration generic = c_registration::generic;

const c_script_function_row g_rows[] = {
    {"qv_image get_active_image()", asFUNCTION(get_active_image), cdecl_call},
    {"qv_image open_image(string)", asFUNCTION(open_image), cdecl_call},
    {"qv_image open_image(string,int)", asFUNCTION(open_image_in), cdecl_call},
    {"qv_image new_image(qv_size,int)", asFUNCTION(new_image_sized), cdecl_call},
    {"qv_image new_image(int,int,int)", asFUNCTION(new_image), cdecl_call},
    {"qv_layer paste(qv_image,bool)", asFUNCTION(paste), cdecl_call},
    {"qv_layer get_active_layer(qv_image)", asFUNCTION(get_active_layer), cdecl_call},
    {"void set_active_layer(qv_image,qv_layer)", asFUNCTION(set_active_layer), cdecl_call},
    {"int get_layer_count(qv_image)", asFUNCTION(get_layer_count), cdecl_call},
    {"qv_layer get_layer(qv_image,int)", asFUNCTION(get_layer), cdecl_call},
    {"int get_width(qv_image)", asFUNCTION(get_image_width), cdecl_call},
    {"int get_height(qv_image)", asFUNCTION(get_image_height), cdecl_call},
    {"bool add_size(qv_image,int,int,int,int)", asFUNCTION(add_size), cdecl_call},
    {"qv_rgb get_color(qv_image,int,int)", asFUNCTION(get_color), cdecl_call},
    {"string get_name(qv_image)", asFUNCTION(string_result<get_image_name>::call), generic},
    {"void set_name(qv_image,string)", asFUNCTION(set_image_name), cdecl_call},
    {"void set_confirm_save_changes(qv_image,bool)", asFUNCTION(set_confirm_save_changes), cdecl_call},
    {"void set_visible(qv_layer,bool)", asFUNCTION(set_visible), cdecl_call},
    {"bool get_visible(qv_layer)", asFUNCTION(get_visible), cdecl_call},
    {"void set_opacity(qv_layer,int)", asFUNCTION(set_opacity), cdecl_call},
    {"int get_opacity(qv_layer)", asFUNCTION(get_opacity), cdecl_call},
    {"void set_name(qv_layer,string)", asFUNCTION(set_layer_name), cdecl_call},
    {"string get_name(qv_layer)", asFUNCTION(string_result<get_layer_name>::call), generic},
    {"void set_blend_mode(qv_layer,int)", asFUNCTION(set_blend_mode), cdecl_call},
    {"int get_blend_mode(qv_layer)", asFUNCTION(get_blend_mode), cdecl_call},
    {"string get_blend_mode_name(int)", asFUNCTION(string_result<get_blend_mode_name>::call), generic},
    {"int get_level(qv_layer)", asFUNCTION(get_level), cdecl_call},
    {"bool is_folder(qv_layer)", asFUNCTION(is_folder), cdecl_call},
    {"bool is_open_folder(qv_layer)", asFUNCTION(is_open_folder), cdecl_call},
    {"bool is_close_folder(qv_layer)", asFUNCTION(is_close_folder), cdecl_call},
    {"bool is_group(qv_layer)", asFUNCTION(is_group), cdecl_call},
    {"int get_id()", asFUNCTION(get_id), cdecl_call},
};

} // namespace

std::string script_blend_mode_name(std::uint32_t key)
{
    for (const c_blend_name& n : g_blend_names)
        if (n.key == key)
            return interface_is_japanese() ? n.japanese : n.english;
    return "?";
}

c_script_function_group picture_functions()
{
    return {g_rows, static_cast<int>(sizeof g_rows / sizeof g_rows[0])};
}

} // namespace qas
} // namespace paint
