// One editable curve of the curve editor: a natural cubic spline through control points plus an
// integer lookup table, read as the output level for an input level.
//
// In spline mode `value` samples the spline (both axes 0..1 scaled to the table's count and
// range); in table mode it reads the table, which is drawn freehand and ignores the spline.  A
// fresh curve has 256 entries and 256 output levels, the identity table and the spline through
// (0, 0) and (1, 1).
#pragma once

#include "foundation/spline.h"

class c_tone_curve {
public:
    c_tone_curve();
    virtual ~c_tone_curve();
    c_tone_curve(const c_tone_curve&) = delete;
    c_tone_curve& operator=(const c_tone_curve&) = delete;

    // n entries and m output levels (m = -1: m = n), the identity table; the spline and the
    // mode stay as they are.
    void resize(int n, int m = -1);
    // The output level for input x: the table entry at x clamped into 0..count-1 in table mode;
    // in spline mode the spline at x / (count - 1), scaled and truncated into 0..count-1.
    int value(int x) const;
    // table[index] = v clamped into 0..range-1; an index outside the table is ignored.
    void set(int index, int v);
    // The straight line from (i0, y0) to (i1, y1) through `set`, each value truncated; the ends
    // may come in either order.
    void fill_line(int i0, int y0, int i1, int y1);
    // Replaces the spline (taking ownership).
    void replace_spline(c_spline* s);

    int range = 256;
    int count = 256;
    int* table = nullptr;
    int table_mode = 0;
    c_spline* spline = nullptr;
};
