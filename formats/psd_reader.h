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

class c_read_stream;

namespace paint {

class Layer;
class Pic;
class ScTiles;
class TileMgr;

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
    void channels_to_tiles(int index, psd_layer_record& record) override;
    void on_merged_channel(int j, psd_plane& plane) override;
    void on_merged_image_done(bool read) override;
    void on_layer_progress(int index, bool done) override;

    // The tiles of the picture's grid that a rectangle overlaps (end exclusive); false when
    // none.
    bool tile_span(const psd_rect& r, int& tx0, int& ty0, int& tx1, int& ty1) const;
    void layer_tile_from_channels(Layer* layer, psd_layer_record& record, int tx, int ty);
    void mask_tile_from_channel(Layer* layer, psd_layer_record& record, int tx, int ty);
    void alpha_tile_from_channel(const psd_plane& plane, ScTiles* tiles, int tx, int ty);
    // A colour channel of the merged image of a file without layers, into its one layer.
    void merged_channel_to_layer(int j, const psd_plane& plane);

private:
    psd_progress_scope progress_{"psd"};
    TileMgr* pool_;
    Pic* picture_ = nullptr;
    // The layer a file without layer records gets from its merged image.
    Layer* merged_layer_ = nullptr;
};

// Reads the stream into a new picture that the caller owns.  Any failure throws the reader's
// text ("error", "nop") or qv_bad_alloc, and leaves no picture behind.
Pic* load_psd(TileMgr* pool, c_read_stream* in);

} // namespace paint
