/*
 * Implements the C tables a plug-in calls and the handles it passes back. A handle pairs a table's
 * address with an object pointer; the make_ functions build it from an object, and the live_
 * helpers and plugin_of turn it back into an object or null, anew on each call, since the object
 * may have been deleted between two calls. Entries that reach into the program do so inside
 * guarded or guarded_void, which swap an exception for a neutral value. init_plugin_api has to run
 * before a plug-in gets hold of a table, while install_plugin_app separately supplies what
 * new_image needs.
 */
#include "scripting/plugin_tables.h"

#include "color/color_mgr.h"
#include "document/current_layer.h"
#include "document/picture.h"
#include "foundation/strings.h"
#include "raster/layer.h"
#include "scripting/plugin.h"
#include "seams/app/app_commands.h"
#include "seams/app/command_ids.h"
#include "seams/app/document_host.h"
#include "seams/app/layer_registry.h"
#include "seams/app/pic_registry.h"
#include "seams/app/view_host.h"
#include "toolkit/sgui/application.h"
#include "view/canvas_view.h"

#include <cmath>

namespace paint {

plugin_app_table g_app_table;
plugin_self_table g_self_table;
plugin_color_table g_color_table;
plugin_image_table g_image_table;
plugin_layer_table g_layer_table;
plugin_canvas_table g_canvas_table;

namespace {

// Borrowed, not owned: the protected destructor of c_plugin_app rules out a delete through this
// pointer, so the installed object has to outlive its use here.
c_plugin_app* g_plugin_app = nullptr;

// Runs an entry's work; anything thrown stops at the table's edge as one debug line and the
// neutral result.
template <class R, class F>
R guarded(const char* entry, R neutral, F work) noexcept
{
    try {
        return work();
    } catch (...) {
        // Building the message allocates and can itself throw. This inner catch drops that second
        // failure, which would otherwise end the program at the noexcept boundary.
        try {
            debug_print_line(std::string("plug-in entry failed: ") + entry);
        } catch (...) {
        }
        return neutral;
    }
}

// Void work has no value for guarded to return, so the wrapper hands back a dummy 0 that is then
// ignored.
template <class F>
void guarded_void(const char* entry, F work) noexcept
{
    guarded<int>(entry, 0, [&] {
        work();
        return 0;
    });
}

// The table is set even without an object, so a plug-in can call through an empty handle without
// testing it first; the entry then meets a null object and answers neutrally.
plugin_handle empty_handle(const void* table)
{
    plugin_handle h;
    h.table = table;
    h.object = nullptr;
    return h;
}

// The handle's object while it is a live object of its kind, else null.  The handle is copied
// first, as the plug-in may pass the address of a handle it changes meanwhile.
Pic* live_picture(const plugin_handle* handle)
{
    if (!handle)
        return nullptr;
    const plugin_handle h = *handle;
    auto* picture = static_cast<CPicture*>(h.object);
    // The registry test comes before dynamic_cast, which reads the object's type information and
    // so needs an object that still exists. A CPicture that is not a Pic gives null as well.
    return picture && app_is_live_pic(picture) ? dynamic_cast<Pic*>(picture) : nullptr;
}

Layer* live_layer(const plugin_handle* handle)
{
    if (!handle)
        return nullptr;
    const plugin_handle h = *handle;
    auto* layer = static_cast<Layer*>(h.object);
    if (!layer || !app_is_live_layer(layer))
        return nullptr;
    // A layer of a closed picture is gone with it, though the idle pass deletes both later.
    const auto* owner = dynamic_cast<const CPicture*>(layer->picture());
    // A layer with no CPicture above it has no owner to test and passes on its own registration
    // alone.
    return !owner || app_is_live_pic(owner) ? layer : nullptr;
}

CanvasView* live_canvas(const plugin_handle* handle)
{
    if (!handle)
        return nullptr;
    const plugin_handle h = *handle;
    auto* view = static_cast<CanvasView*>(h.object);
    return CanvasView::is_live(view) ? view : nullptr;
}

plugin_handle make_canvas_handle(CanvasView* view)
{
    plugin_handle h = empty_handle(&g_canvas_table);
    h.object = view;
    return h;
}

c_plugin* plugin_of(const plugin_handle* self)
{
    if (!self)
        return nullptr;
    const plugin_handle h = *self;
    auto* plugin = static_cast<c_plugin*>(h.object);
    return c_plugin::is_live(plugin) ? plugin : nullptr;
}

// Copies the text, so the plug-in may reuse its buffer after the call, and reads null as empty, as
// std::string cannot be built from a null pointer.
std::string text_of(const char* text)
{
    return text ? std::string(text) : std::string();
}

// ---- Application table ----------------------------------------------------------------------

void app_exec_cmd(int32_t n)
{
    // Undoes the id - 0x8000 of plugins_on_cmd_exec: a plug-in that was offered 5 for command
    // 0x8005 can pass 5 here to run that command.
    guarded_void("exec_cmd", [&] { exec_command(0x8000 + n); });
}

void app_open_dialog()
{
    guarded_void("open_dialog", [] { exec_command(CMD_OPEN); });
}

void app_new_image(int32_t width, int32_t height, double resolution, const char* name)
{
    guarded_void("new_image", [&] {
        if (g_plugin_app)
            g_plugin_app->new_picture(width, height, resolution, text_of(name));
    });
}

// Fills its slot with a function that does nothing, so a plug-in calling that position does not
// jump through a null pointer.
void app_reserved(intptr_t, intptr_t, intptr_t) {}

const plugin_color_table* app_color_table()
{
    return &g_color_table;
}

plugin_handle app_active_image()
{
    return guarded("active_image", empty_handle(&g_image_table), [] {
        Pic* picture = get_active_pic();
        return make_image_handle(picture);
    });
}

plugin_handle app_active_canvas()
{
    return guarded("active_canvas", empty_handle(&g_canvas_table),
                   [] { return make_canvas_handle(get_active_canvas_view2()); });
}

// ---- Plug-in table ----------------------------------------------------------------------------

void self_set_name(const plugin_handle* self, const char* name)
{
    guarded_void("set_name", [&] {
        if (c_plugin* plugin = plugin_of(self))
            plugin->name = text_of(name);
    });
}

void self_message(const plugin_handle*, const char* text)
{
    guarded_void("message", [&] { toolkit_message_box(text_of(text), std::string(), 0); });
}

void self_set_value(const plugin_handle* self, intptr_t value, const char* name)
{
    guarded_void("set_value", [&] {
        if (c_plugin* plugin = plugin_of(self))
            plugin->set_value(text_of(name), value);
    });
}

// ---- Colour table -----------------------------------------------------------------------------

plugin_rgb color_get(void*)
{
    return guarded("get_color", plugin_rgb{0, 0, 0}, [] { return rgb_to_plugin_rgb(get_color()); });
}

plugin_rgb color_get_other(void*)
{
    return guarded("get_other_color", plugin_rgb{0, 0, 0}, [] { return rgb_to_plugin_rgb(get_other_color()); });
}

void color_set(void*, plugin_rgb rgb)
{
    guarded_void("set_color", [&] { set_color_rgb(plugin_rgb_to_rgb(rgb)); });
}

void color_set_other(void*, plugin_rgb rgb)
{
    guarded_void("set_other_color", [&] { set_other_color_rgb(plugin_rgb_to_rgb(rgb)); });
}

// ---- Picture table ----------------------------------------------------------------------------

const char* image_name(const plugin_handle* h)
{
    // The pointer leads into the picture's own file_name, not to a copy. It stays usable only
    // while the picture lives and the name is unchanged, so a plug-in that keeps the name has to
    // copy it.
    return guarded("image name", "", [&] {
        Pic* picture = live_picture(h);
        return picture ? picture->file_name.c_str() : "";
    });
}

plugin_handle image_current_layer(const plugin_handle* h)
{
    return guarded("current_layer", empty_handle(&g_layer_table), [&] {
        Pic* picture = live_picture(h);
        return make_layer_handle(picture ? current_layer_of(picture) : nullptr);
    });
}

plugin_handle image_reference_layer(const plugin_handle* h)
{
    return guarded("reference_layer", empty_handle(&g_layer_table), [&] {
        Pic* picture = live_picture(h);
        return make_layer_handle(picture ? picture->get_reference_layer() : nullptr);
    });
}

int32_t image_layer_count(const plugin_handle* h)
{
    return guarded("layer_count", 0, [&] {
        Pic* picture = live_picture(h);
        return picture ? picture->layer_count() : 0;
    });
}

plugin_handle image_layer_at(const plugin_handle* h, int32_t index)
{
    return guarded("layer_at", empty_handle(&g_layer_table), [&] {
        Pic* picture = live_picture(h);
        // An index outside the list is the plug-in's mistake, not a reason to end the program.
        if (!picture || index < 0 || index >= picture->layer_count())
            return make_layer_handle(nullptr);
        return make_layer_handle(picture->layer_at(index));
    });
}

int32_t image_width(const plugin_handle* h)
{
    return guarded("image width", 0, [&] {
        Pic* picture = live_picture(h);
        return picture ? picture->width : 0;
    });
}

int32_t image_height(const plugin_handle* h)
{
    return guarded("image height", 0, [&] {
        Pic* picture = live_picture(h);
        return picture ? picture->height : 0;
    });
}

int32_t image_index_of_layer(const plugin_handle* h, const plugin_handle* layer_handle)
{
    return guarded("index_of_layer", -1, [&] {
        Pic* picture = live_picture(h);
        // -1 marks a dead picture or layer, because 0 is a valid position.
        if (!picture)
            return -1;
        Layer* layer = live_layer(layer_handle);
        return layer ? picture->index_of_layer(layer) : -1;
    });
}

// ---- Layer table ------------------------------------------------------------------------------

const char* layer_name(const plugin_handle* h)
{
    // As with the picture name, the text belongs to the layer and is lost when the layer is
    // renamed or deleted.
    return guarded("layer name", "", [&] {
        Layer* layer = live_layer(h);
        return layer ? layer->name.c_str() : "";
    });
}

int32_t layer_opacity(const plugin_handle* h)
{
    return guarded("opacity", 0, [&] {
        Layer* layer = live_layer(h);
        return layer ? static_cast<int32_t>(layer->opacity) : 0;
    });
}

plugin_handle layer_picture(const plugin_handle* h)
{
    return guarded("layer picture", empty_handle(&g_image_table), [&] {
        Layer* layer = live_layer(h);
        auto* picture = layer ? dynamic_cast<CPicture*>(layer->picture()) : nullptr;
        return make_image_handle(picture);
    });
}

// ---- Canvas table -----------------------------------------------------------------------------

int32_t canvas_width(const plugin_handle* h)
{
    return guarded("canvas width", 0, [&] {
        CanvasView* view = live_canvas(h);
        return view ? view->width : 0;
    });
}

int32_t canvas_height(const plugin_handle* h)
{
    return guarded("canvas height", 0, [&] {
        CanvasView* view = live_canvas(h);
        return view ? view->height : 0;
    });
}

plugin_handle canvas_picture(const plugin_handle* h)
{
    return guarded("canvas picture", empty_handle(&g_image_table), [&] {
        CanvasView* view = live_canvas(h);
        // A dead canvas and a canvas without a picture look the same to the plug-in: an image
        // handle with a null object.
        return make_image_handle(view ? view->pic : nullptr);
    });
}

void canvas_begin_view_change(const plugin_handle* h)
{
    // The two flags stay set until canvas_end_view_change clears them. They are not counted, so a
    // single end closes however many begins came before it.
    guarded_void("begin_view_change", [&] {
        if (CanvasView* view = live_canvas(h)) {
            view->moving = 1;
            view->cursor_outline_hidden = 1;
        }
    });
}

void canvas_scroll(const plugin_handle* h, double dx, double dy)
{
    guarded_void("scroll", [&] {
        // A step that is no number would take the centre with it.
        CanvasView* view = live_canvas(h);
        if (view && std::isfinite(dx) && std::isfinite(dy))
            view->scroll_by(dx, dy);
    });
}

void canvas_end_view_change(const plugin_handle* h)
{
    // Clears the flags before asking for the repaint, then marks the tiles dirty so that nothing
    // drawn during the change is kept. Without a begin before it, it just causes a full repaint.
    guarded_void("end_view_change", [&] {
        if (CanvasView* view = live_canvas(h)) {
            view->moving = 0;
            view->cursor_outline_hidden = 0;
            view->mark_all_tiles_dirty();
            view->invalidate_all();
            app_sync_view(view);
        }
    });
}

void canvas_begin_fast_redraw(const plugin_handle* h)
{
    // Leaves cursor_outline_hidden as it is, unlike canvas_begin_view_change. Both share the
    // moving flag and the same end entry, so ending a fast redraw inside a view change ends the
    // view change too.
    guarded_void("begin_fast_redraw", [&] {
        if (CanvasView* view = live_canvas(h))
            view->moving = 1;
    });
}

void canvas_set_view(const plugin_handle* h, const plugin_view* v)
{
    guarded_void("set_view", [&] {
        CanvasView* view = live_canvas(h);
        if (view && v) {
            // Takes all four values at one moment, so a change the plug-in makes to its structure
            // during the call cannot mix old and new ones.
            const plugin_view copy = *v;
            view->set_view_on_picture(copy.x, copy.y, copy.scale, copy.angle);
        }
    });
}

plugin_view canvas_get_view(const plugin_handle* h)
{
    // The answer for a dead canvas has scale 1 rather than 0, so a plug-in that divides by the
    // scale still gets a number.
    const plugin_view still{0.0, 0.0, 1.0, 0.0};
    return guarded("get_view", still, [&] {
        CanvasView* view = live_canvas(h);
        if (!view)
            return still;
        return plugin_view{view->center.x, view->center.y, view->get_scale(), view->get_rotation()};
    });
}

} // namespace

plugin_rgb rgb_to_plugin_rgb(const Rgb& rgb)
{
    return plugin_rgb{rgb.r, rgb.g, rgb.b};
}

Rgb plugin_rgb_to_rgb(const plugin_rgb& rgb)
{
    // Masks rather than clamps: 255 stays 255, but 256 becomes 0 and 300 becomes 44, so a plug-in
    // has to keep its channels within 0 to 255 itself.
    return Rgb(rgb.red & 0xFF, rgb.green & 0xFF, rgb.blue & 0xFF);
}

plugin_handle make_image_handle(CPicture* picture)
{
    plugin_handle h = empty_handle(&g_image_table);
    // The pointer enters the void field as a CPicture, also when a Pic is passed, because
    // live_picture casts it back to exactly that type. Storing a derived pointer directly could
    // give another address.
    h.object = picture;
    return h;
}

plugin_handle make_layer_handle(Layer* layer)
{
    plugin_handle h = empty_handle(&g_layer_table);
    h.object = layer;
    return h;
}

void install_plugin_app(c_plugin_app* app)
{
    g_plugin_app = app;
}

// Has to run before init_dll passes g_app_table to the plug-in. The order of the fills is free,
// since each writes only its own table, and running it again stores the same pointers.
void init_plugin_api()
{
    g_app_table.exec_cmd = app_exec_cmd;
    g_app_table.open_dialog = app_open_dialog;
    g_app_table.new_image = app_new_image;
    g_app_table.reserved = app_reserved;
    g_app_table.color_table = app_color_table;
    g_app_table.active_image = app_active_image;
    g_app_table.active_canvas = app_active_canvas;
    fill_self_table();
    fill_image_table();
    fill_layer_table();
    fill_color_table();
    fill_canvas_table();
}

void fill_self_table()
{
    g_self_table.set_name = self_set_name;
    g_self_table.message = self_message;
    g_self_table.set_value = self_set_value;
}

void fill_image_table()
{
    g_image_table.name = image_name;
    g_image_table.current_layer = image_current_layer;
    g_image_table.reference_layer = image_reference_layer;
    g_image_table.layer_count = image_layer_count;
    g_image_table.layer_at = image_layer_at;
    g_image_table.width = image_width;
    g_image_table.height = image_height;
    g_image_table.index_of_layer = image_index_of_layer;
}

void fill_layer_table()
{
    g_layer_table.name = layer_name;
    g_layer_table.opacity = layer_opacity;
    // Position 2 has no entry.
    g_layer_table.unused = nullptr;
    g_layer_table.picture = layer_picture;
}

void fill_color_table()
{
    g_color_table.get_color = color_get;
    g_color_table.get_other_color = color_get_other;
    g_color_table.set_color = color_set;
    g_color_table.set_other_color = color_set_other;
}

void fill_canvas_table()
{
    g_canvas_table.width = canvas_width;
    g_canvas_table.height = canvas_height;
    g_canvas_table.picture = canvas_picture;
    g_canvas_table.begin_view_change = canvas_begin_view_change;
    g_canvas_table.scroll = canvas_scroll;
    g_canvas_table.end_view_change = canvas_end_view_change;
    g_canvas_table.begin_fast_redraw = canvas_begin_fast_redraw;
    // The end of a fast redraw is the end of a view change.
    g_canvas_table.end_fast_redraw = canvas_end_view_change;
    g_canvas_table.set_view = canvas_set_view;
    g_canvas_table.get_view = canvas_get_view;
}

} // namespace paint
