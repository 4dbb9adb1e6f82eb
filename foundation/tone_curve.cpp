/*
 * Answers level lookups from either an owned spline or an owned integer table, as table_mode
 * selects. The constructor relies on table starting null, since resize deletes the old table
 * first. fill_line writes through set, so a line may run past the table's ends.
 */
#include "foundation/tone_curve.h"

#include <algorithm>

c_tone_curve::c_tone_curve() : spline(new c_spline)
{
    resize(256, 256);
    spline->add_point(0, 0);
    spline->add_point(1, 1);
    spline->update();
}

c_tone_curve::~c_tone_curve()
{
    delete spline;
    delete[] table;
}

void c_tone_curve::resize(int n, int m)
{
    delete[] table;
    count = n;
    range = m == -1 ? n : m;
    table = new int[n];
    for (int i = 0; i < n; ++i)
        table[i] = i;
}

int c_tone_curve::value(int x) const
{
    if (table_mode)
        return table[std::clamp(x, 0, count - 1)];
    const double top = count - 1;
    const double v = top * spline->value(x / top);
    return static_cast<int>(std::min(top, std::max(0.0, v)));
}

void c_tone_curve::set(int index, int v)
{
    if (index >= 0 && index < count)
        table[index] = std::clamp(v, 0, range - 1);
}

void c_tone_curve::fill_line(int i0, int y0, int i1, int y1)
{
    // A single column takes y1; it also has to leave here because the step below divides by i1 -
    // i0.
    if (i0 == i1) {
        set(i1, y1);
        return;
    }
    if (i0 > i1) {
        std::swap(i0, i1);
        std::swap(y0, y1);
    }
    // From (0, 0) to (4, 10) the step is 2.5, which stores 0, 2, 5, 7, 10.
    const double step = static_cast<double>(y1 - y0) / (i1 - i0);
    double y = y0;
    for (int i = i0; i <= i1; ++i) {
        set(i, static_cast<int>(y));
        y += step;
    }
}

void c_tone_curve::replace_spline(c_spline* s)
{
    delete spline;
    spline = s;
}
