#include "app/qv_application.h"

#include "app/app_helpers.h"
#include "app/app_install.h"
#include "app/app_object.h"
#include "app/app_parts.h"
#include "platform/debug_output.h"
#include "platform/key_filter.h"
#include "platform/path_map.h"
#include "scripting/html_panel.h"
#include "scripting/remote_server.h"
#include "scripting/script_host.h"
#include "ui/mainwindow/main_form.h"
#include "ui/mainwindow/ui_mgr.h"
#include "ui/mainwindow/view_panels.h"
#include "ui/panels/panels.h"
#include "ui/widgets/controls/control_panels.h"
#include "toolkit/sgui/application.h"

#include <QDockWidget>
#include <QKeyEvent>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

QQVApplication::QQVApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // The event loop ends when the last main window closes (the window manager's rule), not
    // when some other top-level window does.
    setQuitOnLastWindowClosed(false);
    installEventFilter(&filter_);
    installNativeEventFilter(&native_filter_);
    // The platform's key-state filter: key codes, mouse buttons and modifiers for GetKeyState.
    platform::install_key_filter();
}

QQVApplication::~QQVApplication()
{
    removeNativeEventFilter(&native_filter_);
    removeEventFilter(&filter_);
}

bool qv_filter_consumes(const QEvent* event, const QWidget* focus)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    // Alt+Space: a system key with Alt held; it never opens the window menu.
    if (key->key() == Qt::Key_Space && (key->modifiers() & Qt::AltModifier))
        return true;
    // Tab belongs to the program's keys while a main window or a dock has the focus.
    if (key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::AltModifier | Qt::ControlModifier)))
        return focus && (dynamic_cast<const TQuorvelForm*>(focus) || qobject_cast<const QDockWidget*>(focus));
    return false;
}

bool c_app_event_filter::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* focus = QApplication::focusWidget();
    if (!qv_filter_consumes(event, focus))
        return false;
    // Tab leaves the focus where it is but is still the program's key (the dock toggle): the
    // main window of the focus hears it as it hears every other key.
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab) {
        auto* form = qobject_cast<TQuorvelForm*>(focus);
        if (!form)
            form = qobject_cast<TQuorvelForm*>(focus->parentWidget());
        if (form)
            form->key_down_hook(key);
    }
    return true;
}

qv7_qt::qv7_qt(paint::c_app_parts* parts)
{
    // The toolkit start-up: its font, application object and screen object.
    sgui_init(nullptr);
    try {
        app_ = new paint::c_paint_app(parts ? *parts : paint::default_app_parts());
        app_->ui_mgr()->create_form(-1);
        app_->refresh_cursor();
    } catch (...) {
        delete app_;
        app_ = nullptr;
        sgui_shutdown();
        throw;
    }
}

qv7_qt::~qv7_qt()
{
    // The application object goes first: its windows still use the toolkit while they close.
    delete app_;
    app_ = nullptr;
    sgui_shutdown();
}

std::vector<std::string> command_line_files(int argc, char** argv)
{
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i)
        files.push_back(platform::to_program_path(argv[i]));
    return files;
}

namespace {
int g_signal_pipe[2] = {-1, -1};
// Set once a termination signal has asked the event loop to end.
bool g_end_requested = false;

void on_end_signal(int)
{
    // A script that never returns would keep the event loop from reading the pipe: it stops at
    // its next line.  Requests the command port holds would run one after another first: none
    // runs any more.
    paint::qas::abort_scripts(true);
    paint::stop_serving(true);
    const char byte = 1;
    ssize_t n = write(g_signal_pipe[1], &byte, 1);
    (void)n;
}

// Ctrl+C or a terminating session ends the event loop as closing the last window does, so
// that shutdown still writes the settings back.  The handler only writes to a pipe; the
// event loop reads it.
void end_loop_on_signals(QCoreApplication& application)
{
    if (pipe(g_signal_pipe) != 0)
        return;
    fcntl(g_signal_pipe[1], F_SETFL, O_NONBLOCK);
    auto* notifier = new QSocketNotifier(g_signal_pipe[0], QSocketNotifier::Read, &application);
    QObject::connect(notifier, &QSocketNotifier::activated, &application, [] {
        char byte;
        ssize_t n = read(g_signal_pipe[0], &byte, 1);
        (void)n;
        g_end_requested = true;
        QCoreApplication::exit(0);
    });
    struct sigaction action = {};
    action.sa_handler = on_end_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}
} // namespace

int qv_main(int argc, char** argv)
{
    // Toolkit pixels, back buffers and tablet positions are device pixels.
    QCoreApplication::setAttribute(Qt::AA_DisableHighDpiScaling);
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QQVApplication application(argc, argv);
    end_loop_on_signals(application);
    paint::g_interface_language = 1;
    int result = 1;
    try {
        paint::install_app_seams();
        register_control_panels();
        register_layer_tool_panels();
        register_view_panels();
        paint::register_html_panels();
        qv7_qt top;
        // The files named on the command line open once the event loop runs: a message about
        // one of them (its modal loop nested in the main one) must not keep a termination
        // signal from ending the program, and the files left are not opened then.
        const std::vector<std::string> files = command_line_files(argc, argv);
        QTimer::singleShot(0, &application, [&top, &files] {
            for (const std::string& path : files)
                if (!g_end_requested)
                    top.app()->open_dropped_file(path);
        });
        result = application.exec();
    } catch (const char* text) {
        OutputDebugStringA((std::string("start-up failed: ") + text + "\n").c_str());
        return 1;
    } catch (...) {
        OutputDebugStringA("start-up failed\n");
        return 1;
    }
    return result;
}
