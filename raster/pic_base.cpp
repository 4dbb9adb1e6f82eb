/*
 * Sets up a picture's size in pixels and tiles, a negative length counting as zero, and borrows
 * both pools.
 */
#include "raster/pic_base.h"

#include "seams/app/app_seam.h"

namespace paint {

PicBase::PicBase(TileMgr* pool, int w, int h)
    : width(w > 0 ? w : 0), height(h > 0 ? h : 0), tiles_across(tiles_for(w)),
      tiles_down(tiles_for(h)), tile_mgr(pool), sc_tile_mgr(get_sc_tile_mgr())
{
}

PicBase::~PicBase() = default;

void PicBase::invalidate_tile(Layer*, int, int)
{
}

} // namespace paint
