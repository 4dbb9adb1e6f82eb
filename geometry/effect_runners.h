// The runners: each applies one effect with fixed parameters to the whole current layer of the
// active picture, over the picture's whole tile grid (the part of the last tile column and row
// beyond the picture's edge included).
//
//   clouds     scale 250, power 50, seed 0     run_clouds (the main window's "test" item)
//   blur       radius 10
//   add noise  intensity 50, saturation 50
//
// A run is one paint edit of the layer: every tile's former content goes into the edit's
// record, so the run is one undo step, and the tiles are marked changed for the views.  Only a
// plain raster layer is changed: without an active picture, with no current layer, or with a
// folder or a vector layer current, a runner does nothing.
#pragma once

namespace pdn {

void apply_clouds();
void apply_blur();
void apply_add_noise();
// The main window's test item.
void run_clouds();

} // namespace pdn
