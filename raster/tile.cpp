/*
 * Packs tile buffers into run-length planes and back, and turns one-bit and eight-bit tiles into
 * pixels and pixels into their planes. compress measures with packed_size and then writes with
 * encode; both walk the samples by taking a run and then a literal in turn, so measured and
 * written sizes agree. decode relies on decode_plane reporting the code bytes it used, because
 * planes lie back to back with no stored offsets. compress and decompress fill a new buffer before
 * they give up the old one.
 */
#include "raster/tile.h"

#include "raster/tile_mgr.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace paint {

namespace {

// The plane scanners are templates over the stride so that the tile codec, which always
// scans at the pixel size, gets loops with a constant step; ST 0 takes the stride argument.

#if defined(__SSE2__)
// Bit i of a 16-byte compare's mask is byte i; these masks keep the bits of the samples (every
// ST-th byte).
template <int ST>
constexpr unsigned sample_bits()
{
    // ST 0 also compiles the vector code and needs a value here, though the stride tests keep that
    // code from running. For ST 4, 0x1111 keeps bits 0, 4, 8 and 12: four samples in 16 bytes.
    return ST == 1 ? 0xFFFFu : ST == 2 ? 0x5555u : ST == 4 ? 0x1111u : 0u;
}
#endif

// Reads sample p before any test, so p must be below count; the result is then at least 1, which
// keeps the loops in packed_size and encode moving.
template <int ST>
inline int run_length(const unsigned char* s, int p, int count, int stride)
{
    const int st = ST ? ST : stride;
    const unsigned char v = s[p * st];
    int q = p + 1;
#if defined(__SSE2__)
    // Most runs are short: look at a few samples before setting up the vector loop.
    for (const int near = q + 4 < count ? q + 4 : count; q < near; ++q)
        if (s[q * st] != v)
            return q - p;
    if (ST == 1 || ST == 2 || ST == 4) {
        // 16 bytes at a time while they end at or before the last sample.
        const __m128i vv = _mm_set1_epi8(static_cast<char>(v));
        // The offset of the last sample, not the end of its pixel: s may point at channel 3 of the
        // first pixel, and a load bounded by count * ST could then read past the buffer.
        const int last = (count - 1) * ST;
        // Long runs (flat or empty areas) go 64 bytes a step.
        while (q * ST + 63 <= last) {
            const __m128i* x = reinterpret_cast<const __m128i*>(s + q * ST);
            const __m128i all = _mm_and_si128(
                _mm_and_si128(_mm_cmpeq_epi8(_mm_loadu_si128(x), vv), _mm_cmpeq_epi8(_mm_loadu_si128(x + 1), vv)),
                _mm_and_si128(_mm_cmpeq_epi8(_mm_loadu_si128(x + 2), vv), _mm_cmpeq_epi8(_mm_loadu_si128(x + 3), vv)));
            // On a mismatch q stays at the start of these 64 bytes and the 16-byte loop below
            // finds the exact sample.
            if (~static_cast<unsigned>(_mm_movemask_epi8(all)) & sample_bits<ST>())
                break;
            q += 64 / ST;
        }
        while (q * ST + 15 <= last) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + q * ST));
            // One bit for each sample that breaks the run. With ST 4, a lowest set bit of 8 means
            // two more equal samples, so the run ends at q + 2.
            const unsigned differ = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, vv))) &
                                    sample_bits<ST>();
            if (differ)
                return q + __builtin_ctz(differ) / ST - p;
            q += 16 / ST;
        }
    }
#endif
    while (q < count && s[q * st] == v)
        ++q;
    return q - p;
}

// Expects p to be where a run has just ended. A run directly after another gives its first sample
// to a literal: A A A B B B becomes run 3, literal 1, run 2.
template <int ST>
inline int literal_length(const unsigned char* s, int p, int count, int stride)
{
    if (p >= count - 1)
        return 0;
    const int st = ST ? ST : stride;
    int j = p + 1;
#if defined(__SSE2__)
    // Most literals are short: look at a few samples before setting up the vector loop.
    for (const int near = j + 4 < count ? j + 4 : count; j < near; ++j)
        if (s[j * st] == s[(j - 1) * st])
            return j - p;
    if (ST == 1 || ST == 2 || ST == 4) {
        // Samples j.. against samples j - 1.., sixteen bytes at a time.
        const int last = (count - 1) * ST;
        while (j * ST + 15 <= last) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + j * ST));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + (j - 1) * ST));
            // A set bit i means the sample at that byte equals the one before it, so sample j + i
            // / ST - 1 is the last of the literal.
            const unsigned equal = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b))) &
                                   sample_bits<ST>();
            if (equal)
                return j + __builtin_ctz(equal) / ST - p; // the pair's first sample ends the literal
            j += 16 / ST;
        }
    }
