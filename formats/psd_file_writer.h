// The PSD writer at the byte level: the header, resource blocks, layer records, channel data
// and merged image of the layout in psd_file.h.  The picture writer (psd_writer.h) derives
// from it and makes the records from layers.
#pragma once

#include "formats/psd_file.h"

#include <cstdint>
#include <string>
#include <vector>

class c_write_stream;

namespace paint {

// Rows packed with PackBits, each once: the packed bytes of every row one after the other and
// each row's size.  Bands of a plane are packed on different threads into their own records.
struct psd_packed_rows {
    std::vector<unsigned char> bytes;
    std::vector<int> sizes;

    // Appends `count` rows of `width` bytes, one every `stride` bytes.
    void pack(const unsigned char* rows, int width, int count, std::size_t stride);
    void clear();
};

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
    // Resource 1045: every name in full as a Unicode string with a closing zero unit.
    void write_unicode_alpha_names_resource(const std::vector<std::string>& names);
    void write_resource(int id, const std::string& name, const void* data, std::uint32_t size);
    void write_layer_state_resource(int index);

    // A layer record with a zero length for each channel entry; the positions of those length
    // fields are appended to `length_fields` in entry order.  The record's blend key is
    // written as it stands (see psd_file_blend_key) and its names as given (tags included):
    // the Pascal name, then the 'luni' block when the record has a Unicode name, then the
    // section divider.
    void write_layer_record(const psd_layer_record& record, std::vector<int>& length_fields);
    void write_mask_data(const psd_layer_record& record);
    void write_blending_ranges();
    // The 'lsct' block of a folder or end marker, in its 12-byte form: the type, "8BIM" and the
    // blend key ('pass' for a pass-through folder); nothing for a plain layer.
    void write_section_divider(int section, std::uint32_t blend_key);
    // The 'luni' block: the full name as a Unicode string, padded to a multiple of 4 bytes.
    void write_unicode_name(const std::string& name);
    // A u32 count of UTF-16 code units and the units, big-endian.
    void write_unicode_string(const std::u16string& units);
    // One zero byte when the bytes written since `start` are odd in number.
    void pad_to_even(int start);

    // Channel data of a layer: compression 1, row counts, packed rows of a w x h plane; then
    // the length field at `length_field` receives the bytes written (compression included).
    // An empty plane writes the compression word alone, 0 (raw).
    void write_channel_data(const unsigned char* plane, int w, int h, int length_field);
    // Channel data packed beforehand (the bands of a plane in order): compression 1, the row
    // counts and the packed rows; the length field receives the bytes written.  No bands (an
    // empty plane) write the compression word alone, 0 (raw).
    void write_packed_channel(const std::vector<const psd_packed_rows*>& bands, int length_field);
    // The row counts, or the rows, of bands packed beforehand.
    void write_packed_counts(const std::vector<const psd_packed_rows*>& bands);
    void write_packed_bytes(const std::vector<const psd_packed_rows*>& bands);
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

// Writes a whole file from records and planes (tests and tools): header, resolution, alpha
// channel names (resources 1006 and 1045), layer records with the given planes (channel planes in record order, each over its channel's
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

} // namespace paint
