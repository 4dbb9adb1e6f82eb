// Screen metrics: the size of the primary screen and the rectangle of the virtual screen (the
// bounding box of every screen) in pixels.
#pragma once

#include "platform/windef.h"

#include <functional>

// GetSystemMetrics indexes that are provided.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_XVIRTUALSCREEN = 76;
constexpr int SM_YVIRTUALSCREEN = 77;
constexpr int SM_CXVIRTUALSCREEN = 78;
constexpr int SM_CYVIRTUALSCREEN = 79;

// Width (SM_CXSCREEN) or height (SM_CYSCREEN) of the primary screen in pixels; left, top, width
// and height of the virtual screen (SM_XVIRTUALSCREEN .. SM_CYVIRTUALSCREEN), whose origin may
// be negative when a screen lies left of or above the primary one; 0 for any other index.
int GetSystemMetrics(int index);

namespace platform {
// The primary screen's size: the Qt primary screen while a QGuiApplication with a screen
// exists, otherwise the default size below.
void primary_screen_size(int& width, int& height);

constexpr int DEFAULT_SCREEN_WIDTH = 1920;
constexpr int DEFAULT_SCREEN_HEIGHT = 1080;

// Replace the screen size (tests); an empty function restores the real one.
void set_screen_size_source(std::function<void(int& width, int& height)> source);

// The virtual screen in device pixels (right and bottom exclusive): the Qt screens' bounding
// box while a QGuiApplication with a screen exists, otherwise the primary screen at (0, 0).
RECT virtual_screen_rect();
// Replace the virtual screen (tests); an empty function restores the real one.
void set_virtual_screen_source(std::function<RECT()> source);

// The colour of the desktop pixel at a screen point as 0x00BBGGRR, from a 1 x 1 grab of the
// desktop window; black without a screen or outside it.
COLORREF screen_pixel(int x, int y);
// Replace the desktop's pixels (tests); an empty function restores the real grab.
void set_screen_pixel_source(std::function<COLORREF(int x, int y)> source);
}
