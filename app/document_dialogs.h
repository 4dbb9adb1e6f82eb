// The dialogs of the document commands: the open and save file dialogs, the new-picture
// dialog, the name dialogs of layers and alpha channels, the canvas-size, selection-amount,
// save-for-web and tone-curve dialogs.  The commands reach them through one replaceable
// object, so that tests answer them without a window; the program's own shows QFileDialog (no
// parent), the dialogs of ui/mainwindow/document_forms.h and those of ui/panels/tone_curve_ui.h.
#pragma once

#include <string>

class c_canvas_size_form;
class c_select_expand_form;
class c_layer_option_form;
class c_channel_option_form;
class c_tone_curve_ui;

namespace paint {

class AlphaChannel;
class Filter;
class Layer;
class Pic;

class c_document_dialogs {
public:
    virtual ~c_document_dialogs() = default;
    // The chosen file in the system's form (forward slashes); empty when cancelled.  `start` is
    // a folder or a path in the program's form.
    virtual std::string open_file_name(const std::string& caption, const std::string& start,
                                       const std::string& filter);
    // The save dialog adds the filter's first extension to a name typed without one.
    virtual std::string save_file_name(const std::string& caption, const std::string& start,
                                       const std::string& filter);
    // The folder dialog (folders only, links not resolved); empty when cancelled.
    virtual std::string existing_folder(const std::string& caption);
    // Runs the new-picture dialog with the starting values; true on OK, with the three fields'
    // values written back.
    virtual bool new_image(int& width, int& height, int& resolution);
    // The application's dialogs, run once: 1 for OK (the form then holds the answer: its
    // `name`, its four amounts, its `amount`), 2 for Cancel.
    virtual int layer_name(c_layer_option_form& form, Layer* layer);
    virtual int channel_name(c_channel_option_form& form, AlphaChannel* channel);
    virtual int canvas_size(c_canvas_size_form& form);
    virtual int select_amount(c_select_expand_form& form);
    // The save-for-web dialog built for this run over the picture: 1 on OK with the chosen
    // size, 2 for Cancel.
    virtual int save_web(Pic* picture, int& width, int& height);
    // The tone-curve dialogs of the runner over the filter, which they edit while they run:
    // 1 for OK, 2 otherwise.
    virtual int tone_curve(c_tone_curve_ui& runner, Filter* filter);
    virtual int tone_curve_hsv(c_tone_curve_ui& runner, Filter* filter);
};

// The installed dialogs, or the program's own.
c_document_dialogs& document_dialogs();
// Installs dialogs (not owned); null puts the program's own back.  Returns the former ones.
c_document_dialogs* set_document_dialogs(c_document_dialogs* dialogs);

// The first extension a dialog filter names ("画像 (*.png *.jpg)" gives "png"); empty for none.
std::string filter_extension(const std::string& filter);
// The folder of a chosen file as the dialog gives it (up to its last "/", without it).
std::string chosen_folder(const std::string& chosen);

} // namespace paint
