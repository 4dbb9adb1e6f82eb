// The path overlays of a whole-window render kept as the pixels they set, list by list, so the
// next whole-window render writes those pixels again instead of plotting the curves anew.
//
// Tools edit the overlay paths in place and nothing tells the view, so every render checks each
// list against what its pixels were plotted from: the list's canvas points (anchors and handles,
// sub-path by sub-path), its colour, the view's transform and the window's size, stride, clip and
// fourth byte.  The check compares the values themselves (no hash: a kept list is never taken for a
// list that differs).  A list that matches writes its kept pixels; one that does not is mapped,
// banded and plotted as a fresh list would be, its pixels kept for the next render.  The lists
// are written in drawing order, so a later list wins where they cross, as in a fresh plot.
// Pixels are kept as byte offsets from the window's row 0, piece by piece of the render that
// plotted them; a window whose offsets would pass 32 bits is plotted afresh every render.
#pragma once

#include "foundation/rgb.h"
#include "foundation/trect.h"
#include "view/overlay_curves.h"

#include <cstdint>
#include <vector>

namespace paint {

class Path;
class SubPath;
struct c_pixels32;
struct c_view_transform;

// One overlay list as a render draws it: a sub-path or a path (or neither: nothing drawn) and
// its colour.
struct c_overlay_source {
    const SubPath* sub_path = nullptr;
    const Path* path = nullptr;
    Rgb colour;
};

// The curves of a source in window coordinates, appended to `out` (view_overlays.cpp).
void collect_overlay_source(const c_view_transform& t, const c_overlay_source& source, c_overlay_curves& out);

class c_overlay_cache {
public:
    // The lists a render draws, in drawing order.
    static constexpr int LISTS = 6;

    // Before a whole-window render's pieces are drawn: checks each list against what its kept
    // pixels came from and maps and bands those that changed.  The window is cut into `bands`
    // bands of `band_rows` rows; the render draws `pieces` pieces, each within one band.
    void prepare(const c_view_transform& t, const c_pixels32& window, const c_overlay_source* sources,
                 int band_rows, int bands, int pieces);
    // Piece `index`, cut to `clip` (within band `band`), after its copy: every list, kept pixels or a
    // fresh plot, in drawing order.  Pieces may be drawn at once on several threads.
    void draw_piece(const c_pixels32& window, int index, int band, const TRect& clip);
    // After every piece was drawn: the fresh plots become the kept pixels.
    void finish();
    // Forgets every kept list.
    void clear();

    // How many lists the last prepare found unchanged (tests and benchmarks).
    int lists_reused() const { return reused; }

private:
    // The pixels one piece of a render set, as byte offsets from the window's row 0, with the
    // piece's band and clip.
    struct piece {
        int band = -1;
        TRect clip{0, 0, 0, 0};
        std::vector<int32_t> offsets;
    };
    struct list {
        // What the kept pixels were plotted from; empty until a plot was kept.
        std::vector<uint64_t> key;
        bool fresh = false;
        uint32_t value = 0;
        c_overlay_curves curves;
        // The kept pixels, piece by piece, and a fresh plot's pieces while a render draws them.
        std::vector<piece> kept, plotted;
    };
    // The kept pixels of band `band` that lie in `clip`, for a piece cut otherwise than when
    // they were kept.
    static void write_band(const list& l, const c_pixels32& window, int band, const TRect& clip);

    list lists[LISTS];
    int reused = 0;
};

} // namespace paint
