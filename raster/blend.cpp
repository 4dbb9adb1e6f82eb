#include "raster/blend.h"

#include "raster/blend_kernels.h"

#include <cstring>

namespace paint {

using namespace blendk;

// ---- Keys and names ----

std::string blend_key_text(std::uint32_t key)
{
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i)
        text[static_cast<std::size_t>(i)] = static_cast<char>((key >> (8 * i)) & 0xFF);
    return text;
}

namespace {

struct mode_name {
    std::uint32_t key;
    const char* japanese;
    const char* english;
};

const mode_name mode_names[] = {
    {BLEND_NORM, "通常", "normal"},
    {BLEND_MUL, "乗算", "multi"},
    {BLEND_LDDG, "加算", "add"},
    {BLEND_SCRN, "スクリーン", "screen"},
    {BLEND_OVER, "オーバーレイ", "overlay"},
    {BLEND_COLR, "カラー", "color"},
    {BLEND_PASS, "通過", "pass"},
    {BLEND_QASS, "?", "?"},
};

} // namespace

std::string blend_mode_display_name(std::uint32_t key, bool english)
{
    for (const mode_name& m : mode_names) {
        if (m.key == key)
            return english ? m.english : m.japanese;
    }
    return std::string();
}

std::uint32_t parse_blend_mode_name(const std::string& name)
{
    for (const mode_name& m : mode_names) {
        if (name == m.japanese || name == m.english)
            return m.key;
    }
    return BLEND_NORM;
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

template <class M>
void alpha_kernel(std::uint8_t* out, const std::uint8_t* dst, const std::uint8_t* src, int n,
                  const std::uint8_t* dst_table, const std::uint8_t* src_table)
{
    combine_row<channel_mix<M>>(out, dst, src, n, tables_lookup{dst_table, src_table});
}

#if !QV_GRAY
void alpha_kernel_color(std::uint8_t* out, const std::uint8_t* dst, const std::uint8_t* src,
                        int n, const std::uint8_t* dst_table, const std::uint8_t* src_table)
{
    combine_row<color_mix>(out, dst, src, n, tables_lookup{dst_table, src_table});
}
#endif

} // namespace

blend_keep_kernel_t blend_keep_kernel(std::uint32_t key)
{
    switch (key) {
    case BLEND_NORM:
    case BLEND_QASS: return keep_norm;
    case BLEND_MUL: return keep_row<channel_mix<mode_mul>>;
    case BLEND_SCRN: return keep_row<channel_mix<mode_scrn>>;
    case BLEND_OVER: return keep_row<channel_mix<mode_over>>;
    case BLEND_HLIT: return keep_row<channel_mix<mode_hlit>>;
    case BLEND_LDDG: return keep_row<channel_mix<mode_lddg>>;
    case BLEND_SUB: return keep_row<channel_mix<mode_sub>>;
    case BLEND_DIV: return keep_row<channel_mix<mode_div>>;
    case BLEND_IDIV: return keep_row<channel_mix<mode_idiv>>;
    case BLEND_LBRN: return keep_row<channel_mix<mode_lbrn>>;
    case BLEND_LLIT: return keep_row<channel_mix<mode_llit>>;
    case BLEND_PLIT: return keep_row<channel_mix<mode_plit>>;
    case BLEND_VLIT: return keep_row<channel_mix<mode_vlit>>;
    case BLEND_DARK: return keep_row<channel_mix<mode_dark>>;
    case BLEND_LITE: return keep_row<channel_mix<mode_lite>>;
    case BLEND_DIFF: return keep_row<channel_mix<mode_diff>>;
    case BLEND_SMUD: return keep_row<channel_mix<mode_smud>>;
#if !QV_GRAY
    case BLEND_COLR: return keep_row<color_mix>;
#endif
    default: return nullptr;
    }
}

blend_alpha_kernel_t blend_alpha_kernel(std::uint32_t key)
{
    switch (key) {
    case BLEND_MUL: return alpha_kernel<mode_mul>;
    case BLEND_SCRN: return alpha_kernel<mode_scrn>;
    case BLEND_OVER: return alpha_kernel<mode_over>;
    case BLEND_HLIT: return alpha_kernel<mode_hlit>;
    case BLEND_LDDG: return alpha_kernel<mode_lddg>;
    case BLEND_SUB: return alpha_kernel<mode_sub>;
    case BLEND_DIV: return alpha_kernel<mode_div>;
    case BLEND_IDIV: return alpha_kernel<mode_idiv>;
    case BLEND_LBRN: return alpha_kernel<mode_lbrn>;
    case BLEND_LLIT: return alpha_kernel<mode_llit>;
    case BLEND_PLIT: return alpha_kernel<mode_plit>;
    case BLEND_VLIT: return alpha_kernel<mode_vlit>;
    case BLEND_DARK: return alpha_kernel<mode_dark>;
    case BLEND_LITE: return alpha_kernel<mode_lite>;
    case BLEND_DIFF: return alpha_kernel<mode_diff>;
    case BLEND_SMUD: return alpha_kernel<mode_smud>;
#if !QV_GRAY
    case BLEND_COLR: return alpha_kernel_color;
#endif
    default: return alpha_kernel<mode_norm>;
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
    // A record without a row function cannot blend; the key's kernel does ('qass' as 'norm').
    if (blend_keep_kernel_t kernel = blend_keep_kernel(key))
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
    combine_row<channel_mix<mode_norm>>(out, dst, src, n, tables_identity{});
}

} // namespace paint
