// The state of gamepad 0 as the XInput interface reports it, read through Qt Gamepad.
//
// User index 0 is the first gamepad Qt Gamepad lists as connected; the other indexes never
// are.  Buttons carry the direction pad only (XINPUT_GAMEPAD_DPAD_*); the sticks are Qt's
// -1..1 scaled to -32768..32767 with Y inverted (XInput counts up as positive, Qt down); the
// triggers are Qt's 0..1 scaled to 0..255.  The packet number grows with every read that
// differs from the one before.  A fake source replaces the device (tests).  GUI thread only.
#pragma once

#include "platform/win_types.h"

#include <functional>

constexpr WORD XINPUT_GAMEPAD_DPAD_UP = 0x0001;
constexpr WORD XINPUT_GAMEPAD_DPAD_DOWN = 0x0002;
constexpr WORD XINPUT_GAMEPAD_DPAD_LEFT = 0x0004;
constexpr WORD XINPUT_GAMEPAD_DPAD_RIGHT = 0x0008;

constexpr DWORD ERROR_DEVICE_NOT_CONNECTED = 1167;

struct XINPUT_GAMEPAD {
    WORD wButtons;
    BYTE bLeftTrigger;
    BYTE bRightTrigger;
    SHORT sThumbLX;
    SHORT sThumbLY;
    SHORT sThumbRX;
    SHORT sThumbRY;
};

struct XINPUT_STATE {
    DWORD dwPacketNumber;
    XINPUT_GAMEPAD Gamepad;
};

// ERROR_SUCCESS (0) with the state filled, or ERROR_DEVICE_NOT_CONNECTED (the state left).
DWORD XInputGetState(DWORD user_index, XINPUT_STATE* state);

namespace platform {
// What a gamepad reports, in Qt's terms.
struct gamepad_reading {
    double left_x = 0, left_y = 0, right_x = 0, right_y = 0; // -1..1, down positive
    double left_trigger = 0, right_trigger = 0;                // 0..1
    bool up = false, down = false, left = false, right = false;
};
// Replaces the device: the source answers false for "no gamepad".  An empty function restores
// Qt Gamepad.
void set_gamepad_source(std::function<bool(gamepad_reading&)> source);
// A stick value of -1..1 as XInput's signed 16 bits.
SHORT stick_to_xinput(double v);
} // namespace platform
