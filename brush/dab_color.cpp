// The colour step of a dab: the texture's gradient colour, and the drift of the paint colour
// toward a sampled layer, the canvas under the dab, the paint-carry mixer or at random in HSV.
#include "brush/brush_engine.h"
#include "brush/brush_params_read.h"
#include "brush/brush_type.h"
#include "brush/rand15.h"
#include "document/paper.h"
#include "document/picture.h"
#include "document/stroke_source.h"
#include "foundation/hsv.h"
#include "raster/layer.h"

#include <algorithm>

namespace paint {

namespace {

// The layer the mix-layer step samples: the reference layer, else the layer under the current
// one.
const Layer* sample_layer(CPicture* pic)
{
    if (Layer* reference = pic->get_reference_layer())
        return reference;
    const int i = pic->index_of_layer(pic->get_current_layer());
    // The bottom layer has nothing under it, so the sample is then null.
    return i > 0 ? pic->layer_at(i - 1) : nullptr;
}

// Shifts value by a random step of about half the amount either way: 20 gives -10 to +10. An
// amount of 0 returns the value unchanged but still draws a random number, so the generator
// advances equally for all three HSV parts.
int jitter(int value, int amount)
{
    const double q = rand15() / 32767.0;
    return value + static_cast<int>(q * amount) - amount / 2;
}

int clamp255(int v)
{
    return std::max(0, std::min(255, v));
}

} // namespace

int c_brush_type::supplement_amount() const
{
    const int s = bp::u(brush, BP_SUPPLEMENT);
    if (bp::i(brush, BP_PRESSURE_SUPPLEMENT) == 0)
        return s;
    // The clamp keeps the table index within 0 to 4096. A table entry of 4096 passes the full
    // amount, and 2048 turns 128 into 64.
    const int i = std::max(0, std::min(4096, static_cast<int>(current_pressure)));
    return static_cast<int>(static_cast<long long>(s) * engine->pressure_table(CURVE_SUPPLEMENT)[i] / 4096);
}

// Runs its steps in a fixed order, each working on what the last one left. The texture step
// replaces colour, which the canvas mix then uses as the fresh paint; the other steps change the
// paint colour in place through pc.
void c_brush_type::dab_color(c_paper* canvas, int x, int y, Rgb16& colour)
{
    const c_brush* b = brush;
    CPicture* pic = engine->picture();
    if (!b || !pic)
        return;
    std::uint16_t* pc = paint_color_ref();

    if (bp::i(b, BP_TEXTURE_EFFECT) == 2 && b->texture) {
        const c_bitmap<unsigned char>* tex = b->texture_bitmap();
        if (tex && tex->width > 0 && tex->height > 0) {
            const int tx = x % tex->width, ty = y % tex->height;
            // The remainder of a negative coordinate can be negative, which would read outside the
            // texture.
            if (tx >= 0 && ty >= 0) {
                const int v = *tex->pixel(tx, ty);
                const int g = (255 - v) * bp::u(b, BP_TEXTURE_AMOUNT);
                // The weight of the select colour in 256ths. Texture value 255 gives 255, nearly
                // all select colour; value 0 with an amount of 128 gives 128, an even blend with
                // the back colour.
                const unsigned i = static_cast<unsigned>(255 - g / 256);
                const Rgb16 a = color16(get_select_color()), o = color16(get_back_color());
                auto entry = [i](unsigned p, unsigned q) { return static_cast<int>((p * i + q * (256u - i)) / 256u); };
                colour = set_color16(entry(a.r, o.r), entry(a.g, o.g), entry(a.b, o.b));
            }
        }
    }

    const int mix_layer = bp::u(b, BP_MIX_LAYER);
    if (mix_layer > 0) {
        unsigned char px[4];
        layer_pixel(px, sample_layer(pic), x, y);
        // The weight carries an extra factor of 256 that lifts the layer's 8-bit channels to the
        // 16-bit range of pc. A mix of 128 over an opaque pixel gives g = 32768 and k = 127, about
        // half of each.
        const unsigned g = ((static_cast<unsigned>(mix_layer) * px[3] * 257u + 255u) >> 16) * 256u;
        const unsigned k = 255u - g / 256u;
        // Reversed because pc runs blue, green, red.
        const unsigned bgr[3] = {px[2], px[1], px[0]};
        for (int c = 0; c < COLOR_CHANNELS; ++c)
            pc[c] = static_cast<std::uint16_t>((pc[c] * k + bgr[c] * g) / 256u);
    }

    const int mode = b->mix_mode;
    be_bitmap* bitmap = canvas ? canvas->bitmap : nullptr;
    const bool on_canvas = bitmap && x >= 0 && y >= 0 && x < pic->width && y < pic->height;
    if ((mode == 1 || mode == 3 || mode == 4) && on_canvas) {
        // The first dab that actually mixes uses its own strength. The flag is cleared only here,
        // so dabs outside the picture do not use it up.
        const unsigned h = static_cast<unsigned>(first_mix ? bp::u(b, BP_MIX_S) : bp::u(b, BP_MIX));
        first_mix = false;
        const std::uint16_t* cell = bitmap->pixel(x, y);
        // Canvas coverage scales the strength: at h = 128 a full cell gives 127 and an empty one
        // 0, which leaves the canvas colour out.
        const unsigned a = (cell[CELL_ALPHA] * h) >> 16;
        const unsigned s = static_cast<unsigned>(std::max(0, supplement_amount()));
        std::uint16_t dab[3];
        colour_channels(colour, dab);
        if (mode == 1) {
            for (int c = 0; c < COLOR_CHANNELS; ++c) {
                // The paint is first refilled toward the dab colour by s, and only then pulled
                // toward the canvas by a.
                const unsigned t = (pc[c] * (256u - s) + dab[c] * s) / 256u;
                pc[c] = static_cast<std::uint16_t>((cell[CELL_BLUE + c] * a + t * (256u - a)) >> 8);
            }
        } else {
            std::uint16_t(*m)[3] = color_mixer;
            for (int c = 0; c < COLOR_CHANNELS; ++c) {
                m[7][c] = static_cast<std::uint16_t>((m[7][c] * (256u - s) + dab[c] * s) / 256u);
                // Fresh colour enters at m[7] and runs down to m[0]. Going downward, each stage
                // reads its already updated neighbour, so at s = 128 the dab colour has a half
                // share in m[7] and 1/256 in m[0].
                for (int k = 6; k >= 0; --k)
                    m[k][c] = static_cast<std::uint16_t>((m[k][c] * (256u - s) + m[k + 1][c] * s) / 256u);
                // Taken before the canvas colour enters m[0], so what is picked up here shows from
                // the next mixing dab on.
                pc[c] = m[0][c];
                m[0][c] = static_cast<std::uint16_t>((cell[CELL_BLUE + c] * a + m[0][c] * (256u - a)) / 256u);
                // The picked-up colour travels the other way, from m[0] up, again through stages
                // already updated.
                for (int k = 1; k < 8; ++k)
                    m[k][c] = static_cast<std::uint16_t>((m[k - 1][c] * a + m[k][c] * (256u - a)) / 256u);
            }
        }
    }

    const int hj = bp::u(b, BP_HUE_JITTER), sj = bp::u(b, BP_SATURATION_JITTER), vj = bp::u(b, BP_VALUE_JITTER);
    if (hj >= 1 || sj >= 1 || vj >= 1) {
#if QV_GRAY
        const Rgb rgb(pc[0] >> 8, pc[0] >> 8, pc[0] >> 8);
#else
        const Rgb rgb(pc[2] >> 8, pc[1] >> 8, pc[0] >> 8);
#endif
        Hsv hsv = rgb_to_hsv(rgb);
        // Hue wraps where saturation and value clamp: 350 shifted by 20 becomes 10. One turn of
        // correction is enough while the amount stays within 720.
        int hue = jitter(hsv.h, hj);
        if (hue < 0)
            hue += 360;
        else if (hue >= 360)
            hue -= 360;
        const int sat = clamp255(jitter(hsv.s, sj));
        const int val = clamp255(jitter(hsv.v, vj));
        const Rgb out = hsv_to_rgb(Hsv(hue, sat, val));
        const Rgb16 c16 = color16(out);
        std::uint16_t ch[3];
        colour_channels(c16, ch);
        for (int c = 0; c < COLOR_CHANNELS; ++c)
            pc[c] = ch[c];
    }
}

} // namespace paint
