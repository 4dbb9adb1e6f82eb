// The program's Qt application and its top-level object.
//
// QQVApplication hands every native event to the 3D-mouse driver once one is bound
// (app/native_filter.h) and looks at every event before Qt delivers it: Alt+Space is swallowed (it
// would open a main window's window menu) and so is Tab while a main window or a dock has the
// keyboard focus; elsewhere (a dialog's text field) Tab moves the focus as usual.
//
// qv7_qt starts the toolkit, creates the application object and its first main window; its
// destructor deletes the application object, then shuts the toolkit down.
#pragma once

#include "app/native_filter.h"

#include <QApplication>
#include <QObject>

#include <string>
#include <vector>


namespace paint {
class c_paint_app;
class c_app_parts;
} // namespace paint

// The application-wide filter of QQVApplication.
class c_app_event_filter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class QQVApplication : public QApplication {
public:
    QQVApplication(int& argc, char** argv);
    ~QQVApplication() override;

private:
    c_app_event_filter filter_;
    c_native_event_filter native_filter_;
};

// Whether the application's filter swallows the event when `focus` has the keyboard focus.
bool qv_filter_consumes(const QEvent* event, const QWidget* focus);

class qv7_qt : public QObject {
public:
    // The application object from the parts (the program's own by default) and main window 0.
    explicit qv7_qt(paint::c_app_parts* parts = nullptr);
    ~qv7_qt() override;

    paint::c_paint_app* app() const { return app_; }

private:
    paint::c_paint_app* app_ = nullptr;
};

// The command-line arguments after the program name, in the program's path form.
std::vector<std::string> command_line_files(int argc, char** argv);

// The whole program: start-up, the files named on the command line, the event loop and
// shutdown; the event loop's result.
int qv_main(int argc, char** argv);
