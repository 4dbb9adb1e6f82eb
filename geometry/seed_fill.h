// The scanline seed fill of the magic wand and the bucket.
//
// c_seed_fill grows a region from a seed pixel in horizontal spans over one pixel source: the
// picture's 24-bit display bitmap (the composite), the working canvas of the current layer, or
// an 8-bit wall bitmap.  A bound test decides which pixels belong to the region; each span
// found goes to a filler, which writes it into the picture's selection or into an 8-bit result
// bitmap.  A bit map of the accepted pixels not yet filled keeps every pixel from being handed
// to the filler twice.
//
// The three policies meet through a small vocabulary: a source gives the address of a row's
// first pixel (`row`) and the distance between two pixels (`STEP` values of `value_type`); a
// bound test answers `is_out` for a pixel's address, and `accepted_bits` for up to 64 pixels
// at once (it may offer a `batch`, the same test prepared once for a row of such calls); a
// filler takes a span with the visited map's byte of its first pixel (`fill_span`) and may
// offer `prefetch` for the first pixel of a span it will get.  The engine is instantiated for
// the pairs the fill entry points need (geometry/fill_entry.cpp) and for the tests' own
// fillers.
//
// Rectangles are left, top, right, bottom with right and bottom exclusive.  Everything runs on
// the GUI thread inside the caller's edit of the picture.
#pragma once

#include "document/bitmap_shift.h"
#include "document/picture.h"
#include "foundation/dib.h"
#include "foundation/edition.h"
#include "foundation/rgb.h"
#include "raster/bitmap.h"
#include "toolkit/screen/busy_cursor.h"

#include <cstdint>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace paint {

// ---- Span stack ------------------------------------------------------------------------------

// A growable stack of spans (row, first column, end column).  It starts with room for 10,000
// entries and doubles when full; when it cannot grow it writes "memory alloc error" to the
// debug output and drops the span, keeping what it holds.
class seed_fill_stack {
public:
    struct entry {
        std::int32_t y;
        std::int32_t x1;
        std::int32_t x2; // exclusive
    };
    static constexpr int FIRST_CAPACITY = 10000;

    seed_fill_stack();
    virtual ~seed_fill_stack();
    seed_fill_stack(const seed_fill_stack&) = delete;
    seed_fill_stack& operator=(const seed_fill_stack&) = delete;

    // False when the span was dropped.
    bool push(int x1, int x2, int y)
    {
        if (count_ == capacity_ && !grow())
            return false;
        entries_[count_++] = entry{y, x1, x2};
        return true;
    }
    // True when n more entries fit without growing.
    bool has_room(int n) const { return capacity_ - count_ >= n; }
    // Writes an entry past the last one and keeps it when keep is 1 (0 leaves it out); there
    // must be room for it.
    void put(int x1, int x2, int y, int keep)
    {
        entries_[count_] = entry{y, x1, x2};
        count_ += keep;
    }
    // The last entry, removed; the stack must not be empty.
    entry pop() { return entries_[--count_]; }
    int count() const { return count_; }
    int capacity() const { return capacity_; }

    // Test hook: when set, every attempt to grow the block fails as if memory were short.
    static bool refuse_growth;

private:
    bool grow();

    entry* entries_;
    std::int32_t capacity_;
    std::int32_t count_;
};

// ---- Sources and their bound tests ------------------------------------------------------------

// The composite: the display bitmap, three bytes blue, green, red a pixel; picture pixel (x, y)
// is display pixel (x + x_offset, y + y_offset).
struct c_src_dib24 {
    using value_type = unsigned char;
    static constexpr int STEP = 3;

    const c_dib24_base* dib;
    int width;
    int height;
    int x_offset;
    int y_offset;

    const value_type* row(int y) const { return dib->pixel(x_offset, y + y_offset); }

    // Inclusive ranges of blue, green and red.
    struct bound_check_col_range {
        int range[3][2];
        bool is_out(const value_type* p) const
        {
            for (int c = 0; c < 3; ++c)
                if (static_cast<unsigned>(p[c] - range[c][0]) > static_cast<unsigned>(range[c][1] - range[c][0]))
                    return true;
            return false;
        }
        // Bit k set when pixel k of the n (at most 64) from p is accepted.
        std::uint64_t accepted_bits(const value_type* p, int n) const { return batch(*this).accepted_bits(p, n); }

