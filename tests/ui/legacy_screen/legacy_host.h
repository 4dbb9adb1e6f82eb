// The screen test host of the first-generation panels: the program started in-process as its
// entry point starts it (the application object, main window 0 with its docks) on a real X11
// screen, beside one more top-level window, "legacy panels", that shows toolkit controls given
// by the test in a column of TWinHosts.  Input goes to the screen as a person gives it
// (xdotool: moves, presses, drags, releases, keys with modifiers held); what the controls show
// is read back from a grab of the screen.  One program start a test file.
#pragma once

#include "foundation/interface_language.h"
#include "seams/app/app_clients.h"
#include "tests/app_road/road.h"
#include "ui/widgets/base/win_host.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TControl;

namespace legacyhost {

class LegacyHost {
public:
    // The program and the "legacy panels" window, shown and exposed; `ok` tells whether both
    // came up (the reason in `failure` otherwise).
    LegacyHost();
    // The legacy window's hosts go first, then the controls, then the program.
    ~LegacyHost();
    LegacyHost(const LegacyHost&) = delete;
    LegacyHost& operator=(const LegacyHost&) = delete;

    // Takes the control and shows it in a new row of the column, w x h pixels.
    template <class T>
    T* add(std::unique_ptr<T> control, int w, int h)
    {
        T* c = control.get();
        add_row(std::move(control), w, h);
        return c;
    }
    // Keeps a control that is not a row (a page of a page control) until the end.
    template <class T>
    T* keep(std::unique_ptr<T> control)
    {
        T* c = control.get();
        kept_.push_back(std::move(control));
        return c;
    }

    // Takes the control's row away and destroys the control (its destructor runs now, as when
    // its panel closes).
    void remove(TControl* control);

    // Waits until the application's idle pass has run through once more, from its start to
    // the toolkit controls' idle hooks; false when none came.
    bool wait_idle_pass(int timeout_ms = 20000);
    // The screen point of a point of the control.
    QPoint global(TControl& control, int x, int y) const;
    // What the screen shows over the control, once it holds still.
    QImage grab(TControl& control) const;
    // The whole screen, once it holds still.
    QImage grab_screen() const;
    // Keeps an image beside the program ("artifacts/legacy_<name>_<edition>.png").
    void keep_image(const QImage& image, const char* name) const;

    // xdotool, waiting for it; the events it made are handled before this returns.
    bool xdotool(const QStringList& args);
    bool move_to(QPoint screen);
    bool press_at(TControl& control, int x, int y);
    bool drag_to(TControl& control, int x, int y);
    bool release_at(TControl& control, int x, int y);
    bool click(TControl& control, int x, int y);
    // A key combination ("ctrl+z") to the window that has the focus.
    bool key(const char* combination);
    bool key_down(const char* key);
    bool key_up(const char* key);

    bool ok = false;
    std::string failure;
    roadtest::RoadParts parts;
    paint::c_paint_app* app = nullptr;
    roadtest::Road road;
    QWidget* window = nullptr;

private:
    void add_row(std::unique_ptr<TControl> control, int w, int h);

    std::unique_ptr<paint::c_seam_guard> guard_;
    std::unique_ptr<qv7_qt> top_;
    QVBoxLayout* column_ = nullptr;
    std::vector<TWinHost*> hosts_;
    std::vector<std::unique_ptr<TControl>> controls_;
    std::vector<std::unique_ptr<TControl>> kept_;
    std::unique_ptr<paint::c_idle_handler> counter_;
};

// Opens a popup menu with the action and clicks the entry with the text (through xdotool, as a
// person would); true when the menu showed and is gone again.
bool pick_from_menu(LegacyHost& host, const std::function<bool()>& open, const QString& text);

} // namespace legacyhost
