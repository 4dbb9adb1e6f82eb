// The PSD file layout at the byte level: the records a file is made of, the reader that walks
// a file section by section into them, and the writer that produces the same layout.
//
// Both work without a picture: the picture reader (psd_reader.h) and writer (psd_writer.h)
// derive from them and turn records into layers and back.
//
// Every integer is big-endian.  A file holds, in order: the 26-byte header, the colour mode
// data, the image resources, the layer and mask information (layer records, then the channel
// data of every layer), and the merged image (every channel of the whole picture).
//
// The reader trusts nothing in the file: every length is bounded by the section that holds it
// and by the file's size, every rectangle and plane size is computed in 64 bits and checked
// before anything is allocated for it, and a read that would pass the end of its section fails
// the load with "error".
#pragma once

#include "foundation/four_cc.h"

#include <cstdint>
#include <string>
#include <vector>

class c_read_stream;
class c_write_stream;

namespace paint {

// Largest width and height of a picture.
constexpr int PSD_MAX_SIDE = 30000;
// Most channels a file may declare in its header.
constexpr int PSD_MAX_CHANNELS = 56;
// Additional layer information blocks larger than this are kept with the layer.
constexpr int PSD_KEPT_EXTRA_SIZE = 1200;

// Channel ids of a layer record.
enum : int {
    PSD_CHANNEL_ALPHA = -1,
    PSD_CHANNEL_RED = 0,  // gray in a grayscale file
    PSD_CHANNEL_GREEN = 1,
    PSD_CHANNEL_BLUE = 2,
    PSD_CHANNEL_MASK = -2,
};

// Section kinds of an 'lsct' block (and of a layer).
enum : int {
    PSD_SECTION_LAYER = 0,
    PSD_SECTION_OPEN_FOLDER = 1,
    PSD_SECTION_CLOSED_FOLDER = 2,
    PSD_SECTION_END = 3,
};

// Mask flags.
constexpr int PSD_MASK_DISABLED = 2;
constexpr int PSD_MASK_INVERTED = 4;

// Four characters as the 32-bit code whose bytes in memory are the characters in order (the
// form of the blend keys, raster/blend.h).
constexpr std::uint32_t psd_key(const char (&text)[5])
{
    return four_cc(text);
}
std::string psd_key_text(std::uint32_t key);

// A rectangle of a layer, a mask or a plane: top, left, bottom, right in picture pixels,
// bottom and right exclusive.
struct psd_rect {
    std::int32_t top = 0;
    std::int32_t left = 0;
    std::int32_t bottom = 0;
    std::int32_t right = 0;

    long long width() const { return static_cast<long long>(right) - left; }
    long long height() const { return static_cast<long long>(bottom) - top; }
    bool empty() const { return width() <= 0 || height() <= 0; }
    bool operator==(const psd_rect& o) const
    {
        return top == o.top && left == o.left && bottom == o.bottom && right == o.right;
    }
};

// A decoded channel: one byte a pixel over its rectangle, row by row.
struct psd_plane {
    psd_rect rect;
    std::vector<unsigned char> bytes;

    bool has_data() const { return !bytes.empty(); }
    int width() const { return static_cast<int>(rect.width()); }
    int height() const { return static_cast<int>(rect.height()); }
    // The byte at picture pixel (x, y), which must lie in the rectangle.
    unsigned char at(int x, int y) const
    {
        return bytes[static_cast<std::size_t>(y - rect.top) * static_cast<std::size_t>(width())
                     + static_cast<std::size_t>(x - rect.left)];
    }
    void release()
    {
        std::vector<unsigned char>().swap(bytes);
    }
};

// One channel entry of a layer record and, while its layer is being read, its plane.
struct psd_channel_record {
    int id = 0;
    std::uint32_t length = 0;  // bytes of its data, compression word included
    psd_plane plane;
};

// The layer mask data of a record (length 20).
struct psd_mask_record {
    int length = 0;
    psd_rect rect;
    int default_color = 255;
    int flags = 0;
};

// A layer record as the file holds it, with the properties derived from it.
struct psd_layer_record {
    psd_rect rect;
    std::vector<psd_channel_record> channels;
    // Channel index of ids -1, 0, 1, 2, -2, or -1 when the record has none.
    int slot_alpha = -1;
    int slot_red = -1;
    int slot_green = -1;
    int slot_blue = -1;
    int slot_mask = -1;

