/*
 * Loads the swatch palettes from their files and writes the changed ones back. load fills each
 * swatch_table(i) and records how its file was read, mark_changed flags a palette, and save writes
 * the flagged ones unless their file was unreadable. A file holds RGB triples only, so the HSV
 * half of an entry is worked out on reading. swatch_palette_files hands out the installed state
 * object, which a c_swatch_palette_files_scope replaces for its lifetime.
 */
#include "geometry/swatch_files.h"

#include "foundation/files.h"
#include "foundation/interface_language.h"
#include "foundation/save_report.h"
#include "foundation/stream.h"
#include "geometry/swatch_table.h"
#include "seams/app/show_message.h"

#include <algorithm>
#include <vector>

namespace paint {

namespace {

RgbHsv entry_of(const Rgb& rgb)
{
    RgbHsv entry;
    entry.rgb = rgb;
    entry.hsv = rgb_to_hsv(rgb);
    return entry;
}

void fill_white(SwatchTable& table, int from)
{
    const RgbHsv white = entry_of(Rgb(255, 255, 255));
    for (int i = from; i < SwatchTable::SIZE; ++i)
        table.entries[i] = white;
}

// Copies the bytes of the file at `path` from offset 768 on into the stream, a block at a time.
void copy_tail(const std::string& path, c_write_stream& out)
{
    if (!is_regular_file(path))
        return;
    c_read_stream in(path);
    // A 772-byte file has 4 bytes to carry over; one of 768 bytes or fewer has no tail.
    if (in.size() <= SWATCH_PALETTE_BYTES)
        return;
    in.seek(SWATCH_PALETTE_BYTES);
    std::vector<unsigned char> block(65536);
    while (in.remaining() > 0) {
        const int n = std::min(in.remaining(), static_cast<int>(block.size()));
        in.read(block.data(), n);
        out.write(block.data(), n);
    }
}

std::string palette_message(const std::string& path, palette_file_status status)
{
    const bool japanese = interface_is_japanese();
    if (status == palette_file_status::short_file)
        return "\"" + path + "\" " +
               (japanese ? "は 768 バイトより短いため、足りない色を白にしました。"
                         : "is shorter than 768 bytes; the missing colours are white.");
    return "\"" + path + "\" " +
           (japanese ? "を読み込めません。このパレットは保存されません。"
                     : "cannot be read; this palette will not be saved.");
}

// Returns a reference to the pointer itself, so that the scope class can install another object
// through it.
c_swatch_palette_files*& installed_files()
{
    static c_swatch_palette_files process_files;
    static c_swatch_palette_files* installed = &process_files;
    return installed;
}

} // namespace

std::string swatch_palette_path(const std::string& app_dir, int palette)
{
    return app_dir + "\\config\\cols0" + std::to_string(palette) + ".act";
}

palette_file_status read_palette_file(const std::string& path, SwatchTable& table)
{
    if (!file_exists(path)) {
        fill_white(table, 0);
        return palette_file_status::missing;
    }
    unsigned char bytes[SWATCH_PALETTE_BYTES];
    int count = 0;
    // A name that exists but is no regular file ends in the same catch as a const char* thrown by
    // the stream. The table is not touched until the read is over, so a failed read leaves it all
    // white and never half filled.
    try {
        if (!is_regular_file(path))
            throw "open error";
        c_read_stream stream(path);
        count = std::min(stream.size(), SWATCH_PALETTE_BYTES);
        if (count > 0)
            stream.read(bytes, count);
    } catch (const char*) {
        fill_white(table, 0);
        return palette_file_status::unreadable;
    }
    // 100 bytes give 33 whole entries; the odd byte is dropped and the entries from 33 on are
    // white. An empty file gives an all-white table and short_file.
    const int entries = count / 3;
    for (int i = 0; i < entries; ++i)
        table.entries[i] = entry_of(Rgb(bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]));
    fill_white(table, entries);
    return count == SWATCH_PALETTE_BYTES ? palette_file_status::whole : palette_file_status::short_file;
}

