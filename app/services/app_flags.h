// Program-wide switches of the application that the lower subsystems read.
#pragma once

// A capability test of the platform; it always answers true here.
bool platform_feature_available();

// The application's layer-mask editing switch: while set, paint edits work on the current
// layer's mask.  False at start.
extern bool layer_mask_editing;
