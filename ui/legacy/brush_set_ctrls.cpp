/*
 * Drives two linked lists of rows: the brush sets, and the brushes (slots) of the set picked.
 * Picking a set row hands its set to the slot view through show_set; picking a registered slot
 * runs its tool, colour and layer and then writes the slot into the current brush. Slot rows only
 * point at the set's brushes, so a reorder swaps pointers between rows and store_order writes the
 * result back into the set. Registering, deleting and moving slots end in an application message,
 * while a dragged set is moved by the brush manager.
 */
#include "ui/legacy/brush_set_ctrls.h"

#include "brush/brush.h"
#include "brush/brush_set.h"
#include "color/color_mgr.h"
#include "document/picture.h"
#include "foundation/config.h"
#include "foundation/params.h"
#include "platform/keyboard.h"
#include "seams/app/app_commands.h"
#include "seams/app/brush_set_host.h"
#include "seams/app/document_host.h"
#include "seams/app/tool_table.h"
#include "toolkit/screen/screen.h"
#include "toolkit/sgui/canvas.h"
#include "ui/legacy/param_binding.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// Packed as a COLORREF, with red in the lowest byte.
constexpr int32_t WHITE = 0xFFFFFF;
constexpr int32_t BLACK = 0x000000;
constexpr int32_t ROW_LINE = 0x808080;
constexpr int32_t EMPTY_CURRENT = 0xE6E6E6;  // grey 230
constexpr int32_t HIGHLIGHT = 0xAA4646;      // red 70, green 70, blue 170
// How far (in pixels) a set row is dragged before the drag cursor shows.
constexpr int DRAG_DISTANCE = 11;
constexpr int CURSOR_NORMAL = 1;
constexpr int CURSOR_ROW_DRAG = 4;

bool key_held(int vk)
{
    // GetKeyState sets the top bit of its 16-bit result while the key is down, which makes it
    // negative; the toggle state sits in the lowest bit and does not affect the sign.
    return GetKeyState(vk) < 0;
}

// Ctrl and Shift together, or Alt: the modified click of both lists.
bool modified_click()
{
    return (key_held(VK_CONTROL) && key_held(VK_SHIFT)) || key_held(VK_MENU);
}

void flip_double_click_editing()
{
    // One flag serves both lists: a right click with Ctrl on a row of either turns editing by
    // double click on or off for both.
    paint::prm::legacy_brush_set_option = !paint::prm::legacy_brush_set_option;
}

void set_screen_cursor(int kind)
{
    if (TScreen* screen = TScreen::current())
        screen->set_cursor(kind);
}

// The row: background, the grey line along the top and the text at (1, (h - text h) / 2).
void paint_row(TControl& row, TCanvas& c, const std::string& text, int32_t background, int32_t ink, int font_size,
               const std::string& font_name)
{
    c.brush().set_color(background);
    c.fill_rect(RECT{0, 0, row.width(), row.height()});
    c.pen().set_color(ROW_LINE);
    c.select_colours();
    c.move_to(0, 0);
    c.line_to(row.width(), 0);
    c.font().size = font_size;
    c.font().name = font_name;
    c.font().color = ink;
    SetTextColor(c.handle(), static_cast<COLORREF>(ink));
    c.text_out_transparent(1, (row.height() - c.text_height(text)) / 2, text);
}

// n rows of (h - 2) / n pixels stacked from (1, 1), w - 2 wide.
template <class Row>
void stack_rows(const ptrvector<Row>& rows, int w, int h)
{
    if (rows.empty())
        return;
    // Whole pixels only, so the remainder stays free at the bottom: with h = 102 and 9 rows each
    // row is 100 / 9 = 11 high, the last one spans 89 to 100, and one pixel is left. The check for
    // empty rows above also keeps this from dividing by zero.
    const int row_height = (h - 2) / rows.size();
    for (int i = 0; i < rows.size(); ++i)
        rows.at(i)->set_bounds(1, 1 + i * row_height, w - 2, row_height);
}

