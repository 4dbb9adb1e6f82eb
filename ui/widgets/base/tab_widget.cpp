/*
 * Builds a tab widget from a separate tab bar and page stack that hold their entries in the same
 * order. The bar leads on selection: a new current tab is signalled to _q_showTab, which turns the
 * stack to that page. The stack leads on removal: its widgetRemoved signal makes _q_removeTab drop
 * the tab. Changes that can affect the geometry go through set_up_layout(), which asks the style
 * for the rectangles and, while the widget is not visible, only marks the layout as due. Painting
 * then uses the pane rectangle kept from the last layout.
 */
#include "ui/widgets/base/tab_widget.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QKeyEvent>
#include <QProxyStyle>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>

namespace {

// The tab bar shape of a position and a shape: rounded north, south, west, east, then the
// triangular ones.
QTabBar::Shape bar_shape(QTabWidget::TabPosition position, QTabWidget::TabShape shape)
{
    // Rows follow the shape and columns the numeric order of TabPosition (North 0, South 1, West
    // 2, East 3): triangular and West give shapes[1][2], TriangularWest. The position must lie in
    // 0 to 3, which setTabPosition() checks.
    static const QTabBar::Shape shapes[2][4] = {
        {QTabBar::RoundedNorth, QTabBar::RoundedSouth, QTabBar::RoundedWest, QTabBar::RoundedEast},
        {QTabBar::TriangularNorth, QTabBar::TriangularSouth, QTabBar::TriangularWest, QTabBar::TriangularEast},
    };
    return shapes[shape == QTabWidget::Triangular ? 1 : 0][position];
}

bool is_horizontal(QTabWidget::TabPosition position)
{
    return position == QTabWidget::North || position == QTabWidget::South;
}

// The size of pages s, bar t and corners lc and rc side by side along the bar.
QSize combined_size(bool horizontal, QSize lc, QSize rc, QSize s, QSize t)
{
    // Along the bar the larger of pages and bar with corners counts; across it the thicknesses add
    // up. Pages of 200 x 100, a 150 x 24 bar and corners of 30 x 20 and 40 x 20 give 220 x 124.
    if (horizontal)
        return QSize(qMax(s.width(), t.width() + rc.width() + lc.width()),
                     s.height() + qMax(rc.height(), qMax(lc.height(), t.height())));
    return QSize(s.width() + qMax(rc.width(), qMax(lc.width(), t.width())),
                 qMax(s.height(), t.height() + rc.height() + lc.height()));
}

// The bar's tabs drawn as the tabs of a tab widget: with the frame around the pages below them
// and with the corner widgets beside them, which a bar learns from its tab widget.
class c_tab_widget_bar_style : public QProxyStyle {
public:
    explicit c_tab_widget_bar_style(const CTabWidget* owner) : tabs(owner) {}

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        // Elements drawn with another kind of option pass through unchanged.
        if (!tab) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        // The option is const, so the flags are added to a copy. The corners are asked for at each
        // drawing, so a later setCornerWidget() needs no notice here.
        QStyleOptionTab framed(*tab);
        framed.features |= QStyleOptionTab::HasFrame;
        if (tabs->cornerWidget(Qt::TopLeftCorner))
            framed.cornerWidgets |= QStyleOptionTab::LeftCornerWidget;
        if (tabs->cornerWidget(Qt::TopRightCorner))
            framed.cornerWidgets |= QStyleOptionTab::RightCornerWidget;
        QProxyStyle::drawControl(element, &framed, painter, widget);
    }

private:
    const CTabWidget* tabs;
};

} // namespace

