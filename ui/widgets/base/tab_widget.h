// A tab widget on the program's widget base: a tab bar above (or beside) a stack of pages,
// with the programming interface and the behaviour of Qt's own tab widget.
//
// Every operation acts on the bar and the stack together: a page inserted goes into the stack
// first and its tab into the bar at the index the stack gave it; a page taken out of the stack
// (removeTab, or the page deleted) takes its tab along; a tab dragged in the bar moves its page
// in the stack without the stack's signals.  The bar is the widget's focus proxy; the frame
// around the pages is drawn by the style.  With Ctrl held, Tab and Shift+Tab (or Backtab) step
// to the next or previous enabled tab, wrapping at the ends.
//
// The hooks page_inserted and page_removed run after each change; both are empty here.
#pragma once

#include "ui/widgets/base/widget.h"

#include <QIcon>
#include <QTabBar>
#include <QTabWidget>

class QStackedWidget;
class QStyleOptionTabWidgetFrame;

// A tab bar that adds nothing to Qt's.
class CTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit CTabBar(QWidget* parent = nullptr) : QTabBar(parent) {}
};

class CTabWidget : public CWidget {
    Q_OBJECT
public:
    explicit CTabWidget(QWidget* parent = nullptr);
    ~CTabWidget() override;

    // ---- Pages -----------------------------------------------------------------------------
    // The index the page took; -1 for a null page.
    int addTab(QWidget* page, const QString& label);
    int addTab(QWidget* page, const QIcon& icon, const QString& label);
    int insertTab(int index, QWidget* page, const QString& label);
    int insertTab(int index, QWidget* page, const QIcon& icon, const QString& label);
    // Takes the page out (it is not deleted); nothing for an index without a page.
    void removeTab(int index);
    // Takes every page out.
    void clear();

    bool isTabEnabled(int index) const;
    void setTabEnabled(int index, bool enabled);
    QString tabText(int index) const;
    void setTabText(int index, const QString& text);
    QIcon tabIcon(int index) const;
    void setTabIcon(int index, const QIcon& icon);
    QString tabToolTip(int index) const;
    void setTabToolTip(int index, const QString& tip);
    QString tabWhatsThis(int index) const;
    void setTabWhatsThis(int index, const QString& text);

    int currentIndex() const;
    QWidget* currentWidget() const;
    QWidget* widget(int index) const;
    int indexOf(QWidget* page) const;
    int count() const;

    // ---- Appearance ------------------------------------------------------------------------
    QTabWidget::TabPosition tabPosition() const { return position_; }
    void setTabPosition(QTabWidget::TabPosition position);
    QTabWidget::TabShape tabShape() const { return shape_; }
    void setTabShape(QTabWidget::TabShape shape);
    QSize iconSize() const;
    void setIconSize(const QSize& size);
    Qt::TextElideMode elideMode() const;
    void setElideMode(Qt::TextElideMode mode);
    bool usesScrollButtons() const;
    void setUsesScrollButtons(bool use);
    bool documentMode() const;
    void setDocumentMode(bool on);
    bool tabsClosable() const;
    void setTabsClosable(bool closable);
    bool isMovable() const;
    void setMovable(bool movable);
    // The top corners stand for the left and right corners of any tab position.
    void setCornerWidget(QWidget* widget, Qt::Corner corner = Qt::TopRightCorner);
    QWidget* cornerWidget(Qt::Corner corner = Qt::TopRightCorner) const;

    QTabBar* tabBar() const { return bar_; }
    QStackedWidget* stack() const { return stack_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // After a page was inserted at the index, and after one was removed from it.
    virtual void page_inserted(int index) {}
    virtual void page_removed(int index) {}

    void on_layout() override;

signals:
    void currentChanged(int index);
    void tabCloseRequested(int index);

public slots:
    void setCurrentIndex(int index);
    void setCurrentWidget(QWidget* page);

private slots:
    // A tab chosen in the bar: its page becomes the stack's current one.
    void _q_showTab(int index);
    // The stack lost the page at the index: its tab goes too.
    void _q_removeTab(int index);
    // A tab dragged from one index to another: its page follows, the stack silent.
    void _q_tabMoved(int from, int to);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void init_style_option(QStyleOptionTabWidgetFrame* option) const;
    // Places the bar, the stack and the corner widgets; only when dirty with only_check.
    void set_up_layout(bool only_check = false);
    void update_bar_shape();

    QTabBar* bar_;
    QStackedWidget* stack_;
    QRect panel_rect_;
    bool dirty_ = true;
    QTabWidget::TabPosition position_ = QTabWidget::North;
    QTabWidget::TabShape shape_ = QTabWidget::Rounded;
    QWidget* left_corner_ = nullptr;
    QWidget* right_corner_ = nullptr;
};
