/*
 * Splits the COLORREF the platform returns for a screen point into Rgb channels.
 */
#include "foundation/screen_color.h"

#include "platform/screen_metrics.h"

namespace paint {

Rgb grab_screen_color(int x, int y)
{
    const COLORREF c = platform::screen_pixel(x, y);
    return Rgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace paint
