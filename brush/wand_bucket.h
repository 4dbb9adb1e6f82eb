// The magic wand and the bucket: a click's region comes from the seed fill
// (geometry/fill_entry.h) and becomes a selection or a fill (BrushEngine::magic_wand_click,
// BrushEngine::bucket_click, brush/brush_engine.h).
#pragma once

#include "geometry/fill_entry.h"

#include <functional>

class c_set_cursor;

namespace paint {

class Pic;

// The seed fill the clicks run.
using click_seed_fill_fn =
    std::function<c_bitmap<unsigned char>*(c_set_cursor* cursor, Pic* pic, int x, int y, c_bitmap<unsigned char>* one,
                                           c_bitmap<unsigned char>* two, seed_fill_options* options)>;
// Replaces it (an empty function puts paint::seed_fill back); for tests that watch what a
// click asks of the fill.
void set_click_seed_fill(click_seed_fill_fn fill);

// The wand's texture setting 10108 as text, "なし" when it is not set.
std::string wand_texture_setting();

} // namespace paint
