// A tabbed page control of the own toolkit: a row of tabs, each showing one child page in the
// area under the row when it is chosen.
#pragma once

#include "foundation/ptrvector.h"
#include "toolkit/sgui/control.h"

#include <cstdint>
#include <string>

namespace paint {

class s_page_ctrl : public sgui::TWinControl2 {
public:
    class s_tab : public sgui::TGraphicControl2 {
    public:
        explicit s_tab(s_page_ctrl* owner);
        // On the button face, the caption at (2, 1), framed blue for the current tab and black for the others.
        void paint() override;
        // Chooses this tab.
        void on_left_down(int x, int y, int keys) override;

        int32_t tab_width = 0;
        TControl* page = nullptr;
        std::string caption;
        s_page_ctrl* page_ctrl;
    };

    explicit s_page_ctrl(void* owner = nullptr);
    // Deletes the tabs it made; the pages belong to whoever made them.
    ~s_page_ctrl() override;
    // The background in the button face colour.
    void paint() override;

    // A tab for the page (hidden until chosen), appended at the right; null for a null page.
    s_tab* add_page(const std::string& caption, TControl* page, int tab_width);
    // Hides the current page and shows the tab's under the row; nothing for the current tab.
    void select_page(s_tab* tab);
    // Places the tabs left to right, then the current page under them.
    void layout_tabs();

    ptrvector<s_tab> tabs;
    s_tab* current_tab = nullptr;
    int32_t tab_height = 16;

private:
    void show_current_page();
};

} // namespace paint
