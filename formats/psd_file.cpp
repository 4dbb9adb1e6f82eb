#include "formats/psd_file.h"

#include "foundation/packbits.h"
#include "foundation/stream.h"
#include "foundation/strings.h"
#include "platform/mmsystem.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace paint {

namespace {

// Coordinates of layer and mask rectangles must lie within this distance of the picture's
// origin, and their sides must be no longer than this.
constexpr long long MAX_COORDINATE = 1LL << 24;
constexpr long long MAX_RECT_SIDE = 300000;
// One PackBits byte pair expands to at most 128 bytes.
constexpr long long MAX_PACKBITS_GAIN = 64;

bool contains_at(const std::string& text, std::size_t pos, const char* what)
{
    return text.compare(pos, std::strlen(what), what) == 0;
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// A run of decimal digits from pos, as its value modulo 256; false when the run is empty.
bool read_digit_run(const std::string& text, std::size_t& pos, unsigned char& value)
{
    std::size_t start = pos;
    unsigned v = 0;
    while (pos < text.size() && is_digit(text[pos])) {
        v = (v * 10 + static_cast<unsigned>(text[pos] - '0')) & 0xFF;
        ++pos;
    }
    value = static_cast<unsigned char>(v);
    return pos > start;
}

void skip_separators(const std::string& text, std::size_t& pos)
{
    while (pos < text.size() && (text[pos] == ',' || text[pos] == ' '))
        ++pos;
}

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

std::string psd_key_text(std::uint32_t key)
{
    return four_cc_text(key);
}

// ------------------------------------------------------------------------------------------
// Records

void psd_layer_record::add_channel(int id, std::uint32_t length)
{
    channels.push_back(psd_channel_record{id, length, {}});
    int index = static_cast<int>(channels.size()) - 1;
    int* slot = nullptr;
    const char* warning = nullptr;
    switch (id) {
    case PSD_CHANNEL_ALPHA: slot = &slot_alpha; warning = "warning: multi ach"; break;
    case PSD_CHANNEL_RED: slot = &slot_red; warning = "warning: multi rch"; break;
    case PSD_CHANNEL_GREEN: slot = &slot_green; warning = "warning: multi gch"; break;
    case PSD_CHANNEL_BLUE: slot = &slot_blue; warning = "warning: multi bch"; break;
    case PSD_CHANNEL_MASK: slot = &slot_mask; warning = "warning: multi mch"; break;
    default: return;  // other ids are only listed
    }
    if (*slot >= 0)
        debug_print_line(warning);
    *slot = index;
}

void psd_layer_record::release_planes()
{
    for (auto& c : channels)
        c.plane.release();
}

void apply_psd_name_tags(psd_layer_record& record, const std::string& n)
{
    record.stored_name = n;
    std::size_t bit1 = n.find("[1bit]");
    std::size_t bit8 = n.find("[8bit]");
    std::size_t tag = std::string::npos;
    if (bit1 != std::string::npos) {
        record.kind = 1;
        tag = bit1;
    } else if (bit8 != std::string::npos) {
        record.kind = 2;
        tag = bit8;
    } else {
        record.kind = 0;
    }

    // The colour: the writer puts it right after the kind tag; otherwise the first "[#".  A
    // tag whose three numbers are not all there is not a colour tag: it is left alone.
    std::size_t hash = std::string::npos;
    if (tag != std::string::npos && contains_at(n, tag + 6, "[#"))
        hash = tag + 6;
    else
        hash = n.find("[#");
    record.has_color = false;
    if (hash != std::string::npos) {
        std::size_t pos = hash + 2;
        unsigned char rgb[3];
        bool ok = read_digit_run(n, pos, rgb[0]);
        if (ok) {
            skip_separators(n, pos);
            ok = read_digit_run(n, pos, rgb[1]);
        }
        if (ok) {
            skip_separators(n, pos);
            ok = read_digit_run(n, pos, rgb[2]);
        }
        if (ok) {
            std::memcpy(record.color, rgb, 3);
            record.has_color = true;
        }
    }
    record.name = tag != std::string::npos ? n.substr(0, tag) : n;
}

std::string psd_cut_name(const std::string& name)
{
    if (name.size() <= 255)
        return name;
    std::size_t n = 255;
    // name[n] is the first byte left out: while it continues a character, the character
    // started inside the kept part, so leave it out whole.
    while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80)
        --n;
    return name.substr(0, n);
}

std::string psd_tagged_name(const std::string& name, int kind, const unsigned char color[3])
{
    const char* tag = kind == 1 ? "[1bit]" : kind == 2 ? "[8bit]" : nullptr;
    if (!tag || name.find(tag) != std::string::npos)
        return psd_cut_name(name);
    std::string suffix = std::string(tag) + "[#" + int_to_string(color[0]) + ","
                         + int_to_string(color[1]) + "," + int_to_string(color[2]) + "]";
    std::string base = name;
    const std::size_t limit = 255 - suffix.size();
    if (base.size() > limit) {
        // Keep the tag whole: it carries the layer's kind and colour.
        std::size_t n = limit;
        while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80)
            --n;
        base = name.substr(0, n);
    }
    return base + suffix;
}

