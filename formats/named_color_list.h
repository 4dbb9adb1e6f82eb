// The named colour list file ("color_list/col.txt"): one colour a line, a name followed by the
// colour as "#RRGGBB" or "@r,g,b".  Every control that shows the list reads it through here.
//
// A line gives at most one entry:
//   - the name is every byte up to the first "#" or "@", kept exactly as written (spaces
//     included); a line with neither gives nothing.  A line that is valid UTF-8 is the
//     program's own text; any other line is read as CP932, where a lead byte and its trail byte
//     stay together (a trail byte "@" never ends a name), and its name is converted to UTF-8;
//   - after "#": with six or more bytes left, the first six are the hex pairs RR, GG, BB (a byte
//     that is no hex digit counts 0) and the rest is ignored; five or fewer give nothing;
//   - after "@": a run of decimal digits right after the "@" is red, then any non-digits, a
//     run that is green, any non-digits, a run that is blue; the rest is ignored.  An empty run
//     or a number that does not fit an int gives nothing; a channel is the number's low 8 bits.
//
// The file is read whole only up to NAMED_COLOR_FILE_LIMIT bytes: a larger file (a wrong file
// renamed, a download) is refused before anything is allocated for it.  Lines end at CR or LF;
// empty lines are skipped and the entries keep the file's order.
#pragma once

#include "foundation/rgb.h"

#include <optional>
#include <string>
#include <vector>

namespace paint {

struct named_color {
    Rgb color;
    // UTF-8.
    std::string name;
};

// The largest colour list read: 1 MiB.
constexpr int NAMED_COLOR_FILE_LIMIT = 1 << 20;

// The entry of one line (without its line break), or nothing.
std::optional<named_color> parse_named_color_line(const std::string& line);

enum class named_color_file_status {
    read,        // the file was read (it may hold no entry)
    missing,     // no file of that name
    too_large,   // larger than NAMED_COLOR_FILE_LIMIT: nothing read
    unreadable,  // a folder, a pipe or a device, or the system would not read it
};

struct named_color_file {
    named_color_file_status status = named_color_file_status::missing;
    std::vector<named_color> entries;
};

// The entries of the file; nothing but the status for a file that is missing, too large or
// cannot be read.  Only a regular file is opened, so a pipe at the path never blocks.
named_color_file read_named_color_file(const std::string& path);

// read_named_color_file, telling the user through the message box when the file is too large
// or cannot be read (the message names the file); a missing file is no error.
named_color_file load_named_color_file(const std::string& path);

} // namespace paint
