/*
 * Shows open and save dialogs for Win32-style records. The record is turned into a request, which
 * goes to an installed handler or else to a QFileDialog; the path that comes back gets a default
 * extension if needed and is written into the record with its offsets. An empty path stands for
 * cancel throughout. The handler is the one piece of shared state and has its own lock.
 */
#include "platform/commdlg.h"

#include "platform/path_map.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

#include <cstring>
#include <mutex>
#include <utility>

namespace {

// Guards the handler slot; both users of dialog_handler() hold it.
std::mutex g_lock;

platform::file_dialog_handler& dialog_handler()
{
    static auto* h = new platform::file_dialog_handler;
    return *h;
}

// The real dialog: no owner window, the record's title; starts in the folder with the proposed
// name selected.
std::string qt_file_dialog(const platform::file_dialog_request& request)
{
    // QFileDialog is a widget and needs a QApplication; without one the result looks like a
    // cancel.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return std::string();
    QFileDialog dialog(nullptr);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // OFN_CREATEPROMPT lets an open dialog accept the name of a file that does not exist yet.
    dialog.setFileMode(request.save || (request.flags & OFN_CREATEPROMPT) ? QFileDialog::AnyFile
                                                                           : QFileDialog::ExistingFile);
    if (!request.initial_dir.empty())
        dialog.setDirectory(QString::fromLocal8Bit(platform::to_system_path(request.initial_dir).c_str()));
    if (!request.file_name.empty())
        dialog.selectFile(QString::fromLocal8Bit(request.file_name.c_str()));
    if (!request.default_ext.empty())
        dialog.setDefaultSuffix(QString::fromLocal8Bit(request.default_ext.c_str()));
    if (!request.title.empty())
        dialog.setWindowTitle(QString::fromLocal8Bit(request.title.c_str()));
    if (!request.filter.empty())
        dialog.setNameFilter(QString::fromLocal8Bit(request.filter.c_str()));
    // Qt asks before overwriting unless told not to; the save flag asks for exactly that.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request.flags & OFN_OVERWRITEPROMPT));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::string();
    return platform::to_program_path(dialog.selectedFiles().first().toLocal8Bit().toStdString());
}

std::string text_of(LPCSTR text)
{
    return text ? std::string(text) : std::string();
}

BOOL run_file_dialog(LPOPENFILENAMEA record, bool save)
{
    if (!record)
        return FALSE;
    platform::file_dialog_request request;
    request.save = save;
    request.initial_dir = text_of(record->lpstrInitialDir);
    // The search for the end stops at nMaxFile, so a buffer without a terminator is not read past
    // its size.
    if (record->lpstrFile && record->nMaxFile > 0)
        request.file_name.assign(record->lpstrFile, strnlen(record->lpstrFile, record->nMaxFile));
    request.default_ext = text_of(record->lpstrDefExt);
    request.title = text_of(record->lpstrTitle);
    request.flags = record->Flags;

    std::string path = platform::run_file_dialog(request);
    if (path.empty())
        return FALSE;
    // A typed name without an extension gets the default one.
    const size_t slash = path.find_last_of('\\');
    const size_t name_at = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.find_last_of('.');
    // A dot before name_at belongs to a folder: in C:\v1.2\file the dot is at 5 and the name at 8,
    // so "txt" is appended and the dot moves to 12.
    if ((dot == std::string::npos || dot < name_at) && !request.default_ext.empty()) {
        path += "." + request.default_ext;
        dot = path.find_last_of('.');
    }
    // Tested before anything is written, so a path that does not fit leaves the whole record
    // unchanged.
    if (!record->lpstrFile || path.size() + 1 > record->nMaxFile)
        return FALSE;
    std::memcpy(record->lpstrFile, path.c_str(), path.size() + 1);
    const std::string title = path.substr(name_at);
    // A title that does not fit is left out, and the call still succeeds.
    if (record->lpstrFileTitle && title.size() + 1 <= record->nMaxFileTitle)
        std::memcpy(record->lpstrFileTitle, title.c_str(), title.size() + 1);
    record->nFileOffset = static_cast<WORD>(name_at);
    // For C:\pics\a.png the name is at 8, the dot at 9 and the extension at 10.
    record->nFileExtension = static_cast<WORD>(dot == std::string::npos || dot < name_at ? 0 : dot + 1);
    return TRUE;
}

} // namespace

BOOL GetOpenFileNameA(LPOPENFILENAMEA record)
{
    return run_file_dialog(record, false);
}

BOOL GetSaveFileNameA(LPOPENFILENAMEA record)
{
    return run_file_dialog(record, true);
}

namespace platform {

std::string run_file_dialog(const file_dialog_request& request)
{
    file_dialog_handler h;
    {
        std::lock_guard<std::mutex> g(g_lock);
        // Copied so that the call below runs without the lock; a handler may then replace itself
        // or start another dialog without deadlock.
        h = dialog_handler();
    }
    return h ? h(request) : qt_file_dialog(request);
}

void set_file_dialog_handler(file_dialog_handler handler)
{
    std::lock_guard<std::mutex> g(g_lock);
    dialog_handler() = std::move(handler);
}

} // namespace platform
