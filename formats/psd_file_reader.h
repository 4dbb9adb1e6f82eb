// The PSD reader at the byte level: walks a file section by section into records
// (psd_file.h) and decodes channel data into planes, without making a picture.  The picture
// reader (psd_reader.h) derives from it and turns records into layers.
//
// The reader trusts nothing in the file: every length is bounded by the section that holds it
// and by the file's size, every rectangle and plane size is computed in 64 bits and checked
// before anything is allocated for it, and a read that would pass the end of its section fails
// the load with "error".
#pragma once

#include "formats/psd_file.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class c_read_stream;

namespace paint {

class PsdFileReader {
public:
    // The stream is not owned; it must stay open while the reader works.
    explicit PsdFileReader(c_read_stream* in);
    virtual ~PsdFileReader();
    PsdFileReader(const PsdFileReader&) = delete;
    PsdFileReader& operator=(const PsdFileReader&) = delete;

    // The sections, in file order.
    void read_header();
    void read_color_mode_data();
    void read_image_resources();
    void read_layer_and_mask_section();
    // Reads the merged image when the file's layers do not make the picture (no layers, or
    // more channels than the colour mode needs: the extra ones are alpha channels).
    void read_image_data();

    // Header fields.
    int channel_count = 0;
    int width = 0;
    int height = 0;
    int depth = 0;
    int color_mode = 0;
    bool grayscale = false;
    // Colour channels of the file's mode: 3 for RGB, 1 for grayscale.
    int color_channels() const { return grayscale ? 1 : 3; }

    // Resource 1005, when present.
    bool has_resolution = false;
    std::int32_t xres_fix = 0;
    int hres_unit = 0;
    int width_unit = 0;
    std::int32_t yres_fix = 0;
    int vres_unit = 0;
    int height_unit = 0;
    // Resource 1006: the alpha channel names in channel order, as stored.
    std::vector<std::string> alpha_names;
    // Resource 1045: the same names in full (UTF-8), when the file has them.
    std::vector<std::string> unicode_alpha_names;
    // The name of alpha channel m: from resource 1045, else from 1006 (read as CP932 when it
    // is not UTF-8); empty when neither names it.
    std::string alpha_name(std::size_t m) const;
    // Resource 1024: the current layer, 0 = bottom.
    int current_layer_index = 0;
    // Ids of every resource block, in file order.
    std::vector<int> resource_ids;

    // The layer records, bottom first, once read_layer_and_mask_section has read them.
    std::vector<psd_layer_record> layers;
    int layer_count() const { return static_cast<int>(layers.size()); }
    // The stored count was negative: the first alpha channel is the merged transparency.
    bool merged_alpha = false;
    // Whether merged channel j is that merged transparency (the first channel past the colour
    // ones of such a file): the composite's alpha, not one of the picture's alpha channels.
    bool is_merged_transparency(int j) const { return merged_alpha && j == color_channels(); }
    // The name of the picture's alpha channel u, counted without the merged transparency.
    // Some writers name the merged transparency first and others leave it out: a file that
    // names as many channels as it stores past the colour ones names it too.
    std::string channel_name(std::size_t u) const;
    // Records whose folder markers were changed by the repair.
    int repaired_folders = 0;

    // Merged-image reading of the channels of the picture (tests compare it with the
    // composite).  Reads raw (0) and PackBits (1) images; the planes cover the picture.
    // Every channel of the header is read.
    void read_merged_planes(std::vector<psd_plane>& planes);

protected:
    // Steps that the picture reader fills in.
    // The header is read and checked.
    virtual void on_header() {}
    // The header names a colour mode other than RGB and grayscale; the load fails after it.
    virtual void unsupported_mode() {}
    // Every layer record is read (layers), before any channel data.
    virtual void on_layer_records() {}
    // The channel data of layer `index` is read (each channel's `data`, still encoded).  Here
    // every channel is decoded into its plane and channels_to_tiles is called; the data and
    // planes are freed afterwards.  `read_next`, when set, reads the next layer's data and
    // must be called once (here after the tiles; a reader may call it while it works on this
    // layer, from any one thread, as long as nothing else reads the stream meanwhile).
    virtual void layer_data_read(int index, psd_layer_record& record, const std::function<void()>& read_next);
    // Reads the channel data of layer `index` from the stream.
    void read_layer_data(int index);
    // The channels of layer `index` are decoded into their planes.
    virtual void channels_to_tiles(int index, psd_layer_record& record) {}
    // Channel j of the merged image is decoded (a plane over the whole picture).
    virtual void on_merged_channel(int j, psd_plane& plane) {}
    // The merged image is done (or was not read).
    virtual void on_merged_image_done(bool read) {}
    // Progress of the layer data: before each layer, after each layer.
    virtual void on_layer_progress(int index, bool done) {}

    // Checks the header fields (channel count, size, depth, colour mode) against what the
    // reader handles and the bytes that follow the header, sets the grayscale flag and calls
    // on_header; fails with "error" before anything is made for a refused header.
    void check_header(long long bytes_after_header);

    // Lower operations.
    virtual void read_layers();
    void read_layer_record(psd_layer_record& record);
    void read_mask_data(psd_layer_record& record);
    void read_blending_ranges(psd_layer_record& record);
    virtual void read_layer_extra(psd_layer_record& record, long long record_end);
    void read_channel_data(psd_layer_record& record, psd_channel_record& channel);
    // A channel's data over the rectangle, kept encoded (nothing for an empty rectangle).
    void read_raw_data(psd_channel_data& data, const psd_rect& rect);
    void read_rle_data(psd_channel_data& data, const psd_rect& rect, const std::vector<int>& counts);
    // The same decoded into a plane at once.
    void read_raw_channel(psd_plane& plane, const psd_rect& rect);
    void read_rle_channel(psd_plane& plane, const psd_rect& rect, const std::vector<int>& counts);
    void read_row_counts(int n, std::vector<int>& counts);

    // Primitives, each bounded by the current section.
    std::uint32_t read_signature();
    std::uint32_t read_key();
    std::string read_pascal_string();
    std::string read_pascal_string_even();
    std::string read_pascal_string4();
    // A u32 count of UTF-16 code units and the big-endian units, as UTF-8; trailing zero units
    // are dropped.
    std::string read_unicode_string();
    int read_u8();
    int read_u16();
    int read_i16();
    std::uint32_t read_u32();
    std::int32_t read_i32();
    void read_bytes(void* out, long long n);
    void skip_to(long long position);
    long long position();
    // Fails with "error" unless n more bytes lie inside the current section.
    void require(long long n);

    // The end of the section being read; reads past it fail.  Sections nest: a section must
    // lie within the one that holds it.
    class section_limit {
    public:
        section_limit(PsdFileReader* reader, long long end);
        ~section_limit();
        section_limit(const section_limit&) = delete;
        section_limit& operator=(const section_limit&) = delete;

    private:
        PsdFileReader* reader_;
        long long saved_;
    };

    c_read_stream* in_;
    long long file_size_ = 0;
    long long limit_ = 0;
    // Buffers of channel data already read, kept for the next layer's channels.
    std::vector<std::vector<unsigned char>> spare_buffers_;
    std::vector<unsigned char> take_buffer(std::size_t size);
    void keep_buffers(psd_layer_record& record);
};

} // namespace paint
