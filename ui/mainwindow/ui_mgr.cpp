#include "ui/mainwindow/ui_mgr.h"

#include "app/services/app_clients.h"
#include "scripting/services/plugin_forms.h"
#include "ui/mainwindow/feskora.h"
#include "ui/mainwindow/main_form.h"
#include "ui/mainwindow/pages.h"
#include "view/c_view.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace paint {

namespace {
c_ui_mgr* g_ui_mgr = nullptr;
}

c_ui_mgr* get_ui_mgr()
{
    return g_ui_mgr;
}

c_ui_mgr::c_ui_mgr()
{
    g_ui_mgr = this;
}

c_ui_mgr::~c_ui_mgr()
{
    for (QWidget* w : widgets_)
        delete w;
    widgets_.clear();
    std::vector<TQuorvelForm*> all = forms_;
    all.insert(all.end(), closed_.begin(), closed_.end());
    forms_.clear();
    closed_.clear();
    current_ = nullptr;
    for (TQuorvelForm* form : all) {
        app_remove_idle_handler(form->idle_handler());
        delete form;
    }
    if (g_ui_mgr == this)
        g_ui_mgr = nullptr;
}

TQuorvelForm* c_ui_mgr::create_form(int number)
{
    auto taken = [this](int n) {
        return std::any_of(forms_.begin(), forms_.end(), [n](TQuorvelForm* f) { return f->number() == n; });
    };
    if (number < 0) {
        number = 0;
        while (number < 10000 && taken(number))
            ++number;
        if (number >= 10000)
            return nullptr;
    }
    auto* form = new TQuorvelForm(number);
    forms_.push_back(form);
    current_ = form;
    form->show();
    form->register_idle_handler();
    plugins_on_form_create();
    return form;
}

void c_ui_mgr::flush_deleted(int, bool*)
{
    std::vector<QWidget*> widgets;
    widgets.swap(widgets_);
    for (QWidget* w : widgets)
        delete w;
    std::vector<TQuorvelForm*> closed;
    closed.swap(closed_);
    for (TQuorvelForm* form : closed)
        delete form;
}

void c_ui_mgr::form_closed(TQuorvelForm* form)
{
    auto it = std::find(forms_.begin(), forms_.end(), form);
    if (it == forms_.end())
        return;
    forms_.erase(it);
    app_remove_idle_handler(form->idle_handler());
    form->idle_timer()->stop();
    form->ui_timer()->stop();
    closed_.push_back(form);
    if (current_ == form)
        current_ = forms_.empty() ? nullptr : forms_.back();
    if (forms_.empty())
        QCoreApplication::exit(0);
}

void c_ui_mgr::delete_later(QWidget* widget)
{
    if (widget && std::find(widgets_.begin(), widgets_.end(), widget) == widgets_.end())
        widgets_.push_back(widget);
}

TQuorvelForm* c_ui_mgr::find_form_of_view(c_view* view) const
{
    for (TQuorvelForm* form : forms_)
        if (form->page_of_view(view))
            return form;
    return nullptr;
}

TQVTab* c_ui_mgr::open_in_form(c_view* view)
{
    TQuorvelForm* form = current_ ? current_ : create_form(-1);
    return form ? form->pages()->add_page(view) : nullptr;
}

void c_ui_mgr::close_view(c_view* view)
{
    if (TQuorvelForm* form = find_form_of_view(view))
        form->pages()->remove_page(form->page_of_view(view));
    app_seam().close_view(view);
}

void c_ui_mgr::activate_form(TQuorvelForm* form)
{
    if (!form || form == current_ || std::find(forms_.begin(), forms_.end(), form) == forms_.end())
        return;
    current_ = form;
    if (c_view* view = form->current_page())
        app_seam().set_active_view(view);
}

void c_ui_mgr::ask_save_form(TQuorvelForm*, bool* proceed)
{
    *proceed = true;
}

void c_ui_mgr::ask_save_all(bool* proceed)
{
    *proceed = true;
}

void c_ui_mgr::close_form(TQuorvelForm* form)
{
    if (!form)
        return;
    std::vector<TQVTab*> pages = form->pages()->pages;
    for (TQVTab* tab : pages)
        if (tab->view)
            close_view(tab->view);
    form->hide();
    form_closed(form);
}

void c_ui_mgr::close_all_forms()
{
    std::vector<TQuorvelForm*> all = forms_;
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        close_form(*it);
}

bool first_window_stays()
{
    return true;
}

void c_ui_mgr::add_recent_file_all(const std::string& path)
{
    for (TQuorvelForm* form : forms_) {
        if (auto* window = dynamic_cast<Feskora*>(static_cast<QMainWindow*>(form)))
            window->add_recent_file_action(path);
    }
}

void c_ui_mgr::add_save_folder_all(const std::string& folder)
{
    for (TQuorvelForm* form : forms_) {
        if (auto* window = dynamic_cast<Feskora*>(static_cast<QMainWindow*>(form)))
            window->add_save_folder_action(folder);
    }
}

} // namespace paint

bool has_current_form()
{
    paint::c_ui_mgr* mgr = paint::get_ui_mgr();
    return mgr && mgr->current();
}
