#include "ui/mainwindow/services/fesk_panel.h"

#include <QResizeEvent>

FeskPanel::FeskPanel(FeskBase* owner) : owner_(owner) {}

FeskPanel::~FeskPanel() = default;

void FeskPanel::add(QWidget* widget, int mode)
{
    items_.push_back(Item{widget, mode});
    if (widget && widget->parentWidget() != this)
        widget->setParent(this);
}

void FeskPanel::set_corner_widget(QWidget* widget)
{
    corner_ = widget;
    if (widget)
        widget->setParent(this);
}

namespace {

// The height the layout gives the widget for the item width w.
int item_height(QWidget* widget, int w)
{
    if (auto* cw = qobject_cast<CWidget*>(widget))
        return cw->height_for_width(w);
    return widget->height();
}

} // namespace

QSize FeskPanel::sizeHint() const
{
    const int w = width() - 6;
    int h = 3;
    bool placed = false;
    for (const Item& item : items_) {
        if (!item.widget)
            continue;
        if (item.mode == 1)
            h += item_height(item.widget, w) + 4;
        else if (item.mode == 2)
            h += item_height(item.widget, w);
        placed = placed || item.mode == 1 || item.mode == 2;
    }
    return QSize(placed ? 100 + 6 : -1, h);
}

void FeskPanel::layout()
{
    const int W = width();
    const int H = height();
    const int w = W - 6;
    int y = 3;
    int bottom = H;
    bool first_top = true;
    for (size_t i = 0; i < items_.size(); ++i) {
        QWidget* widget = items_[i].widget;
        if (!widget)
            continue;
        const int h = item_height(widget, w);
        if (items_[i].mode == 2) {
            widget->setGeometry(3, bottom - h, w, h);
            bottom -= h;
        } else if (items_[i].mode == 1) {
            int iw = w;
            if (first_top && corner_) {
                corner_->move(W - 3 - corner_->width(), y);
                iw = w - corner_->width();
            }
            if (i + 1 == items_.size() && fill_)
                widget->setGeometry(3, y, iw, bottom - y);
            else
                widget->setGeometry(3, y, iw, h);
            y += widget->height() + 4;
            first_top = false;
        }
    }
}

void FeskPanel::resizeEvent(QResizeEvent* event)
{
    CLayoutWidget::resizeEvent(event);
    layout();
}
