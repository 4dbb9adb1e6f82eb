#include "brush/brush_data.h"

#include "brush/brush.h"
#include "brush/library_pictures.h"
#include "document/bitmap_shift.h"
#include "document/picture.h"
#include "seams/app/tool_table.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace paint {

namespace {

using u32 = std::uint32_t;

// The texture as one render reads it: a power-of-two texture through its masks, any other by
// a column that starts at the row's remainder and wraps at the row's end.
struct texture_reader {
    const c_bitmap<unsigned char>* bitmap;
    bool pow2;
    int x_mask;
    int y_mask;

    // The texture row for canvas row cy (cy >= 0 unless the texture is a power of two).
    const unsigned char* row(int cy) const
    {
        if (pow2)
            return bitmap->pixel(0, cy & y_mask);
        return bitmap->pixel(0, cy % bitmap->height);
    }
    // The starting column for canvas column x. The non-negative remainder reads the same
    // texture pixels at every canvas column from 0 on as the signed one, and stays inside the
    // texture left of the canvas.
    int first_column(int x) const
    {
        if (pow2)
            return x;
        const int w = bitmap->width;
        int c = x % w;
        if (c < 0)
            c += w;
        return c;
    }
};

// Visits the texture values of one tip row: fn(i, t) for i in 0 .. n - 1.
template <class F>
void for_texture_row(const texture_reader& tex, int x, int cy, int n, F fn)
{
    const unsigned char* row = tex.row(cy);
    if (tex.pow2) {
        for (int i = 0; i < n; ++i)
            fn(i, static_cast<u32>(row[(x + i) & tex.x_mask]));
        return;
    }
    const int w = tex.bitmap->width;
    int c = tex.first_column(x);
    for (int i = 0; i < n; ++i) {
        fn(i, static_cast<u32>(row[c]));
        if (++c >= w)
            c = 0;
    }
}

// out[i] = t[i] * c, kept to 16 bits, for i in 0 .. n - 1.
void scale_tip_row(const std::uint16_t* t, std::uint16_t* out, int n, u32 c)
{
    int i = 0;
#if defined(__SSE2__)
    // The low half of a 16-bit product is the product kept to 16 bits.
    const __m128i k = _mm_set1_epi16(static_cast<short>(c));
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_mullo_epi16(v, k));
    }
#endif
    for (; i < n; ++i)
        out[i] = static_cast<std::uint16_t>(t[i] * c);
}

// The columns first .. end - 1 of a row of n values that hold every non-zero one, each bound
// on a non-zero value; first = end = n for a row of zeros.
void nonzero_span(const std::uint16_t* row, int n, int& first_out, int& end_out)
{
    int first = 0, end = n;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    // Eight values a step from the left, then from the right; a step that finds a non-zero
    // value stops at it.
    for (;;) {
        if (first + 8 > end)
            break;
        const unsigned zeros = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + first)), zero)));
        if (zeros != 0xFFFFu) {
            first += __builtin_ctz(~zeros) / 2;
            break;
        }
        first += 8;
    }
    if (first < end && row[first] != 0) {
        for (;;) {
            if (end - 8 < first)
                break;
            const unsigned zeros = static_cast<unsigned>(_mm_movemask_epi8(
                _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + end - 8)), zero)));
            if (zeros != 0xFFFFu) {
                // Two mask bits a value: the last non-zero value of the eight.
                const int last = (31 - __builtin_clz(~zeros & 0xFFFFu)) / 2;
                end += last - 7;
                first_out = first;
                end_out = end;
                return;
            }
            end -= 8;
        }
    }
#endif
    while (first < end && row[first] == 0)
        ++first;
    while (end > first && row[end - 1] == 0)
        --end;
    first_out = first;
    end_out = end;
}

} // namespace

c_brush_data::c_brush_data(int n)
    : coverage(n), floor(n), span_first(static_cast<std::size_t>(n > 0 ? n : 0)),
      span_end(static_cast<std::size_t>(n > 0 ? n : 0))
{
}

