/*
 * Reads a PSD file front to back and hands layers and merged channels to hooks as they come.
 * Header, colour mode data, resources, layer section and merged image must be read in that order,
 * since each call starts where the last one left the stream and later ones use sizes and counts
 * found earlier. Every read and skip is held to limit_, which section_limit narrows to the current
 * section, so a wrong length inside a section cannot reach beyond it. Lengths are checked against
 * the bytes left before pixel buffers are made. Failures are thrown as text, "error" or "nop".
 */
#include "formats/psd_file_reader.h"

#include "formats/psd_blend_keys.h"
#include "formats/psd_name_tags.h"
#include "formats/psd_text.h"
#include "foundation/stream.h"
#include "foundation/strings.h"
#include "platform/mmsystem.h"

#include <algorithm>
#include <cstring>

namespace paint {

namespace {

// Coordinates of layer and mask rectangles must lie within this distance of the picture's
// origin, and their sides must be no longer than this.
constexpr long long MAX_COORDINATE = 1LL << 24;
// Ten times PSD_MAX_SIDE, since a layer may reach beyond the picture. Two such sides give
// 90,000,000,000 pixels, which is why areas are computed in long long.
constexpr long long MAX_RECT_SIDE = 300000;
// One PackBits byte pair expands to at most 128 bytes.
constexpr long long MAX_PACKBITS_GAIN = 64;

void check_rect(const psd_rect& r)
{
    if (r.bottom < r.top || r.right < r.left)
        throw "error";
    auto out = [](long long v) { return v < -MAX_COORDINATE || v > MAX_COORDINATE; };
    if (out(r.top) || out(r.left) || out(r.bottom) || out(r.right))
        throw "error";
    if (r.width() > MAX_RECT_SIDE || r.height() > MAX_RECT_SIDE)
        throw "error";
}

} // namespace

// The stream is borrowed and must outlive the reader. Until a section narrows it, the limit is the
// end of the file.
PsdFileReader::PsdFileReader(c_read_stream* in) : in_(in)
{
    file_size_ = in_->size();
    limit_ = file_size_;
}

PsdFileReader::~PsdFileReader() = default;

// A nested section may only shrink the range: with the limit at 1000, a section from 100 to 300
// sets it to 300, and one inside it ending at 400 throws.
PsdFileReader::section_limit::section_limit(PsdFileReader* reader, long long end)
    : reader_(reader), saved_(reader->limit_)
{
    if (end < reader->position() || end > reader->limit_)
        throw "error";
    reader->limit_ = end;
}

// Runs on a throw too, so the outer limit comes back. Sections must end in the reverse order of
// their start, which local objects do by themselves.
PsdFileReader::section_limit::~section_limit()
{
    reader_->limit_ = saved_;
}

long long PsdFileReader::position()
{
    return in_->tell();
}

void PsdFileReader::require(long long n)
{
    if (n < 0 || position() + n > limit_)
        throw "error";
}

void PsdFileReader::read_bytes(void* out, long long n)
{
    require(n);
    if (n > 0)
        in_->read(out, static_cast<int>(n));
}

void PsdFileReader::skip_to(long long target)
{
    if (target < position() || target > limit_)
        throw "error";
    if (target != position())
        in_->seek(static_cast<int>(target));
}

int PsdFileReader::read_u8()
{
    require(1);
    return in_->read_byte();
}

int PsdFileReader::read_u16()
{
    unsigned char b[2];
    read_bytes(b, 2);
    return b[0] << 8 | b[1];
}

// 0xFFFF becomes -1 here, which channel ids and the layer count rely on.
int PsdFileReader::read_i16()
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(read_u16()));
}

std::uint32_t PsdFileReader::read_u32()
{
    unsigned char b[4];
    read_bytes(b, 4);
    // The casts come before the shifts because a byte from 0x80 up shifted by 24 does not fit an
    // int.
    return static_cast<std::uint32_t>(b[0]) << 24 | static_cast<std::uint32_t>(b[1]) << 16
           | static_cast<std::uint32_t>(b[2]) << 8 | b[3];
}

std::int32_t PsdFileReader::read_i32()
{
    return static_cast<std::int32_t>(read_u32());
}

std::uint32_t PsdFileReader::read_signature()
{
    unsigned char b[4];
    read_bytes(b, 4);
    return four_cc_from_bytes(b);
}

