// The magic wand's and the bucket's clicks. Each click allocates two picture-sized 8-bit
// bitmaps for the seed fill, which returns the one holding the region; the busy cursor shows
// once the fill has run for half a second. Both live on the stack of the click, so that a
// failure on the way (an allocation, the fill itself) restores the cursor and frees them.
#include "brush/wand_bucket.h"

#include "brush/brush.h"
#include "brush/brush_engine.h"
#include "brush/fill_textures.h"
#include "brush/region_fill.h"
#include "document/picture.h"
#include "foundation/config_file.h"
#include "foundation/params.h"
#include "foundation/gdi_helpers.h"
#include "toolkit/screen/busy_cursor.h"

#include <cstring>
#include <memory>
#include <string>

namespace paint {

namespace {

constexpr int BUSY_DELAY_MS = 500;
const char* const BRUSH_TEXTURE = "ﾌﾞﾗｼﾃｸｽﾁｬ";

click_seed_fill_fn& click_fill()
{
    static click_seed_fill_fn fill;
    return fill;
}

using region_bitmap = std::unique_ptr<c_bitmap<unsigned char>>;

// A work bitmap of the picture's size. The seed fill clears only the search window and its
// margin; with a search window smaller than the picture the rest is cleared here, so that a
// pass over the whole bitmap (subtracting from the selection, erasing) finds nothing there.
region_bitmap work_bitmap(const Pic* pic, const seed_fill_options& o)
{
    region_bitmap b(new c_bitmap<unsigned char>(pic->width, pic->height));
    if (o.use_size)
        std::memset(b->block, 0, static_cast<std::size_t>(b->width) * (static_cast<std::size_t>(b->height) + 1));
    return b;
}

// What a click holds until it ends: the bitmaps, and the busy cursor (restored first).
struct click_region {
    region_bitmap one, two;
    c_bitmap<unsigned char>* region = nullptr;
    std::unique_ptr<c_set_cursor> cursor;
};

// The region of the seed under the options, or none.
void find_region(click_region& r, Pic* pic, int x, int y, seed_fill_options* o)
{
    r.one = work_bitmap(pic, *o);
    r.two = work_bitmap(pic, *o);
    r.cursor.reset(new c_set_cursor(BUSY_DELAY_MS));
    const click_seed_fill_fn& fill = click_fill();
    r.region = fill ? fill(r.cursor.get(), pic, x, y, r.one.get(), r.two.get(), o)
                    : seed_fill(r.cursor.get(), pic, x, y, r.one.get(), r.two.get(), o);
}

bool inside(const Pic* pic, int x, int y)
{
    return x >= 0 && y >= 0 && x < pic->width && y < pic->height;
}

} // namespace

void set_click_seed_fill(click_seed_fill_fn fill)
{
    click_fill() = std::move(fill);
}

std::string wand_texture_setting()
{
    return get_param_string(prm_id::wand_pattern, "なし");
}

void BrushEngine::magic_wand_click(int x, int y)
{
    Pic* pic = fill_target();
    if (!pic || !inside(pic, x, y))
        return;
    seed_fill_options o = wand_fill_options();
    if (!o.antialias && !o.expand && !o.close_gaps && !o.use_selection && !o.target) {
        magic_wand_simple(pic, x, y);
        return;
    }
    click_region r;
    find_region(r, pic, x, y, &o);
    if (!r.region)
        return;
    if (wand_texture_setting() == BRUSH_TEXTURE)
        if (c_brush* brush = operation_brush())
            multiply_mask_by_texture(r.region, brush->texture_bitmap());
    const int* b = o.result_bounds;
    if (key_state.alt)
        pic->subtract_bitmap_from_selection(r.region);
    else
        pic->add_to_selection_bitmap(r.region, b[0], b[2], b[1], b[3], 256, 0);
}

void BrushEngine::bucket_click(int x, int y)
{
    Pic* pic = fill_target();
    if (!pic || !inside(pic, x, y))
        return;
    seed_fill_options o = bucket_fill_options();
    click_region r;
    find_region(r, pic, x, y, &o);
    if (!r.region)
        return;
    const c_brush* brush = operation_brush();
    const c_bitmap<unsigned char>* texture = bucket_texture();
    const int opacity = prm::bucket_opacity;
    const int* b = o.result_bounds;
    if (texture) {
        if (brush && brush->param_slots[BP_TEXTURE_EFFECT].i == 2) {
            fill_bitmap_textured_with_dab_kernel(r.region, b[0], b[2], b[1], b[3], opacity, texture);
            return;
        }
        multiply_mask_by_texture(r.region, texture);
    }
    if (key_state.alt)
        erase_bitmap(r.region);
    else
        fill_bitmap_with_dab_kernel(r.region, b[0], b[2], b[1], b[3], opacity);
}

} // namespace paint