        // The test prepared for many calls of accepted_bits (a row of them): no branch a pixel,
        // and 16 pixels at a time where the ranges are byte ranges.
        class batch {
        public:
            explicit batch(const bound_check_col_range& b)
                : lo0(b.range[0][0]), lo1(b.range[1][0]), lo2(b.range[2][0]), w0(b.range[0][1] - b.range[0][0]),
                  w1(b.range[1][1] - b.range[1][0]), w2(b.range[2][1] - b.range[2][0])
#if defined(__SSE2__)
                  ,
                  wide(byte_ranges(b)), sixteen(b)
#endif
            {
            }
            std::uint64_t accepted_bits(const value_type* p, int n) const
            {
                std::uint64_t bits = 0;
                int k = 0;
#if defined(__SSE2__)
                if (wide)
                    for (; k + 16 <= n; k += 16)
                        bits |= sixteen.accepted(p + k * STEP) << k;
#endif
                for (p += k * STEP; k < n; ++k, p += STEP) {
                    const bool in = (p[0] - lo0 <= w0) & (p[1] - lo1 <= w1) & (p[2] - lo2 <= w2);
                    bits |= static_cast<std::uint64_t>(in) << k;
                }
                return bits;
            }

        private:
            unsigned lo0, lo1, lo2, w0, w1, w2;
#if defined(__SSE2__)
            // Every range within 0..255, low <= high: the byte-wise test applies.
            static bool byte_ranges(const bound_check_col_range& b)
            {
                for (int c = 0; c < 3; ++c)
                    if (b.range[c][0] < 0 || b.range[c][0] > b.range[c][1] || b.range[c][1] > 255)
                        return false;
                return true;
            }
            // 16 pixels (48 bytes) at once: each byte against its channel's range, then every
            // third bit of the three byte masks ANDed and packed into one bit a pixel.
            struct sixteen_pixels {
                __m128i low[3];
                __m128i width[3];
                explicit sixteen_pixels(const bound_check_col_range& b)
                {
                    alignas(16) unsigned char lo[48], w[48];
                    for (int i = 0; i < 48; ++i) {
                        lo[i] = static_cast<unsigned char>(b.range[i % 3][0]);
                        w[i] = static_cast<unsigned char>(b.range[i % 3][1] - b.range[i % 3][0]);
                    }
                    for (int v = 0; v < 3; ++v) {
                        low[v] = _mm_load_si128(reinterpret_cast<const __m128i*>(lo + 16 * v));
                        width[v] = _mm_load_si128(reinterpret_cast<const __m128i*>(w + 16 * v));
                    }
                }
                std::uint64_t accepted(const unsigned char* p) const
                {
                    std::uint64_t m = 0;
                    for (int v = 0; v < 3; ++v) {
                        const __m128i d =
                            _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * v)), low[v]);
                        const __m128i in = _mm_cmpeq_epi8(_mm_min_epu8(d, width[v]), d);
                        m |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(in))) << (16 * v);
                    }
                    // Bit 3k: all three bytes of pixel k in range; then bit 3k moves to bit k.
                    std::uint64_t x = m & (m >> 1) & (m >> 2) & 0x249249249249ULL;
                    x = (x | (x >> 2)) & 0x30C30C30C30C30C3ULL;
                    x = (x | (x >> 4)) & 0xF00F00F00F00F00FULL;
                    x = (x | (x >> 8)) & 0x00FF0000FF0000FFULL;
                    x = (x | (x >> 16)) & 0x00FF00000000FFFFULL;
                    return (x | (x >> 32)) & 0xFFFFULL;
                }
            };
            bool wide;
            sixteen_pixels sixteen;
#endif
        };
    };
};

// The working canvas: six 16-bit values a pixel, alpha, blue, green, red first (grayscale
// edition: alpha, grey); picture pixel (x, y) is canvas pixel (x + x_offset, y + y_offset).
struct c_src_color_bitmap {
    using value_type = std::uint16_t;
    static constexpr int STEP = BE_PIXEL_VALUES;

    const be_bitmap* bitmap;
    int width;
    int height;
    int x_offset;
    int y_offset;

    const value_type* row(int y) const { return bitmap->pixel(x_offset, y + y_offset); }

