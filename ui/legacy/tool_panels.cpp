/*
 * Shows the option control that belongs to the current tool and lays out the buttons that choose a
 * tool. The option panel polls the effective tool in its idle pass, finds that tool's entry and
 * swaps the visible control, creating it on first use. Entries only point at controls, while the
 * panel owns both and tears them down. The tool panel builds its buttons once from a table, and
 * set_width then loads their icons and places them for the configured size.
 */
#include "ui/legacy/tool_panels.h"

#include "foundation/config.h"
#include "seams/app/tool_table.h"
#include "toolkit/sgui/canvas.h"
#include "toolkit/sgui/idle_controls.h"
#include "tools/tool_data.h"
#include "ui/legacy/control_bitmaps.h"
#include "ui/legacy/tool_button.h"
#include "ui/legacy/tool_option_ctrls.h"

namespace paint {

namespace {

constexpr int32_t BUTTON_FACE = static_cast<int32_t>(0x8000000F);

// The option panel's tools in entry order.
constexpr int OPTION_TOOLS[] = {TOOL_BRUSH, TOOL_ERASER, TOOL_SELECT_BRUSH, TOOL_SELECT_ERASER, TOOL_BUCKET,
                                TOOL_LASSO, TOOL_SHAPE,  TOOL_GRADATION,    TOOL_SPUIT,         TOOL_MAGIC_WAND};

// The tool panel's buttons, pair by pair (top, then bottom): the tool and its icon file; the
// button runs the command that selects the tool.
struct tool_button_row {
    int tool;
    const char* icon;
};
// The row index ties everything together: buttons[i] takes its tool and icon from row i, and
// layout puts even rows on top and odd rows below. Reordering rows moves buttons, and the number
// of rows must stay even.
constexpr tool_button_row TOOL_BUTTONS[TToolPanel::BUTTON_COUNT] = {
    {TOOL_LASSO, "lasso.bmp"},               {TOOL_SHAPE, "rect_sel.bmp"},          // pair 1
    {TOOL_ERASER, "erase.bmp"},              {TOOL_BRUSH, "brush.bmp"},             // pair 2
    {TOOL_SELECT_ERASER, "sel_erase.bmp"},   {TOOL_SELECT_BRUSH, "sel_brush.bmp"},  // pair 3
    {TOOL_BUCKET, "bucket.bmp"},             {TOOL_MAGIC_WAND, "magic_wand.bmp"},   // pair 4
    {TOOL_GRADATION, "gradation.bmp"},       {TOOL_SPUIT, "spuit.bmp"},             // pair 5
    {TOOL_ROTATE, "rotate.bmp"},             {TOOL_MOVE, "move.bmp"},               // pair 6
    {TOOL_HAND, "hand.bmp"},                 {TOOL_ZOOM, "zoom.bmp"},               // pair 7
};

} // namespace

// ---- c_tool_option_panel ------------------------------------------------------------------------

void c_tool_option_panel::create_ctrl()
{
    if (ctrl)
        return;
    switch (tool_id) {
    case TOOL_BRUSH:
    case TOOL_ERASER:
    case TOOL_SELECT_BRUSH:
    case TOOL_SELECT_ERASER:
        ctrl = new TBrushOptionCtrl;
        break;
    case TOOL_LASSO:
        ctrl = new TLassoOptionCtrl;
        break;
    case TOOL_SHAPE:
        ctrl = new TShapeOptionCtrl;
        break;
    case TOOL_GRADATION:
        ctrl = new TGradOptionCtrl;
        break;
    case TOOL_SPUIT:
        ctrl = new TSpuitOptionCtrl;
        break;
    case TOOL_MAGIC_WAND:
        ctrl = new TMagicWandOptionCtrl;
        break;
    case TOOL_BUCKET:
        ctrl = new TBucketOptionCtrl;
        break;
    // An entry added for another tool keeps a null ctrl, which on_idle and the destructor both
    // check for.
    default:
        break;
    }
}

// ---- TToolOptionPanel ---------------------------------------------------------------------------

TToolOptionPanel::TToolOptionPanel()
{
    focus_on_click = false;
    app_add_idle_control(this);
    for (int tool : OPTION_TOOLS)
        add_entry(tool);
}

TToolOptionPanel::~TToolOptionPanel()
{
    // Unregistering comes first so that no idle pass reaches a panel whose controls are being
    // deleted.
    app_remove_idle_control(this);
    // The controls are the panel's children and go with it, each once; the entries only point
    // at them.
    for (int i = 0; i < entries.size(); ++i) {
        c_tool_option_panel* entry = entries.at(i);
        if (entry->ctrl) {
            // Detached before deletion, so the panel's child list never holds a deleted control.
            remove_child(entry->ctrl);
            delete entry->ctrl;
            entry->ctrl = nullptr;
        }
    }
    // Cleared because it points into entries, which are deleted next; deleting an entry does not
    // delete its control.
    shown_entry = nullptr;
    delete_all(entries);
}

void TToolOptionPanel::paint()
{
    c_canvas scope(canvas);
    canvas->brush().set_color(BUTTON_FACE);
    canvas->fill_rect(client_rect());
}

void TToolOptionPanel::set_width(int w)
{
    TControl::set_width(w);
    set_height(ui_config_int("tool_option_panel_height", 200));
}

void TToolOptionPanel::on_idle()
{
    const int tool = get_effective_tool();
    if (tool == shown_tool)
        return;
    if (shown_entry && shown_entry->ctrl)
        shown_entry->ctrl->set_visible(false);
    // Recorded before the lookup, so a tool without an entry, such as TOOL_HAND, is searched for
    // once and not at every pass.
    shown_tool = tool;
    shown_entry = find_entry(tool);
    if (!shown_entry)
        return;
    if (!shown_entry->ctrl) {
        shown_entry->create_ctrl();
        if (shown_entry->ctrl)
            shown_entry->ctrl->set_parent(this);
    }
    if (TToolOptionCtrl* ctrl = shown_entry->ctrl) {
        // Sized at each showing, because the panel may have changed size while this control was
        // hidden; the bounds are set before it becomes visible.
        ctrl->set_bounds(0, 0, width(), height());
        ctrl->set_visible(true);
    }
}

c_tool_option_panel* TToolOptionPanel::add_entry(int tool)
{
    auto* entry = new c_tool_option_panel(tool);
    entries.push_back(entry);
    return entry;
}

c_tool_option_panel* TToolOptionPanel::find_entry(int tool) const
{
    for (int i = 0; i < entries.size(); ++i)
        if (entries.at(i)->tool_id == tool)
            return entries.at(i);
    return nullptr;
}

// ---- TToolPanel ---------------------------------------------------------------------------------

TToolPanel::TToolPanel()
{
    focus_on_click = false;
    for (int i = 0; i < BUTTON_COUNT; ++i)
        buttons[i] = create_tool_button(this, TOOL_BUTTONS[i].tool, tool_command(TOOL_BUTTONS[i].tool));
}

TToolPanel::~TToolPanel()
{
    for (TQVToolButton* button : buttons) {
        remove_child(button);
        delete button;
    }
}

TQVToolButton* TToolPanel::create_tool_button(TToolPanel* panel, int tool, int command)
{
    auto* button = new TQVToolButton;
    button->tool_id = tool;
    button->command_id = command;
    button->set_parent(panel);
    return button;
}

void TToolPanel::set_width(int w)
{
    // A setting of 24 gives the normal layout; 23, or no setting at all, gives the small one.
    if (ui_config_int("button_size", 18) > 23)
        layout_normal();
    else
        layout_small();
    // The layout has just set the height afresh, so the extra 4 does not add up over repeated
    // calls: small is always 38 + 4 = 42, normal 52 + 4 = 56. The width comes last because the
    // layout also sets its own.
    set_height(height() + 4);
    TControl::set_width(w);
}

void TToolPanel::layout_small()
{
    layout(18, [](TQVToolButton* b, const char* icon, int x, int y) { set_control_bitmap_small(b, icon, x, y, true); });
}

void TToolPanel::layout_normal()
{
    layout(25, [](TQVToolButton* b, const char* icon, int x, int y) { set_control_bitmap_normal(b, icon, x, y, true); });
}

// s is the step between buttons, and load both sets the icon and places the button. The lambdas
// passed in must capture nothing, or they would not convert to this function pointer.
void TToolPanel::layout(int s, void (*load)(TQVToolButton*, const char*, int, int))
{
    int x = 0;
    for (int pair = 0; pair < BUTTON_COUNT / 2; ++pair) {
        load(buttons[2 * pair], TOOL_BUTTONS[2 * pair].icon, x, 0);
        load(buttons[2 * pair + 1], TOOL_BUTTONS[2 * pair + 1].icon, x, s);
        // Pairs 1, 3, 5 and 7 (even indices here) are followed by a gap of 2.
        x += pair % 2 == 0 ? s + 2 : s;
    }
    // x now stands past the last pair, with its gap included: for s = 18 that is 4 * 20 + 3 * 18 =
    // 134, for s = 25 it is 4 * 27 + 3 * 25 = 183.
    set_bounds(left(), top(), x, 2 * s + 2);
}

} // namespace paint
