// The stroke mode buttons at the top of the brush, lasso, shape and gradation option controls:
// small checkable icon buttons, one per mode of the tool state's mode kinds (0 brush stroke,
// 1 lasso, 2 shape, 3 gradation).
//
// A click sets the tool state's mode of the button's kind; the tool state then tells every
// application listener, and every button of that kind, in whichever control it sits, checks
// itself exactly when its mode is the current one.  The buttons are in no button group, so a
// mode changed by a command moves the buttons of hidden controls too.  Without a tool state a
// button starts unchecked, its clicks change nothing and it ignores the notifications.
#pragma once

#include "seams/app/tool_host.h"
#include "ui/widgets/base/listeners.h"

#include <QPushButton>
#include <QString>

// The mode kinds the tool state announces.
using paint::MODE_KIND_BRUSH;
using paint::MODE_KIND_GRADATION;
using paint::MODE_KIND_LASSO;
using paint::MODE_KIND_SHAPE;

// The tool state's current mode of the kind; false without a tool state.
bool current_tool_mode(int kind, int& mode);
// The icon file of a mode ("freehand.bmp" .. "grad_circle.bmp"); empty for a mode without a
// button.
QString mode_icon_file(int kind, int mode);

class QQVToolModeButton : public QPushButton, public QAppListener {
    Q_OBJECT
public:
    int mode_id() const { return mode_id_; }
    int kind() const { return kind_; }

    // paint::AppListener: a change of the button's own kind re-checks it.
    void on_tool_mode_changed(int tool, int what) override;

public slots:
    // Makes the button's mode the current one of its kind.
    void btn_clicked();

protected:
    // No focus, checkable, named "mode_<kind>_<mode>" (how the debug snapshot finds it).
    QQVToolModeButton(int kind, int mode);

private:
    const int kind_;
    const int mode_id_;
};

class QLassoModeButton : public QQVToolModeButton {
    Q_OBJECT
public:
    explicit QLassoModeButton(int mode) : QQVToolModeButton(MODE_KIND_LASSO, mode) {}
};

class QShapeModeButton : public QQVToolModeButton {
    Q_OBJECT
public:
    explicit QShapeModeButton(int mode) : QQVToolModeButton(MODE_KIND_SHAPE, mode) {}
};

class QGradModeButton : public QQVToolModeButton {
    Q_OBJECT
public:
    explicit QGradModeButton(int mode) : QQVToolModeButton(MODE_KIND_GRADATION, mode) {}
};

// The brush stroke mode buttons: the same behaviour, a class of their own.
class QBrushModeButton : public QPushButton, public QAppListener {
    Q_OBJECT
public:
    explicit QBrushModeButton(int mode);

    int mode_id() const { return mode_id_; }

    void on_tool_mode_changed(int tool, int what) override;

public slots:
    void btn_clicked();

private:
    const int mode_id_;
};

// The factories: the button with the parent, the icon "icon/<file>" of the program folder when
// that file exists (no icon and no text otherwise), checked when its mode is current.
QBrushModeButton* new_brush_mode_button(QWidget* parent, int mode, const QString& icon_file);
QLassoModeButton* new_lasso_mode_button(QWidget* parent, int mode, const QString& icon_file);
QShapeModeButton* new_shape_mode_button(QWidget* parent, int mode, const QString& icon_file);
QGradModeButton* new_grad_mode_button(QWidget* parent, int mode, const QString& icon_file);
