// BMP files: reader for the Windows and OS/2 headers, palette depths, 16, 24 and 32 bits,
// bit fields and run-length coding; writer for 8 and 24 bits.
#include "platform/imagekit_codecs.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace kit_detail {

namespace {

// Pixels a byte of run-length codes may stand for at most (see decode_bmp).
constexpr uint64_t max_rle_ratio = 4096;

uint32_t rd16(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t rd32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

void wr16(std::vector<uint8_t>& v, uint32_t x)
{
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}
void wr32(std::vector<uint8_t>& v, uint32_t x)
{
    wr16(v, x & 0xFFFF);
    wr16(v, x >> 16);
}

// One colour channel described by a bit mask.
struct channel_mask {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;

    explicit channel_mask(uint32_t m = 0) : mask(m)
    {
        if (!m)
            return;
        while (!((m >> shift) & 1))
            ++shift;
        max = m >> shift;
    }
    uint8_t get(uint32_t v) const
    {
        return max ? uint8_t((uint64_t((v & mask) >> shift) * 255 + max / 2) / max) : 0;
    }
};

// Decodes run-length coded indexes (8 or 4 bits) into the rows of an 8-bit image.  False
// when the data ends before the end-of-picture code or the last row.
bool decode_rle(kit_image& image, const uint8_t* d, size_t n, size_t p, bool rle8)
{
    const int w = image.width(), h = image.height();
    uint8_t* bits = image.bits();
    const int stride = image.row_bytes();
    int64_t x = 0, y = 0;
    auto put = [&](uint8_t index) {
        if (x < w && y < h)
            bits[size_t(y) * stride + size_t(x)] = index;
        if (x < w)
            ++x;
    };
    while (y < h) {
        if (n - p < 2)
            return false;
        const uint8_t count = d[p], value = d[p + 1];
        p += 2;
        if (count) {
            for (int k = 0; k < count; ++k)
                put(rle8 ? value : (k & 1) ? value & 15 : value >> 4);
            continue;
        }
        switch (value) {
        case 0:  // end of line
            x = 0;
            ++y;
            break;
        case 1:  // end of picture
            return true;
        case 2:  // move right and up
            if (n - p < 2)
                return false;
            x = std::min<int64_t>(x + d[p], w);
            y += d[p + 1];
            p += 2;
            break;
        default: {  // `value` literal indexes, padded to an even byte count
            const size_t bytes = rle8 ? value : (value + 1) / 2;
            if (n - p < bytes)
                return false;
            for (int k = 0; k < value; ++k)
                put(rle8 ? d[p + k] : (k & 1) ? d[p + k / 2] & 15 : d[p + k / 2] >> 4);
            p += bytes + (bytes & 1);
            if (p > n)
                p = n;
            break;
        }
        }
    }
    return true;
}

} // namespace

bool decode_bmp(kit_image& image, const uint8_t* d, size_t n)
{
    if (n < 14 + 12 || d[0] != 'B' || d[1] != 'M')
        return false;
    const uint32_t off_bits = rd32(d + 10);
    const uint32_t header_size = rd32(d + 14);
    if (header_size < 12 || uint64_t(header_size) + 14 > n)
        return false;
    const bool core = header_size < 40;
    if (core && header_size != 12)
        return false;

    int64_t width, height;
    uint32_t bit_count, compression = BI_RGB, colors_used = 0;
    if (core) {
        width = rd16(d + 18);
        height = rd16(d + 20);
        bit_count = rd16(d + 24);
    } else {
        width = int32_t(rd32(d + 18));
        height = int32_t(rd32(d + 22));
        bit_count = rd16(d + 28);
        compression = rd32(d + 30);
        colors_used = rd32(d + 46);
    }
    const bool top_down = height < 0;
    if (top_down)
        height = -height;
    if (!size_allowed(width, height))
        return false;

    switch (compression) {
    case BI_RGB:
        if (bit_count != 1 && bit_count != 4 && bit_count != 8 && bit_count != 16 &&
            bit_count != 24 && bit_count != 32)
            return false;
        break;
    case BI_RLE8:
        if (bit_count != 8 || top_down)
            return false;
        break;
    case BI_RLE4:
        if (bit_count != 4 || top_down)
            return false;
        break;
    case BI_BITFIELDS:
        if (bit_count != 16 && bit_count != 32)
            return false;
        break;
    default:
        return false;
    }

    // Channel masks of 16- and 32-bit pixels.
    channel_mask red, green, blue, alpha;
    size_t table = 14 + size_t(header_size);
    if (compression == BI_BITFIELDS) {
        size_t at = 14 + 40;
        // The masks follow a 40-byte header or lie in a header of 52 bytes or more; a header
        // in between has no room for them and is none of the known forms.
        if (header_size > 40 && header_size < 52)
            return false;
        if (header_size == 40) {
            // The three masks follow the header.
            if (n < at + 12)
                return false;
            table += 12;
        }
        red = channel_mask(rd32(d + at));
        green = channel_mask(rd32(d + at + 4));
        blue = channel_mask(rd32(d + at + 8));
        if (header_size >= 56)
            alpha = channel_mask(rd32(d + at + 12));
    } else if (bit_count == 16) {
        red = channel_mask(0x7C00);
        green = channel_mask(0x03E0);
        blue = channel_mask(0x001F);
    } else if (bit_count == 32) {
        red = channel_mask(0x00FF0000);
        green = channel_mask(0x0000FF00);
        blue = channel_mask(0x000000FF);
        alpha = channel_mask(0xFF000000);
    }

    if (off_bits < table || off_bits >= n)
        return false;
    const int64_t stride = (width * bit_count + 31) / 32 * 4;
    const bool rle = compression == BI_RLE8 || compression == BI_RLE4;
    if (rle) {
        // Run-length codes may skip to the end of a row or of the picture in two bytes, so no
        // size is strictly out of their reach; a picture of more pixels than max_rle_ratio a
        // byte of codes (a blank row of 8,192 pixels ends in two bytes) is refused before
        // anything is allocated for it.
        if (uint64_t(width) * uint64_t(height) > uint64_t(n - off_bits) * max_rle_ratio + 65536)
            return false;
    } else {
        // Every row must be in the file; only the last row's padding may be missing.
        const uint64_t need = uint64_t(off_bits) + uint64_t(stride) * uint64_t(height - 1) +
                              uint64_t((width * bit_count + 7) / 8);
        if (need > n)
            return false;
    }

    if (bit_count <= 8) {
        const int full = 1 << bit_count;
        const size_t entry_size = core ? 3 : 4;
        // Some writers store fewer entries than the header counts; the offset of the pixels
        // bounds the table.
        const int entries = int(std::min<uint64_t>(
            colors_used && colors_used < uint32_t(full) ? colors_used : uint32_t(full),
            (off_bits - table) / entry_size));
        if (entries == 0)
            return false;
        if (!image.create(int(width), int(height), 8))
            return false;
        RGBQUAD* pal = image.palette();
        for (int i = 0; i < 256; ++i) {
            if (i < entries) {
                const uint8_t* e = d + table + entry_size * i;
                pal[i] = RGBQUAD{e[0], e[1], e[2], 0};
            } else {
                pal[i] = RGBQUAD{0, 0, 0, 0};
            }
        }
        image.set_palette_size(entries);
        if (rle)
            return decode_rle(image, d, n, off_bits, compression == BI_RLE8);
        for (int64_t r = 0; r < height; ++r) {
            const uint8_t* s = d + off_bits + size_t(stride * r);
            uint8_t* o = image.bits() + size_t(top_down ? height - 1 - r : r) * image.row_bytes();
            for (int64_t x = 0; x < width; ++x) {
                switch (bit_count) {
                case 1:
                    o[x] = (s[x >> 3] >> (7 - (x & 7))) & 1;
                    break;
                case 4:
                    o[x] = (x & 1) ? s[x >> 1] & 15 : s[x >> 1] >> 4;
                    break;
                default:
                    o[x] = s[x];
                    break;
                }
            }
        }
        return true;
    }

    if (!image.create(int(width), int(height), alpha.mask ? 32 : 24))
        return false;
    bool any_alpha = false;
    for (int64_t r = 0; r < height; ++r) {
        const uint8_t* s = d + off_bits + size_t(stride * r);
        const size_t row = size_t(top_down ? height - 1 - r : r);
        uint8_t* o = image.bits() + row * image.row_bytes();
        uint8_t* a = alpha.mask ? image.alpha() + row * size_t(width) : nullptr;
        if (bit_count == 24) {
            std::memcpy(o, s, size_t(width) * 3);
            continue;
        }
        for (int64_t x = 0; x < width; ++x) {
            const uint32_t v = bit_count == 16 ? rd16(s + 2 * x) : rd32(s + 4 * x);
            o[3 * x] = blue.get(v);
            o[3 * x + 1] = green.get(v);
            o[3 * x + 2] = red.get(v);
            if (a) {
                a[x] = alpha.get(v);
                any_alpha = any_alpha || a[x] != 0;
            }
        }
    }
    // Many writers leave the fourth byte of 32-bit pixels 0: then it is not alpha.
    if (alpha.mask && !any_alpha)
        image.delete_alpha();
    return true;
}

bool encode_bmp(const kit_image& image, std::vector<uint8_t>& out)
{
    const int bits = image.bits_per_pixel();
    const int colors = bits == 8 ? 256 : 0;
    const uint32_t image_bytes = uint32_t(image.row_bytes()) * uint32_t(image.height());
    const uint32_t off_bits = 14 + 40 + 4 * colors;
    if (uint64_t(off_bits) + image_bytes > 0x7FFFFFFF)
        return false;
    out.reserve(off_bits + image_bytes);
    out.push_back('B');
    out.push_back('M');
    wr32(out, off_bits + image_bytes);
    wr32(out, 0);
    wr32(out, off_bits);
    wr32(out, 40);
    wr32(out, uint32_t(image.width()));
    wr32(out, uint32_t(image.height()));
    wr16(out, 1);
    wr16(out, uint32_t(bits));
    wr32(out, BI_RGB);
    wr32(out, image_bytes);
    wr32(out, 2835);  // 72 dots an inch
    wr32(out, 2835);
    wr32(out, uint32_t(colors));
    wr32(out, 0);
    for (int i = 0; i < colors; ++i) {
        const RGBQUAD& c = image.palette()[i];
        out.push_back(c.rgbBlue);
        out.push_back(c.rgbGreen);
        out.push_back(c.rgbRed);
        out.push_back(0);
    }
    // Kit rows are already bottom-up and padded as a BMP wants them.
    out.insert(out.end(), image.bits(), image.bits() + image_bytes);
    return true;
}

} // namespace kit_detail
} // namespace platform
