// The engine's mask fills. Each runs inside an open paint operation: every tile it paints is
// prepared by the picture (loaded into the working canvas, its old content saved once into
// the open record), then its rows go through the kernel with one coverage value a pixel.
#include "brush/brush_engine.h"
#include "brush/region_fill.h"

#include "brush/brush.h"
#include "document/bitmap_shift.h"
#include "document/paper.h"
#include "document/picture.h"
#include "document/stroke_source.h"
#include "raster/tiles.h"
#include "color/color_mgr.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace paint {

namespace {

constexpr int TILE = TILE_SIZE;

// Keeps strength times a mask byte within 16 bits: 256 * 255 = 65280.
int clamp_strength(int strength)
{
    return std::max(0, std::min(256, strength));
}

// The whole bitmap as a window from the picture's (0, 0); the window does not own it.
std::unique_ptr<c_bitmap_shift<unsigned char>> whole_window(c_bitmap<unsigned char>* bitmap)
{
    return std::make_unique<c_bitmap_shift<unsigned char>>(bitmap, 0, 0, bitmap->width, bitmap->height, false);
}

// Mask row y (width values) times texture row y modulo its height, the texture repeating
// across from column 0.
void multiply_row_by_texture(unsigned char* m, int width, int y, const c_bitmap<unsigned char>* texture)
{
    const unsigned char* t = texture->pixel(0, y % texture->height);
    for (int x = 0, tx = 0; x < width; ++x) {
        // The factor 257 with the shift by 16 stands in for a division by 255, and the added 1024
        // keeps full values full: 255 times 255 gives 255, where the bare product would fall to
        // 254.
        m[x] = static_cast<unsigned char>((m[x] * t[tx] * 257u + 1024u) >> 16);
        if (++tx == texture->width)
            tx = 0;
    }
}

} // namespace

void multiply_mask_by_texture(c_bitmap<unsigned char>* mask, const c_bitmap<unsigned char>* texture)
{
    // An empty texture leaves the mask as it is; its zero height would otherwise be a divisor in
    // the row's modulo.
    if (!mask || !texture || texture->width <= 0 || texture->height <= 0)
        return;
    for (int y = 0; y < mask->height; ++y)
        multiply_row_by_texture(mask->pixel(0, y), mask->width, y, texture);
}

void multiply_mask_by_texture(c_bitmap_shift<unsigned char>* mask, const c_bitmap<unsigned char>* texture)
{
    if (!mask || !texture || texture->width <= 0 || texture->height <= 0)
        return;
    for (int y = 0; y < mask->height; ++y)
        multiply_row_by_texture(mask->at(0, y), mask->width, y, texture);
}

// Gives the picture as a Pic that has a paper with a bitmap, or null, which the fills take as
// nothing to do.
Pic* BrushEngine::fill_target() const
{
    Pic* pic = dynamic_cast<Pic*>(pic_);
    if (!pic || !pic->get_paper() || !pic->get_paper()->bitmap)
        return nullptr;
    return pic;
}

