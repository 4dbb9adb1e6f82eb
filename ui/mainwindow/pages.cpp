/*
 * Keeps the tabbed pages of a main window: a strip of tabs and panel buttons above the current
 * page's content, with side panels at either edge. The idle pass calls update_pages, which
 * refreshes titles, lays out the strip and brings the current page's content into view. The
 * current page and the current view are separate, so a page without a view can be in front while a
 * document stays active. Closing runs in stages: the button posts a message, the message closes
 * the view or removes the page, and a removed tab waits in a list until release_removed is called
 * for its view.
 */
#include "ui/mainwindow/pages.h"

#include "seams/app/view_host.h"
#include "document/picture.h"
#include "foundation/interface_language.h"
#include "platform/debug_output.h"
#include "platform/memory_status.h"
#include "platform/path_map.h"
#include "seams/app/command_ids.h"
#include "foundation/config_file.h"
#include "ui/mainwindow/side_panels.h"
#include "ui/mainwindow/ui_mgr.h"
#include "ui/widgets/base/painter.h"
#include "ui/widgets/base/win_host.h"
#include "color/color_mgr.h"
#include "view/c_view.h"

#include <QPaintEvent>
#include <QPointer>

#include <algorithm>

namespace {

constexpr int kStripHeight = 18;
// Only a starting width; layout_tabs replaces it with the width the title needs.
constexpr int kTabStartWidth = 180;

// The share of physical memory in use, in percent. The structure's size is filled in before the
// call, as this Windows interface expects.
int memory_load()
{
    MEMORYSTATUS status{};
    status.dwLength = sizeof(status);
    GlobalMemoryStatus(&status);
    return static_cast<int>(status.dwMemoryLoad);
}

void activate(paint::c_view* view)
{
    paint::view_host().set_active_view(view);
}

// A removed page's tab and host are deleted at the end of the idle pass; without a window
// manager (tests of the container alone) they are deleted by Qt's own deferred deletion.
void discard_widget(QWidget* widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->setParent(nullptr);
    if (paint::c_ui_mgr* mgr = paint::get_ui_mgr())
        mgr->delete_later(widget);
    else
        widget->deleteLater();
}

} // namespace

// A file "a.png" of 800 x 600 at 96 dpi gives "a.png w=800 h=600 96dpi". A null picture gives an
// empty string, and an unnamed picture that is not a Pic is numbered 0.
std::string document_title(const paint::CPicture* picture, bool with_folder)
{
    if (!picture)
        return std::string();
    std::string name;
    if (picture->file_name.empty()) {
        const auto* pic = dynamic_cast<const paint::Pic*>(picture);
        const std::string number = std::to_string(pic ? pic->untitled_number : 0);
        name = paint::interface_is_japanese() ? "(名前はまだない。 " + number + ")" : "(untitled " + number + ")";
    } else {
        name = with_folder ? platform::to_native_path(picture->folder + picture->file_name) : picture->file_name;
    }
    // get_resolution is called through a non-const pointer, hence the cast.
    auto* writable = const_cast<paint::CPicture*>(picture);
    return name + " w=" + std::to_string(picture->width) + " h=" + std::to_string(picture->height) + " " +
           std::to_string(writable->get_resolution()) + "dpi";
}

// Adds " *" for a modified picture and the memory load once it is above 75: a load of 76 appends "
// memory_load 76", a load of 75 nothing.
std::string tab_text(const paint::CPicture* picture, int load)
{
    std::string text = document_title(picture, false);
    const auto* pic = dynamic_cast<const paint::Pic*>(picture);
    if (pic && !paint::Pic::is_unmodified(pic))
        text += " *";
    if (load > 75)
        text += " memory_load " + std::to_string(load);
    return text;
}

// ---- Tab ------------------------------------------------------------------------------------

TQVTab::TCloseButton::TCloseButton(TQVTab* owner) : QQVButton(owner), tab(owner) {}