#endif
    unsigned char prev = s[(j - 1) * st];
    for (; j < count; ++j) {
        const unsigned char c = s[j * st];
        if (c == prev)
            return j - p; // the pair's first sample ends the literal
        prev = c;
    }
    return count - 1 - p; // leave the last sample to a run
}

inline int run_bytes(int r)
{
    // A piece holds at most 127 samples and takes two bytes: a run of 300 splits into 127, 127 and
    // 46, so (300 + 126) / 127 = 3 pieces and 6 bytes.
    return 2 * ((r + 126) / 127);
}

inline int literal_bytes(int n)
{
    // One control byte for each started group of 127: 200 samples take 200 + 2 = 202 bytes, and an
    // empty literal takes none.
    return n + (n + 126) / 127;
}

// Packed size of a plane; stops counting once the size passes limit.
template <int ST>
int packed_size(const unsigned char* s, int count, int stride, int limit)
{
    int size = 0;
    int p = 0;
    // A result above limit is a partial count and shows only that the plane does not fit. The
    // steps must match those of encode, since compress allocates exactly the size found here.
    while (p < count && size <= limit) {
        const int r = run_length<ST>(s, p, count, stride);
        size += run_bytes(r);
        p += r;
        const int n = literal_length<ST>(s, p, count, stride);
        size += literal_bytes(n);
        p += n;
    }
    return size;
}

// Makes no bounds check on out, which needs the room that packed_size reports.
template <int ST>
int encode(unsigned char* out, const unsigned char* s, int count, int stride)
{
    const int st = ST ? ST : stride;
    unsigned char* o = out;
    int p = 0;
    while (p < count) {
        int r = run_length<ST>(s, p, count, stride);
        const unsigned char v = s[p * st];
        p += r;
        while (r > 0) {
            const int d = r < 127 ? r : 127;
            *o++ = static_cast<unsigned char>(d);
            *o++ = v;
            r -= d;
        }
        int n = literal_length<ST>(s, p, count, stride);
        while (n > 0) {
            // Stopping at 127 keeps -d within a signed byte and avoids -128, which is not written
            // here although decode_plane accepts it.
            const int d = n < 127 ? n : 127;
            *o++ = static_cast<unsigned char>(-d);
            for (int k = 0; k < d; ++k)
                *o++ = s[(p + k) * st];
            p += d;
            n -= d;
        }
    }
    return static_cast<int>(o - out);
}

// Decodes count samples. With code_end set, the code is never read at or past it and samples
// the code does not reach are set to 0. Pieces reaching past count write only up to count.
template <int ST>
int decode_plane(unsigned char* out, const unsigned char* code, const unsigned char* code_end,
                 int count, int stride)
{
    const int st = ST ? ST : stride;
    const unsigned char* c = code;
    int n = 0;
    while (n < count) {
        if (code_end && c >= code_end)
            break;
        const int ctl = static_cast<signed char>(*c++);
        if (ctl < 0) {
            int len = -ctl;
            if (code_end && len > code_end - c)
                len = static_cast<int>(code_end - c);
            // The output is clipped but the code is not: with 96 samples left and a length of 128,
            // 96 are written and all 128 code bytes are passed over, so the next plane is read
            // from the right place.
            const int w = len < count - n ? len : count - n;
            unsigned char* o = out + n * st;
            if (ST == 1)
                std::memcpy(o, c, static_cast<std::size_t>(w));
            else
                for (int k = 0; k < w; ++k)
                    o[k * st] = c[k];
            c += len;
            n += w;
        } else {
            if (code_end && c >= code_end)
                break;
            const unsigned char v = *c++;
            const int w = ctl < count - n ? ctl : count - n;
            unsigned char* o = out + n * st;
            if (ST == 1)
                std::memset(o, v, static_cast<std::size_t>(w));
            else
                for (int k = 0; k < w; ++k)
                    o[k * st] = v;
            n += w;
        }
    }
    for (; n < count; ++n)
        out[n * st] = 0;
    // decode adds this to its code pointer to find the next plane.
    return static_cast<int>(c - code);
}