void paint_sunken(TControl& control, TCanvas* canvas)
{
    c_canvas scope(canvas);
    const int32_t pen = canvas->pen().color();
    // A pen record that is neither black nor red leaves the edge pens alone.
    canvas->pen().set_color(static_cast<int32_t>(0x8000000F));
    canvas->draw_sunken_edge(0, 0, control.width(), control.height());
    canvas->pen().set_color(pen);
}

void enable(TControl* button, bool on)
{
    // The buttons are optional; a view that was given none passes null here.
    if (button) {
        button->set_enabled_flag(on);
        button->invalidate();
    }
}

void set_caption(TControl* button, const char* text)
{
    if (button) {
        button->caption = text;
        button->invalidate();
    }
}

int brushes_per_set()
{
    // Read when a TBrushSet is built; a later change of the setting does not alter the rows of an
    // existing view.
    return std::clamp(paint::prm::brushes_per_set, paint::BRUSH_SETS_MIN, paint::BRUSH_SETS_MAX);
}

// A whole decimal number with optional blanks around it, within an int.
bool color_part(const std::string& text, int& value)
{
    std::size_t i = 0, end = text.size();
    while (i < end && text[i] == ' ')
        ++i;
    while (end > i && text[end - 1] == ' ')
        --end;
    const bool negative = i < end && text[i] == '-';
    if (i < end && (text[i] == '-' || text[i] == '+'))
        ++i;
    // Blank text or a sign on its own is not a number.
    if (i == end)
        return false;
    long long n = 0;
    for (; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        n = n * 10 + (text[i] - '0');
        // Tested after each digit, so n never grows past what a long long holds. 2147483648 itself
        // passes here because it is the magnitude of the smallest int; without a minus sign the
        // test after the loop refuses it.
        if (n > 2147483648LL)
            return false;
    }
    if (negative)
        n = -n;
    if (n > 2147483647LL)
        return false;
    value = static_cast<int>(n);
    return true;
}

} // namespace

namespace paint {

int legacy_brush_set_tool_command(const std::string& name)
{
    // The brush-like tools only.
    const tool_row* row = find_tool_by_japanese(name.c_str());
    // 0 stands for an unknown name as well as for a tool that is not brush-like, and apply then
    // leaves the tool alone.
    return row && (row->families & TOOL_IS_BRUSH) ? row->command : 0;
}

bool parse_brush_set_color(const std::string& text, Rgb& color)
{
    const std::size_t first = text.find(',');
    if (first == std::string::npos)
        return false;
    const std::size_t second = text.find(',', first + 1);
    if (second == std::string::npos)
        return false;
    // Exactly three parts are accepted: "1,2,3,4" leaves "3,4" as the last part, and color_part
    // refuses its comma. On failure `color` keeps its old value.
    int v[3];
    if (!color_part(text.substr(0, first), v[0]) || !color_part(text.substr(first + 1, second - first - 1), v[1]) ||
        !color_part(text.substr(second + 1), v[2]))
        return false;
    // The parts are not limited to 0..255; the cast keeps the low eight bits, so 256 becomes 0 and
    // -1 becomes 255.
    color = Rgb(static_cast<uint8_t>(v[0]), static_cast<uint8_t>(v[1]), static_cast<uint8_t>(v[2]));
    return true;
}

} // namespace paint

// ---- Slot rows -------------------------------------------------------------------------------

TBrushSetItem::TBrushSetItem(TBrushSet* owner) : owner_set(owner)
{
    this->owner = owner;
    wants_double_clicks = true;
    font_size = ui_config_int("brush_set_item_font_size", 9);
    font_name = ui_config_string("brush_set_item_font_name", "MSゴシック");
}

