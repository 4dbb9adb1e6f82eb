/*
 * Stacks a panel's widgets by hand and scrolls them when they do not fit. layout() first lets
 * place_bars() choose the visible bars and the content area, using the room needed_size() reports,
 * then places each item on that area, shifted by the bar values. Resizes, layout requests and bar
 * movements all lead back to layout(). The size hints place nothing; they read the items and what
 * the last layout() recorded about a filling item.
 */
#include "ui/mainwindow/services/fesk_panel.h"

#include "ui/mainwindow/services/panel_wheel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>

namespace {

// The height a filling item keeps when the panel is shorter: its minimum height, else the
// minimum Qt gives it, else room for two rows of controls.
constexpr int FILL_MINIMUM = 40;
// One step of a scroll bar: a row of controls.
constexpr int SCROLL_STEP = 20;

} // namespace

FeskPanel::FeskPanel(FeskBase* owner)
    : vbar_(new QScrollBar(Qt::Vertical, this)), hbar_(new QScrollBar(Qt::Horizontal, this)), owner_(owner)
{
    // Once the application-wide filter is in place further calls return at once, so every panel
    // can make this one.
    install_panel_wheel();
    for (QScrollBar* bar : {vbar_, hbar_}) {
        bar->hide();
        bar->setFocusPolicy(Qt::NoFocus);
        bar->setSingleStep(SCROLL_STEP);
        connect(bar, &QScrollBar::valueChanged, this, [this] { layout(); });
    }
}

FeskPanel::~FeskPanel() = default;

// Adding places nothing by itself; the widget gets its position in the next layout(). A null
// widget keeps its slot and is skipped when measuring and placing, but as the last entry it leaves
// no item filling.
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

int fill_minimum(QWidget* widget)
{
    if (widget->minimumHeight() > 0)
        return widget->minimumHeight();
    const int hint = widget->minimumSizeHint().height();
    return hint > 0 ? hint : FILL_MINIMUM;
}

} // namespace

QSize FeskPanel::needed_size(int w) const
{
    int h = 3;
    int wide = 0;
    bool first_top = true;
    for (size_t i = 0; i < items_.size(); ++i) {
        QWidget* widget = items_[i].widget;
        const int mode = items_[i].mode;
        if (!widget || (mode != 1 && mode != 2))
            continue;
        int min_w = widget->minimumWidth();
        // The corner widget shares the row of the first top item, so that row needs both widths: a
        // minimum of 80 beside a corner of 20 asks for 100, or 106 with the margins.
        if (mode == 1 && first_top && corner_)
            min_w += corner_->width();
        wide = std::max(wide, min_w);
        if (mode == 2)
            h += item_height(widget, w);
        else if (filling(i))
            h += fill_minimum(widget);
        else
            h += item_height(widget, w) + 4;
        first_top = first_top && mode != 1;
    }
    return QSize(wide + 6, h);
}

QSize FeskPanel::place_bars(int W, int H)
{
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int need_w = needed_size(W - 6).width();
    bool vertical = false;
    bool horizontal = false;
    // One bar takes room from the other direction, so the first answer may not hold. Take a panel
    // of 200 by 100, bars 16 thick, and items needing 190 by 150. The first pass finds only the
    // vertical bar necessary; the second has 184 left across, less than 190, and adds the
    // horizontal one.
    for (int pass = 0; pass < 2; ++pass) {
        const int avail_w = W - (vertical ? extent : 0);
        horizontal = need_w > avail_w;
        const int avail_h = H - (horizontal ? extent : 0);
        vertical = needed_size(std::max(avail_w, need_w) - 6).height() > avail_h;
    }
    const int view_w = W - (vertical ? extent : 0);
    const int view_h = H - (horizontal ? extent : 0);
    const int content_w = std::max(view_w, need_w);
    // Never less than the visible height, so bottom items still reach the panel's lower edge when
    // everything fits.
    const int content_h = std::max(view_h, needed_size(content_w - 6).height());
    auto set_bar = [](QScrollBar* bar, bool shown, const QRect& at, int range, int page) {
        // Changing the range can clamp the value and emit valueChanged, which would enter layout()
        // again from inside itself. layout() reads the clamped values afterwards; a hidden bar has
        // the range 0 to 0 and so shifts nothing.
        QSignalBlocker quiet(bar);
        bar->setRange(0, shown ? range : 0);
        bar->setPageStep(std::max(1, page));
        if (shown) {
            bar->setGeometry(at);
            bar->raise();
        }
        bar->setVisible(shown);
    };
    set_bar(vbar_, vertical, QRect(W - extent, 0, extent, view_h), content_h - view_h, view_h);
    set_bar(hbar_, horizontal, QRect(0, H - extent, view_w, extent), content_w - view_w, view_w);
    return QSize(content_w, content_h);
}

