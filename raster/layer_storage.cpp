/*
 * Stores a layer's painted tiles, vector objects and mask, and keeps the tile the compositor reads
 * in step with them. A change enters through set_tile_dirty, which flags the tile's record and
 * hands over to the layer's node, whose mark_tile flags the same tile in the layers above.
 * Layer::compose_tile later reads that flag and merges objects and raster pixels into the composed
 * grid, or drops a composed tile that no object touches. Content bounds run this merge over the
 * whole grid before they measure. The byte routines in the middle give equal results from their
 * vector and scalar loops, so either may finish a row.
 */
#include "raster/layer_storage.h"

#include "seams/app/app_seam.h"
#include "foundation/params.h"
#include "platform/mmsystem.h"
#include "raster/blend.h"
#include "raster/image_object.h"
#include "raster/layer.h"
#include "raster/layer_node.h"
#include "raster/pic_base.h"
#include "raster/tile_transfer.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace paint {

namespace {

// The application's colour pool; the picture's before the application has made one.
TileMgr* colour_pool(const Layer* layer)
{
    if (TileMgr* pool = get_tile_mgr())
        return pool;
    // Null when there is no layer or it belongs to no picture.
    return layer && layer->pic ? layer->pic->tile_mgr : nullptr;
}

ScTileMgr* sc_pool(const Layer* layer)
{
    // The order is the reverse of colour_pool: the picture's own one-channel pool wins, and the
    // application's is the fallback.
    if (layer && layer->pic && layer->pic->sc_tile_mgr)
        return layer->pic->sc_tile_mgr;
    return get_sc_tile_mgr();
}

// Red, green, blue, alpha of one tile pixel.
void tile_pixel_rgba(const unsigned char* p, unsigned char* out)
{
    // Four-byte pixels are stored blue first, so red and blue change places here. Otherwise the
    // first byte is a grey that fills all three colours, and the last byte is the alpha.
    if (PIXEL_BYTES == 4) {
        out[0] = p[2];
        out[1] = p[1];
        out[2] = p[0];
        out[3] = p[3];
    } else {
        out[0] = out[1] = out[2] = p[0];
        out[3] = p[PIXEL_BYTES - 1];
    }
}

} // namespace

// --- Tile records --------------------------------------------------------------------------------

LayerTilesInfo::LayerTilesInfo(int across, int down) : t_tile_info(across, down, true) {}
LayerTilesInfo::~LayerTilesInfo() = default;

// --- Pixel store ---------------------------------------------------------------------------------

LayerImage::LayerImage(Layer* owner, int across, int down) : composed(nullptr), raster(nullptr), layer(owner)
{
    TileMgr* pool = colour_pool(owner);
    composed = new Tiles(pool, across, down);
    // When the second grid cannot be made, the destructor does not run, because the object was
    // never fully constructed. The first grid has to be deleted here or it would leak.
    try {
        raster = new Tiles(pool, across, down);
    } catch (...) {
        delete composed;
        throw;
    }
}

LayerImage::~LayerImage()
{
    delete composed;
    delete raster;
    delete_all(objects);
}

void LayerImage::resize(int width, int height)
{
    const int across = PicBase::tiles_for(width);
    const int down = PicBase::tiles_for(height);
    // The raster grid is checked before anything is replaced, so a throw leaves the image as it
    // was.
    if (raster->across() != across || raster->down() != down)
        throw "error";
    if (composed->across() != across || composed->down() != down) {
        // The new grid is made before the old one goes, so a failed allocation leaves `composed`
        // pointing at a live grid. It keeps the pool but none of the composed tiles.
        Tiles* fresh = new Tiles(composed->pool(), across, down);
        delete composed;
        composed = fresh;
    }
}

bool LayerImage::objects_touch_tile(int tx, int ty) const
{
    for (int i = 0; i < objects.size(); ++i)
        if (image_object_touches_tile(objects.at(i), tx, ty))
            return true;
    return false;
}

