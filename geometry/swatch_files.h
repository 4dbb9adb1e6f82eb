// The swatch palette files: palette i of the swatch panels is kept in "\config\cols0<i>.act"
// under the program's folder, 256 entries of one byte red, green and blue in index order (768
// bytes, the form other programs exchange; some add a colour count and a transparency index
// after them).  Every swatch control reads and writes its palettes through here.
//
// What the user stored is never lost:
//   - the files are read once per process, by the first control that asks; later controls show
//     the tables as they are, with the stores made since;
//   - a palette is written only when this run changed it (`mark_changed`), through the safe save
//     (temporary file, then rename), and the bytes a file holds beyond the first 768 are kept;
//   - a file that exists but could not be read (no permission, a folder or a pipe at its path)
//     is never written; only a regular file is opened, so a pipe never blocks the start-up;
//   - a short file gives the complete entries it holds, the rest white, and one message that
//     names the file.
#pragma once

#include <string>

namespace paint {

class SwatchTable;

// Bytes of a palette: 256 entries of red, green, blue.
constexpr int SWATCH_PALETTE_BYTES = 768;
// Palettes 0..4 are the swatch panels' tabs.
constexpr int SWATCH_PANEL_PALETTES = 5;

// "<folder>\config\cols0<palette>.act".
std::string swatch_palette_path(const std::string& app_dir, int palette);

enum class palette_file_status {
    missing,     // no file: every entry white
    whole,       // 768 bytes or more: the first 768 read
    short_file,  // fewer: the complete entries read, the rest white
    unreadable,  // a folder, a pipe, or a file the system would not read: every entry white
};

// Fills the table from the file (HSV computed from each entry's RGB).
palette_file_status read_palette_file(const std::string& path, SwatchTable& table);
// Writes the table's 768 bytes through the safe save, followed by whatever the present file
// holds beyond its first 768 bytes.  Throws the stream's texts ("open error", "error").
void write_palette_file(const std::string& path, const SwatchTable& table);

// The panels' palettes 0..4 (the program's swatch tables 0..4) and their files.
class c_swatch_palette_files {
public:
    c_swatch_palette_files() = default;
    c_swatch_palette_files(const c_swatch_palette_files&) = delete;
    c_swatch_palette_files& operator=(const c_swatch_palette_files&) = delete;

    // Reads the five files into the tables the first time it is called; does nothing after
    // that.  Tells the user of a short or unreadable file.  True when it read.
    bool load(const std::string& app_dir);
    bool loaded() const { return loaded_; }
    // A store into the palette: it is written at the next save.
    void mark_changed(int palette);
    bool changed(int palette) const;
    palette_file_status status(int palette) const;
    // Writes every palette changed since it was read or last written, except one whose file
    // could not be read; creates the "config" folder first.  A palette that fails keeps its
    // old file, is reported and left changed, and the others are still written.  The number
    // written.
    int save(const std::string& app_dir);

private:
    bool loaded_ = false;
    bool changed_[SWATCH_PANEL_PALETTES] = {};
    palette_file_status status_[SWATCH_PANEL_PALETTES] = {};
};

// The process's palette files.
c_swatch_palette_files& swatch_palette_files();

// Puts a fresh c_swatch_palette_files in place of the process's while it lives (a test's "next
// start"), and the previous one back when it goes.
class c_swatch_palette_files_scope {
public:
    c_swatch_palette_files_scope();
    ~c_swatch_palette_files_scope();
    c_swatch_palette_files_scope(const c_swatch_palette_files_scope&) = delete;
    c_swatch_palette_files_scope& operator=(const c_swatch_palette_files_scope&) = delete;

private:
    c_swatch_palette_files files_;
    c_swatch_palette_files* previous_;
};

} // namespace paint
