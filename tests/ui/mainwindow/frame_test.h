// What the main-window frame tests share: the Qt application, a window whose key hooks record
// what reaches them, and the seams with a command state the test sets.
#pragma once

#include "tests/support/app_fixture.h"
#include "tests/ui/widgets/base/widget_test.h"
#include "ui/mainwindow/fesk_base.h"

#include <QKeyEvent>

#include <set>
#include <utility>
#include <vector>

namespace qvtest {

class RecordingFrame : public FeskBase {
public:
    void key_down_hook(QKeyEvent* event) override { downs.push_back({event->key(), event->isAutoRepeat()}); }
    void key_up_hook(QKeyEvent* event) override { ups.push_back({event->key(), event->isAutoRepeat()}); }

    std::vector<std::pair<int, bool>> downs;
    std::vector<std::pair<int, bool>> ups;

protected:
    // As the main window does: its own keys go to the hooks too, so a dock key that went on to
    // the window would be heard twice.
    void keyPressEvent(QKeyEvent* event) override { key_down_hook(event); }
    void keyReleaseEvent(QKeyEvent* event) override { key_up_hook(event); }
};

// The application's commands: enabled exactly for the ids in `enabled`; every run is recorded.
class CommandSeams : public AppSeams {
public:
    void exec_command(int id) override { executed.push_back(id); }
    bool is_command_enabled(int id) override { return enabled.count(id) != 0; }
    void add_timer_ui(paint::c_timer_ui* client) override { tick_clients.insert(client); }
    void remove_timer_ui(paint::c_timer_ui* client) override { tick_clients.erase(client); }

    std::set<int> enabled;
    std::vector<int> executed;
    std::set<paint::c_timer_ui*> tick_clients;
};

} // namespace qvtest
