// The content widget of every dock: a vertical stack of widgets that the panel places itself.
//
// Each item is stacked from the top (mode 1) or from the bottom (mode 2); any other mode leaves
// its widget where it is.  Top items sit 4 pixels apart below a 3-pixel margin, bottom items
// touch each other and the bottom edge, and every item is as wide as the panel less 3 pixels on
// each side.  A corner widget sits at the top right and narrows only the first top item; with
// the fill flag set the last item, when it is a top item, takes the height left between it and
// the bottom items.  The panel lays its items out again on every resize.
//
// When the items do not fit, the panel scrolls: it lays them out on a larger area, as tall as
// the items at their heights (a filling item at its minimum height) and as wide as the widest
// minimum width an item sets, and shows a scroll bar for each direction that does not fit.
// Its size hint stays that of its items, so the dock keeps the size it would have without.  Its
// minimum height keeps room for a row of controls (or a list's row), so that a dock squeezed
// among others still shows each row whole as it scrolls.  Inside the panel the wheel scrolls it
// unless a control has the focus or a list can scroll itself
// (ui/mainwindow/services/panel_wheel.h).
#pragma once

#include "ui/widgets/base/widget.h"

#include <cstdint>
#include <vector>

class FeskBase;
class QScrollBar;

class FeskPanel : public CLayoutWidget {
    Q_OBJECT
public:
    struct Item {
        QWidget* widget;
        int32_t mode;
    };

    // An empty panel of the window `owner` (may be null).
    explicit FeskPanel(FeskBase* owner);
    ~FeskPanel() override;

    // Appends the item and makes the panel the widget's parent when it is not already.
    void add(QWidget* widget, int mode);
    // The widget at the top right; the panel becomes its parent.
    void set_corner_widget(QWidget* widget);
    void set_fill(bool fill) { fill_ = fill; }

    // Places the items (see above).
    void layout();
    // As high as the items stacked at their preferred heights for the panel's width, and wide
    // enough for items of the 100 pixels that the controls are made with, so that a dock shown
    // among others gets room for its controls when the window has it; an empty panel has no
    // width of its own.
    QSize sizeHint() const override;
    // As high as the tallest item (a filling item at its minimum height), at most ROW_HEIGHT,
    // within the margins and above the sideways scroll bar when the items need it; no width of
    // its own.  An empty panel has no minimum.
    QSize minimumSizeHint() const override;
    // A row of the controls, as high as a row of the lists in the docks.
    static constexpr int ROW_HEIGHT = 20;

    // The room the items need for an item width w: as wide as the widest minimum width an item
    // sets (and the margins), as high as the items stacked at their heights for w, a filling
    // item at its minimum height.
    QSize needed_size(int w) const;
    // The panel's scroll bars, hidden while everything fits.
    QScrollBar* vertical_bar() const { return vbar_; }
    QScrollBar* horizontal_bar() const { return hbar_; }

    FeskBase* owner() const { return owner_; }
    QWidget* corner_widget() const { return corner_; }
    const std::vector<Item>& items() const { return items_; }
    bool fill() const { return fill_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // An item's minimum size changed: the items are laid out again.
    bool event(QEvent* event) override;

private:
    // The scroll bars for a panel of w by h whose items need `need`; the area the items are
    // laid out on.
    QSize place_bars(int w, int h);
    // Whether item i takes the height left: the last item, a top item, with the fill flag set.
    bool filling(size_t i) const { return fill_ && i + 1 == items_.size() && items_[i].mode == 1; }
    QScrollBar* vbar_;
    QScrollBar* hbar_;

    FeskBase* owner_;
    QWidget* corner_ = nullptr;
    std::vector<Item> items_;
    bool fill_ = false;
    // The height the filling item would have had in the panel's own height at the last layout,
    // and the larger height the layout gave it to scroll to it (-1 when it gave none larger).
    int fill_height_ = -1;
    int enlarged_to_ = -1;
};