std::uint32_t PsdFileReader::read_key()
{
    return read_signature();
}

std::string PsdFileReader::read_pascal_string()
{
    int n = read_u8();
    std::string s(static_cast<std::size_t>(n), '\0');
    read_bytes(&s[0], n);
    return s;
}

std::string PsdFileReader::read_pascal_string_even()
{
    std::string s = read_pascal_string();
    // The count byte is part of the padded size: 4 characters make 5 bytes and need one more, 3
    // make 4 and need none.
    if (s.size() % 2 == 0)
        read_u8();
    return s;
}

std::string PsdFileReader::read_unicode_string()
{
    const std::uint32_t count = read_u32();
    // The count is in 16-bit units. Doubling it in 64 bits keeps a huge count from wrapping to a
    // small one that would pass.
    require(2LL * count);
    std::vector<unsigned char> raw(static_cast<std::size_t>(count) * 2);
    read_bytes(raw.data(), static_cast<long long>(raw.size()));
    std::u16string units(count, u'\0');
    for (std::size_t i = 0; i < count; ++i)
        units[i] = static_cast<char16_t>(raw[2 * i] << 8 | raw[2 * i + 1]);
    while (!units.empty() && units.back() == 0)
        units.pop_back();
    return utf16_to_utf8(units);
}

// The Unicode list wins index by index; the Pascal list only fills in past its end.
std::string PsdFileReader::alpha_name(std::size_t m) const
{
    if (m < unicode_alpha_names.size())
        return unicode_alpha_names[m];
    if (m < alpha_names.size())
        return psd_pascal_text(alpha_names[m]);
    return std::string();
}

std::string PsdFileReader::channel_name(std::size_t u) const
{
    const int stored = channel_count - color_channels();
    const std::size_t named = std::max(unicode_alpha_names.size(), alpha_names.size());
    // The names may or may not include the merged transparency. An RGB file with 5 channels stores
    // 2 extra: with 2 names the first belongs to the transparency and u = 0 takes name 1; with 1
    // name, u = 0 takes name 0. merged_alpha comes from the layer section, so ask only after that
    // was read.
    const bool transparency_named = merged_alpha && stored > 0 && named >= static_cast<std::size_t>(stored);
    return alpha_name(transparency_named ? u + 1 : u);
}

std::string PsdFileReader::read_pascal_string4()
{
    std::string s = read_pascal_string();
    // Count byte, text and padding together fill a multiple of 4: 0 characters need 3 bytes, 3
    // need none, 4 need 3.
    int pad = 3 - static_cast<int>(s.size() % 4);
    require(pad);
    skip_to(position() + pad);
    return s;
}

void PsdFileReader::read_header()
{
    if (read_signature() != four_cc("8BPS"))
        throw "error";
    if (read_u16() != 1)
        throw "error";
    skip_to(position() + 6);
    channel_count = read_i16();
    height = read_i32();
    width = read_i32();
    depth = read_i16();
    color_mode = read_i16();
    // The 26 bytes are those passed so far: 4 + 2 + 6 reserved + 2 + 4 + 4 + 2 + 2.
    check_header(file_size_ - 26);
}

void PsdFileReader::check_header(long long bytes_after_header)
{
    if (channel_count < 1 || channel_count > PSD_MAX_CHANNELS)
        throw "error";
    if (height < 1 || height > PSD_MAX_SIDE || width < 1 || width > PSD_MAX_SIDE)
        throw "error";
    if (depth != 8)
        throw "error";
    // Every file ends with the merged image of every channel; packed as tightly as PackBits
    // allows, each row still takes its count and two bytes for each 128 pixels.  A file too
    // small for that is not a picture of the size it claims, and nothing is made for it.
    const long long min_row = 2 + 2 * ((static_cast<long long>(width) + 127) / 128);
    // A width of 1000 needs 8 pairs a row, so 2 + 16 = 18 bytes. The range checks above come
    // first, so the product is positive and small enough for long long.
    if (bytes_after_header < min_row * height * channel_count)
        throw "error";
    if (color_mode != 3 && color_mode != 1) {
        // Called for this case alone, so that an unsupported mode can be told from damage before
        // the throw.
        unsupported_mode();
        throw "error";
    }
    grayscale = color_mode == 1;
    on_header();
}

