/*
 * Shows PSD progress in one small window kept in a file-wide pointer. The progress object opens
 * the window through its owner in begin, forwards each step to the free functions and closes it in
 * end. Those functions ignore the owner they are given and work on the shared pointer, so steps
 * outside begin and end change nothing. Each change to the bar or label is then reported to the
 * observer, if one is set.
 */
#include "app/progress/psd_form.h"

#include "ui/widgets/dialogs/widget_geometry.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>

namespace {

CPsdForm* g_form = nullptr;

paint::psd_form_observer& observer()
{
    static paint::psd_form_observer o;
    return o;
}

void notify(const char* what, int value, const std::string& text)
{
    // Calling an empty std::function throws, so the observer is tested first.
    if (observer())
        observer()(what, value, text);
}

} // namespace

CPsdForm::CPsdForm() : QWidget(nullptr)
{
    label_ = new QLabel(this);
    label_->setGeometry(10, 10, 200, 20);
    bar_ = new QProgressBar(this);
    bar_->setGeometry(10, 34, 200, 20);
    setGeometry(100, 100, 230, 60);
    // Comes after the default geometry, so that a saved place can replace it.
    restore_widget_geometry("psd_form", this);
}

CPsdForm::~CPsdForm()
{
    save_widget_geometry("psd_form", this);
}

namespace paint {

PsdForm::PsdForm()
{
    // Without a Qt application there is nothing to show the window on.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    delete g_form;
    g_form = new CPsdForm;
    g_form->show();
}

PsdForm::~PsdForm()
{
    delete g_form;
    g_form = nullptr;
}

CPsdForm* psd_form_window()
{
    return g_form;
}

void set_psd_form_observer(psd_form_observer o)
{
    observer() = std::move(o);
}

c_psd_form_progress::c_psd_form_progress() = default;

c_psd_form_progress::~c_psd_form_progress() = default;

void c_psd_form_progress::begin(const std::string& caption)
{
    // Call end before the next begin: the assignment builds the new owner before it destroys the
    // old one, whose destructor deletes whatever window is in the slot.
    owner_ = std::make_unique<PsdForm>();
    psd_form_discard_string(owner_.get(), caption);
}

void c_psd_form_progress::end()
{
    owner_.reset();
}

void c_psd_form_progress::set_value(int value)
{
    psd_form_set_value(owner_.get(), value);
    psd_hook_empty(owner_.get());
}

int c_psd_form_progress::value()
{
    return psd_form_value(owner_.get());
}

void c_psd_form_progress::set_minimum(int value)
{
    psd_form_set_minimum(owner_.get(), value);
}

void c_psd_form_progress::set_maximum(int value)
{
    psd_form_set_maximum(owner_.get(), value);
}

void c_psd_form_progress::set_text(const std::string& text)
{
    psd_form_set_text(owner_.get(), text);
    psd_form_refresh(owner_.get());
}

void install_psd_form_progress()
{
    // Static, because its address is handed over and has to stay valid after this function
    // returns.
    static c_psd_form_progress progress;
    set_psd_progress(&progress);
}

} // namespace paint

void psd_form_set_value(paint::PsdForm*, int value)
{
    if (!g_form)
        return;
    // QProgressBar ignores a value outside its range, so the limits must be set first: with the
    // default maximum of 100, 120 leaves the bar as it was. The observer still hears 120.
    g_form->bar()->setValue(value);
    notify("value", value, "");
}

int psd_form_value(paint::PsdForm*)
{
    // A new bar that has had no value yet answers -1, not 0.
    return g_form ? g_form->bar()->value() : 0;
}

void psd_form_set_minimum(paint::PsdForm*, int value)
{
    if (!g_form)
        return;
    g_form->bar()->setMinimum(value);
    notify("minimum", value, "");
}

void psd_form_set_maximum(paint::PsdForm*, int value)
{
    if (!g_form)
        return;
    g_form->bar()->setMaximum(value);
    notify("maximum", value, "");
}

void psd_form_set_text(paint::PsdForm*, const std::string& text)
{
    if (!g_form)
        return;
    g_form->label()->setText(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
    notify("text", 0, text);
}

void psd_hook_empty(paint::PsdForm*) {}

void psd_form_refresh(paint::PsdForm*) {}

void psd_hook_empty2(paint::PsdForm*) {}

std::string psd_default_name(paint::PsdForm*)
{
    return "";
}

void psd_form_discard_string(paint::PsdForm*, const std::string&) {}
