#include "toolkit/screen/screen.h"

#include "platform/screen_metrics.h"

namespace {
TScreen* g_screen = nullptr;
// The screen object has no fields: the cursor kind is the toolkit's process-wide state.
int g_cursor_kind = 0;
}

TScreen::TScreen()
{
    g_screen = this;
}

TScreen::~TScreen()
{
    if (g_screen == this)
        g_screen = nullptr;
}

int TScreen::width() const
{
    return GetSystemMetrics(SM_CXSCREEN);
}

int TScreen::height() const
{
    return GetSystemMetrics(SM_CYSCREEN);
}

int TScreen::cursor() const
{
    return g_cursor_kind;
}

void TScreen::set_cursor(int kind)
{
    g_cursor_kind = kind;
}

TScreen* TScreen::current()
{
    return g_screen;
}
