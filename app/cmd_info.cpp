/*
 * Turns the built-in command rows and a text file of shortcuts into one searchable table, and
 * turns key combinations into text and back. Construction fills the table from the rows and then
 * feeds the file's lines through the same setter, so a file line replaces what the row gave.
 * Destruction writes the entries out in the form the line reader accepts. The ops structure near
 * the end lets outside code create, search and delete a table through plain function pointers. The
 * free functions after it serve both the file format and lookups by key or id.
 */
#include "app/cmd_info.h"

#include "foundation/config.h"
#include "foundation/save_report.h"
#include "foundation/string_list.h"
#include "foundation/strings.h"

#include "seams/app/app_seam.h"
#include "seams/app/command_ids.h"
#include "foundation/key_names.h"

#include <climits>
#include <exception>

namespace paint {

c_cmd_info_list::c_cmd_info_list() : c_cmd_info_list(get_app_dir())
{
}

// The order matters: build() puts in the defaults, path must be set before load() reads from it,
// and load() comes last so that the file wins over the defaults.
c_cmd_info_list::c_cmd_info_list(const std::string& app_dir)
{
    alt = {1, 0, 0};
    ctrl = {0, 0, 1};
    shift = {0, 1, 0};
    build();
    path = app_dir + "\\config\\key.txt";
    load();
}

c_cmd_info_list::~c_cmd_info_list()
{
    // The save has to come before delete_all, because save() walks the entries.
    write_or_report(path, [this] { save(); });
    delete_all(items);
}

// Rows without a label get no entry. A default shortcut goes into the first slot and the other two
// start empty; a row without key text starts with three empty slots.
void c_cmd_info_list::build()
{
    const c_key_combo e = empty;
    for (const command_row& row : COMMAND_ROWS)
        if (row.label)
            set_command(row.id, row.label, row.keys ? parse_key_combo_text(row.keys) : e, e, e);
}

c_cmd_info* c_cmd_info_list::find(int id) const
{
    for (int i = 0; i < items.size(); ++i)
        if (items[i]->id == id)
            return items[i];
    return nullptr;
}

// Keeps ids unique: an existing entry is overwritten in place, so its position in the table and
// pointers to it stay valid. New entries go to the end and belong to the table, which deletes them
// in its destructor.
void c_cmd_info_list::set_command(int id, const std::string& label, c_key_combo k1, c_key_combo k2, c_key_combo k3)
{
    c_cmd_info* info = find(id);
    if (!info) {
        info = new c_cmd_info;
        info->id = id;
        items.push_back(info);
    }
    info->keys[0] = k1;
    info->keys[1] = k2;
    info->keys[2] = k3;
    info->label = label;
}

void c_cmd_info_list::load()
{
    c_string_list lines;
    lines.load(path);
    for (int i = 0; i < lines.size(); ++i)
        read_line(lines.get(i));
}

void c_cmd_info_list::save() const
{
    c_string_list lines;
    for (int i = 0; i < items.size(); ++i) {
        const c_cmd_info* info = items[i];
        if (info->label.empty())
            continue;
        // Ids are stored relative to 0x8000, so 33300 is written as 532; read_line adds the offset
        // back.
        std::string line = int_to_string(info->id - 0x8000) + " " + info->label;
        for (const c_key_combo& k : info->keys)
            if (!key_combo_is_empty(k))
                line += " {" + key_combo_to_text(k) + "} ";
        lines.add(line);
    }
    lines.save(path);
}

void c_cmd_info_list::read_line(const std::string& line)
{
    // Anything before the first digit is skipped, and a line with no digit at all is ignored.
    std::size_t pos = 0;
    while (pos < line.size() && !(line[pos] >= '0' && line[pos] <= '9'))
        ++pos;
    if (pos == line.size())
        return;
    long long number = 0;
    while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') {
        number = number * 10 + (line[pos] - '0');
        // Checked after each digit, so the long long cannot overflow however long the number is,
        // and adding 0x8000 below still fits an int.
        if (number > INT_MAX - 0x8000)
            return; // not a command number
        ++pos;
    }
    // The label is the trimmed text up to the first "{", so a label containing that character
    // would be cut there.
    std::size_t label_start = pos;
    while (pos < line.size() && line[pos] != '{')
        ++pos;
    std::string label = trim(line.substr(label_start, pos - label_start));
    c_key_combo groups[3];
    // The first search has already stopped at "{" or the line's end; later rounds skip the text
    // between groups. Missing groups come out empty, so a line holding just a number and a label
    // clears the command's default shortcuts. A fourth group is ignored.
    for (int g = 0; g < 3; ++g) {
        if (g > 0)
            while (pos < line.size() && line[pos] != '{')
                ++pos;
        groups[g] = parse_key_group(line, pos);
    }
    set_command(static_cast<int>(number) + 0x8000, label, groups[0], groups[1], groups[2]);
}

