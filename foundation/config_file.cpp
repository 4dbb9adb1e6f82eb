/*
 * Keeps settings in memory as key and value texts and moves them to and from files, as key=value
 * lines or, for reading only, in a binary form. Loading and the typed setters all end in set, and
 * the typed getters convert the text at each read. The plain getters let a failed conversion
 * through as an exception, while the _or forms report it and return the default. The free
 * functions after the class accept a null file; those taking a parameter number work on the
 * published main file.
 */
#include "foundation/config_file.h"

#include "foundation/config_files.h"
#include "seams/app/show_message.h"
#include "foundation/files.h"
#include "foundation/stream.h"
#include "foundation/string_list.h"
#include "foundation/strings.h"
#include "platform/path_map.h"

#include <exception>

namespace paint {

c_config_file::c_config_file(int tag) : tag_(tag) {}

c_config_file::~c_config_file() = default;

// Entries already present stay and are overwritten key by key, so the last of several lines with
// the same key wins. loaded_ is set at the end, so a read that throws does not mark the object as
// loaded.
bool c_config_file::load(const std::string& path)
{
    if (!file_exists(path))
        return false;
    c_string_list lines;
    lines.load(path);
    source_ = path;
    for (int i = 0; i < lines.size(); ++i)
        parse_line(lines.get(i));
    loaded_ = true;
    return true;
}

void c_config_file::save(const std::string& path) const
{
    std::string text;
    bool first = true;
    // The separator goes before each entry except the first, so the text has no line end after the
    // last. Comment lines and lines without '=' never become entries and are therefore not written
    // back.
    for (const auto& e : entries_) {
        if (!first)
            text += "\r\n";
        first = false;
        text += e.second->key + "=" + e.second->value;
    }
    write_file_text(path, text);
}

bool c_config_file::load_binary(const std::string& path)
{
    if (!file_exists(path))
        return false;
    // An exception while reading becomes a message and a false result, so the caller needs no
    // handler. Pairs read before the failure stay in entries_, but loaded_ is not set.
    try {
        c_read_stream s(path);
        if (stream_read_int(s) != 1) {
            show_message("読み込みエラー " + platform::to_native_path(path), 0);
            return false;
        }
        int count = stream_read_int(s);
        for (int i = 0; i < count; ++i) {
            std::string key = stream_read_string(s);
            std::string value = stream_read_string(s);
            set(key, value);
        }
    } catch (...) {
        show_message("読み込みエラー" + platform::to_native_path(path), 0);
        return false;
    }
    loaded_ = true;
    return true;
}

void c_config_file::parse_line(const std::string& line)
{
    if (!line.empty() && line[0] == '#')
        return;
    // Splits at the first '=', so a value may contain more of them. The key is trimmed and the
    // value is not: "a = b=c" gives the key "a" and the value " b=c".
    size_t eq = line.find('=');
    if (eq == std::string::npos)
        return;
    set(trim(line.substr(0, eq)), line.substr(eq + 1));
}

void c_config_file::set(const std::string& key, const std::string& value)
{
    auto it = entries_.find(key);
    // Changing the value in place keeps Entry pointers handed out earlier by find valid.
    if (it != entries_.end()) {
        it->second->value = value;
        return;
    }
    auto entry = std::make_unique<Entry>();
    entry->key = key;
    entry->value = value;
    entries_.emplace(key, std::move(entry));
}

void c_config_file::set_int(const std::string& key, int value)
{
    set(key, int_to_string(value));
}

void c_config_file::set_double(const std::string& key, double value)
{
    set(key, double_to_string(value));
}

void c_config_file::set_string(const std::string& key, const std::string& value)
{
    set(key, value);
}

c_config_file::Entry* c_config_file::find(const std::string& key) const
{
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : it->second.get();
}

int c_config_file::get_int(const std::string& key, int def) const
{
    // The conversion runs only for a key that exists; text that is not a number makes it throw,
    // while an absent key gives def.
    Entry* e = find(key);
    return e ? string_to_int(e->value) : def;
}

double c_config_file::get_double(const std::string& key, double def) const
{
    Entry* e = find(key);
    return e ? string_to_double(e->value) : def;
}

std::string c_config_file::get_string(const std::string& key, const std::string& def) const
{
    Entry* e = find(key);
    return e ? e->value : def;
}

bool c_config_file::get_bool(const std::string& key, bool def) const
{
    return get_int(key, def ? 1 : 0) != 0;
}

namespace {
void report_bad_value(const std::string& source, const std::string& key, const std::string& value)
{
    const std::string where = source.empty() ? std::string() : " in " + source;
    debug_print_line("settings: bad value for " + key + where + ": \"" + value + "\", default kept");
}
} // namespace

int c_config_file::get_int_or(const std::string& key, int def) const
{
    try {
        return get_int(key, def);
    } catch (const std::exception&) {
        // find cannot return null here, because only the conversion of an existing entry throws.
        report_bad_value(source_, key, find(key)->value);
        return def;
    }
}

double c_config_file::get_double_or(const std::string& key, double def) const
{
    try {
        return get_double(key, def);
    } catch (const std::exception&) {
        report_bad_value(source_, key, find(key)->value);
        return def;
    }
}

bool c_config_file::get_bool_or(const std::string& key, bool def) const
{
    // Any nonzero number counts as true; text that is not a number gives def.
    return get_int_or(key, def ? 1 : 0) != 0;
}

void c_config_file::exchange_int(const std::string& key, int& value)
{
    // When reading, value also serves as the default, so an absent key leaves it unchanged. A bad
    // number throws before the assignment.
    if (store)
        set_int(key, value);
    else
        value = get_int(key, value);
}

std::string c_config_file::to_param_string(bool quoted) const
{
    c_string_list lines;
    std::string line;
    bool line_started = false;
    bool first_line = true;
    auto complete = [&] {
        // The '|' between two lines goes inside the quotes of the later one: "a=1" is followed by
        // "|b=2|c=3". Without quoting, no '|' joins the lines.
        if (quoted)
            line = (first_line ? "\"" : "\"|") + line + "\"";
        first_line = false;
        lines.add(line);
        line.clear();
        line_started = false;
    };
    int k = 0;
    for (const auto& e : entries_) {
        if (line_started)
            line += "|";
        line += e.second->key + "=" + e.second->value;
        line_started = true;
        // True at k = 0, 5, 10, so the first line holds one entry and later ones up to five: seven
        // entries give lines of 1, 5 and 1.
        if (k % 5 == 0)
            complete();
        ++k;
    }
    // Adds the last, partly filled line; with six entries k = 5 has just completed one and nothing
    // is left.
    if (line_started)
        complete();
    return lines.text();
}

} // namespace paint

