/*
 * Packs blocks into PackBits and unpacks them from a stream. One template walks the block,
 * alternating between literals and runs, and hands each piece to callbacks; the size count and the
 * real encoding share it, so their results agree. The stream writer encodes into a buffer first
 * and writes it in one call, while the reader decodes straight into the caller's memory.
 */
#include "foundation/packbits.h"

#include "foundation/stream.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

int equal_run_length(const unsigned char* start, const unsigned char* end)
{
    const unsigned char* p = start + 1;
    while (p < end && *p == *start)
        ++p;
    return static_cast<int>(p - start);
}

namespace {

// packbits_bound relies on this limit. A run of 3 takes 2 bytes, and the byte saved pays for the
// extra header of the literals after it.
constexpr int MAX_BLOCK = 127;

// The first j from i with p[j] == p[j + 1] == p[j + 2] and j + 2 < n, or n when there is none:
// where the next run starts.
int find_run_start(const unsigned char* p, int i, int n)
{
#if defined(__SSE2__)
    // Sixteen starting positions at a time; the three loads reach p[i + 17].
    for (; i + 18 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 2));
        // Bit k is set when p[i + k] starts three equal bytes, so the lowest set bit is the
        // earliest run.
        const int mask = _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, b), _mm_cmpeq_epi8(b, c)));
        if (mask)
            return i + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    // Covers the tail too short for a full load, and the whole search without SSE2.
    for (; i + 2 < n; ++i)
        if (p[i] == p[i + 1] && p[i + 1] == p[i + 2])
            return i;
    return n;
}

// The length of the run of p[j] from j (at least 3 there), at most 127 and within n.
int run_length(const unsigned char* p, int j, int n)
{
    const int limit = std::min(MAX_BLOCK, n - j);
    const unsigned char b = p[j];
    // The caller found three equal bytes at j, so n - j is at least 3 and limit is never below
    // this start.
    int k = 3;
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi8(static_cast<char>(b));
    for (; k + 16 <= limit; k += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + j + k));
        const int same = _mm_movemask_epi8(_mm_cmpeq_epi8(x, v));
        // The complement also sets the bits above 15, but one of the low 16 is set here, so the
        // count stops at the first differing byte.
        if (same != 0xFFFF)
            return k + __builtin_ctz(static_cast<unsigned>(~same));
    }
#endif
    while (k < limit && p[j + k] == b)
        ++k;
    return k;
}

// One pass over the block: `literal` receives (bytes, count) for every literal block and
// `run` (byte, count) for every run.
template <class Literal, class Run>
void encode(const unsigned char* p, int n, Literal literal, Run run)
{
    int i = 0;
    while (i < n) {
        // For 1 2 2 5 5 5 5, j is 3: a literal block of 3 and a run of 4 follow, encoded as 02 01
        // 02 02 FD 05.
        const int j = find_run_start(p, i, n);
        while (i < j) {
            const int count = std::min(MAX_BLOCK, j - i);
            literal(p + i, count);
            i += count;
        }
        if (j >= n)
            break;
        const int r = run_length(p, j, n);
        // A longer run comes back through the loop: 300 equal bytes give runs of 127, 127 and 46.
        run(p[j], r);
        i = j + r;
    }
}

} // namespace

int packbits_size(const void* block, int length)
{
    int size = 0;
    encode(static_cast<const unsigned char*>(block), length,
           [&](const unsigned char*, int count) { size += 1 + count; }, [&](unsigned char, int) { size += 2; });
    return size;
}

int packbits_encode(const void* block, int length, void* out)
{
    unsigned char* o = static_cast<unsigned char*>(out);
    unsigned char* const start = o;
    encode(
        static_cast<const unsigned char*>(block), length,
        [&](const unsigned char* bytes, int count) {
            *o++ = static_cast<unsigned char>(count - 1);
            std::memcpy(o, bytes, static_cast<std::size_t>(count));
            o += count;
        },
        [&](unsigned char byte, int count) {
            *o++ = static_cast<unsigned char>(static_cast<signed char>(1 - count));
            *o++ = byte;
        });
    return static_cast<int>(o - start);
}

int c_write_stream::write_packbits(const void* block, int length)
{
    // Kept per thread, so repeated calls reuse the memory and threads do not share it.
    thread_local std::vector<unsigned char> out;
    out.resize(static_cast<std::size_t>(packbits_bound(length)));
    const int n = packbits_encode(block, length, out.data());
    if (n > 0)
        write(out.data(), n);
    return n;
}

int c_read_stream::read_packbits(void* output, int capacity, int packed_length)
{
    // packed_length counts encoded bytes with their headers, capacity counts decoded bytes.
    ensure_available(packed_length);
    auto* out = static_cast<unsigned char*>(output);
    int consumed = 0;
    int filled = 0;
    while (consumed < packed_length) {
        int header = static_cast<signed char>(read_byte());
        if (header < 0) {
            int run = -header + 1;
            // Checked before the value byte is read or anything is stored. The exception is a
            // const char*, so a handler must catch that type.
            if (consumed + 2 > packed_length || run > capacity - filled)
                throw "error";
            std::memset(out + filled, read_byte(), static_cast<size_t>(run));
            filled += run;
            consumed += 2;
        } else {
            // Header 2 announces 3 literal bytes, so 4 encoded bytes are used up.
            int count = header + 1;
            if (consumed + 1 + count > packed_length || count > capacity - filled)
                throw "error";
            read(out + filled, count);
            filled += count;
            consumed += count + 1;
        }
    }
    // This is the encoded length; the number of decoded bytes is not reported.
    return packed_length;
}
