/*
 * Writes a picture as a PSD stream, section by section in file order, with save_psd driving one
 * PsdSaver through the sections. While the layer records are written, channels_ collects an entry
 * for each channel with its tile bounds and length field; write_layers then walks that list to
 * pack and write the pixels. Tiles are split into planes and packed a tile row at a time in
 * batches of tasks, but the stream is written from the calling thread, outside the batches.
 * composite_ holds the merged colour planes from composing until they are packed.
 */
#include "formats/psd_writer.h"

#include "document/alpha_channel.h"
#include "document/picture.h"
#include "foundation/edition.h"
#include "foundation/stream.h"
#include "foundation/strings.h"
#include "formats/psd_blend_keys.h"
#include "formats/psd_name_tags.h"
#include "formats/psd_tasks.h"
#include "foundation/psd_resource.h"
#include "platform/mmsystem.h"
#include "raster/blend.h"
#include "raster/compositor.h"
#include "raster/layer.h"
#include "raster/layer_storage.h"
#include "raster/tile_mgr.h"
#include "raster/tiles.h"

#include <cstring>

namespace paint {

namespace {

constexpr int T = TILE_SIZE;

// Byte of a picture pixel that holds channel `id` of a layer record.
int channel_byte(int id)
{
    // The grayscale edition has grey in byte 0 and alpha in byte 1, so each id other than alpha
    // gives 0. In colour the pixel runs blue, green, red, alpha, and an id outside these four
    // throws.
    if (GRAY_EDITION)
        return id == PSD_CHANNEL_ALPHA ? 1 : 0;
    switch (id) {
    case PSD_CHANNEL_ALPHA: return 3;
    case PSD_CHANNEL_RED: return 2;
    case PSD_CHANNEL_GREEN: return 1;
    case PSD_CHANNEL_BLUE: return 0;
    default: throw "nop";
    }
}

} // namespace

PsdSaver::PsdSaver(Pic* picture, c_write_stream* out) : PsdFileWriter(out), picture_(picture) {}

PsdSaver::~PsdSaver()
{
    // The destructor also runs when a section throws, so the entries collected up to then are
    // freed as well.
    free_channels();
}

// channels_ holds raw pointers that add_channel allocated. The list is emptied after the deletes,
// so that a second call finds nothing to delete twice.
void PsdSaver::free_channels()
{
    for (int i = 0; i < channels_.size(); ++i)
        delete channels_.at(i);
    channels_.resize(0);
}

// The bounds count tiles, not pixels, with bottom and right exclusive; a channel without tiles has
// equal bounds. Entries must be added layer by layer, because write_layers takes neighbours with
// the same layer as one group.
void PsdSaver::add_channel(Layer* layer, int top, int left, int bottom, int right, int id, int length_field)
{
    channels_.push_back(new c_saver_channel{layer, top, left, bottom, right, id, length_field});
}

// Returns the first entry that matches both layer and id, or null. The entry still belongs to
// channels_ and is gone after free_channels.
PsdSaver::c_saver_channel* PsdSaver::find_channel(Layer* layer, int id)
{
    for (int i = 0; i < channels_.size(); ++i) {
        c_saver_channel* c = channels_.at(i);
        if (c->layer == layer && c->id == id)
            return c;
    }
    return nullptr;
}

void PsdSaver::write_header()
{
    // Counts the planes of the merged image: the colour planes and the alpha channels, not the
    // transparency or masks of layers. write_image_data forms the same sum, and the two must stay
    // equal or the header would not match the data.
    const int channels = COLOR_CHANNELS + picture_->alpha_channels.size();
    if (channels > PSD_MAX_CHANNELS)
        throw "error";
    write_file_header(channels, picture_->height, picture_->width, GRAY_EDITION ? 1 : 3);
}

void PsdSaver::write_image_resources()
{
    c_length_block block(this);
    write_resolution_resource(picture_->xres_fix, picture_->hres_unit, picture_->width_unit,
                              picture_->yres_fix, picture_->vres_unit, picture_->height_unit);
    if (picture_->alpha_channels.size() > 0) {
        // The names are gathered in the order of alpha_channels, which is also the order in which
        // write_image_data stores the planes, so a name and its plane share an index.
        std::vector<std::string> names;
        for (int i = 0; i < picture_->alpha_channels.size(); ++i)
            names.push_back(picture_->alpha_channels.at(i)->name);
        write_alpha_names_resource(names);
        write_unicode_alpha_names_resource(names);
    }
    for (int i = 0; i < picture_->psd_resources.size(); ++i) {
        const PsdImageResource* r = picture_->psd_resources.at(i);
        write_resource(r->id, r->name, r->data, static_cast<std::uint32_t>(r->size));
    }
    Layer* current = picture_->get_current_layer();
    // Without a current layer the index handed on is -1.
    write_layer_state_resource(current ? picture_->index_of_layer(current) : -1);
}

void PsdSaver::write_layer_and_mask_section()
{
    c_length_block block(this);
    write_layers();
    write_u32(0);  // global layer mask information
}

// Fills `bounds` and `mask_bounds` as top, left, bottom, right in tiles, while the record gets the
// same rectangles in pixels: with 64-pixel tiles, bounds 1, 0, 3, 2 become 64, 0, 192, 128.
// mask_bounds is left as it was when the layer has no mask.
psd_layer_record PsdSaver::layer_record(Layer* layer, int bounds[4], int mask_bounds[4])
{
    psd_layer_record r;
    bounds[0] = bounds[1] = bounds[2] = bounds[3] = 0;
    // Folders and end markers have no pixels of their own: what their tiles hold is the
    // compositor's cache of their members.
    if (layer->section == SECTION_LAYER) {
        // Composing comes before the image is asked for its extent, so that the bounds are taken
        // from the composed tiles.
        layer->compose_all();
        LayerImage* image = layer->image;
        int top = image->content_top();
        // A negative top means the image has no content. The bounds then stay 0, and the layer
        // keeps its channels in the record with an empty rectangle.
        if (top >= 0) {
            bounds[0] = top;
            bounds[1] = image->content_left();
            bounds[2] = image->content_bottom();
            bounds[3] = image->content_right();
        }
    }
    r.rect = psd_rect{bounds[0] * T, bounds[1] * T, bounds[2] * T, bounds[3] * T};
    const int ids_color[] = {PSD_CHANNEL_ALPHA, PSD_CHANNEL_RED, PSD_CHANNEL_GREEN, PSD_CHANNEL_BLUE};
    // The grayscale edition takes the first two ids, so its grey plane is stored under the red id.
    // Lengths start as 0 because the packed sizes are not known until write_layers packs the
    // pixels.
    for (int i = 0; i < (GRAY_EDITION ? 2 : 4); ++i)
        r.add_channel(ids_color[i], 0);
    if (layer->mask) {
        const ScTiles* tiles = layer->mask->tiles;
        mask_bounds[0] = tiles->first_used_row();
        mask_bounds[1] = tiles->first_used_column();
        mask_bounds[2] = tiles->last_used_row();
        mask_bounds[3] = tiles->last_used_column();
        // A mask without a used tile is all default: an empty rectangle and an empty channel.
        if (mask_bounds[0] < 0)
            mask_bounds[0] = mask_bounds[1] = mask_bounds[2] = mask_bounds[3] = 0;
        r.has_mask = true;
        r.mask.length = 20;
        r.mask.rect = psd_rect{mask_bounds[0] * T, mask_bounds[1] * T, mask_bounds[2] * T, mask_bounds[3] * T};
        r.mask.default_color = layer->mask->default_value;
        r.mask.flags = (layer->mask->disabled ? PSD_MASK_DISABLED : 0) | (layer->mask->inverted ? PSD_MASK_INVERTED : 0);
        r.add_channel(PSD_CHANNEL_MASK, 0);
    }

    r.blend_key = psd_layer_blend_key(layer);
    r.opacity = layer->opacity;
    r.clipped = layer->group_prev != 0;
    r.visible = layer->visible != 0;
    r.preserve_transparency = layer->preserve_transparency != 0;
    r.stored_name = psd_tagged_name(layer->name, layer->kind(), layer->kind_record + 1);
    r.unicode_name = psd_full_tagged_name(layer->name, layer->kind(), layer->kind_record + 1);
    r.section = layer->section;
    // An ordinary layer is written as not passing through, whatever its own flag says.
    r.pass_through = layer->section != SECTION_LAYER && layer->pass_through;
    return r;
}

void PsdSaver::write_layer_record(Layer* layer)
{
    int bounds[4];
    // Preset because layer_record leaves these alone for a layer without a mask; no mask channel
    // is added then, so the -1 values are not used.
    int mask_bounds[4] = {-1, -1, -1, -1};
    psd_layer_record r = layer_record(layer, bounds, mask_bounds);
    std::vector<int> fields;
    write_layer_record(r, fields);
    for (std::size_t i = 0; i < r.channels.size(); ++i) {
        const int id = r.channels[i].id;
        // The mask covers its own tiles, which can differ from those of the layer, so its entry
        // takes separate bounds. fields[i] belongs to r.channels[i].
        const int* b = id == PSD_CHANNEL_MASK ? mask_bounds : bounds;
        add_channel(layer, b[0], b[1], b[2], b[3], id, fields[i]);
    }
}

// Splits one tile into `count` planes. bands[c] is the start of plane c, its rows lie w bytes
// apart, and x is the pixel column of the tile's left edge: for the third tile x is 128, and its
// row 5 starts at 5 * w + 128.
void PsdSaver::copy_tile_channel(const Tile* tile, const int* ids, int count, unsigned char* const* bands,
                                 std::size_t w, int x)
{
    c_tile_reader r(tile);
    for (int c = 0; c < count; ++c) {
        unsigned char* origin = bands[c] + x;
        // A tile without pixels becomes 0 in each requested channel, alpha included, so its area
        // is transparent.
        if (!r.pixels) {
            for (int y = 0; y < T; ++y)
                std::memset(origin + static_cast<std::size_t>(y) * w, 0, T);
            continue;
        }
        const int byte = channel_byte(ids[c]);
        for (int y = 0; y < T; ++y) {
            const unsigned char* src = r.row(y) + byte;
            unsigned char* dst = origin + static_cast<std::size_t>(y) * w;
            for (int k = 0; k < T; ++k, src += PIXEL_BYTES)
                dst[k] = *src;
        }
    }
}

// Unlike a layer's tile, a mask tile without pixels stands for the mask's default value, not for
// 0.
void PsdSaver::copy_mask_tile(const ScTile* tile, int default_value, unsigned char* band, std::size_t w, int x)
{
    c_sc_tile_reader r(tile);
    for (int y = 0; y < T; ++y) {
        unsigned char* dst = band + static_cast<std::size_t>(y) * w + x;
        if (r.pixels)
            std::memcpy(dst, r.row(y), T);
        else
            std::memset(dst, default_value, T);
    }
}

void PsdSaver::pack_layer_channels(int first, int last, std::vector<std::vector<psd_packed_rows>>& packed)
{
    // The colour and alpha channels share the layer's rectangle and are split out of each
    // tile together; the mask has its own.  One task a tile row packs the row's band of each
    // channel; the tiles are fetched here first, on this thread.
    packed.assign(static_cast<std::size_t>(last - first), {});
    std::vector<int> colour;  // indexes from `first`
    int mask = -1;
    for (int k = first; k < last; ++k) {
        const int id = channels_.at(k)->id;
        // The range test relies on the ids from alpha to blue being consecutive, with the mask's
        // id outside them.
        if (id >= PSD_CHANNEL_ALPHA && id <= PSD_CHANNEL_BLUE)
            colour.push_back(k - first);
        else if (id == PSD_CHANNEL_MASK)
            mask = k - first;
        else
            throw "nop";
    }

    if (!colour.empty()) {
        // The first colour entry speaks for all of them, since write_layer_record gave them the
        // same bounds.
        const c_saver_channel& c = *channels_.at(first + colour[0]);
        const int across = c.right - c.left;
        const int down = c.bottom - c.top;
        // With an empty rectangle the channels keep an empty list of bands, which write_layers
        // still passes on so that the channel is written.
        if (across > 0 && down > 0) {
            std::vector<const Tile*> tiles(static_cast<std::size_t>(across) * static_cast<std::size_t>(down));
            for (int ty = c.top; ty < c.bottom; ++ty)
                for (int tx = c.left; tx < c.right; ++tx) {
                    // Composing is done before the batch because the bodies of run_psd_tasks must
                    // not allocate from the tile pools. The pointers have to stay valid until the
                    // batch ends.
                    const Tile* tile = c.layer->compose_tile(tx, ty);
                    if (!tile)
                        throw "error";
                    tiles[static_cast<std::size_t>(ty - c.top) * static_cast<std::size_t>(across) + static_cast<std::size_t>(tx - c.left)] = tile;
                }
            std::vector<int> ids;
            for (int k : colour) {
                ids.push_back(channels_.at(first + k)->id);
                // Every slot exists before the tasks start, so each task fills its own row's slot
                // and no vector grows while others use it.
                packed[static_cast<std::size_t>(k)].resize(static_cast<std::size_t>(down));
            }
            const std::size_t w = static_cast<std::size_t>(across) * T;
            run_psd_tasks(down, [&](int row) {
                thread_local std::vector<unsigned char> buffer;
                const std::size_t band_size = w * T;
                // The buffer is kept by its thread and only grows. Bytes left from an earlier row
                // or layer do no harm, as the tiles across the row overwrite all w * T bytes of
                // each band.
                if (buffer.size() < band_size * ids.size())
                    buffer.resize(band_size * ids.size());
                std::vector<unsigned char*> bands;
                for (std::size_t k = 0; k < ids.size(); ++k)
                    bands.push_back(buffer.data() + k * band_size);
                for (int tx = 0; tx < across; ++tx)
                    copy_tile_channel(tiles[static_cast<std::size_t>(row) * static_cast<std::size_t>(across) + static_cast<std::size_t>(tx)],
                                      ids.data(), static_cast<int>(ids.size()), bands.data(), w, tx * T);
                // Always T rows, because a layer's rectangle is made of whole tiles, even where
                // these reach past the picture's edge.
                for (std::size_t k = 0; k < ids.size(); ++k)
                    packed[static_cast<std::size_t>(colour[k])][static_cast<std::size_t>(row)].pack(bands[k], static_cast<int>(w), T, w);
            });
        }
    }

    if (mask >= 0) {
        const c_saver_channel& c = *channels_.at(first + mask);
        LayerMask* layer_mask = c.layer->mask;
        const int across = c.right - c.left;
        const int down = c.bottom - c.top;
        if (across > 0 && down > 0) {
            std::vector<const ScTile*> tiles(static_cast<std::size_t>(across) * static_cast<std::size_t>(down));
            for (int ty = c.top; ty < c.bottom; ++ty)
                for (int tx = c.left; tx < c.right; ++tx) {
                    // A tile that cannot be had is an error here; one that exists without pixels
                    // is handled in copy_mask_tile.
                    const ScTile* tile = layer_mask ? layer_mask->get_tile(tx, ty) : nullptr;
                    if (!tile)
                        throw "error";
                    tiles[static_cast<std::size_t>(ty - c.top) * static_cast<std::size_t>(across) + static_cast<std::size_t>(tx - c.left)] = tile;
                }
            std::vector<psd_packed_rows>& out = packed[static_cast<std::size_t>(mask)];
            // Sized ahead of the batch, as for the colour channels, so that tasks write to
            // separate slots.
            out.resize(static_cast<std::size_t>(down));
            const std::size_t w = static_cast<std::size_t>(across) * T;
            const int default_value = layer_mask->default_value;
            run_psd_tasks(down, [&](int row) {
                thread_local std::vector<unsigned char> band;
                if (band.size() < w * T)
                    band.resize(w * T);
                for (int tx = 0; tx < across; ++tx)
                    copy_mask_tile(tiles[static_cast<std::size_t>(row) * static_cast<std::size_t>(across) + static_cast<std::size_t>(tx)],
                                   default_value, band.data(), w, tx * T);
                out[static_cast<std::size_t>(row)].pack(band.data(), static_cast<int>(w), T, w);
            });
        }
    }
}

void PsdSaver::write_layers()
{
    c_length_block block(this);
    const int start = out_->tell();
    const int n = picture_->layer_count();
    write_u16(n);
    // All records are written before any pixels, and this loop also fills channels_, so the data
    // that follows comes in the order of the records.
    for (int i = 0; i < n; ++i)
        write_layer_record(picture_->layer_at(i));
    progress_.start_count(n);

    // A layer's channels are packed together, then written one after the other.
    std::vector<std::vector<psd_packed_rows>> packed;
    Layer* previous = nullptr;
    for (int first = 0; first < channels_.size();) {
        int last = first + 1;
        // Takes in the run of entries with the same layer. Each record has at least its alpha and
        // colour channels, so every layer forms one such run.
        while (last < channels_.size() && channels_.at(last)->layer == channels_.at(first)->layer)
            ++last;
        pack_layer_channels(first, last, packed);
        for (int i = first; i < last; ++i) {
            const c_saver_channel& c = *channels_.at(i);
            const std::string name = c.layer ? c.layer->name : "";
            if (!name.empty())
                progress_.set_text(name);
            std::vector<const psd_packed_rows*> bands;
            for (const auto& band : packed[static_cast<std::size_t>(i - first)])
                bands.push_back(&band);
            // The bands go out from top to bottom, together with the length field remembered from
            // this channel's record.
            write_packed_channel(bands, c.length_field);
            // Steps at the first channel of each layer, which makes n steps in all, matching
            // start_count.
            if (c.layer != previous) {
                progress_.step();
                previous = c.layer;
            }
        }
        first = last;
    }
    // Runs while the length block is still open; `start` was taken after the block began, so the
    // evenness is measured from the content's start.
    pad_to_even(start);
}

void PsdSaver::compose_picture()
{
    // The composite over white, one plane a colour channel.
    const int w = picture_->width;
    const int h = picture_->height;
    const std::size_t pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    for (auto& plane : composite_)
        plane.resize(pixels);
    // The planes are in the order red, green, blue while the pixel bytes run the other way;
    // grayscale reads byte 0 for its single plane.
    const int color_bytes[] = {GRAY_EDITION ? 0 : 2, 1, 0};
    // One batch over every tile; each tile writes only its own rectangle of the planes.
    paint::compose_picture(picture_->layer_tree(), picture_->compose_context(), &picture_->background,
                           [&](int tx, int ty, const Tile& tile) {
                               c_tile_reader r(&tile);
                               // Tiles at the right and bottom edges are cut to the picture: at
                               // width 200, tile column 3 starts at 192 and gives 8 pixels a row.
                               const int x1 = std::min(w, (tx + 1) * T);
                               const int y1 = std::min(h, (ty + 1) * T);
                               for (int y = ty * T; y < y1; ++y) {
                                   const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(w)
                                                          + static_cast<std::size_t>(tx * T);
                                   for (int c = 0; c < COLOR_CHANNELS; ++c) {
                                       const unsigned char* src = r.pixel(0, y - ty * T) + color_bytes[c];
                                       unsigned char* dst = composite_[c].data() + at;
                                       for (int x = tx * T; x < x1; ++x, src += PIXEL_BYTES)
                                           *dst++ = *src;
                                   }
                               }
                           });
}

// Lays tile row ty of an alpha channel into `band`, whose first byte is the picture's row ty * T
// and whose rows are w bytes apart. Tiles without pixels become 0, and the last tile row may fill
// fewer than T rows.
void PsdSaver::copy_alpha_channel(const ScTiles* tiles, int ty, unsigned char* band)
{
    const int w = picture_->width;
    const int y1 = std::min(picture_->height, (ty + 1) * T);
    for (int tx = 0; tx < picture_->tiles_across; ++tx) {
        c_sc_tile_reader r(tiles->get_tile(tx, ty));
        const int x1 = std::min(w, (tx + 1) * T);
        for (int y = ty * T; y < y1; ++y) {
            unsigned char* dst = band + static_cast<std::size_t>(y - ty * T) * static_cast<std::size_t>(w) + static_cast<std::size_t>(tx * T);
            if (r.pixels)
                std::memcpy(dst, r.row(y - ty * T), static_cast<std::size_t>(x1 - tx * T));
            else
                std::memset(dst, 0, static_cast<std::size_t>(x1 - tx * T));
        }
    }
}

void PsdSaver::write_image_data()
{
    write_u16(1);
    compose_picture();
    const int w = picture_->width;
    const int h = picture_->height;
    // Red, green, blue (grey alone in the grayscale edition), then the alpha channels, each
    // packed once in bands of a tile row; all the row counts first, then all the rows.
    const int alphas = picture_->alpha_channels.size();
    const int channels = COLOR_CHANNELS + alphas;
    const int bands = picture_->tiles_down;
    // One slot for each channel and tile row, all made before the batch so that tasks never share
    // one.
    std::vector<std::vector<psd_packed_rows>> packed(static_cast<std::size_t>(channels),
                                                     std::vector<psd_packed_rows>(static_cast<std::size_t>(bands)));
    std::vector<const ScTiles*> alpha_tiles;
    for (int i = 0; i < alphas; ++i)
        alpha_tiles.push_back(picture_->alpha_channels.at(i)->tiles);
    run_psd_tasks(channels * bands, [&](int task) {
        // Tasks are numbered channel by channel: with 5 bands, task 17 is channel 3, band 2, which
        // in a colour picture is the first alpha channel.
        const int c = task / bands;
        const int ty = task % bands;
        // The last band can be short: at height 200, band 3 covers 200 - 192 = 8 rows.
        const int rows = std::min(h, (ty + 1) * T) - ty * T;
        psd_packed_rows& out = packed[static_cast<std::size_t>(c)][static_cast<std::size_t>(ty)];
        if (c < COLOR_CHANNELS) {
            // Colour planes are already laid out as whole rows and are packed in place; alpha
            // channels must first be gathered from tiles into a band.
            out.pack(composite_[c].data() + static_cast<std::size_t>(ty * T) * static_cast<std::size_t>(w), w, rows,
                     static_cast<std::size_t>(w));
            return;
        }
        thread_local std::vector<unsigned char> band;
        if (band.size() < static_cast<std::size_t>(w) * T)
            band.resize(static_cast<std::size_t>(w) * T);
        copy_alpha_channel(alpha_tiles[static_cast<std::size_t>(c - COLOR_CHANNELS)], ty, band.data());
        out.pack(band.data(), w, rows, static_cast<std::size_t>(w));
    });
    // Swapping with an empty vector gives the memory back, which resize(0) would not, so the
    // planes are not held while the packed data is written.
    for (auto& plane : composite_)
        std::vector<unsigned char>().swap(plane);
    // Channel by channel, and from top to bottom within each. Counts and bytes are written from
    // this one list, so their orders cannot drift apart.
    std::vector<const psd_packed_rows*> all;
    for (const auto& channel : packed)
        for (const auto& band : channel)
            all.push_back(&band);
    write_packed_counts(all);
    write_packed_bytes(all);
}

// Returns false just for a null picture, before anything is written. A failure in a section is
// thrown instead, and earlier sections may then already be in the stream.
bool save_psd(Pic* picture, c_write_stream* out)
{
    DWORD start = timeGetTime();
    if (!picture)
        return false;
    PsdSaver saver(picture, out);
    saver.write_header();
    saver.write_color_mode_data();
    saver.write_image_resources();
    saver.write_layer_and_mask_section();
    saver.write_image_data();
    debug_print_line("save time:" + int_to_string(static_cast<int>(timeGetTime() - start)));
    return true;
}

bool save_psd_picture(CPicture* picture, c_write_stream* out)
{
    // The cast gives null both for a null pointer and for a picture that is not a Pic, so either
    // returns false with nothing written.
    Pic* pic = dynamic_cast<Pic*>(picture);
    if (!pic)
        return false;
    return save_psd(pic, out);
}

} // namespace paint
