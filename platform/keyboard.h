// Keyboard state by Windows virtual-key code.
//
// The state is a table of our own: the application's event filter (or a test) reports every
// key going down and up with platform::set_key_down, and GetKeyState answers from the table.
#pragma once

#include "platform/win_types.h"

constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_CONVERT = 0x1C;
constexpr int VK_NONCONVERT = 0x1D;
constexpr int VK_SPACE = 0x20;
constexpr int VK_LSHIFT = 0xA0;
constexpr int VK_RSHIFT = 0xA1;
constexpr int VK_LCONTROL = 0xA2;
constexpr int VK_RCONTROL = 0xA3;
constexpr int VK_LMENU = 0xA4;
constexpr int VK_RMENU = 0xA5;

// High bit set (the value negative) while the key is down; low bit toggled by every press.
SHORT GetKeyState(int vk);
// High bit set while the key is down.
SHORT GetAsyncKeyState(int vk);

namespace platform {
// Reports a key going down or up.  The left and right Shift, Ctrl and Alt keys also drive
// the generic key, which is down while either side is.
void set_key_down(int vk, bool down);
// Every key up, no toggles (tests).  From then on async_key_down reads the table too.
void clear_key_states();
// Whether the key is down at this moment, also while the event loop is not running (a script
// that polls Esc).  On an X11 screen the X server's key map is asked over a connection of the
// layer's own; elsewhere, for a key the map cannot name, and once a test has set key states
// (clear_key_states), the table answers.
bool async_key_down(int vk);
}