void PsdFileReader::read_color_mode_data()
{
    // Colour tables belong to indexed and duotone files; in the two accepted modes this block is
    // empty.
    if (read_u32() != 0)
        throw "error";
}

void PsdFileReader::read_image_resources()
{
    std::uint32_t length = read_u32();
    long long end = position() + length;
    section_limit section(this, end);
    while (position() < end) {
        if (read_signature() != four_cc("8BIM")) {
            debug_print_int(static_cast<int>(position()));
            throw "error";
        }
        int id = read_u16();
        read_pascal_string_even();
        std::uint32_t size = read_u32();
        long long data_end = position() + size;
        require(size);
        resource_ids.push_back(id);
        switch (id) {
        case 1005:
            // The six fields take 4 + 2 + 2 + 4 + 2 + 2 = 16 bytes.
            if (size >= 16) {
                xres_fix = read_i32();
                hres_unit = read_u16();
                width_unit = read_u16();
                yres_fix = read_i32();
                vres_unit = read_u16();
                height_unit = read_u16();
                has_resolution = true;
            }
            break;
        case 1024:
            if (size == 2)
                current_layer_index = read_u16();
            break;
        case 1006: {
            // Holds a name whose count byte is too large inside this block. The braces end the
            // limit before the skip below.
            section_limit names(this, data_end);
            while (position() < data_end)
                alpha_names.push_back(read_pascal_string());
            break;
        }
        case 1045: {
            section_limit names(this, data_end);
            // A second such block replaces the names of the first. Fewer than 4 bytes cannot hold
            // another count and are skipped.
            unicode_alpha_names.clear();
            while (data_end - position() >= 4)
                unicode_alpha_names.push_back(read_unicode_string());
            break;
        }
        default:
            break;
        }
        skip_to(data_end);
        // The pad byte after odd data is not in size. A last block may lack it, hence the test
        // against end.
        if ((size & 1) && position() < end)
            skip_to(position() + 1);
    }
    skip_to(end);
}

void PsdFileReader::read_layer_and_mask_section()
{
    std::uint32_t length = read_u32();
    long long end = position() + length;
    section_limit section(this, end);
    if (length > 0)
        read_layers();
    skip_to(end);
}

void PsdFileReader::read_layers()
{
    std::uint32_t info_length = read_u32();
    if (info_length == 0)
        return;
    long long end = position() + info_length;
    section_limit section(this, end);
    int count = read_i16();
    // A count of -3 means 3 layers, with the first extra channel of the merged image holding its
    // transparency.
    if (count < 0) {
        count = -count;
        merged_alpha = true;
    }
    // Each record takes at least 34 bytes; a count the section cannot hold is refused before
    // anything is made for it.
    require(34LL * count);
    // The 34 bytes are 16 for the rectangle, 2 for the channel count, 12 from the signature to the
    // filler, and 4 for the extra length.
    layers.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        layers.emplace_back();
        read_layer_record(layers.back());
    }
    repaired_folders = repair_psd_folders(layers);
    on_layer_records();

    DWORD tile_time = 0;
    // Each layer's channel data is read while the layer before it is turned into tiles.
    if (count > 0)
        read_layer_data(0);
    for (int i = 0; i < count; ++i) {
        psd_layer_record& record = layers[static_cast<std::size_t>(i)];
        on_layer_progress(i, false);
        DWORD t0 = timeGetTime();
        std::function<void()> read_next;
        // Must run once and finish before layer_data_read returns: the next round uses that data,
        // and the stream has to stand at the layer after it.
        if (i + 1 < count)
            read_next = [this, i] { read_layer_data(i + 1); };
        layer_data_read(i, record, read_next);
        tile_time += timeGetTime() - t0;
        // Must come before release_planes, which would free the byte buffers worth keeping.
        keep_buffers(record);
        record.release_planes();
        on_layer_progress(i, true);
    }
    debug_print_int(static_cast<int>(tile_time));
}