    // Inclusive ranges of blue, green, red and alpha (grayscale edition: grey in the first).
    struct bound_check_col_range {
        int range[4][2];
        bool is_out(const value_type* p) const
        {
#if QV_GRAY
            return !within(p[1], 0) || !within(p[0], 3);
#else
            return !within(p[1], 0) || !within(p[2], 1) || !within(p[3], 2) || !within(p[0], 3);
#endif
        }
        // Bit k set when pixel k of the n (at most 64) from p is accepted; no branch a pixel.
        std::uint64_t accepted_bits(const value_type* p, int n) const
        {
            std::uint64_t bits = 0;
            for (int k = 0; k < n; ++k, p += STEP) {
#if QV_GRAY
                const bool in = within(p[1], 0) & within(p[0], 3);
#else
                const bool in = within(p[1], 0) & within(p[2], 1) & within(p[3], 2) & within(p[0], 3);
#endif
                bits |= static_cast<std::uint64_t>(in) << k;
            }
            return bits;
        }

    private:
        bool within(int v, int c) const
        {
            return static_cast<unsigned>(v - range[c][0]) <= static_cast<unsigned>(range[c][1] - range[c][0]);
        }
    };
};

// A wall bitmap: 0 free, anything else a wall.
struct c_src_bitmap_byte {
    using value_type = unsigned char;
    static constexpr int STEP = 1;

    const c_bitmap<unsigned char>* bitmap;
    int width;
    int height;

    const value_type* row(int y) const { return bitmap->pixel(0, y); }
};

struct bound_check_bitmap {
    bool is_out(const unsigned char* p) const { return *p != 0; }
    // Bit k set when pixel k of the n (at most 64) from p is free.
    std::uint64_t accepted_bits(const unsigned char* p, int n) const
    {
        std::uint64_t bits = 0;
        for (int k = 0; k < n; ++k)
            bits |= static_cast<std::uint64_t>(p[k] == 0) << k;
        return bits;
    }
};

// A colour as four 16-bit values (each byte times 256), the seed of the working-canvas test.
struct c_color16 {
    std::uint16_t red;
    std::uint16_t green;
    std::uint16_t blue;
    std::uint16_t alpha;
};

// Red, green, blue, alpha bytes (rgba[0..3]) as the packed 16-bit seed.
c_color16 color16(const unsigned char* rgba);
// Per channel max(0, v - tolerance) to min(255, v + tolerance).
c_src_dib24::bound_check_col_range make_dib24_range(Rgb seed, int tolerance);
// With T = tolerance x 256: colours max(0, v - T) to min(65535, v + T), alpha max(1, a - T) to
// min(65535, a + T); a transparent seed accepts any colour with alpha 0 to min(65535, T).
c_src_color_bitmap::bound_check_col_range make_color_range(c_color16 seed, int tolerance);

// ---- Fillers ---------------------------------------------------------------------------------

// Writes the region into the picture's selection: each span's selection tiles are saved once
// into the open selection record, then its unvisited pixels take the value.
struct c_fill_select_obj {
    unsigned char value; // 255 selects, 0 deselects
    Pic* pic;
    c_bitmap_shift<unsigned char>* mask;

    void fill_span(unsigned char* visited, int x, int y, int length);
    void prefetch(int x, int y) const { __builtin_prefetch(mask->at(x, y), 1); }
};

// Marks the region with 255 in a result bitmap of the picture's size; clearing it is the
// caller's task.
struct c_fill_bitmap_obj {
    c_bitmap<unsigned char>* bitmap;

    void fill_span(unsigned char* visited, int x, int y, int length)
    {
        unsigned char* out = bitmap->pixel(x, y);
        for (int i = 0; i < length; ++i)
            if (!visited[i]) {
                out[i] = 255;
                visited[i] = 1;
            }
    }
    void prefetch(int x, int y) const { __builtin_prefetch(bitmap->pixel(x, y), 1); }
};

// ---- The engine ------------------------------------------------------------------------------

template <class Source, class Bound, class Filler>
class c_seed_fill {
public:
    // Window: the whole width x height area.  The work maps' allocation failure throws
    // qv_bad_alloc.
    c_seed_fill(Source* source_, Bound* bound_, Filler* filler_, int width_, int height_)
        : bound(bound_), filler(filler_), source(source_), width(width_), height(height_),
          visited(new c_bitmap<unsigned char>(width_, height_)), top(0), bottom(height_), left(0),
          right(width_), words_((width_ + 63) / 64), open_(new c_bitmap<std::uint64_t>(words_ * BAND, (height_ + BAND - 1) / BAND)),
          classified_(new c_bitmap<unsigned char>(height_, 1))
    {
    }
    virtual ~c_seed_fill() = default;
    c_seed_fill(const c_seed_fill&) = delete;
    c_seed_fill& operator=(const c_seed_fill&) = delete;

