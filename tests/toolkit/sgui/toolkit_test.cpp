/*
 * Brings the toolkit up before each test and down after it, and gives tests a shown host widget
 * for one control, a settings folder that lasts as long as its object, and mouse events sent
 * straight to a widget. Key states are cleared at both ends, so no held key carries over between
 * tests. The helper objects undo their setup in their destructors.
 */
#include "tests/toolkit/sgui/toolkit_test.h"

#include "platform/keyboard.h"
#include "platform/winuser.h"

#include <QCoreApplication>

#include <cstdlib>

namespace qvtest {

void Toolkit::SetUp()
{
    gui_app();
    sgui_init(nullptr);
    seams.on_message = [this](const std::string& caption, const std::string& text, int flags) {
        boxes.push_back(caption + "|" + text + "|" + std::to_string(flags));
        return 1;
    };
    platform::clear_key_states();
}

void Toolkit::TearDown()
{
    settle();
    sgui_shutdown();
    platform::clear_key_states();
}

hosted::hosted(TControl& c, int x, int y, int w, int h) : control(c)
{
    host.resize(x + w + 20, y + h + 20);
    host.show();
    control.set_bounds(x, y, w, h);
    control.create_handle_under(platform::window_of_widget(&host));
    settle();
}

hosted::~hosted()
{
    // The control belongs to the caller, so it is left with a null handle instead of one to a
    // destroyed window.
    if (control.window_handle)
        DestroyWindow(control.window_handle);
    control.window_handle = nullptr;
}

temp_settings::temp_settings()
{
    char pattern[] = "/tmp/qv-toolkit-XXXXXX";
    dir = mkdtemp(pattern);
    std::string program_dir = dir;
    // Only this copy gets backslashes; dir keeps its slashes for the removal in the destructor.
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
    // The previous settings go back before the reset, so the global never points at a destroyed
    // object.
    paint::g_config = saved;
    config.reset();
    std::system(("rm -rf '" + dir + "'").c_str());
}

void send_mouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint pos,
                Qt::KeyboardModifiers modifiers, unsigned long time)
{
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, modifiers);
    e.setTimestamp(time);
    QCoreApplication::sendEvent(w, &e);
}

} // namespace qvtest
