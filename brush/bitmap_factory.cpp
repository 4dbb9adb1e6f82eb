#include "brush/bitmap_factory.h"

#include "foundation/params.h"
#include "platform/debug_output.h"
#include "platform/mmsystem.h"

#include <cmath>
#include <string>

namespace paint {

namespace {

// Dabs up to this diameter are resampled per dab; larger ones come from the cache.
constexpr double PER_DAB_LIMIT = 60;
constexpr int DEFAULT_SOURCE_SIDE = 400;

int cache_entries() { return static_cast<int>(1.5 * max_brush_size_in_force + 2); }

// The accumulators have two spare columns and rows past the nominal side for the second
// tap of the last source pixel.
constexpr int ACC_SPARE = 2;

// Zeroes rows -1 and size and columns -1 and size of a bitmap whose size was just set.
void zero_border(BrushBitmap* b)
{
    const int n = b->size;
    for (int x = -1; x <= n; ++x) {
        *b->at(x, -1) = 0;
        *b->at(x, n) = 0;
    }
    for (int y = 0; y < n; ++y) {
        *b->at(-1, y) = 0;
        *b->at(n, y) = 0;
    }
}

} // namespace

BrushBitmap_factory::BrushBitmap_factory()
    : acc1(cache_entries() + ACC_SPARE, cache_entries() + ACC_SPARE),
      acc2(cache_entries() + ACC_SPARE, cache_entries() + ACC_SPARE),
      max_size(static_cast<int>(1.5 * max_brush_size_in_force)), scratch(nullptr),
      spans_x(static_cast<std::size_t>(cache_entries())), spans_y(static_cast<std::size_t>(cache_entries()))
{
    cache.resize(cache_entries());
    scratch = new BrushBitmap(cache_entries());
}

BrushBitmap_factory::~BrushBitmap_factory()
{
    delete_all();
    delete default_source;
    delete scratch;
}

void BrushBitmap_factory::delete_all()
{
    for (int i = 0; i < cache.size(); ++i) {
        delete cache.at(i);
        cache.at(i) = nullptr;
    }
}

BrushBitmap* BrushBitmap_factory::entry(int n) const
{
    if (n <= 0 || n >= cache.size())
        return nullptr;
    return cache.at(n);
}

BrushBitmap* BrushBitmap_factory::first_entry_from(int n) const
{
    for (int i = n > 0 ? n : 0; i < cache.size(); ++i)
        if (cache.at(i))
            return cache.at(i);
    return nullptr;
}

BrushBitmap* BrushBitmap_factory::half_size(const BrushBitmap* b)
{
    const int n = b->size / 2;
    BrushBitmap* half = new BrushBitmap(n);
    for (int y = 0; y < n; ++y) {
        const std::uint16_t* r0 = b->at(0, 2 * y);
        const std::uint16_t* r1 = b->at(0, 2 * y + 1);
        std::uint16_t* out = half->at(0, y);
        for (int x = 0; x < n; ++x)
            out[x] = static_cast<std::uint16_t>((r0[2 * x] + r0[2 * x + 1] + r1[2 * x] + r1[2 * x + 1]) / 4);
    }
    return half;
}

void BrushBitmap_factory::ensure_size(int n)
{
    // Sizes outside the cache are never built: a request there gets no tip.
    if (n <= 0 || n >= cache.size() || cache.at(n))
        return;
    if (BrushBitmap* twice = entry(2 * n))
        cache.at(n) = half_size(twice);
    else
        // From the source's cache, never from an override meant for the next dabs.
        cache.at(n) = resample(cache_source(n), n, 0, 0, nullptr, true);
}

void BrushBitmap_factory::ensure_halving_chain(int n)
{
    do {
        ensure_size(n);
        n /= 2;
    } while (n > 2);
}

void BrushBitmap_factory::set_src_bitmap(BrushBitmap* bitmap)
{
    if (bitmap == source)
        return;
    const DWORD start = timeGetTime();
    source = bitmap;
    delete_all();
    if (!bitmap)
        return;
    const int n = bitmap->size;
    if (cache.size() < n + 1)
        cache.resize(n + 1);
    if (n > 0)
        cache.at(n) = bitmap->clone();
    ensure_size(n / 2);
    ensure_halving_chain(320);
    ensure_halving_chain(240);
    ensure_halving_chain(200);
    const std::string line = "set_src_bitmap:" + std::to_string(timeGetTime() - start);
    OutputDebugStringA(line.c_str());
}

void BrushBitmap_factory::set_override_bitmap(BrushBitmap* bitmap, int uses)
{
    override_bitmap = bitmap;
    override_uses = bitmap ? uses : 0;
}

BrushBitmap* BrushBitmap_factory::take_override()
{
    BrushBitmap* b = override_bitmap;
    if (b && --override_uses <= 0) {
        override_bitmap = nullptr;
        override_uses = 0;
    }
    return b;
}

void BrushBitmap_factory::use_default_source()
{
    if (!default_source) {
        default_source = new BrushBitmap(DEFAULT_SOURCE_SIDE);
        for (int y = 0; y < DEFAULT_SOURCE_SIDE; ++y) {
            std::uint16_t* row = default_source->at(0, y);
            for (int x = 0; x < DEFAULT_SOURCE_SIDE; ++x)
                row[x] = 255;
        }
    }
    set_src_bitmap(default_source);
}

BrushBitmap* BrushBitmap_factory::scaled(double a, double fx, double fy, BrushBitmap* output)
{
    if (!source)
        use_default_source();
    if (!source)
        return nullptr;
    BrushBitmap* S = take_override();
    return resample(S ? S : cache_source(a), a, fx, fy, output);
}

BrushBitmap* BrushBitmap_factory::cache_source(double a) const
{
    const double want = 1.2 * a;
    BrushBitmap* S = first_entry_from(static_cast<int>(want > 2 ? want : 2));
    return S ? S : source;
}

namespace {

// Adds `v` spread over the output pixels that the source span [p, p + length) covers, in
// 1/256 pixel units: each output pixel receives v times the length it covers. Used when
// enlarging, where one source pixel covers more than two output pixels.
inline void spread(unsigned* acc, int p, int length, unsigned v)
{
    const int first = p >> 8, last = (p + length - 1) >> 8;
    if (first == last) {
        acc[first] += v * static_cast<unsigned>(length);
        return;
    }
    acc[first] += v * static_cast<unsigned>(256 - (p & 255));
    for (int q = first + 1; q < last; ++q)
        acc[q] += v * 256u;
    acc[last] += v * static_cast<unsigned>(p + length - last * 256);
}

} // namespace

void BrushBitmap_factory::place_spans(std::vector<c_span>& spans, int n, long long width, int offset)
{
    // Source pixel i covers [i x width / n, (i + 1) x width / n): the spans tile the output
    // without gap or overlap, so the last source pixel ends on the output's far edge.
    // The ends step by width / n, one more where the remainders add up to another n.
    const int whole = static_cast<int>(width / n), part = static_cast<int>(width % n);
    int start = offset, end = offset, carried = 0;
    for (int i = 0; i < n; ++i) {
        end += whole;
        carried += part;
        if (carried >= n) {
            ++end;
            carried -= n;
        }
        c_span& s = spans[static_cast<std::size_t>(i)];
        s.start = start;
        s.length = end - start;
        s.cell = start >> 8;
        s.next = s.cell + 1;
        const int room = 256 - (start & 255);
        s.first = static_cast<unsigned>(s.length < room ? s.length : room);
        s.second = static_cast<unsigned>(s.length) - s.first;
        start = end;
    }
}

BrushBitmap* BrushBitmap_factory::resample(const BrushBitmap* S, double a, double fx, double fy,
                                           BrushBitmap* output, bool whole_size)
{
    if (!S)
        return nullptr;
    const int m = cache_entries();
    const int n = S->size;
    // An empty source has no pixel to spread (and would divide by its size).
    if (n <= 0 || n + 2 > m || !(a >= 0) || a > max_size || !(fx >= 0 && fx <= 1) || !(fy >= 0 && fy <= 1))
        return nullptr;

    // A cached size: the whole source spans the diameter (in 1/256 pixel), each source pixel
    // its own share of whole 1/256 parts that add up to the diameter exactly, so that the
    // last source pixels reach the last column and row.  A dab: every source pixel spans
    // the diameter's share truncated to 1/256, as the dabs were always drawn.
    const long long width = whole_size ? static_cast<long long>(a * 256)
                                       : n * static_cast<long long>(a * 256 / n);
    // Shrinking: every source pixel covers at most two output pixels, with the weights of
    // both taps from its span.
    const bool two_taps = width <= 256LL * n;
    const int d = static_cast<int>(std::ceil(a + (fx > fy ? fx : fy)));
    if (output && output->capacity() < d)
        return nullptr;
    place_spans(spans_x, n, width, static_cast<int>(fx * 256));
    place_spans(spans_y, n, width, static_cast<int>(fy * 256));

    // Horizontal pass: each source pixel spreads over the output columns it covers.
    acc1.fill_rect(0, 0, d + 1 + ACC_SPARE, n + 1, 0);
    for (int j = 0; j < n; ++j) {
        const std::uint16_t* in = S->at(0, j);
        unsigned* acc = acc1.at(0, j);
        const c_span* spans = spans_x.data();
        if (two_taps) {
            for (int i = 0; i < n; ++i) {
                const c_span& s = spans[i];
                const unsigned v = in[i];
                acc[s.cell] += v * s.first;
                acc[s.next] += v * s.second;
            }
        } else {
            for (int i = 0; i < n; ++i)
                spread(acc, spans[i].start, spans[i].length, in[i]);
        }
    }
    // Vertical pass, the same spreading down the columns, done a whole row at a time: source
    // row j adds its d + 1 first-pass values, weighted, into the output rows it covers.
    acc2.fill_rect(0, 0, d + 1 + ACC_SPARE, d + 1 + ACC_SPARE, 0);
    auto add_row = [&](const unsigned* from, int to_row, unsigned weight) {
        if (weight == 0)
            return;
        unsigned* to = acc2.at(0, to_row);
        for (int k = 0; k <= d; ++k)
            to[k] += from[k] * weight;
    };
    for (int j = 0; j < n; ++j) {
        const unsigned* h = acc1.at(0, j);
        const c_span s = spans_y[static_cast<std::size_t>(j)];
        const int first = s.start >> 8;
        if (two_taps) {
            add_row(h, first, s.first);
            add_row(h, first + 1, s.second);
        } else {
            const int last = (s.start + s.length - 1) >> 8;
            if (first == last) {
                add_row(h, first, static_cast<unsigned>(s.length));
                continue;
            }
            add_row(h, first, static_cast<unsigned>(256 - (s.start & 255)));
            for (int q = first + 1; q < last; ++q)
                add_row(h, q, 256u);
            add_row(h, last, static_cast<unsigned>(s.start + s.length - last * 256));
        }
    }

    BrushBitmap* out = output ? output : new BrushBitmap(d);
    out->size = d;
    for (int y = 0; y < d; ++y) {
        const unsigned* acc = acc2.at(0, y);
        std::uint16_t* row = out->at(0, y);
        for (int x = 0; x < d; ++x) {
            // Every output pixel receives at most 256 x 256 of weight; the bound the kernels
            // rely on is kept whatever the rounding.
            const unsigned v = acc[x] >> 16;
            row[x] = static_cast<std::uint16_t>(v < 255 ? v : 255);
        }
    }
    zero_border(out);
    return out;
}

BrushBitmap* BrushBitmap_factory::tip_for_size(double a, double fx, double fy)
{
    if (!source)
        use_default_source();
    if (override_bitmap || a <= PER_DAB_LIMIT)
        return scaled(a, fx < 0 ? fx + 1 : fx, fy < 0 ? fy + 1 : fy, scratch);
    if (!(a < cache.size()))
        return nullptr;
    const int n = static_cast<int>(a);
    ensure_size(n);
    return entry(n);
}

BrushBitmap* BrushBitmap_factory::rotated(double a, double fx, double fy, double angle,
                                          BrushBitmap* output, int* margin)
{
    BrushBitmap* S = take_override();
    if (!S) {
        const int n = static_cast<int>(a > 1 ? a : 1);
        ensure_size(n);
        S = entry(n);
    }
    if (!S)
        S = source;
    if (!S || S->size <= 0 || !(a > 0) || a > max_size)
        return nullptr;
    S->clear_border();

    const int n = S->size;
    const int g = rotation_margin(a, angle);
    const int N = static_cast<int>(a + 3) + 2 * g;
    if (output && output->capacity() < N)
        return nullptr;
    if (margin)
        *margin = g;
    BrushBitmap* out = output ? output : new BrushBitmap(N);
    out->size = N;

    const double l = n / a;
    double X, Y;
    rotate_to_tip(1 - fx - g, 1 - fy - g, n / 2.0, n / 2.0, a, a, angle, 1 / l, &X, &Y);
    const double c = std::cos(angle), s = std::sin(angle);
    const double cr = std::cos(angle + M_PI / 2), sr = std::sin(angle + M_PI / 2);
    const int dxj = static_cast<int>(l * c * 65536), dxk = static_cast<int>(l * s * 65536);
    const int dyj = static_cast<int>(l * cr * 65536), dyk = static_cast<int>(l * sr * 65536);
    int rj = static_cast<int>(X * 65536), rk = static_cast<int>(Y * 65536);
    for (int y = 0; y < N; ++y, rj += dyj, rk += dyk) {
        std::uint16_t* row = out->at(0, y);
        int J = rj, K = rk;
        for (int x = 0; x < N; ++x, J += dxj, K += dxk) {
            const int I = (J >> 16) - 1;
            const int H = (K >> 16) - 1;
            if (I < -1 || I >= n || H < -1 || H >= n) {
                row[x] = 0;
                continue;
            }
            const unsigned L = static_cast<unsigned>(J >> 8) & 255u;
            const unsigned Mv = static_cast<unsigned>(K >> 8) & 255u;
            const std::uint16_t* r0 = S->at(I, H);
            const std::uint16_t* r1 = S->at(I, H + 1);
            const unsigned v = ((255 - L) * (255 - Mv) * r0[0] + L * (255 - Mv) * r0[1] +
                                (255 - L) * Mv * r1[0] + L * Mv * r1[1]) >> 16;
            row[x] = static_cast<std::uint16_t>(v & 255u);
        }
    }
    zero_border(out);
    return out;
}

void rotate_to_tip(double x, double y, double cx, double cy, double w, double h, double angle,
                   double scale, double* out_x, double* out_y)
{
    const double x1 = (x - w / 2) / scale, y1 = (y - h / 2) / scale;
    const double c = std::cos(angle), s = std::sin(angle);
    *out_x = x1 * c - y1 * s + cx;
    *out_y = x1 * s + y1 * c + cy;
}

int rotation_margin(double size, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    const double a = std::fabs(c - s) - 1, b = std::fabs(c + s) - 1;
    const double g = std::ceil(size * (a > b ? a : b) / 2);
    return g > 0 ? static_cast<int>(g) : 0;
}

} // namespace paint
