/*
 * Writes a layered 8-bit PSD to a seekable stream, section by section in file order.
 * write_psd_file drives PsdFileWriter: header, empty colour mode data, image resources, layer
 * records followed by their channel data, then the merged image. Lengths that are not known
 * beforehand are written as zero and patched later, either by a c_length_block when its scope ends
 * or through the list of positions that the layer records leave for the channel data. Pixel rows
 * are PackBits-compressed, with the packed sizes of the rows stored ahead of the packed bytes.
 * psd_packed_rows lets rows be packed apart from the stream and written afterwards as bands.
 */
#include "formats/psd_file_writer.h"

#include "formats/psd_name_tags.h"
#include "formats/psd_text.h"
#include "foundation/packbits.h"
#include "foundation/stream.h"
#include "foundation/strings.h"

#include <algorithm>

namespace paint {

PsdFileWriter::PsdFileWriter(c_write_stream* out) : out_(out) {}

PsdFileWriter::~PsdFileWriter() = default;

// Reserves a four-byte length at the current position and remembers where it is. Whatever is
// written until the object is destroyed counts as the block's content, so its scope decides the
// length; nested blocks close inner first.
PsdFileWriter::c_length_block::c_length_block(PsdFileWriter* writer) : writer_(writer)
{
    position_ = writer->out_->tell();
    writer->write_u32(0);
}

// Runs during unwinding as well, so an exception must not leave it.
PsdFileWriter::c_length_block::~c_length_block()
{
    try {
        int end = writer_->out_->tell();
        // The length excludes its own four bytes: a field at 100 with the stream now at 120 gets
        // 16.
        writer_->patch_u32(position_, static_cast<std::uint32_t>(end - position_ - 4));
    } catch (...) {
        // The stream itself failed; its own error is already on its way to the caller.
        debug_print_line("psd: length field not patched");
    }
}

void PsdFileWriter::write_u8(int value)
{
    unsigned char b = static_cast<unsigned char>(value);
    out_->write(&b, 1);
}

void PsdFileWriter::write_u16(int value)
{
    stream_write_ushort_be(*out_, static_cast<unsigned short>(value));
}

void PsdFileWriter::write_u32(std::uint32_t value)
{
    stream_write_int_be(*out_, static_cast<int>(value));
}

void PsdFileWriter::write_i32(std::int32_t value)
{
    stream_write_int_be(*out_, value);
}

// Keys go out low byte first, unlike the big-endian numbers, so the first character of a key has
// to sit in its low byte.
void PsdFileWriter::write_key(std::uint32_t key)
{
    unsigned char b[4] = {static_cast<unsigned char>(key), static_cast<unsigned char>(key >> 8),
                          static_cast<unsigned char>(key >> 16), static_cast<unsigned char>(key >> 24)};
    out_->write(b, 4);
}

// A count of zero or less writes nothing, so callers may pass a computed padding as it is.
void PsdFileWriter::write_zeros(int count)
{
    static const unsigned char zeros[16] = {};
    while (count > 0) {
        int n = std::min(count, 16);
        out_->write(zeros, n);
        count -= n;
    }
}

// Overwrites a field written earlier and returns to where the stream stood, so later writes carry
// on from there. The stream must support seeking.
void PsdFileWriter::patch_u32(int position, std::uint32_t value)
{
    int end = out_->tell();
    out_->seek(position);
    write_u32(value);
    out_->seek(end);
}

// Height comes before width here, and the depth is fixed at 8 bits a channel. The fields add up to
// 26 bytes.
void PsdFileWriter::write_file_header(int channels, int height, int width, int mode)
{
    write_key(four_cc("8BPS"));
    write_u16(1);
    write_zeros(6);
    write_u16(channels);
    write_i32(height);
    write_i32(width);
    write_u16(8);
    write_u16(mode);
}

void PsdFileWriter::write_color_mode_data()
{
    write_u32(0);
}

void PsdFileWriter::write_resolution_resource(std::int32_t xres_fix, int hres_unit, int width_unit,
                                              std::int32_t yres_fix, int vres_unit, int height_unit)
{
    write_key(four_cc("8BIM"));
    write_u16(1005);
    // The two zero bytes are a zero length and the pad byte that makes the name field even.
    write_u16(0);  // empty name
    write_u32(16);
    write_i32(xres_fix);
    write_u16(hres_unit);
    write_u16(width_unit);
    write_i32(yres_fix);
    write_u16(vres_unit);
    write_u16(height_unit);
}

// Has to agree byte for byte with what write_pascal_string emits, hence the same cut and one extra
// byte for each length prefix. Names of 1 and 2 bytes give 2 + 3 = 5.
std::uint32_t PsdFileWriter::alpha_names_size(const std::vector<std::string>& names)
{
    std::uint32_t size = 0;
    for (const auto& n : names)
        size += static_cast<std::uint32_t>(psd_cut_name(n).size()) + 1;
    return size;
}

void PsdFileWriter::write_alpha_names_resource(const std::vector<std::string>& names)
{
    write_key(four_cc("8BIM"));
    write_u16(1006);
    write_u16(0);
    std::uint32_t size = alpha_names_size(names);
    write_u32(size);
    for (const auto& n : names)
        write_pascal_string(n);
    // The pad byte is left out of the stored size: a size of 5 is followed by 6 bytes.
    if (size & 1)
        write_u8(0);
}

void PsdFileWriter::write_unicode_alpha_names_resource(const std::vector<std::string>& names)
{
    std::uint32_t size = 0;
    std::vector<std::u16string> units;
    for (const auto& n : names) {
        units.push_back(utf8_to_utf16(n));
        // The terminating zero is part of the string and of its unit count, so "ab" is stored as 3
        // units and takes 4 + 6 = 10 bytes. Each entry is even, so this resource needs no pad
        // byte.
        units.back().push_back(u'\0');
        size += 4 + 2 * static_cast<std::uint32_t>(units.back().size());
    }
    write_key(four_cc("8BIM"));
    write_u16(1045);
    write_u16(0);
    write_u32(size);
    for (const auto& u : units)
        write_unicode_string(u);
}

void PsdFileWriter::write_resource(int id, const std::string& name, const void* data, std::uint32_t size)
{
    write_key(four_cc("8BIM"));
    write_u16(id);
    write_pascal_string_even(name);
    write_u32(size);
    // With a size of 0 the data pointer is not used.
    if (size)
        out_->write(data, static_cast<int>(size));
    if (size & 1)
        write_u8(0);
}

void PsdFileWriter::write_layer_state_resource(int index)
{
    write_key(four_cc("8BIM"));
    write_u16(1024);
    write_pascal_string_even("Layer State");
    write_u32(2);
    write_u16(index);
}

// The length is a single byte, so the name is cut before it is measured.
void PsdFileWriter::write_pascal_string(const std::string& text)
{
    std::string s = psd_cut_name(text);
    write_u8(static_cast<int>(s.size()));
    if (!s.empty())
        out_->write(s.data(), static_cast<int>(s.size()));
}

void PsdFileWriter::write_pascal_string_even(const std::string& text)
{
    std::string s = psd_cut_name(text);
    write_pascal_string(s);
    // The length byte counts towards the parity, so an even text needs the pad: an empty name
    // takes 2 bytes, a 3-byte name takes 4 without padding.
    if (s.size() % 2 == 0)
        write_u8(0);
}

void PsdFileWriter::write_pascal_string4(const std::string& text)
{
    std::string s = psd_cut_name(text);
    write_pascal_string(s);
    // Rounds the length byte plus text up to a multiple of 4: 5 bytes of text get 2 zeros, 1 + 5 +
    // 2 = 8, and 3 bytes get none.
    write_zeros(3 - static_cast<int>(s.size() % 4));
}

void PsdFileWriter::write_mask_data(const psd_layer_record& record)
{
    if (!record.has_mask) {
        write_u32(0);
        return;
    }
    // Four 4-byte edges, the default colour, the flags and 2 bytes of padding make 20.
    write_u32(20);
    write_i32(record.mask.rect.top);
    write_i32(record.mask.rect.left);
    write_i32(record.mask.rect.bottom);
    write_i32(record.mask.rect.right);
    write_u8(record.mask.default_color);
    write_u8(record.mask.flags);
    write_zeros(2);
}

void PsdFileWriter::write_blending_ranges()
{
    write_u32(0);
}

// An ordinary layer gets no divider block. The 12 bytes are the section type, a signature and the
// blend key.
void PsdFileWriter::write_section_divider(int section, std::uint32_t blend_key)
{
    if (section == PSD_SECTION_LAYER)
        return;
    // Readers take a folder's blend mode from here: every divider carries its key.
    write_key(four_cc("8BIM"));
    write_key(four_cc("lsct"));
    write_u32(12);
    write_u32(static_cast<std::uint32_t>(section));
    write_key(four_cc("8BIM"));
    write_key(blend_key);
}

void PsdFileWriter::write_unicode_string(const std::u16string& units)
{
    write_u32(static_cast<std::uint32_t>(units.size()));
    std::vector<unsigned char> raw(units.size() * 2);
    for (std::size_t i = 0; i < units.size(); ++i) {
        raw[2 * i] = static_cast<unsigned char>(units[i] >> 8);
        raw[2 * i + 1] = static_cast<unsigned char>(units[i]);
    }
    if (!raw.empty())
        out_->write(raw.data(), static_cast<int>(raw.size()));
}

void PsdFileWriter::write_unicode_name(const std::string& name)
{
    const std::u16string units = utf8_to_utf16(name);
    write_key(four_cc("8BIM"));
    write_key(four_cc("luni"));
    const int size = 4 + 2 * static_cast<int>(units.size());
    // The padding is included in the block's length but not in the string's unit count. Three
    // units take 4 + 6 = 10 bytes, stored as 12 with 2 zeros after them.
    const int padded = (size + 3) / 4 * 4;
    write_u32(static_cast<std::uint32_t>(padded));
    write_unicode_string(units);
    write_zeros(padded - size);
}

// Parity is measured from start, not from the beginning of the file, because the block may itself
// begin at an odd position.
void PsdFileWriter::pad_to_even(int start)
{
    if ((out_->tell() - start) & 1)
        write_u8(0);
}

// Appends the position of each channel's length field to length_fields, in channel order. The
// lengths stay zero until the channel data is written, so that data must follow in the same layer
// and channel order.
void PsdFileWriter::write_layer_record(const psd_layer_record& record, std::vector<int>& length_fields)
{
    write_i32(record.rect.top);
    write_i32(record.rect.left);
    write_i32(record.rect.bottom);
    write_i32(record.rect.right);
    write_u16(static_cast<int>(record.channels.size()));
    for (const auto& c : record.channels) {
        write_u16(c.id);
        length_fields.push_back(out_->tell());
        write_u32(0);
    }
    write_key(four_cc("8BIM"));
    write_key(record.blend_key);
    write_u8(record.opacity);
    write_u8(record.clipped ? 1 : 0);
    // Bit 1 means hidden, so it is set when the layer is not visible; bit 0 protects transparency.
    // A hidden layer with protected transparency gives 3.
    write_u8((record.visible ? 0 : 2) | (record.preserve_transparency ? 1 : 0));
    write_u8(0);
    // Stays open to the end of the function, so the mask, ranges, names and divider all count
    // towards the extra data length.
    c_length_block extra(this);
    write_mask_data(record);
    write_blending_ranges();
    write_pascal_string4(record.stored_name);
    if (!record.unicode_name.empty())
        write_unicode_name(record.unicode_name);
    // A pass-through folder carries that mode only in its divider; the record above keeps its own
    // blend key.
    write_section_divider(record.section, record.pass_through ? four_cc("pass") : record.blend_key);
}

// Measures each row without writing its pixels, because the counts precede the packed data. The
// sizes must match what write_packed_rows then produces from the same plane.
void PsdFileWriter::write_row_counts(const unsigned char* plane, int w, int h)
{
    std::vector<unsigned char> counts(static_cast<std::size_t>(h) * 2);
    for (int y = 0; y < h; ++y) {
        int n = packbits_size(plane + static_cast<std::size_t>(y) * static_cast<std::size_t>(w), w);
        // A count is stored in 16 bits, so a longer packed row fails the save instead of being
        // truncated.
        if (n > 0xFFFF)
            throw "error";
        counts[static_cast<std::size_t>(2 * y)] = static_cast<unsigned char>(n >> 8);
        counts[static_cast<std::size_t>(2 * y + 1)] = static_cast<unsigned char>(n);
    }
    out_->write(counts.data(), static_cast<int>(counts.size()));
}

void PsdFileWriter::write_packed_rows(const unsigned char* plane, int w, int h)
{
    for (int y = 0; y < h; ++y)
        out_->write_packbits(plane + static_cast<std::size_t>(y) * static_cast<std::size_t>(w), w);
}

// Appends to what is already held, so successive calls build up one band until clear is called.
// The stride is the distance between row starts and may exceed width when the rows lie inside a
// wider buffer.
void psd_packed_rows::pack(const unsigned char* rows, int width, int count, std::size_t stride)
{
    // Each row goes through the thread's scratch row, so that only packed bytes are ever
    // written into `bytes`.
    thread_local std::vector<unsigned char> scratch;
    scratch.resize(static_cast<std::size_t>(packbits_bound(width)));
    sizes.reserve(sizes.size() + static_cast<std::size_t>(count));
    for (int y = 0; y < count; ++y, rows += stride) {
        const int n = packbits_encode(rows, width, scratch.data());
        sizes.push_back(n);
        bytes.insert(bytes.end(), scratch.data(), scratch.data() + n);
    }
}

void psd_packed_rows::clear()
{
    bytes.clear();
    sizes.clear();
}

// The counts of all bands go out before the bytes of any band, so the bands read back as one
// channel; their order must be top to bottom and the same in write_packed_bytes.
void PsdFileWriter::write_packed_counts(const std::vector<const psd_packed_rows*>& bands)
{
    std::vector<unsigned char> counts;
    for (const psd_packed_rows* band : bands)
        for (int n : band->sizes) {
            if (n > 0xFFFF)
                throw "error";
            counts.push_back(static_cast<unsigned char>(n >> 8));
            counts.push_back(static_cast<unsigned char>(n));
        }
    if (!counts.empty())
        out_->write(counts.data(), static_cast<int>(counts.size()));
}

void PsdFileWriter::write_packed_bytes(const std::vector<const psd_packed_rows*>& bands)
{
    for (const psd_packed_rows* band : bands)
        if (!band->bytes.empty())
            out_->write(band->bytes.data(), static_cast<int>(band->bytes.size()));
}

void PsdFileWriter::write_packed_channel(const std::vector<const psd_packed_rows*>& bands, int length_field)
{
    const int start = out_->tell();
    write_u16(bands.empty() ? PSD_COMPRESSION_RAW : PSD_COMPRESSION_RLE);
    write_packed_counts(bands);
    write_packed_bytes(bands);
    // The channel length includes the 2-byte compression code, so a channel without bands has
    // length 2.
    patch_u32(length_field, static_cast<std::uint32_t>(out_->tell() - start));
}

// A plane without area is written as a bare raw code of length 2, and the plane pointer is then
// not read.
void PsdFileWriter::write_channel_data(const unsigned char* plane, int w, int h, int length_field)
{
    int start = out_->tell();
    const bool empty = w <= 0 || h <= 0;
    write_u16(empty ? PSD_COMPRESSION_RAW : PSD_COMPRESSION_RLE);
    if (!empty) {
        write_row_counts(plane, w, h);
        write_packed_rows(plane, w, h);
    }
    patch_u32(length_field, static_cast<std::uint32_t>(out_->tell() - start));
}

void write_psd_file(c_write_stream& out, const psd_file_content& content)
{
    PsdFileWriter w(&out);
    w.write_file_header(content.channels, content.height, content.width, content.mode);
    w.write_color_mode_data();
    {
        PsdFileWriter::c_length_block resources(&w);
        // Resolutions are 16.16 fixed point, so 72 << 16 is 72.0.
        w.write_resolution_resource(72 << 16, 1, 1, 72 << 16, 1, 1);
        if (!content.alpha_names.empty()) {
            w.write_alpha_names_resource(content.alpha_names);
            w.write_unicode_alpha_names_resource(content.alpha_names);
        }
        if (content.current_layer >= 0)
            w.write_layer_state_resource(content.current_layer);
    }
    {
        PsdFileWriter::c_length_block section(&w);
        if (!content.layers.empty()) {
            PsdFileWriter::c_length_block info(&w);
            const int start = out.tell();
            w.write_u16(static_cast<int>(content.layers.size()));
            std::vector<int> fields;
            for (const auto& r : content.layers)
                w.write_layer_record(r, fields);
            // Walks the length fields in the order the records stored them; both loops must visit
            // layers and channels identically.
            std::size_t f = 0;
            for (const auto& r : content.layers) {
                for (const auto& c : r.channels) {
                    const psd_plane& p = c.plane;
                    w.write_channel_data(p.bytes.data(), p.has_data() ? p.width() : 0,
                                         p.has_data() ? p.height() : 0, fields[f++]);
                }
            }
            // Done while the info block is still open, so the pad byte is counted in its length.
            w.pad_to_even(start);
        } else {
            w.write_u32(0);
        }
        w.write_u32(0);  // global layer mask information
    }
    // One compression code serves the whole merged image: the row counts of all planes come first,
    // then all their rows. Each plane must hold width times height bytes, and there must be as
    // many planes as the header's channel count.
    w.write_u16(1);
    for (const auto& p : content.merged)
        w.write_row_counts(p.bytes.data(), content.width, content.height);
    for (const auto& p : content.merged)
        w.write_packed_rows(p.bytes.data(), content.width, content.height);
}

} // namespace paint
