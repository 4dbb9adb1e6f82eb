// A toolkit control of a given size under a shown widget, with the toolkit set up, for the canvas
// view tests that draw into a window; everything goes again when it goes.
#pragma once

#include "platform/window.h"
#include "tests/support/gui_app.h"
#include "toolkit/sgui/application.h"
#include "toolkit/sgui/control.h"

#include <QWidget>

#include <memory>

namespace qvtest {

struct hosted_control {
    hosted_control(int w, int h)
    {
        gui_app();
        sgui_init(nullptr);
        widget = std::make_unique<QWidget>();
        widget->resize(w + 20, h + 20);
        widget->show();
        control = std::make_unique<sgui::TWinControl2>();
        control->set_bounds(0, 0, w, h);
        control->create_handle_under(platform::window_of_widget(widget.get()));
        settle();
    }
    ~hosted_control()
    {
        if (control->window_handle)
            DestroyWindow(control->window_handle);
        control->window_handle = nullptr;
        control.reset();
        widget.reset();
        settle();
        sgui_shutdown();
    }
    hosted_control(const hosted_control&) = delete;
    hosted_control& operator=(const hosted_control&) = delete;

    std::unique_ptr<QWidget> widget;
    std::unique_ptr<sgui::TWinControl2> control;
};

} // namespace qvtest
