// The pixel record and how it is applied.
//
// Applying is all or nothing: everything that can fail (the inverse record, mask grids, the
// layer's mask) is made before the first tile changes hands, and the exchange itself only
// moves buffers.
#include "document/undo_paint.h"

#include "document/paper.h"
#include "document/picture.h"
#include "foundation/params.h"
#include "raster/layer.h"
#include "raster/layer_storage.h"
#include "raster/tile.h"

#include <memory>

namespace paint {

namespace {

// The three marks of a tile whose layer content changed outside an edit: the canvas reloads
// it, the display recomposites it, and the layer's tile counts as changed.
void mark_exchanged(Pic& pic, Layer* layer, int tx, int ty)
{
    if (pic.paper)
        pic.paper->set_tile_state(tx, ty, PAPER_NOT_LOADED);
    pic.tile_info(tx, ty)->flags = 1;
    layer->set_tile_dirty(tx, ty, true);
}

// The inverse takes the layer tile's content and the layer tile the saved one's.
template <int S, int N>
void rotate_contents(t_tile<S, N>* inverse, t_tile<S, N>* layer_tile, t_tile<S, N>* saved)
{
    exchange_tile_contents(inverse, layer_tile);
    exchange_tile_contents(layer_tile, saved);
}

// The tile's pixels as plain bytes, 0 for a tile without pixels.
template <int S, int N>
struct plain_tile_pixels {
    explicit plain_tile_pixels(const t_tile<S, N>* tile) : reader(tile) {}
    unsigned char at(int i) const { return reader.pixels && i < reader.count ? reader.pixels[i] : 0; }
    t_tile_read<S, N> reader;
};

// Both tiles show the same: every pixel of the same alpha, and of the same colour where it is
// not transparent (the working canvas loads a transparent pixel's colour as white, so a tile
// written back keeps nothing of it).
bool shows_same(const Tile* a, const Tile* b)
{
    if (a->data && b->data && a->kind != b->kind)
        return false;
    const plain_tile_pixels<TILE_SIZE, PIXEL_BYTES> pa(a), pb(b);
    for (int p = 0; p < TILE_SIZE * TILE_SIZE; ++p) {
        const int base = p * PIXEL_BYTES;
        const unsigned char alpha = pa.at(base + PIXEL_BYTES - 1);
        if (alpha != pb.at(base + PIXEL_BYTES - 1))
            return false;
        for (int c = 0; alpha && c < PIXEL_BYTES - 1; ++c)
            if (pa.at(base + c) != pb.at(base + c))
                return false;
    }
    return true;
}

// The same mask values, a tile without buffer reading as the mask's default.
bool same_mask(const ScTile* a, const ScTile* b, unsigned char default_value)
{
    const plain_tile_pixels<TILE_SIZE, 1> pa(a), pb(b);
    for (int i = 0; i < TILE_SIZE * TILE_SIZE; ++i) {
        const unsigned char va = pa.reader.pixels ? pa.at(i) : default_value;
        const unsigned char vb = pb.reader.pixels ? pb.at(i) : default_value;
        if (va != vb)
            return false;
    }
    return true;
}

} // namespace

UndoPaintData::UndoPaintData(TileMgr* pool, int across, int down) : across_(across), down_(down)
{
    type = UNDO_PAINT;
    std::unique_ptr<Tiles> t(new Tiles(pool, across, down));
    flags = new_undo_flag_grid(across, down);
    tiles = t.release();
}

UndoPaintData::~UndoPaintData()
{
    delete flags;
    flags = nullptr;
    delete tiles;
    tiles = nullptr;
    delete mask_flags;
    mask_flags = nullptr;
    delete mask_tiles;
    mask_tiles = nullptr;
}

Tile* UndoPaintData::tile_at(int x, int y) const
{
    return tiles ? tiles->get_tile(x, y) : nullptr;
}

bool UndoPaintData::is_saved(int x, int y) const
{
    return x >= 0 && y >= 0 && x < across_ && y < down_ && flags->get(x, y) != 0;
}

void UndoPaintData::set_saved(int x, int y)
{
    flags->set(x, y, 1);
}

ScTile* UndoPaintData::mask_tile_at(int x, int y) const
{
    if (!mask_tiles)
        throw "error";
    return mask_tiles->get_tile(x, y);
}

bool UndoPaintData::is_mask_saved(int x, int y) const
{
    return mask_flags && x >= 0 && y >= 0 && x < across_ && y < down_ && mask_flags->get(x, y) != 0;
}

void UndoPaintData::set_mask_saved(int x, int y)
{
    mask_flags->set(x, y, 1);
}

void UndoPaintData::ensure_mask_grids(ScTileMgr* sc_pool)
{
    if (mask_tiles && mask_flags)
        return;
    std::unique_ptr<ScTiles> t(mask_tiles ? nullptr : new ScTiles(sc_pool, across_, down_));
    std::unique_ptr<c_int_grid> f(mask_flags ? nullptr : new_undo_flag_grid(across_, down_));
    if (t)
        mask_tiles = t.release();
    if (f)
        mask_flags = f.release();
}

int UndoPaintData::saved_count() const
{
    int n = 0;
    for (int i = 0; i < across_ * down_; ++i)
        n += flags->cells[i] != 0;
    return n;
}

int UndoPaintData::saved_mask_count() const
{
    if (!mask_flags)
        return 0;
    int n = 0;
    for (int i = 0; i < across_ * down_; ++i)
        n += mask_flags->cells[i] != 0;
    return n;
}

bool UndoPaintData::changes_nothing() const
{
    if (stroke || !layer)
        return false;
    for (int ty = 0; ty < down_; ++ty)
        for (int tx = 0; tx < across_; ++tx) {
            if (is_saved(tx, ty) && !shows_same(tile_at(tx, ty), layer->raster_tile(tx, ty)))
                return false;
            if (is_mask_saved(tx, ty) &&
                (!layer->mask || !same_mask(mask_tile_at(tx, ty), layer->mask->get_tile(tx, ty),
                                            layer->mask->default_value)))
                return false;
        }
    return true;
}

void UndoPaintData::idle(std::uint32_t deadline)
{
    if (!prm::compress_undo || !tiles || !tiles->tile_array())
        return;
    // Row by row until the deadline, compared wrap-safe.
    tiles->compress_until(deadline);
}

// ---- Applying ----------------------------------------------------------------------------------

UndoData* UndoPaintData::apply(Pic& pic)
{
    // Pending canvas tiles go into the layer before its tiles change hands, so that nothing
    // painted is lost and nothing can fail once the exchange has begun.
    pic.update();
    if (stroke) {
        // A stroke painted on a vector layer: its raster object and its list entry go, and
        // the inverse holds the stroke to paint it again.  The saved tiles are not used.
        return pic.do_redo_vector_stroke(layer, stroke);
    }
    std::unique_ptr<UndoPaintData> inverse(new UndoPaintData(pic.tile_mgr, pic.tiles_across, pic.tiles_down));
    inverse->layer = layer;
    if (!layer)
        return inverse.release();
    // Everything that allocates, before the first tile moves.
    if (has_mask_grids()) {
        ensure_mask_grids(pic.sc_tile_mgr);
        inverse->ensure_mask_grids(pic.sc_tile_mgr);
        if (!layer->mask)
            layer->mask = new LayerMask(layer);
    }
    // Folder and clipping composites above the layer follow through the tile revisions that
    // the marks raise.
    for (int ty = 0; ty < pic.tiles_down; ++ty)
        for (int tx = 0; tx < pic.tiles_across; ++tx)
            exchange_undo_tile(pic, tx, ty, inverse.get());
    return inverse.release();
}

void UndoPaintData::exchange_undo_tile(Pic& pic, int tx, int ty, UndoPaintData* inverse)
{
    if (has_mask_grids() || inverse->has_mask_grids()) {
        ensure_mask_grids(pic.sc_tile_mgr);
        inverse->ensure_mask_grids(pic.sc_tile_mgr);
        if (!layer->mask)
            layer->mask = new LayerMask(layer);
    }
    if (is_mask_saved(tx, ty)) {
        rotate_contents(inverse->mask_tiles->get_tile(tx, ty), layer->mask->get_tile(tx, ty),
                        mask_tiles->get_tile(tx, ty));
        inverse->set_mask_saved(tx, ty);
        mark_exchanged(pic, layer, tx, ty);
    }
    if (is_saved(tx, ty)) {
        rotate_contents(inverse->tile_at(tx, ty), layer->raster_tile(tx, ty), tile_at(tx, ty));
        inverse->set_saved(tx, ty);
        mark_exchanged(pic, layer, tx, ty);
    }
}

} // namespace paint
