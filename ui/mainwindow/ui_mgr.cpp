/*
 * Keeps the main windows in two lists, open and closed, so that a window can leave the screen
 * inside its own event handler and be deleted later. A document view closes along one path: the
 * save question, removal of its page, the close of a window left empty, then the view itself, and
 * last the release of the page's tab and host. The questions report through a bool that they only
 * clear, so a chain of them stops at the first refusal. Code that shows boxes or closes pages
 * first copies the list it walks where that list may change underneath.
 */
#include "ui/mainwindow/ui_mgr.h"

#include "seams/app/app_clients.h"
#include "seams/app/document_host.h"
#include "seams/app/show_message.h"
#include "seams/app/view_host.h"
#include "brush/brush_vocabulary.h"
#include "document/picture.h"
#include "foundation/config_file.h"
#include "foundation/config_files.h"
#include "foundation/params.h"
#include "platform/winuser.h"
#include "seams/scripting/script_seam.h"
#include "ui/mainwindow/file_dialogs.h"
#include "ui/mainwindow/main_form.h"
#include "ui/mainwindow/pages.h"
#include "view/c_view.h"
#include "view/canvas_view.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace paint {

namespace {

// Set by the constructor; the destructor clears it only while it still points at the dying object.
c_ui_mgr* g_ui_mgr = nullptr;

bool contains(const std::vector<TQuorvelForm*>& list, const TQuorvelForm* form)
{
    return std::find(list.begin(), list.end(), form) != list.end();
}

bool is_unmodified(CPicture* picture)
{
    // A picture that is not a Pic arrives here as null, because the cast is a dynamic one.
    return Pic::is_unmodified(dynamic_cast<Pic*>(picture));
}

// The text of the save question for a picture.
std::string save_question(const CPicture* picture)
{
    const std::string title = document_title(picture, true);
    if (ui_english_names)
        return "Save changes to \"" + title + "\" before closing?";
    return title + " は更新されています。保存しますか？";
}

} // namespace

c_ui_mgr* get_ui_mgr()
{
    return g_ui_mgr;
}

bool first_window_stays()
{
    return prm::first_window_stays;
}

int ask_yes_no_cancel(const std::string& caption, const std::string& text)
{
    const int answer = MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_YESNOCANCEL | MB_ICONQUESTION);
    // Any other result, including the 0 that MessageBox returns on failure, counts as Cancel, so a
    // question that got no answer does not let a picture close.
    return answer == IDYES || answer == IDNO ? answer : IDCANCEL;
}

void config_set_bool(c_config_file* file, const std::string& key, bool value)
{
    config_set_int(file, key, value ? 1 : 0);
}

void show_widget(QWidget* widget)
{
    if (widget)
        widget->setVisible(true);
}

// ---- Construction -----------------------------------------------------------------------------

c_ui_mgr::c_ui_mgr()
{
    g_ui_mgr = this;
}

c_ui_mgr::~c_ui_mgr()
{
    // The list is swapped into a local before the deletes, so a destructor that calls back into
    // the manager finds an empty list and not pointers to widgets already gone. The two window
    // lists below are treated the same way.
    std::vector<QWidget*> widgets;
    widgets.swap(widgets_);
    for (QWidget* w : widgets)
        delete w;
    std::vector<TQuorvelForm*> open;
    open.swap(forms_);
    current_ = nullptr;
    for (TQuorvelForm* form : open)
        delete form;
    std::vector<TQuorvelForm*> closed;
    closed.swap(closed_);
    for (TQuorvelForm* form : closed)
        delete form;
    // Cleared last, so get_ui_mgr still answers while the windows above are being destroyed.
    if (g_ui_mgr == this)
        g_ui_mgr = nullptr;
}

// ---- Windows ----------------------------------------------------------------------------------

int first_free_window_number(const std::function<bool(int number)>& taken)
{
    // With 0, 1 and 3 taken the answer is 2: the gap is filled before a higher number is used.
    for (int n = 0; n < 10000; ++n)
        if (!taken(n))
            return n;
    return 10000;
}

