#include "app/app_object.h"
#include "app/key_form.h"

#include "app/a_pic.h"
#include "app/app_impl.h"
#include "app/app_parts.h"
#include "app/app_resources.h"
#include "app/clipboard_exchange.h"
#include "app/document_commands.h"
#include "app/cmd_info.h"
#include "app/line_lists.h"
#include "seams/app/show_message.h"
#include "seams/app/zoom_list.h"
#include "app/recorder.h"
#include "brush/brush_engine.h"
#include "brush/brush_mgr.h"
#include "brush/brush_options.h"
#include "document/stroke_source.h"
#include "document/picture.h"
#include "document/temp_files.h"
#include "foundation/config.h"
#include "foundation/params_table.h"
#include "foundation/files.h"
#include "foundation/save_report.h"
#include "foundation/string_list.h"
#include "foundation/tool_ids.h"
#include "platform/debug_output.h"
#include "platform/window.h"
#include "platform/winuser.h"
#include "raster/layer.h"
#include "raster/tile_mgr.h"
#include "scripting/plugin.h"
#include "scripting/script_host.h"
#include "seams/tools/tool_cursor.h"
#include "seams/tools/tool_seam.h"
#include "tools/tool_data.h"
#include "ui/mainwindow/document_forms.h"
#include "ui/widgets/controls/brush_set_forms.h"
#include "ui/mainwindow/main_form.h"
#include "ui/mainwindow/pages.h"
#include "ui/mainwindow/file_dialogs.h"
#include "ui/mainwindow/ui_mgr.h"
#include "ui/panels/vec_prs.h"
#include "color/color_mgr.h"
#include "seams/app/canvas_registry.h"
#include "seams/app/pic_registry.h"
#include "view/c_view.h"
#include "view/canvas_view.h"

#include <QApplication>

#include <algorithm>
#include <optional>

