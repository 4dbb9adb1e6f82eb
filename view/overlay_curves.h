// The curves a render draws over the picture (the view's path overlays), in window coordinates
// and in the order they are drawn, with the plotter that sets their pixels.
//
// The plotter sets single pixels without antialiasing: a curve is halved until a piece's ends
// are less than a pixel apart on both axes and the piece's first point is set (24 levels at
// most), skipping the pieces wholly off the clip.  Where a piece ends does not depend on the
// clip, so plotting band by band sets what one pass over the whole window sets.  The list halves
// neighbouring curves of one colour together, breadth-first (view/curve_halving.h), where the
// processor can; plot_overlay_curve halves one piece at a time.
#pragma once

#include "foundation/dib_fwd.h"
#include "foundation/points.h"
#include "foundation/rgb.h"
#include "foundation/trect.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace paint {

struct c_pixels32;

// One cubic of a path in window coordinates, its colour and the bounds of its four points.
struct c_overlay_curve {
    c_dpoint p[4];
    Rgb colour;
    double left, top, right, bottom;
};

// The curve's pixels that lie in the clip, the pixels [left, right) x [top, bottom) (which lie
// in the target).
void plot_overlay_curve(const c_overlay_curve& curve, c_dib24_base* bitmap, const TRect& clip);
void plot_overlay_curve(const c_overlay_curve& curve, const c_pixels32& window, const TRect& clip);

class c_overlay_curves {
public:
    void clear();
    // A curve of four window points; one with a point that is not finite is left out.
    void add(const c_dpoint* points, Rgb colour);
    bool empty() const { return curves.empty(); }
    int size() const { return static_cast<int>(curves.size()); }
    const c_overlay_curve& at(int i) const { return curves[static_cast<size_t>(i)]; }

    // Every curve in order, cut to the clip.
    void plot(c_dib24_base* bitmap, const TRect& clip) const;
    void plot(const c_pixels32& window, const TRect& clip) const;

    // Sorts the curves into bands of `band_rows` rows from the top, `bands` of them, each band
    // keeping the curves that reach it in their order; plot_band then draws those of one band,
    // cut to a clip within the band.  A band so drawn gets the pixels plot would give it.
    void index_bands(int band_rows, int bands);
    void plot_band(const c_pixels32& window, int band, const TRect& clip) const;
    // plot_band, each pixel set also appended to `set` as its byte offset from the window's
    // row 0 (stride * y + 4 * x), which the caller keeps within 32 bits.
    void plot_band(const c_pixels32& window, int band, const TRect& clip, std::vector<int32_t>& set) const;

private:
    // Both plot_bands: the band's curves drawn by the pixel setters put_for(colour) makes.
    template <class PutFor>
    void plot_band_with(int band, const TRect& clip, const PutFor& put_for) const;

    std::vector<c_overlay_curve> curves;
    // The curves of band b: band_curves[band_start[b]] to band_curves[band_start[b + 1]].
    std::vector<int> band_start;
    std::vector<int> band_curves;
};

} // namespace paint
