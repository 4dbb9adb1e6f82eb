/*
 * Fills one reusable record from the component's strings, passes it to a system dialog given as a
 * function pointer, and copies the path back on success. Opening and saving share this path and
 * differ only in flag and function.
 */
#include "toolkit/sgui/file_dialog.h"

#include <cstring>

TOpenDialog::TOpenDialog()
{
    record.lStructSize = 152;
    record.nMaxFile = 260;
    record.nMaxFileTitle = 260;
}

bool TOpenDialog::run(DWORD flags, BOOL (*system_dialog)(LPOPENFILENAMEA))
{
    // The dialog opens in the starting folder with the proposed name; a name that does not fit
    // the record is not proposed.
    std::memset(file_buffer_, 0, sizeof file_buffer_);
    std::memset(title_buffer_, 0, sizeof title_buffer_);
    // Strictly less leaves room for the terminator: with a limit of 260, a name of 259 characters
    // is proposed.
    if (file_name.size() < record.nMaxFile)
        std::memcpy(file_buffer_, file_name.c_str(), file_name.size() + 1);
    record.lpstrFile = file_buffer_;
    record.lpstrFileTitle = title_buffer_;
    record.lpstrInitialDir = initial_dir.empty() ? nullptr : initial_dir.c_str();
    record.lpstrDefExt = default_ext.empty() ? nullptr : default_ext.c_str();
    record.lpstrTitle = title.empty() ? nullptr : title.c_str();
    record.Flags = flags;
    const bool chosen = system_dialog(&record) == TRUE;
    if (chosen)
        result_path = file_buffer_;
    // These point into the component's strings, which callers may change between runs.
    record.lpstrInitialDir = nullptr;
    record.lpstrDefExt = nullptr;
    record.lpstrTitle = nullptr;
    return chosen;
}

bool TOpenDialog::execute()
{
    return run(OFN_CREATEPROMPT, GetOpenFileNameA);
}

bool TSaveDialog::execute()
{
    return run(OFN_OVERWRITEPROMPT, GetSaveFileNameA);
}