void c_brush_data::render(const BrushBitmap* tip, CPicture* picture, int x, int y, int opacity,
                          const c_brush* brush, bool use_selection)
{
    // The tip factory keeps tips within the buffer; a larger one is cut to it rather than
    // written past it.
    int n = tip->size;
    if (n > coverage.capacity())
        n = coverage.capacity();
    coverage.size = n;
    floor.size = n;
    const u32 c = static_cast<u32>(opacity);
    const int width = picture->width;
    const int height = picture->height;

    const int effect = brush->param_slots[BP_TEXTURE_EFFECT].i;
    const u32 e = brush->param_slots[BP_TEXTURE_AMOUNT].u;
    const c_bitmap<unsigned char>* tex_bitmap = nullptr;
    if (effect != 2 && e != 0 && brush->texture)
        tex_bitmap = brush->texture_bitmap();
    texture_reader tex{tex_bitmap, false, 0, 0};
    if (tex_bitmap && tex_bitmap->width > 0 && tex_bitmap->height > 0) {
        tex.pow2 = brush->texture->power_of_two != 0;
        tex.x_mask = brush->texture->x_mask;
        tex.y_mask = brush->texture->y_mask;
    } else {
        tex.bitmap = nullptr;
    }

    c_bitmap_shift<unsigned char>* mask = use_selection ? picture->get_selection_mask() : nullptr;
    if (use_selection && mask) {
        for (int j = 0; j < n; ++j) {
            const int cy = y + j;
            if (cy < 0 || cy >= height)
                continue;
            const std::uint16_t* t = tip->at(0, j);
            std::uint16_t* out = coverage.at(0, j);
            const unsigned char* sel = mask->at(0, cy);
            // Columns outside the picture never reach a kernel; they take no selection there,
            // so nothing is read outside the mask.
            auto sel_at = [&](int i) -> u32 {
                const int cx = x + i;
                return cx >= 0 && cx < width ? sel[cx] : 0u;
            };
            if (tex.bitmap) {
                for_texture_row(tex, x, cy, n, [&](int i, u32 tv) {
                    const u32 v = (t[i] * sel_at(i) * c) >> 8;
                    out[i] = static_cast<std::uint16_t>(v - ((v * (255u - tv) * e) >> 16));
                });
            } else if (x < width && x + n >= 0) {
                for (int i = 0; i < n; ++i)
                    out[i] = static_cast<std::uint16_t>((t[i] * sel_at(i) * c) >> 8);
            }
        }
    } else if (tex.bitmap) {
        const bool full_pow2 = tex.pow2 && e == 256;
        for (int j = 0; j < n; ++j) {
            const int cy = y + j;
            if (cy < 0 || cy >= height)
                continue;
            const std::uint16_t* t = tip->at(0, j);
            std::uint16_t* out = coverage.at(0, j);
            for_texture_row(tex, x, cy, n, [&](int i, u32 tv) {
                const u32 v = t[i] * c;
                out[i] = static_cast<std::uint16_t>(full_pow2 ? (v * tv) >> 8 : v - ((v * (255u - tv) * e) >> 16));
            });
        }
    } else {
        for (int j = 0; j < n; ++j)
            scale_tip_row(tip->at(0, j), coverage.at(0, j), n, c);
    }

    if (!brush->antialias) {
        // The hard edge lies at a quarter of full tip value.
        const u32 threshold = 64u * c;
        const std::uint16_t on = static_cast<std::uint16_t>(255u * c);
        for (int j = 0; j < n; ++j) {
            std::uint16_t* out = coverage.at(0, j);
            for (int i = 0; i < n; ++i)
                out[i] = out[i] > threshold ? on : 0;
        }
    }

    // From both ends inwards, so only the empty corners are read twice.
    for (int j = 0; j < n; ++j) {
        if (y + j < 0 || y + j >= height)
            continue;
        int first, end;
        nonzero_span(coverage.at(0, j), n, first, end);
        span_first[static_cast<std::size_t>(j)] = first;
        span_end[static_cast<std::size_t>(j)] = end;
    }

    texture_effect = effect;
    const int mode = picture->edit_mode;
    if (!tex.bitmap || effect != 1 || (mode != TOOL_BRUSH && mode != TOOL_ERASER)) {
        texture_effect = -1;
        return;
    }
    for (int j = 0; j < n; ++j) {
        const int cy = y + j;
        if (!tex.pow2 && cy < 0)
            continue;
        std::uint16_t* out = floor.at(0, j);
        for_texture_row(tex, x, cy, n, [&](int i, u32 tv) {
            out[i] = static_cast<std::uint16_t>(tex.pow2 && e == 256 ? tv * 256u : 65535u - (255u - tv) * e);
        });
    }
}

} // namespace paint
