// Where the wheel goes inside a dock panel.
//
// A panel scrolls when its controls do not fit, and a person turns the wheel over it to scroll
// it, whatever control happens to lie under the pointer.  Qt hands a wheel to the widget under
// the pointer and then to each parent in turn until one takes it; inside a panel, a widget is
// passed over unless it
//   - has the keyboard focus, or is (a part of) the control clicked last: the dock controls take
//     no keyboard focus, so a click stands for it (a press in a popup, a combo box's list, leaves
//     it where it was; a press anywhere else moves it, or takes it out of the panels), or
//   - is a view that scrolls itself (a list, a grid, their viewports) and can still move in the
//     wheel's direction (at its end the wheel goes on to the panel), or
//   - is a scroll bar (the panel's own, or a view's, which the view hands the wheel to).
// So combo boxes, sliders, spin boxes and the hosted toolkit windows under the pointer keep
// their values unless they have the focus or were clicked last, and the wheel reaches the
// panel, which scrolls.
// Above the panel the wheel goes on as Qt passes it.  A widget whose focus policy takes the focus
// by the wheel (Qt::WheelFocus, as the HTML panels' web views do) gets the focus from Qt before
// the wheel is handed over, and so takes it; the program's own dock controls take no focus.
//
// One application event filter serves every panel; FeskPanel installs it with its first panel.
#pragma once

// Installs the filter on the application once; later calls do nothing.
void install_panel_wheel();