template <int ST>
int scan_count(const unsigned char* p, const unsigned char* end, int stride)
{
    const int st = ST ? ST : stride;
    if (!p || !end || end <= p || st <= 0)
        return 0;
    // Rounds up because end may lie just past the last sample: four pixels of 4 bytes scanned from
    // channel 3 leave 13 bytes, and (13 + 3) / 4 = 4 samples.
    return static_cast<int>((end - p + st - 1) / st);
}

// The pixel every sample of a one-bit or eight-bit tile starts from: the tile's colour in
// pixel byte order, alpha 0.
template <int S, int N>
inline void colour_pixel(const t_tile<S, N>* tile, unsigned char* px)
{
    if (N == 4) {
        px[0] = tile->color[2]; // blue
        px[1] = tile->color[1]; // green
        px[2] = tile->color[0]; // red
    } else if (N == 2) {
        px[0] = tile->color[0]; // grey
    }
    px[N - 1] = 0;
}

// Pixels of N bytes from N planes of `count` samples (count a multiple of 16).
template <int N>
void interleave(const unsigned char (*planes)[4096], int count, unsigned char* out)
{
    int i = 0;
#if defined(__SSE2__)
    if (N == 4) {
        for (; i + 16 <= count; i += 16, out += 64) {
            // The aligned loads need planes on a 16-byte boundary, which the alignas(16) array in
            // decode gives; out may lie anywhere.
            const __m128i b = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[0] + i));
            const __m128i g = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[1] + i));
            const __m128i r = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[2] + i));
            const __m128i a = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[3] + i));
            // The first unpacking pairs bytes as b g and r a; the second joins those 16-bit pairs
            // into b g r a, so the four stores hold pixels 0-3, 4-7, 8-11 and 12-15.
            const __m128i bg0 = _mm_unpacklo_epi8(b, g), bg1 = _mm_unpackhi_epi8(b, g);
            const __m128i ra0 = _mm_unpacklo_epi8(r, a), ra1 = _mm_unpackhi_epi8(r, a);
            __m128i* o = reinterpret_cast<__m128i*>(out);
            _mm_storeu_si128(o, _mm_unpacklo_epi16(bg0, ra0));
            _mm_storeu_si128(o + 1, _mm_unpackhi_epi16(bg0, ra0));
            _mm_storeu_si128(o + 2, _mm_unpacklo_epi16(bg1, ra1));
            _mm_storeu_si128(o + 3, _mm_unpackhi_epi16(bg1, ra1));
        }
    } else if (N == 2) {
        for (; i + 16 <= count; i += 16, out += 32) {
            const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[0] + i));
            const __m128i a = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[N - 1] + i));
            __m128i* o = reinterpret_cast<__m128i*>(out);
            _mm_storeu_si128(o, _mm_unpacklo_epi8(v, a));
            _mm_storeu_si128(o + 1, _mm_unpackhi_epi8(v, a));
        }
    }
#endif
    for (; i < count; ++i, out += N)
        for (int c = 0; c < N; ++c)
            out[c] = planes[c][i];
}

} // namespace

int rle_run_length(const unsigned char* p, const unsigned char* end, int stride)
{
    const int count = scan_count<0>(p, end, stride);
    return count > 0 ? run_length<0>(p, 0, count, stride) : 0;
}

int rle_literal_length(const unsigned char* p, const unsigned char* end, int stride)
{
    const int count = scan_count<0>(p, end, stride);
    return count > 0 ? literal_length<0>(p, 0, count, stride) : 0;
}

int rle_packed_size(const unsigned char* samples, int count, int stride)
{
    if (count <= 0)
        return 0;
    switch (stride) {
    case 1: return packed_size<1>(samples, count, 1, 0x7fffffff);
    case 2: return packed_size<2>(samples, count, 2, 0x7fffffff);
    case 4: return packed_size<4>(samples, count, 4, 0x7fffffff);
    default: return packed_size<0>(samples, count, stride, 0x7fffffff);
    }
}

int rle_encode(unsigned char* out, const unsigned char* samples, int count, int stride)
{
    if (count <= 0)
        return 0;
    switch (stride) {
    case 1: return encode<1>(out, samples, count, 1);
    case 2: return encode<2>(out, samples, count, 2);
    case 4: return encode<4>(out, samples, count, 4);
    default: return encode<0>(out, samples, count, stride);
    }
}