int c_ui_mgr::first_free_number() const
{
    // Closed windows waiting for deletion hold no number.
    return first_free_window_number([this](int n) { return find_form(n) != nullptr; });
}

TQuorvelForm* c_ui_mgr::find_form(int number) const
{
    for (TQuorvelForm* form : forms_)
        if (form->number() == number)
            return form;
    return nullptr;
}

TQuorvelForm* c_ui_mgr::create_form(int number)
{
    // Only -1 asks for a free number. Any other number is used as given, without a test for an
    // open window that carries it, so callers look with find_form first, as open_in_form does.
    if (number == -1)
        number = first_free_number();
    auto* form = new TQuorvelForm(number);
    // The window is current and in the list before show, so handlers that run during show can
    // already find it.
    current_ = form;
    forms_.push_back(form);
    form->show();
    // Showing may deliver a focus change of another window that was still on its way; the new
    // window stays the current one.
    current_ = form;
    form->register_idle_handler();
    plugins_on_form_create();
    return form;
}

TQuorvelForm* c_ui_mgr::find_form_of_view(c_view* view) const
{
    // Pages without a view exist (close_all_forms looks for them), so a null view could not name
    // one particular window.
    if (!view)
        return nullptr;
    for (TQuorvelForm* form : forms_)
        if (form->page_of_view(view))
            return form;
    return nullptr;
}

void c_ui_mgr::set_current_form(TQuorvelForm* form)
{
    if (form == current_)
        return;
    current_ = form;
    // Passing null clears the current window but leaves the active view as it is.
    if (form)
        view_host().set_active_view(form->pages() ? form->pages()->current_view : nullptr);
}

void c_ui_mgr::close_form(TQuorvelForm* form)
{
    auto it = std::find(forms_.begin(), forms_.end(), form);
    // A window that has already left the open list is ignored, so a second call cannot queue it
    // for deletion twice.
    if (it == forms_.end())
        return;
    forms_.erase(it);
    closed_.push_back(form);
    // A closed window drives no more idle passes or ticks; it waits hidden for its deletion.
    form->idle_timer()->stop();
    form->ui_timer()->stop();
    app_remove_idle_handler(form->idle_handler());
    form->hide();
    if (current_ == form)
        current_ = nullptr;
    // The window is no longer in forms_ at this point, so there is none to leave out of the test.
    end_when_none_visible(nullptr);
}

