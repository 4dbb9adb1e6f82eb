// One settings file: an ordered map of text keys and text values.
//
// The text form is one "key=value" line per entry, written back in key order (byte order).
// The binary options form is little-endian: version 1, a count, then count pairs of key and
// value strings (32-bit length and bytes).  Settings files are written whole, through the safe
// save (write_file_text): a failed write leaves the old file as it was.
#pragma once

#include "foundation/points.h"

#include <map>
#include <memory>
#include <string>

namespace paint {

class c_config_file {
public:
    struct Entry {
        std::string key;
        std::string value;
    };

    explicit c_config_file(int tag);
    virtual ~c_config_file();
    c_config_file(const c_config_file&) = delete;
    c_config_file& operator=(const c_config_file&) = delete;

    // Direction of exchange_int: true stores the variable, false reads it.
    bool store = false;

    // Set by a successful load or load_binary, never cleared.
    bool is_loaded() const { return loaded_; }
    // The path of the last text file loaded, empty before one; named in the debug line of a
    // value that is not a number.
    const std::string& source() const { return source_; }
    // The number given to the constructor; the file does not interpret it.
    int tag() const { return tag_; }
    int size() const { return static_cast<int>(entries_.size()); }

    // False when the file does not exist; otherwise reads its lines into the map (existing
    // entries stay, a key read replaces its value).  Passes on "open error".
    bool load(const std::string& path);
    // Writes every entry in key order, creating missing folders.  Passes on "open error" and
    // "error".
    void save(const std::string& path) const;
    // Reads the binary options form.  A missing file gives false silently; a wrong version, a
    // truncated or garbled file show a message and give false.
    bool load_binary(const std::string& path);
    // A "#" at the first byte makes a comment; the key is the trimmed text before the first
    // "=", the value everything after it, unchanged.  Lines without "=" are ignored.
    void parse_line(const std::string& line);

    void set(const std::string& key, const std::string& value);
    void set_int(const std::string& key, int value);
    void set_double(const std::string& key, double value);
    void set_string(const std::string& key, const std::string& value);
    Entry* find(const std::string& key) const;

    // The default when the key is absent; a stored value that is not wholly a number throws
    // boost::bad_lexical_cast.
    int get_int(const std::string& key, int def) const;
    double get_double(const std::string& key, double def) const;
    std::string get_string(const std::string& key, const std::string& def) const;
    bool get_bool(const std::string& key, bool def) const;

    // The same, but a stored value that is not a number also gives the default (and a debug
    // line): for restoring settings, where one bad value must not stop the program.
    int get_int_or(const std::string& key, int def) const;
    double get_double_or(const std::string& key, double def) const;
    bool get_bool_or(const std::string& key, bool def) const;

    // store set: set_int of the variable; clear: the variable becomes get_int with its own
    // value as the default.
    void exchange_int(const std::string& key, int& value);

    // All entries as parameter text: "key=value" joined by "|", entry 0 alone on the first
    // line, then five entries a line, lines joined by CR LF.  Quoted wraps every line in
    // double quotes for pasting into source text (the later lines with a leading "|" inside
    // the quotes); only the clipboard copy asks for it.
    std::string to_param_string(bool quoted = false) const;

    // The entries in key order.
    const std::map<std::string, std::unique_ptr<Entry>>& entries() const { return entries_; }

private:
    bool loaded_ = false;
    int tag_;
    std::string source_;
    std::map<std::string, std::unique_ptr<Entry>> entries_;
};

} // namespace paint

// Through a settings file that may be null (then the default, or nothing).
int config_get_int(paint::c_config_file* file, const std::string& key, int def);
double config_get_double(paint::c_config_file* file, const std::string& key, double def);
std::string config_get_string(paint::c_config_file* file, const std::string& key, const std::string& def);
void config_set_int(paint::c_config_file* file, const std::string& key, int value);
void config_set_double(paint::c_config_file* file, const std::string& key, double value);
void config_set_string(paint::c_config_file* file, const std::string& key, const std::string& value);

namespace paint {
// A point as two doubles under key + ".x" and key + ".y"; reading falls back to the default's
// coordinate for each one missing (and to the default without a file).
void save_point_setting(c_config_file* file, const std::string& key, c_dpoint point);
c_dpoint load_point_setting(c_config_file* file, const std::string& key, c_dpoint def);
} // namespace paint

// The key of a setting in the main settings file: "n" and its id (foundation/params_table.h).
std::string settings_key(int id);

// Text values kept by number in the main settings file, under "n" and the number.
std::string get_param_string(int number, const std::string& def);
paint::c_config_file::Entry* find_param_entry(int number);
void set_param_string(int number, const std::string& text);