void PsdFileReader::read_layer_record(psd_layer_record& record)
{
    record.rect.top = read_i32();
    record.rect.left = read_i32();
    record.rect.bottom = read_i32();
    record.rect.right = read_i32();
    check_rect(record.rect);

    int n = read_i16();
    if (n < 0)
        throw "error";
    require(6LL * n);
    for (int i = 0; i < n; ++i) {
        int id = read_i16();
        std::uint32_t length = read_u32();
        record.add_channel(id, length);
    }

    if (read_signature() != four_cc("8BIM"))
        throw "error";
    unsigned char key[4];
    read_bytes(key, 4);
    // Three forms are kept: for 'fsub', stored_key and blend_name stay 'fsub' while blend_key
    // becomes 'sub '. A zero fourth byte stays only in stored_key.
    record.stored_key = four_cc_from_bytes(key);
    record.blend_key = psd_read_blend_key(key);
    if (!key[3])
        key[3] = ' ';
    record.blend_name.assign(reinterpret_cast<const char*>(key), 4);

    record.opacity = read_u8();
    record.clipped = read_u8() != 0;
    int flags = read_u8();
    // The bit of value 2 means hidden, so flags of 3 give a hidden layer with its transparency
    // preserved.
    record.visible = (flags & 2) == 0;
    record.preserve_transparency = (flags & 1) != 0;
    read_u8();  // filler

    std::uint32_t extra_length = read_u32();
    long long record_end = position() + extra_length;
    section_limit section(this, record_end);
    read_mask_data(record);
    read_blending_ranges(record);
    record.stored_name = read_pascal_string4();
    read_layer_extra(record, record_end);
    skip_to(record_end);
    // Current programs keep the real name in the 'luni' block and write "?" or their system
    // code page in the Pascal name.
    apply_psd_name_tags(record, record.has_unicode_name ? record.unicode_name : psd_pascal_text(record.stored_name));

    // A mask channel needs the mask's rectangle.
    if (record.slot_mask >= 0 && !record.has_mask)
        throw "error";
}

void PsdFileReader::read_mask_data(psd_layer_record& record)
{
    std::int32_t length = read_i32();
    long long start = position();
    if (length > 0) {
        // These are 16 bytes of rectangle, 2 single bytes and 2 of padding. Other positive lengths
        // throw "nop", a different text from damage.
        if (length != 20)
            throw "nop";
        record.has_mask = true;
        record.mask.length = length;
        record.mask.rect.top = read_i32();
        record.mask.rect.left = read_i32();
        record.mask.rect.bottom = read_i32();
        record.mask.rect.right = read_i32();
        record.mask.default_color = read_u8();
        record.mask.flags = read_u8();
        read_u16();  // padding
        check_rect(record.mask.rect);
    }
    if (position() != start + length)
        throw "error";
}

void PsdFileReader::read_blending_ranges(psd_layer_record& record)
{
    std::int32_t length = read_i32();
    long long start = position();
    if (length >= 1) {
        section_limit section(this, start + length);
        read_i32();  // composite gray source
        read_i32();  // and destination
        long long n = static_cast<long long>(record.channels.size());
        // The first pair is the composite gray, hence the - 1. With 4 channels and 40 bytes, 40 /
        // 8 - 1 = 4 pairs are read; with 3 channels the 8 bytes left over are logged and skipped.
        long long pairs = std::min<long long>(length / 8 - 1, n);
        for (long long i = 0; i < pairs; ++i) {
            read_i32();
            read_i32();
        }
        if (n * 8 + 8 < length) {
            debug_print_line("LoadLayerBlendingRanges Error?");
            skip_to(start + length);
        }
    }
    if (position() != start + std::max(length, 0) || length < 0)
        throw "error";
}

void PsdFileReader::read_layer_extra(psd_layer_record& record, long long record_end)
{
    // Blocks follow one another up to the record's end; a tail too short for a block header
    // is padding.
    while (record_end - position() >= 12) {
        read_signature();
        std::uint32_t key = read_key();
        std::uint32_t length = read_u32();
        if (length > record_end - position())
            throw "error";
        long long block_end = position() + length;
        record.block_keys.push_back(key);
        if (key == four_cc("lsct")) {
            record.section_block_length = length;
            // The block comes in sizes: 4 bytes give only the kind, 12 add a signature and a blend
            // key. A kind above 3 counts as a plain layer.
            if (length >= 4) {
                std::uint32_t type = read_u32();
                record.section = type <= 3 ? static_cast<int>(type) : PSD_SECTION_LAYER;
            }
            if (length >= 12) {
                read_signature();
                record.section_blend_key = read_key();
                record.pass_through = record.section_blend_key == four_cc("pass");
            }
        } else if (key == four_cc("luni")) {
            if (length >= 4) {
                section_limit block(this, block_end);
                record.unicode_name = read_unicode_string();
                record.has_unicode_name = true;
            }
        } else if (length > PSD_KEPT_EXTRA_SIZE) {
            // Only the data is kept here; smaller blocks leave just their key in block_keys.
            std::vector<unsigned char> data(length);
            read_bytes(data.data(), length);
            record.extra.push_back(std::move(data));
        }
        skip_to(block_end);
    }
}

