// The dab coverage buffer: turns the tip bitmap of one dab into the 16-bit coverage the
// painting kernels read (tip x opacity, x the selection, modulated by the texture, hard-edged
// when antialiasing is off) and prepares the texture floor that carves the layer's alpha.
//
// One buffer serves every dab of the program: both bitmaps are made once at the largest dab
// side and only their size changes per dab. GUI thread only.
#pragma once

#include "brush/brush_bitmap.h"

#include <vector>

namespace paint {

class CPicture;
class c_brush;

class c_brush_data {
public:
    // Both bitmaps n x n. Throws qv_bad_alloc when they cannot be had.
    explicit c_brush_data(int n);
    virtual ~c_brush_data() = default;
    c_brush_data(const c_brush_data&) = delete;
    c_brush_data& operator=(const c_brush_data&) = delete;

    // Coverage rows 0 .. tip size - 1 for a tip whose top-left pixel lies at canvas (x, y),
    // opacity 0 to 256; the selection is read when use_selection is set. Rows outside the
    // picture keep what they held (no kernel reaches them). A tip larger than n is cut to its
    // top-left n x n. Records each row's span of non-zero coverage.
    void render(const BrushBitmap* tip, CPicture* picture, int x, int y, int opacity,
                const c_brush* brush, bool use_selection);

    int capacity() const { return coverage.capacity(); }

    BrushBitmap coverage;
    // The texture floor of the last render, valid while texture_effect is 1.
    BrushBitmap floor;
    // The brush's texture effect when the last render built a floor, else -1.
    int texture_effect = -1;
    // Of the last render, for each row j of a picture row: every non-zero coverage value lies
    // in columns span_first[j] .. span_end[j] - 1 (an empty row has first = end). The round
    // tip's empty corners need no kernel.
    std::vector<int> span_first;
    std::vector<int> span_end;
};

} // namespace paint
