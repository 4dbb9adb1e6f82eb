/*
 * Answers screen size, virtual screen rectangle and single pixels, each from its own replaceable
 * source first, then from Qt, then from a fixed fallback. One mutex guards the three sources, and
 * GetSystemMetrics is a thin selection over the size and rectangle functions. A source is called
 * with that mutex held, so it must not call back into the functions here that take it.
 */
#include "platform/screen_metrics.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <mutex>

namespace {
std::mutex g_screen_lock;
std::function<void(int&, int&)> g_screen_source;
std::function<RECT()> g_virtual_source;
std::function<COLORREF(int, int)> g_pixel_source;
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
    // The defaults go in first, so that each early return below still leaves a usable size in both
    // references.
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

namespace platform {
void set_virtual_screen_source(std::function<RECT()> source)
{
    std::lock_guard<std::mutex> g(g_screen_lock);
    g_virtual_source = std::move(source);
}

RECT virtual_screen_rect()
{
    {
        std::lock_guard<std::mutex> g(g_screen_lock);
        if (g_virtual_source)
            return g_virtual_source();
    }
    if (QGuiApplication::instance()) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            // Device pixels, like the primary screen's size.
            const qreal ratio = screen->devicePixelRatio();
            const QRect r = screen->virtualGeometry();
            if (r.width() > 0 && r.height() > 0) {
                // The far edges are the rounded origin plus the rounded size, so right - left is
                // exactly the scaled width. With ratio 1.5, x -1280 and width 3200 the result is
                // left -1920 and right -1920 + 4800 = 2880.
                const int left = qRound(r.x() * ratio);
                const int top = qRound(r.y() * ratio);
                return RECT{left, top, left + qRound(r.width() * ratio), top + qRound(r.height() * ratio)};
            }
        }
    }
    // Without a usable Qt screen the size still passes through primary_screen_size, so a replaced
    // screen size shows up here too.
    int w = 0, h = 0;
    primary_screen_size(w, h);
    return RECT{0, 0, w, h};
}

void set_screen_pixel_source(std::function<COLORREF(int, int)> source)
{
    std::lock_guard<std::mutex> g(g_screen_lock);
    g_pixel_source = std::move(source);
}

COLORREF screen_pixel(int x, int y)
{
    {
        std::lock_guard<std::mutex> g(g_screen_lock);
        if (g_pixel_source)
            return g_pixel_source(x, y);
    }
    if (!QGuiApplication::instance())
        return 0;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 0;
    // Window 0 stands for the desktop. The grab can come back null, which the next test turns into
    // black.
    const QImage img = screen->grabWindow(0, x, y, 1, 1).toImage();
    if (img.isNull() || img.width() < 1 || img.height() < 1)
        return 0;
    const QRgb c = img.pixel(0, 0);
    // The channels are repacked because QRgb keeps red in its high colour byte and COLORREF in its
    // lowest.
    return RGB(qRed(c), qGreen(c), qBlue(c));
}
}

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
        int w = 0, h = 0;
        platform::primary_screen_size(w, h);
        return index == SM_CXSCREEN ? w : h;
    }
    case SM_XVIRTUALSCREEN: return platform::virtual_screen_rect().left;
    case SM_YVIRTUALSCREEN: return platform::virtual_screen_rect().top;
    case SM_CXVIRTUALSCREEN: {
        // Both edges come from one call, so the width cannot mix two different screen layouts.
        const RECT r = platform::virtual_screen_rect();
        return r.right - r.left;
    }
    case SM_CYVIRTUALSCREEN: {
        const RECT r = platform::virtual_screen_rect();
        return r.bottom - r.top;
    }
    default: return 0;
    }
}