void write_palette_file(const std::string& path, const SwatchTable& table)
{
    unsigned char bytes[SWATCH_PALETTE_BYTES];
    // Relies on SIZE * 3 being SWATCH_PALETTE_BYTES; otherwise the array would be overrun or
    // written out partly unset.
    for (int i = 0; i < SwatchTable::SIZE; ++i) {
        bytes[3 * i] = table.entries[i].rgb.r;
        bytes[3 * i + 1] = table.entries[i].rgb.g;
        bytes[3 * i + 2] = table.entries[i].rgb.b;
    }
    c_write_stream_temp save(path);
    save.stream()->write(bytes, SWATCH_PALETTE_BYTES);
    // The tail is read from the old file at path, so this has to happen before commit puts the new
    // one in its place.
    copy_tail(path, *save.stream());
    save.commit();
}

bool c_swatch_palette_files::load(const std::string& app_dir)
{
    if (loaded_)
        return false;
    // Set before the reading, so that a later call, even one made while a message is up, cannot
    // read the files over edited swatches.
    loaded_ = true;
    for (int i = 0; i < SWATCH_PANEL_PALETTES; ++i) {
        const std::string path = swatch_palette_path(app_dir, i);
        status_[i] = read_palette_file(path, *swatch_table(i));
        changed_[i] = false;
        // A missing file is not reported; its palette simply starts white.
        if (status_[i] == palette_file_status::short_file || status_[i] == palette_file_status::unreadable)
            show_message(palette_message(path, status_[i]), 0);
    }
    return true;
}

void c_swatch_palette_files::mark_changed(int palette)
{
    if (palette >= 0 && palette < SWATCH_PANEL_PALETTES)
        changed_[palette] = true;
}

bool c_swatch_palette_files::changed(int palette) const
{
    return palette >= 0 && palette < SWATCH_PANEL_PALETTES && changed_[palette];
}

palette_file_status c_swatch_palette_files::status(int palette) const
{
    return palette >= 0 && palette < SWATCH_PANEL_PALETTES ? status_[palette] : palette_file_status::missing;
}

int c_swatch_palette_files::save(const std::string& app_dir)
{
    int written = 0;
    bool folder_made = false;
    for (int i = 0; i < SWATCH_PANEL_PALETTES; ++i) {
        // The table of an unreadable file holds only the white filler, and writing it would
        // replace colours that may still be in the file. Missing and short palettes are written
        // once changed.
        if (!changed_[i] || status_[i] == palette_file_status::unreadable)
            continue;
        const std::string path = swatch_palette_path(app_dir, i);
        // Something else may have taken the name since it was read.
        if (file_exists(path) && !is_regular_file(path))
            continue;
        // A palette that cannot be written keeps its old file and is reported; it stays
        // changed, so a later save tries again.
        const bool ok = write_or_report(path, [&] {
            // Reached only when there is a palette to write, and not repeated in this save once
            // the call has returned true.
            if (!folder_made)
                folder_made = create_directories(app_dir + "\\config");
            write_palette_file(path, *swatch_table(i));
        });
        if (ok) {
            changed_[i] = false;
            // The file now holds all 768 bytes, so a missing or short palette counts as whole from
            // here on.
            status_[i] = palette_file_status::whole;
            ++written;
        }
    }
    return written;
}

c_swatch_palette_files& swatch_palette_files()
{
    return *installed_files();
}

// previous_ is taken before the body installs files_, so scopes can nest as long as they end in
// reverse order. A reference got from swatch_palette_files inside the scope must not outlive it,
// since files_ belongs to the scope.
c_swatch_palette_files_scope::c_swatch_palette_files_scope() : previous_(installed_files())
{
    installed_files() = &files_;
}

c_swatch_palette_files_scope::~c_swatch_palette_files_scope()
{
    installed_files() = previous_;
}

} // namespace paint
