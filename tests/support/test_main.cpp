// Test entry point shared by every test program.
#include "tests/support/app_fixture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// Leak checks of sanitizer builds: Qt and the libraries it loads keep a few objects for the
// life of the process (screens, font caches, on X11 the platform plugin's D-Bus connection);
// they are not the program's.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libQt5Core\n"
           "leak:libQt5Gui\n"
           "leak:libQt5Widgets\n"
           "leak:libqoffscreen\n"
           "leak:libqxcb\n"
           "leak:libQt5XcbQpa\n"
           "leak:libQt5DBus\n"
           "leak:libdbus-1\n"
           "leak:libfontconfig\n";
}

int main(int argc, char** argv)
{
    // Widgets run on the offscreen platform unless the caller chose another one.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Toolkit pixels, back buffers and tablet positions are device pixels: no high-DPI scaling
    // (the program's entry point does the same before it creates the application).
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    QCoreApplication::setAttribute(Qt::AA_DisableHighDpiScaling);
    if (!getenv("XDG_RUNTIME_DIR")) {
        std::string dir = "/tmp/qv-runtime-" + std::to_string(getuid());
        mkdir(dir.c_str(), 0700);
        chmod(dir.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    }
    ::testing::InitGoogleTest(&argc, argv);
    // Every seam filled as in a program without an application object; tests that change one
    // make their own AppSeams, which restores this one.
    qvtest::AppSeams seams;
    return RUN_ALL_TESTS();
}