// Posted instead of done at once, because closing takes away the tab that owns this button while
// the button is still handling its click.
void TQVTab::TCloseButton::clicked()
{
    app_post_message(new c_am_close_tab(tab));
}

void TQVTab::TCloseButton::paintEvent(QPaintEvent*)
{
    // Records the state being painted, so that the tab's own painting can tell when the button
    // shows an outdated shade.
    selected_copy = tab->selected;
    CPainter painter(this);
    const int shade = selected_copy ? 230 : 150;
    painter.fillRect(rect(), QColor(shade, shade, shade));
    draw_sunken_box(painter, 0, 0, width(), height());
    if (!pressed)
        draw_raised_box(painter, 1, 1, width() - 1, height() - 1);
}

TQVTab::TQVTab() : close_button(new TCloseButton(this)) {}

TQVTab::~TQVTab() = default;

// The title's width plus 16 pixels of room, the close button and its 2 pixel gap. With a
// close_size of 12, a title 100 pixels wide needs 130. The container's font is used when there is
// one.
int TQVTab::wanted_width() const
{
    const QFont& font = container ? container->font() : this->font();
    return QFontMetrics(font).horizontalAdvance(QString::fromLocal8Bit(title.c_str())) + 16 + close_size + 2;
}

// Runs for every page on each idle pass, so it redraws only when the selection or the text has
// changed.
void TQVTab::update_title()
{
    const bool now = container && container->current_page == this;
    if (now != selected) {
        selected = now;
        redraw();
    }
    // Special pages and pages without a picture keep the title they already have.
    if (special_id || !view || !view->picture())
        return;
    const std::string text = tab_text(view->picture(), memory_load());
    if (text != title) {
        title = text;
        redraw();
    }
}

void TQVTab::on_layout()
{
    // Two pixels from the right edge and one above the middle: in a tab 18 high, a button of 12
    // starts at y = 2.
    close_button->setGeometry(width() - close_size - 2, (height() - close_size) / 2 - 1, close_size, close_size);
}

void TQVTab::left_down(int, int)
{
    // With false, clicking a tab that has no view brings its page forward but leaves the last
    // document active.
    if (container)
        container->set_current_page(this, false);
}

void TQVTab::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    int r, g, b, step;
    if (selected) {
        r = 242, g = 242, b = 255, step = 2;
    } else {
        r = paint::panel_face_color[0], g = paint::panel_face_color[1], b = paint::panel_face_color[2], step = 4;
    }
    // Each row is darker than the one above by step, stopping at 0. On a selected tab row 10 is
    // 222, 222, 235.
    for (int y = 0; y < height(); ++y) {
        const auto c = [&](int v) { return std::clamp(v - y * step, 0, 255); };
        painter.fillRect(0, y, width(), 1, QColor(c(r), c(g), c(b)));
    }
    painter.setPen(Qt::black);
    painter.drawText(4, painter.fontMetrics().height() + 1, QString::fromLocal8Bit(title.c_str()));
    if (close_button->selected_copy != selected)
        close_button->update();
}

// ---- Container ------------------------------------------------------------------------------

void TQVPages::c_idle_handler2::idle(int, bool*)
{
    pages->update_pages();
}

TQVPages::TQVPages() : tabs(new TQVTabs), idle(this)
{
    app_add_idle_handler(&idle, 3);
    tabs->setParent(this);
    tabs->setGeometry(0, 0, width(), kStripHeight);
    tabs->show();
}

// The idle handler goes first, so no idle pass can reach a container that is being taken apart.
TQVPages::~TQVPages()
{
    app_remove_idle_handler(&idle);
    // Before the strip that holds their buttons.
    for (TQVPanel2* panel : panels)
        delete panel;
    panels.clear();
}

