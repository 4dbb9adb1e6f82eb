// The toolkit's open and save file dialogs: a component around the system's file dialog
// record.  Callers set the proposed file name and the starting folder, run `execute` and read
// the chosen file from `result_path`.
#pragma once

#include "platform/commdlg.h"
#include "toolkit/sgui/control.h"

#include <string>

class TCommonDialog : public TComponent {
public:
    TCommonDialog() = default;

    // Proposed in the dialog's name field when it opens.
    std::string file_name;
    // Appended to a chosen name without an extension.
    std::string default_ext;
    // The file chosen by the last successful run; left alone by a cancelled one.
    std::string result_path;
    // The folder the dialog opens in (empty: the system's choice).
    std::string initial_dir;
    // The dialog's window title (empty: the system's own).
    std::string title;
    uint8_t options = 0;
    OPENFILENAMEA record{};
};

class TOpenDialog : public TCommonDialog {
public:
    TOpenDialog();
    // Runs the open dialog (a missing file may be named; the system asks to create it).
    // True when a file was chosen; its path is then `result_path`.
    virtual bool execute();

protected:
    // Points the record at the buffers, with the proposed name and the starting folder, and
    // runs the system dialog (save or open); on success `result_path` takes the chosen path.
    bool run(DWORD flags, BOOL (*system_dialog)(LPOPENFILENAMEA));

    // The file buffer is larger than the record admits (nMaxFile stays 260).
    char file_buffer_[288] = {};
    char title_buffer_[260] = {};
};

class TSaveDialog : public TOpenDialog {
public:
    TSaveDialog() = default;
    // Runs the save dialog, which asks before an existing file is replaced.
    bool execute() override;
};
