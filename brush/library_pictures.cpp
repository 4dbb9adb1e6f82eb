/*
 * Loads brush tips and textures from picture files and keeps a small thumbnail of each, in memory
 * and on disk. A thumbnail request tries memory, then the disk copy if it is current, and only
 * then the full picture. Each object owns its pictures and deletes them at its end, so callers
 * must not free what thumbnail() returns.
 */
#include "brush/library_pictures.h"

#include "brush/brush_bitmap.h"
#include "brush/picture_files.h"
#include "foundation/cx_image.h"
#include "foundation/dib.h"
#include "foundation/params.h"

#include <memory>

namespace paint {

namespace {

constexpr int TIP_THUMBNAIL_SIDE = 32;
constexpr int TEXTURE_THUMBNAIL_SIDE = 48;

int working_tip_size() { return static_cast<int>(max_brush_size_in_force); }

// A picture read from `path` that holds pixels, or null.
std::unique_ptr<c_dib24> read_picture(const std::string& path, bool scaled)
{
    auto picture = std::make_unique<c_dib24>();
    const bool ok = scaled ? picture->load_scaled(path, working_tip_size()) : picture->load_image(path);
    if (!ok || picture->width <= 0 || picture->height <= 0)
        return nullptr;
    return picture;
}

// Loads the thumbnail file; null when it does not decode to pixels.
c_dib24* read_thumbnail(const std::string& path)
{
    return read_picture(path, false).release();
}

} // namespace

// ---- Tips ----

BrushBitmapSource::~BrushBitmapSource()
{
    delete tip;
    delete thumb;
}

std::string BrushBitmapSource::thumbnail_folder() const
{
    return picture_files::app_dir() + "\\config\\bitmap_thumbnail\\" + folder;
}

std::string BrushBitmapSource::thumbnail_path() const
{
    return thumbnail_folder() + "\\" + picture_files::file_name(path);
}

// The old tip is deleted only once its replacement exists, so a missing or unreadable file leaves
// the previous tip in use.
void BrushBitmapSource::load()
{
    if (!picture_files::exists(path))
        return;
    std::unique_ptr<c_dib24> picture = read_picture(path, true);
    if (!picture)
        return;
    BrushBitmap* next = BrushBitmap::from_picture(*picture);
    delete tip;
    tip = next;
}

c_dib24* BrushBitmapSource::thumbnail()
{
    if (thumb)
        return thumb;
    picture_files::make_folder(thumbnail_folder());
    const std::string file = thumbnail_path();
    if (picture_files::thumbnail_is_current(path, file)) {
        thumb = read_thumbnail(file);
        if (thumb)
            return thumb;
    }
    // A current thumbnail file that fails to decode also ends up here. load() keeps only the
    // coverage made from the picture, so the picture is read again for shrinking.
    load();
    std::unique_ptr<c_dib24> picture = read_picture(path, true);
    if (!picture)
        return nullptr;
    thumb = resize_dib24(picture.get(), TIP_THUMBNAIL_SIDE, TIP_THUMBNAIL_SIDE);
    if (thumb)
        save_dib24_image(file, thumb);
    return thumb;
}

// ---- Textures ----

c_texture_bitmap::~c_texture_bitmap()
{
    delete bitmap;
    delete inverted;
    delete thumb;
}

std::string c_texture_bitmap::thumbnail_folder() const
{
    return picture_files::app_dir() + "\\config\\texture_thumbnail\\" + folder;
}

std::string c_texture_bitmap::thumbnail_path() const
{
    return thumbnail_folder() + "\\" + picture_files::file_name(path);
}

void c_texture_bitmap::load()
{
    if (!picture_files::exists(path))
        return;
    std::unique_ptr<c_dib24> picture = read_picture(path, false);
    if (!picture)
        return;
    const int w = picture->width, h = picture->height;
    auto plain = std::make_unique<c_bitmap<unsigned char>>(w, h);
    auto invert = std::make_unique<c_bitmap<unsigned char>>(w, h);
    for (int y = 0; y < h; ++y) {
        unsigned char* p = plain->pixel(0, y);
        unsigned char* q = invert->pixel(0, y);
        for (int x = 0; x < w; ++x) {
            // Only the first byte of each pixel counts: a value of 200 gives 55 in the plain map
            // and 200 in the inverted one.
            const unsigned char blue = picture->pixel(x, y)[0];
            p[x] = static_cast<unsigned char>(255 - blue);
            q[x] = blue;
        }
    }
    delete bitmap;
    delete inverted;
    bitmap = plain.release();
    inverted = invert.release();
    // A width of 256 gives mask 255, and 255 + 1 matches the width; 300 gives 511, which does not,
    // so power_of_two becomes 0. Both sides must match.
    x_mask = pow2_mask(w);
    y_mask = pow2_mask(h);
    power_of_two = (x_mask + 1 == w && y_mask + 1 == h) ? 1 : 0;
    if (!thumb) {
        picture_files::make_folder(thumbnail_folder());
        thumb = make_texture_thumbnail(picture.get());
        if (thumb)
            save_dib24_image(thumbnail_path(), thumb);
    }
}

c_dib24* c_texture_bitmap::thumbnail()
{
    if (thumb)
        return thumb;
    if (picture_files::thumbnail_is_current(path, thumbnail_path())) {
        thumb = read_thumbnail(thumbnail_path());
        if (thumb)
            return thumb;
    }
    // load() fills thumb as a side effect; it stays null when the picture cannot be read.
    load();
    return thumb;
}

c_dib24* make_texture_thumbnail(const c_dib24* picture)
{
    if (!picture || picture->width <= 0 || picture->height <= 0)
        return nullptr;
    auto thumb = std::make_unique<c_dib24>();
    if (!thumb->create(TEXTURE_THUMBNAIL_SIDE, TEXTURE_THUMBNAIL_SIDE))
        return nullptr;
    for (int y = 0; y < TEXTURE_THUMBNAIL_SIDE; ++y) {
        // The picture is tiled, not scaled: one 20 pixels high starts again at rows 20 and 40,
        // while one larger than the thumbnail shows just its top left corner.
        const int sy = y % picture->height;
        for (int x = 0, sx = 0; x < TEXTURE_THUMBNAIL_SIDE; ++x) {
            const unsigned char* in = picture->pixel(sx, sy);
            unsigned char* out = thumb->pixel(x, y);
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            if (++sx == picture->width)
                sx = 0;
        }
    }
    return thumb.release();
}

// One less than the smallest power of two that is at least n: 5 and 8 both give 7. The last power
// tried is 16384, so a larger n gives 0, as does n of 1 or less.
int pow2_mask(int n)
{
    for (int b = 1; b < 30000; b *= 2)
        if (b >= n)
            return b - 1;
    return 0;
}

} // namespace paint