QSize FeskPanel::sizeHint() const
{
    const int w = width() - 6;
    int total = 3;
    bool placed = false;
    for (size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        if (!item.widget || (item.mode != 1 && item.mode != 2))
            continue;
        int h = item_height(item.widget, w);
        // A filling item that the panel made taller than its own height left it, to scroll to
        // it, counts with the height it would have had.
        if (filling(i) && enlarged_to_ >= 0 &&
            item.widget->height() == enlarged_to_ && h == enlarged_to_)
            h = fill_height_;
        total += item.mode == 1 ? h + 4 : h;
        placed = true;
    }
    return QSize(placed ? 100 + 6 : -1, total);
}

QSize FeskPanel::minimumSizeHint() const
{
    const int w = width() - 6;
    int tallest = -1;
    for (size_t i = 0; i < items_.size(); ++i) {
        QWidget* widget = items_[i].widget;
        const int mode = items_[i].mode;
        if (!widget || (mode != 1 && mode != 2))
            continue;
        tallest = std::max(tallest, filling(i) ? fill_minimum(widget) : item_height(widget, w));
    }
    if (tallest < 0)
        return QSize(-1, -1);
    // A tallest item of 150 counts as 20 and gives 26 with the margins; one of 12 gives 18.
    int h = 3 + std::min(tallest, ROW_HEIGHT) + 3;
    if (needed_size(w).width() > width())
        h += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return QSize(-1, h);
}

void FeskPanel::layout()
{
    // The items are laid out on the content area and shifted by the scroll bars' values.
    const QSize content = place_bars(width(), height());
    const int W = content.width();
    const int H = content.height();
    const int dx = -hbar_->value();
    const int dy = -vbar_->value();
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
            // The first bottom item added ends up lowest and later ones stack above it. A filling
            // item comes last in the list, so by then `bottom` already excludes them all.
            widget->setGeometry(3 + dx, bottom - h + dy, w, h);
            bottom -= h;
        } else if (items_[i].mode == 1) {
            int iw = w;
            if (first_top && corner_) {
                corner_->move(W - 3 - corner_->width() + dx, y + dy);
                iw = w - corner_->width();
            }
            if (filling(i)) {
                widget->setGeometry(3 + dx, y + dy, iw, bottom - y);
                // As Qt would have sized it in the panel's own height: within the widget's own
                // minimum and maximum.
                fill_height_ = std::min(std::max(bottom - (H - height()) - y, widget->minimumHeight()),
                                        widget->maximumHeight());
                // With y at 63 and a fill minimum of 40 from the fallback, a panel 90 high gets a
                // content height of 103. The item is then 40 high, while the panel alone would
                // leave it 27, so 27 and 40 are recorded. sizeHint() counts the 27; otherwise
                // scrolling would itself raise the preferred height.
                enlarged_to_ = widget->height() > fill_height_ ? widget->height() : -1;
            }
            else
                widget->setGeometry(3 + dx, y + dy, iw, h);
            // Read back from the widget, because setGeometry keeps it within its own minimum and
            // maximum height.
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

// A wheel turned over a control that does not take it scrolls the panel.
void FeskPanel::wheelEvent(QWheelEvent* event)
{
    // The vertical bar has precedence when both show; with neither, the ignored event goes on to
    // the parent.
    QScrollBar* bar = vbar_->isVisible() ? vbar_ : hbar_->isVisible() ? hbar_ : nullptr;
    if (!bar) {
        event->ignore();
        return;
    }
    QCoreApplication::sendEvent(bar, event);
}

bool FeskPanel::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest)
        layout();
    return CLayoutWidget::event(event);
}
