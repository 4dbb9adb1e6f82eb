/*
 * Provides settings in a temporary folder, a started toolkit, a parent widget for a control under
 * test, and left-button mouse input. A test puts its control into a hosted object, sends press,
 * drag_to and release to a widget, and reads the result from image().
 */
#include "tests/ui/legacy/legacy_test.h"

#include "platform/keyboard.h"
#include "platform/menu.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <cstdlib>

namespace legacytest {

// The folder is kept in two spellings: dir with slashes for its removal, program_dir with
// backslashes for the configuration, as in /tmp/qv-legacy-ab12cd and \tmp\qv-legacy-ab12cd.
temp_settings::temp_settings()
{
    char pattern[] = "/tmp/qv-legacy-XXXXXX";
    // mkdtemp writes the final name into its argument, which therefore has to be a writable array.
    dir = mkdtemp(pattern);
    program_dir = dir;
    for (char& c : program_dir)
        if (c == '/')
            c = '\\';
    config = std::make_unique<paint::c_config>(program_dir);
    config->load();
    saved = paint::g_config;
    paint::g_config = config.get();
}

temp_settings::~temp_settings()
{
    // The global pointer goes back before the configuration it points to is destroyed. Nested
    // objects must end in reverse order, or a stale pointer is restored.
    paint::g_config = saved;
    config.reset();
    std::system(("rm -rf '" + dir + "'").c_str());
}

void Legacy::SetUp()
{
    qvtest::gui_app();
    sgui_init(nullptr);
    // Message boxes are recorded as "caption|text" and answered with 1 at once.
    seams.on_message = [this](const std::string& caption, const std::string& text, int) {
        boxes.push_back(caption + "|" + text);
        return 1;
    };
    platform::clear_key_states();
}

void Legacy::TearDown()
{
    qvtest::settle();
    platform::set_popup_menu_runner(nullptr);
    sgui_shutdown();
    platform::clear_key_states();
}

hosted::hosted(TControl& c, int x, int y, int w, int h) : control(c)
{
    host.resize(x + w + 20, y + h + 20);
    host.show();
    control.set_bounds(x, y, w, h);
    control.create_handle_under(platform::window_of_widget(&host));
    qvtest::settle();
}

hosted::~hosted()
{
    // A test may have closed the window already, leaving no handle to destroy. The control
    // outlives this object, so its handle is cleared too.
    if (control.window_handle)
        DestroyWindow(control.window_handle);
    control.window_handle = nullptr;
}

QImage hosted::image() const
{
    qvtest::settle();
    const QImage* backing = platform::window_backing_image(control.window_handle);
    // A window without a backing image gives a null QImage.
    return backing ? backing->convertToFormat(QImage::Format_RGB32) : QImage();
}

namespace {
void send(QWidget* w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint p)
{
    QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, buttons, Qt::NoModifier);
    // sendEvent delivers before it returns, so the event can live on the stack.
    QCoreApplication::sendEvent(w, &e);
}
} // namespace

void press(QWidget* w, QPoint p)
{
    send(w, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, p);
}

void drag_to(QWidget* w, QPoint p)
{
    // A move has no causing button; the held one appears only in the buttons state, which is how a
    // drag differs from hovering.
    send(w, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, p);
}

void release(QWidget* w, QPoint p)
{
    send(w, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, p);
}

} // namespace legacytest