    // The blend key: a fourth byte 0 read as a space, and 'fsub' as 'sub '.
    std::uint32_t blend_key = psd_key("norm");
    // The four bytes as the file holds them.
    std::uint32_t stored_key = psd_key("norm");
    // The key's four characters as stored (for blend functions matched by key name).
    std::string blend_name = "norm";
    int opacity = 255;
    bool clipped = false;
    bool preserve_transparency = false;
    bool visible = true;

    bool has_mask = false;
    psd_mask_record mask;

    // The name as stored (the writer writes this one), and what the name tags leave of it.
    std::string stored_name;
    std::string name;
    // Kind from the name tags: 0 colour, 1 one-bit, 2 eight-bit; colour from "[#r,g,b".
    int kind = 0;
    bool has_color = false;
    unsigned char color[3] = {0, 0, 0};

    int section = PSD_SECTION_LAYER;
    bool pass_through = false;
    // Length and blend key of the 'lsct' block (0 when the record has none).
    std::uint32_t section_block_length = 0;
    std::uint32_t section_blend_key = 0;
    // Keys of every additional information block, in file order.
    std::vector<std::uint32_t> block_keys;

    // Additional information blocks larger than PSD_KEPT_EXTRA_SIZE, their data only.
    std::vector<std::vector<unsigned char>> extra;

    // Appends a channel entry and points the slot of its id at it; a second entry of a filled
    // slot takes the slot over and is logged.
    void add_channel(int id, std::uint32_t length);
    psd_channel_record* channel(int slot_index)
    {
        return slot_index >= 0 ? &channels[static_cast<std::size_t>(slot_index)] : nullptr;
    }
    void release_planes();
};

// Splits the name tags off a layer name (see the implementation for the rules).
void apply_psd_name_tags(psd_layer_record& record, const std::string& stored_name);
// The layer name with the kind tag the writer appends for one-bit (kind 1) and eight-bit
// (kind 2) layers, unless the name already holds that tag.
std::string psd_tagged_name(const std::string& name, int kind, const unsigned char color[3]);
// The blend key as read from a file: the fourth byte 0 becomes a space, 'fsub' becomes
// 'sub '.
std::uint32_t psd_read_blend_key(const unsigned char bytes[4]);
// The key written to a file: 'sub ' is written as the standard 'fsub'.
std::uint32_t psd_file_blend_key(std::uint32_t key);
// True for the keys a PSD file may carry as a layer's blend mode.
bool is_standard_psd_blend_key(std::uint32_t key);
// The longest prefix of at most 255 bytes that ends on a character boundary (UTF-8).
std::string psd_cut_name(const std::string& name);

// Repairs the folder structure of the records (bottom first): a folder with no end marker
// below it, and an end marker with no folder above it, become plain layers.  Returns the
// number of records changed.
int repair_psd_folders(std::vector<psd_layer_record>& records);

// ------------------------------------------------------------------------------------------
// Reader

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
    // Resource 1006: the alpha channel names in channel order.
    std::vector<std::string> alpha_names;
    // Resource 1024: the current layer, 0 = bottom.
    int current_layer_index = 0;
    // Ids of every resource block, in file order.
    std::vector<int> resource_ids;

    // The layer records, bottom first, once read_layer_and_mask_section has read them.
    std::vector<psd_layer_record> layers;
    int layer_count() const { return static_cast<int>(layers.size()); }
    // The stored count was negative: the first alpha channel is the merged transparency.
    bool merged_alpha = false;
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
    // The channels of layer `index` are decoded into their planes; the planes are freed
    // afterwards.
    virtual void channels_to_tiles(int index, psd_layer_record& record) {}
    // Channel j of the merged image is decoded (a plane over the whole picture).
    virtual void on_merged_channel(int j, psd_plane& plane) {}
    // The merged image is done (or was not read).
    virtual void on_merged_image_done(bool read) {}
    // Progress of the layer data: before each layer, after each layer.
    virtual void on_layer_progress(int index, bool done) {}

