// The application-wide key filter: it keeps the key-state table of platform/keyboard.h from
// every key and mouse-button event the application receives, and drops the key releases that
// X11 auto-repeat makes.
//
// The table gets key presses and releases by their virtual-key code (vk_from_key_event), the
// mouse buttons as VK_LBUTTON, VK_RBUTTON and VK_MBUTTON, and Shift, Ctrl and Alt from the
// keyboard modifiers Qt reports at each key or mouse event.  When the application is
// deactivated, Space, henkan and muhenkan are cleared: their releases go to another program.
// While a mouse button is held, Qt merges no pointer moves: every move of a drag is delivered.
#pragma once

class QEvent;
class QObject;

namespace platform {
// Installs the filter on the application object (once; later calls do nothing).  Needs a
// QCoreApplication.
void install_key_filter();
// The filter's work for one event, for an application whose own event filter sees the events
// first: true when the event must be dropped (an auto-repeat release).
bool key_filter_event(QObject* receiver, QEvent* event);
}