std::uint32_t psd_read_blend_key(const unsigned char bytes[4])
{
    unsigned char b[4] = {bytes[0], bytes[1], bytes[2], bytes[3] ? bytes[3] : static_cast<unsigned char>(' ')};
    std::uint32_t key = four_cc_from_bytes(b);
    if (key == psd_key("fsub"))
        return psd_key("sub ");
    return key;
}

std::uint32_t psd_file_blend_key(std::uint32_t key)
{
    return key == psd_key("sub ") ? psd_key("fsub") : key;
}

bool is_standard_psd_blend_key(std::uint32_t key)
{
    static const std::uint32_t keys[] = {
        psd_key("pass"), psd_key("norm"), psd_key("diss"), psd_key("dark"), psd_key("mul "),
        psd_key("idiv"), psd_key("lbrn"), psd_key("dkCl"), psd_key("lite"), psd_key("scrn"),
        psd_key("div "), psd_key("lddg"), psd_key("lgCl"), psd_key("over"), psd_key("sLit"),
        psd_key("hLit"), psd_key("vLit"), psd_key("lLit"), psd_key("pLit"), psd_key("hMix"),
        psd_key("diff"), psd_key("smud"), psd_key("fsub"), psd_key("fdiv"), psd_key("hue "),
        psd_key("sat "), psd_key("colr"), psd_key("lum "),
    };
    return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

int repair_psd_folders(std::vector<psd_layer_record>& records)
{
    // Bottom up, an end marker opens a folder's contents and the folder record closes them.
    std::vector<std::size_t> open;
    int changed = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        psd_layer_record& r = records[i];
        if (r.section == PSD_SECTION_END) {
            open.push_back(i);
        } else if (r.section == PSD_SECTION_OPEN_FOLDER || r.section == PSD_SECTION_CLOSED_FOLDER) {
            if (open.empty()) {
                r.section = PSD_SECTION_LAYER;
                ++changed;
            } else {
                open.pop_back();
            }
        }
    }
    for (std::size_t i : open) {
        records[i].section = PSD_SECTION_LAYER;
        ++changed;
    }
    return changed;
}

// ------------------------------------------------------------------------------------------
// Reader

PsdFileReader::PsdFileReader(c_read_stream* in) : in_(in)
{
    file_size_ = in_->size();
    limit_ = file_size_;
}

PsdFileReader::~PsdFileReader() = default;

PsdFileReader::section_limit::section_limit(PsdFileReader* reader, long long end)
    : reader_(reader), saved_(reader->limit_)
{
    if (end < reader->position() || end > reader->limit_)
        throw "error";
    reader->limit_ = end;
}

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

int PsdFileReader::read_i16()
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(read_u16()));
}

std::uint32_t PsdFileReader::read_u32()
{
    unsigned char b[4];
    read_bytes(b, 4);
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
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8
           | static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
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
    if (s.size() % 2 == 0)
        read_u8();
    return s;
}

