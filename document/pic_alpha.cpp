// Alpha channels and the operations that move coverage between the selection, the alpha
// channels and a layer's mask, each one undo step.
//
// A selection target goes through replace_selection (one selection edit saving the tiles that
// differ); a channel target replaces the channel's whole grid and keeps the previous one in
// the record; a layer-mask target exchanges only the mask tiles that really change with the
// record and frees the others at once.
#include "document/alpha_channel.h"
#include "document/bitmap_shift.h"
#include "document/pic_listener.h"
#include "document/picture.h"
#include "document/undo_alpha.h"
#include "document/undo_paint.h"

#include "foundation/strings.h"
#include "raster/bitmap.h"
#include "raster/layer.h"
#include "raster/layer_storage.h"
#include "raster/tile_mgr.h"
#include "raster/tiles.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

namespace paint {

namespace {

std::unique_ptr<c_bitmap<unsigned char>> mask_sized_bitmap(const Pic* pic)
{
    return std::unique_ptr<c_bitmap<unsigned char>>(
        new c_bitmap<unsigned char>(pic->tiles_across * TILE_SIZE, pic->tiles_down * TILE_SIZE));
}

// A one-channel grid as a bitmap of the mask's size; tiles without pixels read as `fill`.
std::unique_ptr<c_bitmap<unsigned char>> grid_bitmap(const Pic* pic, const ScTiles* grid, unsigned char fill)
{
    auto bitmap = mask_sized_bitmap(pic);
    sc_tiles_to_bitmap(pic, grid, bitmap.get(), fill);
    return bitmap;
}

// bitmap := max(bitmap - other, 0) over the bitmap.
void subtract_window(c_bitmap<unsigned char>* bitmap, const c_bitmap_shift<unsigned char>* other)
{
    const int w = std::min(bitmap->width, other->width), h = std::min(bitmap->height, other->height);
    for (int y = 0; y < h; ++y) {
        unsigned char* b = bitmap->pixel(0, y);
        const unsigned char* o = other->at(0, y);
        for (int x = 0; x < w; ++x)
            b[x] = b[x] > o[x] ? static_cast<unsigned char>(b[x] - o[x]) : 0;
    }
}

// True when two one-channel tiles hold the same: both without a buffer, or buffers of one
// size with the same bytes.
bool same_tile(const ScTile* a, const ScTile* b)
{
    if (!a->data || !b->data)
        return !a->data && !b->data;
    return a->size == b->size && std::memcmp(a->data, b->data, static_cast<std::size_t>(a->size)) == 0;
}

// Copies the 64 x 64 block of tile (tx, ty) of a bitmap into a one-channel tile with a buffer.
void bitmap_block_to_tile(const c_bitmap<unsigned char>* bitmap, int tx, int ty, ScTile* tile)
{
    c_sc_tile_access w(tile);
    if (!w.pixels)
        return;
    for (int r = 0; r < TILE_SIZE; ++r)
        std::memcpy(w.row(r), bitmap->pixel(tx * TILE_SIZE, ty * TILE_SIZE + r), TILE_SIZE);
}

} // namespace

// ---- The channel object ------------------------------------------------------------------------

namespace {

std::atomic<std::uint64_t> g_channel_serial{0};

} // namespace

AlphaChannel::AlphaChannel(Pic* pic)
    : tiles(new ScTiles(pic->sc_tile_mgr, pic->tiles_across, pic->tiles_down)), picture(pic),
      serial(++g_channel_serial)
{
}

AlphaChannel::~AlphaChannel()
{
    delete tiles;
}

// ---- The channel list ----------------------------------------------------------------------------

AlphaChannel* Pic::find_alpha_channel(const ptrvector<AlphaChannel>& channels, const std::string& name)
{
    for (int i = 0; i < channels.size(); ++i)
        if (channels.at(i)->name == name)
            return channels.at(i);
    return nullptr;
}

std::string Pic::default_alpha_channel_name()
{
    for (int n = 1; n <= 9999; ++n) {
        std::string name = "アルファ" + int_to_string(n);
        if (!find_alpha_channel(alpha_channels, name))
            return name;
    }
    return std::string();
}

void Pic::set_current_alpha_channel(AlphaChannel* channel)
{
    if (channel == current_alpha_channel)
        return;
    AlphaChannel* previous = current_alpha_channel;
    current_alpha_channel = channel;
    for (int i = 0; i < listeners.size(); ++i)
        listeners.at(i)->on_current_channel_changed(channel, previous);
}

void Pic::new_alpha_channel()
{
    std::unique_ptr<AlphaChannel> channel(new AlphaChannel(this));
    channel->name = default_alpha_channel_name();
    const int index = current_alpha_channel ? alpha_channels.index_of(current_alpha_channel) + 1 : 0;
    std::unique_ptr<UndoData> record;
    try {
        record.reset(do_insert_alpha_channel(channel.get(), index));
    } catch (...) {
        if (alpha_channels.index_of(channel.get()) >= 0)
            channel.release(); // the picture's now
        throw;
    }
    channel.release(); // in the list now
    push_undo(record.get(), 0);
    record.release();
}

UndoData* Pic::do_insert_alpha_channel(AlphaChannel* channel, int index)
{
    std::unique_ptr<UndoNewAlpha> record(new UndoNewAlpha(channel));
    index = std::max(0, std::min(index, alpha_channels.size()));
    alpha_channels.insert(index, channel);
    for (int i = 0; i < listeners.size(); ++i)
        listeners.at(i)->on_channel_added(channel);
    set_current_alpha_channel(channel);
    return record.release();
}

void Pic::delete_alpha_channel(AlphaChannel* channel)
{
    if (!channel || alpha_channels.index_of(channel) < 0)
        return;
    std::unique_ptr<UndoData> record(do_remove_alpha_channel(channel));
    push_undo(record.get(), 0);
    record.release();
}

UndoData* Pic::do_remove_alpha_channel(AlphaChannel* channel)
{
    const int index = alpha_channels.index_of(channel);
    // A channel of no list here cannot be handed to a record that would delete it.
    if (index < 0)
        throw "error";
    std::unique_ptr<UndoDelAlpha> record(new UndoDelAlpha(nullptr, index));
    alpha_channels.remove(channel);
    record->channel = channel;
    if (current_alpha_channel == channel)
        current_alpha_channel = nullptr;
    for (int i = 0; i < listeners.size(); ++i)
        listeners.at(i)->on_channel_removed(channel);
    return record.release();
}

void Pic::rename_alpha_channel(AlphaChannel* channel, std::string name)
{
    if (!channel)
        return;
    std::unique_ptr<UndoData> record(do_rename_alpha_channel(channel, std::move(name)));
    push_undo(record.get(), 0);
    record.release();
}

UndoData* Pic::do_rename_alpha_channel(AlphaChannel* channel, std::string name)
{
    if (!channel)
        throw "error";
    std::unique_ptr<UndoChannelName> record(new UndoChannelName(channel->name, channel));
    channel->name = std::move(name);
    for (int i = 0; i < listeners.size(); ++i)
        listeners.at(i)->on_channel_renamed(channel);
    return record.release();
}

// ---- Into the selection ---------------------------------------------------------------------------

void Pic::alpha_channel_to_selection(AlphaChannel* channel)
{
    if (!channel)
        return;
    auto bitmap = grid_bitmap(this, channel->tiles, 0);
    replace_selection(bitmap.get());
}

void Pic::add_alpha_channel_to_selection(AlphaChannel* channel)
{
    if (!channel)
        return;
    auto bitmap = grid_bitmap(this, channel->tiles, 0);
    get_selection_mask()->max_into(bitmap.get());
    replace_selection(bitmap.get());
}

void Pic::layer_mask_to_selection(Layer* layer)
{
    if (!layer || !layer->mask)
        return;
    auto bitmap = grid_bitmap(this, layer->mask->tiles, layer->mask->default_value);
    replace_selection(bitmap.get());
}

void Pic::add_layer_mask_to_selection(Layer* layer)
{
    if (!layer || !layer->mask)
        return;
    if (!has_selection) {
        layer_mask_to_selection(layer);
        return;
    }
    auto bitmap = grid_bitmap(this, layer->mask->tiles, layer->mask->default_value);
    get_selection_mask()->max_into(bitmap.get());
    replace_selection(bitmap.get());
}

void Pic::subtract_layer_mask_from_selection(Layer* layer)
{
    if (!layer || !layer->mask)
        return;
    // selection - mask: the selection into a bitmap, the mask's bytes taken off.
    auto mask_bitmap = grid_bitmap(this, layer->mask->tiles, layer->mask->default_value);
    auto bitmap = mask_sized_bitmap(this);
    get_selection_mask()->copy_to(bitmap.get());
    const c_bitmap_shift<unsigned char> mask_window(mask_bitmap.get(), 0, 0, mask_bitmap->width,
                                                    mask_bitmap->height, false);
    subtract_window(bitmap.get(), &mask_window);
    replace_selection(bitmap.get());
}

// ---- Into a channel ---------------------------------------------------------------------------------

void Pic::write_selection_to_channel(AlphaChannel* channel, bool add)
{
    if (!channel)
        return;
    const c_bitmap_shift<unsigned char>* mask = get_selection_mask();
    std::unique_ptr<ScTiles> grid(new ScTiles(sc_tile_mgr, tiles_across, tiles_down));
    for (int ty = 0; ty < tiles_down; ++ty)
        for (int tx = 0; tx < tiles_across; ++tx) {
            grid->ensure_tile(tx, ty);
            ScTile* tile = grid->get_tile(tx, ty);
            mask->copy_block_to_tile(tx, ty, tile);
            if (!add)
                continue;
            c_sc_tile_reader before(channel->tiles->get_tile(tx, ty));
            if (!before.pixels)
                continue;
            c_sc_tile_access now(tile);
            for (int i = 0; i < now.count && i < before.count; ++i)
                now.pixels[i] = std::max(now.pixels[i], before.pixels[i]);
        }
    std::unique_ptr<UndoAlphaSaveSelect> record(new UndoAlphaSaveSelect(channel, channel->tiles));
    channel->tiles = grid.release();
    // The previous grid lives on in the record.
    push_undo(record.get(), 0);
    record.release();
}

void Pic::selection_to_alpha_channel(AlphaChannel* channel)
{
    write_selection_to_channel(channel, false);
}

void Pic::add_selection_to_alpha_channel(AlphaChannel* channel)
{
    write_selection_to_channel(channel, true);
}

// ---- Into a layer mask ------------------------------------------------------------------------------

void Pic::write_layer_mask(Layer* layer, const c_bitmap<unsigned char>* content)
{
    // The new content first, whole; nothing of the layer changes before it is complete.
    std::unique_ptr<UndoPaintData> record(new UndoPaintData(tile_mgr, tiles_across, tiles_down));
    record->ensure_mask_grids(sc_tile_mgr);
    record->layer = layer;
    const c_bitmap_shift<unsigned char>* selection = get_selection_mask();
    for (int ty = 0; ty < tiles_down; ++ty)
        for (int tx = 0; tx < tiles_across; ++tx) {
            record->mask_tiles->ensure_tile(tx, ty);
            ScTile* tile = record->mask_tiles->get_tile(tx, ty);
            if (content)
                bitmap_block_to_tile(content, tx, ty, tile);
            else
                selection->copy_block_to_tile(tx, ty, tile);
        }
    if (!layer->mask)
        layer->mask = new LayerMask(layer);
    LayerMask* mask = layer->mask;
    for (int ty = 0; ty < tiles_down; ++ty)
        for (int tx = 0; tx < tiles_across; ++tx) {
            ScTile* now = mask->get_tile(tx, ty);
            ScTile* fresh = record->mask_tiles->get_tile(tx, ty);
            if (same_tile(now, fresh)) {
                sc_tile_mgr->free_tile(fresh);
                continue;
            }
            // The mask takes the new content, the record keeps the previous tile.
            exchange_tile_contents(now, fresh);
            record->set_mask_saved(tx, ty);
            invalidate_tile(layer, tx, ty);
        }
    push_undo(record.get(), 0);
    record.release();
}

void Pic::selection_to_layer_mask(Layer* layer)
{
    if (!layer)
        return;
    write_layer_mask(layer, nullptr);
}

void Pic::add_selection_to_layer_mask(Layer* layer)
{
    if (!layer || !has_selection)
        return;
    if (!layer->mask)
        layer->mask = new LayerMask(layer);
    auto bitmap = grid_bitmap(this, layer->mask->tiles, layer->mask->default_value);
    get_selection_mask()->max_into(bitmap.get());
    write_layer_mask(layer, bitmap.get());
}

void Pic::subtract_selection_from_layer_mask(Layer* layer)
{
    if (!layer || !has_selection)
        return;
    if (!layer->mask)
        layer->mask = new LayerMask(layer);
    auto bitmap = grid_bitmap(this, layer->mask->tiles, layer->mask->default_value);
    subtract_window(bitmap.get(), get_selection_mask());
    write_layer_mask(layer, bitmap.get());
}

} // namespace paint
