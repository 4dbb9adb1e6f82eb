// The link to an external recorder window ("QuorvelRecorder") that wants to hear of every
// finished paint operation.  Nothing in the program switches it on, so the brush engine's
// notification is never sent; the link looks for the window only among the program's own
// top-level windows.
#pragma once

class QWidget;

// Switches the link on and looks for the window.
void recorder_enable();
// Switches it off; a window found before stays remembered.
void recorder_disable();
bool recorder_enabled();
// Without a remembered window, looks for one; with one, sends it the recorder message
// (k_recorder_message) and waits until it was handled.
void recorder_notify();
// Remembers the window when its title is "QuorvelRecorder"; 1 always, so the search goes on
// and the last match wins.
int recorder_find_window(QWidget* window);
// The remembered window, or null (also once it was destroyed).
QWidget* recorder_window();

// The event type the recorder window receives.
constexpr int k_recorder_message = 0x9B03;
