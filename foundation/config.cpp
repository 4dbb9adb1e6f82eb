/*
 * Brings the settings into variables at start-up and writes them back when the c_config object is
 * destroyed. load registers the parameters, fills the file objects and then copies the main file's
 * stored values into the variables that the parameter records point to. The destructor runs that
 * path in reverse: variables into the main file object, then file objects to disk. A step run
 * through guarded can fail without stopping the steps after it, and whether a file was readable
 * decides whether it is written back. The ui_config functions at the end read through g_config and
 * return the default while it is null.
 */
#include "foundation/config.h"

#include "foundation/app_config.h"
#include "foundation/config_file.h"
#include "foundation/params.h"
#include "foundation/save_report.h"
#include "foundation/strings.h"

#include "seams/app/app_seam.h"
#include "foundation/config_files.h"

#include <climits>
#include <cmath>
#include <exception>
#include <new>

namespace paint {

c_config* g_config = nullptr;
int* g_layer_opacity_display = nullptr;
bool g_dev_mode = false;

namespace {
const char* const MAIN_FILE = "\\config\\qv.cfg";
const char* const LAYOUT_FILE = "\\config\\layout.cfg";
const char* const LAYOUT_1280_FILE = "\\config\\layout1280.cfg";
const char* const LAYOUT_1024_FILE = "\\config\\layout1024.cfg";
const char* const UI_FILE = "\\config\\ui.cfg";
const char* const OPTIONS_FILE = "\\qvconfig\\qvconfig.cfgb";
const char* const CONFIG2_FILE = "\\config\\config2.cfg";
const char* const LAYER_OPACITY_KEY = "layer_opacity_display";

void log_failure(const std::string& what, const char* reason)
{
    debug_print_line("settings: " + what + ": " + (reason ? reason : "failed"));
}

// Runs one step of loading or saving.  A step that fails (a value that is not a number, a file
// that exists but cannot be read or written) is reported on the debug output and skipped, so
// that start-up and shutdown go on; running out of memory is not handled here.
template <class F>
bool guarded(const std::string& what, F step)
{
    try {
        step();
        return true;
    } catch (const std::bad_alloc&) {
        // Has to stand before the std::exception handler, which would otherwise take it, since
        // bad_alloc derives from that class. A type that no handler here matches, such as
        // qv_bad_alloc, leaves guarded as well.
        throw;
    } catch (const std::exception& e) {
        log_failure(what, e.what());
    } catch (const char* text) {
        // Plain string literals are thrown too, as set_param does with "error"; they do not derive
        // from std::exception and need a handler of their own.
        log_failure(what, text);
    }
    return false;
}
} // namespace

c_config::c_config() : c_config(get_app_dir())
{
}

// The file pointers stay null until load runs, and the destructor tests them, so an object that
// was never loaded writes no file.
c_config::c_config(const std::string& app_dir)
    : scroll_step(0), app_dir_(app_dir), commands_(nullptr), main_(nullptr), layout_(nullptr),
      ui_(nullptr), options_(nullptr), save_main_(true), save_layout_(true)
{
}

void c_config::load()
{
    // Comes first because load_params walks the registered lists; a parameter added after load
    // would stay at its default instead of taking its stored value.
    register_params();

    main_ = new c_config_file(700);
    options_ = new c_config_file(703);
    layout_ = new c_config_file(701);
    ui_ = new c_config_file(702);
    // Published while still empty, so code that goes through get_main_config_file sees defaults
    // until the loads below have run.
    set_app_config_files(main_, layout_);

    if (!g_layer_opacity_display)
        g_layer_opacity_display = new int(0);
    // A newly allocated mode is 0, and load_config2 leaves it at that when config2.cfg is absent
    // or has no usable number.
    load_config2(*g_layer_opacity_display);

    // A file that exists but cannot be read keeps its defaults for this run and is left as it
    // is at shutdown rather than overwritten with them.
    save_main_ = guarded(MAIN_FILE, [&] { main_->load(path(MAIN_FILE)); });
    // Needs no guarded, because load_binary catches read failures itself, shows a message and
    // returns false.
    options_->load_binary(path(OPTIONS_FILE));
    set_app_options_file(options_);
    g_dev_mode = main_->get_int_or("dev_mode", 0) != 0;
    save_layout_ = guarded(LAYOUT_FILE, [&] { layout_->load(path(LAYOUT_FILE)); });
    guarded(UI_FILE, [&] { ui_->load(path(UI_FILE)); });

    // save_layout_ is still true when layout.cfg is merely absent, since load then returns false
    // without throwing. A layout.cfg that exists but failed to load skips the fallbacks.
    if (!layout_->is_loaded() && save_layout_) {
        int width = 0, height = 0;
        settings_screen_size(width, height);
        // A 1280x1024 screen tries the larger layout first; 1280x800 fails the height test and
        // goes straight to the 1024 file; 800x600 gets neither.
        if (width >= 1280 && height >= 1024)
            guarded(LAYOUT_1280_FILE, [&] { layout_->load(path(LAYOUT_1280_FILE)); });
        // Tested again so that this file is used only when the larger layout was not tried, is
        // absent or could not be read.
        if (!layout_->is_loaded() && width >= 1024 && height >= 768)
            guarded(LAYOUT_1024_FILE, [&] { layout_->load(path(LAYOUT_1024_FILE)); });
    }

    load_params();

    // Fetched outside guarded, so missing operations end load with an exception, whereas a failing
    // create only leaves commands_ null and the keys without commands.
    const c_command_table_ops& ops = command_table_ops();
    guarded("\\config\\key.txt", [&] { commands_ = ops.create(app_dir_); });

    scroll_step = 100;
}

c_config::~c_config()
{
    if (commands_) {
        // The member is cleared before the table goes, so a key lookup made during the destruction
        // gets NO_COMMAND instead of a half-destroyed table.
        c_cmd_info_list* table = commands_;
        commands_ = nullptr;
        // The operations that made the table; they stay installed while it lives.
        if (const c_command_table_ops* ops = seams().commands)
            guarded("\\config\\key.txt", [&] { ops->destroy(table); });
    }
    // A file that cannot be written keeps its old content, and the user is told.
    if (main_) {
        // Must precede the save of main_, which writes what this copies in. When save_main_ is
        // false the values reach the file object in memory and go no further.
        save_params();
        if (save_layout_)
            write_or_report(path(LAYOUT_FILE), [&] { layout_->save(path(LAYOUT_FILE)); });
        if (save_main_)
            write_or_report(path(MAIN_FILE), [&] { main_->save(path(MAIN_FILE)); });
    }
    if (g_layer_opacity_display) {
        if (main_)
            write_or_report(path(CONFIG2_FILE), [&] { save_config2(*g_layer_opacity_display); });
        delete g_layer_opacity_display;
        g_layer_opacity_display = nullptr;
    }
    // The published pointers are withdrawn before the objects are deleted, but only while they
    // still refer to this object's files; another c_config may have published its own since.
    if (main_ && get_main_config_file() == main_)
        set_app_config_files(nullptr, nullptr);
    if (options_ && app_options_file() == options_)
        set_app_options_file(nullptr);
    delete main_;
    delete layout_;
    delete ui_;
    delete options_;
    main_ = layout_ = ui_ = options_ = nullptr;
    delete_all_params();
}

// Deletes the records only; the variables they point to belong to the code that registered them.
// The destructor calls this last because save_params still reads the records.
void c_config::delete_all_params()
{
    delete_all(double_params_);
    delete_all(int_params_);
    delete_all(bool_params_);
    delete_all(string_params_);
}

int c_config::command_for_key(int vk, bool ctrl, bool shift, bool alt) const
{
    if (!commands_)
        return NO_COMMAND;
    // c_key_mods is filled by position in the order alt, shift, ctrl, the reverse of this method's
    // parameters: Ctrl+S gives {0, 0, 1}.
    c_key_mods mods = {static_cast<unsigned char>(alt ? 1 : 0), static_cast<unsigned char>(shift ? 1 : 0),
                       static_cast<unsigned char>(ctrl ? 1 : 0)};
    return command_table_ops().find_id(commands_, make_key_combo(mods, vk));
}

const c_key_combo* command_keys(int id)
{
    // Tested before the operations are fetched, because command_table_ops throws when none are
    // installed.
    if (!g_config || !g_config->command_table())
        return nullptr;
    return command_table_ops().keys(g_config->command_table(), id);
}

// ---------------------------------------------------------------------------------------------
// Parameter registry

c_i_param* c_config::add_int_param(int id, const std::string& name, int min, int max, int def, int& variable)
{
    // The record keeps the address of the variable, which must therefore outlive this object: the
    // destructor still reads it through save_params. display_max starts equal to max and clamping
    // starts off; the caller can change both through the returned record, which the registry owns.
    c_i_param* p = new c_i_param{name, id, min, max, def, max, &variable, false};
    int_params_.push_back(p);
    // The variable is usable at its default from here on, before load_params looks for a stored
    // value.
    variable = def;
    return p;
}

c_d_param* c_config::add_double_param(int id, const std::string& name, double min, double max, double def,
                                      double& variable)
{
    c_d_param* p = new c_d_param{name, id, min, max, def, max, &variable};
    double_params_.push_back(p);
    variable = def;
    return p;
}

c_b_param* c_config::add_bool_param(int id, const std::string& name, bool def, bool& variable)
{
    c_b_param* p = new c_b_param{name, id, def, &variable};
    bool_params_.push_back(p);
    variable = def;
    return p;
}

c_s_param* c_config::add_string_param(int id, const std::string& name, const std::string& def,
                                      std::string& variable)
{
    c_s_param* p = new c_s_param{name, id, def, &variable};
    string_params_.push_back(p);
    variable = def;
    return p;
}

namespace {
// Searches in order of registration, so with a duplicate id the record added first is found. An
// unknown id gives null.
template <class T>
T* find_param(const ptrvector<T>& list, int id)
{
    for (int i = 0; i < list.size(); ++i)
        if (list[i]->id == id)
            return list[i];
    return nullptr;
}
} // namespace

c_i_param* c_config::find_int_param(int id) const
{
    return find_param(int_params_, id);
}

c_d_param* c_config::find_double_param(int id) const
{
    return find_param(double_params_, id);
}

c_b_param* c_config::find_bool_param(int id) const
{
    return find_param(bool_params_, id);
}

c_s_param* c_config::find_string_param(int id) const
{
    return find_param(string_params_, id);
}

std::string* s_param_variable(const c_s_param* param)
{
    return param ? param->variable : nullptr;
}

void c_config::set_param(int id, double value)
{
    // Double parameters are searched first, so an id registered in both lists changes the double
    // alone.
    if (c_d_param* d = find_double_param(id)) {
        *d->variable = value;
        return;
    }
    if (c_i_param* p = find_int_param(id)) {
        // Truncated toward zero; a value beyond the int range saturates instead of overflowing.
        if (std::isnan(value))
            throw "error";
        // Both int limits are exact as doubles, so the cast below cannot overflow: 3e9 gives
        // INT_MAX, while -2.9 gives -2.
        if (value >= static_cast<double>(INT_MAX))
            *p->variable = INT_MAX;
        else if (value <= static_cast<double>(INT_MIN))
            *p->variable = INT_MIN;
        else
            *p->variable = static_cast<int>(value);
        return;
    }
    throw "error";
}

void c_config::set_bool_param(int id, bool value)
{
    c_b_param* p = find_bool_param(id);
    if (!p)
        throw "error";
    *p->variable = value;
}

void c_config::load_params()
{
    // A stored value that is not a number leaves its parameter at the registered default; the
    // entry itself stays in the file until the parameter is stored over it at shutdown.
    for (int i = 0; i < int_params_.size(); ++i) {
        c_i_param* p = int_params_[i];
        *p->variable = p->def;
        *p->variable = main_->get_int_or(settings_key(p->id), p->def);
        // With min 1 and max 50, a stored 80 becomes 50 and a stored 0 becomes 1. Without the flag
        // the stored number is taken as it is, even outside the range.
        if (p->clamp_on_load) {
            if (*p->variable < p->min)
                *p->variable = p->min;
            if (*p->variable > p->max)
                *p->variable = p->max;
        }
    }
    for (int i = 0; i < bool_params_.size(); ++i) {
        c_b_param* p = bool_params_[i];
        *p->variable = p->def;
        *p->variable = main_->get_bool_or(settings_key(p->id), p->def);
    }
    for (int i = 0; i < double_params_.size(); ++i) {
        c_d_param* p = double_params_[i];
        *p->variable = p->def;
        *p->variable = main_->get_double_or(settings_key(p->id), p->def);
    }
    for (int i = 0; i < string_params_.size(); ++i) {
        c_s_param* p = string_params_[i];
        *p->variable = main_->get_string(settings_key(p->id), p->def);
    }
    // These copies hold the values read at start-up, so a later assignment to the prm variables
    // does not change what is in force.
    undo_count_in_force = prm::undo_count;
    max_brush_size_in_force = prm::max_brush_size;
    if (c_d_param* p = find_double_param(prm_id::max_brush_size)) {
        // Written as a negated comparison so that NaN, which compares false, also ends at the
        // minimum. Only the copy in force is limited; prm::max_brush_size keeps the stored value.
        if (!(max_brush_size_in_force >= p->min))
            max_brush_size_in_force = p->min;
        if (max_brush_size_in_force > p->max)
            max_brush_size_in_force = p->max;
    }
}

void c_config::save_params()
{
    // Runs before the int loop, so a parameter bound to either variable is stored with the count
    // in force and not with a value set during the run.
    prm::undo_count_bounded = undo_count_in_force;
    prm::undo_count = undo_count_in_force;
    for (int i = 0; i < int_params_.size(); ++i)
        main_->set_int(settings_key(int_params_[i]->id), *int_params_[i]->variable);
    // Stored as 1 or 0 because get_bool_or reads the entry back as an integer.
    for (int i = 0; i < bool_params_.size(); ++i)
        main_->set_int(settings_key(bool_params_[i]->id), *bool_params_[i]->variable ? 1 : 0);
    for (int i = 0; i < double_params_.size(); ++i)
        main_->set_double(settings_key(double_params_[i]->id), *double_params_[i]->variable);
    for (int i = 0; i < string_params_.size(); ++i)
        main_->set_string(settings_key(string_params_[i]->id), *string_params_[i]->variable);
}

// ---------------------------------------------------------------------------------------------
// The second settings file

void c_config::load_config2(int& value)
{
    c_config_file file(7277);
    guarded(CONFIG2_FILE, [&] {
        file.load(path(CONFIG2_FILE));
        // Makes the exchange read. If the file or the key is absent, the exchange returns v itself
        // and the caller's value stays the same.
        file.store = false;
        // A value that is not a number leaves the variable as it was.
        int v = value;
        exchange_layer_opacity_display(v, file);
        value = v;
    });
}

void c_config::save_config2(int value)
{
    // Starts from an empty file object, so the file on disk is replaced by this single entry. An
    // exception from save passes to the caller; the destructor wraps the call in write_or_report.
    c_config_file file(7276);
    file.store = true;
    exchange_layer_opacity_display(value, file);
    file.save(path(CONFIG2_FILE));
}

} // namespace paint

// -------------------------------------------------------------------------------------------------
// Accessors for the other subsystems.

int ui_config_int(const std::string& key, int def)
{
    // ui_file() is also null until load has created the object, so f covers both cases.
    paint::c_config_file* f = paint::g_config ? paint::g_config->ui_file() : nullptr;
    return f ? f->get_int_or(key, def) : def;
}

std::string ui_config_string(const std::string& key, const std::string& def)
{
    paint::c_config_file* f = paint::g_config ? paint::g_config->ui_file() : nullptr;
    return f ? f->get_string(key, def) : def;
}

// Serves both directions, which keeps load_config2 and save_config2 on the same key.
void exchange_layer_opacity_display(int& value, paint::c_config_file& file)
{
    file.exchange_int(paint::LAYER_OPACITY_KEY, value);
}