void PsdFileReader::read_channel_data(psd_layer_record& record, psd_channel_record& channel)
{
    if (channel.length == 0)
        return;  // no data at all, not even the compression word
    long long end = position() + channel.length;
    section_limit section(this, end);
    int compression = read_i16();
    // Ids from -2 to 2. Others are stepped over by length, whatever their compression word says.
    bool known = channel.id >= PSD_CHANNEL_MASK && channel.id <= PSD_CHANNEL_BLUE;
    if (known) {
        const psd_rect& rect = channel.id == PSD_CHANNEL_MASK ? record.mask.rect : record.rect;
        if (compression == 0) {
            read_raw_data(channel.data, rect);
        } else if (compression == 1) {
            if (!rect.empty()) {
                std::vector<int> counts;
                read_row_counts(static_cast<int>(rect.height()), counts);
                read_rle_data(channel.data, rect, counts);
            }
        } else {
            throw "nop";
        }
    }
    // Whatever the channel's data held, the next one starts where its length says.
    skip_to(end);
}

void PsdFileReader::read_raw_data(psd_channel_data& data, const psd_rect& rect)
{
    // compression stays -1, so has_rows is false and later steps pass the channel by.
    if (rect.empty())
        return;
    long long bytes = rect.width() * rect.height();
    require(bytes);
    data.bytes = take_buffer(static_cast<std::size_t>(bytes));
    read_bytes(data.bytes.data(), bytes);
    data.rect = rect;
    data.compression = 0;
}

void PsdFileReader::read_rle_data(psd_channel_data& data, const psd_rect& rect, const std::vector<int>& counts)
{
    if (rect.empty())
        return;
    const long long w = rect.width();
    const long long h = rect.height();
    if (static_cast<long long>(counts.size()) != h)
        throw "error";
    // A plane of 10000 x 10000 pixels needs at least 100,000,000 / 64 = 1,562,500 packed bytes to
    // pass the test below.
    long long total = 0;
    for (int c : counts)
        total += c;
    require(total);
    // What the packed bytes can produce bounds the plane before it is allocated.
    if (w * h > total * MAX_PACKBITS_GAIN)
        throw "error";
    data.bytes = take_buffer(static_cast<std::size_t>(total));
    read_bytes(data.bytes.data(), total);
    data.row_start.resize(static_cast<std::size_t>(h) + 1);
    std::size_t at = 0;
    for (long long r = 0; r < h; ++r) {
        // Counts 3, 5, 2 give starts 0, 3, 8 and the end 10.
        data.row_start[static_cast<std::size_t>(r)] = at;
        at += static_cast<std::size_t>(counts[static_cast<std::size_t>(r)]);
    }
    data.row_start[static_cast<std::size_t>(h)] = at;
    data.rect = rect;
    data.compression = 1;
}

// A reused buffer still holds old bytes, so the caller must overwrite all of it, as both read
// functions do.
std::vector<unsigned char> PsdFileReader::take_buffer(std::size_t size)
{
    std::vector<unsigned char> buffer;
    if (!spare_buffers_.empty()) {
        buffer.swap(spare_buffers_.back());
        spare_buffers_.pop_back();
    }
    // Only what grows is cleared: a buffer's pages are touched once per load.
    buffer.resize(size);
    return buffer;
}

void PsdFileReader::keep_buffers(psd_layer_record& record)
{
    // At most 8 buffers are held; the rest are freed with the record's data. A channel already
    // released has no capacity and is passed over.
    for (auto& c : record.channels)
        if (c.data.bytes.capacity() > 0 && spare_buffers_.size() < 8) {
            spare_buffers_.emplace_back();
            spare_buffers_.back().swap(c.data.bytes);
        }
}

void PsdFileReader::read_raw_channel(psd_plane& plane, const psd_rect& rect)
{
    psd_channel_data data;
    read_raw_data(data, rect);
    if (!data.has_rows())
        return;
    plane.rect = rect;
    plane.bytes.swap(data.bytes);
}

