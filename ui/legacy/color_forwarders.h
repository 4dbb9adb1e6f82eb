// The colour model as the first-generation colour sliders reach it: thin forwarders to the one
// paint::ColorMgr.  Without a model the getters give black and the setters do nothing.
#pragma once

#include "foundation/hsv.h"

namespace paint {

// Fills the record with the active slot's HSV; answers the record.
Hsv* color_mgr_get_hsv(Hsv* out);
// The active slot (linked mode applies).
void color_mgr_set_hsv(const Hsv& color);
// The other slot only.
void color_mgr_set_other_hsv(const Hsv& color);
// Fills the record with the active slot's RGB; answers the record.
Rgb* color_mgr_get_rgb(Rgb* out);
// The active slot (linked mode applies).
void color_mgr_set_rgb(const Rgb& color);

} // namespace paint
