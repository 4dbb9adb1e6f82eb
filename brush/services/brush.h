// The brush as the picture sees it: the brush manager's current brush, its stroke opacity and
// which of the blend kernels it paints with.
#pragma once

namespace paint {

// Brush parameter 48 "ps opacity": the opacity at which a whole stroke is laid over the layer,
// 0 to 256, 256 meaning full.
constexpr int BRUSH_PARAM_STROKE_OPACITY = 48;
constexpr int FULL_STROKE_OPACITY = 256;

// The painting kernels a brush can composite with, as far as the picture tells them apart.
enum class brush_kernel_kind {
    other,    // normal and every other kernel
    multiply,
    screen,
};

class c_brush {
public:
    c_brush() = default;
    virtual ~c_brush();
    c_brush(const c_brush&) = default;
    c_brush& operator=(const c_brush&) = default;

    // The stroke opacity (parameter 48).
    int stroke_opacity() const { return stroke_opacity_; }
    // Stored as given; callers keep to 0 .. 256.
    void set_stroke_opacity(int value) { stroke_opacity_ = value; }

    brush_kernel_kind kernel_kind() const { return kernel_kind_; }
    void set_kernel_kind(brush_kernel_kind kind) { kernel_kind_ = kind; }

private:
    int stroke_opacity_ = FULL_STROKE_OPACITY;
    brush_kernel_kind kernel_kind_ = brush_kernel_kind::other;
};

// The brush manager's current brush (the brush of the current tool); null before the brush
// manager exists.
c_brush* current_brush();
// Called by the brush manager whenever its current brush changes, with null when it goes
// away; tests install a brush of their own.
void set_current_brush(c_brush* brush);

} // namespace paint
