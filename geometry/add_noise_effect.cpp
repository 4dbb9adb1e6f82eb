#include "geometry/add_noise_effect.h"

#include "geometry/work_surface.h"

#include <cmath>
#include <cstdlib>

namespace pdn {

namespace {

constexpr int N = AddNoiseEffect::TABLE_SIZE;

// The normal curve scaled by s, at table position i: x runs from -8 to 8 over the table.
double curve(int i, double s)
{
    const double x = 16.0 * (i - N / 2) / N;
    return s * std::exp(-x * x / 2);
}

int clamp_byte(int v)
{
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

} // namespace

AddNoiseEffect::AddNoiseEffect() : table(new int[N]()) {}

AddNoiseEffect::~AddNoiseEffect()
{
    delete[] table;
}

void AddNoiseEffect::init()
{
    // The scale whose curve sums to the table size, by bisection.
    double lo = 5, hi = 10, s = (lo + hi) / 2;
    while (hi - lo > 0.0000001) {
        s = (lo + hi) / 2;
        double sum = 0;
        for (int i = 0; i < N && sum <= 1000000; ++i)
            sum += curve(i, s);
        if (sum > N)
            hi = s;
        else if (sum < N)
            lo = s;
        else
            break;
    }
    // Entry j takes the position whose running sum first passes j.  The last sum may pass the
    // table size by a fraction of the bisection's tolerance: entries stop at the table's end.
    double sum = 0;
    int previous = 0;
    for (int i = 0; i < N; ++i) {
        sum += curve(i, s);
        const int current = static_cast<int>(sum);
        for (int j = previous; j < current && j < N; ++j)
            table[j] = (i - N / 2) * 65536 / N;
        previous = current;
    }
}

void AddNoiseEffect::render(const TwoAmountsConfigToken* token, WorkSurface* dst, const WorkSurface* src,
                            const Rectangle* rects, int start, int count)
{
    const int dev = token->amount1 * token->amount1 / 64;
    const int sat = token->amount2 * 4096 / 100;
    for (int n = start; n < start + count; ++n) {
        const Rectangle& rect = rects[n];
        for (int y = rect.top; y < rect.bottom(); ++y)
            for (int x = rect.left; x < rect.right(); ++x) {
                int nr = table[std::rand() % N];
                int ng = table[std::rand() % N];
                int nb = table[std::rand() % N];
                const int g = (1867 * nr + 9618 * ng + 4899 * nb) >> 14;
                nr = g + (((nr - g) * sat) >> 12);
                ng = g + (((ng - g) * sat) >> 12);
                nb = g + (((nb - g) * sat) >> 12);
                const int red = clamp_byte(src->red(x, y) + ((nr * dev * 16 + 32768) >> 16));
                const int green = clamp_byte(src->green(x, y) + ((ng * dev * 16 + 32768) >> 16));
                const int blue = clamp_byte(src->blue(x, y) + ((nb * dev * 16 + 32768) >> 16));
                dst->set_pixel(x, y, static_cast<unsigned char>(blue), static_cast<unsigned char>(green),
                               static_cast<unsigned char>(red), src->alpha(x, y));
            }
    }
}

} // namespace pdn
