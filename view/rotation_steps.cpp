/*
 * Finds the neighbouring step by scanning the multiples in order and returning the first one
 * strictly beyond the input, so an angle already on a step moves on to the next.
 */
#include "view/rotation_steps.h"

namespace paint {

namespace {

constexpr double PI = 3.141592653589793;
constexpr double SNAP = PI / 12;
constexpr int SNAP_STEPS = 150;
constexpr int FULL_TURN_STEPS = 3600;

} // namespace

double next_snap_angle(double x)
{
    for (int k = -24; k <= 23; ++k)
        if (k * SNAP > x)
            return k * SNAP;
    // Reached from 23 pi / 12 upward: stepping wraps to the low end.
    return -2 * PI;
}

double prev_snap_angle(double x)
{
    for (int k = 24; k >= -23; --k)
        if (k * SNAP < x)
            return k * SNAP;
    return 2 * PI;
}

int next_snap_angle_steps(int a)
{
    // A full turn counts as its equal at the other end, so 3600 gives -3450.
    if (a == FULL_TURN_STEPS)
        a = -FULL_TURN_STEPS;
    for (int m = -FULL_TURN_STEPS; m <= FULL_TURN_STEPS - SNAP_STEPS; m += SNAP_STEPS)
        if (m > a)
            return m;
    return -FULL_TURN_STEPS;
}

int prev_snap_angle_steps(int a)
{
    if (a == -FULL_TURN_STEPS)
        a = FULL_TURN_STEPS;
    for (int m = FULL_TURN_STEPS; m >= -FULL_TURN_STEPS + SNAP_STEPS; m -= SNAP_STEPS)
        if (m < a)
            return m;
    return FULL_TURN_STEPS;
}

} // namespace paint
