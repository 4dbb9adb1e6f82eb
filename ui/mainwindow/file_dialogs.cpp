/*
 * Runs the save and open dialogs and keeps a remembered folder for each dialog id in the main
 * settings. Both wrappers go through run_remembering, which picks the start folder, shows the
 * dialog inside a c_modal_topmost scope and stores the chosen file's folder. The chosen path stays
 * in the dialog object, where file_name reads it, so execute has to come first.
 */
#include "ui/mainwindow/file_dialogs.h"

#include "seams/app/app_seam.h"
#include "foundation/config_file.h"
#include "foundation/config_files.h"
#include "foundation/interface_language.h"
#include "platform/winnls.h"
#include "toolkit/sgui/file_dialog.h"

#include <utility>

namespace paint {

c_modal_topmost::c_modal_topmost()
{
    app_notify_stub(false);
}

c_modal_topmost::~c_modal_topmost()
{
    // A destructor is noexcept by default, so an exception leaving this one would terminate the
    // program.
    try {
        app_notify_stub(true);
    } catch (...) {
        // Without an application seam there is no hook to tell.
    }
}

namespace {

std::string folder_key(const std::string& dialog_id)
{
    return dialog_id + ".dir";
}

// The remembered folder, or the program's folder when none was stored yet.
std::string start_folder(const std::string& dialog_id)
{
    c_config_file* settings = get_main_config_file();
    if (settings)
        if (c_config_file::Entry* entry = settings->find(folder_key(dialog_id)))
            return entry->value;
    return get_app_dir();
}

// Runs the dialog in its folder (the remembered one unless `folder` names one) and remembers
// the folder of a chosen file.
bool run_remembering(const std::string& dialog_id, TOpenDialog& dialog, const std::string& folder = std::string())
{
    // Declared before the dialog runs, so the closing notice goes out on both returns and also
    // when execute throws.
    c_modal_topmost modal;
    dialog.initial_dir = folder.empty() ? start_folder(dialog_id) : folder;
    // A cancel returns before the settings are written, so the remembered folder stays as it was.
    if (!dialog.execute())
        return false;
    const std::string& path = dialog.result_path;
    const size_t slash = path.find_last_of('\\');
    config_set_string(get_main_config_file(), folder_key(dialog_id),
                      slash == std::string::npos ? std::string() : path.substr(0, slash + 1));
    return true;
}

} // namespace

c_qv_save_dialog::c_qv_save_dialog(std::string dialog_id)
    : dialog_id_(std::move(dialog_id)), dialog_(new TSaveDialog)
{
}

c_qv_save_dialog::~c_qv_save_dialog() = default;

bool c_qv_save_dialog::execute(std::string proposed)
{
    // For "C:\art\cat.png" the name stays empty and the folder becomes "C:\art\"; "cat.v2.png"
    // gives the name "cat.v2" and the remembered folder.
    const bool plain = is_plain_file_name(proposed);
    dialog_->file_name = plain ? strip_extension_sjis(proposed) : std::string();
    dialog_->title = interface_is_japanese() ? "保存" : "save";
    // A proposal with a folder (the picture's, say) opens there.
    const size_t slash = plain ? std::string::npos : proposed.find_last_of("\\/");
    return run_remembering(dialog_id_, *dialog_,
                           slash == std::string::npos ? std::string() : proposed.substr(0, slash + 1));
}

std::string c_qv_save_dialog::file_name() const
{
    return dialog_->result_path;
}

c_qv_open_dialog::c_qv_open_dialog(std::string dialog_id)
    : dialog_id_(std::move(dialog_id)), dialog_(new TOpenDialog)
{
}

c_qv_open_dialog::~c_qv_open_dialog() = default;

bool c_qv_open_dialog::execute()
{
    return run_remembering(dialog_id_, *dialog_);
}

std::string c_qv_open_dialog::file_name() const
{
    return dialog_->result_path;
}

} // namespace paint

bool is_plain_file_name(const std::string& text)
{
    return text.find_first_of("\\/:,;*?\"<>|") == std::string::npos;
}

std::string strip_extension_sjis(const std::string& text)
{
    // The last dot wins: "a.b.png" is cut at index 3 to "a.b", and ".png" becomes empty.
    size_t dot = std::string::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '.')
            dot = i;
        else if (IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < text.size())
            ++i;
    }
    return dot == std::string::npos ? text : text.substr(0, dot);
}