    // Lower operations.
    virtual void read_layers();
    void read_layer_record(psd_layer_record& record);
    void read_mask_data(psd_layer_record& record);
    void read_blending_ranges(psd_layer_record& record);
    virtual void read_layer_extra(psd_layer_record& record, long long record_end);
    void read_channel_data(psd_layer_record& record, psd_channel_record& channel);
    void read_raw_channel(psd_plane& plane, const psd_rect& rect);
    void read_rle_channel(psd_plane& plane, const psd_rect& rect, const std::vector<int>& counts);
    void read_row_counts(int n, std::vector<int>& counts);

    // Primitives, each bounded by the current section.
    std::uint32_t read_signature();
    std::uint32_t read_key();
    std::string read_pascal_string();
    std::string read_pascal_string_even();
    std::string read_pascal_string4();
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
};

// ------------------------------------------------------------------------------------------
// Writer

class PsdFileWriter {
public:
    // The stream is not owned; it must support telling and seeking back.
    explicit PsdFileWriter(c_write_stream* out);
    virtual ~PsdFileWriter();
    PsdFileWriter(const PsdFileWriter&) = delete;
    PsdFileWriter& operator=(const PsdFileWriter&) = delete;

    // A 32-bit length written as 0 and patched, when the block closes (also while an exception
    // passes), with the number of bytes written after it.
    class c_length_block {
    public:
        explicit c_length_block(PsdFileWriter* writer);
        ~c_length_block();
        c_length_block(const c_length_block&) = delete;
        c_length_block& operator=(const c_length_block&) = delete;

    private:
        PsdFileWriter* writer_;
        int position_;
    };

    void write_file_header(int channels, int height, int width, int mode);
    void write_color_mode_data();
    // Resource blocks (inside the caller's length block).
    void write_resolution_resource(std::int32_t xres_fix, int hres_unit, int width_unit,
                                   std::int32_t yres_fix, int vres_unit, int height_unit);
    void write_alpha_names_resource(const std::vector<std::string>& names);
    void write_resource(int id, const std::string& name, const void* data, std::uint32_t size);
    void write_layer_state_resource(int index);

    // A layer record with a zero length for each channel entry; the positions of those length
    // fields are appended to `length_fields` in entry order.  The record's blend key is
    // written as it stands (see psd_file_blend_key) and its name as given (tags included).
    void write_layer_record(const psd_layer_record& record, std::vector<int>& length_fields);
    void write_mask_data(const psd_layer_record& record);
    void write_blending_ranges();
    void write_section_divider(int section, bool pass_through);

    // Channel data of a layer: compression 1, row counts, packed rows of a w x h plane; then
    // the length field at `length_field` receives the bytes written (compression included).
    // An empty plane writes the compression word alone.
    void write_channel_data(const unsigned char* plane, int w, int h, int length_field);
    // Row byte counts and packed rows of a w x h plane.
    void write_row_counts(const unsigned char* plane, int w, int h);
    void write_packed_rows(const unsigned char* plane, int w, int h);

    // Names: a length byte and the bytes; the even form pads the field to an even size, the
    // 4 form to a multiple of 4 bytes.  Longer names than 255 bytes are cut at a character
    // boundary.
    void write_pascal_string(const std::string& text);
    void write_pascal_string_even(const std::string& text);
    void write_pascal_string4(const std::string& text);

    void write_u8(int value);
    void write_u16(int value);
    void write_u32(std::uint32_t value);
    void write_i32(std::int32_t value);
    void write_key(std::uint32_t key);
    void write_zeros(int count);
    void patch_u32(int position, std::uint32_t value);

    // Bytes of the names in resource 1006.
    static std::uint32_t alpha_names_size(const std::vector<std::string>& names);

protected:
    c_write_stream* out_;
};

// Writes a whole file from records and planes (tests and tools): header, resolution, layer
// records with the given planes (channel planes in record order, each over its channel's
// rectangle: the layer rectangle, or the mask rectangle for -2) and the merged planes.
struct psd_file_content {
    int width = 0;
    int height = 0;
    int mode = 3;
    int channels = 3;  // header channel count; the merged planes must hold this many
    std::vector<psd_layer_record> layers;  // channel planes filled
    std::vector<psd_plane> merged;         // each width x height
    std::vector<std::string> alpha_names;
    int current_layer = -1;  // -1: no resource 1024
};
void write_psd_file(c_write_stream& out, const psd_file_content& content);

// A text dump of a file's structure (header, resources, records with keys, flags, name,
// masks and additional block keys): the reader's view, one line per item.
std::string dump_psd_structure(const std::string& path);

} // namespace paint