// The common path of the mask fills. It clips the rectangle to the picture and the mask, visits
// the tiles it touches, and hands the kernel one row segment at a time. A null texture means one
// flat colour; a null kernel means the tiles are stored but not painted.
void BrushEngine::walk_mask(c_bitmap_shift<unsigned char>* mask, int x0, int y0, int x1, int y1, int strength,
                            const c_bitmap<unsigned char>* texture, paint_kernel kernel)
{
    Pic* pic = fill_target();
    if (!pic || !mask)
        return;
    x0 = std::max(0, x0);
    y0 = std::max(0, y0);
    // The right and bottom edges are exclusive, so an empty or inverted rectangle ends at the test
    // below.
    x1 = std::min({x1, pic->width, mask->width});
    y1 = std::min({y1, pic->height, mask->height});
    if (x0 >= x1 || y0 >= y1)
        return;
    c_paper* paper = pic->get_paper();
    // Null without a selection, and the mask then counts in full.
    c_bitmap_shift<unsigned char>* sel = pic->has_selection ? pic->get_selection_mask() : nullptr;
    const unsigned e = static_cast<unsigned>(clamp_strength(strength));
    const c_brush* brush = operation_brush();
    const c_kernel_brush params = brush ? brush->kernel_params() : c_kernel_brush();
    const Rgb16 fg = foreground16();

    // The textured form's colours: gradient entry 255 - ((255 - t) x k) / 256 a pixel.
    const Rgb16* gradient = nullptr;
    unsigned amount = 0;
    if (texture && (texture->width <= 0 || texture->height <= 0))
        return;
    if (texture) {
        if (ColorMgr* colours = get_color_mgr())
            gradient = colours->gradient();
        amount = brush ? brush->param_slots[BP_TEXTURE_AMOUNT].u : 0u;
    }

    std::uint16_t coverage[TILE];
    std::uint16_t colours[TILE * 3];
    // The end is rounded up so that a partly covered last tile is included: x1 = TILE + 1 still
    // visits tile 1.
    for (int ty = y0 / TILE; ty < (y1 + TILE - 1) / TILE; ++ty)
        for (int tx = x0 / TILE; tx < (x1 + TILE - 1) / TILE; ++tx) {
            // Both skips come before the store, so tiles that cannot receive paint are not saved
            // in the record. The test takes canvas tile indices, so the mask's blocks must lie on
            // the same grid.
            if (mask->is_block_empty(tx, ty))
                continue;
            if (sel && !paper->tile_has_selection(tx, ty))
                continue;
            // Must precede the kernel, which overwrites the cells whose old content is being
            // saved.
            pic->store_paper_tile(tx, ty);
            if (!kernel)
                continue;
            const int cx0 = std::max(x0, tx * TILE), cx1 = std::min(x1, tx * TILE + TILE);
            const int cy0 = std::max(y0, ty * TILE), cy1 = std::min(y1, ty * TILE + TILE);
            const int n = cx1 - cx0;
            for (int y = cy0; y < cy1; ++y) {
                const unsigned char* m = mask->at(cx0, y);
                const unsigned char* s = sel ? sel->at(cx0, y) : nullptr;
                c_dab_row row;
                init_dab_row(&row, fg);
                if (!texture) {
                    // Mask times selection is brought back to 0 to 255 before the strength is
                    // applied. The added 255 makes 255 times 255 come out as exactly 255, so at
                    // strength 256 a fully selected pixel gets 65280, the same as with no
                    // selection.
                    for (int i = 0; i < n; ++i)
                        coverage[i] = static_cast<std::uint16_t>(
                            s ? e * ((m[i] * s[i] * 257u + 255u) >> 16) : e * m[i]);
                } else {
                    const unsigned char* t = texture->pixel(0, y % texture->height);
                    // Starting from the canvas column, as the row above does from y, keeps the
                    // texture continuous across tile borders.
                    int column = cx0 % texture->width;
                    for (int i = 0; i < n; ++i) {
                        // The product of two bytes is at most 65025, so the 16-bit cast loses
                        // nothing.
                        coverage[i] = static_cast<std::uint16_t>(
                            s ? ((static_cast<std::uint16_t>(m[i] * s[i]) * e) >> 8) : m[i] * e);
                        // The amount sets how far dark texels move down the gradient. A texel of
                        // 55 with amount 128 gives 255 - 200 * 128 / 256 = 155, while a texel of
                        // 255 stays at 255. The clamp below guards the table against amounts above
                        // 256; without a gradient the foreground colour is used.
                        const int index = 255 - ((255 - t[column]) * static_cast<int>(amount)) / 256;
                        const Rgb16 c = gradient ? gradient[std::max(0, std::min(255, index))] : fg;
                        colours[i * 3] = c.b;
                        colours[i * 3 + 1] = c.g;
                        colours[i * 3 + 2] = c.r;
                        if (++column == texture->width)
                            column = 0;
                    }
                    // Replaces the flat colour set by init_dab_row with three values a pixel, in
                    // the order blue, green, red.
                    row.colour_source = colours;
                    row.colour_stride = 3;
                }
                row.coverage = coverage;
                row.cells = paper->bitmap->pixel(cx0, y);
                row.count = n;
                row.x = cx0;
                row.y = y;
                row.brush = &params;
                kernel(&row);
            }
        }
}

void BrushEngine::fill_mask(c_bitmap_shift<unsigned char>* mask, int x0, int y0, int x1, int y1, int strength,
                            paint_kernel kernel)
{
    // A null kernel is stopped here because walk_mask would take it as a request to store the
    // tiles alone.
    if (kernel)
        walk_mask(mask, x0, y0, x1, y1, strength, nullptr, kernel);
}

void BrushEngine::fill_mask_textured(c_bitmap_shift<unsigned char>* mask, int x0, int y0, int x1, int y1,
                                     int strength, const c_bitmap<unsigned char>* texture, paint_kernel kernel)
{
    // Without this test a missing texture would turn into a flat fill.
    if (kernel && texture)
        walk_mask(mask, x0, y0, x1, y1, strength, texture, kernel);
}

// Stores the tiles a fill of the same mask and rectangle would paint, leaving their pixels alone.
// The strength passed is not used on this path.
void BrushEngine::touch_mask_tiles(c_bitmap_shift<unsigned char>* mask, int x0, int y0, int x1, int y1)
{
    walk_mask(mask, x0, y0, x1, y1, 256, nullptr, nullptr);
}

void BrushEngine::fill_bitmap(c_bitmap<unsigned char>* bitmap, int x0, int y0, int x1, int y1, int strength,
                              paint_kernel kernel)
{
    // The temporary window lives until the call returns, so the mask pointer stays valid
    // throughout the fill.
    if (bitmap)
        fill_mask(whole_window(bitmap).get(), x0, y0, x1, y1, strength, kernel);
}

void BrushEngine::fill_bitmap_with_dab_kernel(c_bitmap<unsigned char>* bitmap, int x0, int y0, int x1, int y1,
                                              int strength)
{
    // With the transparent colour chosen, the same shape removes alpha instead of painting.
    fill_bitmap(bitmap, x0, y0, x1, y1, strength, is_transparent_color() ? kernel_erase : dab_kernel());
}

