#include "formats/psd_reader.h"

#include "formats/psd_tasks.h"

#include "formats/blend/blend_names.h"
#include "seams/app/show_message.h"
#include "document/alpha_channel.h"
#include "document/picture.h"
#include "foundation/edition.h"
#include "foundation/stream.h"
#include "foundation/strings.h"
#include "platform/mmsystem.h"
#include "raster/blend.h"
#include "raster/layer.h"
#include "raster/layer_storage.h"
#include "raster/tile_mgr.h"
#include "raster/tiles.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace paint {

namespace {

constexpr int T = TILE_SIZE;

// The part of tile (tx, ty) that a rectangle covers, in picture pixels; false when none.
bool tile_overlap(const psd_rect& r, int tx, int ty, int& x0, int& y0, int& x1, int& y1)
{
    long long left = std::max<long long>(r.left, static_cast<long long>(tx) * T);
    long long top = std::max<long long>(r.top, static_cast<long long>(ty) * T);
    long long right = std::min<long long>(r.right, static_cast<long long>(tx + 1) * T);
    long long bottom = std::min<long long>(r.bottom, static_cast<long long>(ty + 1) * T);
    if (left >= right || top >= bottom)
        return false;
    x0 = static_cast<int>(left);
    y0 = static_cast<int>(top);
    x1 = static_cast<int>(right);
    y1 = static_cast<int>(bottom);
    return true;
}

// One row of n pixels from the rows of the channels (alpha, red or grey, green, blue) into
// picture pixels; returns the OR of the alpha bytes.
//   colour: px = (blue, green, red, alpha)    grey: px = (grey, alpha)
unsigned char interleave_row(const unsigned char* const row[4], int n, unsigned char* px)
{
    const unsigned char* a = row[0];
    const unsigned char* r = row[1];
    int k = 0;
    unsigned char any = 0;
#if QV_GRAY
#if defined(__SSE2__)
    __m128i seen = _mm_setzero_si128();
    for (; k + 16 <= n; k += 16) {
        const __m128i vr = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + k));
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(px + 2 * k), _mm_unpacklo_epi8(vr, va));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(px + 2 * k + 16), _mm_unpackhi_epi8(vr, va));
        seen = _mm_or_si128(seen, va);
    }
    any = _mm_movemask_epi8(_mm_cmpeq_epi8(seen, _mm_setzero_si128())) != 0xFFFF ? 1 : 0;
#endif
    for (; k < n; ++k) {
        px[2 * k] = r[k];
        px[2 * k + 1] = a[k];
        any |= a[k];
    }
#else
    const unsigned char* g = row[2];
    const unsigned char* b = row[3];
#if defined(__SSE2__)
    __m128i seen = _mm_setzero_si128();
    for (; k + 16 <= n; k += 16) {
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k));
        const __m128i vg = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g + k));
        const __m128i vr = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + k));
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k));
        const __m128i bg_lo = _mm_unpacklo_epi8(vb, vg);
        const __m128i bg_hi = _mm_unpackhi_epi8(vb, vg);
        const __m128i ra_lo = _mm_unpacklo_epi8(vr, va);
        const __m128i ra_hi = _mm_unpackhi_epi8(vr, va);
        __m128i* out = reinterpret_cast<__m128i*>(px + 4 * k);
        _mm_storeu_si128(out, _mm_unpacklo_epi16(bg_lo, ra_lo));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(bg_lo, ra_lo));
        _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(bg_hi, ra_hi));
        _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(bg_hi, ra_hi));
        seen = _mm_or_si128(seen, va);
    }
    any = _mm_movemask_epi8(_mm_cmpeq_epi8(seen, _mm_setzero_si128())) != 0xFFFF ? 1 : 0;
#endif
    for (; k < n; ++k) {
        px[4 * k] = b[k];
        px[4 * k + 1] = g[k];
        px[4 * k + 2] = r[k];
        px[4 * k + 3] = a[k];
        any |= a[k];
    }
#endif
    return any;
}

} // namespace

PsdLoader::PsdLoader(TileMgr* pool, c_read_stream* in) : PsdFileReader(in), pool_(pool) {}

PsdLoader::~PsdLoader()
{
    delete picture_;
}

Pic* PsdLoader::take_picture()
{
    Pic* p = picture_;
    picture_ = nullptr;
    return p;
}

