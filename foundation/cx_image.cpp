/*
 * Moves pictures between image files, kit images and 24-bit DIBs. Loading picks the kit's decoder
 * by extension, widens shallow pictures to 24 bits, and assign then copies the rows into a DIB;
 * saving runs the other way, from DIB to image to encoded bytes to a replacement file. The kit
 * object holds the pixels, while the image's public size fields are copies that cache() must
 * refresh after each kit call that can change them. Failures come back as false, null or an empty
 * image.
 */
#include "foundation/cx_image.h"

#include "foundation/files.h"
#include "foundation/params.h"

#include "foundation/dib.h"
#include "foundation/stream.h"
#include "foundation/strings.h"
#include "platform/imagekit.h"
#include "platform/path_map.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

namespace paint {

namespace {

// Leaves format unset when it returns false, so callers may read it only after true.
bool format_of(const std::string& path, platform::image_format& format)
{
    const std::string ext = to_lower(extension_part(path));
    if (ext == ".jpg" || ext == ".jpeg")
        format = platform::image_format::jpeg;
    else if (ext == ".png")
        format = platform::image_format::png;
    else if (ext == ".bmp")
        format = platform::image_format::bmp;
    else
        return false;
    return true;
}

// Copies the rows of a DIB into a new 24-bit image of its size.
cx_image* image_from_dib(const c_dib24& dib)
{
    auto* image = new cx_image(dib.width, dib.height, 24);
    // The constructor reports no failure; a create that failed shows only as cached sizes that
    // differ from the DIB's.
    if (image->width != dib.width || image->height != dib.height || !dib.bits) {
        delete image;
        return nullptr;
    }
    for (int y = 0; y < dib.height; ++y)
        std::memcpy(image->pixel(0, y), dib.pixel(0, y), static_cast<size_t>(dib.width) * 3);
    return image;
}

} // namespace

cx_image::cx_image() : kit(new platform::kit_image) {}

cx_image::cx_image(int w, int h, int bits_per_pixel) : kit(new platform::kit_image)
{
    kit->create(w, h, bits_per_pixel);
    cache();
}

cx_image::~cx_image()
{
    delete kit;
}

void cx_image::cache()
{
    width = kit->width();
    height = kit->height();
    row_bytes = kit->row_bytes();
    alpha = kit->has_alpha();
}

unsigned char* cx_image::pixel(int x, int y) const
{
    // Rows lie bottom-up: in an image 4 rows high, y = 0 starts at 3 * row_bytes and y = 3 at
    // offset 0.
    return kit->bits() + static_cast<ptrdiff_t>(row_bytes) * (height - 1 - y) + 3 * x;
}

unsigned char* cx_image::alpha_at(int x, int y) const
{
    if (!kit->has_alpha())
        return nullptr;
    // Unlike the colour rows, alpha rows are stepped by width alone, with no padding.
    return kit->alpha() + static_cast<ptrdiff_t>(width) * (height - 1 - y) + x;
}

bool cx_image::has_alpha() const
{
    return kit->has_alpha();
}

void cx_image::load(const std::string& path)
{
    platform::image_format format;
    if (format_of(path, format))
        kit->load(path, format);
    else
        kit->destroy();
    if (kit->is_valid() && kit->bits_per_pixel() < 24)
        kit->increase_bpp(24);
    cache();
}

bool cx_image::save(const std::string& path, int jpeg_quality)
{
    platform::image_format format;
    if (!format_of(path, format))
        return false;
    if (format == platform::image_format::jpeg)
        kit->set_jpeg_quality(jpeg_quality);
    std::vector<uint8_t> data;
    if (!kit->encode(data, format) || data.size() > static_cast<size_t>(INT_MAX))
        return false;
    // Encoded whole first, then written through a new file that replaces the old one in one
    // step: an export over an earlier one keeps that one when the disk is full.
    try {
        // Callers may hand over a path as a dialog gave it, with the system's separators.
        c_write_stream_temp save(platform::to_program_path(path));
        // The INT_MAX test above keeps this cast from wrapping.
        save.stream()->write(data.data(), static_cast<int>(data.size()));
        return save.commit();
    } catch (const char*) {
        return false;
    }
}

bool cx_image::resample(int w, int h, cx_image& dest) const
{
    bool ok = kit->resample(w, h, *dest.kit);
    // Refreshed even after a failure, since dest's copies must match whatever the kit left there.
    dest.cache();
    return ok;
}

bool cx_image::resample2(int w, int h, cx_image& dest) const
{
    bool ok = kit->resample2(w, h, *dest.kit);
    dest.cache();
    return ok;
}

bool cx_image::to_24bit()
{
    if (!kit->is_valid())
        return false;
    bool ok = kit->increase_bpp(24);
    cache();
    return ok;
}

bool c_dib24::assign(const cx_image& image)
{
    // Tested before create, which drops the old pixels, so a refused image leaves this DIB
    // unchanged.
    if (image.width <= 0 || image.height <= 0 || !image.kit->is_valid() ||
        image.kit->bits_per_pixel() != 24)
        return false;
    if (!create(image.width, image.height))
        return false;
    for (int y = 0; y < height; ++y)
        std::memcpy(pixel(0, y), image.pixel(0, y), static_cast<size_t>(width) * 3);
    return true;
}

bool c_dib24::load_image(const std::string& path)
{
    if (!file_exists(path))
        return false;
    cx_image image;
    image.load(path);
    // The result can be ignored because assign tests validity and depth again.
    image.to_24bit();
    return assign(image);
}

bool c_dib24::load_scaled(const std::string& path, int size)
{
    if (!file_exists(path))
        return false;
    cx_image image;
    image.load(path);
    const int64_t w = image.width, h = image.height;
    // An empty image (an unreadable file) has no shorter side to scale by.
    if (w <= 0 || h <= 0)
        return false;
    const int64_t s = size;
    const int64_t m = std::min(w, h);
    // Scales the shorter side to size: 50 x 80 at size 100 gives 100 x 160. The 64-bit operands
    // keep s * w from overflowing.
    const int64_t ew = s * w / m;
    const int64_t eh = s * h / m;

    int64_t nw, nh;
    // No enlargement when both sides already reach size, or when a side would grow to 2000 or
    // more: 10 x 300 at size 100 would become 100 x 3000.
    if ((w >= s && h >= s) || ew >= 2000 || eh >= 2000) {
        // Keep the picture's size, but bound its longer side by 1.5 x the maximum brush size.
        nw = w;
        nh = h;
        const double limit = 1.5 * prm::max_brush_size;
        const int64_t longer = std::max(w, h);
        if (longer > limit) {
            // Both sides shrink by one ratio and are truncated; if the limit were 1500, 3000 x
            // 1000 would become 1500 x 500.
            nw = static_cast<int64_t>(w * limit / longer);
            nh = static_cast<int64_t>(h * limit / longer);
        }
        if (nw == w) {
            image.to_24bit();
            return assign(image);
        }
    } else {
        nw = ew;
        nh = eh;
    }
    // A very thin picture can truncate to 0 above: 1 x 4000 under a limit of 1500 gets a width of
    // 0.
    if (nw <= 0 || nh <= 0 || nw > 0x7FFFFFFF || nh > 0x7FFFFFFF)
        return false;
    cx_image scaled(static_cast<int>(nw), static_cast<int>(nh), 24);
    if (!image.resample(static_cast<int>(nw), static_cast<int>(nh), scaled))
        return false;
    scaled.to_24bit();
    return assign(scaled);
}

} // namespace paint

bool save_dib24_image(const std::string& path, const paint::c_dib24* dib)
{
    if (!dib)
        return false;
    paint::cx_image* image = paint::image_from_dib(*dib);
    if (!image)
        return false;
    bool ok = image->save(path, 90);
    delete image;
    return ok;
}

paint::c_dib24* resize_dib24(const paint::c_dib24* dib, int width, int height)
{
    if (!dib)
        return nullptr;
    paint::cx_image* image = paint::image_from_dib(*dib);
    if (!image)
        return nullptr;
    paint::cx_image resized(width, height, 24);
    paint::c_dib24* result = nullptr;
    if (image->resample(width, height, resized)) {
        result = new paint::c_dib24;
        // Only a DIB that assign filled goes to the caller; one it could not fill is deleted here.
        if (!result->assign(resized)) {
            delete result;
            result = nullptr;
        }
    }
    delete image;
    return result;
}
