// An integer rectangle given by its edges, with the overlap test of the visible-area checks.
#pragma once

// Left, top, right, bottom; right and bottom are the far edges (a rectangle at x with width w
// has right x + w).
struct TRect {
    int left;
    int top;
    int right;
    int bottom;

    TRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}

    // True unless one rectangle lies wholly beyond the other on some axis: rectangles that only
    // touch along an edge or at a corner, and rectangles of width or height 0, count as
    // intersecting when they reach the other.
    bool intersects(const TRect& other) const
    {
        return other.right >= left && right >= other.left && other.bottom >= top && bottom >= other.top;
    }
};
