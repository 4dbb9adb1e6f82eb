// What the main window's file and script menus list and run (slot `file_menu` of the seam
// table).
#pragma once

#include "seams/app/seams.h"

#include <string>
#include <vector>

class TStringList;

namespace paint {

class CPicture;

class c_file_menu_host {
public:
    // The recent files and the recent save folders (newest last; null before the application
    // has loaded them).
    virtual const TStringList* recent_files_list() = 0;
    virtual const TStringList* recent_folders_list() = 0;
    // A new picture of that size, a file opened, and the active picture saved through the save
    // dialog starting in a folder.
    virtual void new_picture_sized(int width, int height, double resolution) = 0;
    virtual void open_recent_file(const std::string& path) = 0;
    // Opens a file (program path form) as the application's open_file does, for the callers
    // that report failures themselves (the remote-control port): the picture already open
    // under the path or the one read; null when the file does not exist, its type is not read
    // or there is no application.  A reader's failure propagates as its exception.
    virtual CPicture* open_file(const std::string& path) = 0;
    virtual void save_to_folder(const std::string& folder) = 0;
    // The script menu's titles, in the script host's order; false while there is no script
    // host (the titles are then left alone).
    virtual bool script_menu_titles(std::vector<std::string>& titles) = 0;

protected:
    ~c_file_menu_host() = default;
};

// The installed host; throws "program error" when none is installed.
inline c_file_menu_host& file_menu_host()
{
    return require_seam(seams().file_menu, "file_menu");
}

} // namespace paint