bool LayerImage::tile_has_content(int tx, int ty) const
{
    // Asks the raster grid and the objects directly, so the answer does not depend on the composed
    // tiles being up to date.
    return tile_has_data(raster->find_tile(tx, ty)) || objects_touch_tile(tx, ty);
}

int LayerImage::combine_low(int a, int b) const
{
    // A negative bound means that grid is empty and must not win the comparison: -1 and 3 give 3,
    // 5 and 3 give 3, and only two empty grids give a negative result.
    if (a < 0)
        return b;
    if (b < 0)
        return a;
    return a < b ? a : b;
}

int LayerImage::combine_high(int a, int b) const
{
    // The larger bound already beats a -1, but the tests keep the same rule as combine_low: an
    // empty grid has no say, and two empty grids stay negative.
    if (a < 0)
        return b;
    if (b < 0)
        return a;
    return a > b ? a : b;
}

int LayerImage::content_top()
{
    // The composed grid may lag behind the objects, so it is rebuilt before its used rows are
    // read. Both grids count, because a tile without objects has pixels only in the raster grid.
    layer->compose_all();
    return combine_low(raster->first_used_row(), composed->first_used_row());
}

int LayerImage::content_left()
{
    layer->compose_all();
    return combine_low(raster->first_used_column(), composed->first_used_column());
}

int LayerImage::content_bottom()
{
    layer->compose_all();
    return combine_high(raster->last_used_row(), composed->last_used_row());
}

int LayerImage::content_right()
{
    layer->compose_all();
    return combine_high(raster->last_used_column(), composed->last_used_column());
}

// --- Mask ----------------------------------------------------------------------------------------

LayerMask::LayerMask(Layer* owner)
    : tiles(new ScTiles(sc_pool(owner), owner ? owner->image->raster->across() : 0,
                        owner ? owner->image->raster->down() : 0)),
      layer(owner)
{
}

LayerMask::~LayerMask()
{
    delete tiles;
}

// --- Opacity and mask weights -----------------------------------------------------------------

void map_bytes(const std::uint8_t* table, std::uint8_t* out, const std::uint8_t* src, int step, int n)
{
    // With a step of 4, bytes 0, 4, 8 and so on of src land in out[0], out[1], out[2]. Each write
    // falls at or before the byte just read, so out may be src itself.
    for (int i = 0; i < n; ++i)
        out[i] = table[src[i * step]];
}

namespace {

#ifdef __SSE2__
// bytes * scale / 255 truncated on words holding bytes: (x + 1) * 257 >> 16 is x / 255
// truncated for every x up to 255 * 255, as div255 is.
inline __m128i scaled_words(__m128i bytes, __m128i scale)
{
    // Both factors must be at most 255: the largest product, 65025, still fits an unsigned word,
    // and so does the 1 added to it. For x = 254, 255 * 257 = 65535 shifts down to 0; for x = 255,
    // 256 * 257 = 65792 gives 1.
    const __m128i x = _mm_mullo_epi16(bytes, scale);
    return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_set1_epi16(257));
}

// The sixteen bytes at src, src + step, ... in the low bytes of two vectors of words; reads
// up to step - 1 bytes past the last of them.
template <int Step>
inline void spread_bytes(const std::uint8_t* src, __m128i& lo, __m128i& hi)
{
    const __m128i byte = _mm_set1_epi16(0xFF);
    if constexpr (Step == 1) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        lo = _mm_unpacklo_epi8(v, _mm_setzero_si128());
        hi = _mm_unpackhi_epi8(v, _mm_setzero_si128());
    } else if constexpr (Step == 2) {
        // Each 16-bit word holds a wanted byte in its low half and a neighbour in its high half;
        // the mask clears the neighbour.
        lo = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src)), byte);
        hi = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16)), byte);
    } else {
        static_assert(Step == 4);
        const __m128i dword = _mm_set1_epi32(0xFF);
        const auto at = [&](int k) {
            return _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16 * k)),
                                 dword);
        };
        // The pack saturates as signed, which changes nothing here because the masked values are
        // at most 255. It keeps the order, so lo holds samples 0 to 7 and hi 8 to 15.
        lo = _mm_packs_epi32(at(0), at(1));
        hi = _mm_packs_epi32(at(2), at(3));
    }
}

