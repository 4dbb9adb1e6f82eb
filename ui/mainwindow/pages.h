// The page container of a main window: a strip of tabs over the content of the current page.
//
// Every open document view is one page: a tab in the strip and the view's content (its canvas
// control wrapped in a TWinHost, or the Qt-native view's own widget) under it.  The container keeps the current page and view,
// makes a clicked tab's view the application's active view, refreshes the tab titles (name,
// size, resolution, modified mark, memory warning) in its idle handler, and closes a page from
// its tab's close button through a deferred message run by the next idle pass.
//
// Pages without a view (special pages with a command id and a widget of their own) are
// supported; nothing makes one yet.  Side panels (side_panels.h) stand at the left or right
// edge of the page area, their buttons at the ends of the strip; they and the strip's settings
// are kept in "layout.cfg" by save_layout and load_layout.  A removed page's tab and host go to the window manager's
// deletion list once nothing refers to them, so closed documents leave no widgets behind.
#pragma once

#include "seams/app/app_clients.h"
#include "ui/widgets/base/buttons.h"
#include "ui/widgets/base/widget.h"

#include <string>
#include <vector>

class QPainter;
class TQVPages;
class TQVPanel2;
class TQVTab;

namespace paint {
class CPicture;
class c_config_file;
class c_view;
} // namespace paint

// The strip that parents the tabs.
class TQVTabs : public CLayoutWidget {
    Q_OBJECT
public:
    TQVTabs() = default;
};

class TQVTab : public CLayoutWidget {
    Q_OBJECT
public:
    // The tab's close button: a click posts the close message for its tab.
    class TCloseButton : public QQVButton {
    public:
        explicit TCloseButton(TQVTab* owner);
        void clicked() override;
        TQVTab* tab;
        // The tab's selected flag as last painted.
        bool selected_copy = false;

    protected:
        void paintEvent(QPaintEvent* event) override;
    };

    TQVTab();
    ~TQVTab() override;

    // Refreshes `selected` and, for a document page, the title from the view's picture.
    void update_title();
    // The width the strip gives the tab: the title's width + 16, and the close button + 2.
    int wanted_width() const;

    void on_layout() override;
    void left_down(int x, int y) override;

    paint::c_view* view = nullptr;
    TQVPages* container = nullptr;
    QWidget* content = nullptr;
    // False when the content belongs to the view (the Qt-native view), which deletes it.
    bool owns_content = true;
    std::string title;
    bool selected = false;
    int special_id = 0;
    TCloseButton* close_button;
    int close_size = 10;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class TQVPages : public CLayoutWidget {
    Q_OBJECT
public:
    // The container's share of the idle pass: update_pages.
    class c_idle_handler2 : public paint::c_idle_handler {
    public:
        explicit c_idle_handler2(TQVPages* owner) : pages(owner) {}
        void idle(int budget, bool* done) override;
        TQVPages* pages;
    };

    // Registers the idle handler and makes the strip (18 high).
    TQVPages();
    // Unregisters the idle handler and deletes the side panels; the tabs in the lists are not
    // deleted here (they are children, or the window manager's).
    ~TQVPages() override;

    // A page for a document view, made current (the application then activates the view).
    TQVTab* add_page(paint::c_view* view);
    // A page without a view showing the widget (taken over), made current.
    TQVTab* add_special_page(const std::string& title, QWidget* widget, int id);
    void remove_page(TQVTab* tab);
    // A null tab clears the current page and view; a special page clears the view only with
    // clear_view.
    void set_current_page(TQVTab* tab, bool clear_view);
    // The page right of the tab, or left of it for the last page; null when alone or unknown.
    TQVTab* neighbour_page(TQVTab* tab) const;
    // The page right of the tab, wrapping to the first.
    TQVTab* next_page(TQVTab* tab) const;
    // The page of a document view, null when the container does not show it.
    TQVTab* find_page(const paint::c_view* view) const;
    // Titles, and shows the current page's content (hiding the others) when it is hidden.
    void update_pages();
    void layout_tabs();
    void layout_pages();
    int find_special_page(int id) const;
    // The start and layout pages have no content in this program: nothing happens.
    virtual void open_special_page(int id);
    void on_docks_stashed();
    void on_docks_restored();
    int document_page_count() const;
    // The tab and content of a removed document page whose view is closed go to the window
    // manager's deletion list (they are deleted at the end of the idle pass).
    void release_removed(const paint::c_view* view);

    // A side panel (side 1 left, 3 right), 150 wide, shown or hidden, with its groups of that
    // panel id shown; its button goes into the strip.
    TQVPanel2* add_side_panel(int panel_id, int side, bool visible);
    // The side panels' keys, then "main_form[" window "]" ".tab_visible", ".show_tabs_always"
    // and ".start" (the index of the start page, -1 without one).
    void save_layout(paint::c_config_file* file, int window) const;
    // Reads what save_layout writes (the current values as defaults; ".start" 0): a start index
    // from 0 to 99 opens the start page.  Then lays the strip and the pages out.
    void load_layout(paint::c_config_file* file, int window);

    void on_layout() override;

    TQVTabs* tabs;
    std::vector<TQVTab*> pages;
    TQVTab* current_page = nullptr;
    paint::c_view* current_view = nullptr;
    c_idle_handler2 idle;
    std::vector<TQVTab*> removed;
    std::vector<TQVPanel2*> panels;
    int tab_visible = 1;
    bool docks_shown = true;
    bool show_tabs_always = true;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Closes the tab's page at the next idle pass: a document page through the window manager
// (with its save question), a special page by removing it.
class c_am_close_tab : public paint::c_app_message {
public:
    explicit c_am_close_tab(TQVTab* t) : tab(t) {}
    void execute() override;
    TQVTab* tab;
};

// "name w=W h=H Rdpi", the name being the file name (with its folder when asked) or the
// untitled name with the picture's number.  Empty for a null picture.
std::string document_title(const paint::CPicture* picture, bool with_folder);
// The page container's tab text for a picture: its title, " *" when modified, and the memory
// load when it is above 75 percent.
std::string tab_text(const paint::CPicture* picture, int memory_load);
