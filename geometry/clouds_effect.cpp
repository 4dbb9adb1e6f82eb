/*
 * Colours each pixel by a mix of two colours, the fraction coming from several layers of lattice
 * noise added together. render first stores the token's scale, power and seed byte in the object
 * and builds the octave list once, then sums the octaves for each pixel. The summing reads the
 * seed byte from the object, so it has to be set before the first pixel.
 */
#include "geometry/clouds_effect.h"

#include "color/color_mgr.h"
#include "geometry/work_surface.h"
#include "platform/mmsystem.h"

namespace pdn {

namespace {

// The permutation of improved Perlin noise.
constexpr unsigned char PERLIN[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

double fade(double t)
{
    // Runs from 0 to 1 with zero slope at both ends, so neighbouring lattice cells join without
    // visible creases.
    return t * t * t * (t * (t * 6 - 15) + 10);
}

double lerp(double t, double a, double b)
{
    return a + t * (b - a);
}

// from + t (to - from): 255 above 255, 0 below 0, else truncated.
unsigned char blend(int from, int to, double t)
{
    const double v = from + t * (to - from);
    if (v > 255)
        return 255;
    if (v < 0)
        return 0;
    return static_cast<unsigned char>(v);
}

double octave_sum(const CloudsEffect& e, const std::vector<CloudsEffect::Octave>& octaves, int x, int y, int W,
                  int H)
{
    double sum = 0;
    for (std::size_t k = 0; k < octaves.size(); ++k) {
        // The 65536 keeps coordinates positive, so the cast to int rounds down on both sides of
        // the centre; being a multiple of 256, it drops out of the lattice byte. With W = 256, div
        // = 250 and x = 0, fx is 65534.976: cell byte 254, fraction 0.976.
        const double fx = 65536 + static_cast<double>(2 * x - W) / octaves[k].div;
        const double fy = 65536 + static_cast<double>(2 * y - H) / octaves[k].div;
        const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
        // The octave number is mixed into the seed byte so that each octave reads a different part
        // of the permutation.
        sum += e.noise(static_cast<unsigned char>(ix), static_cast<unsigned char>(iy), fx - ix, fy - iy,
                       static_cast<unsigned char>(e.seed ^ k)) *
               octaves[k].mult;
    }
    return sum;
}

} // namespace

CloudsEffect::CloudsEffect() : instance_seed(static_cast<int>(timeGetTime() / 10u))
{
    for (int i = 0; i < 256; ++i)
        permutation[i] = permutation[i + 256] = PERLIN[i];
}

double CloudsEffect::grad(int hash, double x, double y)
{
    // Hash 5 gives p = x, q = x and the sign bit 1, hence -x + x = 0; hash 1 gives y - x.
    const int h = hash & 15;
    const double p = h < 8 ? x : y;
    const double q = h < 4 ? y : x;
    return ((h & 1) ? -p : p) + ((h & 2) ? -q : q);
}

double CloudsEffect::noise(unsigned char ix, unsigned char iy, double x, double y, unsigned char s) const
{
    const int* P = permutation;
    const double u = fade(x), v = fade(y);
    // No index needs wrapping: ix + s + 1 is at most 511, and so is a permutation value plus iy
    // plus 1, which is why the table holds two copies.
    const int A = P[ix + s] + iy, AA = P[A], AB = P[A + 1];
    const int B = P[ix + s + 1] + iy, BA = P[B], BB = P[B + 1];
    return lerp(v, lerp(u, grad(P[AA], x, y), grad(P[BA], x - 1, y)),
                lerp(u, grad(P[AB], x, y - 1), grad(P[BB], x - 1, y - 1)));
}

std::vector<CloudsEffect::Octave> CloudsEffect::octaves(int scale, double power)
{
    std::vector<Octave> out;
    double mult = 1;
    int div = scale;
    // Scale 250 and power 0.5 give six octaves, with divisors 250, 125, 62, 31, 15, 7 and weights
    // from 1 down to 0.03125; the next weight, 0.015625, ends the loop. A scale of 0 or less gives
    // an empty list and a sum of 0.
    for (int k = 0; k < 12 && mult > 0.03 && div > 0; ++k) {
        out.push_back(Octave{div, mult});
        div /= 2;
        mult *= power;
    }
    return out;
}

double CloudsEffect::sum_at(int x, int y, int width, int height) const
{
    return octave_sum(*this, octaves(scale, power), x, y, width, height);
}

void CloudsEffect::render(const CloudsEffectConfigToken* token, WorkSurface* dst, const WorkSurface*,
                          const Rectangle* rects, int start, int count)
{
    scale = token->amount1;
    power = static_cast<double>(static_cast<float>(token->amount2) / 100.0f);
    seed = static_cast<unsigned char>((instance_seed & 255) ^ token->seed);
    const std::vector<Octave> list = octaves(scale, power);
    const paint::Rgb from = paint::get_color(), to = paint::get_other_color();
    const int W = dst->width, H = dst->height;
    for (int n = start; n < start + count; ++n) {
        const Rectangle& rect = rects[n];
        for (int y = rect.top; y < rect.bottom(); ++y)
            for (int x = rect.left; x < rect.right(); ++x) {
                // Maps a sum of -1..1 to 0..1. The octave weights can add up to more than 1, so t
                // may fall outside that range, and blend limits the result.
                const double t = (octave_sum(*this, list, x, y, W, H) + 1) / 2;
                // Both ends of the alpha blend are 255, so every pixel drawn is opaque whatever t
                // is.
                dst->set_pixel(x, y, blend(from.b, to.b, t), blend(from.g, to.g, t), blend(from.r, to.r, t),
                               blend(255, 255, t));
            }
    }
}

} // namespace pdn
