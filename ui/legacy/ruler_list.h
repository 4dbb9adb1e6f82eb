// The ruler list of the first-generation panels: one row for each ruler stored in the active
// picture, showing its name; a press on a row's title makes that ruler the active view's
// current ruler again, its "x" removes it, and the add button stores the current ruler under
// the next free name of its kind.  The list follows the active picture and listens to exactly
// one picture's ruler set at a time; rows are never deleted while the list lives, spare ones
// wait in a pool and are reused last in, first out.
#pragma once

#include "foundation/ptrvector.h"
#include "foundation/ruler_set.h"
#include "seams/app/app_clients.h"
#include "toolkit/sgui/scroll_box.h"
#include "ui/legacy/qv_button.h"

namespace paint {

class CPicture;
class TRulerList;
class TRulerListItem;

// Whether rulers of the kind can be stored: parallel lines, concentrated lines and
// concentric circles.
bool ruler_kind_is_storable(int kind);

class TRulerListTitle : public sgui::TGraphicControl2 {
public:
    explicit TRulerListTitle(TRulerListItem* row) : row(row) {}
    // The ruler's name, centred, on the row's background.
    void paint() override;
    // Makes the row's ruler the current ruler of the active canvas view.
    void on_left_down(int x, int y, int keys) override;

    TRulerListItem* row;
};

class TRulerListRemoveButton : public TQVButton {
public:
    // Caption "x".
    explicit TRulerListRemoveButton(TRulerListItem* row);
    // Removes the row's ruler from the shown picture's set and deletes it; nothing when any
    // link is missing.
    void on_click() override;

    TRulerListItem* row;
};

// One row, 20 high: the title and, at its right end, the remove button.
class TRulerListItem : public sgui::TWinControl2 {
public:
    enum { ROW_HEIGHT = 20 };

    TRulerListItem();
    ~TRulerListItem() override;
    // Title (0, 0) w - 20 x h; remove button (w - 17, 3) 14 x h - 6.
    void on_resize() override;

    TRulerListRemoveButton* remove_button;
    TRulerListTitle* title;
    RulerData* ruler = nullptr;  // the shown picture's; null while pooled
    TRulerList* list = nullptr;
};

class TRulerList : public TQVScrollBox {
public:
    class Listener : public RulerSetListener, public AppListener {
    public:
        explicit Listener(TRulerList* list) : list(list) {}
        void ruler_added(RulerData* ruler) override { list->on_ruler_added(ruler); }
        void ruler_removed(RulerData* ruler) override { list->on_ruler_removed(ruler); }
        void ruler_set_closing(RulerSet* set) override { list->on_ruler_set_closing(set); }
        void on_active_picture_changed(CPicture* picture) override { list->set_picture(picture); }
        TRulerList* list;
    };

    // Vertical scrolling only; shows the active picture.
    TRulerList();
    // Leaves the shown picture's set and the application; deletes the rows.
    ~TRulerList() override;

    // Rows for the picture's rulers in set order, in place of the previous picture's.
    void set_picture(CPicture* picture);
    CPicture* picture() const { return picture_; }
    // The shown picture's ruler set; null without a picture.
    RulerSet* ruler_set() const { return rulers_; }
    // A row for the ruler (a pooled one when there is one), appended to the list.
    TRulerListItem* add_item(RulerData* ruler);
    void on_ruler_added(RulerData* ruler);
    // The row of the ruler goes back to the pool; nothing when no row shows it.
    void on_ruler_removed(RulerData* ruler);
    // The shown picture closes: every row goes to the pool and the list shows no picture.
    void on_ruler_set_closing(RulerSet* set);
    // The first row showing the ruler, or null.
    TRulerListItem* find_item(RulerData* ruler) const;
    // Rows top to bottom, 20 apart, the body's width.
    void layout_rows();
    // Adds the ruler to the shown picture's set (which tells this list); nothing without one.
    void add_ruler(RulerData* ruler);

    std::vector<TRulerListItem*> rows() const;
    ptrvector<TRulerListItem> pool;
    Listener listener{this};

private:
    void pool_row(TRulerListItem* row);
    void relayout();
    CPicture* picture_ = nullptr;
    RulerSet* rulers_ = nullptr;
};

// "追加" / "add" (the interface language).  Enabled while the current ruler kind can be stored.
class TRulerListAddButton : public TQVButton {
public:
    class Listener : public AppListener {
    public:
        explicit Listener(TRulerListAddButton* button) : button(button) {}
        void on_ruler_changed(int kind) override { button->update_enabled(kind); }
        TRulerListAddButton* button;
    };

    TRulerListAddButton();
    ~TRulerListAddButton() override;
    // The caption in grey while disabled.
    void paint() override;
    // Stores the active canvas view's ruler in the list's picture under the kind's name and the
    // smallest free number; nothing while disabled, without a list or picture, or when the
    // current ruler has no text form.
    void on_click() override;
    void update_enabled(int kind);

    TRulerList* list = nullptr;  // set by whoever places the button
    Listener listener{this};
};

} // namespace paint
