// The PSD writer: a picture becomes a PSD file in the layout the reader reads (psd_file_writer.h):
// the header, the resolution, alpha channel names and current layer resources, one layer
// record per layer with its channels packed with PackBits, and the merged image followed by
// the alpha channels.
//
// Every length is written as 0 and patched once its data is written, also when writing fails
// part way, so no section is held in memory; channel data is assembled one channel at a time.
// Callers save through c_write_stream_temp so that a failed save leaves the old file in place.
#pragma once

#include "formats/psd_file_writer.h"
#include "formats/psd_progress.h"
#include "foundation/edition.h"
#include "foundation/ptrvector.h"

#include <string>
#include <vector>

class c_write_stream;

namespace paint {

class CPicture;
class Layer;
class Pic;
class ScTiles;
template <int S, int N>
class t_tile;
using Tile = t_tile<64, PIXEL_BYTES>;
using ScTile = t_tile<64, 1>;

class PsdSaver : public PsdFileWriter {
public:
    // A channel entry of a layer record, kept until its data is written.
    struct c_saver_channel {
        Layer* layer;
        // The rectangle in tiles: top row, left column, bottom row, right column (exclusive).
        int top;
        int left;
        int bottom;
        int right;
        int id;
        // Stream position of the entry's length field.
        int length_field;
    };

    // Begins the progress.
    PsdSaver(Pic* picture, c_write_stream* out);
    // Deletes the prepared channels and ends the progress.
    ~PsdSaver() override;

    // The picture's alpha channels go into the file as resource 1006 (their names) and as
    // the merged image's channels after the colour ones.  A file holds at most
    // PSD_MAX_CHANNELS channels: a picture with more alpha channels than fit beside the
    // colour channels throws "error" here, before anything is written, rather than make a
    // file that cannot be opened again.
    void write_header();
    void write_image_resources();
    void write_layer_and_mask_section();
    virtual void write_layers();
    void write_image_data();

    using PsdFileWriter::write_layer_record;
    void write_layer_record(Layer* layer);
    void add_channel(Layer* layer, int top, int left, int bottom, int right, int id, int length_field);
    c_saver_channel* find_channel(Layer* layer, int id);
    void free_channels();

    // Splits one tile into the bands of the channels with the given ids (w bytes a row, the
    // tile's block at column x): the tile is read once for all of them.  A tile without
    // pixels gives zeros.
    static void copy_tile_channel(const Tile* tile, const int* ids, int count, unsigned char* const* bands,
                                  std::size_t w, int x);
    // The same for a mask tile; one without pixels gives the mask's default value.
    static void copy_mask_tile(const ScTile* tile, int default_value, unsigned char* band, std::size_t w, int x);
    // Tile row ty of an alpha channel as a band of picture-wide rows (zeros where a tile has
    // no pixels).
    void copy_alpha_channel(const ScTiles* tiles, int ty, unsigned char* band);
    // Packs the channels [first, last) of the prepared list, which belong to one layer, into
    // one record a tile row for each channel.
    void pack_layer_channels(int first, int last, std::vector<std::vector<psd_packed_rows>>& packed);

    // The record the writer makes of a layer (rectangle in pixels, entries, key, flags, mask
    // data, tagged name, section) with the layer's tile bounds.
    psd_layer_record layer_record(Layer* layer, int bounds[4], int mask_bounds[4]);

protected:
    Pic* picture_;
    psd_progress_scope progress_{"psd"};
    ptrvector<c_saver_channel> channels_;

private:
    // The composite of the visible layers over white, one plane a colour channel.
    void compose_picture();
    std::vector<unsigned char> composite_[COLOR_CHANNELS];
};

// Writes the picture; false for a null picture.  Any failure throws.
bool save_psd(Pic* picture, c_write_stream* out);
// False when the picture is not a Pic, else save_psd.
bool save_psd_picture(CPicture* picture, c_write_stream* out);

} // namespace paint
