// The tip bitmap factory: holds the current source tip and produces the tip of every dab. It
// caches the tip resampled to whole sizes (many of them built when the source is set),
// resamples small dabs per dab with their sub-pixel offset, and samples rotated dabs
// bilinearly. GUI thread only.
#pragma once

#include "brush/brush_bitmap.h"
#include "foundation/ptrvector.h"
#include "raster/bitmap.h"

#include <vector>

namespace paint {

class BrushBitmap_factory {
public:
    // An empty cache of int(1.5 x the maximum brush size + 2) entries and no source.
    BrushBitmap_factory();
    virtual ~BrushBitmap_factory();
    BrushBitmap_factory(const BrushBitmap_factory&) = delete;
    BrushBitmap_factory& operator=(const BrushBitmap_factory&) = delete;

    // Makes the tip the source (not owned) and rebuilds the cache; nothing when it already is.
    void set_src_bitmap(BrushBitmap* bitmap);
    // The next `uses` tip requests take this bitmap (not owned) as their source; null removes
    // the override.
    void set_override_bitmap(BrushBitmap* bitmap, int uses);

    // The tip of an unrotated dab of that diameter whose top-left corner lies at the sub-pixel
    // position (fx, fy). Small dabs come from the scratch bitmap (valid until the next
    // request), large ones from the cache. Null when there is no dab to draw. Without a source
    // the full square of use_default_source is the source, for small and large dabs alike.
    BrushBitmap* tip_for_size(double diameter, double fx, double fy);
    // The tip of a dab rotated by `angle` radians, written into `output` (a new bitmap owned by
    // the caller when output is null; null when output's storage cannot hold the side); the
    // pixels added on each side go to *margin.
    BrushBitmap* rotated(double diameter, double fx, double fy, double angle, BrushBitmap* output,
                         int* margin);
    // The source resampled to the diameter with offsets fx, fy in 0 .. 1: into `output`, or
    // into a new bitmap owned by the caller when output is null. Null for a diameter outside
    // 0 .. the maximum size, offsets outside 0 .. 1, or a source too large (or empty) for the
    // accumulators.
    BrushBitmap* scaled(double diameter, double fx, double fy, BrushBitmap* output);

    // Cache helpers.
    void ensure_size(int n);
    BrushBitmap* entry(int n) const;
    BrushBitmap* first_entry_from(int n) const;
    // A new bitmap of half the side, each value the mean of a 2 x 2 block.
    static BrushBitmap* half_size(const BrushBitmap* bitmap);
    void ensure_halving_chain(int n);
    // Makes (once) a 400 x 400 source of full paint and sets it.
    void use_default_source();
    void delete_all();

    int cache_size() const { return cache.size(); }

    ptrvector<BrushBitmap> cache;
    BrushBitmap* source = nullptr;
    BrushBitmap* override_bitmap = nullptr;
    int override_uses = 0;
    c_bitmap<unsigned int> acc1;
    c_bitmap<unsigned int> acc2;
    int max_size;
    BrushBitmap* scratch;
    BrushBitmap* default_source = nullptr;

private:
    // Where one source pixel of a resampling lands, in 1/256 output pixel: from `start` over
    // `length`; `first` is the part in output pixel `cell` (start >> 8), `second` the part in
    // `next` (cell + 1).  The two cells are kept apart so that the compiler adds the two
    // parts one by one: merged into one 8-byte add, each pixel would wait for the store of
    // the one before to the same cells.
    struct c_span {
        int start;
        int length;
        int cell;
        int next;
        unsigned first;
        unsigned second;
    };
    // The spans of n source pixels laid over `width` (1/256 pixel) from `offset` on.
    static void place_spans(std::vector<c_span>& spans, int n, long long width, int offset);
    // One span a source pixel, for each axis: built per resampling, kept to allocate nothing.
    std::vector<c_span> spans_x;
    std::vector<c_span> spans_y;

    // The override when one is set, counting one use.
    BrushBitmap* take_override();
    // The first cached entry of at least 1.2 times the diameter, else the source.
    BrushBitmap* cache_source(double diameter) const;
    // The resampler proper, from the given picture.
    BrushBitmap* resample(const BrushBitmap* from, double diameter, double fx, double fy,
                          BrushBitmap* output, bool whole_size = false);
};

// Maps an output pixel of a w x h dab rotated by `angle` about the tip centre (cx, cy) to the
// tip's coordinates.
void rotate_to_tip(double x, double y, double cx, double cy, double w, double h, double angle,
                   double scale, double* out_x, double* out_y);
// Pixels a square of that side grows by on each side when rotated by `angle`.
int rotation_margin(double size, double angle);

} // namespace paint
