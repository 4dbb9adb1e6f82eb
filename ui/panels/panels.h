// The panels of this library as the main window's panel factory builds them.
#pragma once

// Gives the panel factory the builders of "layer_panel" (the layer list, filling the panel) and
// "tool_box_panel" (the tool box), and the maker of the tool-box toolbar's buttons.  Start-up
// calls it before the first main window is built.
void register_layer_tool_panels();