    // Fills from the seed (x, y), inside the picture.  With use_window the search keeps to the
    // square of half side half_size around the seed, clipped to the area.  Contiguous: the
    // 4-connected region of the seed (empty when the seed itself is rejected); otherwise every
    // accepted pixel of the window, whose bounds then become the result bounds.  The busy
    // cursor (may be null) is updated on popped rows that are multiples of 128.
    void run(c_set_cursor* cursor, int x, int y, unsigned char use_window, int half_size, unsigned char contiguous);

    // First column of the accepted run that ends at x1 - 1 (x1 when x1 - 1 is rejected),
    // clipped to the window.  Used on rows of unvisited runs, whose open pixels are their
    // accepted ones.
    int scan_left(int x1, int y) const
    {
        const std::uint64_t* open = open_row(y);
        for (int w = (x1 - 1) >> 6; x1 > left; --w) {
            const int base = w * 64;
            const std::uint64_t shut = ~open[w * BAND] & bits(0, x1 - base);
            if (shut)
                return base + 64 - __builtin_clzll(shut);
            x1 = base;
        }
        return left;
    }
    // The first rejected column from x rightwards, or the window's right edge.
    int scan_right(int x, int y) const
    {
        const std::uint64_t* open = open_row(y);
        while (x < right) {
            const int w = x >> 6;
            const int base = w * 64;
            const std::uint64_t shut = ~open[w * BAND] & bits(x - base, 64);
            if (shut)
                return base + __builtin_ctzll(shut) < right ? base + __builtin_ctzll(shut) : right;
            x = base + 64;
        }
        return right;
    }
    // Pushes every accepted run of the row within [l, r) whose first pixel is not visited.
    // A filled span covers the whole accepted run of its row, so a visited pixel stands for a
    // run that is visited to its end: the runs are those of the open pixels.
    __attribute__((always_inline)) void push_runs(int l, int r, int y)
    {
        classify(y);
        if (((r - 1) >> 6) != (l >> 6) || !stack.has_room(33)) {
            push_runs_wide(l, r, y);
            return;
        }
        // Within one word, which holds at most 32 runs: each step takes the lowest run, as
        // below.  The first run is written whether there is one or not and counted only when
        // there is, which spares a branch on the common cases of none and one.
        const int base = l & ~63;
        std::uint64_t open = open_row(y)[(l >> 6) * BAND] & span_bits(l - base, r - base);
        std::uint64_t past = open + (open & (~open + 1));
        stack.put(open ? base + __builtin_ctzll(open) : 0, past ? base + __builtin_ctzll(past) : r, y, open != 0);
        open &= past;
        while (open) {
            past = open + (open & (~open + 1));
            stack.put(base + __builtin_ctzll(open), past ? base + __builtin_ctzll(past) : r, y, 1);
            open &= past;
        }
    }
    // push_runs over several words.
    __attribute__((noinline)) void push_runs_wide(int l, int r, int y)
    {
        const std::uint64_t* row = open_row(y);
        // The first column of a run that reaches the end of the previous word, or -1.
        int start = -1;
        for (int w = l >> 6, last = (r - 1) >> 6; w <= last; ++w) {
            const int base = w * 64;
            std::uint64_t open = row[w * BAND] & bits(l > base ? l - base : 0, r - base < 64 ? r - base : 64);
            if (start >= 0 && !(open & 1)) {
                stack.push(start, base, y);
                start = -1;
            }
            // Each step takes the lowest run of ones: adding its lowest bit carries through
            // the run and leaves the bit just past it (none when the run ends the word).
            while (open) {
                const std::uint64_t past = open + (open & (~open + 1));
                if (start < 0)
                    start = base + __builtin_ctzll(open);
                if (!past)
                    break; // the run goes on into the next word
                stack.push(start, base + __builtin_ctzll(past), y);
                start = -1;
                open &= past;
            }
        }
        if (start >= 0)
            stack.push(start, r, y);
    }

    // The region's bounds after run; empty (left == right) when nothing was filled.
    int result_width() const { return result_right - result_left; }