int rle_decode(unsigned char* out, const unsigned char* code, int count, int stride)
{
    if (count <= 0)
        return 0;
    // With a null code_end no end checks are made, so the code must hold enough pieces to yield
    // count samples.
    switch (stride) {
    case 1: return decode_plane<1>(out, code, nullptr, count, 1);
    case 2: return decode_plane<2>(out, code, nullptr, count, 2);
    case 4: return decode_plane<4>(out, code, nullptr, count, 4);
    default: return decode_plane<0>(out, code, nullptr, count, stride);
    }
}

template <int S, int N>
void compress(t_tile<S, N>* tile)
{
    using T = t_tile<S, N>;
    if (N == 1)
        return; // one-channel tiles stay raw
    // A tile already marked TILE_INCOMPRESSIBLE fails this test and is not measured again.
    if (!tile || !tile->data || tile->kind != TILE_KIND_COLOR || tile->encoding != TILE_RAW ||
        tile->size != T::RAW_SIZE)
        return;
    const unsigned char* raw = tile->data;
    int total = 0;
    // Each plane gets only what the earlier ones left of the limit. In a flat 64 x 64 tile of 4
    // bytes a pixel, each plane is one run of 4096, coded as 33 pieces in 66 bytes, and total is
    // 264 against a limit of 8191.
    for (int c = 0; c < N && total <= T::RLE_LIMIT; ++c)
        total += packed_size<N>(raw + c, T::PIXELS, N, T::RLE_LIMIT - total);
    if (total > T::RLE_LIMIT) {
        tile->encoding = TILE_INCOMPRESSIBLE;
        return;
    }
    auto* out = static_cast<unsigned char*>(tile_malloc(static_cast<std::size_t>(total)));
    if (!out)
        throw qv_bad_alloc();
    unsigned char* o = out;
    for (int c = 0; c < N; ++c)
        o += encode<N>(o, raw + c, T::PIXELS, N);
    std::free(tile->data);
    tile->data = out;
    // A total of at most RLE_LIMIT can never equal RAW_SIZE; t_tile_mgr::free_tile relies on that
    // difference to send this buffer to free rather than to the raw list.
    tile->size = total;
    tile->encoding = TILE_RLE;
}

template <int S, int N>
void decode(const t_tile<S, N>* tile, unsigned char* buffer)
{
    using T = t_tile<S, N>;
    if (!tile || !tile->data || tile->kind != TILE_KIND_COLOR)
        return;
    if (tile->encoding == TILE_RLE) {
        const unsigned char* code = tile->data;
        const unsigned char* end = tile->data + tile->size;
        // The block below is sized for 4096 samples a plane, and one channel has nothing to weave,
        // so those other cases decode straight into the pixels.
        if (N == 1 || T::PIXELS != 4096) {
            for (int c = 0; c < N; ++c)
                code += decode_plane<N>(buffer + c, code, end, T::PIXELS, N);
            return;
        }
        // Each plane into its own contiguous block (runs and literals become memset and
        // memcpy), then the planes woven into pixels: far fewer stores than byte-wise strided
        // writing.
        alignas(16) unsigned char planes[N][4096];
        for (int c = 0; c < N; ++c)
            code += decode_plane<1>(planes[c], code, end, 4096, 1);
        interleave<N>(planes, 4096, buffer);
    } else if (tile->encoding == TILE_COLOR_ALPHA) {
        // Three colour bytes and 4096 alphas make 4099 for a side of 64; a shorter tile writes
        // nothing to the buffer.
        if (tile->size < 3 + T::PIXELS)
            return;
        const unsigned char* colour = tile->data;
        const unsigned char* alpha = tile->data + 3;
        unsigned char* o = buffer;
        for (int i = 0; i < T::PIXELS; ++i, o += N) {
            // Copied in stored order, without the red and blue swap that colour_pixel does. With N
            // 2 only the first colour byte is used, yet the alpha plane still starts at byte 3.
            for (int c = 0; c < N - 1; ++c)
                o[c] = colour[c];
            o[N - 1] = alpha[i];
        }
    }
}

template <int S, int N>
void decompress(t_tile<S, N>* tile)
{
    using T = t_tile<S, N>;
    if (!tile || !tile->data || tile->kind != TILE_KIND_COLOR ||
        (tile->encoding != TILE_RLE && tile->encoding != TILE_COLOR_ALPHA))
        return;
    auto* raw = static_cast<unsigned char*>(tile_malloc(static_cast<std::size_t>(T::RAW_SIZE)));
    if (!raw)
        throw qv_bad_alloc();
    decode(tile, raw);
    // An encoded buffer is an exact-size C runtime block, never a pool's; the pools would
    // hand it to free as well.
    std::free(tile->data);
    tile->data = raw;
    tile->size = T::RAW_SIZE;
    tile->encoding = TILE_RAW;
}

