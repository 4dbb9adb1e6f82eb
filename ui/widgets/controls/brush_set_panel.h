// The brush-set panel: the brush manager's sets in a list on the left and the slots of the
// selected set on the right, under four buttons: set/update, delete, up and down.
//
// N, the slots a set shows, is setting 30540 (brushes_per_set) as it is when the panel is built,
// within the range the manager loads its sets with; the manager loads N sets of 40 brushes, so
// the panel lists N sets and the first N brushes of the selected one.  A slot whose brush has an
// empty name is free.
//
// Clicking a named slot applies its brush at once: the tool it names (else the set's; "なし"
// and names that are none of the tools leave the tool), its colour text "r,g,b" (three whole
// numbers, each kept to its low eight bits; a part that is missing, not a number or too large
// for an int leaves the colour), the first layer of the active picture with its layer name, and
// then its settings and name into the current brush (the tool's brush by then).  Set/update
// registers the current brush into a free slot through the brush dialog, or copies it into a
// named one; delete frees the slot; up and down swap it with its neighbour and write the N slots
// back into the first N places of the set (the set's later brushes stay).  A press on a set row
// released over another moves the set before that row (upper half) or after it (lower half);
// double-clicking a row opens the set's dialog.
//
// After registering, deleting or moving a slot the panel tells the application's message hook
// "brush_set changed" with the set's address; after a set's dialog was confirmed, "brush_set
// name changed" with 0.  The sets go to their files when the brush manager ends.
//
// Layout for a panel of width w: with b = (w - 16) / 4 the buttons at x 2, b + 4, 2b + 6 and
// 3b + 8, y 2, b by 20; with c = (w - 8) / 2 the list at (2, 26) and the slots at (w / 2, 26),
// each c by 17 N + 2, rows 17 high from y 1 at x 1, as wide as the list less 2.
#pragma once

#include "brush/brush_mgr.h"
#include "ui/widgets/base/widget.h"

#include <QPushButton>

#include <vector>

namespace paint {
class c_brush_set;
class c_custom_brush;
} // namespace paint

class QBrushSet;
class QBrushSetList;

// A push button of the panel, taking no keyboard focus.
class QBrushSetButton : public QPushButton {
    Q_OBJECT
public:
    explicit QBrushSetButton(const QString& text);
};

// One slot: a stored brush of the shown set.
class QBrushSetItem : public CWidget {
    Q_OBJECT
public:
    explicit QBrushSetItem(QBrushSet* owner);

    // Selects the slot; a double click registers into it.
    void left_down(int x, int y) override;
    void left_double_click(int x, int y) override;

    QBrushSet* owner;
    // The set's brush this slot shows; null before the first set.
    paint::c_custom_brush* brush = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The slots of one set.
class QBrushSet : public CWidget {
    Q_OBJECT
public:
    explicit QBrushSet(int slot_count);

    // Shows the set: slot i its brush i, no current slot, the buttons disabled.
    void set_brush_set(paint::c_brush_set* set);
    // Makes the slot current and applies its brush when it has a name.
    void select_slot(QBrushSetItem* slot);
    // The set/update button: register into a free slot, else update.
    void set_or_update();
    void register_slot();
    void update_slot();
    void delete_slot();
    void move_up();
    void move_down();
    void update_buttons();
    // The slots' brushes into the first N places of the set.
    void store_order();
    void set_buttons(QPushButton* set_update, QPushButton* del, QPushButton* up, QPushButton* down);

    void on_layout() override;

    std::vector<QBrushSetItem*> items; // Qt children
    paint::c_brush_set* brush_set = nullptr;
    QBrushSetItem* current = nullptr;
    QPushButton* set_button = nullptr;
    QPushButton* delete_button = nullptr;
    QPushButton* up_button = nullptr;
    QPushButton* down_button = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void apply(const paint::c_custom_brush& brush);
    // The first button's text and the delete button for a free or a named current slot.
    void show_slot_kind(bool named);
    void move_by(int step);
    void post_changed();
};

// One row of the set list.
class QBrushSetListItem : public CWidget {
    Q_OBJECT
public:
    QBrushSetListItem(QBrushSetList* list, paint::c_brush_set* set);

    void left_down(int x, int y) override;
    // Released over another row: the set moves before or after that row's set.
    void left_up(int x, int y) override;
    // The set's dialog.
    void left_double_click(int x, int y) override;

    paint::c_brush_set* brush_set;
    QBrushSetList* list;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The manager's sets, one row each, in its order.
class QBrushSetList : public CWidget {
    Q_OBJECT
public:
    // Follows the manager's reordering while it is registered.
    class c_brush_set_ui2 : public paint::c_brush_set_ui {
    public:
        explicit c_brush_set_ui2(QBrushSetList* list) : list(list) {}
        void brush_sets_changed() override { list->refresh(); }
        QBrushSetList* list;
    };

    // One row for each set of the brush manager (none without a manager), the first selected.
    QBrushSetList();
    ~QBrushSetList() override;

    void select(QBrushSetListItem* row);
    void set_slots_view(QBrushSet* view);
    // Row i shows the manager's set i again; the highlight goes to the row of the shown set.
    void refresh();
    // The row whose rectangle holds the point (list coordinates), or null.
    QBrushSetListItem* row_at(int x, int y) const;

    void on_layout() override;

    std::vector<QBrushSetListItem*> rows; // Qt children
    QBrushSetListItem* selected = nullptr;
    QBrushSet* slots_view = nullptr;
    c_brush_set_ui2 listener;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool registered_ = false;
};

class QBrushSetPanel : public CWidget {
    Q_OBJECT
public:
    QBrushSetPanel();

    void on_resize(int width, int height) override;
    int height_for_width(int width) override;

    QBrushSet* slots_view;
    QBrushSetList* list;
    QBrushSetButton* set_button;
    QBrushSetButton* delete_button;
    QBrushSetButton* up_button;
    QBrushSetButton* down_button;
    int list_height;

private slots:
    void update_click();
    void del_click();
    void up_click();
    void down_click();
};

// The slots a brush-set panel shows: setting 30540 within the manager's range of set counts.
int brush_set_slot_count();
