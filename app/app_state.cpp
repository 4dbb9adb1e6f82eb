/*
 * Answers calls from the lower subsystems by passing them to the object in charge. ask_app and
 * tell_app carry the plain cases: they look the application object up at each call and give a
 * neutral answer, or do nothing, when there is none; calls that need another fallback test for it
 * themselves. Tool and colour queries go to get_tool_data and get_color_mgr, and script and
 * plug-in calls to free functions. put_app_state must run before callers can reach the object
 * through the seam table.
 */
#include "app/app_state.h"

#include "app/app_object.h"
#include "app/app_parts.h"
#include "app/cmd_info.h"
#include "app/selection_commands.h"
#include "brush/brush_engine.h"
#include "brush/brush_mgr.h"
#include "document/picture.h"
#include "foundation/config.h"
#include "foundation/params_table.h"
#include "platform/debug_output.h"
#include "scripting/canvas_functions.h"
#include "scripting/plugin.h"
#include "scripting/script_host.h"
#include "tools/tool_data.h"
#include "ui/mainwindow/main_form.h"
#include "ui/mainwindow/ui_mgr.h"
#include "ui/panels/vec_prs.h"
#include "color/color_mgr.h"
#include "view/canvas_view.h"

namespace paint {

namespace {
// The application's answer while the application object lives, else `otherwise`.
template <class R, class F>
R ask_app(F question, R otherwise)
{
    // R is deduced from `otherwise` alone, so callers cast nullptr to the exact pointer type; a
    // bare nullptr would make R std::nullptr_t, and the real answer could not be returned. The
    // application is looked up once, so the pointer tested is the pointer used.
    c_app0* app = get_app();
    return app ? question(*app) : otherwise;
}

// Tells the application object, when it lives.
template <class F>
void tell_app(F action)
{
    // Without an application the action is dropped, not queued. Nothing here repeats it later, so
    // a caller that depends on the effect must make the call again.
    if (c_app0* app = get_app())
        action(*app);
}
} // namespace

// ---- c_tile_pools -------------------------------------------------------------------------

TileMgr* c_app_state::tile_mgr()
{
    return ask_app([](c_app0& a) { return a.tile_mgr(); }, static_cast<TileMgr*>(nullptr));
}

ScTileMgr* c_app_state::sc_tile_mgr()
{
    return ask_app([](c_app0& a) { return a.sc_tile_mgr(); }, static_cast<ScTileMgr*>(nullptr));
}

// ---- c_program_seam -----------------------------------------------------------------------

std::string c_app_state::app_dir()
{
    // The application's answer comes first because its parts object may name another folder, as a
    // test's does. Without it the executable's folder is worked out on the first such call and
    // kept in a static, an empty result included, so later calls do not query the system again.
    if (c_app0* app = get_app())
        return app->program_dir();
    // The folder of the running executable.
    static const std::string dir = default_app_parts().program_dir();
    return dir;
}

std::string c_app_state::data_dir()
{
    return app_dir();
}

int c_app_state::message_box(const std::string& caption, const std::string& text, int flags)
{
    if (c_app0* app = get_app())
        return app->message_box(caption, text, flags);
    OutputDebugStringA((caption + ": " + text + "\n").c_str());
    // MB_YESNO (4) and MB_YESNOCANCEL (3) start with Yes.
    const int buttons = flags & 0xF;
    return buttons == 3 || buttons == 4 ? 6 : 1;
}

std::string c_app_state::command_label(int id)
{
    // The leading :: selects the free function; without it the name would find this method, which
    // would call itself without end.
    return ::command_label(id);
}

// ---- c_registries -------------------------------------------------------------------------

c_layer_registry* c_app_state::layer_registry()
{
    // Null is a normal answer outside the application's life, for instance when a picture held by
    // a static object unregisters at exit, so users of the three registry getters have to test for
    // it.
    return ask_app([](c_app0& a) { return a.layer_registry(); }, static_cast<c_layer_registry*>(nullptr));
}

c_pic_registry* c_app_state::pic_registry()
{
    return ask_app([](c_app0& a) { return a.pic_registry(); }, static_cast<c_pic_registry*>(nullptr));
}

c_canvas_registry* c_app_state::canvas_registry()
{
    return ask_app([](c_app0& a) { return a.canvas_registry(); }, static_cast<c_canvas_registry*>(nullptr));
}

// ---- c_document_host ----------------------------------------------------------------------

c_view* c_app_state::active_view()
{
    return ask_app([](c_app0& a) { return a.get_active_view(); }, static_cast<c_view*>(nullptr));
}

Pic* c_app_state::active_pic()
{
    return ask_app([](c_app0& a) { return a.active_pic(); }, static_cast<Pic*>(nullptr));
}

CanvasView* c_app_state::active_canvas_view()
{
    return ask_app([](c_app0& a) { return a.active_canvas_view(); }, static_cast<CanvasView*>(nullptr));
}

void c_app_state::set_main_window_title(const std::string& text)
{
    tell_app([&](c_app0& a) { a.set_main_window_title(text); });
}

bool c_app_state::layer_mask_editing()
{
    return ask_app([](c_app0& a) { return a.layer_mask_editing(); }, false);
}

void c_app_state::set_filter_preview(Filter* filter)
{
    tell_app([&](c_app0& a) { a.set_filter_preview(filter); });
}

Filter* c_app_state::filter_preview()
{
    return ask_app([](c_app0& a) { return a.filter_preview(); }, static_cast<Filter*>(nullptr));
}

c_temp_files* c_app_state::temp_files()
{
    return ask_app([](c_app0& a) { return a.temp_files(); }, static_cast<c_temp_files*>(nullptr));
}

BrushEngine* c_app_state::brush_engine()
{
    return ask_app([](c_app0& a) { return a.brush_engine(); }, static_cast<BrushEngine*>(nullptr));
}

// ---- c_stroke_replay ----------------------------------------------------------------------

void c_app_state::delete_brush(c_brush* brush)
{
    c_brush_mgr::delete_object(brush);
}

void c_app_state::replay_stroke(BrushEngine* engine, Pic* picture, CanvasView* view, c_pen_points* stroke)
{
    c_app0* app = get_app();
    // Unlike the notifications, a replay without an application throws. The thrown value is a
    // string literal: a handler for const char* or a catch-all receives it, one for std::exception
    // does not.
    if (!app)
        throw "program error";
    app->replay_stroke(engine, picture, view, stroke);
}

c_vec_object* c_app_state::replay_stroke_record(BrushEngine* engine, Pic* picture, CanvasView* view,
                                                c_pen_points* stroke)
{
    c_app0* app = get_app();
    if (!app)
        throw "program error";
    return app->replay_stroke_record(engine, picture, view, stroke);
}

void c_app_state::play_engine_call(BrushEngine* engine, CPicture* picture, const c_engine_call& call)
{
    // An engine passed in has priority, and then no application is needed. Null selects the
    // application's engine, and the call throws when that is missing too.
    if (!engine)
        engine = brush_engine();
    if (!engine)
        throw "program error";
    paint::play_engine_call(*engine, picture, call);
}

// ---- c_tool_host --------------------------------------------------------------------------

void c_app_state::set_tool(int tool)
{
    tell_app([&](c_app0& a) { a.set_tool(tool); });
}

void c_app_state::notify_tool_mode(int tool, int what)
{
    tell_app([&](c_app0& a) { a.notify_tool_mode(tool, what); });
}

void c_app_state::refresh_cursor()
{
    tell_app([](c_app0& a) { a.refresh_cursor(); });
}

// The kind is stored with or without an application object.
void c_app_state::set_current_ruler(int kind)
{
    // The setting is written through the parameter's pointer, so the variable bound to it changes
    // at once. Any link may be absent (no settings, no such parameter, no bound variable); the
    // kind is then not stored, but the steps below still run.
    if (g_config)
        if (c_i_param* p = g_config->find_int_param(prm_id::ruler_kind))
            if (p->variable)
                *p->variable = kind;
    // Kind 0 also resets the engine's mode, while any other kind, 2 for example, leaves ruler_mode
    // as it was. This step makes no test for an application object, only for an engine.
    if (kind == 0)
        if (BrushEngine* engine = get_brush_engine())
            engine->ruler_mode = 0;
    // Told last, so that whoever is notified finds the new kind already stored.
    tell_app([&](c_app0& a) { a.notify_ruler(kind); });
}

void c_app_state::notify_rulers_toggled()
{
    tell_app([](c_app0& a) { a.notify_ruler_changed(); });
}

HCURSOR c_app_state::cursor(int kind)
{
    return ask_app([&](c_app0& a) { return a.get_cursor(kind); }, static_cast<HCURSOR>(nullptr));
}

int c_app_state::cursor_kind()
{
    return ask_app([](c_app0& a) { return a.last_cursor_kind(); }, 0);
}

// ---- c_client_registry --------------------------------------------------------------------

bool c_app_state::app_object_exists()
{
    return get_app() != nullptr;
}

void c_app_state::add_listener(AppListener* listener)
{
    tell_app([&](c_app0& a) { a.add_listener(listener); });
}

void c_app_state::remove_listener(AppListener* listener)
{
    // After the application's end a removal does nothing, so a client that outlives it can still
    // call this from its destructor.
    tell_app([&](c_app0& a) { a.remove_listener(listener); });
}

void c_app_state::add_idle_handler(c_idle_handler* handler)
{
    tell_app([&](c_app0& a) { a.add_idle_handler(handler); });
}

void c_app_state::remove_idle_handler(c_idle_handler* handler)
{
    tell_app([&](c_app0& a) { a.remove_idle_handler(handler); });
}

void c_app_state::add_idle_control(c_idle_control* control)
{
    tell_app([&](c_app0& a) { a.add_idle_control(control); });
}

void c_app_state::remove_idle_control(c_idle_control* control)
{
    tell_app([&](c_app0& a) { a.remove_idle_control(control); });
}

void c_app_state::add_idle_graphic(c_idle_control* control)
{
    // Takes the same type as add_idle_control but makes a different registration, so the compiler
    // does not catch a mix-up: pair it with remove_idle_graphic. The same holds for add_navi_ctrl
    // and add_sub_view_ctrl.
    tell_app([&](c_app0& a) { a.add_idle_graphic(control); });
}

void c_app_state::remove_idle_graphic(c_idle_control* control)
{
    tell_app([&](c_app0& a) { a.remove_idle_graphic(control); });
}

void c_app_state::add_navi_ctrl(c_view_ctrl* control)
{
    tell_app([&](c_app0& a) { a.add_navi_ctrl(control); });
}

void c_app_state::remove_navi_ctrl(c_view_ctrl* control)
{
    tell_app([&](c_app0& a) { a.remove_navi_ctrl(control); });
}

void c_app_state::add_navi_ui(c_navi_ui* client)
{
    tell_app([&](c_app0& a) { a.add_navi_ui(client); });
}

void c_app_state::remove_navi_ui(c_navi_ui* client)
{
    tell_app([&](c_app0& a) { a.remove_navi_ui(client); });
}

void c_app_state::add_sub_view_ctrl(c_view_ctrl* control)
{
    tell_app([&](c_app0& a) { a.add_sub_view_ctrl(control); });
}

void c_app_state::remove_sub_view_ctrl(c_view_ctrl* control)
{
    tell_app([&](c_app0& a) { a.remove_sub_view_ctrl(control); });
}

void c_app_state::add_timer_ui(c_timer_ui* client)
{
    tell_app([&](c_app0& a) { a.add_timer_ui(client); });
}

void c_app_state::remove_timer_ui(c_timer_ui* client)
{
    tell_app([&](c_app0& a) { a.remove_timer_ui(client); });
}

void c_app_state::post_message(c_app_message* message)
{
    // The caller gives the message up in both branches and must have made it with new, because
    // without an application it is deleted here. tell_app would not do: it would drop the call and
    // leak the message.
    if (c_app0* app = get_app())
        app->post_message(message);
    else
        delete message;
}

// ---- c_view_host --------------------------------------------------------------------------

int c_app_state::document_view_count()
{
    return ask_app([](c_app0& a) { return static_cast<int>(a.views().size()); }, 0);
}

void c_app_state::set_active_view(c_view* view)
{
    tell_app([&](c_app0& a) { a.set_active_view(view); });
}

void c_app_state::close_view(c_view* view)
{
    tell_app([&](c_app0& a) { a.close_view(view); });
}

void c_app_state::set_vec_prs_target(CanvasView* view, c_pen_points* stroke)
{
    // This reaches the current main window through the window manager, not the application object.
    // It stops quietly at the first missing link: no manager, no window, no panel, or a panel that
    // is not a QVecPrs. qobject_cast gives null for the last two.
    c_ui_mgr* windows = get_ui_mgr();
    TQuorvelForm* form = windows ? windows->current() : nullptr;
    if (auto* panel = form ? qobject_cast<QVecPrs*>(form->vec_prs_panel) : nullptr)
        panel->set_target(view, stroke);
}

void c_app_state::open_in_form(c_view* view)
{
    tell_app([&](c_app0& a) { a.open_in_form(view); });
}

void c_app_state::show_view_cursor(c_view* view, int kind)
{
    tell_app([&](c_app0& a) { a.show_view_cursor(view, kind); });
}

void c_app_state::sync_view(PicView* view)
{
    // The cast is also the filter: a null view or a view of another class gives null, and nobody
    // is told.
    if (auto* canvas = dynamic_cast<CanvasView*>(view))
        tell_app([&](c_app0& a) { a.notify_view_changed(canvas); });
}

void c_app_state::open_view(Pic* picture, int kind)
{
    tell_app([&](c_app0& a) { a.open_view(picture, kind); });
}

void c_app_state::new_form()
{
    tell_app([](c_app0& a) { a.new_form(); });
}

std::vector<CPicture*> c_app_state::open_pictures()
{
    // The list comes back by value, so a caller may open or close pictures while walking it. It
    // does not keep the pictures alive, though: a pointer in it may outlast its picture.
    return ask_app([](c_app0& a) { return a.pictures(); }, std::vector<CPicture*>());
}

bool c_app_state::save_picture(CPicture* picture)
{
    return ask_app([&](c_app0& a) { return a.save(picture); }, false);
}

int c_app_state::canvas_view_count(const CPicture* picture)
{
    return ask_app([&](c_app0& a) { return a.canvas_view_count(picture); }, 0);
}

bool c_app_state::docks_hidden()
{
    return ask_app([](c_app0& a) { return a.docks_hidden(); }, false);
}

void c_app_state::show_docks()
{
    tell_app([](c_app0& a) { a.show_docks(); });
}

// ---- c_command_host -----------------------------------------------------------------------

void c_app_state::exec_command(int id)
{
    tell_app([&](c_app0& a) { a.exec_command(id); });
}

bool c_app_state::is_command_enabled(int id)
{
    return ask_app([&](c_app0& a) { return a.is_command_enabled(id); }, false);
}

// ---- c_file_menu_host ---------------------------------------------------------------------

const TStringList* c_app_state::recent_files_list()
{
    return ask_app([](c_app0& a) { return static_cast<const TStringList*>(a.recent_files()); },
                   static_cast<const TStringList*>(nullptr));
}

const TStringList* c_app_state::recent_folders_list()
{
    return ask_app([](c_app0& a) { return static_cast<const TStringList*>(a.recent_folders()); },
                   static_cast<const TStringList*>(nullptr));
}

void c_app_state::new_picture_sized(int width, int height, double resolution)
{
    tell_app([&](c_app0& a) { a.new_picture_sized(width, height, resolution); });
}

void c_app_state::open_recent_file(const std::string& path)
{
    tell_app([&](c_app0& a) { a.open_recent_file(path); });
}

CPicture* c_app_state::open_file(const std::string& path)
{
    return ask_app([&](c_app0& a) { return a.open_file(path); }, static_cast<CPicture*>(nullptr));
}

void c_app_state::save_to_folder(const std::string& folder)
{
    tell_app([&](c_app0& a) { a.save_to_folder(folder); });
}

// ---- c_main_window_host -------------------------------------------------------------------

void c_app_state::on_idle(bool* done)
{
    // Without an application *done is left as it was, so the caller has to give it a value before
    // the call.
    tell_app([&](c_app0& a) { a.on_idle(done); });
}

void c_app_state::timer_tick()
{
    tell_app([](c_app0& a) { a.timer_tick(); });
}

void c_app_state::open_dropped_file(const std::string& path)
{
    tell_app([&](c_app0& a) { a.open_dropped_file(path); });
}

void c_app_state::key_down(int vk, int flags)
{
    tell_app([&](c_app0& a) { a.on_key_down(vk, flags); });
}

void c_app_state::key_up(int vk, int flags)
{
    tell_app([&](c_app0& a) { a.on_key_up(vk, flags); });
}

// ---- c_recorder_link ----------------------------------------------------------------------

bool c_app_state::recorder_enabled()
{
    return ask_app([](c_app0& a) { return a.recorder_enabled(); }, false);
}

void c_app_state::recorder_notify()
{
    tell_app([](c_app0& a) { a.recorder_notify(); });
}

// ---- c_layer_panel_host -------------------------------------------------------------------

const QPixmap* c_app_state::layer_pixmap(int index)
{
    // Asks get_paint_app, not get_app: the pictures belong to the finished application, so during
    // the earlier construction steps the answer is null although get_app already gives an object.
    c_paint_app* app = get_paint_app();
    return app ? app->layer_pixmap(index) : nullptr;
}

void c_app_state::open_layer_option_form(Layer* layer)
{
    tell_app([&](c_app0& a) { a.open_layer_option_form(layer); });
}

void c_app_state::open_channel_option_form(Pic* picture, AlphaChannel* channel)
{
    tell_app([&](c_app0& a) { a.open_channel_option_form(picture, channel); });
}

// ---- c_brush_set_host ---------------------------------------------------------------------

int c_app_state::open_brush_set_form(c_brush_set* set)
{
    return ask_app([&](c_app0& a) { return a.open_brush_set_form(set); }, 2);
}

int c_app_state::open_custom_brush_form(c_custom_brush* brush, const std::string& proposed)
{
    return ask_app([&](c_app0& a) { return a.open_custom_brush_form(brush, proposed); }, 2);
}

void c_app_state::message_hook(const std::string& text, std::intptr_t a, std::intptr_t b)
{
    tell_app([&](c_app0& app) { app.on_message(text, a, b); });
}

std::string c_app_state::library_folder(bool texture)
{
    return ask_app([&](c_app0& app) { return texture ? app.texture_folder : app.bitmap_folder; }, std::string());
}

void c_app_state::set_library_folder(bool texture, const std::string& folder)
{
    // The conditional yields the chosen field itself, not a copy, so the assignment writes into
    // the application. The parentheses are needed: without them the assignment would belong to the
    // last arm alone, and a texture folder would never be stored.
    tell_app([&](c_app0& app) { (texture ? app.texture_folder : app.bitmap_folder) = folder; });
}

void c_app_state::set_load_channel(AlphaChannel* channel)
{
    paint::set_load_channel(channel);
}

// ---- c_tool_seam --------------------------------------------------------------------------

bool c_app_state::alternate_action()
{
    c_tool_data* tools = get_tool_data();
    // The field counts only while there is no tool state, and this class does not copy it over.
    // After set_alternate_action(true) the answer is true; once the tool state exists, its own
    // value is returned whatever was set here. lasso_mode works the same way.
    return tools ? tools->alternate_action() : alternate_action_;
}

int c_app_state::lasso_mode()
{
    c_tool_data* tools = get_tool_data();
    return tools ? tools->lasso_mode() : lasso_mode_;
}

int c_app_state::selected_tool()
{
    c_tool_data* tools = get_tool_data();
    return tools ? tools->selected_tool() : 0;
}

int c_app_state::temporary_tool()
{
    c_tool_data* tools = get_tool_data();
    return tools ? tools->temporary_tool() : 0;
}

int c_app_state::brush_draw_mode()
{
    c_tool_data* tools = get_tool_data();
    // The fallback is 1, for freehand strokes, not 0 as for the two tool numbers above.
    return tools ? tools->brush_mode() : 1;
}

// ---- c_stroke_source and c_color_source ---------------------------------------------------

bool c_app_state::current_brush(c_stroke_brush& brush)
{
    return current_stroke_brush(brush);
}

Rgb c_app_state::select_color()
{
    ColorMgr* colors = get_color_mgr();
    return colors ? colors->get_rgb() : Rgb(0, 0, 0);
}

Rgb c_app_state::back_color()
{
    ColorMgr* colors = get_color_mgr();
    return colors ? colors->get_other_rgb() : Rgb(255, 255, 255);
}

bool c_app_state::transparent_color()
{
    ColorMgr* colors = get_color_mgr();
    // The field set here answers only while there is no colour model; layer_mask_color follows the
    // same rule, with 255 until another gray is set.
    return colors ? colors->transparent() : transparent_;
}

int c_app_state::layer_mask_color()
{
    ColorMgr* colors = get_color_mgr();
    return colors ? colors->layer_mask_color() : layer_mask_gray_;
}

// ---- c_script_seam: the plug-ins --------------------------------------------------------------

std::string c_app_state::plugin_for_tool(const std::string& tool)
{
    return routed_plugin_for_tool(tool);
}

void c_app_state::plugin_tool_lbdown(const std::string& tool, int x, int y, int flags)
{
    // Press, drag and release each carry the tool's name, because this class keeps no note of
    // which plug-in took the press. Callers have to pass the same name throughout a drag.
    routed_tool_lbdown(tool, x, y, flags);
}

void c_app_state::plugin_tool_lbdrag(const std::string& tool, int x, int y, int flags)
{
    routed_tool_lbdrag(tool, x, y, flags);
}

void c_app_state::plugin_tool_lbup(const std::string& tool, int x, int y, int flags)
{
    routed_tool_lbup(tool, x, y, flags);
}

void c_app_state::plugins_on_form_create()
{
    routed_form_create();
}

c_app_state& app_state()
{
    // Never destroyed: pictures and layers that static objects hold unregister through it at
    // exit, whatever the order of destruction.
    static c_app_state* state = new c_app_state;
    return *state;
}

void put_app_state(c_seams& table)
{
    c_app_state& state = app_state();
    // Each assignment converts to a different base class, and the bases lie at different addresses
    // inside the object. The compiler adjusts the pointer for each slot, so the slots must not be
    // filled by a cast from one shared address. The tool, stroke, colour and script interfaces are
    // not installed here.
    table.pools = &state;
    table.program = &state;
    table.registries = &state;
    table.document = &state;
    table.replay = &state;
    table.tool_host = &state;
    table.clients = &state;
    table.views = &state;
    table.command_host = &state;
    table.file_menu = &state;
    table.main_window = &state;
    table.recorder = &state;
    table.layer_panel = &state;
    table.brush_sets = &state;
}

// ---- Scripts ------------------------------------------------------------------------------------

bool c_app_state::script_menu_titles(std::vector<std::string>& titles)
{
    return qas::script_menu_titles(titles);
}

void c_app_state::resume_script(CanvasView*)
{
    // The view is ignored: the host is asked to resume its waiting script, whichever view the call
    // is about.
    if (qas::n_angel_script* host = qas::script_host())
        host->resume_waiting_script();
}

void c_app_state::canvas_closing(CanvasView* view)
{
    qas::canvas_view_closing(view);
}

} // namespace paint