CTabWidget::CTabWidget(QWidget* parent) : CWidget(parent), bar_(new QTabBar(this)), stack_(new QStackedWidget(this))
{
    stack_->setObjectName(QStringLiteral("qt_tabwidget_stackedwidget"));
    stack_->setLineWidth(0);
    stack_->setSizePolicy(QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred, QSizePolicy::TabWidget));
    // The signal also comes when a page is deleted from outside, so its tab goes then too.
    connect(stack_, &QStackedWidget::widgetRemoved, this, &CTabWidget::_q_removeTab);

    bar_->setObjectName(QStringLiteral("qt_tabwidget_tabbar"));
    bar_->setDrawBase(false);
    bar_->setElideMode(Qt::ElideNone);
    auto* bar_style = new c_tab_widget_bar_style(this);
    // setStyle() does not take ownership; as a child the style is deleted with this widget.
    bar_style->setParent(this);
    bar_->setStyle(bar_style);
    connect(bar_, &QTabBar::currentChanged, this, &CTabWidget::_q_showTab);
    connect(bar_, &QTabBar::tabMoved, this, &CTabWidget::_q_tabMoved);
    connect(bar_, &QTabBar::tabCloseRequested, this, &CTabWidget::tabCloseRequested);

    setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding, QSizePolicy::TabWidget));
    setFocusPolicy(Qt::TabFocus);
    setFocusProxy(bar_);
    // Comes last because it sets the bar's shape and asks for a layout, which needs both the bar
    // and the stack.
    setTabPosition(static_cast<QTabWidget::TabPosition>(style()->styleHint(QStyle::SH_TabWidget_DefaultTabPosition, nullptr, this)));
}

// Pages that leave the stack while the children are being destroyed must no longer reach
// _q_removeTab(), which uses the bar.
CTabWidget::~CTabWidget()
{
    // The stack's pages go before the bar: a page deleted later would ask for its tab.
    disconnect(stack_, nullptr, this, nullptr);
}

// ---- Pages ------------------------------------------------------------------------------------

int CTabWidget::addTab(QWidget* page, const QString& label)
{
    return insertTab(-1, page, label);
}

int CTabWidget::addTab(QWidget* page, const QIcon& icon, const QString& label)
{
    return insertTab(-1, page, icon, label);
}

int CTabWidget::insertTab(int index, QWidget* page, const QString& label)
{
    return insertTab(index, page, QIcon(), label);
}

int CTabWidget::insertTab(int index, QWidget* page, const QIcon& icon, const QString& label)
{
    if (!page)
        return -1;
    // The stack comes first: it turns -1 into the real index, and the first tab added to the bar
    // becomes current at once, so _q_showTab() must already find its page.
    index = stack_->insertWidget(index, page);
    bar_->insertTab(index, icon, label);
    set_up_layout();
    page_inserted(index);
    return index;
}

// An index without a page does nothing. The removed page is not deleted: it stays a hidden child
// of the stack until the caller deletes or reparents it.
void CTabWidget::removeTab(int index)
{
    // The stack's widgetRemoved signal takes the tab along (_q_removeTab).
    if (QWidget* page = stack_->widget(index))
        stack_->removeWidget(page);
}

void CTabWidget::clear()
{
    // count() is the bar's, so the loop ends because each removal drops a tab through the signal
    // before removeTab() returns.
    while (count())
        removeTab(0);
}

bool CTabWidget::isTabEnabled(int index) const
{
    return bar_->isTabEnabled(index);
}

void CTabWidget::setTabEnabled(int index, bool enabled)
{
    // The tab's state governs whether it can be selected, the page's whether its controls take
    // input; both are kept equal.
    bar_->setTabEnabled(index, enabled);
    if (QWidget* page = stack_->widget(index))
        page->setEnabled(enabled);
}

QString CTabWidget::tabText(int index) const
{
    return bar_->tabText(index);
}

void CTabWidget::setTabText(int index, const QString& text)
{
    bar_->setTabText(index, text);
    // A new text can change the bar's size hint, so the rectangles are worked out again.
    set_up_layout();
}

QIcon CTabWidget::tabIcon(int index) const
{
    return bar_->tabIcon(index);
}

void CTabWidget::setTabIcon(int index, const QIcon& icon)
{
    bar_->setTabIcon(index, icon);
    set_up_layout();
}

QString CTabWidget::tabToolTip(int index) const
{
    return bar_->tabToolTip(index);
}

void CTabWidget::setTabToolTip(int index, const QString& tip)
{
    bar_->setTabToolTip(index, tip);
}

QString CTabWidget::tabWhatsThis(int index) const
{
    return bar_->tabWhatsThis(index);
}

void CTabWidget::setTabWhatsThis(int index, const QString& text)
{
    bar_->setTabWhatsThis(index, text);
}

int CTabWidget::currentIndex() const
{
    return bar_->currentIndex();
}

QWidget* CTabWidget::currentWidget() const
{
    return stack_->currentWidget();
}

