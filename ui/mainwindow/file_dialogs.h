// The file dialogs of the program's own choices of files: each wrapper carries a dialog id
// under which the main settings file remembers the folder of its last choice ("<id>.dir", the
// folder with its final backslash), so that each kind of choice reopens where the previous one
// ended.  And the scope that brackets every modal dialog.
#pragma once

#include <memory>
#include <string>

class TOpenDialog;
class TSaveDialog;

namespace paint {

// Held on the stack while a modal dialog runs: tells the application's topmost hook when the
// dialog opens (false) and when it has closed (true).
class c_modal_topmost {
public:
    c_modal_topmost();
    virtual ~c_modal_topmost();
    c_modal_topmost(const c_modal_topmost&) = delete;
    c_modal_topmost& operator=(const c_modal_topmost&) = delete;
};

class c_qv_save_dialog {
public:
    explicit c_qv_save_dialog(std::string dialog_id);
    virtual ~c_qv_save_dialog();
    c_qv_save_dialog(const c_qv_save_dialog&) = delete;
    c_qv_save_dialog& operator=(const c_qv_save_dialog&) = delete;

    // Runs the save dialog, titled "保存" ("save"), in the remembered folder (the program's
    // folder the first time) with the proposal's name without its extension; a proposal that is
    // not a plain file name proposes no name, and one with a folder opens in that folder.  True
    // when a file was chosen: its folder is remembered and file_name answers its path.
    bool execute(std::string proposed);
    // The path of the last file chosen.
    std::string file_name() const;
    const std::string& dialog_id() const { return dialog_id_; }
    TSaveDialog* dialog() const { return dialog_.get(); }

private:
    std::string dialog_id_;
    std::unique_ptr<TSaveDialog> dialog_;
};

class c_qv_open_dialog {
public:
    explicit c_qv_open_dialog(std::string dialog_id);
    virtual ~c_qv_open_dialog();
    c_qv_open_dialog(const c_qv_open_dialog&) = delete;
    c_qv_open_dialog& operator=(const c_qv_open_dialog&) = delete;

    // The open dialog in the remembered folder; true when a file was chosen (its folder is
    // remembered).
    bool execute();
    std::string file_name() const;
    const std::string& dialog_id() const { return dialog_id_; }
    TOpenDialog* dialog() const { return dialog_.get(); }

private:
    std::string dialog_id_;
    std::unique_ptr<TOpenDialog> dialog_;
};

} // namespace paint

// Whether the text names a file without a folder: none of \ / : , ; * ? " < > |.
bool is_plain_file_name(const std::string& text);
// The text before its last dot that starts a character (a double-byte character's second byte
// is never taken for a dot); the whole text without a dot.
std::string strip_extension_sjis(const std::string& text);