// The new page becomes current without going through set_current_page, so its view is not
// activated here. Its content starts hidden; the next update_pages shows it and hides the content
// of the page before it.
TQVTab* TQVPages::add_page(paint::c_view* view)
{
    auto* tab = new TQVTab;
    tab->container = this;
    tab->view = view;
    tab->resize(kTabStartWidth, tabs->height());
    tab->setParent(tabs);
    tab->show();
    // A view with a host control gets a wrapper that the page owns and release_removed discards.
    if (view && view->host_control()) {
        tab->content = new TWinHost(view->host_control(), this);
    } else if (view && view->qt_widget()) {
        // The Qt-native view is its own page content; the document view keeps and deletes it.
        tab->content = view->qt_widget();
        tab->content->setParent(this);
        tab->owns_content = false;
    }
    if (tab->content)
        tab->content->hide();
    tab->update_title();
    pages.push_back(tab);
    layout_tabs();
    current_page = tab;
    current_view = view;
    layout_pages();
    return tab;
}

// The widget becomes a child of the container, and remove_page discards it. current_view is left
// alone, so the document that was active stays so behind the special page.
TQVTab* TQVPages::add_special_page(const std::string& text, QWidget* widget, int id)
{
    auto* tab = new TQVTab;
    tab->container = this;
    tab->resize(kTabStartWidth, tabs->height());
    tab->setParent(tabs);
    tab->show();
    if (widget) {
        widget->hide();
        widget->setParent(this);
    }
    tab->content = widget;
    tab->title = text;
    tab->special_id = id;
    pages.push_back(tab);
    current_page = tab;
    layout_tabs();
    layout_pages();
    return tab;
}

// The page that takes over when this one goes: with A, B and C open, B gives C and C gives B. The
// only page, or a tab not in the list, gives null.
TQVTab* TQVPages::neighbour_page(TQVTab* tab) const
{
    auto it = std::find(pages.begin(), pages.end(), tab);
    if (it == pages.end())
        return nullptr;
    if (it + 1 != pages.end())
        return *(it + 1);
    return it == pages.begin() ? nullptr : *(it - 1);
}

// Unlike neighbour_page this wraps round: after the last page comes the first, and a lone page
// follows itself. A tab not in the list gives the first page.
TQVTab* TQVPages::next_page(TQVTab* tab) const
{
    auto it = std::find(pages.begin(), pages.end(), tab);
    if (it == pages.end())
        return pages.empty() ? nullptr : pages.front();
    return it + 1 != pages.end() ? *(it + 1) : pages.front();
}

TQVTab* TQVPages::find_page(const paint::c_view* view) const
{
    // A null view must not match, since special pages have a null view themselves.
    for (TQVTab* tab : pages)
        if (view && tab->view == view)
            return tab;
    return nullptr;
}

// A tab with a view makes that view active, and a null tab clears both the page and the view. For
// a tab without a view, clear_view decides whether the previous document stays active.
void TQVPages::set_current_page(TQVTab* tab, bool clear_view)
{
    if (tab) {
        current_page = tab;
        if (tab->view) {
            current_view = tab->view;
            activate(tab->view);
        } else if (clear_view) {
            current_view = nullptr;
            activate(nullptr);
        }
    } else {
        current_page = nullptr;
        current_view = nullptr;
        activate(nullptr);
    }
    update_pages();
    layout_pages();
    // update_pages returns early when the current content is already visible or there is none, so
    // the other pages' contents are hidden here in either case.
    for (TQVTab* page : pages)
        if (page->content)
            page->content->setVisible(page == current_page);
}

void TQVPages::remove_page(TQVTab* tab)
{
    auto it = std::find(pages.begin(), pages.end(), tab);
    if (it == pages.end())
        return;
    // The neighbour has to be chosen while the tab is still in the list, as its position decides
    // the result.
    if (tab == current_page) {
        set_current_page(neighbour_page(tab), true);
    } else if (tab->view && tab->view == current_view && current_page && !current_page->view) {
        // The tab is not in front, but its view was still active behind a special page, so it must
        // be cleared here.
        current_view = nullptr;
        activate(nullptr);
    }
    pages.erase(std::find(pages.begin(), pages.end(), tab));
    tab->hide();
    tab->setParent(nullptr);
    if (tab->content) {
        tab->content->hide();
        tab->content->setParent(nullptr);
    }
    // Content without a view can go at once. A document's content is only hidden and detached, and
    // waits for release_removed.
    if (!tab->view) {
        discard_widget(tab->content);
        tab->content = nullptr;
    }
    removed.push_back(tab);
    layout_tabs();
    update_pages();
    if (pages.empty())
        update();
}