void PsdLoader::unsupported_mode()
{
    show_toolkit_message("対応していないモード", "ファイルオープンエラー", 0);
}

void PsdLoader::on_header()
{
    delete picture_;
    picture_ = nullptr;
    picture_ = new Pic(pool_, width, height);
}

void PsdLoader::on_layer_records()
{
    Pic* pic = picture_;
    if (has_resolution) {
        pic->xres_fix = xres_fix;
        pic->hres_unit = hres_unit;
        pic->width_unit = width_unit;
        pic->yres_fix = yres_fix;
        pic->vres_unit = vres_unit;
        pic->height_unit = height_unit;
    }
    for (int i = 0; i < layer_count(); ++i) {
        const psd_layer_record& r = layers[static_cast<std::size_t>(i)];
        Layer* layer = pic->layers->insert_new_layer(i);
        layer->name = r.name;
        blend_key_from_name(layer, r.blend_name);
        if (!layer->blend_func)
            layer->blend_key = r.blend_key;  // 'fsub' and 'sub ' are both subtract
        layer->opacity = static_cast<std::uint8_t>(r.opacity);
        layer->update_opacity_table();
        layer->group_prev = r.clipped ? 1 : 0;
        layer->visible = r.visible ? 1 : 0;
        layer->preserve_transparency = r.preserve_transparency ? 1 : 0;
        layer->section = r.section;
        // A folder is pass-through when its section block says so (other programs leave
        // 'norm' in the record then); the flag and the key go together.
        if (r.pass_through)
            layer->blend_key = BLEND_PASS;
        layer->pass_through = layer->blend_key == BLEND_PASS ? 1 : 0;
        if (r.kind) {
            unsigned char kind[4] = {static_cast<unsigned char>(r.kind), 0, 0, 0};
            layer->set_kind(kind);
        }
        if (r.has_color)
            layer->set_color(Rgb(r.color[0], r.color[1], r.color[2]));
        for (const auto& block : r.extra) {
            auto* e = new LayerExtraData;
            e->data = static_cast<unsigned char*>(std::malloc(block.size()));
            if (!e->data) {
                delete e;
                throw qv_bad_alloc();
            }
            std::memcpy(e->data, block.data(), block.size());
            e->size = static_cast<std::int32_t>(block.size());
            layer->extra.push_back(e);
        }
    }
    pic->rebuild_layer_tree();
    progress_.start_count(layer_count());
}

void PsdLoader::on_layer_progress(int index, bool done)
{
    if (!done)
        progress_.set_text(layers[static_cast<std::size_t>(index)].name);
    else
        progress_.step();
}

void PsdLoader::layer_data_read(int index, psd_layer_record& record, const std::function<void()>& read_next)
{
    // The channels are decoded band by band straight into the tiles: no whole planes.  The
    // next layer's data is read during the first batch, or after the tiles when none runs.
    read_next_ = read_next;
    channels_to_tiles(index, record);
    if (read_next_) {
        std::function<void()> next;
        next.swap(read_next_);
        next();
    }
}

void PsdLoader::run_tile_rows(int rows, const std::function<void(int)>& row)
{
    if (!read_next_) {
        run_psd_tasks(rows, row);
        return;
    }
    std::function<void()> next;
    next.swap(read_next_);
    std::exception_ptr read_failure;
    // Index 0 is the read: the pool hands out the lowest indexes first.
    run_psd_tasks(rows + 1, [&](int i) {
        if (i > 0) {
            row(i - 1);
            return;
        }
        try {
            next();
        } catch (...) {
            read_failure = std::current_exception();
        }
    });
    if (read_failure)
        std::rethrow_exception(read_failure);
}

