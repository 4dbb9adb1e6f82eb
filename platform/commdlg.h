// The common file dialogs: GetOpenFileNameA and GetSaveFileNameA over QFileDialog.
//
// The record keeps the Windows layout (152 bytes on a 64-bit system).  The dialog starts in
// lpstrInitialDir with the name that lpstrFile holds on entry proposed; the chosen path comes
// back in lpstrFile, in the program's path form (backslashes).  Tests answer the dialogs
// through a replaceable handler, like the message box, so that no window opens.
#pragma once

#include "platform/windef.h"

#include <functional>
#include <string>

// Flags of the record.
constexpr DWORD OFN_OVERWRITEPROMPT = 0x2;
constexpr DWORD OFN_CREATEPROMPT = 0x2000;

typedef struct tagOFNA {
    DWORD lStructSize;
    HWND hwndOwner;
    LPVOID hInstance;
    LPCSTR lpstrFilter;
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    // In: the proposed name (may be empty); out: the chosen path.  nMaxFile counts the
    // terminating zero.
    LPSTR lpstrFile;
    DWORD nMaxFile;
    // Out: the chosen file's name without its folder (when not null).
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    // Out: offsets of the name and of the extension (after the dot; 0 without one) in
    // lpstrFile.
    WORD nFileOffset;
    WORD nFileExtension;
    // Appended (after a dot) to a chosen name that has no extension.
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    LPVOID lpfnHook;
    LPCSTR lpTemplateName;
    void* pvReserved;
    DWORD dwReserved;
    DWORD FlagsEx;
} OPENFILENAMEA, *LPOPENFILENAMEA;

static_assert(sizeof(void*) != 8 || sizeof(OPENFILENAMEA) == 152, "OPENFILENAMEA is 152 bytes");

// TRUE when the user chose a file and its path fitted into lpstrFile; FALSE when the dialog
// was cancelled, when no dialog could be shown (no QApplication) or when the path is longer
// than nMaxFile allows (lpstrFile is then left as it was).
BOOL GetOpenFileNameA(LPOPENFILENAMEA record);
// The same as a save dialog; the dialog asks before a file is overwritten.
BOOL GetSaveFileNameA(LPOPENFILENAMEA record);

namespace platform {

// What a file dialog is asked for, in the program's path form.
struct file_dialog_request {
    bool save = false;
    std::string initial_dir;
    std::string file_name;
    std::string default_ext;
    DWORD flags = 0;
    // The window title and a Qt name filter ("Images (*.png *.bmp)"); empty for none.
    std::string title;
    std::string filter;
};

// Runs an open or save dialog for the request through the installed handler, else the real
// dialog: the chosen path in the program's form, empty when cancelled or when no dialog can be
// shown.
std::string run_file_dialog(const file_dialog_request& request);

// Replace the dialogs (tests): the request -> the chosen path in the program's form, empty for
// cancel.  An empty function restores the real dialogs.
using file_dialog_handler = std::function<std::string(const file_dialog_request& request)>;
void set_file_dialog_handler(file_dialog_handler handler);

} // namespace platform
