#include "platform/screen_metrics.h"

#include <QGuiApplication>
#include <QScreen>

#include <mutex>

namespace {
std::mutex g_screen_lock;
std::function<void(int&, int&)> g_screen_source;
}

namespace platform {
void set_screen_size_source(std::function<void(int&, int&)> source)
{
    std::lock_guard<std::mutex> g(g_screen_lock);
    g_screen_source = std::move(source);
}

void primary_screen_size(int& width, int& height)
{
    {
        std::lock_guard<std::mutex> g(g_screen_lock);
        if (g_screen_source) {
            g_screen_source(width, height);
            return;
        }
    }
    width = DEFAULT_SCREEN_WIDTH;
    height = DEFAULT_SCREEN_HEIGHT;
    if (!QGuiApplication::instance())
        return;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Device pixels, as the system metrics report them.
    QSize size = screen->size() * screen->devicePixelRatio();
    if (size.width() > 0 && size.height() > 0) {
        width = size.width();
        height = size.height();
    }
}
}

int GetSystemMetrics(int index)
{
    int w = 0, h = 0;
    platform::primary_screen_size(w, h);
    if (index == SM_CXSCREEN)
        return w;
    if (index == SM_CYSCREEN)
        return h;
    return 0;
}
