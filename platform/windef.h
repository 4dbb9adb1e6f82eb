// Basic user-interface types: rectangles, points, colour references and window handles.
#pragma once

#include "platform/win_types.h"

// Right and bottom are exclusive.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

struct POINT {
    LONG x;
    LONG y;
};

// 0x00BBGGRR.
typedef DWORD COLORREF;

constexpr COLORREF RGB(int red, int green, int blue)
{
    return static_cast<COLORREF>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

namespace platform {
struct window;
}
// A window of the own control toolkit; null is "no window".
typedef platform::window* HWND;

static_assert(sizeof(RECT) == 16, "RECT is 16 bytes");
static_assert(sizeof(POINT) == 8, "POINT is 8 bytes");