void TBrushSetItem::paint()
{
    int32_t background = WHITE, ink = BLACK;
    // A slot counts as registered while its name is not empty. The current row is therefore blue
    // for a registered slot and grey for an unnamed or absent one.
    if (owner_set && owner_set->current_row == this) {
        if (slot_ && !slot_->name.empty())
            background = HIGHLIGHT, ink = WHITE;
        else
            background = EMPTY_CURRENT;
    }
    c_canvas scope(canvas);
    paint_row(*this, *canvas, slot_ ? slot_->name : std::string(), background, ink, font_size, font_name);
}

void TBrushSetItem::on_left_down(int, int, int)
{
    TBrushSet* set = owner_set;
    // Selecting comes first because register_slot works on current_row. It also applies a
    // registered slot, so the dialog is then opened with that slot's name.
    set->select_row(this);
    if (modified_click())
        set->register_slot();
}

void TBrushSetItem::on_left_double_click(int, int, int)
{
    if (paint::prm::legacy_brush_set_option)
        owner_set->register_slot();
}

void TBrushSetItem::on_right_down(int, int, int)
{
    if (key_held(VK_CONTROL))
        flip_double_click_editing();
}

void TBrushSetItem::set_slot(paint::c_custom_brush* brush)
{
    slot_ = brush;
    paint_control_now(this);
}

// ---- The slot view ---------------------------------------------------------------------------

TBrushSet::TBrushSet(void* owner)
{
    this->owner = owner;
    focus_on_click = false;
    const int n = brushes_per_set();
    // The number of rows is fixed from here on; show_set and set_changed only change which brush
    // each row points to.
    for (int i = 0; i < n; ++i) {
        auto* row = new TBrushSetItem(this);
        row->set_left(0);
        row->set_parent(this);
        rows.push_back(row);
    }
}

TBrushSet::~TBrushSet()
{
    // Each row leaves the child list before delete_all frees it, so the control does not keep a
    // pointer to a deleted child.
    for (int i = 0; i < rows.size(); ++i)
        remove_child(rows.at(i));
    delete_all(rows);
}

void TBrushSet::paint()
{
    paint_sunken(*this, canvas);
}

void TBrushSet::on_resize()
{
    stack_rows(rows, width(), height());
}

void TBrushSet::show_set(paint::c_brush_set* set)
{
    brush_set = set;
    // Cleared before the loop because set_slot paints at once and paint() compares the row with
    // current_row; otherwise the old selection would be drawn on the new set.
    current_row = nullptr;
    // With 10 rows and 6 brushes, rows 0 to 5 get a brush and rows 6 to 9 get null. Brushes beyond
    // the last row are not shown but stay in the set.
    const int shown = set ? std::min(rows.size(), set->brushes.size()) : 0;
    for (int i = 0; i < rows.size(); ++i)
        rows.at(i)->set_slot(i < shown ? set->brushes.at(i) : nullptr);
    for (TControl* button : {register_button, delete_button, up_button, down_button})
        enable(button, false);
}

void TBrushSet::set_changed(paint::c_brush_set* set)
{
    if (!set || set != brush_set)
        return;
    // Unlike show_set, this keeps current_row and the buttons, so the selection stays at its
    // position even if another brush now sits there.
    const int shown = std::min(rows.size(), set->brushes.size());
    for (int i = 0; i < rows.size(); ++i)
        rows.at(i)->set_slot(i < shown ? set->brushes.at(i) : nullptr);
}

int TBrushSet::row_index(const TBrushSetItem* row) const
{
    return rows.index_of(row);
}

void TBrushSet::show_slot_kind(bool named)
{
    // The caption reads "update" for a registered slot and "register" for an unnamed one, matching
    // the branch update_or_register takes.
    set_caption(register_button, named ? "更新" : "登録");
    enable(delete_button, named);
}