    Bound* bound;
    Filler* filler;
    seed_fill_stack stack;
    Source* source;
    int width;
    int height;
    // The filler's visited map.  A contiguous run clears the window's part of a row when it
    // first reaches the row; the engine itself keeps to its open bits.
    std::unique_ptr<c_bitmap<unsigned char>> visited;
    // The search area.
    int top;
    int bottom;
    int left;
    int right;
    // Written by run.
    int result_left = 0;
    int result_right = 0;
    int result_top = 0;
    int result_bottom = 0;

private:
    // Bits [lo, hi) of a word, 0 <= lo < hi <= 64.
    static std::uint64_t span_bits(int lo, int hi) { return (~std::uint64_t(0) >> (64 - (hi - lo))) << lo; }
    // Bits [lo, hi) of a word, 0 <= lo < hi <= 64 (an empty mask when lo >= hi).
    static std::uint64_t bits(int lo, int hi)
    {
        if (lo >= hi)
            return 0;
        const std::uint64_t below_hi = hi >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << hi) - 1;
        return below_hi & ~((std::uint64_t(1) << lo) - 1);
    }

    // The window's part of row y on first use: one bit a column, set where the bound test
    // accepts the pixel and it is not visited yet; columns outside the window stay clear.  The
    // region's rows are then scanned on these bits, each pixel tested once a run.
    void classify(int y)
    {
        if (!classified_->pixels[y])
            classify_row(y);
    }
    __attribute__((noinline)) void classify_row(int y)
    {
        classified_->pixels[y] = 1;
        std::memset(visited->pixel(left, y), 0, static_cast<std::size_t>(right - left));
        std::uint64_t* open = open_row(y);
        const auto* row = source->row(y);
        const auto& test = batch_of(bound, 0);
        for (int w = left >> 6, last = (right - 1) >> 6; w <= last; ++w) {
            const int base = w * 64;
            const int x0 = left > base ? left : base;
            const int x1 = right - base < 64 ? right : base + 64;
            open[w * BAND] = test.accepted_bits(row + static_cast<long long>(x0) * Source::STEP, x1 - x0) << (x0 - base);
        }
    }

    // Spans go to the filler a few spans after they are found, in the order found: the lines
    // they will touch are requested when they are queued, so that on a winding region the
    // filler's scattered rows arrive while the engine walks on.  The engine itself reads only
    // its open bits, never the visited map, so the lag changes nothing it decides.
    void hand_over(int l, int r, int y)
    {
        unsigned char* v = visited->pixel(l, y);
        __builtin_prefetch(v, 1);
        prefetch_target(filler, l, y, 0);
        if (lag_count_ == LAG)
            hand_oldest();
        lag_[(lag_first_ + lag_count_) & (LAG - 1)] = span{v, l, y, r - l};
        ++lag_count_;
    }
    void hand_oldest()
    {
        const span s = lag_[lag_first_];
        lag_first_ = (lag_first_ + 1) & (LAG - 1);
        --lag_count_;
        filler->fill_span(s.visited, s.x, s.y, s.length);
    }
    void hand_all()
    {
        while (lag_count_ > 0)
            hand_oldest();
    }
    // A bound test may offer a batch, prepared once for a row's calls of accepted_bits.
    template <class B>
    static auto batch_of(const B* b, int) -> typename B::batch
    {
        return typename B::batch(*b);
    }
    template <class B>
    static const B& batch_of(const B* b, long)
    {
        return *b;
    }
    // Fillers that know where a span's pixels go may offer prefetch(x, y).
    template <class F>
    static auto prefetch_target(F* f, int x, int y, int) -> decltype(f->prefetch(x, y), void())
    {
        f->prefetch(x, y);
    }
    template <class F>
    static void prefetch_target(F*, int, int, long)
    {
    }

    bool is_open(int x, int y) const { return (open_row(y)[(x >> 6) * BAND] >> (x & 63)) & 1; }

    void shut(int l, int r, int y)
    {
        std::uint64_t* open = open_row(y);
        for (int w = l >> 6, last = (r - 1) >> 6; w <= last; ++w) {
            const int base = w * 64;
            open[w * BAND] &= ~bits(l > base ? l - base : 0, r - base < 64 ? r - base : 64);
        }
    }

    // Fills the span's whole accepted run and queues the runs above and below it.
    void fill_from(int x1, int x2, int y)
    {
        int l, r;
        std::uint64_t* word = open_row(y) + (x1 >> 6) * BAND;
        const int base = x1 & ~63;
        const std::uint64_t left_shut = ~*word & ((std::uint64_t(1) << (x1 - base)) - 1);
        const std::uint64_t right_shut = ~*word & (~std::uint64_t(0) << ((x2 - 1 - base) & 63));
        if (left_shut && right_shut && x2 - 1 - base < 64) {
            // The run lies inside one word (the window's edges are shut bits too).
            l = base + 64 - __builtin_clzll(left_shut);
            r = base + __builtin_ctzll(right_shut);
        } else {
            l = scan_left(x1, y);
            r = scan_right(x2 - 1, y);
        }
        if (l < result_left)
            result_left = l;
        if (r > result_right)
            result_right = r;
        if (l >= r)
            return;
        hand_over(l, r, y);
        shut(l, r, y);
        if (y + 1 < bottom)
            push_runs(l, r, y + 1);
        if (y > top)
            push_runs(l, r, y - 1);
    }

    // The open bits of row y; its word w (columns 64w to 64w + 63) is at [w * BAND].
    std::uint64_t* open_row(int y) const { return open_->pixel(0, y / BAND) + y % BAND; }

    // Rows of open bits kept together: the words of one column of BAND rows lie side by side
    // (one cache line), so that a walk up or down a narrow passage stays on few lines.
    static constexpr int BAND = 8;
    // Words of 64 columns a row.
    int words_;
    // Accepted, unvisited pixels, one bit each, valid on the rows classified_ marks.
    std::unique_ptr<c_bitmap<std::uint64_t>> open_;
    // One byte a row: 1 once the row is classified this run.
    std::unique_ptr<c_bitmap<unsigned char>> classified_;
    // Spans found and not yet handed to the filler, oldest first.
    struct span {
        unsigned char* visited;
        int x;
        int y;
        int length;
    };
    static constexpr int LAG = 32; // a power of two
    span lag_[LAG];
    int lag_first_ = 0;
    int lag_count_ = 0;
};

