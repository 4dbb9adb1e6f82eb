// The PSD reader: a PSD file (version 1, 8 bits a channel, RGB or grayscale) becomes a new
// picture with its layers, folders, masks, one-bit and eight-bit layers, resolution, current
// layer and alpha channels.
//
// The byte level (psd_file_reader.h) reads and checks the file; this reader builds the picture from
// its records: layer records become layers, each layer's decoded channels become its tiles
// (one layer's planes at a time), and the merged image gives a layerless file its one layer
// and every file its alpha channels.
#pragma once

#include "formats/psd_file_reader.h"
#include "formats/psd_progress.h"
#include "foundation/edition.h"

#include <vector>

class c_read_stream;

namespace paint {

class Layer;
class Pic;
class ScTiles;
class TileMgr;
template <int S, int N>
class t_tile;
using Tile = t_tile<64, PIXEL_BYTES>;
using ScTile = t_tile<64, 1>;

class PsdLoader : public PsdFileReader {
public:
    // Begins the progress; the picture is made by read_header.
    PsdLoader(TileMgr* pool, c_read_stream* in);
    // Deletes a picture not yet taken and ends the progress.
    ~PsdLoader() override;

    // The current layer from resource 1024 when it names a layer, else the bottom layer.
    void select_active_layer();
    // Hands the picture over to the caller.
    Pic* take_picture();
    Pic* picture() const { return picture_; }

protected:
    void on_header() override;
    void unsupported_mode() override;
    void on_layer_records() override;
    void layer_data_read(int index, psd_layer_record& record, const std::function<void()>& read_next) override;
    void channels_to_tiles(int index, psd_layer_record& record) override;
    void on_merged_channel(int j, psd_plane& plane) override;
    void on_merged_image_done(bool read) override;
    void on_layer_progress(int index, bool done) override;

    // The tiles of the picture's grid that a rectangle overlaps (end exclusive); false when
    // none.
    bool tile_span(const psd_rect& r, int& tx0, int& ty0, int& tx1, int& ty1) const;
    // The tiles of a layer or mask that one read fills, the tile rows [ty0, ty1) and columns
    // [tx0, tx1), with a flag a tile that keeps its buffer.
    template <class TileType>
    struct c_band_tiles {
        c_band_tiles(int tx0_, int ty0_, int tx1_, int ty1_)
            : tx0(tx0_), ty0(ty0_), tx1(tx1_),
              tiles(static_cast<std::size_t>(tx1_ - tx0_) * static_cast<std::size_t>(ty1_ - ty0_), nullptr),
              keep(tiles.size(), 0)
        {
        }
        std::size_t index(int tx, int ty) const
        {
            return static_cast<std::size_t>(ty - ty0) * static_cast<std::size_t>(tx1 - tx0) + static_cast<std::size_t>(tx - tx0);
        }
        TileType*& at(int tx, int ty) { return tiles[index(tx, ty)]; }
        unsigned char& keep_at(int tx, int ty) { return keep[index(tx, ty)]; }
        int tx0, ty0, tx1;
        std::vector<TileType*> tiles;
        std::vector<unsigned char> keep;
    };
    // Tile row ty of a layer: decodes the band's rows of every channel and fills the row's
    // tiles (those without an alpha above 0 are marked to give their buffers back).
    void layer_tile_from_channels(psd_layer_record& record, c_band_tiles<Tile>& band, int ty) const;
    // Tile row ty of a mask: the band's rows over the default value (tiles holding only the
    // default are marked to give their buffers back).
    void mask_tile_from_channel(const psd_channel_data& data, int default_value, c_band_tiles<ScTile>& band,
                                int ty) const;
    void alpha_tile_from_channel(const psd_plane& plane, ScTiles* tiles, int tx, int ty);
    // A colour channel of the merged image of a file without layers, into its one layer.
    void merged_channel_to_layer(int j, const psd_plane& plane);

private:
    psd_progress_scope progress_{"psd"};
    TileMgr* pool_;
    Pic* picture_ = nullptr;
    // Runs the tile rows of one batch, and the next layer's read (read_next_) beside them when
    // it is still to do; a failure of that read is passed on after the batch, so that this
    // layer's own failure comes first.
    void run_tile_rows(int rows, const std::function<void(int)>& row);
    std::function<void()> read_next_;
    // The layer a file without layer records gets from its merged image.
    Layer* merged_layer_ = nullptr;
};

// Reads the stream into a new picture that the caller owns.  Any failure throws the reader's
// text ("error", "nop") or qv_bad_alloc, and leaves no picture behind.
Pic* load_psd(TileMgr* pool, c_read_stream* in);

} // namespace paint
