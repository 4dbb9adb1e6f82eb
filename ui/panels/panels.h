// The panels of this library as the main window's panel factory builds them.
#pragma once

// Gives the panel factory the builders of "layer_panel" (the popup of layer commands in the
// corner, the command buttons at the bottom, the blend list, the opacity slider, the lock-alpha
// and clipping check boxes, then the layer list filling the panel), "layer_mask_panel" (the
// mask painting check box, the mask grey slider, the mask/selection buttons), "tool_box_panel"
// (the tool box), "tool_option_panel" (the options of the current tool), "texture_bitmap" (the
// texture chooser), "sample_brush_panel" (the sample brush list), "ruler_panel" (the rulers'
// check box, the ruler kinds, the two division sliders), "key1_panel" (the modifier-click tool
// choosers), "channel_panel" (the channel buttons at the bottom, the channel list filling the
// rest) and "vec_prs_panel" (the vector-pressure editor), and the maker of the tool-box
// toolbar's buttons.  Start-up calls it before the first main window is built.
void register_layer_tool_panels();
