/*
 * Polls one gamepad and converts its reading to XInput units. XInputGetState takes a reading from
 * the installed source, or from Qt when none is set, scales it and compares it with the previous
 * result to number the packet. The source, the open pad, the last state and the packet count are
 * statics without a lock, so calls must not overlap.
 */
#include "platform/xinput.h"

#include "platform/winbase.h"

#include <QGamepad>
#include <QGamepadManager>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace platform {

namespace {

std::function<bool(gamepad_reading&)>& fake_source()
{
    static std::function<bool(gamepad_reading&)> source;
    return source;
}

// The first connected gamepad through Qt Gamepad; false without one (or without a GUI
// application, which the manager needs).
bool read_qt_gamepad(gamepad_reading& out)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    const QList<int> devices = QGamepadManager::instance()->connectedGamepads();
    static std::unique_ptr<QGamepad> pad;
    if (devices.isEmpty()) {
        pad.reset();
        return false;
    }
    // The pad object is kept between reads and rebuilt when another device becomes first in the
    // list.
    if (!pad || pad->deviceId() != devices.first())
        pad = std::make_unique<QGamepad>(devices.first());
    out.left_x = pad->axisLeftX();
    out.left_y = pad->axisLeftY();
    out.right_x = pad->axisRightX();
    out.right_y = pad->axisRightY();
    out.left_trigger = pad->buttonL2();
    out.right_trigger = pad->buttonR2();
    out.up = pad->buttonUp();
    out.down = pad->buttonDown();
    out.left = pad->buttonLeft();
    out.right = pad->buttonRight();
    return true;
}

BYTE trigger_to_xinput(double v)
{
    // Rounds to nearest after clamping: 0.5 gives 127.5, stored as 128.
    return static_cast<BYTE>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

} // namespace

void set_gamepad_source(std::function<bool(gamepad_reading&)> source)
{
    fake_source() = std::move(source);
}

SHORT stick_to_xinput(double v)
{
    // Only NaN differs from itself; clamp would let it through to lround, which has no defined
    // result for it.
    if (!(v == v))
        return 0;
    v = std::clamp(v, -1.0, 1.0);
    // Each sign has its own factor because 1.0 * 32768 would not fit a SHORT.
    return static_cast<SHORT>(std::lround(v < 0 ? v * 32768 : v * 32767));
}

} // namespace platform

DWORD XInputGetState(DWORD user_index, XINPUT_STATE* state)
{
    platform::gamepad_reading r;
    const bool connected = user_index == 0 && (platform::fake_source() ? platform::fake_source()(r)
                                                                       : platform::read_qt_gamepad(r));
    if (!connected)
        return ERROR_DEVICE_NOT_CONNECTED;
    // A null state only asks about the connection and leaves the packet number alone.
    if (!state)
        return ERROR_SUCCESS;
    XINPUT_GAMEPAD g{};
    g.wButtons = static_cast<WORD>((r.up ? XINPUT_GAMEPAD_DPAD_UP : 0) | (r.down ? XINPUT_GAMEPAD_DPAD_DOWN : 0) |
                                   (r.left ? XINPUT_GAMEPAD_DPAD_LEFT : 0) |
                                   (r.right ? XINPUT_GAMEPAD_DPAD_RIGHT : 0));
    g.bLeftTrigger = platform::trigger_to_xinput(r.left_trigger);
    g.bRightTrigger = platform::trigger_to_xinput(r.right_trigger);
    g.sThumbLX = platform::stick_to_xinput(r.left_x);
    // Negated before scaling, so Qt's -1 (up) becomes 32767.
    g.sThumbLY = platform::stick_to_xinput(-r.left_y);
    g.sThumbRX = platform::stick_to_xinput(r.right_x);
    g.sThumbRY = platform::stick_to_xinput(-r.right_y);
    // The packet number moves on whenever the state changed since the last read.
    static XINPUT_GAMEPAD last{};
    static DWORD packet = 0;
    // The last state starts zeroed, so a first read at rest reports packet 0.
    if (std::memcmp(&g, &last, sizeof g) != 0) {
        ++packet;
        last = g;
    }
    state->dwPacketNumber = packet;
    state->Gamepad = g;
    return ERROR_SUCCESS;
}
