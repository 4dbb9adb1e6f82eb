// The application's four lists of text lines under "config": zoom levels, brush sizes (with
// built-in defaults when their file is missing) and the recent files and folders.
#pragma once

#include <string>
#include <vector>

class TStringList;

namespace paint {

// "\config\scale.txt", or the 11 default zoom levels.
TStringList* load_zoom_list(const std::string& program_dir);
// The levels of the zoom list that are numbers above 0, in the list's order (empty lines and
// others skipped): what the view commands and the wheel step through.
std::vector<double> zoom_levels(const TStringList* levels);
// "\config\brush_size.txt", or the 28 default brush sizes.
TStringList* load_brush_size_list(const std::string& program_dir);
// A list file as it stands (empty when missing); relative is e.g. "\config\recent_files.txt".
TStringList* load_line_list(const std::string& program_dir, const char* relative);
// Drops the oldest lines down to `keep`, then writes the list (folders made as needed).
void trim_and_save(TStringList* list, const std::string& path, int keep);

// Stepping through a list of ascending decimal values; empty lines are skipped and a line that
// is not a number throws the number conversion's exception when it is reached.
// Zoom levels compare in units of 1/10000 (each side times 10000, truncated): the next level
// below or above the scale, or the scale itself when there is none.
double zoom_step_down(const TStringList* levels, double scale);
double zoom_step_up(const TStringList* levels, double scale);
// The last (first) non-empty level; 8 (0.0625) when there is none.
double zoom_max(const TStringList* levels);
double zoom_min(const TStringList* levels);
// Brush sizes compare with a margin of 0.001: the next size below or above, or the size itself.
double brush_size_step_down(const TStringList* sizes, double size);
double brush_size_step_up(const TStringList* sizes, double size);
// Makes the line the newest (last) of the list: the first equal line goes, the line is appended.
void make_newest_line(TStringList* list, const std::string& line);

// The same over the application's own zoom and brush-size lists (no list: the value itself,
// and the fallbacks for the limits).
double zoom_step_down(double scale);
double zoom_step_up(double scale);
double zoom_max();
double zoom_min();
double brush_size_step_down(double size);
double brush_size_step_up(double size);

} // namespace paint