void PsdLoader::channels_to_tiles(int index, psd_layer_record& record)
{
    Layer* layer = picture_->layer_at(index);
    // Only the tiles the rectangles overlap are visited: an empty layer costs nothing here.
    // Tile buffers are taken from the pools on this thread; the bands, one a tile row and
    // several at once on the worker pool, decode their rows and fill their tiles; tiles left
    // without pixels go back to the pools here afterwards.
    int tx0, ty0, tx1, ty1;
    bool loaded = false;
    if (tile_span(record.rect, tx0, ty0, tx1, ty1)) {
        loaded = true;
        c_band_tiles<Tile> band(tx0, ty0, tx1, ty1);
        for (int ty = ty0; ty < ty1; ++ty)
            for (int tx = tx0; tx < tx1; ++tx) {
                Tile* tile = layer->raster_tile(tx, ty);
                if (!tile)
                    continue;
                if (!tile->data)
                    layer->image->raster->pool()->alloc_tile(tile);
                else if (tile->encoding != TILE_RAW)
                    debug_print_line("!");
                band.at(tx, ty) = tile;
            }
        run_tile_rows(ty1 - ty0, [&](int row) { layer_tile_from_channels(record, band, ty0 + row); });
        for (std::size_t i = 0; i < band.tiles.size(); ++i)
            if (band.tiles[i] && !band.keep[i])
                layer->image->raster->pool()->free_tile(band.tiles[i]);
    }

    if (record.slot_mask >= 0 && record.has_mask) {
        auto* mask = new LayerMask(layer);
        layer->mask = mask;
        mask->default_value = static_cast<std::uint8_t>(record.mask.default_color);
        mask->disabled = (record.mask.flags & PSD_MASK_DISABLED) ? 1 : 0;
        mask->inverted = (record.mask.flags & PSD_MASK_INVERTED) ? 1 : 0;
        const psd_channel_data& data = record.channel(record.slot_mask)->data;
        if (data.has_rows() && tile_span(data.rect, tx0, ty0, tx1, ty1)) {
            c_band_tiles<ScTile> band(tx0, ty0, tx1, ty1);
            for (int ty = ty0; ty < ty1; ++ty)
                for (int tx = tx0; tx < tx1; ++tx) {
                    ScTile* tile = mask->get_tile(tx, ty);
                    if (!tile)
                        continue;
                    if (!tile->data)
                        mask->tiles->pool()->alloc_tile(tile);
                    band.at(tx, ty) = tile;
                }
            run_tile_rows(ty1 - ty0, [&](int row) { mask_tile_from_channel(data, mask->default_value, band, ty0 + row); });
            // A tile holding only the default reads as the default without a buffer.
            for (std::size_t i = 0; i < band.tiles.size(); ++i)
                if (band.tiles[i] && !band.keep[i])
                    mask->tiles->pool()->free_tile(band.tiles[i]);
        }
        loaded = true;
    }
    record.release_planes();
    // A layer that received nothing has no tile to recomposite.
    if (loaded)
        picture_->invalidate_layer(layer);
}

bool PsdLoader::tile_span(const psd_rect& r, int& tx0, int& ty0, int& tx1, int& ty1) const
{
    if (r.empty())
        return false;
    auto clamp = [](long long v, int hi) { return static_cast<int>(std::max(0LL, std::min<long long>(v, hi))); };
    tx0 = clamp(static_cast<long long>(r.left) / T - (r.left < 0 ? 1 : 0), picture_->tiles_across);
    ty0 = clamp(static_cast<long long>(r.top) / T - (r.top < 0 ? 1 : 0), picture_->tiles_down);
    tx1 = clamp((static_cast<long long>(r.right) + T - 1) / T, picture_->tiles_across);
    ty1 = clamp((static_cast<long long>(r.bottom) + T - 1) / T, picture_->tiles_down);
    return tx0 < tx1 && ty0 < ty1;
}