QWidget* CTabWidget::widget(int index) const
{
    return stack_->widget(index);
}

int CTabWidget::indexOf(QWidget* page) const
{
    return stack_->indexOf(page);
}

int CTabWidget::count() const
{
    return bar_->count();
}

void CTabWidget::setCurrentIndex(int index)
{
    // Only the bar is told; the stack follows through _q_showTab(). The bar ignores an index out
    // of range.
    bar_->setCurrentIndex(index);
}

void CTabWidget::setCurrentWidget(QWidget* page)
{
    // A widget that is not a page gives -1, which the bar ignores.
    bar_->setCurrentIndex(indexOf(page));
}

void CTabWidget::_q_showTab(int index)
{
    // The index is -1 once the last tab has gone: the stack is left alone, but the signal is still
    // passed on.
    if (index >= 0 && index < stack_->count())
        stack_->setCurrentIndex(index);
    emit currentChanged(index);
}

void CTabWidget::_q_removeTab(int index)
{
    // The bar picks its new current tab and announces it, which makes that page current in
    // the stack as well.
    bar_->removeTab(index);
    set_up_layout();
    // The index is the one the page had; by now neither the stack nor the bar holds it.
    page_removed(index);
}

void CTabWidget::_q_tabMoved(int from, int to)
{
    // The bar has already moved its tab. Unblocked, removing the page would signal _q_removeTab()
    // and lose a tab. For pages A, B, C moved from 0 to 2, the removal leaves B, C and the
    // insertion gives B, C, A.
    const QSignalBlocker quiet(stack_);
    QWidget* page = stack_->widget(from);
    stack_->removeWidget(page);
    stack_->insertWidget(to, page);
}

// ---- Appearance -------------------------------------------------------------------------------

void CTabWidget::update_bar_shape()
{
    bar_->setShape(bar_shape(position_, shape_));
    set_up_layout();
}

void CTabWidget::setTabPosition(QTabWidget::TabPosition position)
{
    // Other values would index outside the table in bar_shape().
    if (position < QTabWidget::North || position > QTabWidget::East)
        return;
    position_ = position;
    update_bar_shape();
}

void CTabWidget::setTabShape(QTabWidget::TabShape shape)
{
    if (shape_ == shape)
        return;
    shape_ = shape;
    update_bar_shape();
}

QSize CTabWidget::iconSize() const
{
    return bar_->iconSize();
}

void CTabWidget::setIconSize(const QSize& size)
{
    bar_->setIconSize(size);
}

Qt::TextElideMode CTabWidget::elideMode() const
{
    return bar_->elideMode();
}

void CTabWidget::setElideMode(Qt::TextElideMode mode)
{
    bar_->setElideMode(mode);
}

bool CTabWidget::usesScrollButtons() const
{
    return bar_->usesScrollButtons();
}

void CTabWidget::setUsesScrollButtons(bool use)
{
    bar_->setUsesScrollButtons(use);
}

bool CTabWidget::documentMode() const
{
    return bar_->documentMode();
}

void CTabWidget::setDocumentMode(bool on)
{
    bar_->setDocumentMode(on);
    // In document mode the tabs keep their own widths instead of filling the bar, and the bar
    // draws the base line that the pane's frame otherwise provides.
    bar_->setExpanding(!on);
    bar_->setDrawBase(on);
    set_up_layout();
}

bool CTabWidget::tabsClosable() const
{
    return bar_->tabsClosable();
}

void CTabWidget::setTabsClosable(bool closable)
{
    bar_->setTabsClosable(closable);
}

bool CTabWidget::isMovable() const
{
    return bar_->isMovable();
}

void CTabWidget::setMovable(bool movable)
{
    bar_->setMovable(movable);
}

void CTabWidget::setCornerWidget(QWidget* widget, Qt::Corner corner)
{
    if (widget && widget->parentWidget() != this)
        widget->setParent(this);
    // The low bit picks the side, so the bottom corners share the slots of the top ones:
    // BottomRightCorner (3) lands in the right slot, BottomLeftCorner (2) in the left.
    QWidget*& slot = (corner & 1) ? right_corner_ : left_corner_;
    // The widget replaced is only hidden; it remains a child of this one.
    if (slot && slot != widget)
        slot->hide();
    slot = widget;
    set_up_layout();
}

