// The fill and magic-wand entry points: a click of the magic wand or the bucket becomes a
// region.
//
// seed_fill computes the region as an 8-bit coverage bitmap (255 inside, 0 outside, values
// between on an anti-aliased rim) with optional growth; seed_fill_close_gaps does the same
// after closing small gaps in the outlines; magic_wand_simple writes the region straight into
// the selection.  They choose what is sampled (the composite, the current layer, the reference
// layer or an alpha channel), build an 8-bit wall bitmap where the search needs one (255 stops
// the fill, 0 lets it pass) and run the seed fill engine (geometry/seed_fill.h).  Everything
// runs on the GUI thread inside the caller's edit.
#pragma once

#include "foundation/rgb.h"
#include "geometry/mask_ops.h"

#include <cstdint>

class c_set_cursor;

namespace paint {

class AlphaChannel;
class Layer;
class Pic;

// What the caller sets from the tool's settings; the window and the result bounds come back.
struct seed_fill_options {
    std::int32_t expand = 0;            // growth of the result in pixels, 0 to 16
    std::int32_t tolerance = 32;        // per channel; threshold of channel and selection walls
    unsigned char use_all_layers = 1;   // sample the composite
    unsigned char antialias = 1;        // soft one-pixel rim
    unsigned char use_size = 0;         // keep to a window around the seed
    std::int32_t size = 30;             // half side of that window
    unsigned char contiguous = 1;       // flood from the seed; else every matching pixel
    unsigned char close_gaps = 0;       // through seed_fill_close_gaps
    std::int32_t gap_size = 10;         // radius of the gap closing
    std::int32_t target = 0;            // 1: walls from an alpha channel
    unsigned char use_selection = 0;    // selected pixels are walls
    // With use_selection: the fill keeps inside the selection instead (unselected pixels are
    // walls while the picture has a selection); the bucket's rule, which paints the region
    // through the selection afterwards.
    unsigned char inside_selection = 0;
    // Out: the search area and the result, left, right, top, bottom (right, bottom exclusive).
    std::int32_t window[4] = {0, 0, 0, 0};
    std::int32_t result_bounds[4] = {0, 0, 0, 0};
};

// The options of the magic wand (settings 10101 to 10112) and of the bucket (10201 to 10211,
// with the shared gap closing 10109 and 10110).
seed_fill_options wand_fill_options();
seed_fill_options bucket_fill_options();

// The region of the seed (x, y) as bitmap one or two (both of the picture's size), or null when
// the picture has no working canvas (or, to search the current layer, no working bitmap) or no
// layer to sample, or the seed lies outside it.  With
// the options' close gaps, or Shift held, the call goes to seed_fill_close_gaps.  Only the
// window widened by the margin (expand, plus 1 with antialias) of either bitmap is meaningful.
// Throws qv_bad_alloc when a work bitmap cannot be had; nothing is written into the selection.
c_bitmap<unsigned char>* seed_fill(c_set_cursor* cursor, Pic* pic, int x, int y, c_bitmap<unsigned char>* one,
                                   c_bitmap<unsigned char>* two, seed_fill_options* options);
// The same with the outlines' gaps closed, in thin lines as in thick ones: the gap size is the
// radius by which the walls grow, so gaps up to about twice it are bridged.  The region stops
// in the middle of a bridged gap yet reaches up to the outlines everywhere else
// (geometry/gap_band.h); where no gap is bridged it is the plain fill's.
c_bitmap<unsigned char>* seed_fill_close_gaps(c_set_cursor* cursor, Pic* pic, int x, int y,
                                              c_bitmap<unsigned char>* one, c_bitmap<unsigned char>* two,
                                              seed_fill_options* options);
// The magic wand's fast path (its settings with antialias, expand, gap closing, use selection
// and target off): the region is added to the selection, or removed from it with Alt held,
// span by span, each touched selection tile saved once into the open selection record.
void magic_wand_simple(Pic* pic, int x, int y);

// Wall builders: the whole wall bitmap (the picture's size), tile by tile or row by row.
// From an alpha channel: values above the tolerance are walls.
void walls_from_channel(c_bitmap<unsigned char>* walls, Pic* pic, AlphaChannel* channel,
                        const seed_fill_options& options);
void wall_tile_from_channel(c_bitmap<unsigned char>* walls, Pic* pic, AlphaChannel* channel,
                            const seed_fill_options& options, int tx, int ty);
// From a layer: pixels whose blue, green, red or alpha lies more than the tolerance from the
// seed colour (red, green, blue, alpha bytes) are walls; with a transparent seed a transparent
// pixel never is.
void walls_from_layer(c_bitmap<unsigned char>* walls, Pic* pic, Layer* layer, const unsigned char* seed_rgba,
                      const seed_fill_options& options);
void wall_tile_from_layer(c_bitmap<unsigned char>* walls, Pic* pic, Layer* layer, const unsigned char* seed_rgba,
                          const seed_fill_options& options, int tx, int ty);
// From the composite: pixels whose blue, green or red lies more than the tolerance from the seed.
void walls_from_composite(c_bitmap<unsigned char>* walls, Pic* pic, Rgb seed, const seed_fill_options& options);

} // namespace paint
