#include "geometry/effect_runners.h"

#include "document/current_layer.h"
#include "document/edit_scope.h"
#include "document/picture.h"
#include "document/undo_paint.h"
#include "foundation/tool_ids.h"
#include "geometry/add_noise_effect.h"
#include "geometry/blur_effect.h"
#include "geometry/clouds_effect.h"
#include "geometry/surface_transfer.h"
#include "geometry/work_surface.h"
#include "raster/layer.h"
#include "raster/layer_storage.h"
#include "raster/tile_mgr.h"
#include "seams/app/app_seam.h"

namespace pdn {

namespace {

// A layer of pixels: not a folder or its end marker, no pen strokes.
bool plain_raster_layer(const paint::Layer* layer)
{
    return paint::Layer::can_flip(layer) && !layer->is_folder_end();
}

// Each tile takes the surface's pixels in a new buffer, which then changes places with the
// layer's: the record keeps the former content.  A buffer that cannot be had throws before its
// tile changes, so the layer never holds a half-written or emptied tile.
void write_tiles(paint::Pic* pic, paint::Layer* layer, const WorkSurface& surface)
{
    paint::UndoPaintData* record = pic->open_paint_record;
    record->layer = layer;
    auto* pool = layer->image->raster->pool();
    for (int ty = 0; ty < pic->tiles_down; ++ty)
        for (int tx = 0; tx < pic->tiles_across; ++tx) {
            paint::Tile* tile = layer->raster_tile(tx, ty);
            paint::Tile* fresh = record->tile_at(tx, ty);
            // The layer's kind and colour stay with the new pixels.
            fresh->kind = tile->kind;
            for (int i = 0; i < 3; ++i)
                fresh->color[i] = tile->color[i];
            pool->alloc_tile(fresh);
            copy_surface_into_tile(&surface, fresh, tx, ty);
            paint::exchange_tile_contents(fresh, tile);
            record->set_saved(tx, ty);
            pic->invalidate_tile(layer, tx, ty);
        }
}

// Steps 1 to 9 of every runner: `render` draws the destination from the source.
template <class Render>
void run_on_current_layer(Render render)
{
    paint::Pic* pic = get_active_pic();
    if (!pic)
        return;
    paint::Layer* layer = paint::current_layer_of(pic);
    if (!plain_raster_layer(layer))
        return;
    const int W = pic->tiles_across * 64, H = pic->tiles_down * 64;
    WorkSurface dst(W, H), src(W, H);
    const Rectangle rects[1] = {{0, 0, W, H}};
    // The edit opens first: it may merge a floating selection into the layer.
    paint::c_edit_scope edit(pic, get_active_canvas_view2(), paint::TOOL_PIXEL_OPERATION);
    copy_layer_to_surface(layer, &src);
    render(&dst, &src, rects);
    write_tiles(pic, layer, dst);
    edit.end();
}

} // namespace

void apply_clouds()
{
    CloudsEffect effect;
    effect.init();
    const CloudsEffectConfigToken token(250, 50, 0);
    run_on_current_layer([&](WorkSurface* dst, WorkSurface* src, const Rectangle* rects) {
        effect.render(&token, dst, src, rects, 0, 1);
    });
}

void apply_blur()
{
    BlurEffect effect;
    const AmountEffectConfigToken token(10);
    run_on_current_layer([&](WorkSurface* dst, WorkSurface* src, const Rectangle* rects) {
        effect.render(&token, dst, src, rects, 0, 1);
    });
}

void apply_add_noise()
{
    AddNoiseEffect effect;
    effect.init();
    const TwoAmountsConfigToken token(50, 50);
    run_on_current_layer([&](WorkSurface* dst, WorkSurface* src, const Rectangle* rects) {
        effect.render(&token, dst, src, rects, 0, 1);
    });
}

void run_clouds()
{
    apply_clouds();
}

} // namespace pdn