void BrushEngine::erase_bitmap(c_bitmap<unsigned char>* bitmap)
{
    // Checked here because the picture's size is read before fill_target gets to test it.
    if (pic_)
        fill_bitmap(bitmap, 0, 0, pic_->width, pic_->height, 256, kernel_erase);
}

void BrushEngine::fill_bitmap_textured(c_bitmap<unsigned char>* bitmap, int x0, int y0, int x1, int y1,
                                       int strength, const c_bitmap<unsigned char>* texture, paint_kernel kernel)
{
    if (bitmap)
        fill_mask_textured(whole_window(bitmap).get(), x0, y0, x1, y1, strength, texture, kernel);
}

void BrushEngine::fill_bitmap_textured_with_dab_kernel(c_bitmap<unsigned char>* bitmap, int x0, int y0, int x1,
                                                       int y1, int strength,
                                                       const c_bitmap<unsigned char>* texture)
{
    fill_bitmap_textured(bitmap, x0, y0, x1, y1, strength, texture, dab_kernel());
}

namespace {

// Takes the kernel stored in the brush itself; without a brush it falls back to normal painting.
paint_kernel brush_kernel_or_erase(const c_brush* brush)
{
    if (is_transparent_color())
        return kernel_erase;
    return brush ? brush->dab_kernel : kernel_normal;
}

} // namespace

void BrushEngine::fill_mask_with_brush_kernel(c_bitmap_shift<unsigned char>* mask, int x0, int y0, int x1, int y1,
                                              int strength)
{
    fill_mask(mask, x0, y0, x1, y1, strength, brush_kernel_or_erase(operation_brush()));
}

void BrushEngine::fill_mask_textured_with_brush_kernel(c_bitmap_shift<unsigned char>* mask, int x0, int y0,
                                                       int x1, int y1, int strength,
                                                       const c_bitmap<unsigned char>* texture)
{
    fill_mask_textured(mask, x0, y0, x1, y1, strength, texture, brush_kernel_or_erase(operation_brush()));
}

void BrushEngine::erase_mask(c_bitmap_shift<unsigned char>* mask)
{
    if (pic_)
        fill_mask(mask, 0, 0, pic_->width, pic_->height, 256, kernel_erase);
}

// Fills the selection, or the whole picture when there is none, using the brush's dab kernel. One
// texture setting with a selection goes through the textured mask fill; other cases paint a flat
// colour tile by tile.
void BrushEngine::fill_selection()
{
    Pic* pic = fill_target();
    if (!pic)
        return;
    const c_brush* brush = operation_brush();
    const paint_kernel kernel = dab_kernel();
    c_bitmap_shift<unsigned char>* sel = pic->has_selection ? pic->get_selection_mask() : nullptr;
    const c_bitmap<unsigned char>* texture = brush ? brush->texture_bitmap() : nullptr;

    if (texture && brush->param_slots[BP_TEXTURE_EFFECT].i == 2 && sel) {
        c_bitmap<unsigned char> copy(pic->width, pic->height);
        // The clear spans height + 1 rows, so the block must hold one row more than the picture.
        std::memset(copy.block, 0, static_cast<std::size_t>(copy.width) * (copy.height + 1));
        sel->max_into(&copy);
        fill_bitmap_textured_with_dab_kernel(&copy, 0, 0, pic->width, pic->height, 255, texture);
        return;
    }

    const Rgb16 fg = foreground16();
    paint_color[0] = fg.b;
    paint_color[1] = fg.g;
    paint_color[2] = fg.r;
    const c_kernel_brush params = brush ? brush->kernel_params() : c_kernel_brush();
    c_paper* paper = pic->get_paper();
    std::uint16_t coverage[TILE];
    // Without a selection the coverage is the same for each row, so it is filled once ahead of the
    // loops; with one, it is rebuilt from the mask for each row.
    if (!sel)
        std::fill(coverage, coverage + TILE, static_cast<std::uint16_t>(FULL16));
    // Runs over whole tiles without clipping to the picture's size, so the paper bitmap and the
    // selection mask must reach to the end of the last tile.
    for (int ty = 0; ty < pic->tiles_down; ++ty)
        for (int tx = 0; tx < pic->tiles_across; ++tx) {
            if (sel && !paper->tile_has_selection(tx, ty))
                continue;
            pic->store_paper_tile(tx, ty);
            for (int y = ty * TILE; y < ty * TILE + TILE; ++y) {
                if (sel) {
                    const unsigned char* s = sel->at(tx * TILE, y);
                    // Selection bytes are scaled to 16 bits, 255 becoming 65280; a byte of 0 gives
                    // coverage 0, which the kernels above treat as nothing to paint.
                    for (int i = 0; i < TILE; ++i)
                        coverage[i] = static_cast<std::uint16_t>(s[i] * 256u);
                }
                c_dab_row row;
                init_dab_row(&row, fg);
                row.coverage = coverage;
                row.cells = paper->bitmap->pixel(tx * TILE, y);
                row.count = TILE;
                row.x = tx * TILE;
                row.y = y;
                row.brush = &params;
                kernel(&row);
            }
        }
}

} // namespace paint