template <class Source, class Bound, class Filler>
void c_seed_fill<Source, Bound, Filler>::run(c_set_cursor* cursor, int x, int y, unsigned char use_window,
                                             int half_size, unsigned char contiguous)
{
    if (use_window) {
        top = y - half_size > 0 ? y - half_size : 0;
        bottom = y + half_size < height ? y + half_size : height;
        left = x - half_size > 0 ? x - half_size : 0;
        right = x + half_size < width ? x + half_size : width;
    }

    if (!contiguous) {
        visited->fill_rect(left, top, right - left, bottom - top, 0);
        result_left = left;
        result_right = right;
        result_top = top;
        result_bottom = bottom;
        for (int row = top; row < bottom; ++row) {
            const auto* base = source->row(row);
            int c = left;
            while (c < right) {
                const auto* p = base + static_cast<long long>(c) * Source::STEP;
                while (c < right && bound->is_out(p)) {
                    ++c;
                    p += Source::STEP;
                }
                const int start = c;
                while (c < right && !bound->is_out(p)) {
                    ++c;
                    p += Source::STEP;
                }
                if (c > start)
                    hand_over(start, c, row);
            }
        }
        hand_all();
        return;
    }

    // A seed the test rejects (a click on a wall, or outside the window) selects nothing.
    if (x < left || x >= right || y < top || y >= bottom ||
        bound->is_out(source->row(y) + static_cast<long long>(x) * Source::STEP)) {
        result_left = result_right = x;
        result_top = result_bottom = y;
        return;
    }
    std::memset(classified_->pixels, 0, static_cast<std::size_t>(height));
    classify(y);
    result_left = x;
    result_right = x + 1;
    result_top = y;
    result_bottom = y + 1;
    fill_from(x, x + 1, y);
    while (stack.count() > 0) {
        const seed_fill_stack::entry e = stack.pop();
        if (e.y < result_top)
            result_top = e.y;
        if (e.y + 1 > result_bottom)
            result_bottom = e.y + 1;
        if ((e.y & 127) == 0 && cursor)
            cursor->update();
        // A span filled since it was pushed has queued its neighbours already.
        if (!is_open(e.x1, e.y))
            continue;
        fill_from(e.x1, e.x2, e.y);
    }
    hand_all();
}

} // namespace paint