QWidget* CTabWidget::cornerWidget(Qt::Corner corner) const
{
    return (corner & 1) ? right_corner_ : left_corner_;
}

// ---- Layout and painting ----------------------------------------------------------------------

void CTabWidget::init_style_option(QStyleOptionTabWidgetFrame* option) const
{
    option->initFrom(this);
    option->lineWidth = documentMode() ? 0 : style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int base_height = style()->pixelMetric(QStyle::PM_TabBarBaseHeight, nullptr, this);
    // Without a bar, only the stack's frame width stands in for its thickness.
    QSize t(0, stack_->frameWidth());
    // Asks whether the bar would show once this widget does, so size hints are right before the
    // first show as well.
    if (bar_->isVisibleTo(const_cast<CTabWidget*>(this))) {
        t = bar_->sizeHint();
        if (documentMode()) {
            if (is_horizontal(position_))
                t.setWidth(width());
            else
                t.setHeight(height());
        }
    }
    const auto corner_size = [&](QWidget* corner) {
        if (!corner)
            return QSize(0, 0);
        const QSize hint = corner->sizeHint();
        // A corner keeps its width but may not be higher than the bar less its base: a hint of 30
        // x 40 beside a 24-pixel bar with a base of 2 becomes 30 x 22.
        return hint.boundedTo(QSize(hint.width(), t.height() - base_height));
    };
    option->rightCornerWidgetSize = corner_size(right_corner_);
    option->leftCornerWidgetSize = corner_size(left_corner_);
    option->shape = bar_->shape();
    option->tabBarSize = t;
    QRect selected = bar_->tabRect(bar_->currentIndex());
    // tabRect() is relative to the bar, while the style expects this widget's coordinates: a tab
    // at x 50 in a bar at x 10 lies at 60.
    selected.moveTopLeft(selected.topLeft() + bar_->pos());
    option->selectedTabRect = selected;
    option->tabBarRect = bar_->geometry();
}

void CTabWidget::set_up_layout(bool only_check)
{
    // The size hints pass only_check, so they lay out only when a change is still waiting.
    if (only_check && !dirty_)
        return;
    if (!isVisible()) {
        // Placed when shown.
        dirty_ = true;
        return;
    }
    // One option serves all the rectangles, and they are all fetched before a child moves, because
    // the option includes the bar's current geometry.
    QStyleOptionTabWidgetFrame option;
    init_style_option(&option);
    const QRect bar_rect = style()->subElementRect(QStyle::SE_TabWidgetTabBar, &option, this);
    panel_rect_ = style()->subElementRect(QStyle::SE_TabWidgetTabPane, &option, this);
    const QRect contents = style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this);
    const QRect left = style()->subElementRect(QStyle::SE_TabWidgetLeftCorner, &option, this);
    const QRect right = style()->subElementRect(QStyle::SE_TabWidgetRightCorner, &option, this);
    bar_->setGeometry(bar_rect);
    stack_->setGeometry(contents);
    if (left_corner_)
        left_corner_->setGeometry(left);
    if (right_corner_)
        right_corner_->setGeometry(right);
    // Cleared before updateGeometry(), so that the size hints asked for in response find nothing
    // left to do.
    dirty_ = false;
    if (!only_check)
        update();
    updateGeometry();
}

QSize CTabWidget::sizeHint() const
{
    QStyleOptionTabWidgetFrame option;
    init_style_option(&option);
    option.state = QStyle::State_None;
    const QSize lc = left_corner_ ? left_corner_->sizeHint() : QSize(0, 0);
    const QSize rc = right_corner_ ? right_corner_->sizeHint() : QSize(0, 0);
    // Carries out a waiting layout if the widget is visible; the cast is needed because the hint
    // is const.
    const_cast<CTabWidget*>(this)->set_up_layout(true);
    QSize pages;
    // The largest hint in each direction wins, leaving out pages whose tabs are hidden: 200 x 100
    // and 150 x 180 give 200 x 180.
    for (int i = 0; i < stack_->count(); ++i)
        if (const QWidget* page = stack_->widget(i))
            if (bar_->isTabVisible(i))
                pages = pages.expandedTo(page->sizeHint());
    QSize t;
    // A bar that hides itself below two tabs takes no room.
    if (!(bar_->autoHide() && bar_->count() < 2)) {
        t = bar_->sizeHint();
        // A bar that can scroll need not show all its tabs, so a hint of 640 x 24 counts as 200 x
        // 24; otherwise the limit is the whole desktop.
        t = usesScrollButtons() ? t.boundedTo(QSize(200, 200)) : t.boundedTo(QGuiApplication::primaryScreen()->virtualSize());
    }
    const QSize size = combined_size(is_horizontal(position_), lc, rc, pages, t);
    return style()->sizeFromContents(QStyle::CT_TabWidget, &option, size, this);
}