namespace paint {

namespace {
CApp* g_capp = nullptr;
c_app0* g_app = nullptr;
c_paint_app* g_paint_app = nullptr;

// The window the clipboard is opened with: the current main window, null without one.
HWND current_main_window()
{
    c_ui_mgr* ui = get_ui_mgr();
    return ui && ui->current() ? platform::window_of_widget(ui->current()) : nullptr;
}

// A dialog of the application, when widgets can be made.
template <class Form>
std::unique_ptr<Form> make_form()
{
    return std::unique_ptr<Form>(qobject_cast<QApplication*>(QCoreApplication::instance()) ? new Form : nullptr);
}

template <class T>
void append_once(std::vector<T*>& list, T* item)
{
    if (item && std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

// Clears the member before deleting what it held, so that nothing reached during the
// destructor finds the object half gone.
template <class T>
void delete_member(T*& member)
{
    T* item = member;
    member = nullptr;
    delete item;
}

template <class T>
void remove_item(std::vector<T*>& list, T* item)
{
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end())
        list.erase(it);
}
} // namespace

c_app0* get_app()
{
    return g_app;
}

c_paint_app* get_paint_app()
{
    return g_paint_app;
}

// ---- CApp ---------------------------------------------------------------------------------

CApp::CApp(c_app_parts& parts) : parts_(parts)
{
    parts_.step("app_base");
    g_capp = this;
}

CApp::~CApp()
{
    if (g_capp == this)
        g_capp = nullptr;
}

void CApp::add_listener(AppListener* listener)
{
    append_once(listeners_, listener);
}

void CApp::remove_listener(AppListener* listener)
{
    remove_item(listeners_, listener);
}

// ---- Construction -------------------------------------------------------------------------
//
// Members first (the lists, registries, the resource registry, null singletons, the five
// key-binding tables), then the body below.  Every step is reported by name before it runs.

c_app0::c_app0(c_app_parts& parts)
    : CApp(parts), canvas_size_form_(make_form<c_canvas_size_form>()),
      select_expand_form_(make_form<c_select_expand_form>()), brush_set_form_(make_form<c_brush_set_form>()),
      custom_brush_form_(make_form<c_custom_brush_form>()), layer_option_form_(make_form<c_layer_option_form>()),
      channel_option_form_(make_form<c_channel_option_form>()), file_dialog_(new c_qv_save_dialog("file_dialog")),
      resources_(new c_app_resource), clipboard_(new c_clipboard_exchange(current_main_window))
{
    try {
        build();
    } catch (...) {
        shut_down();
        throw;
    }
}

void c_app0::build()
{
    program_dir_ = parts_.program_dir();

    // 8: the application becomes reachable.
    parts_.step("app_pointer");
    g_app = this;
    // The brush stamp and the canvas division hold for the run only: every start begins without.
    brush_stamp = 0;
    pattern_tiling_mode = 0;

    // 9 to 11: the line lists.
    parts_.step("zoom_list");
    zoom_list_ = load_zoom_list(program_dir_);
    set_zoom_list(zoom_levels(zoom_list_));
    parts_.step("brush_size_list");
    brush_sizes_ = load_brush_size_list(program_dir_);
    parts_.step("recent_lists");
    recent_files_ = load_line_list(program_dir_, "\\config\\recent_files.txt");
    recent_folders_ = load_line_list(program_dir_, "\\config\\recent_folders.txt");

    // 12: the settings, their parameters and the command table with its shortcut file.
    parts_.step("config");
    config_ = parts_.create_config(program_dir_);

    // 13: the tool state and its modifier-key bindings.
    parts_.step("tool_data");
    tool_data_ = parts_.create_tool_data();
    // 14: the colour model.
    parts_.step("color_mgr");
    color_mgr_ = parts_.create_color_mgr();
    // 15: the brush manager, which loads the brush library.
    parts_.step("brush_mgr");
    brush_mgr_ = parts_.create_brush_mgr();

    // 16: the colour tile pool, then the one-channel pool.
    parts_.step("tile_mgrs");
    tile_mgr_ = parts_.create_tile_mgr();
    sc_tile_mgr_ = parts_.create_sc_tile_mgr();

    // 17: the undo swap-file manager.
    parts_.step("temp_files");
    temp_files_ = new c_temp_files;
    // 18: the alpha-combining table: the compositor's tables are built with the program.
    parts_.step("alpha_table");
    // 19: the brush engine.
    parts_.step("brush_engine");
    brush_engine_ = parts_.create_brush_engine();
    // 20: the key-binding tables, filled and loaded.
    parts_.step("key_cmds");
    init_key_cmds();

    // 21: the application's listener with the cursors, registered with the colour model.
    parts_.step("app_impl");
    app_impl_ = new c_app_impl(this, program_dir_ + "\\cursor");
    parts_.attach_color_listener(app_impl_);

    // 22: the brush engine paints in the active colour; the application's listener keeps it
    // in step from now on.
    parts_.step("paint_color");
    if (brush_engine_)
        brush_engine_->set_paint_color(get_select_color());
    // 23: the plug-in manager, which loads the plug-in.
    parts_.step("plugin_mgr");
    plugin_mgr_ = parts_.create_plugin_mgr(program_dir_);

    // 24: the window manager.
    parts_.step("ui_mgr");
    ui_mgr_ = parts_.create_ui_mgr();

    // 25: the script host.  Without it the program runs without scripting (and without a
    // script menu).
    parts_.step("script_host");
    try {
        script_host_ = new qas::n_angel_script;
    } catch (...) {
        script_host_ = nullptr;
        OutputDebugStringA("scripting is off: the script engine could not be set up\n");
    }
}

c_paint_app::c_paint_app(c_app_parts& parts) : c_app0(parts)
{
    // 26: the layer icons.
    parts_.step("layer_icons");
    load_layer_icons(program_dir(), layer_icons_);
    // 27: the start-up hook, which does nothing.
    parts_.step("init_hook");
    // 28
    parts_.step("paint_app_pointer");
    g_paint_app = this;
}

// ---- Destruction --------------------------------------------------------------------------

c_paint_app::~c_paint_app()
{
    if (g_paint_app == this)
        g_paint_app = nullptr;
    parts_.step("layer_icons");
    for (int i = 3; i >= 0; --i)
        layer_icons_[i] = QPixmap();
}

c_app0::~c_app0()
{
    shut_down();
}

void c_app0::run_down_step(const char* name, void (*action)(c_app0&)) noexcept
{
    // A step that fails (a settings file that cannot be written) is one debug line; shutdown
    // goes on with the next step.
    try {
        parts_.step(name);
        action(*this);
    } catch (...) {
        OutputDebugStringA((std::string("shutdown step failed: ") + name + "\n").c_str());
    }
}

void c_app0::shut_down() noexcept
{
    // The settings, lists, brushes and key bindings are written below: the files that cannot
    // be are named together in one message after step 16.
    std::optional<c_save_report_batch> failed_writes;
    failed_writes.emplace();
    // 1: the plug-in manager: the plug-in cleans up while windows and pictures still exist.
    // 2: the script host.
    run_down_step("plugin_mgr", [](c_app0& a) { delete_member(a.plugin_mgr_); });
    run_down_step("script_host", [](c_app0& a) { delete_member(a.script_host_); });
    // 3: the window manager with its windows, the key settings window first.
    run_down_step("ui_mgr", [](c_app0& a) {
        // The key settings window edits the key tables, which go next.
        delete_member(a.key_form_);
        delete_member(a.ui_mgr_);
    });
    // 4: the application's listener leaves the colour model before it goes, so that a colour
    // change during the rest of shutdown cannot reach it.
    run_down_step("app_impl", [](c_app0& a) {
        c_app_impl* impl = a.app_impl_;
        a.app_impl_ = nullptr;
        if (impl)
            a.parts_.detach_color_listener(impl);
        delete impl;
    });
    // 5: the key-binding tables are written and emptied.
    run_down_step("key_cmds", [](c_app0& a) { a.save_key_cmds(); });
    // 6: the blend functions.
    run_down_step("blend_funcs", [](c_app0& a) { a.blend_funcs_.clear(); });
    // 7: the brush engine; 8: the own clip; 9: the swap-file manager
    // with every swap file.
    run_down_step("brush_engine", [](c_app0& a) { delete_member(a.brush_engine_); });
    run_down_step("clipboard", [](c_app0& a) { a.clipboard_.reset(); });
    run_down_step("temp_files", [](c_app0& a) { delete_member(a.temp_files_); });
    // Views and pictures still waiting for an idle pass go before the pools their tiles
    // come from.
    run_down_step("views", [](c_app0& a) {
        std::vector<c_view*> views;
        views.swap(a.views_);
        views.insert(views.end(), a.views_to_delete_.begin(), a.views_to_delete_.end());
        a.views_to_delete_.clear();
        a.active_view_ = nullptr;
        for (c_view* v : views)
            delete v;
        std::vector<CPicture*> pictures;
        pictures.swap(a.pictures_);
        pictures.insert(pictures.end(), a.pictures_to_delete_.begin(), a.pictures_to_delete_.end());
        a.pictures_to_delete_.clear();
        for (CPicture* p : pictures)
            delete p;
        for (c_app_message* m : a.messages_)
            delete m;
        a.messages_.clear();
    });
    // 10: the one-channel pool, then the colour pool.
    run_down_step("tile_mgrs", [](c_app0& a) {
        delete_member(a.sc_tile_mgr_);
        delete_member(a.tile_mgr_);
    });
    // 11 to 13: the brush manager (which writes the tool brush file), the colour model (which
    // writes its settings), the tool state (which writes its stroke modes).
    run_down_step("brush_mgr", [](c_app0& a) { delete_member(a.brush_mgr_); });
    run_down_step("color_mgr", [](c_app0& a) { delete_member(a.color_mgr_); });
    run_down_step("tool_data", [](c_app0& a) { delete_member(a.tool_data_); });
    // 14: the settings, which write their files and the shortcut file.
    run_down_step("config", [](c_app0& a) {
        c_config* c = a.config_;
        a.config_ = nullptr;
        if (g_config == c)
            g_config = nullptr;
        delete c;
    });
    // 15: the recent lists, trimmed and written.
    run_down_step("recent_lists", [](c_app0& a) { a.save_recent_lists(); });
    // 16: the brush sizes, then the zoom levels.
    run_down_step("line_lists", [](c_app0& a) {
        delete_member(a.brush_sizes_);
        delete_member(a.zoom_list_);
        set_zoom_list({});
    });
    // The message box still has its program here.
    failed_writes.reset();
    // 17: the application is gone for everyone else.
    run_down_step("app_pointer", [](c_app0& a) {
        if (g_app == &a)
            g_app = nullptr;
    });
    // 18: the members, in reverse order of construction, then CApp.
}

bool c_app0::recorder_enabled()
{
    return ::recorder_enabled();
}

void c_app0::recorder_notify()
{
    ::recorder_notify();
}

void c_app0::save_recent_lists()
{
    TStringList* files = recent_files_;
    TStringList* folders = recent_folders_;
    recent_files_ = nullptr;
    recent_folders_ = nullptr;
    std::unique_ptr<TStringList> hold_files(files);
    std::unique_ptr<TStringList> hold_folders(folders);
    if (program_dir_.empty())
        return;
    const std::string files_path = program_dir_ + "\\config\\recent_files.txt";
    const std::string folders_path = program_dir_ + "\\config\\recent_folders.txt";
    if (files)
        write_or_report(files_path, [&] { trim_and_save(files, files_path, 10); });
    if (folders)
        write_or_report(folders_path, [&] { trim_and_save(folders, folders_path, 6); });
}

// ---- Views and pictures -------------------------------------------------------------------

void c_app0::add_view(c_view* view)
{
    if (!view)
        return;
    append_once(views_, view);
    append_once(pictures_, view->picture());
}

CPicture* c_app0::get_active_cpicture() const
{
    return get_view_picture(active_view_);
}

Pic* c_app0::active_pic()
{
    return dynamic_cast<Pic*>(get_active_cpicture());
}

CanvasView* c_app0::active_canvas_view()
{
    return get_view_canvas_view(active_view_);
}

void c_app0::set_active_view(c_view* view)
{
    for (c_view_ctrl* c : navi_ctrls_)
        c->set_view(view);
    for (c_view_ctrl* c : sub_view_ctrls_)
        c->set_view(view);
    // The navigator clients read the view that is active once it is.
    const auto tell_navi_clients = [this] {
        for (c_navi_ui* c : std::vector<c_navi_ui*>(navi_uis_))
            c->active_view_changed();
    };
    CPicture* picture = get_view_picture(view);
    for (AppListener* l : std::vector<AppListener*>(listeners_))
        l->on_active_picture_changed(picture);
    if (view == active_view_) {
        tell_navi_clients();
        return;
    }
    // The old canvas view drops its tool here once canvas views exist.
    CPicture* old_picture = get_view_picture(active_view_);
    if (picture != old_picture) {
        if (old_picture)
            old_picture->release_display();
        if (picture)
            picture->prepare_display();
    }
    active_view_ = view;
    tell_navi_clients();
    if (!view)
        return;
    show_picture_title(picture);
    auto it = std::find(views_.begin(), views_.end(), view);
    if (it != views_.end()) {
        views_.erase(it);
        views_.push_back(view);
    }
    // The new canvas view takes the effective tool here once canvas views exist.
}

void c_app0::close_view(c_view* view)
{
    if (!view)
        return;
    auto it = std::find(views_.begin(), views_.end(), view);
    if (it == views_.end())
        return;
    views_.erase(it);
    views_to_delete_.push_back(view);
    // A view closed without its window manager's close still has its page: the page goes
    // first, so that nothing shows the view once it is deleted.
    if (ui_mgr_)
        if (TQuorvelForm* form = ui_mgr_->find_form_of_view(view)) {
            form->pages()->remove_page(form->page_of_view(view));
            form->pages()->release_removed(view);
        }
    // A view closed while active (its page gone without activating another) must not stay
    // active, nor followed by the navigators and layer views, once the idle pass deletes it.
    if (view == active_view_)
        set_active_view(nullptr);
    // Scripts and the plug-in reach a closed view no more, nor its picture once no view shows
    // it (nor that picture's layers): the idle pass deletes them later, and nothing may paint
    // into them meanwhile.
    if (CanvasView* canvas = get_view_canvas_view(view))
        app_unregister_canvas(canvas->registry_index);
    CPicture* picture = view->picture();
    const bool shown = std::any_of(views_.begin(), views_.end(), [picture](c_view* v) { return v->picture() == picture; });
    if (picture && !shown) {
        auto p = std::find(pictures_.begin(), pictures_.end(), picture);
        if (p != pictures_.end()) {
            pictures_.erase(p);
            pictures_to_delete_.push_back(picture);
            app_unregister_pic(picture->registry_index);
        }
    }
    // Views mirrored to the closed one lose the link here once canvas views exist.
    // The vector-pressure panels let the view go before the idle pass deletes it.
    QVecPrs::forget_view(get_view_canvas_view(view));
}

CPicture* c_app0::find_open_picture(const std::string& path) const
{
    const std::string full = full_path(path);
    for (CPicture* p : pictures_) {
        std::string folder = p->folder;
        if (folder.empty() || folder.back() != '\\')
            folder += '\\';
        if (folder + p->file_name == full)
            return p;
    }
    return nullptr;
}

a_pic* c_app0::pic_entry(int index)
{
    if (index < 0 || index >= static_cast<int>(pic_registry_.entries.size()))
        return nullptr;
    if (static_cast<int>(pic_entries_.size()) <= index)
        pic_entries_.resize(static_cast<std::size_t>(index) + 1);
    auto& entry = pic_entries_[static_cast<std::size_t>(index)];
    if (!entry)
        entry.reset(new a_pic(&pic_registry_, index));
    return entry.get();
}

// ---- Tools and cursors --------------------------------------------------------------------

void c_app0::set_tool(int tool)
{
    if (tool_data_)
        tool_data_->set_selected_tool(tool);
    set_cursor_kind(tool_cursor(tool));
    if (Pic* p = active_pic())
        if (is_pixel_or_spuit_tool(tool))
            p->commit_floating();
    // The active canvas view takes the tool here once canvas views exist.
    for (AppListener* l : std::vector<AppListener*>(listeners_))
        l->on_tool_changed(tool);
}

void c_app0::notify_tool_mode(int tool, int what)
{
    for (AppListener* l : std::vector<AppListener*>(listeners_))
        l->on_tool_mode_changed(tool, what);
}

void c_app0::notify_view_changed(CanvasView* view)
{
    // The navigator clients follow the active view only.
    if (view && view == active_canvas_view())
        for (c_navi_ui* c : std::vector<c_navi_ui*>(navi_uis_))
            c->view_changed();
    for (AppListener* l : std::vector<AppListener*>(listeners_))
        l->on_view_changed(view);
}

void c_app0::notify_ruler(int kind)
{
    for (AppListener* l : std::vector<AppListener*>(listeners_))
        l->on_ruler_changed(kind);
}

void c_app0::notify_ruler_changed()
{
    for (AppListener* l : std::vector<AppListener*>(listeners_))
        l->on_rulers_toggled();
}

void c_app0::replay_stroke(BrushEngine* engine, Pic* picture, CanvasView* view, c_pen_points* stroke)
{
    if (!engine)
        engine = brush_engine_;
    if (!engine)
        throw "program error";
    engine->replay_stroke(picture, view, stroke);
}

c_vec_object* c_app0::replay_stroke_record(BrushEngine* engine, Pic* picture, CanvasView* view,
                                           c_pen_points* stroke)
{
    if (!engine)
        engine = brush_engine_;
    if (!engine)
        throw "program error";
    return engine->replay_stroke_record(picture, view, stroke);
}

void c_app0::refresh_cursor()
{
    set_cursor_kind(tool_cursor(::get_effective_tool()));
}

void c_app0::set_cursor_kind(int kind)
{
    cursor_kind_ = kind;
    // Over a hidden current layer the layer-editing tools show the no-paint cursor, unless
    // prm_id::hide_no_paint_cursor turns that cursor off.
    const c_b_param* no_paint_off = config_ ? config_->find_bool_param(prm_id::hide_no_paint_cursor) : nullptr;
    const bool hide_no_paint = no_paint_off && no_paint_off->variable && *no_paint_off->variable;
    for (c_view* v : views_) {
        int k = kind;
        if (CPicture* p = v->picture()) {
            Layer* layer = p->get_current_layer();
            if (layer && !layer->visible && !hide_no_paint && is_layer_edit_tool(::get_effective_tool()))
                k = 3;
        }
        v->set_cursor(k);
    }
    // The main windows show the kind too: the views' pages lie inside them.
    if (ui_mgr_)
        for (TQuorvelForm* form : ui_mgr_->forms())
            form->set_cursor(kind);
}

HCURSOR c_app0::get_cursor(int kind) const
{
    return app_impl_ ? app_impl_->get_cursor(kind) : nullptr;
}

// ---- Lists --------------------------------------------------------------------------------

void c_app0::add_idle_handler(c_idle_handler* handler)
{
    append_once(idle_handlers_, handler);
}
void c_app0::remove_idle_handler(c_idle_handler* handler)
{
    remove_item(idle_handlers_, handler);
}
void c_app0::add_idle_control(c_idle_control* control)
{
    append_once(idle_controls_, control);
}
void c_app0::remove_idle_control(c_idle_control* control)
{
    remove_item(idle_controls_, control);
}
void c_app0::add_idle_graphic(c_idle_control* control)
{
    append_once(idle_graphics_, control);
}
void c_app0::remove_idle_graphic(c_idle_control* control)
{
    remove_item(idle_graphics_, control);
}
void c_app0::add_navi_ctrl(c_view_ctrl* control)
{
    append_once(navi_ctrls_, control);
}
void c_app0::remove_navi_ctrl(c_view_ctrl* control)
{
    remove_item(navi_ctrls_, control);
}
void c_app0::add_navi_ui(c_navi_ui* client)
{
    append_once(navi_uis_, client);
}
void c_app0::remove_navi_ui(c_navi_ui* client)
{
    remove_item(navi_uis_, client);
}
void c_app0::add_sub_view_ctrl(c_view_ctrl* control)
{
    append_once(sub_view_ctrls_, control);
}
void c_app0::remove_sub_view_ctrl(c_view_ctrl* control)
{
    remove_item(sub_view_ctrls_, control);
}
void c_app0::add_timer_ui(c_timer_ui* client)
{
    append_once(timer_uis_, client);
}
void c_app0::remove_timer_ui(c_timer_ui* client)
{
    remove_item(timer_uis_, client);
}
void c_app0::post_message(c_app_message* message)
{
    if (message)
        messages_.push_back(message);
}

// ---- Messages, commands, files ------------------------------------------------------------

int c_app0::message_box(const std::string& caption, const std::string& text, int flags)
{
    return MessageBoxA(nullptr, text.c_str(), caption.c_str(), static_cast<UINT>(flags));
}

void c_app0::set_main_window_title(const std::string& text)
{
    if (ui_mgr_ && ui_mgr_->current())
        ui_mgr_->current()->setWindowTitle(QString::fromLocal8Bit(text.c_str()));
}

void c_app0::show_picture_title(const CPicture* picture)
{
    set_main_window_title(picture_title(picture) + " - " + product_title());
}

void c_app0::open_files(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths)
        open_dropped_file(path);
}

void c_app0::open_dropped_file(const std::string& path)
{
    try {
        open_file(path);
    } catch (...) {
        OutputDebugStringA(("open failed: " + path + "\n").c_str());
        show_message("Unknown Error", MB_ICONERROR);
    }
}

} // namespace paint