void PsdFileReader::read_row_counts(int n, std::vector<int>& counts)
{
    require(2LL * n);
    std::vector<unsigned char> raw(static_cast<std::size_t>(n) * 2);
    read_bytes(raw.data(), static_cast<long long>(raw.size()));
    counts.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        counts[static_cast<std::size_t>(i)] = raw[static_cast<std::size_t>(2 * i)] << 8 | raw[static_cast<std::size_t>(2 * i + 1)];
}

void PsdFileReader::read_rle_channel(psd_plane& plane, const psd_rect& rect, const std::vector<int>& counts)
{
    psd_channel_data data;
    read_rle_data(data, rect, counts);
    if (!data.has_rows())
        return;
    plane.rect = rect;
    plane.bytes.resize(static_cast<std::size_t>(rect.width() * rect.height()));
    data.decode_rows(0, plane.height(), plane.bytes.data(), static_cast<std::size_t>(plane.width()));
}

void PsdFileReader::read_layer_data(int index)
{
    psd_layer_record& record = layers[static_cast<std::size_t>(index)];
    // Channels lie in the file in record order, so repeated and unknown ids must be read here too.
    for (auto& channel : record.channels)
        read_channel_data(record, channel);
}

void PsdFileReader::layer_data_read(int index, psd_layer_record& record, const std::function<void()>& read_next)
{
    for (auto& channel : record.channels) {
        const psd_channel_data& d = channel.data;
        if (!d.has_rows())
            continue;
        channel.plane.rect = d.rect;
        channel.plane.bytes.resize(static_cast<std::size_t>(d.rect.width() * d.rect.height()));
        d.decode_rows(0, channel.plane.height(), channel.plane.bytes.data(),
                      static_cast<std::size_t>(channel.plane.width()));
        channel.data.release();
    }
    channels_to_tiles(index, record);
    if (read_next)
        read_next();
}

void PsdFileReader::read_image_data()
{
    const int base = color_channels();
    // With layers present and no channel beyond the colours, the merged image is left unread, and
    // false tells the hook that no channel was delivered.
    if (!layers.empty() && channel_count == base) {
        on_merged_image_done(false);
        return;
    }
    // The colour channels come first; a file that lacks them has no merged image to read.
    if (channel_count < base)
        throw "error";
    // Raw images are read as well as packed ones: both are plain PSD.
    int compression = read_i16();
    if (compression != 0 && compression != 1)
        throw "nop";
    std::vector<int> counts;
    // The counts of all channels come first, in one table. With a height of 100, channel 2 uses
    // entries 200 to 299.
    if (compression == 1)
        read_row_counts(channel_count * height, counts);
    psd_rect rect{0, 0, height, width};
    for (int j = 0; j < channel_count; ++j) {
        psd_plane plane;
        if (compression == 0) {
            read_raw_channel(plane, rect);
        } else {
            std::vector<int> rows(counts.begin() + static_cast<long long>(j) * height,
                                  counts.begin() + static_cast<long long>(j + 1) * height);
            read_rle_channel(plane, rect, rows);
        }
        // The plane dies at the end of the round, so the hook must use or take its data now.
        on_merged_channel(j, plane);
    }
    on_merged_image_done(true);
}

// Unlike read_image_data it reads the channels whether or not layers exist, keeps them all in
// memory at once and calls no merged-image hook. The header sizes must be set first.
void PsdFileReader::read_merged_planes(std::vector<psd_plane>& planes)
{
    planes.clear();
    int compression = read_i16();
    psd_rect rect{0, 0, height, width};
    if (compression == 0) {
        for (int j = 0; j < channel_count; ++j) {
            planes.emplace_back();
            read_raw_channel(planes.back(), rect);
        }
    } else if (compression == 1) {
        std::vector<int> counts;
        read_row_counts(channel_count * height, counts);
        for (int j = 0; j < channel_count; ++j) {
            std::vector<int> rows(counts.begin() + static_cast<long long>(j) * height,
                                  counts.begin() + static_cast<long long>(j + 1) * height);
            planes.emplace_back();
            read_rle_channel(planes.back(), rect, rows);
        }
    } else {
        throw "nop";
    }
}

} // namespace paint
