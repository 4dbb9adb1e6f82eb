// The settings singleton: the program's standing settings files, the numbered parameter
// registry and the command table.
//
// The application object creates it, publishes it in g_config and calls `load`; deleting it
// writes the settings back.  Files, under the program folder:
// "\config\qv.cfg" (main settings and parameters), "\config\layout.cfg" (with the fallbacks
// "\config\layout1280.cfg" and "\config\layout1024.cfg" by screen size, always written back as
// "\config\layout.cfg"), "\config\ui.cfg" and "\qvconfig\qvconfig.cfgb" (read only), and
// "\config\config2.cfg" (the layer opacity display mode).
#pragma once

#include "foundation/key_combo.h"
#include "foundation/ptrvector.h"
#include "seams/app/seams.h"

#include <string>

namespace paint {

class c_config_file;
class c_cmd_info_list;

struct c_i_param {
    std::string name;
    int id;
    int min;
    int max;
    int def;
    int display_max;
    int* variable;
    // The stored value is brought into min..max when it is restored; only for parameters whose
    // users cannot live with any other value.
    bool clamp_on_load;
};

struct c_d_param {
    std::string name;
    int id;
    double min;
    double max;
    double def;
    double display_max;
    double* variable;
};

struct c_b_param {
    std::string name;
    int id;
    bool def;
    bool* variable;
};

struct c_s_param {
    std::string name;
    int id;
    std::string def;
    std::string* variable;
};

// The string variable of a string parameter record; null for a null record (so that it can
// take the result of find_string_param as it stands).
std::string* s_param_variable(const c_s_param* param);

// The command table belongs to the application core, which sits above the settings; it fills
// the `commands` slot of the seam table with how the settings create, search and delete it.
struct c_command_table_ops {
    // The table under the folder; null when there is no table (no key then finds a command).
    c_cmd_info_list* (*create)(const std::string& app_dir);
    void (*destroy)(c_cmd_info_list* table);
    // The id of the first command holding the combination, or NO_COMMAND.
    int (*find_id)(const c_cmd_info_list* table, const c_key_combo& combo);
    // The three key combinations of the command's record, in slot order; null without a record.
    const c_key_combo* (*keys)(const c_cmd_info_list* table, int id);
};
// The installed command table operations; throws "program error" when none are installed.
inline const c_command_table_ops& command_table_ops()
{
    return require_seam(seams().commands, "commands");
}

// The command id that stands for no command.
constexpr int NO_COMMAND = 0x8000;

class c_config {
public:
    // Settings under the program folder (`get_app_dir`).
    c_config();
    // Settings under the given folder: backslashes as separators, no trailing backslash.
    explicit c_config(const std::string& app_dir);
    virtual ~c_config();
    c_config(const c_config&) = delete;
    c_config& operator=(const c_config&) = delete;

    // Start-up: registers the parameters, reads every settings file, restores the parameters
    // and creates the command table.
    void load();

    // The id of the command bound to the key with these modifiers; NO_COMMAND when there is no
    // command table yet or nothing matches.
    int command_for_key(int vk, bool ctrl, bool shift, bool alt) const;

    // Parameter registry.
    c_i_param* add_int_param(int id, const std::string& name, int min, int max, int def, int& variable);
    c_d_param* add_double_param(int id, const std::string& name, double min, double max, double def,
                                double& variable);
    c_b_param* add_bool_param(int id, const std::string& name, bool def, bool& variable);
    c_s_param* add_string_param(int id, const std::string& name, const std::string& def,
                                std::string& variable);
    c_i_param* find_int_param(int id) const;
    c_d_param* find_double_param(int id) const;
    c_b_param* find_bool_param(int id) const;
    c_s_param* find_string_param(int id) const;
    // A double parameter takes the value, an int parameter the value truncated toward zero;
    // any other id throws "error".  No range check.
    void set_param(int id, double value);
    // Throws "error" for an id that is not a bool parameter.
    void set_bool_param(int id, bool value);
    void register_params();
    void load_params();
    void save_params();

    // The second settings file: the layer opacity display mode.
    void load_config2(int& value);
    void save_config2(int value);

    const std::string& app_dir() const { return app_dir_; }
    c_config_file* main_file() const { return main_; }
    c_config_file* layout_file() const { return layout_; }
    c_config_file* ui_file() const { return ui_; }
    c_config_file* options_file() const { return options_; }
    c_cmd_info_list* command_table() const { return commands_; }

    const ptrvector<c_i_param>& int_params() const { return int_params_; }
    const ptrvector<c_d_param>& double_params() const { return double_params_; }
    const ptrvector<c_b_param>& bool_params() const { return bool_params_; }
    const ptrvector<c_s_param>& string_params() const { return string_params_; }

    // The distance of the canvas view's scroll commands in pixels.
    int scroll_step;

private:
    std::string path(const char* relative) const { return app_dir_ + relative; }
    void delete_all_params();

    std::string app_dir_;
    c_cmd_info_list* commands_;
    c_config_file* main_;
    c_config_file* layout_;
    c_config_file* ui_;
    c_config_file* options_;
    ptrvector<c_i_param> int_params_;
    ptrvector<c_d_param> double_params_;
    ptrvector<c_b_param> bool_params_;
    ptrvector<c_s_param> string_params_;
    // A file that exists but could not be read is not overwritten at shutdown.
    bool save_main_;
    bool save_layout_;
};

// The primary screen's size in pixels as the settings take it: the toolkit's screen object, or
// the system's screen metrics before the toolkit has started.
void settings_screen_size(int& width, int& height);

// The settings singleton, null before the application creates it and after it is deleted.
extern c_config* g_config;
// The layer opacity display mode (0 one decimal, 1 whole numbers) while the settings are loaded.
extern int* g_layer_opacity_display;
// The developer mode flag: the main settings key "dev_mode".
extern bool g_dev_mode;

// The three key combinations of a command in the settings singleton's table, in slot order;
// null without settings, table or record.
const c_key_combo* command_keys(int id);

} // namespace paint

// The interface settings file ("\config\ui.cfg"): the default when there are no settings or
// the stored value is not a number.
int ui_config_int(const std::string& key, int def);
std::string ui_config_string(const std::string& key, const std::string& def);
// The binary options file is read through app_config_int, app_config_bool and
// app_config_string (foundation/app_config.h).
// Exchanges "layer_opacity_display" in the direction of the file's store flag.
void exchange_layer_opacity_display(int& value, paint::c_config_file& file);
