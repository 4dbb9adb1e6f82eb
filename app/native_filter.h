// The application's native message filter: the 3D-mouse driver's road into the views.
//
// Every native event of the window system reaches the driver as a message record
// (QV_NATIVE_EVENT_MESSAGE; drivers answer 0 to those), and the idle pass polls the driver with
// one WM_INPUT record a pass, again while it answers, up to 64 times.  A message the driver
// takes is handled: a button event ends the view's 3D-mouse motion, a motion event moves the
// active canvas view after the dead zones.
#pragma once

#include "platform/snavi_driver.h"

#include <QAbstractNativeEventFilter>

// The driver's part of the filter (the five entry points of view/snavi.h): true when the
// driver took the message, which is then handled; false without a bound driver.
bool qqvapplication_win_event_filter(MSG* message, long* result);

namespace paint {

// A driver value through its dead zone: a positive value v becomes max(v - zone, 0), any other
// min(v + zone, 0).
int snavi_dead_zone(int value, int zone);
// The idle pass's poll; the number of events the driver gave.
int poll_snavi();

} // namespace paint

// Installed by QQVApplication: every native event as a message record for the driver.
class c_native_event_filter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& event_type, void* message, long* result) override;
};
