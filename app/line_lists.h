// The application's four lists of text lines under "config": zoom levels, brush sizes (with
// built-in defaults when their file is missing) and the recent files and folders.
#pragma once

#include <string>

class TStringList;

namespace paint {

// "\config\scale.txt", or the 11 default zoom levels.
TStringList* load_zoom_list(const std::string& program_dir);
// "\config\brush_size.txt", or the 28 default brush sizes.
TStringList* load_brush_size_list(const std::string& program_dir);
// A list file as it stands (empty when missing); relative is e.g. "\config\recent_files.txt".
TStringList* load_line_list(const std::string& program_dir, const char* relative);
// Drops the oldest lines down to `keep`, then writes the list (folders made as needed).
void trim_and_save(TStringList* list, const std::string& path, int keep);

} // namespace paint