int config_get_int(paint::c_config_file* file, const std::string& key, int def)
{
    // Only the null file is covered by def; a bad number in an existing file throws, unlike with
    // get_int_or.
    return file ? file->get_int(key, def) : def;
}

double config_get_double(paint::c_config_file* file, const std::string& key, double def)
{
    return file ? file->get_double(key, def) : def;
}

std::string config_get_string(paint::c_config_file* file, const std::string& key, const std::string& def)
{
    return file ? file->get_string(key, def) : def;
}

void config_set_int(paint::c_config_file* file, const std::string& key, int value)
{
    if (file)
        file->set_int(key, value);
}

void config_set_double(paint::c_config_file* file, const std::string& key, double value)
{
    if (file)
        file->set_double(key, value);
}

void config_set_string(paint::c_config_file* file, const std::string& key, const std::string& value)
{
    if (file)
        file->set_string(key, value);
}

// load_params and save_params build their keys here too, so a parameter's id is part of the file
// format: id 12 is stored as "n12".
std::string settings_key(int id)
{
    return "n" + int_to_string(id);
}

std::string get_param_string(int number, const std::string& def)
{
    return config_get_string(get_main_config_file(), settings_key(number), def);
}

// The entry still belongs to the main file object, so the pointer must not be deleted or used
// after that object is gone.
paint::c_config_file::Entry* find_param_entry(int number)
{
    paint::c_config_file* file = get_main_config_file();
    return file ? file->find(settings_key(number)) : nullptr;
}

// For the number of a registered parameter the text does not last: save_params writes the
// variable's value over it at shutdown.
void set_param_string(int number, const std::string& text)
{
    config_set_string(get_main_config_file(), settings_key(number), text);
}

namespace paint {

void save_point_setting(c_config_file* file, const std::string& key, c_dpoint point)
{
    config_set_double(file, key + ".x", point.x);
    config_set_double(file, key + ".y", point.y);
}

c_dpoint load_point_setting(c_config_file* file, const std::string& key, c_dpoint def)
{
    // The null test is needed here because the _or getters are members, with no free form that
    // accepts a null file.
    if (!file)
        return def;
    // Each coordinate falls back on its own, so a bad or absent ".x" still leaves a stored ".y" in
    // use.
    return c_dpoint(file->get_double_or(key + ".x", def.x), file->get_double_or(key + ".y", def.y));
}

} // namespace paint