void c_ui_mgr::end_when_none_visible(const TQuorvelForm* closing)
{
    const bool any_visible = std::any_of(forms_.begin(), forms_.end(), [closing](TQuorvelForm* f) {
        return f != closing && f->isVisible();
    });
    // Without a running event loop there is nothing to end. Windows that are open but hidden do
    // not keep the program alive.
    if (!any_visible && QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

void c_ui_mgr::close_form_pages(TQuorvelForm* form)
{
    if (!form || !contains(forms_, form))
        return;
    TQVPages* pages = form->pages();
    // A copy, because remove_page changes the list that is being walked.
    const std::vector<TQVTab*> tabs = pages->pages;
    for (auto it = tabs.rbegin(); it != tabs.rend(); ++it) {
        c_view* view = (*it)->view;
        pages->remove_page(*it);
        // A page without a view only leaves the window; there is no view to close and nothing to
        // release for it.
        if (view) {
            view_host().close_view(view);
            pages->release_removed(view);
        }
    }
    if (!(first_window_stays() && form->number() == 0))
        close_form(form);
    // close_form has done this for a window that closes; the line matters for window 0 when it
    // stays open without pages.
    if (current_ == form)
        current_ = nullptr;
    if (forms_.empty() && view_host().docks_hidden())
        view_host().show_docks();
}

void c_ui_mgr::close_all_forms()
{
    c_config_file* layout = get_layout_config_file();
    // This must run before the pages close, since it looks at the pages still open. The stored
    // value is 1 when the window has at least one page without a view, and 0 when it has none or
    // is not open.
    for (int n : {1, 2}) {
        bool special = false;
        if (TQuorvelForm* form = find_form(n))
            for (TQVTab* tab : form->pages()->pages)
                special = special || !tab->view;
        config_set_bool(layout, "main_form[" + std::to_string(n) + "].visible", special);
    }
    // A copy again: close_form_pages takes windows out of forms_.
    const std::vector<TQuorvelForm*> open = forms_;
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        close_form_pages(*it);
}

void c_ui_mgr::flush_deleted()
{
    // Each pointer leaves the list before its delete and the list is tested afresh, so a widget
    // queued by another widget's destructor goes in the same loop. One queued by a window's
    // destructor in the second loop waits for the next call.
    while (!widgets_.empty()) {
        QWidget* w = widgets_.back();
        widgets_.pop_back();
        delete w;
    }
    while (!closed_.empty()) {
        TQuorvelForm* form = closed_.back();
        closed_.pop_back();
        delete form;
    }
}

void c_ui_mgr::delete_later(QWidget* widget)
{
    // A widget queued twice would be deleted twice, so a repeat is dropped.
    if (widget && std::find(widgets_.begin(), widgets_.end(), widget) == widgets_.end())
        widgets_.push_back(widget);
}

// ---- Document views ---------------------------------------------------------------------------

TQVTab* c_ui_mgr::open_in_form(c_view* view)
{
    TQuorvelForm* target = nullptr;
    if (pending_form_number == -1) {
        if (!current_)
            create_form(-1);
        // create_form has made the new window current, so the target is not null here.
        target = current_;
    } else {
        const int number = pending_form_number;
        // Reset before the window is looked up or made, so the number serves one view only. With 3
        // pending, this view goes to window 3 and the next one to the current window.
        pending_form_number = -1;
        target = find_form(number);
        if (!target)
            target = create_form(number);
    }
    return target->pages()->add_page(view);
}

void c_ui_mgr::close_view(c_view* view)
{
    if (!view)
        return;
    bool proceed = true;
    ask_save_if_last_view(view, &proceed);
    if (!proceed)
        return;
    // Looked up after the question, because the message box runs its own event loop and windows
    // may have changed meanwhile.
    TQuorvelForm* form = find_form_of_view(view);
    if (!form)
        return;
    TQVPages* pages = form->pages();
    pages->remove_page(form->page_of_view(view));
    // close_form only queues the window, so its pages object can still be used below.
    if (pages->pages.empty() && !(first_window_stays() && form->number() == 0))
        close_form(form);
    view_host().close_view(view);
    // The page's tab and host are the manager's from now on; the idle pass deletes them after
    // the view.
    pages->release_removed(view);
}

void c_ui_mgr::close_current_view()
{
    close_view(document_host().active_view());
}

// ---- Save questions ---------------------------------------------------------------------------

void c_ui_mgr::ask_save_before_close(CPicture* picture, bool* proceed)
{
    // The flag is never set to true here, so the caller must start it at true; one flag can then
    // serve a whole series of questions.
    if (!picture || !picture->confirm_close || is_unmodified(picture))
        return;
    c_modal_topmost modal;
    switch (ask_yes_no_cancel(product_title(), save_question(picture))) {
    case IDYES:
        if (!view_host().save_picture(picture))
            *proceed = false;
        break;
    case IDNO:
        break;
    default:
        *proceed = false;
        break;
    }
}

void c_ui_mgr::ask_save_if_last_view(c_view* view, bool* proceed)
{
    CPicture* picture = get_view_picture(view);
    // Counted while the view is still open, so 1 means that this view is the last. With 2 the
    // picture stays on screen and no question is needed.
    if (picture && view_host().canvas_view_count(picture) == 1)
        ask_save_before_close(picture, proceed);
}

void c_ui_mgr::ask_save_form_documents(TQuorvelForm* form, bool* proceed)
{
    if (!form)
        return;
    // Collected before the first question, so that switching pages and showing boxes does not
    // happen during a walk of the page list.
    std::vector<CPicture*> own;
    for (TQVTab* tab : form->pages()->pages) {
        CPicture* picture = get_view_picture(tab->view);
        if (!picture || std::find(own.begin(), own.end(), picture) != own.end())
            continue;
        // With 2 pages here and 2 in all windows the picture would disappear with this window and
        // is asked about; with 2 here and 3 in all, another window still shows it.
        if (count_pages_of_pic(form, picture) == count_pages_of_pic_all(picture))
            own.push_back(picture);
    }
    for (CPicture* picture : own) {
        if (!is_unmodified(picture))
            if (TQVTab* tab = form->page_of_picture(picture))
                form->pages()->set_current_page(tab, false);
        ask_save_before_close(picture, proceed);
        if (!*proceed)
            return;
    }
}

bool c_ui_mgr::ask_save_all_documents(bool* proceed)
{
    if (all_documents_asked)
        return true;
    for (CPicture* picture : view_host().open_pictures()) {
        TQVTab* tab = find_page_of_pic(picture);
        if (tab && !is_unmodified(picture))
            tab->container->set_current_page(tab, false);
        ask_save_before_close(picture, proceed);
        if (!*proceed)
            break;
    }
    // A refusal leaves the mark off, so the next call starts again with the first picture. With no
    // open picture the caller's flag comes back as it was.
    if (*proceed)
        all_documents_asked = true;
    return *proceed;
}

// ---- Pages of pictures ------------------------------------------------------------------------

TQVTab* c_ui_mgr::find_page_of_pic(const CPicture* picture) const
{
    for (TQuorvelForm* form : forms_)
        for (TQVTab* tab : form->pages()->pages)
            if (tab->view && tab->view->picture() == picture)
                return tab;
    return nullptr;
}

int c_ui_mgr::count_pages_of_pic(TQuorvelForm* form, const CPicture* picture) const
{
    if (!form)
        return 0;
    const auto& tabs = form->pages()->pages;
    // A page may have no view, so that is tested before its picture is read.
    return static_cast<int>(std::count_if(tabs.begin(), tabs.end(), [picture](TQVTab* tab) {
        return tab->view && tab->view->picture() == picture;
    }));
}

int c_ui_mgr::count_pages_of_pic_all(const CPicture* picture) const
{
    int count = 0;
    for (TQuorvelForm* form : forms_)
        count += count_pages_of_pic(form, picture);
    return count;
}

// ---- Every window -----------------------------------------------------------------------------

void c_ui_mgr::restore_docks_all()
{
    // Walks a copy, so a window opened or closed during the calls does not disturb the loop.
    for (TQuorvelForm* form : std::vector<TQuorvelForm*>(forms_))
        form->restore_docks();
}

void c_ui_mgr::stash_docks_all()
{
    for (TQuorvelForm* form : std::vector<TQuorvelForm*>(forms_))
        form->stash_docks();
}

void c_ui_mgr::add_recent_file_all(std::string path)
{
    for (TQuorvelForm* form : forms_)
        form->add_recent_file_action(std::string(path));
}

void c_ui_mgr::add_save_folder_all(std::string path)
{
    for (TQuorvelForm* form : forms_)
        form->add_save_folder_action(std::string(path));
}

int c_ui_mgr::next_serial()
{
    return serial_++;
}

// ---- Global entries ---------------------------------------------------------------------------

int next_form_serial()
{
    return get_ui_mgr()->next_serial();
}

TQVTab* open_in_form(c_view* view)
{
    return get_ui_mgr()->open_in_form(view);
}

void close_current_view()
{
    if (c_ui_mgr* mgr = get_ui_mgr())
        mgr->close_current_view();
}

void set_current_window_title(const std::string& text)
{
    c_ui_mgr* mgr = get_ui_mgr();
    if (mgr && mgr->current())
        mgr->current()->setWindowTitle(QString::fromLocal8Bit(text.c_str()));
}

void attach_view_to_form(CanvasView* view, CanvasView* partner)
{
    if (!view)
        return;
    // Only this view's link is written, and the partner's own stays as it is. It is set before
    // app_sync_view so that the call runs with the new partner in place.
    view->mirror_partner = partner;
    app_sync_view(view);
}

} // namespace paint

bool has_current_form()
{
    paint::c_ui_mgr* mgr = paint::get_ui_mgr();
    return mgr && mgr->current();
}
