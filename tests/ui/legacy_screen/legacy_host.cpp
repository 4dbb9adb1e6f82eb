/*
 * Starts the program, lays a second window of toolkit controls beside it, and turns control
 * coordinates into screen points for input and image grabs. Callers check `ok`, add rows, then mix
 * input, idle waits and grabs. Input and grabs both work in screen coordinates, so what is clicked
 * and what is read is whatever lies on top at that spot. Each row is a host widget and a control
 * held at the same index of two lists, and teardown runs opposite to construction.
 */
#include "tests/ui/legacy_screen/legacy_host.h"

#include "platform/window.h"
#include "seams/app/app_clients.h"
#include "tests/support/event_wait.h"
#include "tests/support/gui_app.h"
#include "tests/support/screen_wait.h"
#include "tests/support/x_events.h"
#include "toolkit/sgui/control.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace legacyhost {

using qvtest::wait_until;

namespace {

// Counts the application's idle passes; it runs among the idle handlers, just before the
// toolkit controls' hooks of the same pass.
struct pass_counter : paint::c_idle_handler {
    void idle(int, bool*) override { ++passes; }
    int passes = 0;
};

} // namespace

// Every early return leaves `ok` false and the later members null; the destructor copes with such
// a half-built object.
LegacyHost::LegacyHost()
{
    if (!roadtest::road_app_on_x11()) {
        failure = "run under xvfb-run with QT_QPA_PLATFORM=xcb";
        return;
    }
    if (!parts.ok) {
        failure = "the program folder could not be made";
        return;
    }
    // Made before the program parts and the application, and released after them in the
    // destructor.
    guard_ = std::make_unique<paint::c_seam_guard>();
    roadtest::install_program_parts();
    top_ = std::make_unique<qv7_qt>(&parts);
    app = top_->app();
    // A fresh picture in window 0, as after File > New.
    wait_until([&] { return app->ui_mgr()->current() != nullptr; }, 20000);
    if (!app->new_picture(240, 160, 72.0, "legacy") || !road.wait_window(app) || !road.attach_page()) {
        failure = "main window 0 did not show a new picture";
        return;
    }
    road.form->move(0, 0);
    road.form->resize(900, 700);

    window = new QWidget(nullptr, Qt::Window);
    window->setWindowTitle(QStringLiteral("legacy panels"));
    column_ = new QVBoxLayout(window);
    column_->setContentsMargins(10, 10, 10, 10);
    column_->setSpacing(8);
    // This stretch stays the last item of the column and takes the spare height, so rows keep to
    // the top.
    column_->addStretch(1);
    // The main form ends at x = 900, so starting at 920 keeps the two windows side by side.
    window->setGeometry(920, 20, 360, 600);
    window->show();
    wait_until([&] { return window->windowHandle() && window->windowHandle()->isExposed(); }, 20000);
    if (!window->windowHandle() || !window->windowHandle()->isExposed()) {
        failure = "the legacy panels window did not show";
        return;
    }
    auto counter = std::make_unique<pass_counter>();
    // The application gets a bare pointer; ownership moves to `counter_` below without changing
    // the object's address.
    app_add_idle_handler(counter.get(), 3);
    counter_ = std::move(counter);
    ok = true;
}

// The counter is unregistered before it is freed, so no idle pass can reach a dead handler.
LegacyHost::~LegacyHost()
{
    if (counter_)
        app_remove_idle_handler(counter_.get());
    // The hosts destroy the controls' windows; only then may the controls go.
    for (TWinHost* h : hosts_)
        delete h;
    hosts_.clear();
    delete window;
    for (auto it = kept_.rbegin(); it != kept_.rend(); ++it)
        it->reset();
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
        it->reset();
    top_.reset();
    guard_.reset();
}

void LegacyHost::add_row(std::unique_ptr<TControl> control, int w, int h)
{
    auto* host = new TWinHost(control.get(), window);
    host->setFixedSize(w, h);
    // Inserts just before the stretch: with one row present the count is 2, so the new row goes to
    // index 1.
    column_->insertWidget(column_->count() - 1, host, 0, Qt::AlignLeft);
    hosts_.push_back(host);
    controls_.push_back(std::move(control));
    host->show();
    if (wait_until([&] { return controls_.back()->has_window(); }, 20000))
        qvtest::settled_screen_over(host);
}

