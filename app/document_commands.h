// The free functions of the document commands (the commands themselves are members of the
// application object, app/app_object.h).
#pragma once

#include <string>

namespace paint {
class CPicture;
}

// Writes the picture by the path's extension: ".psd" through the safe save with a backup (then
// the path becomes the newest recent file, the picture is marked saved, and the thumbnail and
// preview follow when the options ask for them); ".bmp", ".jpg", ".png" as the composite at
// JPEG quality 90; ".apd" throws "nop"; any other extension (".jpeg" too) gives false.
// Opens the command bracket of Save unless one is open.
bool save_by_extension(paint::CPicture* picture, const std::string& path);

// Where the thumbnail and the preview of a PSD file saved at the path go (options
// "thumbnail_folder", "preview_folder" and "preview_file_format").
std::string thumbnail_path(const std::string& path);
std::string preview_path(const std::string& path);

// The file name of the picture, or "untitled" and its number.
std::string picture_title(const paint::CPicture* picture);

// The temporary-folder command: the chosen folder goes into the main settings file's "temp_dir"
// (nothing reads it during this run: the undo swap files stay in the data folder).
void choose_temp_dir();
