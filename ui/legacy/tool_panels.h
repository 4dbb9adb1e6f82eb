// The first-generation tool option panel, which always shows the option control of the tool in
// effect (made the first time that tool comes into effect, then only hidden and shown), and the
// tool panel of fourteen tool buttons in pairs.
#pragma once

#include "foundation/ptrvector.h"
#include "toolkit/sgui/control.h"

namespace paint {

class TToolOptionCtrl;
class TQVToolButton;

// One tool of the option panel and its control (null until first needed; a child of the panel
// once made, deleted by the panel).
class c_tool_option_panel {
public:
    explicit c_tool_option_panel(int tool) : tool_id(tool) {}
    virtual ~c_tool_option_panel() = default;
    c_tool_option_panel(const c_tool_option_panel&) = delete;
    c_tool_option_panel& operator=(const c_tool_option_panel&) = delete;

    // Makes the tool's control when there is none: a brush control of its own for each of
    // 2, 3, 5 and 6, lasso 13, shape 15, gradation 17, colour picker 11, magic wand 7,
    // bucket 8; none for any other tool.
    void create_ctrl();

    int tool_id;
    TToolOptionCtrl* ctrl = nullptr;
};

class TToolOptionPanel : public sgui::TWinControl2 {
public:
    // Takes no focus on click; registered with the idle pass; entries for the tools 2, 3, 5,
    // 6, 8, 13, 15, 17, 11 and 7.
    TToolOptionPanel();
    // Unregisters, then deletes the option controls (its children) and the entries.
    ~TToolOptionPanel() override;

    // The button face over the whole panel.
    void paint() override;
    // The width, then the height of "ui.cfg" "tool_option_panel_height" (200).
    void set_width(int w) override;
    // When the tool in effect changed: hides the control shown, then shows the new tool's,
    // made on first use and filling the panel; nothing for a tool without an entry.
    void on_idle() override;

    c_tool_option_panel* add_entry(int tool);
    // The first entry of the tool, or null.
    c_tool_option_panel* find_entry(int tool) const;

    ptrvector<c_tool_option_panel> entries;
    int shown_tool = 0;
    c_tool_option_panel* shown_entry = nullptr;
};

class TToolPanel : public sgui::TWinControl2 {
public:
    // Takes no focus on click; the fourteen buttons, not yet placed.
    TToolPanel();
    // Deletes the buttons.
    ~TToolPanel() override;

    // Lays the buttons out ("button_size" above 23 the normal layout, else the small one),
    // makes the panel 4 taller than the layout left it, then `width` wide.
    void set_width(int w) override;
    // Icons of "small\" (18) or "normal\" (25) in columns of pairs, top buttons at y = 0 and
    // bottom ones at y = s; the panel 2s + 2 high and as wide as the columns.
    void layout_small();
    void layout_normal();

    static TQVToolButton* create_tool_button(TToolPanel* panel, int tool, int command);

    // Pair by pair, the top button first.
    static constexpr int BUTTON_COUNT = 14;
    TQVToolButton* buttons[BUTTON_COUNT];

private:
    void layout(int size, void (*load)(TQVToolButton*, const char*, int, int));
};

} // namespace paint