// Finishes the removal of the tabs that showed this view. The pointer is only compared, and a tab
// without a view matches only null.
void TQVPages::release_removed(const paint::c_view* view)
{
    for (auto it = removed.begin(); it != removed.end();) {
        TQVTab* tab = *it;
        if (tab->view != view) {
            ++it;
            continue;
        }
        // Content the page does not own is the view's own widget, which the view deletes; the tab
        // merely forgets it.
        if (tab->owns_content)
            discard_widget(tab->content);
        tab->content = nullptr;
        tab->view = nullptr;
        discard_widget(tab);
        it = removed.erase(it);
    }
}

// Brings the strip and the visible content in line with the page list. It is also called directly
// after a page is switched or removed, so those changes need not wait for the idle pass.
void TQVPages::update_pages()
{
    user_flag[1] = pages.empty();
    for (TQVTab* tab : pages)
        tab->update_title();
    layout_tabs();
    if (!current_page || !current_page->content || current_page->content->isVisible())
        return;
    // The new content is shown before the old is hidden, so the area is not left without a page in
    // between.
    current_page->content->show();
    for (TQVTab* tab : pages)
        if (tab != current_page && tab->content && tab->content->isVisible())
            tab->content->hide();
}

// With a strip 700 wide and 18 high and one panel on each side, the buttons stand at 0 and 682 and
// the first tab starts at 18. Several panels on one side line up inwards in list order.
void TQVPages::layout_tabs()
{
    tabs->setGeometry(0, 0, width(), tabs->height());
    // The panels' buttons, square to the strip: left ones from the left edge, right ones from
    // the right edge.
    const int side = tabs->height();
    int x = 0;
    int right = tabs->width();
    for (TQVPanel2* panel : panels) {
        if (panel->side == 1) {
            panel->button->setGeometry(x, 0, side, side);
            x += side;
        } else {
            right -= side;
            panel->button->setGeometry(right, 0, side, side);
        }
        panel->button->show();
    }
    for (TQVTab* tab : pages) {
        const int w = tab->wanted_width();
        tab->setGeometry(x, tab->y(), w, tab->height());
        x += w;
    }
}

// Panels take their widths first and the page gets the rest: 700 pixels with a 150 pixel panel at
// each edge leave 400 for the page, starting at x = 150. With the strip hidden everything starts
// at y = 0.
void TQVPages::layout_pages()
{
    const bool strip = tab_visible != 0 && (docks_shown || show_tabs_always);
    tabs->setVisible(strip);
    const int top = strip ? tabs->height() : 0;
    const int h = height() - top;
    // Shown side panels take their width at their edge; while the docks are stashed only
    // those that show always.
    int left = 0;
    int right = width();
    for (TQVPanel2* panel : panels) {
        const bool shown = panel->visible && (docks_shown || panel->show_always);
        panel->setVisible(shown);
        if (!shown)
            continue;
        const int w = panel->width();
        if (panel->side == 1) {
            panel->setGeometry(left, top, w, h);
            left += w;
        } else {
            right -= w;
            panel->setGeometry(right, top, w, h);
        }
    }
    // Panels wider together than the window would give a negative width, so it stops at 0.
    if (current_page && current_page->content)
        current_page->content->setGeometry(left, top, std::max(0, right - left), h);
}