void PsdLoader::layer_tile_from_channels(psd_layer_record& record, c_band_tiles<Tile>& band, int ty) const
{
    const psd_rect& rect = record.rect;
    const int y0 = std::max(rect.top, ty * T);
    const int y1 = std::min(rect.bottom, (ty + 1) * T);
    if (y0 >= y1)
        return;
    const std::size_t w = static_cast<std::size_t>(rect.width());
    const std::size_t rows = static_cast<std::size_t>(y1 - y0);
    // The band's rows of each channel: alpha, red (grey), green, blue.
    const int slots[4] = {record.slot_alpha, record.slot_red, grayscale ? record.slot_red : record.slot_green,
                          grayscale ? record.slot_red : record.slot_blue};
    const psd_channel_record* channels[4];
    std::size_t decoded = 0;
    for (int c = 0; c < 4; ++c) {
        channels[c] = record.channel(slots[c]);
        if (channels[c] && !channels[c]->data.has_rows())
            channels[c] = nullptr;
        decoded += channels[c] ? 1 : 0;
    }
    // Each thread keeps its band buffer from band to band.  It holds the channels the file
    // has, whole rows of the rectangle (their bytes in the file bound them); a missing channel
    // reads as its default, alpha 255 and colours 0, from one tile's width of it, so that a
    // wide rectangle without channels costs nothing.
    thread_local std::vector<unsigned char> bytes;
    if (bytes.size() < decoded * w * rows)
        bytes.resize(decoded * w * rows);
    static const std::vector<unsigned char> opaque(T, 255), clear(T, 0);
    const unsigned char* plane[4];
    std::size_t stride[4];
    unsigned char* out = bytes.data();
    for (int c = 0; c < 4; ++c) {
        if (channels[c]) {
            channels[c]->data.decode_rows(y0 - rect.top, y1 - rect.top, out, w);
            plane[c] = out;
            stride[c] = w;
            out += w * rows;
        } else {
            plane[c] = (c == 0 ? opaque : clear).data();
            stride[c] = 0;
        }
    }

    for (int tx = band.tx0; tx < band.tx1; ++tx) {
        Tile* tile = band.at(tx, ty);
        const int x0 = std::max(rect.left, tx * T);
        const int x1 = std::min(rect.right, (tx + 1) * T);
        if (!tile || x0 >= x1)
            continue;
        unsigned char visible = 0;
        {
            c_tile_access a(tile);
            // Only a tile the rectangle leaves partly uncovered needs clearing first.
            if (x1 - x0 < T || y1 - y0 < T)
                a.fill(0);
            for (int y = y0; y < y1; ++y) {
                const unsigned char* row[4];
                for (int c = 0; c < 4; ++c)
                    row[c] = stride[c] ? plane[c] + static_cast<std::size_t>(y - y0) * w +
                                             static_cast<std::size_t>(x0 - rect.left)
                                       : plane[c];
                visible |= interleave_row(row, x1 - x0, a.pixel(x0 - tx * T, y - ty * T));
            }
        }
        band.keep_at(tx, ty) = visible;
    }
}

void PsdLoader::mask_tile_from_channel(const psd_channel_data& data, int default_value, c_band_tiles<ScTile>& band,
                                       int ty) const
{
    const psd_rect& rect = data.rect;
    const int y0 = std::max(rect.top, ty * T);
    const int y1 = std::min(rect.bottom, (ty + 1) * T);
    if (y0 >= y1)
        return;
    const std::size_t w = static_cast<std::size_t>(rect.width());
    thread_local std::vector<unsigned char> rows;
    if (rows.size() < w * static_cast<std::size_t>(y1 - y0))
        rows.resize(w * static_cast<std::size_t>(y1 - y0));
    data.decode_rows(y0 - rect.top, y1 - rect.top, rows.data(), w);
    for (int tx = band.tx0; tx < band.tx1; ++tx) {
        ScTile* tile = band.at(tx, ty);
        const int x0 = std::max(rect.left, tx * T);
        const int x1 = std::min(rect.right, (tx + 1) * T);
        if (!tile || x0 >= x1)
            continue;
        {
            c_sc_tile_access a(tile);
            a.fill(static_cast<unsigned char>(default_value));
            for (int y = y0; y < y1; ++y)
                std::memcpy(a.pixel(x0 - tx * T, y - ty * T),
                            rows.data() + static_cast<std::size_t>(y - y0) * w + static_cast<std::size_t>(x0 - rect.left),
                            static_cast<std::size_t>(x1 - x0));
        }
        band.keep_at(tx, ty) = !is_sc_tile_uniform(tile, default_value);
    }
}

void PsdLoader::alpha_tile_from_channel(const psd_plane& plane, ScTiles* tiles, int tx, int ty)
{
    ScTile* tile = tiles->get_tile(tx, ty);
    if (!tile)
        return;
    if (!tile->data)
        tiles->pool()->alloc_tile(tile);
    c_sc_tile_access w(tile);
    w.fill(0);
    int x0, y0, x1, y1;
    if (!plane.has_data() || !tile_overlap(plane.rect, tx, ty, x0, y0, x1, y1))
        return;
    for (int y = y0; y < y1; ++y)
        std::memcpy(w.pixel(x0 - tx * T, y - ty * T), &plane.bytes[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x0)],
                    static_cast<std::size_t>(x1 - x0));
}