void TBrushSet::select_row(TBrushSetItem* row)
{
    TBrushSetItem* old = current_row;
    // Set before the repaints, since paint() decides the highlight by comparing with current_row.
    current_row = row;
    paint_control_now(row);
    if (old != row)
        paint_control_now(old);
    if (!row) {
        update_buttons();
        return;
    }
    paint::c_custom_brush* slot = row->slot();
    if (!slot) {
        enable(register_button, false);
        enable(delete_button, false);
        return;
    }
    enable(register_button, true);
    show_slot_kind(!slot->name.empty());
    // An unnamed slot is not applied, so the current brush stays as it is and can be registered
    // there.
    if (!slot->name.empty())
        apply(*slot);
    update_buttons();
}

void TBrushSet::apply(const paint::c_custom_brush& slot)
{
    // The slot's own tool wins over the set's; an empty text or "なし" (none) falls back to the
    // set's tool.
    std::string tool = brush_set ? brush_set->tool_text : std::string();
    if (!slot.tool_text.empty() && slot.tool_text != "なし")
        tool = slot.tool_text;
    if (const int command = paint::legacy_brush_set_tool_command(tool))
        exec_command(command);

    paint::Rgb color;
    if (!slot.color_text.empty() && slot.color_text != "なし" && paint::parse_brush_set_color(slot.color_text, color))
        paint::set_color_rgb(color);

    // The layer is looked up by its text; when none is found the current layer stays.
    if (paint::Pic* picture = get_active_pic())
        if (paint::CLayer* layer = picture->find_layer(slot.layer_text))
            picture->set_current_clayer(layer);

    // Fetched only after exec_command has returned, so the slot goes into the brush that is
    // current then, not the one from before the tool change.
    if (paint::c_brush* brush = paint::current_brush()) {
        brush->assign(slot);
        brush->name = slot.name;
    }
}

void TBrushSet::register_slot()
{
    if (!current_row || !current_row->slot())
        return;
    // Row and slot are held in locals because the selection may change while the dialog runs its
    // event loop; what follows must still concern the row it was opened for.
    TBrushSetItem* row = current_row;
    paint::c_custom_brush* slot = row->slot();
    if (paint::c_brush* brush = paint::current_brush()) {
        if (app_open_custom_brush_form(slot, brush->name) == 1) {
            // The dialog ran an event loop of its own: store the brush that is current now.
            if (!slot->name.empty())
                if (paint::c_brush* now = paint::current_brush())
                    slot->assign_brush(now);
            paint_control_now(row);
        }
        show_slot_kind(!slot->name.empty());
    }
    post_changed();
}

void TBrushSet::update_or_register()
{
    if (!current_row || !current_row->slot())
        return;
    // An unnamed slot has to get its name from the dialog; a registered one is overwritten without
    // asking.
    if (current_row->slot()->name.empty())
        register_slot();
    else
        update_slot();
}

void TBrushSet::update_slot()
{
    if (current_row && current_row->slot())
        current_row->slot()->assign_brush(paint::current_brush());
}

void TBrushSet::delete_slot()
{
    if (!current_row || !current_row->slot())
        return;
    // Only the name goes. The brush object stays in the set and the row still points at it, so the
    // slot can be registered again.
    current_row->slot()->name.clear();
    paint_control_now(current_row);
    show_slot_kind(false);
    post_changed();
}

void TBrushSet::move_up()
{
    move_by(-1);
}

void TBrushSet::move_down()
{
    move_by(1);
}

void TBrushSet::move_by(int step)
{
    if (!current_row)
        return;
    const int at = row_index(current_row);
    const int to = at + step;
    // The rows stay where they are and swap slots. From row 2 with step -1, rows 2 and 1 exchange
    // brushes and current_row becomes row 1, so the selection follows the brush. From row 0 the
    // target is -1 and nothing is swapped.
    if (at >= 0 && to >= 0 && to < rows.size()) {
        TBrushSetItem* from_row = rows.at(at);
        TBrushSetItem* to_row = rows.at(to);
        paint::c_custom_brush* moved = from_row->slot();
        from_row->set_slot(to_row->slot());
        to_row->set_slot(moved);
        current_row = to_row;
        from_row->invalidate();
        to_row->invalidate();
        store_order();
    }
    update_buttons();
    post_changed();
}

