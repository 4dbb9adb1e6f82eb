// The parts of a picture that a canvas-size change replaces whole: the working canvas, the
// tile states, the display bitmap and its three reduced copies.  They are made for the target
// size before anything changes; the switch exchanges them with the picture's, after which the
// holder keeps (and deletes) the old ones.
#pragma once

namespace paint {

class Pic;
class PicTilesInfo;
class c_dib24;
class c_dib_cache;
class c_paper;

class c_canvas_size_temp {
public:
    // The working canvas (with a working bitmap when the picture's has one) and the tile
    // states of a width x height picture, then the display bitmaps through the picture's
    // make_display_parts.  Throws what making the canvas or the states throws; a display
    // bitmap that cannot be made only leaves bitmaps_made() false.
    c_canvas_size_temp(Pic* picture, int width, int height);
    // Deletes whatever it holds.
    virtual ~c_canvas_size_temp();
    c_canvas_size_temp(const c_canvas_size_temp&) = delete;
    c_canvas_size_temp& operator=(const c_canvas_size_temp&) = delete;

    // The display bitmap and all three reduced copies exist.
    bool bitmaps_made() const;

    int width;
    int height;
    c_paper* paper = nullptr;
    PicTilesInfo* tile_states = nullptr;
    c_dib24* display = nullptr;
    c_dib_cache* reduced[3] = {nullptr, nullptr, nullptr};

private:
    void release();
};

} // namespace paint
