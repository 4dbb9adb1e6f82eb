// The base of every panel control that the program paints itself.
//
// CWidget never takes the keyboard focus and turns Qt's mouse and resize events into a fixed
// set of virtual hooks with plain integer arguments, each with a default (most forward to a
// wider hook or do nothing):
//   press:   left -> left_down(x, y) -> left_down2(x, y, 0); right -> right_down(x, y)
//   move:    left held -> left_drag; else right held -> right_drag; else mouse_hover
//            (Qt sends moves without a button only to widgets with mouse tracking on)
//   release: left -> left_up; right -> right_up; also when the press was not seen
//   double click (left only): left_double_click, without left_down; the held flags stay
//   resize:  Qt's handling, then on_resize(w, h) -> on_layout()
// Every mouse event first records whether Shift was held; mouse events stop at the control.
// Coordinates are widget pixels as Qt reports them.  A class reacts to the left button and to
// hovering through the two-argument hooks; the flags of the three-argument forms are always 0.
//
// CLayoutWidget adds the layout record CLayout and two slots that hand the sender of a
// signal (a clicked button, a triggered action) to `sender_hook`.
#pragma once

#include <QHash>
#include <QSize>
#include <QString>
#include <QWidget>

#include <cstdint>

class CWidget : public QWidget {
    Q_OBJECT
public:
    explicit CWidget(QWidget* parent = nullptr);

    // The height for a width (the dock panels ask); by default the current height.
    virtual int height_for_width(int width);
    virtual void on_resize(int width, int height);
    virtual void on_layout() {}
    virtual void left_down(int x, int y);
    virtual void left_down2(int x, int y, int flags) {}
    virtual void left_drag(int x, int y);
    virtual void left_drag2(int x, int y, int flags) {}
    virtual void left_up(int x, int y);
    virtual void left_up2(int x, int y, int flags) {}
    virtual void left_double_click(int x, int y);
    virtual void left_double_click2(int x, int y, int flags) {}
    virtual void mouse_hover(int x, int y);
    virtual void mouse_hover2(int x, int y, int flags) {}
    virtual void right_down(int x, int y) {}
    virtual void right_drag(int x, int y) {}
    virtual void right_up(int x, int y) {}
    // The width the side-panel layout gives; by default the widget takes it.
    virtual void set_width(int width);

    // Schedules a repaint; several before the next paint event make one.
    void redraw() { update(); }

    // From a left press to the next left release, and the same for the right button.
    bool left_held = false;
    bool right_held = false;
    // Free for subclasses.
    bool user_flag[2] = {false, false};
    int32_t user_value = 0;
    // Whether Shift was held at the last mouse press, move or release.
    bool shift_held = false;

public slots:
    // The minimum width and height.
    void set_minimum_size(int width, int height);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

// The layout record that the layout widget, dialog and main-window bases carry: four tables
// by name and two default control sizes.  Nothing fills the tables yet.
struct CLayout {
    QHash<QString, int> tables[4];
    QSize default_size{30, 20};
    QSize default_size2{40, 20};
};

class CLayoutWidget : public CWidget, public CLayout {
    Q_OBJECT
public:
    CLayoutWidget();

    // The sender of a signal connected to btn_clicked() or action_triggerd().
    virtual void sender_hook(QObject* sender) {}

private slots:
    // For a clicked push button.
    void btn_clicked();
    // For a triggered action.
    void action_triggerd();
};

// Geometry at the widget's current position: size w x h; width w with its height; position
// (x, y) with its size.
void set_widget_size(QWidget* widget, int w, int h);
void set_widget_width(QWidget* widget, int w);
void set_widget_pos(QWidget* widget, int x, int y);
