// Lists of text lines, loaded from and saved to whole text files with CR LF line ends.
//
// The two classes split text differently, and their users rely on the difference:
// c_string_list drops empty lines and replaces its content when it loads; TStringList keeps
// every line, empty ones included, and appends when it loads.
#pragma once

#include "foundation/ptrvector.h"

#include <string>

class c_string_list {
public:
    struct Item {
        explicit Item(const std::string& t) : text(t) {}
        virtual ~Item() = default;
        std::string text;
    };

    c_string_list() = default;
    virtual ~c_string_list();
    c_string_list(const c_string_list&) = delete;
    c_string_list& operator=(const c_string_list&) = delete;

    int size() const { return items_.size(); }
    // index must lie in 0..size() - 1.
    std::string get(int index) const { return items_.at(index)->text; }
    // Appends the text as one line, unchanged.
    void add(const std::string& text);
    // First line equal to the text, -1 when none.
    int index_of(const std::string& text) const;
    void clear();
    // Replaces the lines with the pieces of the text cut at every run of CR and LF bytes.
    void set_text(const std::string& text);
    // Appends the pieces of the text cut at the separator; a trailing empty piece is dropped.
    void add_split(const std::string& text, char separator);
    // The lines joined with CR LF, no break after the last.
    std::string text() const;
    // set_text of the file's content; a missing file leaves the list as it is.
    void load(const std::string& path);
    // Writes text() to the file, creating missing folders.
    void save(const std::string& path) const;

private:
    ptrvector<Item> items_;
};

class TStringList {
public:
    using Item = std::string;

    TStringList() = default;
    virtual ~TStringList();
    TStringList(const TStringList&) = delete;
    TStringList& operator=(const TStringList&) = delete;

    int size() const { return items_.size(); }
    std::string get(int index) const { return *items_.at(index); }
    void add(const std::string& text);
    int index_of(const std::string& text) const;
    // Throws "error" for an index outside the list.
    void remove_at(int index);
    // Appends the lines of the text: CR LF, a lone CR and a lone LF each end one line, and the
    // piece after the last break is always added, even when empty.
    void set_text(const std::string& text);
    std::string text() const;
    // Appends the file's lines; a missing file leaves the list as it is.
    void load(const std::string& path);
    void save(const std::string& path) const;

private:
    ptrvector<Item> items_;
};

// Appends the names (without folder) of the entries matching the pattern, a path with
// wildcards such as "...\\texture\\*.png": folders other than "." and ".." to `folders`, other
// entries to `files`; either list may be null.
void find_files(const std::string& pattern, c_string_list* folders, c_string_list* files);
