// The dialogs of the document commands: the open and save file dialogs and the new-picture
// dialog.  The commands reach them through one replaceable object, so that tests answer them
// without a window; the program's own shows QFileDialog (no parent) and c_new_image_dialog.
#pragma once

#include <string>

namespace paint {

class c_document_dialogs {
public:
    virtual ~c_document_dialogs() = default;
    // The chosen file in the system's form (forward slashes); empty when cancelled.  `start` is
    // a folder or a path in the program's form.
    virtual std::string open_file_name(const std::string& caption, const std::string& start,
                                       const std::string& filter);
    virtual std::string save_file_name(const std::string& caption, const std::string& start,
                                       const std::string& filter);
    // The folder dialog (folders only, links not resolved); empty when cancelled.
    virtual std::string existing_folder(const std::string& caption);
    // Runs the new-picture dialog with the starting values; true on OK, with the three fields'
    // values written back.
    virtual bool new_image(int& width, int& height, int& resolution);
};

// The installed dialogs, or the program's own.
c_document_dialogs& document_dialogs();
// Installs dialogs (not owned); null puts the program's own back.  Returns the former ones.
c_document_dialogs* set_document_dialogs(c_document_dialogs* dialogs);

// The folder of a chosen file as the dialog gives it (up to its last "/", without it).
std::string chosen_folder(const std::string& chosen);

} // namespace paint
