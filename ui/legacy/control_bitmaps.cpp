/*
 * Both public functions pass a subfolder and a pixel size to one shared helper, which loads the
 * icon, places the button and asks for a repaint.
 */
#include "ui/legacy/control_bitmaps.h"

#include "ui/legacy/speed_button.h"

namespace {

void set_control_bitmap(paint::TQVSpeedButton* button, const std::string& folder, const std::string& file, int size,
                        int a, int b, bool flag)
{
    // With a null button nothing is loaded or placed.
    if (!button)
        return;
    button->load_icon(folder + "\\" + file);
    // For a = 3 and b = 40 the button lands at (3, 40) with the flag set and at (40, 3) without
    // it.
    if (flag)
        button->set_bounds(a, b, size, size);
    else
        button->set_bounds(b, a, size, size);
    // A reloaded picture shows at the next paint, moved or not.
    button->invalidate();
}

} // namespace

void set_control_bitmap_small(paint::TQVSpeedButton* button, const std::string& file, int a, int b, bool flag)
{
    set_control_bitmap(button, "small", file, 18, a, b, flag);
}

void set_control_bitmap_normal(paint::TQVSpeedButton* button, const std::string& file, int a, int b, bool flag)
{
    set_control_bitmap(button, "normal", file, 25, a, b, flag);
}