template <int S, int N>
void expand_1bit(const t_tile<S, N>* tile, unsigned char* buffer)
{
    using T = t_tile<S, N>;
    // Tests the buffer size, not the kind, so the caller must pick the routine that matches the
    // tile.
    if (!tile || !tile->data || tile->size < T::BIT_PLANE_SIZE)
        return;
    unsigned char px[N];
    colour_pixel(tile, px);
    unsigned char* o = buffer;
    for (int i = 0; i < T::BIT_PLANE_SIZE; ++i) {
        const unsigned bits = tile->data[i];
        for (int k = 0; k < 8; ++k, o += N) {
            // The top bit is the leftmost of eight pixels: 0xA0 gives alpha 255 to pixels 0 and 2
            // and 0 to the other six.
            px[N - 1] = (bits & (0x80u >> k)) ? 255 : 0;
            std::memcpy(o, px, N);
        }
    }
}

template <int S, int N>
void expand_8bit(const t_tile<S, N>* tile, unsigned char* buffer)
{
    using T = t_tile<S, N>;
    if (!tile || !tile->data || tile->size < T::ALPHA_PLANE_SIZE)
        return;
    if (N == 1) {
        // A one-channel pixel is its alpha: the plane is the pixels.
        std::memcpy(buffer, tile->data, T::ALPHA_PLANE_SIZE);
        return;
    }
    unsigned char px[N];
    colour_pixel(tile, px);
    const unsigned char* a = tile->data;
    unsigned char* o = buffer;
    for (int i = 0; i < T::PIXELS; ++i, o += N) {
        px[N - 1] = a[i];
        std::memcpy(o, px, N);
    }
}

// Needs a tile that already has its bit plane, for instance from alloc_tile; it allocates nothing
// and leaves kind and colour to the caller.
template <int S, int N>
void pack_alpha_bits(t_tile<S, N>* tile, const unsigned char* buffer)
{
    using T = t_tile<S, N>;
    if (!tile || !tile->data || tile->size < T::BIT_PLANE_SIZE)
        return;
    const unsigned char* a = buffer + (N - 1);
    for (int i = 0; i < T::BIT_PLANE_SIZE; ++i) {
        unsigned bits = 0;
        // Any non-zero alpha sets the bit, so an alpha of 1 comes back from expand_1bit as 255.
        for (int k = 0; k < 8; ++k, a += N)
            if (*a)
                bits |= 0x80u >> k;
        tile->data[i] = static_cast<unsigned char>(bits);
    }
}

template <int S, int N>
void pack_alpha_bytes(t_tile<S, N>* tile, const unsigned char* buffer)
{
    using T = t_tile<S, N>;
    if (!tile || !tile->data || tile->size < T::ALPHA_PLANE_SIZE)
        return;
    const unsigned char* a = buffer + (N - 1);
    for (int i = 0; i < T::PIXELS; ++i, a += N)
        tile->data[i] = *a;
}

void pack_byte_bits(t_tile<64, 1>* tile, const unsigned char* buffer)
{
    pack_alpha_bits(tile, buffer);
}

// The template bodies are visible only in this file, so each size in the header's extern list
// needs its instance here or its callers fail to link.
#define QV_TILE_CODEC_INSTANCE(S, N)                                                          \
    template void compress<S, N>(t_tile<S, N>*);                                                \
    template void decode<S, N>(const t_tile<S, N>*, unsigned char*);                            \
    template void decompress<S, N>(t_tile<S, N>*);                                              \
    template void expand_1bit<S, N>(const t_tile<S, N>*, unsigned char*);                       \
    template void expand_8bit<S, N>(const t_tile<S, N>*, unsigned char*);                       \
    template void pack_alpha_bits<S, N>(t_tile<S, N>*, const unsigned char*);                   \
    template void pack_alpha_bytes<S, N>(t_tile<S, N>*, const unsigned char*);
QV_TILE_CODEC_INSTANCE(64, 4)
QV_TILE_CODEC_INSTANCE(64, 2)
QV_TILE_CODEC_INSTANCE(64, 1)
#undef QV_TILE_CODEC_INSTANCE

} // namespace paint
