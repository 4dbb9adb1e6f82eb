// What the script functions on pictures reach of the application above them: opening a file,
// making a new picture with the application's checks and messages, and the clipboard exchange.
// The application installs its answer once at start-up (app/app_install.cpp); without one no
// file opens, no picture is made, nothing is pasted and the clipboard holds no bitmap.
#pragma once

#include <string>
#include <utility>

namespace paint {

class CPicture;
class Layer;
class Pic;

class c_script_app {
public:
    // The picture already open under the path (program form), or the file read and shown in a
    // new view; null for a missing file or a type that is not read.  A reader's failure
    // propagates as its exception.
    virtual CPicture* open_file(const std::string& path) = 0;
    // A picture of one layer shown in a new view; null for a side below 1 or above 30000 (a
    // zero side is named in a message).
    virtual CPicture* new_picture(int width, int height, double resolution, const std::string& name) = 0;
    // The clipboard's bitmap (or the program's own clip) as a new layer above the current one;
    // null when nothing was pasted.
    virtual Layer* paste_clipboard(Pic* picture, bool with_alpha) = 0;
    // Whether the clipboard offers a bitmap, and its width and height ((0, 0) without one of 8,
    // 24 or 32 bits, BI_RGB or BI_BITFIELDS).
    virtual bool clipboard_has_dib() = 0;
    virtual std::pair<int, int> clipboard_dib_size() = 0;

protected:
    ~c_script_app() = default;
};

// Installs the application's answer (not owned); null removes it.
void install_script_app(c_script_app* app);
// The installed answer, or null.
c_script_app* script_app();

} // namespace paint
