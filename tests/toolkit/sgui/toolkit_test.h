// What the toolkit's tests share: the application object, a fixture that starts and stops the
// toolkit, a control that records its operations, a host widget and Qt events.
#pragma once

#include "foundation/config.h"
#include "platform/window.h"
#include "tests/support/app_fixture.h"
#include "tests/support/gui_app.h"
#include "toolkit/sgui/application.h"
#include "toolkit/sgui/canvas.h"
#include "toolkit/sgui/control.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qvtest {

// The toolkit started for each test, with the application's message boxes recorded.
class Toolkit : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    AppSeams seams;
    // Every box: "caption|text|flags".
    std::vector<std::string> boxes;
};

// A windowed control that records its operations as text.
class probe : public sgui::TWinControl2 {
public:
    void on_left_down(int x, int y, int k) override { log("left_down", x, y, k); }
    void on_left_drag(int x, int y, int k) override { log("left_drag", x, y, k); }
    void on_left_up(int x, int y, int k) override { log("left_up", x, y, k); }
    void on_left_double_click(int x, int y, int k) override
    {
        log("double", x, y, k);
        TControl::on_left_double_click(x, y, k);
    }
    void on_right_down(int x, int y, int k) override { log("right_down", x, y, k); }
    void on_right_drag(int x, int y, int k) override { log("right_drag", x, y, k); }
    void on_right_up(int x, int y, int k) override { log("right_up", x, y, k); }
    void on_hover(int x, int y, int k) override { log("hover", x, y, k); }
    void on_wheel(int x, int y, int d) override { log("wheel", x, y, d); }
    void on_resize() override { calls.push_back("resize"); }
    void on_move() override { calls.push_back("move"); }
    void on_set_cursor() override { calls.push_back("cursor"); }
    void paint() override
    {
        ++paints;
        if (on_paint)
            on_paint(*this);
    }

    void log(const char* what, int x, int y, int k)
    {
        calls.push_back(std::string(what) + " " + std::to_string(x) + "," + std::to_string(y) + " " +
                        std::to_string(k));
        if (on_call)
            on_call(what);
    }

    std::vector<std::string> calls;
    int paints = 0;
    std::function<void(probe&)> on_paint;
    std::function<void(const std::string&)> on_call;
};

// A shown plain widget that hosts a control at (x, y) with the size w x h.
struct hosted {
    hosted(TControl& control, int x, int y, int w, int h);
    ~hosted();
    QWidget host;
    TControl& control;
    // The control's own widget.
    QWidget* widget() const { return platform::window_widget(control.window_handle); }
};

// Settings in a temporary program folder of their own (loaded, so "\config\ui.cfg" is there to
// change), the settings singleton while they live; the folder goes with them.
struct temp_settings {
    temp_settings();
    ~temp_settings();
    temp_settings(const temp_settings&) = delete;
    temp_settings& operator=(const temp_settings&) = delete;
    std::string dir;
    std::unique_ptr<paint::c_config> config;
    paint::c_config* saved = nullptr;
};

void send_mouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint pos,
                Qt::KeyboardModifiers modifiers = Qt::NoModifier, unsigned long time = 0);

} // namespace qvtest