void PsdLoader::merged_channel_to_layer(int j, const psd_plane& plane)
{
    if (!merged_layer_) {
        // One fully opaque layer covering the picture; its channels arrive one by one.
        merged_layer_ = picture_->layers->insert_new_layer(0);
        merged_layer_->name = picture_->layers->new_layer_name();
        Tiles* raster = merged_layer_->image->raster;
        for (int ty = 0; ty < picture_->tiles_down; ++ty)
            for (int tx = 0; tx < picture_->tiles_across; ++tx) {
                Tile* tile = raster->get_tile(tx, ty);
                raster->pool()->alloc_tile(tile);
                c_tile_access w(tile);
                w.fill(0);
                for (int y = 0; y < T; ++y)
                    for (int x = 0; x < T; ++x)
                        w.pixel(x, y)[PIXEL_BYTES - 1] = 255;
            }
    }
    // The colour edition puts red, green and blue into bytes 2, 1 and 0, and a grayscale
    // file's one channel into all three; the grayscale edition takes channel 0 as its grey.
    int targets[3];
    int n_targets = 0;
    if (GRAY_EDITION) {
        if (j != 0)
            return;
        targets[n_targets++] = 0;
    } else if (grayscale) {
        targets[n_targets++] = 0;
        targets[n_targets++] = 1;
        targets[n_targets++] = 2;
    } else {
        targets[n_targets++] = 2 - j;
    }
    Tiles* raster = merged_layer_->image->raster;
    for (int ty = 0; ty < picture_->tiles_down; ++ty)
        for (int tx = 0; tx < picture_->tiles_across; ++tx) {
            int x0, y0, x1, y1;
            if (!tile_overlap(plane.rect, tx, ty, x0, y0, x1, y1))
                continue;
            c_tile_access w(raster->get_tile(tx, ty));
            for (int y = y0; y < y1; ++y) {
                const unsigned char* src = &plane.bytes[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x0)];
                unsigned char* px = w.pixel(x0 - tx * T, y - ty * T);
                for (int x = x0; x < x1; ++x, px += PIXEL_BYTES, ++src)
                    for (int k = 0; k < n_targets; ++k)
                        px[targets[k]] = *src;
            }
        }
}

void PsdLoader::on_merged_channel(int j, psd_plane& plane)
{
    const int base = color_channels();
    if (j < base) {
        // Layered files have their pixels already: their merged colours are not used.
        if (layers.empty())
            merged_channel_to_layer(j, plane);
        return;
    }
    // The merged transparency is what the layers compose to: no channel of the picture.
    if (is_merged_transparency(j))
        return;
    // An alpha channel: every tile gets a buffer; the name is the one resources 1045 and 1006
    // give this channel, if any.  The new picture has no undo step to make and no listener yet.
    std::unique_ptr<AlphaChannel> channel(new AlphaChannel(picture_));
    for (int ty = 0; ty < picture_->tiles_down; ++ty)
        for (int tx = 0; tx < picture_->tiles_across; ++tx)
            alpha_tile_from_channel(plane, channel->tiles, tx, ty);
    channel->name = channel_name(static_cast<std::size_t>(picture_->alpha_channels.size()));
    picture_->alpha_channels.push_back(channel.get());
    channel.release();
}

void PsdLoader::on_merged_image_done(bool read)
{
    if (merged_layer_) {
        picture_->rebuild_layer_tree();
        picture_->invalidate_layer(merged_layer_);
    }
    (void)read;
    if (layers.empty())
        progress_.start_count(0);
}

void PsdLoader::select_active_layer()
{
    Pic* pic = picture_;
    int n = pic->layer_count();
    if (current_layer_index >= 0 && current_layer_index < n)
        pic->set_current_layer(pic->layer_at(current_layer_index));
    else if (n > 0)
        pic->set_current_layer(pic->layer_at(0));
}

Pic* load_psd(TileMgr* pool, c_read_stream* in)
{
    DWORD start = timeGetTime();
    try {
        PsdLoader loader(pool, in);
        loader.read_header();
        loader.read_color_mode_data();
        loader.read_image_resources();
        loader.read_layer_and_mask_section();
        loader.read_image_data();
        loader.select_active_layer();
        debug_print_line("time:" + int_to_string(static_cast<int>(timeGetTime() - start)));
        return loader.take_picture();
    } catch (const char* e) {
        // A read past the end of the file is a damaged file like any other.
        if (std::strcmp(e, "load error") == 0)
            throw "error";
        throw;
    }
}

} // namespace paint
