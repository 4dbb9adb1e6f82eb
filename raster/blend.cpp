#include "raster/blend.h"

#include "raster/blend_kernels.h"
#include "raster/blend_color_avx2.h"
#include "raster/blend_kernels_avx2.h"
#include "raster/blend_kernels_avx512.h"
#include "platform/processor_features.h"

#include <cstring>

namespace paint {

using namespace blendk;

// ---- Keys and names ----

std::string blend_key_text(std::uint32_t key)
{
    return four_cc_text(key);
}

std::string blend_mode_display_name(std::uint32_t key, bool english)
{
    for (const blend_mode_info& m : blend_modes) {
        if (m.key == key && m.japanese)
            return english ? m.english : m.japanese;
    }
    return std::string();
}

std::uint32_t parse_blend_mode_name(const std::string& name)
{
    for (const blend_mode_info& m : blend_modes) {
        if (m.japanese && (name == m.japanese || name == m.english))
            return m.key;
    }
    return BLEND_NORM;
}

std::uint32_t blend_psd_key(std::uint32_t key)
{
    for (const blend_mode_info& m : blend_modes) {
        if (m.key == key)
            return m.psd_key;
    }
    return key;
}

std::uint32_t blend_key_from_psd(const unsigned char bytes[4])
{
    const unsigned char b[4] = {bytes[0], bytes[1], bytes[2],
                                bytes[3] ? bytes[3] : static_cast<unsigned char>(' ')};
    const std::uint32_t key = four_cc_from_bytes(b);
    for (const blend_mode_info& m : blend_modes) {
        if (m.psd_key == key)
            return m.key;
    }
    return key;
}

// ---- Kernel tables ----

const std::uint8_t blend_identity_table[256] = {
#define QV_ROW16(b) b, b + 1, b + 2, b + 3, b + 4, b + 5, b + 6, b + 7, b + 8, b + 9, b + 10, \
    b + 11, b + 12, b + 13, b + 14, b + 15
    QV_ROW16(0),   QV_ROW16(16),  QV_ROW16(32),  QV_ROW16(48),
    QV_ROW16(64),  QV_ROW16(80),  QV_ROW16(96),  QV_ROW16(112),
    QV_ROW16(128), QV_ROW16(144), QV_ROW16(160), QV_ROW16(176),
    QV_ROW16(192), QV_ROW16(208), QV_ROW16(224), QV_ROW16(240),
#undef QV_ROW16
};

namespace {

bool processor_has_avx2()
{
#if QV_BLEND_AVX2
    return platform::processor_has(platform::CPU_AVX2 | platform::CPU_FMA);
#else
    return false;
#endif
}

bool processor_has_avx512()
{
#if QV_BLEND_AVX512
    return processor_has_avx2() && platform::processor_has(platform::CPU_AVX512F | platform::CPU_AVX512BW);
#else
    return false;
#endif
}

// The form whose loops run for `form`: best and the forms this build or processor lack become
// the best one available.
blend_kernel_form resolved(blend_kernel_form form)
{
    const blend_kernel_form top = processor_has_avx512() ? blend_kernel_form::avx512
                                  : processor_has_avx2() ? blend_kernel_form::avx2
                                  : QV_BLEND_SSE2        ? blend_kernel_form::sse2
                                                         : blend_kernel_form::plain;
    if (form == blend_kernel_form::best || !blend_kernel_form_available(form))
        return top;
    return form;
}

// The kernel of the widest form that `form` allows and the mode has: eight pixels a step
// (AVX2 and AVX-512 processors), four (SSE2) or the plain loop; `eight` and `four` are null
// where the mode has no such kernel.
template <class K>
K widest(blend_kernel_form form, K eight, K four, K plain)
{
    const blend_kernel_form f = resolved(form);
    if (eight && (f == blend_kernel_form::avx2 || f == blend_kernel_form::avx512))
        return eight;
    return four && f != blend_kernel_form::plain ? four : plain;
}

// The kernels of one mixer (a column of raster/blend_modes.h) in both families and forms.
template <class Mix>
struct mode_kernels {
    static void alpha(std::uint8_t* out, const std::uint8_t* dst, const std::uint8_t* src, int n,
                      const std::uint8_t* dst_table, const std::uint8_t* src_table)
    {
        combine_row<Mix>(out, dst, src, n, tables_lookup{dst_table, src_table});
    }
    static blend_keep_kernel_t keep(blend_kernel_form) { return keep_row<Mix>; }
    static blend_alpha_kernel_t combine(blend_kernel_form) { return alpha; }
};

#if QV_BLEND_SSE2
// A per-channel mode's vector kernels of both families, eight and four pixels a step; null
// where it has no lane formulas of that width.
template <class M>
struct vector_kernels {
    blend_keep_kernel_t keep8 = nullptr, keep4 = nullptr;
    blend_alpha_kernel_t combine8 = nullptr, combine4 = nullptr;
    vector_kernels()
    {
#if QV_BLEND_AVX2
        if constexpr (wide_mode<M>::available) {
            keep8 = keep_mode_avx2<M>;
            combine8 = combine_mode_avx2<M>;
        }
#endif
        if constexpr (simd_mode<M>::available) {
            keep4 = keep_mode_sse2<M>;
            combine4 = combine_mode_sse2<M>;
        }
    }
};

template <class M>
struct mode_kernels<channel_mix<M>> {
    static void alpha(std::uint8_t* out, const std::uint8_t* dst, const std::uint8_t* src, int n,
                      const std::uint8_t* dst_table, const std::uint8_t* src_table)
    {
        combine_row<channel_mix<M>>(out, dst, src, n, tables_lookup{dst_table, src_table});
    }
    static blend_keep_kernel_t keep(blend_kernel_form form)
    {
        const vector_kernels<M> v;
        return widest(form, v.keep8, v.keep4, &keep_row<channel_mix<M>>);
    }
    static blend_alpha_kernel_t combine(blend_kernel_form form)
    {
        const vector_kernels<M> v;
        return widest(form, v.combine8, v.combine4, &alpha);
    }
};
#endif

// 'norm' has its own alpha-keeping loop, and both families have SSE2 loops.
template <>
struct mode_kernels<channel_mix<mode_norm>> {
    static void alpha(std::uint8_t* out, const std::uint8_t* dst, const std::uint8_t* src, int n,
                      const std::uint8_t* dst_table, const std::uint8_t* src_table)
    {
        combine_row<channel_mix<mode_norm>>(out, dst, src, n,
                                            tables_lookup{dst_table, src_table});
    }
    static blend_keep_kernel_t keep(blend_kernel_form form)
    {
        switch (resolved(form)) {
#if QV_BLEND_AVX2
        case blend_kernel_form::avx512:
        case blend_kernel_form::avx2: return keep_norm_avx2;
#endif
#if QV_BLEND_SSE2
        case blend_kernel_form::sse2: return keep_norm_sse2;
#endif
        default: return keep_norm;
        }
    }
    static blend_alpha_kernel_t combine(blend_kernel_form form)
    {
        switch (resolved(form)) {
#if QV_BLEND_AVX512
        case blend_kernel_form::avx512: return combine_norm_avx512;
#endif
#if QV_BLEND_AVX2
        case blend_kernel_form::avx2: return combine_norm_avx2;
#endif
#if QV_BLEND_SSE2
        case blend_kernel_form::sse2: return combine_norm_sse2;
#endif
        default: return alpha;
        }
    }
};

// A key without a kernel of its own.
template <>
struct mode_kernels<no_mix> {
    static blend_keep_kernel_t keep(blend_kernel_form) { return nullptr; }
    static blend_alpha_kernel_t combine(blend_kernel_form form)
    {
        return mode_kernels<channel_mix<mode_norm>>::combine(form);
    }
};

#if QV_GRAY
// The grayscale edition has no colour kernels: 'colr' is a key without a kernel there.
template <>
struct mode_kernels<color_mix> : mode_kernels<no_mix> {};
#else
// The colour mode: AVX2 kernels of both families where the build and the processor have them.
template <>
struct mode_kernels<color_mix> {
    static void alpha(std::uint8_t* out, const std::uint8_t* dst, const std::uint8_t* src, int n,
                      const std::uint8_t* dst_table, const std::uint8_t* src_table)
    {
        combine_row<color_mix>(out, dst, src, n, tables_lookup{dst_table, src_table});
    }
    static blend_keep_kernel_t keep(blend_kernel_form form)
    {
        return widest<blend_keep_kernel_t>(
            form, color_kernels_avx2_built() ? keep_color_avx2 : nullptr, nullptr,
            &keep_row<color_mix>);
    }
    static blend_alpha_kernel_t combine(blend_kernel_form form)
    {
        return widest<blend_alpha_kernel_t>(
            form, color_kernels_avx2_built() ? combine_color_avx2 : nullptr, nullptr, &alpha);
    }
};
#endif

} // namespace

bool blend_kernel_form_available(blend_kernel_form form)
{
    switch (form) {
    case blend_kernel_form::sse2: return QV_BLEND_SSE2;
    case blend_kernel_form::avx2: return processor_has_avx2();
    case blend_kernel_form::avx512: return processor_has_avx512();
    default: return true;
    }
}

blend_keep_kernel_t blend_keep_kernel(std::uint32_t key, blend_kernel_form form)
{
    switch (key) {
#define QV_KEEP_CASE(id, key, mixer, japanese, english, psd) \
    case BLEND_##id: return mode_kernels<mixer>::keep(form);
        QV_BLEND_MODES(QV_KEEP_CASE)
#undef QV_KEEP_CASE
    default: return nullptr;
    }
}

blend_alpha_kernel_t blend_alpha_kernel(std::uint32_t key, blend_kernel_form form)
{
    switch (key) {
#define QV_ALPHA_CASE(id, key, mixer, japanese, english, psd) \
    case BLEND_##id: return mode_kernels<mixer>::combine(form);
        QV_BLEND_MODES(QV_ALPHA_CASE)
#undef QV_ALPHA_CASE
    default: return mode_kernels<no_mix>::combine(form);
    }
}

// ---- Dispatchers ----

void blend_row(std::uint8_t* dst, const std::uint8_t* src, const std::uint8_t* weights,
               int weight_step, int n, std::uint32_t key, const c_blend_func_data* func)
{
    if (func && func->row_func) {
        func->row_func(dst, src, weights, PIXEL_BYTES, weight_step, COLOR_CHANNELS, n,
                       func->param, key);
        return;
    }
    // A record without a row function cannot blend; the key's kernel does ('qass' as 'norm'),
    // and a key without one is drawn as 'norm', as the alpha-combining dispatch draws it.
    blend_keep_kernel_t kernel = blend_keep_kernel(key);
    if (!kernel)
        kernel = blend_keep_kernel(BLEND_NORM);
    kernel(dst, src, weights, weight_step, n);
}

void blend_row_alpha(std::uint8_t* out, const std::uint8_t* dst, const std::uint8_t* src, int n,
                     const std::uint8_t* dst_table, const std::uint8_t* src_table,
                     std::uint32_t key)
{
    blend_alpha_kernel(key)(out, dst, src, n, dst_table, src_table);
}

void blend_tile_alpha(std::uint8_t* dst, const std::uint8_t* src, int /*n*/,
                      const std::uint8_t* opacity_table, std::uint32_t key,
                      const c_blend_func_data* func)
{
    if (func && func->tile_func) {
        // The source alphas through the opacity table, one every pixel's width, as the
        // function reads them with the pixel stride.
        std::uint8_t work[TILE_PIXELS * PIXEL_BYTES];
        std::memset(work, 0, sizeof work);
        for (int i = 0; i < TILE_PIXELS; ++i)
            work[i * PIXEL_BYTES] = opacity_table[src[i * PIXEL_BYTES + ALPHA]];
        func->tile_func(dst, src, dst, work, dst + ALPHA, PIXEL_BYTES, PIXEL_BYTES, PIXEL_BYTES,
                        COLOR_CHANNELS, TILE_PIXELS, func->param);
        return;
    }
    blend_row_alpha(dst, dst, src, TILE_PIXELS, blend_identity_table, opacity_table, key);
}

void over_row(std::uint8_t* out, const std::uint8_t* dst, const std::uint8_t* src, int n)
{
    blend_alpha_kernel(BLEND_NORM)(out, dst, src, n, blend_identity_table, blend_identity_table);
}

} // namespace paint
