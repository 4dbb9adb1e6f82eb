// The two loaders of the tool panel's button icons: the icon file under the "small" (18 by 18)
// or "normal" (25 by 25) subfolder of the program's icon folder, and the button placed at
// (a, b) when the flag is set, else at (b, a).  A missing file leaves the button's picture as
// it was; the button is placed in any case.
#pragma once

#include <string>

namespace paint {
class TQVSpeedButton;
}

void set_control_bitmap_small(paint::TQVSpeedButton* button, const std::string& file, int a, int b, bool flag);
void set_control_bitmap_normal(paint::TQVSpeedButton* button, const std::string& file, int a, int b, bool flag);
