// What every subsystem asks of the program as a whole: its folders, its message box, the
// labels of the command table and the hook around modal dialogs (slot `program` of the seam
// table).
#pragma once

#include "seams/app/seams.h"

#include <string>

namespace paint {

class c_program_seam {
public:
    // The program's folder and the data folder (undo swap files), in the program's path form
    // (backslashes, no trailing separator).
    virtual std::string app_dir() = 0;
    virtual std::string data_dir() = 0;
    // Shows a message box with the caption, text and message-box style flags; answers the button
    // chosen (IDOK 1, IDCANCEL 2, IDYES 6, IDNO 7), 0 when no box was shown.
    virtual int message_box(const std::string& caption, const std::string& text, int flags) = 0;
    // The label of a command as the command table gives it.
    virtual std::string command_label(int id) = 0;
    // The application's hook around modal dialogs: false when one opens, true when it has
    // closed.  It does nothing in the program; tests record it.
    virtual void topmost_hook(bool after) = 0;

protected:
    ~c_program_seam() = default;
};

// The installed program services; throws "program error" when none are installed.
inline c_program_seam& program_seam()
{
    return require_seam(seams().program, "program");
}

// The label of a command, as the application's command table gives it.
inline std::string command_label_text(int id)
{
    return program_seam().command_label(id);
}

} // namespace paint

inline std::string get_app_dir()
{
    return paint::program_seam().app_dir();
}
// The folder of the 3D-mouse driver: the program's folder and "\\plugin64".
inline std::string get_plugin_dir()
{
    return get_app_dir() + "\\plugin64";
}
inline std::string get_data_dir()
{
    return paint::program_seam().data_dir();
}
// Brackets a modal dialog (see paint::c_modal_topmost).
inline void app_notify_stub(bool after)
{
    paint::program_seam().topmost_hook(after);
}
