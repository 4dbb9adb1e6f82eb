/*
 * Cuts text into lines held as separately allocated items, which the list that added them owns and
 * deletes. Loading passes a whole file through set_text; saving hands the joined lines to
 * write_file_text. The splitters take a double-byte character as a pair, so its trail byte is not
 * mistaken for a break or separator. The folder scan at the end fills its lists through add.
 */
#include "foundation/string_list.h"

#include "foundation/files.h"
#include "foundation/stream.h"
#include "platform/winbase.h"
#include "platform/winnls.h"

namespace {

bool is_lead(char c)
{
    // The answer depends on the system's ANSI code page, so the same bytes can split differently
    // on another system.
    return IsDBCSLeadByte(static_cast<BYTE>(c)) != FALSE;
}

bool is_break(char c)
{
    return c == '\r' || c == '\n';
}

} // namespace

// ---------------------------------------------------------------------------------------------
// c_string_list

c_string_list::~c_string_list()
{
    delete_all(items_);
}

void c_string_list::add(const std::string& text)
{
    items_.push_back(new Item(text));
}

int c_string_list::index_of(const std::string& text) const
{
    for (int i = 0; i < items_.size(); ++i)
        if (items_.at(i)->text == text)
            return i;
    return -1;
}

void c_string_list::clear()
{
    delete_all(items_);
}

void c_string_list::set_text(const std::string& text)
{
    clear();
    size_t start = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (is_lead(text[i])) {
            // A lead byte at the very end takes i past the size; the loop then stops and the final
            // check still adds the piece from start.
            i += 2;
            continue;
        }
        if (is_break(text[i])) {
            add(text.substr(start, i - start));
            // Consumes the whole run of breaks, so "a\r\n\r\nb" gives just "a" and "b".
            while (i < text.size() && is_break(text[i]))
                ++i;
            start = i;
            continue;
        }
        ++i;
    }
    if (start < text.size())
        add(text.substr(start));
}

void c_string_list::add_split(const std::string& text, char separator)
{
    std::string piece;
    for (size_t i = 0; i < text.size(); ++i) {
        // In code page 932 a trail byte can equal '|', so pairs are copied whole.
        if (is_lead(text[i]) && i + 1 < text.size()) {
            piece += text[i];
            piece += text[++i];
        } else if (text[i] == separator) {
            add(piece);
            piece.clear();
        } else {
            piece += text[i];
        }
    }
    // Only the last piece is tested for emptiness: "a;;b;" cut at ';' gives "a", "" and "b".
    if (!piece.empty())
        add(piece);
}

std::string c_string_list::text() const
{
    std::string out;
    for (int i = 0; i < items_.size(); ++i) {
        if (i > 0)
            out += "\r\n";
        out += items_.at(i)->text;
    }
    return out;
}

void c_string_list::load(const std::string& path)
{
    // read_file_text returns an empty string for a missing file, and set_text would then clear the
    // list.
    if (file_exists(path))
        set_text(read_file_text(path));
}

void c_string_list::save(const std::string& path) const
{
    write_file_text(path, text());
}

// ---------------------------------------------------------------------------------------------
// TStringList

TStringList::~TStringList()
{
    for (int i = 0; i < items_.size(); ++i)
        delete items_.at(i);
    items_.resize(0);
}

void TStringList::add(const std::string& text)
{
    items_.push_back(new Item(text));
}

int TStringList::index_of(const std::string& text) const
{
    for (int i = 0; i < items_.size(); ++i)
        if (*items_.at(i) == text)
            return i;
    return -1;
}

void TStringList::remove_at(int index)
{
    if (index < 0 || index >= items_.size())
        throw "error";
    // Fetched before the erase, after which the index no longer leads to this item.
    Item* item = items_.at(index);
    items_.erase_range(index, index + 1);
    delete item;
}

void TStringList::set_text(const std::string& text)
{
    std::string piece;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (is_lead(c) && i + 1 < text.size()) {
            piece += c;
            piece += text[++i];
        } else if (c == '\r' || c == '\n') {
            // Taking CR LF as a pair keeps it from ending two lines: "a\r\n\nb" gives "a", "" and
            // "b".
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            add(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    // Runs even for empty text, which therefore appends one empty line.
    add(piece);
}

std::string TStringList::text() const
{
    std::string out;
    for (int i = 0; i < items_.size(); ++i) {
        if (i > 0)
            out += "\r\n";
        out += *items_.at(i);
    }
    return out;
}

void TStringList::load(const std::string& path)
{
    // Without this test a missing file would append one empty line.
    if (file_exists(path))
        set_text(read_file_text(path));
}

void TStringList::save(const std::string& path) const
{
    write_file_text(path, text());
}

// ---------------------------------------------------------------------------------------------

void find_files(const std::string& pattern, c_string_list* folders, c_string_list* files)
{
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        std::string name = data.cFileName;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // Nested rather than joined to the outer test, so a folder skipped here does not end
            // up in files.
            if (name != "." && name != ".." && folders)
                folders->add(name);
        } else if (files) {
            files->add(name);
        }
    } while (FindNextFileA(find, &data));
    FindClose(find);
}
