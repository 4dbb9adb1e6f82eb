// The first-generation brush set controls: `TBrushSetList`, one row per brush set of the brush
// manager (pick a set, rename it with a modified click, reorder the sets by dragging a row onto
// another), and `TBrushSet`, the slots of the picked set, one row per slot (a click on a named
// slot applies its tool, colour, layer and brush; other gestures store the current brush into
// a slot, empty it, or move it up and down).  A panel places the two side by side and links
// the list to the slot view (small_panels.h).
//
// Settings: 30540 (brushes_per_set) the number of slot rows, fixed when the view is built;
// 30542 (legacy_brush_set_option) double-click editing, flipped by Ctrl + right click on any
// row.  Rows read their font from ui.cfg ("brush_set_item_font_size", "brush_set_item_font_name").
#pragma once

#include "brush/brush_mgr.h"
#include "foundation/ptrvector.h"
#include "foundation/rgb.h"
#include "toolkit/sgui/control.h"

#include <string>

namespace paint {
class c_brush_set;
class c_custom_brush;
} // namespace paint

class TBrushSet;
class TBrushSetList;

// One slot row of a slot view.
class TBrushSetItem : public sgui::TGraphicControl2 {
public:
    explicit TBrushSetItem(TBrushSet* owner);
    ~TBrushSetItem() override = default;

    // White with the slot's name in black; the current row grey 230 while its slot is empty
    // (or the row has none), else (70, 70, 170) with white text; a grey line along the top.
    void paint() override;
    // Applies the slot; with Ctrl and Shift, or Alt, held the current brush is then registered.
    void on_left_down(int x, int y, int keys) override;
    void on_left_up(int x, int y, int keys) override {}
    // With double-click editing on, registers the current brush; never acts as a press.
    void on_left_double_click(int x, int y, int keys) override;
    // Ctrl held: flips double-click editing.
    void on_right_down(int x, int y, int keys) override;

    // Stores the slot and paints the row at once.
    void set_slot(paint::c_custom_brush* brush);
    paint::c_custom_brush* slot() const { return slot_; }

    TBrushSet* owner_set;
    int font_size;
    std::string font_name;

private:
    paint::c_custom_brush* slot_ = nullptr; // not owned; null when the set has no brush here
};

// The slots of the shown brush set.
class TBrushSet : public sgui::TWinControl2 {
public:
    // Setting 30540's number of rows (within the brush-set range), each a child at left 0.
    explicit TBrushSet(void* owner = nullptr);
    // The rows go with the view.
    ~TBrushSet() override;

    // A sunken edge around the whole control.
    void paint() override;
    // n rows, each w - 2 wide and (h - 2) / n high, stacked from (1, 1).
    void on_resize() override;

    // The set's brushes on the rows (rows beyond a shorter set show none), no current row,
    // the four buttons disabled.
    void show_set(paint::c_brush_set* set);
    // The rows take the set's brushes again when it is the shown set.
    void set_changed(paint::c_brush_set* set);
    // Makes the row current and applies its slot when it is named: the tool (the slot's own,
    // unless empty or "なし", else the set's), the colour text "r,g,b", the active picture's
    // layer of the slot's layer name and the brush's parameters and name.
    void select_row(TBrushSetItem* row);
    // The custom brush dialog for the current row's slot; when confirmed with a name the
    // current brush is stored there.  The message hook hears "brush_set changed".
    void register_slot();
    // An empty slot is registered, a named one updated.
    void update_or_register();
    // Copies the current brush into the current slot; nothing else.
    void update_slot();
    // Empties the current slot (its name; its parameters stay).
    void delete_slot();
    // Exchanges the current slot with its neighbour above (below); the selection follows and
    // the set's brushes take the rows' order.
    void move_up();
    void move_down();
    // The first row that shows the slot, or null.
    TBrushSetItem* row_of(const paint::c_custom_brush* slot) const;
    // Up and down enabled by the current row's place; only the buttons present are touched.
    void update_buttons();
    int row_index(const TBrushSetItem* row) const;

    ptrvector<TBrushSetItem> rows;
    paint::c_brush_set* brush_set = nullptr;
    TBrushSetItem* current_row = nullptr;
    // Toolkit controls of the owning panel, or null.
    TControl* register_button = nullptr;
    TControl* delete_button = nullptr;
    TControl* up_button = nullptr;
    TControl* down_button = nullptr;

private:
    void apply(const paint::c_custom_brush& slot);
    // "登録" with the delete button disabled for an empty slot, "更新" and enabled for a named one.
    void show_slot_kind(bool named);
    void move_by(int step);
    // The set's brushes in the rows' order, followed by those no row shows.
    void store_order();
    void post_changed();
};

// One row of the set list.
class TBrushSetListItem : public sgui::TGraphicControl2 {
public:
    explicit TBrushSetListItem(TBrushSetList* owner);
    ~TBrushSetListItem() override = default;

    // As a slot row; the selected row in (70, 70, 170) with white text.
    void paint() override;
    // Selects the row; with Ctrl and Shift, or Alt, held the set's dialog instead.
    void on_left_down(int x, int y, int keys) override;
    // The drag cursor once the pointer is 11 pixels from the press.
    void on_left_drag(int x, int y, int keys) override;
    // Released over another row: the set moves before (upper half) or after (lower half) that
    // row's set.  The cursor becomes the normal one in every case.
    void on_left_up(int x, int y, int keys) override;
    void on_left_double_click(int x, int y, int keys) override;
    void on_right_down(int x, int y, int keys) override;

    paint::c_brush_set* brush_set = nullptr;
    TBrushSetList* owner_list;
    int font_size;
    std::string font_name;

    // The y of the last left press on a set row, shared by all rows.
    static int press_y;

private:
    void open_dialog();
};

// The brush manager's sets, one row each, in its order.
class TBrushSetList : public sgui::TWinControl2 {
public:
    // Refreshes the list when the manager reorders its sets.
    class c_brush_set_ui2 : public paint::c_brush_set_ui {
    public:
        explicit c_brush_set_ui2(TBrushSetList* list) : list(list) {}
        void brush_sets_changed() override { list->refresh(); }
        TBrushSetList* list;
    };

    // One row per set of the brush manager (none without one), the first selected.
    explicit TBrushSetList(void* owner = nullptr);
    ~TBrushSetList() override;

    void paint() override;
    void on_resize() override;

    // The slot view that shows the selected row's set from now on.
    void link(TBrushSet* view);
    void select_row(TBrushSetListItem* row);
    // The row holding the point (list coordinates), or null.
    TBrushSetListItem* row_at(int x, int y) const;
    // Row i shows the manager's set i again; the row of the set the linked view shows is
    // selected.
    void refresh();

    ptrvector<TBrushSetListItem> rows;
    TBrushSetListItem* selected = nullptr;
    TBrushSet* slot_view = nullptr;
    c_brush_set_ui2 listener{this};

private:
    bool listening_ = false;
};

namespace paint {

// The command that selects the tool of a brush-set tool name, the Japanese name of a brush-like
// tool ("ブラシ", "消しゴム", "選択ブラシ", "選択消しゴム"); 0 for any other name.
int legacy_brush_set_tool_command(const std::string& name);
// "r,g,b": three decimal integers, each taken as a byte; false for anything else.
bool parse_brush_set_color(const std::string& text, Rgb& color);

} // namespace paint
