// The command table: the commands that can carry a keyboard shortcut, each with its label and
// up to three key combinations, built in with their default shortcuts and then overridden or
// extended by the shortcut file "\\config\\key.txt", which is written back when the table is
// deleted.  The settings singleton owns the table (see `command_table`).
#pragma once

#include "foundation/key_combo.h"
#include "foundation/ptrvector.h"

#include <cstddef>
#include <string>

namespace paint {

struct c_command_table_ops;

struct c_cmd_info {
    c_cmd_info() : id(0) {}
    virtual ~c_cmd_info() = default;
    int id;
    std::string label;
    c_key_combo keys[3];
};

class c_cmd_info_list {
public:
    // The built-in commands, then the shortcut file under the program folder (`get_app_dir`).
    c_cmd_info_list();
    // The same with the shortcut file under the given folder.
    explicit c_cmd_info_list(const std::string& app_dir);
    // Writes the shortcut file, then deletes the entries.
    virtual ~c_cmd_info_list();
    c_cmd_info_list(const c_cmd_info_list&) = delete;
    c_cmd_info_list& operator=(const c_cmd_info_list&) = delete;

    c_cmd_info* find(int id) const;
    // Replaces label and all three slots of the command's entry, appending a new entry for an
    // id that has none.
    void set_command(int id, const std::string& label, c_key_combo k1, c_key_combo k2, c_key_combo k3);
    void load();
    void save() const;
    // One line of the shortcut file: number (id - 0x8000), label and up to three "{...}" groups.
    // A line without a usable number is skipped.
    void read_line(const std::string& line);

    c_key_mods alt;
    c_key_mods ctrl;
    c_key_mods shift;
    c_key_combo empty;
    ptrvector<c_cmd_info> items;
    std::string path;

private:
    void build();
};

} // namespace paint

// The first entry in table order one of whose slots equals the combination; null for key 0.
paint::c_cmd_info* find_cmd_by_key(const paint::c_cmd_info_list* table, const paint::c_key_combo& combo);
// The entry of the id in the settings singleton's table, or null.
paint::c_cmd_info* find_cmd_info(int id);
// Empty for 0, the label of a command in the table, otherwise the id in decimal.
std::string command_label(int id);

// The written form of a combination: "Ctrl", "Alt", "Shift" as set, then the key name, joined
// by " + ".
std::string key_combo_to_text(const paint::c_key_combo& combo);
// One group's text: tokens cut at "+", trimmed, upper-cased and looked up by name.
paint::c_key_combo parse_key_combo_text(const std::string& text);
// Reads the group at pos when it stands on "{" and moves past its "}"; otherwise the empty
// combination and pos stays.
paint::c_key_combo parse_key_group(const std::string& line, std::size_t& pos);
paint::c_key_combo plain_key_combo_from_name(const std::string& name);

namespace paint {
// How the settings singleton creates, searches and deletes this table; the application
// installs it in the `commands` slot of the seam table.
const c_command_table_ops* command_table();
}
