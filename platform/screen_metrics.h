// Screen metrics: the size of the primary screen in pixels.
#pragma once

#include <functional>

// GetSystemMetrics indexes that are provided.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;

// Width (SM_CXSCREEN) or height (SM_CYSCREEN) of the primary screen in pixels; 0 for any
// other index.
int GetSystemMetrics(int index);

namespace platform {
// The primary screen's size: the Qt primary screen while a QGuiApplication with a screen
// exists, otherwise the default size below.
void primary_screen_size(int& width, int& height);

constexpr int DEFAULT_SCREEN_WIDTH = 1920;
constexpr int DEFAULT_SCREEN_HEIGHT = 1080;

// Replace the screen size (tests); an empty function restores the real one.
void set_screen_size_source(std::function<void(int& width, int& height)> source);
}