// A control given to `keep` is not searched for, and an unknown one changes nothing. The caller's
// pointer dangles afterwards.
void LegacyHost::remove(TControl* control)
{
    for (size_t i = 0; i < controls_.size(); ++i) {
        if (controls_[i].get() != control)
            continue;
        // The host destroys the control's window first.
        delete hosts_[i];
        hosts_.erase(hosts_.begin() + static_cast<std::ptrdiff_t>(i));
        controls_.erase(controls_.begin() + static_cast<std::ptrdiff_t>(i));
        qvtest::settle();
        return;
    }
}

// Needs a fully built host, as the counter is created last. Starting from 7, count 8 comes before
// that pass's toolkit hooks; only 9 shows that they have run.
bool LegacyHost::wait_idle_pass(int timeout_ms)
{
    auto* counter = static_cast<pass_counter*>(counter_.get());
    // The pass under way may have started before the change: wait for the next one to end,
    // which the one after it begins with.
    const int start = counter->passes;
    wait_until([&] { return counter->passes >= start + 2; }, timeout_ms);
    return counter->passes >= start + 2;
}

QPoint LegacyHost::global(TControl& control, int x, int y) const
{
    POINT p{x, y};
    ClientToScreen(control.window_handle, &p);
    return QPoint(p.x, p.y);
}

QImage LegacyHost::grab(TControl& control) const
{
    const QPoint at = global(control, 0, 0);
    return qvtest::settled([&] {
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, at.x(), at.y(), control.width(), control.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    });
}

QImage LegacyHost::grab_screen() const
{
    return qvtest::settled(
        [] { return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32); });
}

void LegacyHost::keep_image(const QImage& image, const char* name) const
{
    const QString folder = QCoreApplication::applicationDirPath() + "/artifacts";
    QDir().mkpath(folder);
    // The edition suffix keeps gray and colour runs from overwriting each other's images.
    image.save(folder + "/legacy_" + name + (QV_GRAY ? "_gray.png" : "_color.png"));
}

bool LegacyHost::xdotool(const QStringList& args)
{
    QProcess p;
    p.start("xdotool", args);
    const bool done = p.waitForFinished(20000) && p.exitCode() == 0;
    // The events are handled first, so they are drained even when xdotool failed or timed out.
    return qvtest::x_events_handled() && done;
}

bool LegacyHost::move_to(QPoint s)
{
    return xdotool({"mousemove", QString::number(s.x()), QString::number(s.y())});
}

// The button stays down until `release_at`, so moves in between act as a drag.
bool LegacyHost::press_at(TControl& control, int x, int y)
{
    return move_to(global(control, x, y)) && xdotool({"mousedown", "1"});
}

bool LegacyHost::drag_to(TControl& control, int x, int y)
{
    return move_to(global(control, x, y));
}

bool LegacyHost::release_at(TControl& control, int x, int y)
{
    return move_to(global(control, x, y)) && xdotool({"mouseup", "1"});
}

bool LegacyHost::click(TControl& control, int x, int y)
{
    return move_to(global(control, x, y)) && xdotool({"click", "1"});
}

bool LegacyHost::key(const char* combination)
{
    return xdotool({"key", combination});
}

// The key stays held over later clicks until `key_up` is called with the same name.
bool LegacyHost::key_down(const char* k)
{
    return xdotool({"keydown", k});
}

bool LegacyHost::key_up(const char* k)
{
    return xdotool({"keyup", k});
}

// A timer looks for the popup, so this works even if `open` returns only once the menu closes.
// Without a matching entry the menu is closed and the result can still be true, so callers check
// the effect of the choice.
bool pick_from_menu(LegacyHost& host, const std::function<bool()>& open, const QString& text)
{
    bool seen = false;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || seen || !menu->isVisible())
            return;
        // Set before settling, so a further timer tick during that wait does not handle the menu
        // twice.
        seen = true;
        qvtest::settled_screen_over(menu);
        for (QAction* a : menu->actions())
            if (a->text() == text) {
                const QPoint c = menu->mapToGlobal(menu->actionGeometry(a).center());
                host.xdotool({"mousemove", QString::number(c.x()), QString::number(c.y()), "click", "1"});
                return;
            }
        menu->close();
    });
    poll.start();
    const bool opened = open();
    wait_until([&] { return seen && !QApplication::activePopupWidget(); }, 20000);
    poll.stop();
    return opened && seen;
}

} // namespace legacyhost
