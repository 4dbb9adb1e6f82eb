// Waiting for input that another X client (xdotool) sent: once its process has ended, the X
// server has made the events, but they reach the program's windows some time later.
#pragma once

namespace qvtest {

// Returns once every event the X server made for this program before the call has been handled
// by its windows: a property of one of the program's windows is changed over a connection of
// our own, and the server's notice of the change queues behind every earlier event.  False
// off an X11 screen, without a shown window, or when the notice has not come within `ms`
// milliseconds.
bool x_events_handled(int ms = 20000);

} // namespace qvtest