// The whole steps of scale_bytes; returns the count done.  A step's last read ends before the
// next byte to map, so only steps with a byte after them run here.
template <int Step>
int scale_bytes_sse2(int scale, std::uint8_t* out, const std::uint8_t* src, int n)
{
    const __m128i k = _mm_set1_epi16(static_cast<short>(scale));
    int i = 0;
    // The comparison is strict because of the bytes read past the last sample. With n = 16 no step
    // runs and the caller's scalar loop does all sixteen; with n = 17 one step runs and one byte
    // is left over.
    for (; i + 16 < n; i += 16) {
        __m128i lo, hi;
        spread_bytes<Step>(src + i * Step, lo, hi);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_packus_epi16(scaled_words(lo, k), scaled_words(hi, k)));
    }
    return i;
}
#endif

} // namespace

void mask_alphas(unsigned char* dst, const unsigned char* src, const unsigned char* mask, int n)
{
    static_assert(PIXEL_BYTES == 4 || PIXEL_BYTES == 2);
    // Whole pixels are read here, never bytes beyond pixel n - 1, so the vector loop may also take
    // the last sixteen, unlike the one in scale_bytes_sse2.
    int i = 0;
#ifdef __SSE2__
    // Sixteen pixels a step: their alphas and mask bytes in words, a m / 255 as scale_bytes
    // works it out, the results back into the pixels' alpha bytes.
    for (; i + 16 <= n; i += 16) {
        const __m128i m8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + i));
        const __m128i m16[2] = {_mm_unpacklo_epi8(m8, _mm_setzero_si128()),
                                _mm_unpackhi_epi8(m8, _mm_setzero_si128())};
        const auto* sp = reinterpret_cast<const __m128i*>(src + static_cast<std::ptrdiff_t>(i) * PIXEL_BYTES);
        auto* dp = reinterpret_cast<__m128i*>(dst + static_cast<std::ptrdiff_t>(i) * PIXEL_BYTES);
        for (int h = 0; h < 2; ++h) {
            if constexpr (PIXEL_BYTES == 4) {
                // Eight pixels in two vectors, the alpha in each one's top byte.
                const __m128i p0 = _mm_loadu_si128(sp + 2 * h), p1 = _mm_loadu_si128(sp + 2 * h + 1);
                // Shifting by 24 leaves each alpha alone in its 32-bit lane, and packing lines the
                // eight up with the eight mask words of this half.
                const __m128i a = scaled_words(
                    _mm_packs_epi32(_mm_srli_epi32(p0, 24), _mm_srli_epi32(p1, 24)), m16[h]);
                const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
                // The scaled alphas are widened back to 32 bits, the low four for the first vector
                // and the high four for the second, then moved to the top byte beside the
                // untouched colour.
                _mm_storeu_si128(dp + 2 * h, _mm_or_si128(_mm_and_si128(p0, colour),
                                                          _mm_slli_epi32(_mm_unpacklo_epi16(a, _mm_setzero_si128()), 24)));
                _mm_storeu_si128(dp + 2 * h + 1, _mm_or_si128(_mm_and_si128(p1, colour),
                                                              _mm_slli_epi32(_mm_unpackhi_epi16(a, _mm_setzero_si128()), 24)));
            } else {
                // Eight pixels in one vector, the alpha in each one's second byte.
                const __m128i p = _mm_loadu_si128(sp + h);
                const __m128i a = scaled_words(_mm_srli_epi16(p, 8), m16[h]);
                _mm_storeu_si128(dp + h, _mm_or_si128(_mm_and_si128(p, _mm_set1_epi16(0x00FF)), _mm_slli_epi16(a, 8)));
            }
        }
    }
