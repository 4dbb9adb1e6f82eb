// Inside the image kit: the codecs behind kit_image::decode and kit_image::encode.
#pragma once

#include "platform/imagekit.h"

namespace platform {
namespace kit_detail {

// True when a picture of this size may be created.
inline bool size_allowed(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && width <= kit_max_side && height <= kit_max_side &&
           width * height <= kit_max_pixels;
}

// Each decoder fills an empty image and returns true, or returns false (the caller empties
// the image again).  Each encoder appends the file's bytes to an empty vector.
bool decode_bmp(kit_image& image, const uint8_t* data, size_t size);
bool decode_png(kit_image& image, const uint8_t* data, size_t size);
bool decode_jpeg(kit_image& image, const uint8_t* data, size_t size);
bool encode_bmp(const kit_image& image, std::vector<uint8_t>& out);
bool encode_png(const kit_image& image, std::vector<uint8_t>& out);
bool encode_jpeg(const kit_image& image, std::vector<uint8_t>& out);

// True when the image is 8 bits and its palette is the 256-level grey ramp.
bool is_grey_ramp(const kit_image& image);

} // namespace kit_detail
} // namespace platform
