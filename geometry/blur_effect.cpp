#include "geometry/blur_effect.h"

#include "geometry/work_surface.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace pdn {

namespace {

// The sums run in unsigned 32-bit arithmetic, where they wrap instead of overflowing; they
// are read as signed ints, the result of signed 32-bit sums that do not overflow.
using u32 = std::uint32_t;

// One window column's sums over the rows y - r .. y + r of source column X.
struct column_sums {
    u32 w, a;            // weight, alpha weight
    u32 sa, sb, sg, sr;  // alpha and colour, weighted by alpha weight / 256
};

void build_column(column_sums& c, const WorkSurface* src, const std::vector<int>& w, int r, int X, int y)
{
    std::memset(&c, 0, sizeof c);
    if (X < 0 || X >= src->width)
        return;
    const int size = 2 * r + 1;
    for (int i = 0; i < size; ++i) {
        const int Y = y + i - r;
        if (Y < 0 || Y >= src->height)
            continue;
        const u32 A = src->alpha(X, Y);
        c.w += static_cast<u32>(w[i]);
        u32 p = static_cast<u32>(w[i]) * (A + (A >> 7));
        c.a += p;
        p >>= 8;
        c.sa += p * A;
        c.sb += p * src->blue(X, Y);
        c.sg += p * src->green(X, Y);
        c.sr += p * src->red(X, Y);
    }
}

std::int32_t as_int(u32 v)
{
    return static_cast<std::int32_t>(v);
}

// A truncating division of two such ints (done in 64 bits, where INT_MIN / -1 is defined too),
// stored as a byte without clamping.
unsigned char quotient(u32 sum, std::int32_t total)
{
    return static_cast<unsigned char>(static_cast<std::int64_t>(as_int(sum)) / total);
}

} // namespace

void BlurEffect::render(const AmountEffectConfigToken* token, WorkSurface* dst, const WorkSurface* src,
                        const Rectangle* rects, int start, int count)
{
    const int r = token->amount;
    const int size = r >= 0 ? 2 * r + 1 : 0;
    std::vector<int> w(static_cast<std::size_t>(size));
    for (int i = 0; i <= r; ++i) {
        w[static_cast<std::size_t>(i)] = 16 * (i + 1);
        w[static_cast<std::size_t>(2 * r - i)] = 16 * (i + 1);
    }
    std::vector<column_sums> cols(static_cast<std::size_t>(size));

    for (int n = start; n < start + count; ++n) {
        const Rectangle& rect = rects[n];
        if (rect.width <= 0 || rect.height <= 0)
            continue;
        for (int y = rect.top; y < rect.bottom(); ++y) {
            for (int x = rect.left; x < rect.right(); ++x) {
                if (x == rect.left) {
                    for (int c = 0; c < size; ++c)
                        build_column(cols[static_cast<std::size_t>(c)], src, w, r, x + c - r, y);
                } else if (size > 0) {
                    for (int c = 0; c + 1 < size; ++c)
                        cols[static_cast<std::size_t>(c)] = cols[static_cast<std::size_t>(c) + 1];
                    build_column(cols[static_cast<std::size_t>(size) - 1], src, w, r, x + r, y);
                }
                u32 tw = 0, ta = 0, sa = 0, sb = 0, sg = 0, sr = 0;
                for (int c = 0; c < size; ++c) {
                    const u32 k = static_cast<u32>(w[static_cast<std::size_t>(c)]);
                    const column_sums& s = cols[static_cast<std::size_t>(c)];
                    tw += k * s.w;
                    ta += k * s.a;
                    sa += k * s.sa;
                    sb += k * s.sb;
                    sg += k * s.sg;
                    sr += k * s.sr;
                }
                const std::int32_t TW = as_int(tw), TA = as_int(ta) >> 8;
                if (TW == 0 || TA == 0) {
                    dst->clear_pixel(x, y);
                    continue;
                }
                // Stored as they come, without clamping.
                dst->set_pixel(x, y, quotient(sb, TA), quotient(sg, TA), quotient(sr, TA), quotient(sa, TW));
            }
        }
    }
}

} // namespace pdn
