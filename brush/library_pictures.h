// The tip and texture pictures of the brush library: the pictures under the program folder's
// "\\brush_bitmap\\" and "\\texture\\" folders, each loaded on demand into the bitmaps the tip
// factory and the dab coverage use, and each with a small thumbnail for the pickers, cached
// as a file under "\\config\\" while it is newer than its picture. GUI thread only.
//
// A picture that cannot be read, or that decodes to nothing, counts as a missing one: the
// entry stays unloaded, and a brush using it paints with the default tip or without texture.
#pragma once

#include "raster/bitmap.h"

#include <string>

namespace paint {

class BrushBitmap;
class c_dib24;

class BrushBitmapSource {
public:
    BrushBitmapSource() = default;
    virtual ~BrushBitmapSource();
    BrushBitmapSource(const BrushBitmapSource&) = delete;
    BrushBitmapSource& operator=(const BrushBitmapSource&) = delete;

    // Loads the picture at the working size for the maximum brush size and makes it the tip,
    // replacing the previous one; nothing when the picture is missing or unreadable.
    void load();
    // The 32 x 32 thumbnail: in memory, else from its file while that is newer than the
    // picture, else made from the picture and written. Null when there is no picture.
    c_dib24* thumbnail();
    std::string thumbnail_folder() const;
    std::string thumbnail_path() const;

    // The file name without its extension.
    std::string name;
    std::string path;
    // The sub-folder of "\\brush_bitmap\\" holding the picture, "/" for the folder itself.
    std::string folder;
    BrushBitmap* tip = nullptr;
    c_dib24* thumb = nullptr;
};

class c_texture_bitmap {
public:
    c_texture_bitmap() = default;
    virtual ~c_texture_bitmap();
    c_texture_bitmap(const c_texture_bitmap&) = delete;
    c_texture_bitmap& operator=(const c_texture_bitmap&) = delete;

    // (Re)loads both bitmaps at the picture's size, and makes and writes the thumbnail when
    // there is none; nothing when the picture is missing or unreadable.
    void load();
    // The 48 x 48 thumbnail, as for tips.
    c_dib24* thumbnail();
    std::string thumbnail_folder() const;
    std::string thumbnail_path() const;

    std::string name;
    std::string path;
    std::string folder;
    // The smallest power of two not below the width (height), minus 1.
    int x_mask = 0;
    int y_mask = 0;
    // 1 when both sides are powers of two: the masks then address the texture directly.
    std::uint8_t power_of_two = 1;
    // 255 - blue (black gives 255), and blue (white gives 255).
    c_bitmap<unsigned char>* bitmap = nullptr;
    c_bitmap<unsigned char>* inverted = nullptr;
    c_dib24* thumb = nullptr;
};

// A new 48 x 48 picture tiled from the top-left corner of the texture picture (a crop, not a
// reduction); null for a null or empty picture.
c_dib24* make_texture_thumbnail(const c_dib24* picture);
// The first power of two b below 30000 with b >= n, minus 1; 0 when there is none.
int pow2_mask(int n);

} // namespace paint
