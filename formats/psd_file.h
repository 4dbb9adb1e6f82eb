// The PSD file layout as records: what a file's layer records, channels and masks hold, in the
// form the byte-level reader (psd_file_reader.h) fills and the byte-level writer
// (psd_file_writer.h) writes.  The name tags live in psd_name_tags.h, the blend keys in
// psd_blend_keys.h and the structure dump in psd_dump.h.
//
// Every integer is big-endian.  A file holds, in order: the 26-byte header, the colour mode
// data, the image resources, the layer and mask information (layer records, then the channel
// data of every layer), and the merged image (every channel of the whole picture).
#pragma once

#include "foundation/four_cc.h"

#include <cstdint>
#include <string>
#include <vector>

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

// Compression words of channel data.  An empty channel (an empty rectangle) is written raw:
// no rows follow it in either form, and some readers refuse a packed one without rows.
enum : int {
    PSD_COMPRESSION_RAW = 0,
    PSD_COMPRESSION_RLE = 1,
};

// Mask flags.
constexpr int PSD_MASK_DISABLED = 2;
constexpr int PSD_MASK_INVERTED = 4;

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

// A channel's data as the file holds it, for rows to be decoded from it in any order (also
// several bands at once on different threads).
struct psd_channel_data {
    int compression = -1;  // 0 raw, 1 PackBits; -1 when nothing was read
    psd_rect rect;
    std::vector<unsigned char> bytes;  // the raw rows, or the packed rows one after the other
    std::vector<std::size_t> row_start;  // PackBits: where each row starts, and the end

    bool has_rows() const { return compression >= 0 && !rect.empty(); }
    // Decodes rows [y0, y1) of the rectangle (0 = its top row) into `out`, one row every
    // `stride` bytes.  A packed row that does not fill the width exactly, or that reads past
    // its byte count, throws "error".
    void decode_rows(int y0, int y1, unsigned char* out, std::size_t stride) const;
    void release();
};

// One channel entry of a layer record and, while its layer is being read, its data and (for
// readers that want whole planes) its plane.
struct psd_channel_record {
    int id = 0;
    std::uint32_t length = 0;  // bytes of its data, compression word included
    psd_channel_data data;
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
    std::uint32_t blend_key = four_cc("norm");
    // The four bytes as the file holds them.
    std::uint32_t stored_key = four_cc("norm");
    // The key's four characters as stored (for blend functions matched by key name).
    std::string blend_name = "norm";
    int opacity = 255;
    bool clipped = false;
    bool preserve_transparency = false;
    bool visible = true;

    bool has_mask = false;
    psd_mask_record mask;

    // The Pascal name's bytes as stored (the writer writes these).
    std::string stored_name;
    // The full name of the record's 'luni' block, in UTF-8; the writer writes the block when
    // the text is not empty.
    bool has_unicode_name = false;
    std::string unicode_name;
    // What the name tags leave of the name: of the 'luni' text when there is one, else of the
    // Pascal name (read as CP932 when it is not UTF-8).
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
    // Frees the planes and the data of every channel.
    void release_planes();
};

// Repairs the folder structure of the records (bottom first): a folder with no end marker
// below it, and an end marker with no folder above it, become plain layers.  Returns the
// number of records changed.
int repair_psd_folders(std::vector<psd_layer_record>& records);

} // namespace paint
