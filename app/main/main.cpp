// The program's entry: Quorvel, or Ashquor in the grayscale build.
#include "app/qv_application.h"

// Leak checks of sanitizer builds: Qt and the libraries it loads keep a few objects for the
// life of the process (screens, font caches, the X connection); they are not the program's.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libQt5Core\n"
           "leak:libQt5Gui\n"
           "leak:libQt5Widgets\n"
           "leak:libQt5XcbQpa\n"
           "leak:libqxcb\n"
           "leak:libqoffscreen\n"
           "leak:libfontconfig\n"
           "leak:libX11\n"
           "leak:libxcb\n"
           "leak:libdbus\n";
}

int main(int argc, char** argv)
{
    return qv_main(argc, argv);
}