// The panel is a child of the container but its button is a child of the strip, so the button can
// be reached while the panel is hidden. The 150 pixel width is a starting value, and layout_pages
// keeps whatever width the panel has.
TQVPanel2* TQVPages::add_side_panel(int panel_id, int side, bool visible)
{
    auto* panel = new TQVPanel2(this, panel_id, side, visible);
    panels.push_back(panel);
    panel->setParent(this);
    panel->setVisible(visible);
    panel->resize(150, std::max(1, height() - tabs->height()));
    panel->button->setParent(tabs);
    panel->button->resize(tabs->height(), tabs->height());
    panel->button->show();
    // A new panel shows the groups of its id until settings say otherwise.
    panel->set_default_groups();
    if (visible)
        panel->refresh_controls();
    layout_tabs();
    layout_pages();
    return panel;
}

// Keys carry the window number, as in "main_form[0].tab_visible". The start entry is the start
// page's position among the tabs, or -1 when there is none.
void TQVPages::save_layout(paint::c_config_file* file, int window) const
{
    for (const TQVPanel2* panel : panels)
        panel->save(file, window);
    const std::string prefix = "main_form[" + std::to_string(window) + "]";
    config_set_int(file, prefix + ".tab_visible", tab_visible);
    paint::config_set_bool(file, prefix + ".show_tabs_always", show_tabs_always);
    config_set_int(file, prefix + ".start", find_special_page(paint::CMD_START_PAGE));
}

void TQVPages::load_layout(paint::c_config_file* file, int window)
{
    OutputDebugStringA("load\n");
    for (TQVPanel2* panel : panels)
        panel->load(file, window);
    // A missing key, or no file at all, leaves both strip flags as they are.
    const std::string prefix = "main_form[" + std::to_string(window) + "]";
    if (file) {
        tab_visible = file->get_int_or(prefix + ".tab_visible", tab_visible);
        show_tabs_always = file->get_bool_or(prefix + ".show_tabs_always", show_tabs_always);
    }
    // A stored -1 skips the start page, while a missing file or key counts as 0 and asks for it.
    const int start = file ? file->get_int_or(prefix + ".start", 0) : 0;
    if (start >= 0 && start <= 99)
        open_special_page(paint::CMD_START_PAGE);
    layout_tabs();
    layout_pages();
}

// The position in tab order of the first page with this id, or -1.
int TQVPages::find_special_page(int id) const
{
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i]->special_id == id)
            return static_cast<int>(i);
    return -1;
}

void TQVPages::open_special_page(int)
{
    // The start and layout pages have no content in this program.
}

void TQVPages::on_docks_stashed()
{
    // layout_pages reads this flag: while it is false, the strip shows only with show_tabs_always
    // and a panel only with its own show_always.
    docks_shown = false;
    layout_pages();
}

void TQVPages::on_docks_restored()
{
    docks_shown = true;
    layout_pages();
}

// Counts the pages that have a view, so special pages are left out.
int TQVPages::document_page_count() const
{
    return static_cast<int>(std::count_if(pages.begin(), pages.end(), [](const TQVTab* t) { return t->view; }));
}

void TQVPages::on_layout()
{
    layout_tabs();
    for (TQVPanel2* panel : panels)
        panel->layout_controls();
    layout_pages();
}

void TQVPages::paintEvent(QPaintEvent*)
{
    // The area under the strip is the current page's; without one it stays the window's face.
    if (!current_page) {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
    }
}

// ---- Deferred close -------------------------------------------------------------------------

void c_am_close_tab::execute()
{
    TQVPages* pages = tab ? tab->container : nullptr;
    // The page may have been removed between the click and this message, for instance by a second
    // click; a tab no longer listed is left alone.
    if (!pages || std::find(pages->pages.begin(), pages->pages.end(), tab) == pages->pages.end())
        return;
    // A document is closed through the window manager, and without one nothing happens. A page
    // without a view is removed here directly.
    if (tab->view) {
        if (paint::c_ui_mgr* mgr = paint::get_ui_mgr())
            mgr->close_view(tab->view);
    } else {
        pages->remove_page(tab);
    }
}
