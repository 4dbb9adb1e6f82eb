// The docks that show the active picture: "navi_panel" (the navigator), "navi_panel2" (the
// navigator that turns and mirrors with the canvas) and "layer_view_panel" (the layer view),
// each one toolkit control in a TWinHost that owns it; the two navigator docks carry the zoom
// and rotation controls of the active view under the navigator.
#pragma once

class QWidget;

// Gives the panel factory the three builders (at start-up, before the first main window).
void register_view_panels();

// A navigator (following the active view) in a host that owns it, without parent.
QWidget* create_navigator_host();
