// The point constraints the line and box tools share: the 45-degree snap and the square box
// while shift is held.
#include "tools/ctools.h"

#include "foundation/gdi_helpers.h"

#include <cmath>
#include <cstdlib>

namespace paint {

// Moves x, y to the nearest of eight points spaced 45 degrees apart around (a, b), all at the
// point's own distance from it.
void snap_to_45_degrees(int a, int b, int& x, int& y)
{
    if (!key_state.shift)
        return;
    const double d = std::hypot(double(x - a), double(y - b));
    const double e = d * std::sin(M_PI / 4);
    const double candidates[8][2] = {{a - d, double(b)}, {a - e, b - e}, {double(a), b - d}, {a + e, b - e},
                                     {a + d, double(b)}, {a + e, b + e}, {double(a), b + d}, {a - e, b + e}};
    int best = 0;
    double best_d2 = 0;
    for (int i = 0; i < 8; ++i) {
        const double dx = candidates[i][0] - x, dy = candidates[i][1] - y;
        const double d2 = dx * dx + dy * dy;
        if (i == 0 || d2 < best_d2) {
            best = i;
            best_d2 = d2;
        }
    }
    // The casts truncate toward zero: with (a, b) at (0, 0), point (10, 3) has d about 10.44 and
    // becomes (10, 0).
    x = static_cast<int>(candidates[best][0]);
    y = static_cast<int>(candidates[best][1]);
}

// Cuts the longer side to the shorter, keeping the point's direction from (sx, sy): from (0, 0),
// (10, -4) becomes (4, -4).
void c_ctools::constrain_square(int sx, int sy, int& x, int& y) const
{
    if (!key_state.shift)
        return;
    const int dx = std::abs(x - sx), dy = std::abs(y - sy);
    if (dy >= dx)
        y = y >= sy ? sy + dx : sy - dx;
    else
        x = x >= sx ? sx + dy : sx - dy;
}

} // namespace paint