void TBrushSet::store_order()
{
    if (!brush_set)
        return;
    // Rows without a brush add nothing, and brushes beyond the rows keep their places after
    // them: the set holds exactly the brushes it held.
    ptrvector<paint::c_custom_brush> order;
    for (int i = 0; i < rows.size(); ++i)
        if (paint::c_custom_brush* slot = rows.at(i)->slot())
            order.push_back(slot);
    // Example: two rows over a set A, B, C show B, A after a move. The first loop gives B, A; this
    // one finds both already there and appends C, for B, A, C.
    for (int i = 0; i < brush_set->brushes.size(); ++i)
        if (order.index_of(brush_set->brushes.at(i)) < 0)
            order.push_back(brush_set->brushes.at(i));
    // Only pointers change places; no brush is created or deleted.
    brush_set->brushes.swap(order);
}

TBrushSetItem* TBrushSet::row_of(const paint::c_custom_brush* slot) const
{
    // A null slot finds the first row without a brush.
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i)->slot() == slot)
            return rows.at(i);
    return nullptr;
}

void TBrushSet::update_buttons()
{
    // Without a current row `at` is -1 and both buttons go off. Of ten rows, row 0 allows only
    // down and row 9 only up.
    const int at = current_row ? row_index(current_row) : -1;
    if (up_button)
        enable(up_button, at > 0);
    if (down_button)
        enable(down_button, at >= 0 && at < rows.size() - 1);
}

void TBrushSet::post_changed()
{
    app_on_message("brush_set changed", reinterpret_cast<std::intptr_t>(brush_set), 0);
}

// ---- Set rows --------------------------------------------------------------------------------

int TBrushSetListItem::press_y = 0;

TBrushSetListItem::TBrushSetListItem(TBrushSetList* owner) : owner_list(owner)
{
    this->owner = owner;
    wants_double_clicks = true;
    font_size = ui_config_int("brush_set_item_font_size", 9);
    font_name = ui_config_string("brush_set_item_font_name", "MSゴシック");
}

void TBrushSetListItem::paint()
{
    const bool selected = owner_list && owner_list->selected == this;
    c_canvas scope(canvas);
    paint_row(*this, *canvas, brush_set ? brush_set->name : std::string(), selected ? HIGHLIGHT : WHITE,
              selected ? WHITE : BLACK, font_size, font_name);
}

void TBrushSetListItem::open_dialog()
{
    if (app_open_brush_set_form(brush_set) == 1) {
        app_on_message("brush_set name changed", 0, 0);
        paint_control_now(this);
    }
}

void TBrushSetListItem::on_left_down(int, int y, int)
{
    // The modified click opens the dialog without selecting the row, so the slot view keeps its
    // set.
    if (modified_click()) {
        open_dialog();
        return;
    }
    press_y = y;
    owner_list->select_row(this);
}

void TBrushSetListItem::on_left_drag(int, int y, int)
{
    // Both values are relative to the pressed row: pressed at 5, the cursor changes at 16 but not
    // at 15. It is only a sign to the user; on_left_up goes by the row under the pointer and
    // ignores the distance.
    if (std::abs(y - press_y) >= DRAG_DISTANCE)
        set_screen_cursor(CURSOR_ROW_DRAG);
}

