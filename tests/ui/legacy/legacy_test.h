// What the tests of the first-generation controls share: the toolkit started for each test with
// the application's seams (commands recorded, their enabled states settable, message boxes
// recorded), settings of their own in a temporary program folder, and a shown host widget for
// a control.
#pragma once

#include "foundation/config.h"
#include "platform/window.h"
#include "tests/support/app_fixture.h"
#include "tests/support/gui_app.h"
#include "toolkit/sgui/application.h"
#include "toolkit/sgui/control.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace legacytest {

// The seams with the commands' enabled states.
class Seams : public qvtest::AppSeams {
public:
    bool is_command_enabled(int id) override { return enabled.count(id) != 0; }
    std::set<int> enabled;
};

// Settings of their own (loaded, the settings singleton while they live) in a temporary program
// folder, which goes with them.
struct temp_settings {
    temp_settings();
    ~temp_settings();
    temp_settings(const temp_settings&) = delete;
    temp_settings& operator=(const temp_settings&) = delete;
    std::string dir;          // as the system names it
    std::string program_dir;  // as the program names it (backslashes)
    std::unique_ptr<paint::c_config> config;
    paint::c_config* saved = nullptr;
};

class Legacy : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    Seams seams;
    // Every box: "caption|text".
    std::vector<std::string> boxes;
};

// A shown plain widget hosting the control at (x, y) in the size w x h; the control's window
// goes with it.
struct hosted {
    hosted(TControl& control, int x, int y, int w, int h);
    ~hosted();
    QWidget host;
    TControl& control;
    QWidget* widget() const { return platform::window_widget(control.window_handle); }
    // The control's backing image once its paint has run.
    QImage image() const;
};

// A left press, moves and release through the control's window as Qt delivers them.
void press(QWidget* w, QPoint p);
void drag_to(QWidget* w, QPoint p);
void release(QWidget* w, QPoint p);

} // namespace legacytest
