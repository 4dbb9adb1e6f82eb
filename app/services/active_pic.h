// The application's active picture: the document of the active document view.
//
// The application object installs the function that finds it; without one (tests that build
// no application object, or before start-up) there is no active picture.
#pragma once

namespace paint {
class Pic;

using active_pic_source = Pic* (*)();
// Installs (or, with null, removes) the function that gives the active picture.
void set_active_pic_source(active_pic_source source);
} // namespace paint

// The picture of the active document view, or null when no document view is active.
paint::Pic* get_active_pic();