void TBrushSetListItem::on_left_up(int x, int y, int)
{
    // x and y are relative to this row, so its own position is added to get list coordinates. With
    // rows 20 high at 1, 21 and 41, a release at y = -15 from the third row is 26 in the list: the
    // second row, 5 below its top and so in its upper half, which moves the set before it.
    TBrushSetListItem* target = owner_list->row_at(x + left(), y + top());
    paint::c_brush_mgr* mgr = paint::get_brush_mgr();
    if (target && target != this && mgr && brush_set && target->brush_set) {
        // The manager tells its brush-set listeners, so every list shows the new order.
        if (y + top() - target->top() < target->height() / 2)
            mgr->move_brush_set_before(brush_set, target->brush_set);
        else
            mgr->move_brush_set_after(brush_set, target->brush_set);
    }
    // Reached on every release, since a drag may have changed the cursor even when no set was
    // moved.
    set_screen_cursor(CURSOR_NORMAL);
}

void TBrushSetListItem::on_left_double_click(int, int, int)
{
    if (paint::prm::legacy_brush_set_option)
        open_dialog();
}

void TBrushSetListItem::on_right_down(int, int, int)
{
    if (key_held(VK_CONTROL))
        flip_double_click_editing();
}

// ---- The set list ----------------------------------------------------------------------------

TBrushSetList::TBrushSetList(void* owner)
{
    this->owner = owner;
    focus_on_click = false;
    if (paint::c_brush_mgr* mgr = paint::get_brush_mgr()) {
        mgr->add_brush_set_ui(&listener);
        // Remembered so that the destructor unregisters only a listener that was registered; there
        // may have been no manager at this point.
        listening_ = true;
        for (int i = 0; i < mgr->brush_set_count(); ++i) {
            auto* row = new TBrushSetListItem(this);
            row->brush_set = mgr->brush_set_at(i);
            row->set_left(0);
            row->set_parent(this);
            rows.push_back(row);
        }
        if (!rows.empty())
            selected = rows.front();
    }
}

TBrushSetList::~TBrushSetList()
{
    if (paint::c_brush_mgr* mgr = paint::get_brush_mgr(); mgr && listening_)
        mgr->remove_brush_set_ui(&listener);
    for (int i = 0; i < rows.size(); ++i)
        remove_child(rows.at(i));
    delete_all(rows);
}

void TBrushSetList::paint()
{
    paint_sunken(*this, canvas);
}

void TBrushSetList::on_resize()
{
    stack_rows(rows, width(), height());
}

void TBrushSetList::link(TBrushSet* view)
{
    slot_view = view;
    // The constructor selects the first row before it has a view to tell, so that row's set is
    // shown here.
    if (view && selected)
        view->show_set(selected->brush_set);
}

void TBrushSetList::select_row(TBrushSetListItem* row)
{
    // Picking the selected set again does nothing, which keeps the slot view's current row;
    // show_set would clear it.
    if (row == selected)
        return;
    TBrushSetListItem* old = selected;
    selected = row;
    paint_control_now(row);
    paint_control_now(old);
    if (slot_view && row)
        slot_view->show_set(row->brush_set);
}

TBrushSetListItem* TBrushSetList::row_at(int x, int y) const
{
    for (int i = 0; i < rows.size(); ++i) {
        TBrushSetListItem* row = rows.at(i);
        // Right and bottom are exclusive, so a point on the border of two stacked rows belongs to
        // the lower one alone.
        if (row->left() <= x && x < row->right() && row->top() <= y && y < row->bottom())
            return row;
    }
    return nullptr;
}

void TBrushSetList::refresh()
{
    // Rows keep their places while the sets move through them, so the old selected row may now
    // carry another set. The selection is found again by the set the slot view shows; without a
    // match no row is selected.
    selected = nullptr;
    paint::c_brush_mgr* mgr = paint::get_brush_mgr();
    const int n = mgr ? std::min(mgr->brush_set_count(), rows.size()) : 0;
    for (int i = 0; i < n; ++i) {
        TBrushSetListItem* row = rows.at(i);
        row->brush_set = mgr->brush_set_at(i);
        if (slot_view && row->brush_set == slot_view->brush_set)
            selected = row;
        row->invalidate();
    }
}
