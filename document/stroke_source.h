// What the picture and the brush engine read of the brush and the colour model while they paint:
// the stroke opacity and painting kernel of the current brush, the transparent-colour switch and
// the grey painted on layer masks.
//
// The brush library and the colour model implement these; the application installs them in the
// `strokes` and `colors` slots of the seam table (seams/app/seams.h).
#pragma once

#include "seams/app/seams.h"
#include "foundation/rgb.h"

namespace paint {

// The brush's stroke opacity ("ps opacity") is the opacity at which a whole stroke is laid over
// the layer, 0 to 256, 256 meaning full.
constexpr int FULL_STROKE_OPACITY = 256;

// The painting kernels a brush can composite with, as far as the picture tells them apart.
enum class brush_kernel_kind {
    other,    // normal and every other kernel
    multiply,
    screen,
};

// What a stroke takes from the current brush.
struct c_stroke_brush {
    int stroke_opacity = FULL_STROKE_OPACITY; // 0 .. 256
    brush_kernel_kind kernel = brush_kernel_kind::other;
};

class c_stroke_source {
public:
    // True, with the current brush's values in `brush`, while there is a current brush (the
    // brush of the current tool); false, leaving `brush` as it is, while there is none.
    virtual bool current_brush(c_stroke_brush& brush) = 0;

protected:
    ~c_stroke_source() = default;
};

class c_color_source {
public:
    // True while painting uses the transparent colour (painting then erases).
    virtual bool transparent_color() = 0;
    // The grey (0 to 255) painted on a layer mask.
    virtual int layer_mask_color() = 0;
    // The colour of the active slot and of the other slot.
    virtual Rgb select_color() = 0;
    virtual Rgb back_color() = 0;

protected:
    ~c_color_source() = default;
};

// The installed sources; each throws "program error" when none is installed.
inline c_stroke_source& stroke_source()
{
    return require_seam(seams().strokes, "strokes");
}
inline c_color_source& color_source()
{
    return require_seam(seams().colors, "colors");
}

// The transparent switch of the installed colour model.
inline bool is_transparent_color()
{
    return color_source().transparent_color();
}

// The grey painted on a layer mask, from the installed colour model.
inline int get_layer_mask_color()
{
    return color_source().layer_mask_color();
}

} // namespace paint

inline paint::Rgb get_select_color()
{
    return paint::color_source().select_color();
}
inline paint::Rgb get_back_color()
{
    return paint::color_source().back_color();
}