bool view_list_has_pic(const std::vector<paint::c_view*>& views, const paint::CPicture* picture)
{
    return std::any_of(views.begin(), views.end(), [picture](paint::c_view* v) { return v->picture() == picture; });
}

int count_views_of_pic(const paint::CPicture* picture)
{
    paint::c_app0* app = paint::get_app();
    if (!app)
        return 0;
    const auto& views = app->views();
    return static_cast<int>(std::count_if(views.begin(), views.end(), [picture](paint::c_view* v) { return v->picture() == picture; }));
}


std::string strip_extension(const std::string& path)
{
    const size_t dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(0, dot);
}

namespace paint {

void c_app0::open_in_form(c_view* view)
{
    if (ui_mgr_)
        ui_mgr_->open_in_form(view);
}

void c_app0::show_view_cursor(c_view* view, int kind)
{
    if (!ui_mgr_)
        return;
    if (TQuorvelForm* form = ui_mgr_->find_form_of_view(view))
        form->set_cursor(kind);
}

} // namespace paint

namespace paint {

int c_app0::canvas_view_count(const CPicture* picture)
{
    return static_cast<int>(std::count_if(views_.begin(), views_.end(), [picture](c_view* v) {
        return v->picture() == picture && v->canvas_view();
    }));
}

void c_app0::show_docks()
{
    docks_hidden_ = false;
    if (ui_mgr_)
        ui_mgr_->restore_docks_all();
}

void c_app0::hide_docks()
{
    docks_hidden_ = true;
    if (ui_mgr_)
        ui_mgr_->stash_docks_all();
}

void c_app0::new_form()
{
    if (ui_mgr_)
        ui_mgr_->create_form(-1);
}

} // namespace paint