std::string PsdFileReader::read_pascal_string4()
{
    std::string s = read_pascal_string();
    int pad = 3 - static_cast<int>(s.size() % 4);
    require(pad);
    skip_to(position() + pad);
    return s;
}

void PsdFileReader::read_header()
{
    if (read_signature() != psd_key("8BPS"))
        throw "error";
    if (read_u16() != 1)
        throw "error";
    skip_to(position() + 6);
    channel_count = read_i16();
    if (channel_count < 1 || channel_count > PSD_MAX_CHANNELS)
        throw "error";
    height = read_i32();
    width = read_i32();
    if (height < 1 || height > PSD_MAX_SIDE || width < 1 || width > PSD_MAX_SIDE)
        throw "error";
    depth = read_i16();
    if (depth != 8)
        throw "error";
    // Every file ends with the merged image of every channel; packed as tightly as PackBits
    // allows, each row still takes its count and two bytes for each 128 pixels.  A file too
    // small for that is not a picture of the size it claims, and nothing is made for it.
    const long long min_row = 2 + 2 * ((static_cast<long long>(width) + 127) / 128);
    if (file_size_ - 26 < min_row * height * channel_count)
        throw "error";
    color_mode = read_i16();
    if (color_mode != 3 && color_mode != 1) {
        unsupported_mode();
        throw "error";
    }
    grayscale = color_mode == 1;
    on_header();
}

void PsdFileReader::read_color_mode_data()
{
    if (read_u32() != 0)
        throw "error";
}

void PsdFileReader::read_image_resources()
{
    std::uint32_t length = read_u32();
    long long end = position() + length;
    section_limit section(this, end);
    while (position() < end) {
        if (read_signature() != psd_key("8BIM")) {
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
            section_limit names(this, data_end);
            while (position() < data_end)
                alpha_names.push_back(read_pascal_string());
            break;
        }
        default:
            break;
        }
        skip_to(data_end);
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
    if (count < 0) {
        count = -count;
        merged_alpha = true;
    }
    // Each record takes at least 34 bytes; a count the section cannot hold is refused before
    // anything is made for it.
    require(34LL * count);
    layers.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        layers.emplace_back();
        read_layer_record(layers.back());
    }
    repaired_folders = repair_psd_folders(layers);
    on_layer_records();

    DWORD tile_time = 0;
    for (int i = 0; i < count; ++i) {
        psd_layer_record& record = layers[static_cast<std::size_t>(i)];
        on_layer_progress(i, false);
        for (auto& channel : record.channels)
            read_channel_data(record, channel);
        DWORD t0 = timeGetTime();
        channels_to_tiles(i, record);
        tile_time += timeGetTime() - t0;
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

    if (read_signature() != psd_key("8BIM"))
        throw "error";
    unsigned char key[4];
    read_bytes(key, 4);
    record.stored_key = four_cc_from_bytes(key);
    record.blend_key = psd_read_blend_key(key);
    if (!key[3])
        key[3] = ' ';
    record.blend_name.assign(reinterpret_cast<const char*>(key), 4);

    record.opacity = read_u8();
    record.clipped = read_u8() != 0;
    int flags = read_u8();
    record.visible = (flags & 2) == 0;
    record.preserve_transparency = (flags & 1) != 0;
    read_u8();  // filler

    std::uint32_t extra_length = read_u32();
    long long record_end = position() + extra_length;
    section_limit section(this, record_end);
    read_mask_data(record);
    read_blending_ranges(record);
    apply_psd_name_tags(record, read_pascal_string4());
    read_layer_extra(record, record_end);
    skip_to(record_end);

    // A mask channel needs the mask's rectangle.
    if (record.slot_mask >= 0 && !record.has_mask)
        throw "error";
}