#endif
    // Finishes the pixels left over, or does the whole row without SSE2. An alpha of 200 under a
    // mask byte of 128 gives 25600 / 255, truncated to 100.
    for (; i < n; ++i) {
        const unsigned char* s = src + static_cast<std::ptrdiff_t>(i) * PIXEL_BYTES;
        unsigned char* d = dst + static_cast<std::ptrdiff_t>(i) * PIXEL_BYTES;
        for (int c = 0; c < PIXEL_BYTES - 1; ++c)
            d[c] = s[c];
        d[PIXEL_BYTES - 1] = static_cast<unsigned char>(div255(s[PIXEL_BYTES - 1] * mask[i]));
    }
}

void scale_bytes(int scale, std::uint8_t* out, const std::uint8_t* src, int step, int n)
{
    // Stays 0 for a step with no vector version, so the scalar loop then does the whole row.
    // Otherwise that loop goes on from the count already done, with the same truncation.
    int i = 0;
#ifdef __SSE2__
    if (step == 1)
        i = scale_bytes_sse2<1>(scale, out, src, n);
    else if (step == 2)
        i = scale_bytes_sse2<2>(scale, out, src, n);
    else if (step == 4)
        i = scale_bytes_sse2<4>(scale, out, src, n);
#endif
    for (; i < n; ++i)
        out[i] = static_cast<std::uint8_t>(src[i * step] * scale / 255);
}

void map_bytes_strided(const std::uint8_t* table, std::uint8_t* out, const std::uint8_t* src, int step,
                       int n)
{
    // Bytes between the strides are left alone, so one channel of a pixel row can be mapped in
    // place by passing the same pointer twice.
    for (int i = 0; i < n; ++i)
        out[i * step] = table[src[i * step]];
}

// --- Layer: pixels and mask ----------------------------------------------------------------------

