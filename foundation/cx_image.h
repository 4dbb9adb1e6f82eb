// The program's wrapper over the image kit: every JPEG, PNG and BMP file passes through it.
// The format follows the file's extension; pixels are held as 24-bit B, G, R with any alpha
// in a separate plane, and rows are addressed with y counted from the top.
#pragma once

#include <string>

namespace platform {
class kit_image;
}

namespace paint {

class c_dib24;

class cx_image {
public:
    // An empty image, 0 x 0.
    cx_image();
    // A new image of that size: 24 bits, or 32 for 24-bit pixels with an opaque alpha plane.
    cx_image(int width, int height, int bits_per_pixel);
    virtual ~cx_image();
    cx_image(const cx_image&) = delete;
    cx_image& operator=(const cx_image&) = delete;

    // The B, G, R triple of pixel (x, y), y from the top.  No bounds test.
    unsigned char* pixel(int x, int y) const;
    // The alpha byte of pixel (x, y); null when the image has no alpha plane.
    unsigned char* alpha_at(int x, int y) const;
    bool has_alpha() const;

    // Loads ".jpg"/".jpeg", ".png" or ".bmp" (any case) as 24 bits; any other extension or a
    // file that cannot be read leaves an image of 0 x 0.
    void load(const std::string& path);
    // Saves by the extension, JPEG at the given quality, through the safe save (an old file
    // stays whole until the new one is); false for another extension (nothing is written) or
    // when the file cannot be written.
    bool save(const std::string& path, int jpeg_quality = 90);
    // Resized copies into `dest` at the new size: resample averages the covered pixels when
    // shrinking, resample2 interpolates.  False when the kit cannot do it.
    bool resample(int width, int height, cx_image& dest) const;
    bool resample2(int width, int height, cx_image& dest) const;
    // Converts to 24 bits; false when there is no image.
    bool to_24bit();

    platform::kit_image* kit = nullptr;
    int width = 0;
    int height = 0;
    int row_bytes = 0;
    int bytes_per_pixel = 3;
    bool alpha = false;

private:
    void cache();
};

} // namespace paint

// Saves the DIB as an image file (by extension; JPEG at quality 90).  False for a null DIB.
bool save_dib24_image(const std::string& path, const paint::c_dib24* dib);
// A new DIB of the requested size resampled from the given one, owned by the caller; null for
// a null DIB or when the resize fails.
paint::c_dib24* resize_dib24(const paint::c_dib24* dib, int width, int height);