void PsdFileReader::read_mask_data(psd_layer_record& record)
{
    std::int32_t length = read_i32();
    long long start = position();
    if (length > 0) {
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
        if (key == psd_key("lsct")) {
            record.section_block_length = length;
            if (length >= 4) {
                std::uint32_t type = read_u32();
                record.section = type <= 3 ? static_cast<int>(type) : PSD_SECTION_LAYER;
            }
            if (length >= 12) {
                read_signature();
                record.section_blend_key = read_key();
                record.pass_through = record.section_blend_key == psd_key("pass");
            }
        } else if (length > PSD_KEPT_EXTRA_SIZE) {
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
    bool known = channel.id >= PSD_CHANNEL_MASK && channel.id <= PSD_CHANNEL_BLUE;
    if (known) {
        const psd_rect& rect = channel.id == PSD_CHANNEL_MASK ? record.mask.rect : record.rect;
        if (compression == 0) {
            read_raw_channel(channel.plane, rect);
        } else if (compression == 1) {
            if (!rect.empty()) {
                std::vector<int> counts;
                read_row_counts(static_cast<int>(rect.height()), counts);
                read_rle_channel(channel.plane, rect, counts);
            }
        } else {
            throw "nop";
        }
    }
    // Whatever the channel's data held, the next one starts where its length says.
    skip_to(end);
}

void PsdFileReader::read_raw_channel(psd_plane& plane, const psd_rect& rect)
{
    if (rect.empty())
        return;
    long long bytes = rect.width() * rect.height();
    require(bytes);
    plane.rect = rect;
    plane.bytes.resize(static_cast<std::size_t>(bytes));
    read_bytes(plane.bytes.data(), bytes);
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
    if (rect.empty())
        return;
    const long long w = rect.width();
    const long long h = rect.height();
    if (static_cast<long long>(counts.size()) != h)
        throw "error";
    long long total = 0;
    for (int c : counts)
        total += c;
    require(total);
    // What the packed bytes can produce bounds the plane before it is allocated.
    if (w * h > total * MAX_PACKBITS_GAIN)
        throw "error";
    std::vector<unsigned char> packed(static_cast<std::size_t>(total));
    read_bytes(packed.data(), total);
    plane.rect = rect;
    plane.bytes.resize(static_cast<std::size_t>(w * h));

    const unsigned char* src = packed.data();
    unsigned char* row = plane.bytes.data();
    for (long long r = 0; r < h; ++r, row += w) {
        const long long count = counts[static_cast<std::size_t>(r)];
        long long i = 0;
        long long x = 0;
        while (i < count) {
            int n = static_cast<signed char>(src[i]);
            if (n >= 0) {
                long long len = n + 1;
                if (i + 1 + len > count || x + len > w)
                    throw "error";
                std::memcpy(row + x, src + i + 1, static_cast<std::size_t>(len));
                x += len;
                i += 1 + len;
            } else if (n != -128) {
                long long len = 1 - n;
                if (i + 2 > count || x + len > w)
                    throw "error";
                std::memset(row + x, src[i + 1], static_cast<std::size_t>(len));
                x += len;
                i += 2;
            } else {
                i += 1;
            }
        }
        if (x != w)
            throw "error";
        src += count;
    }
}

void PsdFileReader::read_image_data()
{
    const int base = color_channels();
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
        on_merged_channel(j, plane);
    }
    on_merged_image_done(true);
}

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

// ------------------------------------------------------------------------------------------
// Writer

PsdFileWriter::PsdFileWriter(c_write_stream* out) : out_(out) {}

PsdFileWriter::~PsdFileWriter() = default;

PsdFileWriter::c_length_block::c_length_block(PsdFileWriter* writer) : writer_(writer)
{
    position_ = writer->out_->tell();
    writer->write_u32(0);
}

PsdFileWriter::c_length_block::~c_length_block()
{
    try {
        int end = writer_->out_->tell();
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

void PsdFileWriter::write_key(std::uint32_t key)
{
    unsigned char b[4] = {static_cast<unsigned char>(key), static_cast<unsigned char>(key >> 8),
                          static_cast<unsigned char>(key >> 16), static_cast<unsigned char>(key >> 24)};
    out_->write(b, 4);
}

void PsdFileWriter::write_zeros(int count)
{
    static const unsigned char zeros[16] = {};
    while (count > 0) {
        int n = std::min(count, 16);
        out_->write(zeros, n);
        count -= n;
    }
}

void PsdFileWriter::patch_u32(int position, std::uint32_t value)
{
    int end = out_->tell();
    out_->seek(position);
    write_u32(value);
    out_->seek(end);
}

void PsdFileWriter::write_file_header(int channels, int height, int width, int mode)
{
    write_key(psd_key("8BPS"));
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
    write_key(psd_key("8BIM"));
    write_u16(1005);
    write_u16(0);  // empty name
    write_u32(16);
    write_i32(xres_fix);
    write_u16(hres_unit);
    write_u16(width_unit);
    write_i32(yres_fix);
    write_u16(vres_unit);
    write_u16(height_unit);
}

std::uint32_t PsdFileWriter::alpha_names_size(const std::vector<std::string>& names)
{
    std::uint32_t size = 0;
    for (const auto& n : names)
        size += static_cast<std::uint32_t>(psd_cut_name(n).size()) + 1;
    return size;
}

void PsdFileWriter::write_alpha_names_resource(const std::vector<std::string>& names)
{
    write_key(psd_key("8BIM"));
    write_u16(1006);
    write_u16(0);
    std::uint32_t size = alpha_names_size(names);
    write_u32(size);
    for (const auto& n : names)
        write_pascal_string(n);
    if (size & 1)
        write_u8(0);
}

void PsdFileWriter::write_resource(int id, const std::string& name, const void* data, std::uint32_t size)
{
    write_key(psd_key("8BIM"));
    write_u16(id);
    write_pascal_string_even(name);
    write_u32(size);
    if (size)
        out_->write(data, static_cast<int>(size));
    if (size & 1)
        write_u8(0);
}

void PsdFileWriter::write_layer_state_resource(int index)
{
    write_key(psd_key("8BIM"));
    write_u16(1024);
    write_pascal_string_even("Layer State");
    write_u32(2);
    write_u16(index);
}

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
    if (s.size() % 2 == 0)
        write_u8(0);
}

void PsdFileWriter::write_pascal_string4(const std::string& text)
{
    std::string s = psd_cut_name(text);
    write_pascal_string(s);
    write_zeros(3 - static_cast<int>(s.size() % 4));
}

void PsdFileWriter::write_mask_data(const psd_layer_record& record)
{
    if (!record.has_mask) {
        write_u32(0);
        return;
    }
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

void PsdFileWriter::write_section_divider(int section, bool pass_through)
{
    if (section == PSD_SECTION_LAYER)
        return;
    write_key(psd_key("8BIM"));
    write_key(psd_key("lsct"));
    if (pass_through) {
        write_u32(12);
        write_u32(static_cast<std::uint32_t>(section));
        write_key(psd_key("8BIM"));
        write_key(psd_key("pass"));
    } else {
        write_u32(4);
        write_u32(static_cast<std::uint32_t>(section));
    }
}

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
    write_key(psd_key("8BIM"));
    write_key(record.blend_key);
    write_u8(record.opacity);
    write_u8(record.clipped ? 1 : 0);
    write_u8((record.visible ? 0 : 2) | (record.preserve_transparency ? 1 : 0));
    write_u8(0);
    c_length_block extra(this);
    write_mask_data(record);
    write_blending_ranges();
    write_pascal_string4(record.stored_name);
    write_section_divider(record.section, record.pass_through);
}

void PsdFileWriter::write_row_counts(const unsigned char* plane, int w, int h)
{
    std::vector<unsigned char> counts(static_cast<std::size_t>(h) * 2);
    for (int y = 0; y < h; ++y) {
        int n = packbits_size(plane + static_cast<std::size_t>(y) * static_cast<std::size_t>(w), w);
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

void PsdFileWriter::write_channel_data(const unsigned char* plane, int w, int h, int length_field)
{
    int start = out_->tell();
    write_u16(1);
    if (w > 0 && h > 0) {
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
        w.write_resolution_resource(72 << 16, 1, 1, 72 << 16, 1, 1);
        if (!content.alpha_names.empty())
            w.write_alpha_names_resource(content.alpha_names);
        if (content.current_layer >= 0)
            w.write_layer_state_resource(content.current_layer);
    }
    {
        PsdFileWriter::c_length_block section(&w);
        if (!content.layers.empty()) {
            PsdFileWriter::c_length_block info(&w);
            w.write_u16(static_cast<int>(content.layers.size()));
            std::vector<int> fields;
            for (const auto& r : content.layers)
                w.write_layer_record(r, fields);
            std::size_t f = 0;
            for (const auto& r : content.layers) {
                for (const auto& c : r.channels) {
                    const psd_plane& p = c.plane;
                    w.write_channel_data(p.bytes.data(), p.has_data() ? p.width() : 0,
                                         p.has_data() ? p.height() : 0, fields[f++]);
                }
            }
        } else {
            w.write_u32(0);
        }
        w.write_u32(0);  // global layer mask information
    }
    w.write_u16(1);
    for (const auto& p : content.merged)
        w.write_row_counts(p.bytes.data(), content.width, content.height);
    for (const auto& p : content.merged)
        w.write_packed_rows(p.bytes.data(), content.width, content.height);
}

// ------------------------------------------------------------------------------------------
// Structure dump

namespace {

class dump_reader : public PsdFileReader {
public:
    using PsdFileReader::PsdFileReader;
    std::vector<std::vector<std::pair<int, bool>>> planes;  // per layer: id, decoded

protected:
    void channels_to_tiles(int, psd_layer_record& record) override
    {
        planes.emplace_back();
        for (auto& c : record.channels)
            planes.back().emplace_back(c.id, c.plane.has_data());
    }
};

std::string printable(const std::string& s)
{
    std::string out;
    for (char c : s) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", u);
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

std::string dump_psd_structure(const std::string& path)
{
    c_read_stream in(path);
    dump_reader r(&in);
    std::ostringstream o;
    r.read_header();
    o << "header channels=" << r.channel_count << " width=" << r.width << " height=" << r.height
      << " depth=" << r.depth << " mode=" << r.color_mode << "\n";
    r.read_color_mode_data();
    r.read_image_resources();
    for (int id : r.resource_ids)
        o << "resource " << id << "\n";
    if (r.has_resolution)
        o << "resolution " << r.xres_fix << " " << r.hres_unit << " " << r.width_unit << " "
          << r.yres_fix << " " << r.vres_unit << " " << r.height_unit << "\n";
    for (const auto& n : r.alpha_names)
        o << "alpha name '" << printable(n) << "'\n";
    o << "current layer " << r.current_layer_index << "\n";
    r.read_layer_and_mask_section();
    o << "layers " << r.layer_count() << "\n";
    for (std::size_t i = 0; i < r.layers.size(); ++i) {
        const psd_layer_record& l = r.layers[i];
        o << "layer " << i << " rect " << l.rect.top << " " << l.rect.left << " " << l.rect.bottom
          << " " << l.rect.right << " key '" << psd_key_text(l.stored_key) << "' opacity "
          << l.opacity << " clipping " << l.clipped << " visible " << l.visible << " preserve "
          << l.preserve_transparency << " name '" << printable(l.stored_name) << "'";
        o << " channels";
        for (const auto& c : l.channels)
            o << " " << c.id << ":" << c.length;
        if (l.has_mask)
            o << " mask " << l.mask.rect.top << " " << l.mask.rect.left << " " << l.mask.rect.bottom
              << " " << l.mask.rect.right << " default " << l.mask.default_color << " flags "
              << l.mask.flags;
        o << " blocks";
        for (std::uint32_t k : l.block_keys)
            o << " '" << printable(psd_key_text(k)) << "'";
        if (l.section_block_length)
            o << " lsct " << l.section_block_length << " " << l.section << " '"
              << printable(psd_key_text(l.section_blend_key)) << "'";
        o << "\n";
    }
    r.read_image_data();
    o << "end\n";
    return o.str();
}

} // namespace paint
