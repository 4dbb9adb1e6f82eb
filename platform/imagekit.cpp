/*
 * Holds images in memory as DWORD-padded pixel rows, 8-bit with a palette or 24-bit, with an
 * optional separate alpha plane, and loads, saves, converts and resizes them. Loading reads a file
 * and passes its bytes to decode, which picks a codec by the caller's format; saving runs the
 * other way through encode. Both resamplers share one routine that computes filter weights per
 * axis, then filters columns and rows in a single pass over the source. Running out of memory is
 * reported as false, and the buffers and the size fields are meant to change together.
 */
#include "platform/imagekit.h"
#include "platform/imagekit_codecs.h"

#include "platform/file_kind.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace platform {

using namespace kit_detail;

namespace {

// The program writes paths with backslashes; the system wants slashes.
std::string system_path(const std::string& path)
{
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

bool write_file(const std::string& path, const std::vector<uint8_t>& data)
{
    FILE* f = std::fopen(system_path(path).c_str(), "wb");
    if (!f)
        return false;
    // The close result counts too, because buffered bytes may reach the disk only then. fclose
    // stands first in the expression so that the file is closed even after a short write.
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

// One output sample of a separable resize: the source indexes it reads and their weights.
struct filter_taps {
    std::vector<int> first;      // first source index of each output sample
    std::vector<int> count;      // number of taps of each output sample
    std::vector<float> weights;  // count weights per output sample, summing to 1
    // The largest count; it is also the stride of weights and the number of rows in resize's ring.
    int max_taps = 0;
};

enum class filter_kind {
    box_or_linear,  // covered-area average when shrinking, linear when enlarging
    tent,           // linear, widened to the shrink factor when shrinking
};

// Source samples and unnormalised weights of output sample i when resizing one axis from
// `src` to `dst` samples.
void collect_taps(int i, int src, int dst, filter_kind kind, std::vector<std::pair<int, double>>& taps)
{
    // For example, shrinking 5 samples to 2 with box_or_linear makes output 0 cover the interval 0
    // to 2.5, giving sources 0, 1 and 2 the weights 1, 1 and 0.5.
    taps.clear();
    const double scale = double(dst) / src;   // > 1 enlarges
    if (kind == filter_kind::box_or_linear && scale < 1.0) {
        // The source interval that output sample i covers.
        double a = i / scale, b = (i + 1) / scale;
        // The cap at src matters for the last output sample, where rounding in the division can
        // push b just past the end.
        int j0 = int(std::floor(a)), j1 = std::min(src, int(std::ceil(b)));
        for (int j = j0; j < j1; ++j) {
            double w = std::min(b, double(j + 1)) - std::max(a, double(j));
            if (w > 0)
                taps.emplace_back(j, w);
        }
        return;
    }
    double support = (kind == filter_kind::tent && scale < 1.0) ? 1.0 / scale : 1.0;
    // Maps the centre of the output pixel into source coordinates, where sample j has its centre
    // at j. Enlarging 2 to 4, output 1 lands on 0.25 and takes 0.75 of source 0 and 0.25 of source
    // 1. At equal sizes the centre is i itself, so the sample is copied with weight 1.
    double centre = (i + 0.5) / scale - 0.5;
    // The bounds leave out samples exactly support away, whose weight would be zero.
    int j0 = int(std::floor(centre - support)) + 1;
    int j1 = int(std::ceil(centre + support)) - 1;
    for (int j = j0; j <= j1; ++j) {
        double w = 1.0 - std::fabs(j - centre) / support;
        if (w > 0)
            taps.emplace_back(std::min(std::max(j, 0), src - 1), w);  // edges repeat
    }
    // make_taps needs at least one tap: without it the run would be empty and the weight sum zero.
    if (taps.empty())
        taps.emplace_back(std::min(std::max(int(std::lround(centre)), 0), src - 1), 1.0);
}

// Normalised weights for resizing one axis, as one run of consecutive source samples each.
filter_taps make_taps(int src, int dst, filter_kind kind)
{
    // Works in two passes, since the stride of the weight table is known only after the longest
    // run has been found.
    filter_taps t;
    t.first.resize(dst);
    t.count.resize(dst);
    std::vector<std::pair<int, double>> taps;
    for (int i = 0; i < dst; ++i) {
        collect_taps(i, src, dst, kind, taps);
        int lo = src, hi = -1;
        for (auto& p : taps) {
            lo = std::min(lo, p.first);
            hi = std::max(hi, p.first);
        }
        t.first[i] = lo;
        t.count[i] = hi - lo + 1;
        t.max_taps = std::max(t.max_taps, hi - lo + 1);
    }
    // Shorter runs leave zeros at the end of their slot, so readers must stop at count.
    t.weights.assign(size_t(dst) * t.max_taps, 0.0f);
    for (int i = 0; i < dst; ++i) {
        collect_taps(i, src, dst, kind, taps);
        double sum = 0;
        for (auto& p : taps)
            sum += p.second;
        float* w = &t.weights[size_t(i) * t.max_taps];
        // Adding rather than assigning merges taps that were clamped to the same edge sample. With
        // the tent filter from 4 to 2, output 0 has 0.25 and 0.75 both on source 0, then 0.75 and
        // 0.25; divided by their sum of 2, the run becomes 0.5, 0.375, 0.125.
        for (auto& p : taps)
            w[p.first - t.first[i]] += float(p.second / sum);
    }
    return t;
}

} // namespace

// The reserved byte of the entries is not compared, and a shortened palette does not qualify even
// if its entries match.
bool kit_detail::is_grey_ramp(const kit_image& image)
{
    if (image.bits_per_pixel() != 8 || image.palette_size() != 256)
        return false;
    const RGBQUAD* p = image.palette();
    for (int i = 0; i < 256; ++i)
        if (p[i].rgbRed != i || p[i].rgbGreen != i || p[i].rgbBlue != i)
            return false;
    return true;
}

// The old contents are dropped before the arguments are checked, so a refused call leaves the
// image empty. A depth of 32 is stored as 24-bit pixels plus an opaque alpha plane; a depth of 8
// starts with a grey ramp palette.
bool kit_image::create(int width, int height, int bits_per_pixel)
{
    destroy();
    if (!size_allowed(width, height))
        return false;
    if (bits_per_pixel != 8 && bits_per_pixel != 24 && bits_per_pixel != 32)
        return false;
    const int stored = bits_per_pixel == 8 ? 8 : 24;
    // Rounds a row up to a multiple of 4 bytes: 5 pixels at 24 bits are 120 bits, which become 16
    // bytes. The 64-bit arithmetic keeps wide rows from overflowing.
    const int64_t row_bytes = (int64_t(width) * stored + 31) / 32 * 4;
    try {
        pixels_.assign(size_t(row_bytes) * size_t(height), 0);
        if (stored == 8) {
            palette_.resize(256);
            for (int i = 0; i < 256; ++i)
                palette_[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
            palette_count_ = 256;
        }
        if (bits_per_pixel == 32)
            alpha_.assign(size_t(width) * size_t(height), 255);
    } catch (const std::bad_alloc&) {
        destroy();
        return false;
    }
    width_ = width;
    height_ = height;
    bpp_ = stored;
    row_bytes_ = int(row_bytes);
    return true;
}

// Swapping with empty vectors gives the memory back, which clear alone need not do. The JPEG
// quality is a setting, not content, and survives.
void kit_image::destroy()
{
    std::vector<uint8_t>().swap(pixels_);
    std::vector<RGBQUAD>().swap(palette_);
    std::vector<uint8_t>().swap(alpha_);
    width_ = height_ = bpp_ = row_bytes_ = palette_count_ = 0;
}

// Changes only the count; the table made by create keeps its 256 entries, so pixel indexes past
// the count still find one.
void kit_image::set_palette_size(int count)
{
    if (bpp_ == 8)
        palette_count_ = std::min(std::max(count, 0), 256);
}

bool kit_image::create_alpha()
{
    if (!is_valid())
        return false;
    // An existing plane is kept as it is; only a new one is filled as opaque.
    if (!alpha_.empty())
        return true;
    try {
        alpha_.assign(size_t(width_) * size_t(height_), 255);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void kit_image::set_jpeg_quality(int quality)
{
    jpeg_quality_ = std::min(std::max(quality, 1), 100);
}

bool kit_image::load(const std::string& path, image_format format)
{
    destroy();
    std::vector<uint8_t> data;
    // Files beyond 2 GiB are not images the kit reads; anything but a regular file is none.
    if (!read_regular_file(system_path(path), data))
        return false;
    return decode(data.data(), data.size(), format);
}

// The input must not point into this image's own buffers, since they are freed before decoding.
bool kit_image::decode(const void* data, size_t size, image_format format)
{
    destroy();
    if (!data || size == 0)
        return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    bool ok = false;
    try {
        switch (format) {
        case image_format::bmp:
            ok = decode_bmp(*this, bytes, size);
            break;
        case image_format::png:
            ok = decode_png(*this, bytes, size);
            break;
        case image_format::jpeg:
            ok = decode_jpeg(*this, bytes, size);
            break;
        }
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    // A decoder that reports success but leaves no valid image counts as failed, and partial
    // results are dropped.
    if (!ok || !is_valid()) {
        destroy();
        return false;
    }
    return true;
}

bool kit_image::encode(std::vector<uint8_t>& out, image_format format) const
{
    out.clear();
    if (!is_valid())
        return false;
    try {
        switch (format) {
        case image_format::bmp:
            return encode_bmp(*this, out);
        case image_format::png:
            return encode_png(*this, out);
        case image_format::jpeg:
            return encode_jpeg(*this, out);
        }
    } catch (const std::bad_alloc&) {
    }
    // Reached when memory runs out or the format matches no case; a half-written stream is not
    // handed back.
    out.clear();
    return false;
}

bool kit_image::save(const std::string& path, image_format format) const
{
    std::vector<uint8_t> data;
    return encode(data, format) && write_file(path, data);
}

// Looks each index up in the palette and writes blue, green, red. The new rows are complete before
// any member changes, so a failure leaves the image intact. An alpha plane stays valid because the
// dimensions do not change.
bool kit_image::increase_bpp(int bits_per_pixel)
{
    if (!is_valid() || bits_per_pixel != 24)
        return false;
    if (bpp_ == 24)
        return true;
    const int64_t row_bytes = (int64_t(width_) * 24 + 31) / 32 * 4;
    std::vector<uint8_t> wide;
    try {
        wide.assign(size_t(row_bytes) * size_t(height_), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int y = 0; y < height_; ++y) {
        const uint8_t* s = &pixels_[size_t(y) * row_bytes_];
        uint8_t* d = &wide[size_t(y) * size_t(row_bytes)];
        for (int x = 0; x < width_; ++x, d += 3) {
            const RGBQUAD& c = palette_[s[x]];
            d[0] = c.rgbBlue;
            d[1] = c.rgbGreen;
            d[2] = c.rgbRed;
        }
    }
    pixels_.swap(wide);
    std::vector<RGBQUAD>().swap(palette_);
    palette_count_ = 0;
    bpp_ = 24;
    row_bytes_ = int(row_bytes);
    return true;
}

namespace {

// The result is built apart and moved into out last, so out may be the source itself and is
// untouched on failure. It keeps out's JPEG quality, not the source's.
bool resize(const kit_image& src_in, int width, int height, kit_image& out, filter_kind kind)
{
    if (!src_in.is_valid() || !size_allowed(width, height))
        return false;
    try {
        // Work from a 24-bit view of the source.
        kit_image wide;
        const kit_image* src = &src_in;
        if (src_in.bits_per_pixel() != 24) {
            wide = src_in;
            if (!wide.increase_bpp(24))
                return false;
            src = &wide;
        }
        const int sw = src->width(), sh = src->height();
        const bool alpha = src->has_alpha();
        const int ch = alpha ? 4 : 3;
        filter_taps tx = make_taps(sw, width, kind);
        filter_taps ty = make_taps(sh, height, kind);

        kit_image result;
        if (!result.create(width, height, alpha ? 32 : 24))
            return false;

        // Horizontally resized source rows, kept in a ring of as many rows as the vertical
        // filter reads at once; the rows each output row needs only move forward.
        const size_t row_floats = size_t(width) * ch;
        std::vector<float> ring(row_floats * ty.max_taps);
        int next_row = 0;
        auto filter_row = [&](int y) {
            // Colour rows are padded and step by row_bytes, while alpha rows are packed and step
            // by the width.
            const uint8_t* s = src->bits() + size_t(y) * src->row_bytes();
            const uint8_t* a = alpha ? src->alpha() + size_t(y) * sw : nullptr;
            // A run has at most max_taps consecutive rows, so its rows never share a slot. With 3
            // slots, row 3 replaces row 0, which a run ending at row 3 can no longer include.
            float* m = &ring[row_floats * size_t(y % ty.max_taps)];
            for (int i = 0; i < width; ++i) {
                const float* w = &tx.weights[size_t(i) * tx.max_taps];
                const int x0 = tx.first[i];
                float acc[4] = {0, 0, 0, 0};
                for (int k = 0; k < tx.count[i]; ++k) {
                    const uint8_t* p = s + 3 * size_t(x0 + k);
                    acc[0] += w[k] * p[0];
                    acc[1] += w[k] * p[1];
                    acc[2] += w[k] * p[2];
                    if (alpha)
                        acc[3] += w[k] * a[x0 + k];
                }
                for (int c = 0; c < ch; ++c)
                    m[size_t(i) * ch + c] = acc[c];
            }
        };

        for (int y = 0; y < height; ++y) {
            const int first = ty.first[y], count = ty.count[y];
            for (; next_row < first + count; ++next_row)
                filter_row(next_row);
            const float* w = &ty.weights[size_t(y) * ty.max_taps];
            uint8_t* d = result.bits() + size_t(y) * result.row_bytes();
            uint8_t* a = alpha ? result.alpha() + size_t(y) * width : nullptr;
            for (int i = 0; i < width; ++i) {
                float acc[4] = {0, 0, 0, 0};
                for (int k = 0; k < count; ++k) {
                    const float* m = &ring[row_floats * size_t((first + k) % ty.max_taps) + size_t(i) * ch];
                    for (int c = 0; c < ch; ++c)
                        acc[c] += w[k] * m[c];
                }
                for (int c = 0; c < ch; ++c) {
                    // Adding 0.5 before the cast rounds to nearest, so 99.6 becomes 100; clamping
                    // first keeps the cast within a byte.
                    uint8_t b = uint8_t(std::min(std::max(acc[c] + 0.5f, 0.0f), 255.0f));
                    if (c < 3)
                        d[3 * i + c] = b;
                    else
                        a[i] = b;
                }
            }
        }
        result.set_jpeg_quality(out.jpeg_quality());
        out = std::move(result);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace

bool kit_image::resample(int width, int height, kit_image& out) const
{
    return resize(*this, width, height, out, filter_kind::box_or_linear);
}

// Differs from resample only along an axis that shrinks; when enlarging, both use the same linear
// weights.
bool kit_image::resample2(int width, int height, kit_image& out) const
{
    return resize(*this, width, height, out, filter_kind::tent);
}

} // namespace platform
