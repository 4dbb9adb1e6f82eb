// The progress window shown while a PSD file is read or written: the name of the layer being
// processed and a bar counting layers.
//
// The file formats report their progress through paint::psd_progress (formats/psd_progress.h);
// c_psd_form_progress is that interface over this window, installed for the application by
// install_psd_form_progress.  For the run of a reader or writer it holds a paint::PsdForm,
// the owner of the window, and steps it through the free functions below.  There is one
// window at a time, in one global slot; every function does nothing while the slot is empty
// (also when no Qt application exists).  Everything runs on the GUI thread; the window is
// updated without running the event loop.
#pragma once

#include "formats/psd_progress.h"

#include <functional>
#include <memory>
#include <string>

class QLabel;
class QProgressBar;

#include <QWidget>

// The window: a text line and a progress bar.
class CPsdForm : public QWidget {
public:
    CPsdForm();
    ~CPsdForm() override;

    QLabel* label() const { return label_; }
    QProgressBar* bar() const { return bar_; }

private:
    QLabel* label_;
    QProgressBar* bar_;
};

namespace paint {

// Owner of the window: creates it, puts it in the global slot and shows it; the destructor
// deletes it and clears the slot.
class PsdForm {
public:
    PsdForm();
    virtual ~PsdForm();
    PsdForm(const PsdForm&) = delete;
    PsdForm& operator=(const PsdForm&) = delete;
};

// The PSD progress shown in the window: begin makes the owner (the window opens), end deletes
// it; the steps go to the free functions.
class c_psd_form_progress : public psd_progress {
public:
    c_psd_form_progress();
    ~c_psd_form_progress() override;

    void begin(const std::string& caption) override;
    void end() override;
    void set_value(int value) override;
    int value() override;
    void set_minimum(int value) override;
    void set_maximum(int value) override;
    void set_text(const std::string& text) override;

private:
    std::unique_ptr<PsdForm> owner_;
};

// Installs the application's one c_psd_form_progress as the file formats' PSD progress.
void install_psd_form_progress();

// The window in the global slot, or null.
CPsdForm* psd_form_window();

// Watches the stepping functions (tests): called after each change with the kind of change
// ("value", "minimum", "maximum", "text"), the value (0 for text) and the text ("" for
// numbers).  An empty function removes it.
using psd_form_observer = std::function<void(const std::string& what, int value, const std::string& text)>;
void set_psd_form_observer(psd_form_observer observer);

} // namespace paint

void psd_form_set_value(paint::PsdForm* owner, int value);
// The bar's value; 0 without a window.
int psd_form_value(paint::PsdForm* owner);
void psd_form_set_minimum(paint::PsdForm* owner, int value);
void psd_form_set_maximum(paint::PsdForm* owner, int value);
// The label shows the text (the program's byte strings are UTF-8).
void psd_form_set_text(paint::PsdForm* owner, const std::string& text);
// Step hooks; they do nothing.
void psd_hook_empty(paint::PsdForm* owner);
void psd_form_refresh(paint::PsdForm* owner);
void psd_hook_empty2(paint::PsdForm* owner);
// Always "": the label's text is not read back.
std::string psd_default_name(paint::PsdForm* owner);
// Takes the caption the reader and writer pass at their start; the window title stays.
void psd_form_discard_string(paint::PsdForm* owner, const std::string& caption);
