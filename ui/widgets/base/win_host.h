// The Qt widget that puts a control of the own toolkit (a canvas, the navigator) into a Qt
// layout.
//
// Toolkit windows are plain child widgets here, so the host needs no native window of its own:
// when Qt first polishes the host, the control creates its window under the host's handle
// (platform::window_of_widget), or an existing window of the control is moved under it; from
// then on the hosted window covers the host at (0, 0) on every show and resize, and follows the
// host in the Qt focus chain.  The host
// replaces the hosted window's procedure with its own, which hands Tab and the Alt keys back to
// Qt (its focus chain and the menus see them while the control has the focus), lets a click
// give the host the focus when the host takes click focus, and writes "wheel" to the debug
// output on a wheel message; every message then goes on to the control's own procedure.  A
// modal Qt window opened over the host disables the hosted window until it closes, and the
// focus given to the host goes on to the hosted window.
//
// The control is not owned.  Deleting the host puts the control's procedure back and destroys
// the window it hosts (also one the control made before it was hosted); the control stays,
// without a window.  The control must not be deleted while its window is hosted (a deleted
// control's live window would call it).
#pragma once

#include "platform/window.h"

#include <QWidget>

class TControl;

class TWinHost : public QWidget {
    Q_OBJECT
public:
    TWinHost(TControl* control, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~TWinHost() override;

    // The window to host, made under `parent` (the host's handle); null without a control.
    virtual HWND create_window(HWND parent, HINSTANCE instance);

    TControl* control;
    // The hosted window's procedure before the host replaced it; null until then.
    WNDPROC prev_proc = nullptr;
    // The host destroys the hosted window with itself.
    bool owns_window = false;
    HWND window = nullptr;
    // Set while a Tab of the hosted window goes on to Qt: the focus chain then passes over the
    // host instead of giving the focus back to the window it came from.
    bool passing_tab = false;

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void polish();
    // While Qt handles a Tab that the hosted window handed on.
    bool tab_leaving_ = false;
    // Places the hosted window over the whole host.
    void cover(UINT flags);
};
