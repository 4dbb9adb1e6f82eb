// The content widget of every dock: a vertical stack of widgets that the panel places itself.
//
// Each item is stacked from the top (mode 1) or from the bottom (mode 2); any other mode leaves
// its widget where it is.  Top items sit 4 pixels apart below a 3-pixel margin, bottom items
// touch each other and the bottom edge, and every item is as wide as the panel less 3 pixels on
// each side.  A corner widget sits at the top right and narrows only the first top item; with
// the fill flag set the last item, when it is a top item, takes the height left between it and
// the bottom items.  The panel lays its items out again on every resize.
#pragma once

#include "ui/widgets/base/widget.h"

#include <cstdint>
#include <vector>

class FeskBase;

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

    FeskBase* owner() const { return owner_; }
    QWidget* corner_widget() const { return corner_; }
    const std::vector<Item>& items() const { return items_; }
    bool fill() const { return fill_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    FeskBase* owner_;
    QWidget* corner_ = nullptr;
    std::vector<Item> items_;
    bool fill_ = false;
};