QSize CTabWidget::minimumSizeHint() const
{
    const QSize lc = left_corner_ ? left_corner_->minimumSizeHint() : QSize(0, 0);
    const QSize rc = right_corner_ ? right_corner_->minimumSizeHint() : QSize(0, 0);
    const_cast<CTabWidget*>(this)->set_up_layout(true);
    // Unlike sizeHint(), this takes the stack's own minimum instead of going through the tabs, and
    // the bar's minimum is not capped.
    const QSize pages(stack_->minimumSizeHint());
    QSize t;
    if (!(bar_->autoHide() && bar_->count() < 2))
        t = bar_->minimumSizeHint();
    const QSize size = combined_size(is_horizontal(position_), lc, rc, pages, t);
    QStyleOptionTabWidgetFrame option;
    init_style_option(&option);
    option.palette = palette();
    option.state = QStyle::State_None;
    return style()->sizeFromContents(QStyle::CT_TabWidget, &option, size, this);
}

void CTabWidget::on_layout()
{
    set_up_layout();
}

void CTabWidget::showEvent(QShowEvent*)
{
    // The widget already counts as visible here, so a layout put off while hidden is done now.
    set_up_layout();
}

void CTabWidget::changeEvent(QEvent* event)
{
    // Another style brings other metrics and rectangles.
    if (event->type() == QEvent::StyleChange)
        set_up_layout();
    CWidget::changeEvent(event);
}

bool CTabWidget::event(QEvent* event)
{
    // Posted when a child's size hint changes; no QLayout manages the children, so they are placed
    // here.
    if (event->type() == QEvent::LayoutRequest)
        set_up_layout();
    return CWidget::event(event);
}

void CTabWidget::paintEvent(QPaintEvent*)
{
    if (documentMode()) {
        // The bar draws its own base line; only the corners get one.
        QStylePainter painter(this, bar_);
        // The painter draws on this widget but with the bar's style, so the corners' lines match
        // the bar's.
        for (QWidget* corner : {left_corner_, right_corner_}) {
            if (!corner)
                continue;
            QStyleOptionTabBarBase base;
            base.initFrom(this);
            base.shape = bar_->shape();
            base.rect = corner->geometry();
            painter.drawPrimitive(QStyle::PE_FrameTabBarBase, base);
        }
        return;
    }
    QStylePainter painter(this);
    QStyleOptionTabWidgetFrame option;
    init_style_option(&option);
    // Limits the frame to the pane, leaving out the bar's area.
    option.rect = panel_rect_;
    painter.drawPrimitive(QStyle::PE_FrameTabWidget, option);
}

void CTabWidget::keyPressEvent(QKeyEvent* event)
{
    const bool tab_key = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    // Anything but Ctrl+Tab with at least two tabs is ignored, which lets the parent widget handle
    // the key.
    if (!tab_key || count() < 2 || !(event->modifiers() & Qt::ControlModifier)) {
        event->ignore();
        return;
    }
    const int pages = bar_->count();
    // Shift+Tab usually arrives as Backtab; a plain Tab with Shift held counts as backwards too.
    const int step = (event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier)) ? -1 : 1;
    int page = currentIndex();
    // At most one full round, so it ends even when no tab is enabled. With three tabs, the last
    // one current and tab 0 disabled, a forward step wraps from 2 to 0, skips it and selects 1.
    for (int pass = 0; pass < pages; ++pass) {
        page += step;
        if (page < 0)
            page = pages - 1;
        else if (page >= pages)
            page = 0;
        if (bar_->isTabEnabled(page)) {
            setCurrentIndex(page);
            break;
        }
    }
    // Hiding the old page can leave nothing focused; the bar then takes the focus, so that the
    // keyboard goes on working here.
    if (!QApplication::focusWidget())
        bar_->setFocus();
}
