// Auto-save and PSD saving with a backup.
//
// The timed auto-save writes the active picture into the "auto_save" folder under the program
// folder, as "auto_save_" + its file name ("auto_save.psd" while it has none), once the picture
// has been changed for longer than setting 30610 minutes (0: off).  It writes through the
// safe-save writer without a backup, so a failed write leaves the previous auto-save file as
// it was.  The differential auto-save (settings 30621 seconds and 30622 on) keeps its own
// schedule and only makes sure the folder exists.
#pragma once

#include <string>

namespace paint {

class CPicture;
class Pic;

// The idle pass's timed auto-save of the picture (null does nothing).  Nothing while an edit
// is open, while the pen is near the tablet over the active view, or while the picture is in
// its saved state (which restarts the interval).
void app_auto_save(Pic* picture);
void app_diff_auto_save(Pic* picture);

// Writes the picture as PSD through the safe-save writer, keeping the old file as a backup by
// the options "create_bak_file" and "bak_file_folder"; true when the file is in place.  An
// exception of the writer passes on before anything is replaced.
bool save_psd_with_backup(CPicture* picture, const std::string& path);

bool config_create_bak_file();
std::string config_bak_file_folder();

// "<program folder>/auto_save", in the program's path form.
std::string auto_save_folder();
// The auto-save file name of a picture with that file name.
std::string auto_save_file_name(const std::string& file_name);

} // namespace paint
