// The image kit: a small codec layer over libpng and libjpeg, with our own BMP reader and
// writer, resampling and bit-depth conversion.
//
// An image holds either 8-bit palette indices or 24-bit B, G, R pixels, rows bottom-up and
// padded to 4 bytes as in a DIB, plus an optional separate alpha plane of one byte a pixel
// (rows bottom-up, not padded).  Every loader refuses empty pictures, pictures beyond the
// size limits below and files that end before their pixels do; a refused load leaves the
// image empty.  Nothing here throws.
#pragma once

#include "platform/wingdi.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class image_format { bmp, jpeg, png };

// Largest side and largest pixel count the kit creates or loads.
constexpr int kit_max_side = 65535;
constexpr int64_t kit_max_pixels = int64_t(1) << 28;

class kit_image {
public:
    kit_image() = default;

    // A new image: 8 (grey palette), 24, or 32 bits (24-bit pixels with an opaque alpha
    // plane).  False, leaving the image empty, for any other depth or a size outside
    // 1..kit_max_side on either side or beyond kit_max_pixels.
    bool create(int width, int height, int bits_per_pixel);
    void destroy();

    bool is_valid() const { return !pixels_.empty(); }
    int width() const { return width_; }
    int height() const { return height_; }
    // 8 or 24; 0 for an empty image.
    int bits_per_pixel() const { return bpp_; }
    int row_bytes() const { return row_bytes_; }

    // First byte of the bottom row; null for an empty image.
    uint8_t* bits() { return pixels_.empty() ? nullptr : pixels_.data(); }
    const uint8_t* bits() const { return pixels_.empty() ? nullptr : pixels_.data(); }

    // Palette of an 8-bit image (256 entries; entries beyond palette_size are black).
    RGBQUAD* palette() { return palette_.empty() ? nullptr : palette_.data(); }
    const RGBQUAD* palette() const { return palette_.empty() ? nullptr : palette_.data(); }
    int palette_size() const { return palette_count_; }
    void set_palette_size(int count);

    // The alpha plane: width bytes a row, bottom row first.
    bool has_alpha() const { return !alpha_.empty(); }
    bool create_alpha();
    void delete_alpha() { std::vector<uint8_t>().swap(alpha_); }
    uint8_t* alpha() { return alpha_.empty() ? nullptr : alpha_.data(); }
    const uint8_t* alpha() const { return alpha_.empty() ? nullptr : alpha_.data(); }

    // JPEG quality used by save and encode (1..100); 90 until set.
    int jpeg_quality() const { return jpeg_quality_; }
    void set_jpeg_quality(int quality);

    // Reads a file (a path in the program's form: backslashes become slashes) or a block of
    // bytes in the given format.  Palette and grey pictures without transparency arrive as
    // 8-bit images, every other picture as 24 bits, with an alpha plane when it has alpha.
    bool load(const std::string& path, image_format format);
    bool decode(const void* data, size_t size, image_format format);

    // Writes the image as the given format; JPEG ignores alpha, PNG keeps it, BMP writes 24
    // or 8 bits without alpha.  Grey-ramp 8-bit images become grey PNG and JPEG files.
    bool save(const std::string& path, image_format format) const;
    bool encode(std::vector<uint8_t>& out, image_format format) const;

    // Converts an 8-bit image to 24 bits through its palette (only 24 is offered).  True when
    // the image already has that depth.
    bool increase_bpp(int bits_per_pixel);

    // Resizes into `out` (which may be this image) as a 24-bit image, alpha included.
    // resample averages the covered source pixels when shrinking and interpolates linearly
    // when enlarging; resample2 interpolates linearly, widening its filter to average when
    // shrinking.  False for an empty image or a size the kit refuses.
    bool resample(int width, int height, kit_image& out) const;
    bool resample2(int width, int height, kit_image& out) const;

private:
    int width_ = 0;
    int height_ = 0;
    int bpp_ = 0;
    int row_bytes_ = 0;
    int palette_count_ = 0;
    int jpeg_quality_ = 90;
    std::vector<uint8_t> pixels_;
    std::vector<RGBQUAD> palette_;
    std::vector<uint8_t> alpha_;
};

} // namespace platform