void Layer::get_pixel(unsigned char* out, int x, int y) const
{
    // Outside the picture the result is transparent black, while an empty place inside it reads as
    // transparent white further down.
    if (!pic || !pic->contains(x, y)) {
        out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
    // Pixel (130, 70) lies in tile (2, 1) at offset (2, 6).
    const int tx = x / 64, ty = y / 64;
    const Tile* t = visible_tile(tx, ty);
    if (!tile_has_data(t))
        t = raster_tile(tx, ty);
    c_tile_reader r(t);
    if (!r.pixels) {
        out[0] = out[1] = out[2] = 255;
        out[3] = 0;
        return;
    }
    tile_pixel_rgba(r.pixel(x % 64, y % 64), out);
}

int Layer::mask_value(int x, int y) const
{
    // Without a mask, or outside the picture, the pixel counts as fully unmasked.
    if (!mask || !pic || !pic->contains(x, y))
        return 255;
    c_sc_tile_reader r(mask->tiles->find_tile(x / 64, y / 64));
    if (!r.pixels)
        return mask->default_value;
    return *r.pixel(x % 64, y % 64);
}

Tile* Layer::apply_mask_to_tile(Tile* tile, int tx, int ty, Tile* scratch) const
{
    // The result is either the tile passed in or `scratch`, so the caller must go on with the
    // returned pointer. `scratch` is left untouched whenever the tile itself comes back.
    if (!mask || !tile_has_data(tile))
        return tile;
    const ScTile* m = mask->tiles->find_tile(tx, ty);
    TileMgr* pool = pic && pic->tile_mgr ? pic->tile_mgr : get_tile_mgr();
    if (!tile_has_data(m)) {
        // With no mask pixels here, the default value decides for the whole tile: zero clears it,
        // and any other value passes it through unscaled.
        if (mask->default_value != 0)
            return tile;
        pool->alloc_tile(scratch);
        c_tile_access w(scratch);
        w.fill(0);
        return scratch;
    }
    pool->alloc_tile(scratch);
    c_tile_reader src(tile);
    c_sc_tile_reader mr(m);
    c_tile_access w(scratch);
    if (!src.pixels || !mr.pixels || !w.pixels)
        return scratch;
    mask_alphas(w.pixels, src.pixels, mr.pixels, Tile::PIXELS);
    return scratch;
}

// --- Layer: per-tile records ---------------------------------------------------------------------

void Layer::set_tile_dirty(int tx, int ty, bool flag)
{
    // The layer's own record is flagged first, and a position outside the grid ends the matter
    // there. The node then raises the revision in this layer and carries the change to the layers
    // above; a layer without a node only gets its record updated.
    if (note_tile_changed(tx, ty, flag) && node)
        node->mark_tile(tx, ty, flag);
}

bool Layer::note_tile_changed(int tx, int ty, bool flag)
{
    // The record lookup does not check coordinates, so this test has to come first. The lookup may
    // also allocate the layer's records, which are not made until a first change.
    if (!has_tile(tx, ty))
        return false;
    LayerTileInfo& rec = tile_info(tx, ty);
    // A false flag resets the mark, after which compose_tile leaves the composed tile as it
    // stands. The thumbnail state is reset only by a true flag.
    rec.changed = flag ? 1 : 0;
    if (flag) {
        rec.thumbnail_stamp = 0;
        thumbnail_level = 0;
    }
    return true;
}

// --- Layer: composed tiles -----------------------------------------------------------------------

Tile* Layer::compose_tile(int tx, int ty)
{
    // Reads only until the tile needs building: an empty layer makes no records here.
    Tile* raster = image->raster->find_tile(tx, ty);
    if (!has_tile(tx, ty))
        return raster;
    // A grid that has made no records gives null, which counts as unchanged. The flag is read but
    // not cleared here, so a changed tile under an object is rebuilt on every call.
    const LayerTileInfo* info = tiles_info->find(tx, ty);
    if (info && info->changed) {
        if (image->objects_touch_tile(tx, ty)) {
            Tile* composed = image->composed->get_tile(tx, ty);
            auto* pool = image->composed->pool();
            if (!composed->data)
                pool->alloc_tile(composed);
            {
                c_tile_access w(composed);
                // The tile may still hold the previous composite, so it is cleared before the
                // objects are drawn into it. The inner block ends this access before the objects
                // work on the same tile.
                w.fill(0);
            }
            for (int i = 0; i < image->objects.size(); ++i)
                ImageObject::compose_tile(pool, composed, composed, tx, ty, image->objects.at(i));
            // The raster pixels are merged in place after all the objects; a tile with nothing
            // painted on it keeps the objects alone.
            c_tile_reader r(raster);
            if (r.pixels) {
                c_tile_access w(composed);
                over_row(w.pixels, w.pixels, r.pixels, Tile::PIXELS);
            }
        } else if (Tile* composed = image->composed->find_tile(tx, ty); tile_has_data(composed)) {
            // No object touches the tile any more, so its old composite is freed and the raster
            // tile stands for it again.
            image->composed->pool()->free_tile(composed);
        }
    }
    // Null only when neither grid has records: a layer without any content.
    Tile* composed = image->composed->find_tile(tx, ty);
    // A composed tile with pixels wins, then the raster tile. Without a raster tile, the composed
    // one is returned even if it has no data.
    return tile_has_data(composed) || !raster ? composed : raster;
}

void Layer::compose_all()
{
    // Run for its effect on the composed grid; the returned tiles are not needed.
    for (int ty = 0; ty < image->composed->down(); ++ty)
        for (int tx = 0; tx < image->composed->across(); ++tx)
            compose_tile(tx, ty);
}

// --- Layer: size and memory ----------------------------------------------------------------------

void Layer::resize(int width, int height)
{
    // Goes first because it throws when the raster grid does not have the new size yet.
    image->resize(width, height);
    tiles_info->resize(width, height);
}

void Layer::idle_compress(DWORD deadline)
{
    // With this setting off, the layer being worked on keeps its tiles as they are, and its byte
    // counts are not refreshed either.
    if (!prm::compress_active_layer && pic && pic->current_layer == this)
        return;
    if (!prm::compress_layers)
        return;
    Tiles* grid = image->raster;
    // The counts cover the raster grid only and are taken before this run compresses anything, so
    // they show the state that earlier runs left.
    raw_bytes = 0;
    stored_bytes = 0;
    for (int ty = 0; ty < grid->down(); ++ty)
        for (int tx = 0; tx < grid->across(); ++tx) {
            const Tile* t = grid->find_tile(tx, ty);
            if (tile_has_data(t)) {
                raw_bytes += Tile::RAW_SIZE;
                stored_bytes += t->size;
            }
        }
    // Compression is spare-time work: memory too short for it leaves the rest raw.
    try {
        grid->compress_until(deadline);
        for (int i = 0; i < image->objects.size(); ++i) {
            // The deadline is tested before each object, so a late run stops between objects and
            // leaves the rest for another call.
            if (time_passed(timeGetTime(), deadline))
                return;
            if (Tiles* tiles = image->objects.at(i)->tiles)
                tiles->compress_until(deadline);
        }
    } catch (const qv_bad_alloc&) {
    }
}

// --- Image objects -------------------------------------------------------------------------------

bool image_object_has_pixel_tile(const ImageObject* object, int x, int y)
{
    return object && tile_has_data(object->tile_at_pixel(x, y));
}

bool image_object_touches_tile(const ImageObject* object, int tx, int ty)
{
    // For tile (2, 1) the corners tested are (128, 64), (191, 64), (128, 127) and (191, 127).
    const int x0 = 64 * tx, y0 = 64 * ty;
    return image_object_has_pixel_tile(object, x0, y0) ||
           image_object_has_pixel_tile(object, x0 + 63, y0) ||
           image_object_has_pixel_tile(object, x0, y0 + 63) ||
           image_object_has_pixel_tile(object, x0 + 63, y0 + 63);
}

void image_object_pixel(const ImageObject* object, unsigned char* out, int x, int y)
{
    const Tile* t = object ? object->tile_at_pixel(x, y) : nullptr;
    c_tile_reader r(t);
    if (!r.pixels) {
        out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
    // The object has its own tile grid starting at its origin, so the offset is taken relative to
    // it: with the object at x = 10, picture column 80 is column 70 % 64 = 6 of its tile.
    tile_pixel_rgba(r.pixel((x - object->x) % 64, (y - object->y) % 64), out);
}

// --- Bitmaps into layers -------------------------------------------------------------------------

Layer* copy_dib24_to_layer(const c_dib24_base* dib, CLayer* layer, int x, int y, int width, int height,
                           int src_x, int src_y)
{
    // A null pointer or a CLayer that is not a Layer gives null, and nothing is copied.
    Layer* l = dynamic_cast<Layer*>(layer);
    if (!l)
        return nullptr;
    Tiles* grid = l->image->raster;
    // Only the raster grid is written. This function does not call set_tile_dirty, so the composed
    // tiles and the folders above do not learn of the new pixels from it.
    copy_dib24_to_tiles(grid->pool(), grid, x, y, width, height, dib, src_x, src_y);
    return l;
}

Layer* copy_dib32_to_layer(const c_dib32b_base* dib, CLayer* layer, int x, int y, int width, int height,
                           int src_x, int src_y, bool keep_alpha)
{
    Layer* l = dynamic_cast<Layer*>(layer);
    if (!l)
        return nullptr;
    Tiles* grid = l->image->raster;
    // Works as the 24-bit copy does, with `keep_alpha` handed on to the tile copy.
    copy_dib32_to_tiles(grid->pool(), grid, x, y, width, height, dib, src_x, src_y, keep_alpha);
    return l;
}

Layer* copy_gray_to_layer(const c_dib8b_base* dib, CLayer* layer, int x, int y, int width, int height,
                          int src_x, int src_y)
{
    Layer* l = dynamic_cast<Layer*>(layer);
    if (!l)
        return nullptr;
    // The grey source also goes to the colour raster grid, not to the layer's mask.
    Tiles* grid = l->image->raster;
    copy_gray_to_tiles(grid->pool(), grid, x, y, width, height, dib, src_x, src_y);
    return l;
}

} // namespace paint
