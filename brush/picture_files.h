// File helpers of the tip and texture libraries, kept in their own unit: the file layer's
// header and the worker pool's (which the bitmaps bring in) declare the same system record.
#pragma once

#include <string>

namespace paint {
namespace picture_files {

bool exists(const std::string& path);
// Creates the folder and any missing parent.
void make_folder(const std::string& path);
// After the last '\\'.
std::string file_name(const std::string& path);
// True when the thumbnail file exists and its picture exists and was last written before it
// (DOS date and time in local time).
bool thumbnail_is_current(const std::string& picture, const std::string& thumbnail);
// The program folder.
std::string app_dir();

} // namespace picture_files
} // namespace paint