namespace {
c_cmd_info_list* create_table(const std::string& app_dir)
{
    return new c_cmd_info_list(app_dir);
}

void destroy_table(c_cmd_info_list* table)
{
    delete table;
}

int find_id(const c_cmd_info_list* table, const c_key_combo& combo)
{
    c_cmd_info* info = find_cmd_by_key(table, combo);
    return info ? info->id : NO_COMMAND;
}

// The result points at the entry's own three slots, so it shows later set_command changes and is
// valid only while the table lives.
const c_key_combo* keys_of(const c_cmd_info_list* table, int id)
{
    c_cmd_info* info = table ? table->find(id) : nullptr;
    return info ? info->keys : nullptr;
}

const c_command_table_ops k_ops = {create_table, destroy_table, find_id, keys_of};
} // namespace

const c_command_table_ops* command_table()
{
    return &k_ops;
}

} // namespace paint

// When two commands share a combination, the earlier entry wins; built-in commands therefore come
// before ones the file added.
paint::c_cmd_info* find_cmd_by_key(const paint::c_cmd_info_list* table, const paint::c_key_combo& combo)
{
    if (!table || combo.key == 0)
        return nullptr;
    for (int i = 0; i < table->items.size(); ++i) {
        paint::c_cmd_info* info = table->items[i];
        for (const paint::c_key_combo& k : info->keys)
            if (k.equals(combo))
                return info;
    }
    return nullptr;
}

paint::c_cmd_info* find_cmd_info(int id)
{
    if (!paint::g_config || !paint::g_config->command_table())
        return nullptr;
    return paint::g_config->command_table()->find(id);
}

std::string command_label(int id)
{
    if (id == 0)
        return std::string();
    if (paint::c_cmd_info* info = find_cmd_info(id))
        return info->label;
    return int_to_string(id);
}

std::string key_combo_to_text(const paint::c_key_combo& combo)
{
    std::string text;
    auto add = [&](const std::string& part) {
        if (!text.empty())
            text += " + ";
        text += part;
    };
    if (combo.ctrl)
        add("Ctrl");
    if (combo.alt)
        add("Alt");
    if (combo.shift)
        add("Shift");
    // Modifiers without a key leave a trailing joiner, for example "Ctrl + Shift + ".
    if (combo.key != 0)
        add(vk_to_key_name(combo.key));
    else if (!text.empty())
        text += " + ";
    return text;
}

// Modifier names set flags and other tokens set the key, so with two keys the last one stays. For
// "Ctrl + Z" the cut at "+" gives "CTRL" and then "Z". As "+" always separates, it cannot itself
// be written as a key name.
paint::c_key_combo parse_key_combo_text(const std::string& text)
{
    paint::c_key_combo combo;
    std::size_t start = 0;
    for (;;) {
        std::size_t plus = text.find('+', start);
        std::string token = to_upper(trim(text.substr(start, plus == std::string::npos ? std::string::npos : plus - start)));
        int code = key_name_to_vk(token);
        if (code == 18)
            combo.alt = 1;
        else if (code == 16)
            combo.shift = 1;
        else if (code == 17)
            combo.ctrl = 1;
        else
            combo.key = code;
        if (plus == std::string::npos)
            break;
        start = plus + 1;
    }
    return combo;
}

paint::c_key_combo parse_key_group(const std::string& line, std::size_t& pos)
{
    if (pos >= line.size() || line[pos] != '{')
        return paint::c_key_combo();
    // Without a closing brace the group runs to the end of the line. For "{Ctrl + Z} {F5}" at pos
    // 0 the brace is found at 9, the text is "Ctrl + Z" and pos becomes 10.
    std::size_t close = line.find('}', pos + 1);
    std::size_t end = close == std::string::npos ? line.size() : close;
    std::string text = line.substr(pos + 1, end - pos - 1);
    pos = close == std::string::npos ? line.size() : close + 1;
    return parse_key_combo_text(text);
}

paint::c_key_combo plain_key_combo_from_name(const std::string& name)
{
    paint::c_key_mods none = {0, 0, 0};
    return key_combo_from_name(none, name);
}
