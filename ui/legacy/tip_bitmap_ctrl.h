// The first-generation tip grid: a 32 by 32 thumbnail for each tip picture of the brush library,
// laid out in rows as wide as the control's parent allows.  A click on a thumbnail makes its
// picture the current brush's tip; the thumbnail of the current brush's tip is framed in blue,
// following the brush through a brush listener.  A folder filter chooses which tips show:
// "all" every one, "/" those directly in the tip folder, a sub-folder's name that folder's, and
// anything else (the empty filter the grid starts with) none.
#pragma once

#include "brush/brush_mgr.h"
#include "foundation/ptrvector.h"
#include "toolkit/sgui/scroll_box.h"

#include <string>

class TBrushBitmapCtrl;

class TBrushBitmapItem : public sgui::TGraphicControl2 {
public:
    enum { SIZE = 32 };

    explicit TBrushBitmapItem(void* owner = nullptr);
    ~TBrushBitmapItem() override;

    // The thumbnail unscaled at (0, 0); a blue frame around the item while its picture is the
    // current brush's tip.
    void paint() override;
    // The current brush takes this item's picture (by its own name and folder) as its tip.
    void on_left_down(int x, int y, int keys) override;

    // The picture's place in the brush manager's list of tips.
    int index = 0;
};

class TBrushBitmapCtrl : public TQVScrollBox {
public:
    class c_brush_ctrl_ui : public paint::c_brush_ui {
    public:
        explicit c_brush_ctrl_ui(TBrushBitmapCtrl* ctrl) : ctrl(ctrl) {}
        void on_brush_switched(paint::c_brush* brush, paint::c_brush* old) override;
        // Tip changes (9) and whole-brush changes (999) draw the items again.
        void on_param_changed(paint::c_brush* brush, int id) override;
        TBrushBitmapCtrl* ctrl;
    };

    // An item for each tip of the brush manager, in its order, all hidden by the empty filter
    // until the first layout; the listener registered.
    explicit TBrushBitmapCtrl(void* owner = nullptr);
    ~TBrushBitmapCtrl() override;

    // A new filter lays the items out again; the same one does nothing.
    void set_folder(const std::string& name);
    // Shown items row by row, parent's client width / 32 columns (at least one); the others
    // hidden.
    virtual void layout_items();
    // Draws every shown item at once.
    void repaint_items();

    const std::string& folder() const { return filter_; }

    ptrvector<TBrushBitmapItem> bitmap_items;
    c_brush_ctrl_ui listener{this};

private:
    std::string filter_;
};
