/*
 * Switches between child pages through a row of tabs. add_page makes a tab for a hidden page, a
 * press on a tab goes to select_page, and show_current_page fits the chosen page below the row.
 * The tabs read the shared current_tab to paint their frames; add_page does not set it, so no page
 * shows until one is selected.
 */
#include "ui/legacy/page_ctrl.h"

#include "toolkit/sgui/canvas.h"

namespace paint {

namespace {
// COLORREF blue, the frame of the current tab.
constexpr int32_t CURRENT_TAB_FRAME = 0xFF0000;
constexpr int32_t BUTTON_FACE = static_cast<int32_t>(0x8000000F);
} // namespace

s_page_ctrl::s_tab::s_tab(s_page_ctrl* owner) : page_ctrl(owner)
{
    this->owner = owner;
}

void s_page_ctrl::s_tab::paint()
{
    c_canvas scope(canvas);
    TCanvas& c = *canvas;
    c.brush().set_color(BUTTON_FACE);
    c.fill_rect(RECT{0, 0, width(), height()});
    c.text_out_transparent(2, 1, caption);
    c.brush().set_color(page_ctrl->current_tab == this ? CURRENT_TAB_FRAME : 0);
    c.frame_rect(RECT{0, 0, width(), height()});
}

void s_page_ctrl::s_tab::on_left_down(int, int, int)
{
    page_ctrl->select_page(this);
}

s_page_ctrl::s_page_ctrl(void* owner)
{
    this->owner = owner;
    focus_on_click = false;
}

s_page_ctrl::~s_page_ctrl()
{
    // Each tab is detached from the control before delete_all frees it, so that no child pointer
    // to a deleted tab is left behind.
    for (int i = 0; i < tabs.size(); ++i)
        remove_child(tabs.at(i));
    delete_all(tabs);
}

void s_page_ctrl::paint()
{
    c_canvas scope(canvas);
    canvas->brush().set_color(BUTTON_FACE);
    canvas->fill_rect(RECT{0, 0, width(), height()});
}

s_page_ctrl::s_tab* s_page_ctrl::add_page(const std::string& caption, TControl* page, int tab_width)
{
    if (!page)
        return nullptr;
    auto* tab = new s_tab(this);
    tab->caption = caption;
    tab->page = page;
    tab->tab_width = tab_width;
    tab->set_parent(this);
    page->set_visible(false);
    page->set_parent(this);
    tabs.push_back(tab);
    layout_tabs();
    return tab;
}

// Needs a current tab; its page is set because add_page refuses a null one. The size is read at
// this moment, so after a resize layout_tabs has to run to fit the page again.
void s_page_ctrl::show_current_page()
{
    TControl* page = current_tab->page;
    page->set_bounds(0, tab_height, width(), height() - tab_height);
    page->set_visible(true);
}

void s_page_ctrl::select_page(s_tab* tab)
{
    if (tab == current_tab)
        return;
    if (current_tab)
        current_tab->page->set_visible(false);
    // Must be set before show_current_page, which reads it. A null tab hides the old page and
    // leaves none chosen.
    current_tab = tab;
    if (tab)
        show_current_page();
    invalidate();
    // The tabs show which one is current.
    for (int i = 0; i < tabs.size(); ++i)
        tabs.at(i)->invalidate();
}

void s_page_ctrl::layout_tabs()
{
    int x = 0;
    for (int i = 0; i < tabs.size(); ++i) {
        s_tab* tab = tabs.at(i);
        tab->set_bounds(x, 0, tab->tab_width, tab_height);
        x += tab->tab_width;
    }
    if (current_tab)
        show_current_page();
}

} // namespace paint
