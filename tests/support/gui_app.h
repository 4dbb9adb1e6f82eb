// The one QApplication of a widget test program, and letting its pending events run.
#pragma once

#include <QApplication>
#include <QCoreApplication>

namespace qvtest {

// Made at the first call, kept for the whole test program.
inline QApplication& gui_app()
{
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Lets the events posted so far (and those they post in turn) run.
inline void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace qvtest
