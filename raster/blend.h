// Blend modes and the row kernels that apply them.
//
// A layer names its blend mode by a four-character key, the PSD blend-mode key, held as the
// 32-bit value whose bytes in memory order are the four characters ('norm' is n, o, r, m).
//
// Two families of kernels combine a source row with a destination row:
//  - alpha-keeping (blend_row): the destination's alpha stays; each colour channel moves
//    towards the blended value by a per-pixel weight.  Used where the destination is opaque
//    or defines the shape (the picture composite, clipping groups).
//  - alpha-combining (blend_row_alpha, blend_tile_alpha): both sides have alpha and the result
//    alpha is their union.  Used inside folders, whose composite starts transparent.
//
// Pixels are paint::PIXEL_BYTES bytes: blue, green, red, alpha in the colour edition, grey,
// alpha in the grayscale edition.  The kernels keep no state and write only their output row,
// so disjoint parts of one row may be blended on several threads at once.
#pragma once

#include "foundation/edition.h"
#include "raster/blend_func_data.h"

#include "foundation/four_cc.h"
#include "raster/blend_modes.h"

#include <cstdint>
#include <string>

namespace paint {

// ---- Blend keys --------------------------------------------------------------------------

constexpr std::uint32_t make_blend_key(char a, char b, char c, char d)
{
    return four_cc(a, b, c, d);
}

// The key of a four-character literal: blend_key("mul ").
constexpr std::uint32_t blend_key(const char (&text)[5])
{
    return four_cc(text);
}

// BLEND_NORM, BLEND_MUL, ... one constant for every mode of raster/blend_modes.h.
#define QV_BLEND_KEY_CONSTANT(id, key, mixer, japanese, english, psd) \
    constexpr std::uint32_t BLEND_##id = blend_key(key);
QV_BLEND_MODES(QV_BLEND_KEY_CONSTANT)
#undef QV_BLEND_KEY_CONSTANT

// What the list says of a mode besides its kernels.
struct blend_mode_info {
    std::uint32_t key;
    const char* japanese; // the blend-mode list's names, null when the list does not show it
    const char* english;
    std::uint32_t psd_key; // the key a PSD file holds for the mode
};

#define QV_BLEND_MODE_INFO(id, key, mixer, japanese, english, psd) \
    blend_mode_info{blend_key(key), japanese, english, blend_key(psd)},
inline constexpr blend_mode_info blend_modes[] = {QV_BLEND_MODES(QV_BLEND_MODE_INFO)};
#undef QV_BLEND_MODE_INFO

// The key a PSD file holds for a blend key ('sub ' is written 'fsub'); keys that are not in
// the list are written as they stand.
std::uint32_t blend_psd_key(std::uint32_t key);

// The blend key of four bytes read from a PSD file: a fourth byte 0 reads as a space, and the
// PSD key of a mode gives the mode's key; any other key is kept as it stands.
std::uint32_t blend_key_from_psd(const unsigned char bytes[4]);

// The four characters of a key.
std::string blend_key_text(std::uint32_t key);

// ---- Names -------------------------------------------------------------------------------

// The name shown for a key in the blend-mode lists: Japanese, or English when `english` is
// set; the empty string for a key that has no name there.
std::string blend_mode_display_name(std::uint32_t key, bool english = false);

// The key of a blend-mode name, Japanese or English, compared whole and exactly; 'norm' for
// any other text.
std::uint32_t parse_blend_mode_name(const std::string& name);

// ---- Arithmetic --------------------------------------------------------------------------

// x / 255 for 0 <= x <= 255 * 255, without a division.
inline int div255(int x)
{
    return (x * 257 + 255) >> 16;
}

// ---- Kernels -----------------------------------------------------------------------------

// Alpha-keeping kernel: blends n source pixels into n destination pixels; the weight of pixel
// i is weights[i * weight_step].
using blend_keep_kernel_t = void (*)(std::uint8_t* dst, const std::uint8_t* src,
                                     const std::uint8_t* weights, int weight_step, int n);

// Alpha-combining kernel: out = src over dst in the mode, the destination alpha mapped through
// dst_table and the source alpha through src_table.  out may be dst.
using blend_alpha_kernel_t = void (*)(std::uint8_t* out, const std::uint8_t* dst,
                                      const std::uint8_t* src, int n,
                                      const std::uint8_t* dst_table,
                                      const std::uint8_t* src_table);

// Which form of a kernel: the fastest this build and processor have, the plain loops (every
// build has them), the SSE2 loops (the x86-64 baseline), the AVX2 loops (processors with AVX2
// and FMA, asked once) or the AVX-512 loops (processors that also have AVX-512 F and BW).
// Every form gives the same bytes.  A form without a loop of its own for a key gives the next
// simpler one's; a form the build or processor lacks gives the best it has.
enum class blend_kernel_form { best, plain, sse2, avx2, avx512 };

// Whether this build and processor run the loops of `form` (best and plain always).
bool blend_kernel_form_available(blend_kernel_form form);

// The alpha-keeping kernel of a key: 'qass' gives the 'norm' kernel, and a key without a
// kernel ('pass', keys kept from files such as 'sLit', and 'colr' in the grayscale edition)
// gives null.
blend_keep_kernel_t blend_keep_kernel(std::uint32_t key,
                                      blend_kernel_form form = blend_kernel_form::best);

// The alpha-combining kernel of a key; every key without one gives the 'norm' kernel.
blend_alpha_kernel_t blend_alpha_kernel(std::uint32_t key,
                                        blend_kernel_form form = blend_kernel_form::best);

// The identity table (entry i = i), the destination table of folder compositing.
extern const std::uint8_t blend_identity_table[256];

// Alpha-keeping row blend of a layer with blend key `key` and blend function `func` (null for
// the built-in kernels).  With a function, its row function does the whole work.  Otherwise
// (or when the record has no row function) the key's kernel runs; a key without one blends
// as 'norm'.
void blend_row(std::uint8_t* dst, const std::uint8_t* src, const std::uint8_t* weights,
               int weight_step, int n, std::uint32_t key, const c_blend_func_data* func);

// The same for a layer: reads its `blend_key` and `blend_func`.
template <class LayerT>
inline void blend_row(std::uint8_t* dst, const std::uint8_t* src, const std::uint8_t* weights,
                      int weight_step, int n, const LayerT* layer)
{
    blend_row(dst, src, weights, weight_step, n, layer->blend_key, layer->blend_func);
}

// Alpha-combining row blend in the mode of `key` (keys without a kernel blend as 'norm').
void blend_row_alpha(std::uint8_t* out, const std::uint8_t* dst, const std::uint8_t* src, int n,
                     const std::uint8_t* dst_table, const std::uint8_t* src_table,
                     std::uint32_t key);

// Pixels of one whole tile.
constexpr int TILE_PIXELS = TILE_SIZE * TILE_SIZE;

// Composites a whole source tile into a destination tile that has alpha of its own: the
// source alpha goes through `opacity_table`, the destination alpha stays as it is.  A blend
// function with a tile function does the work when there is one; otherwise the kernels of
// `key` run.  Always TILE_PIXELS pixels: `n` is not read.
void blend_tile_alpha(std::uint8_t* dst, const std::uint8_t* src, int n,
                      const std::uint8_t* opacity_table, std::uint32_t key,
                      const c_blend_func_data* func);

// The same for a layer: reads its `opacity_table`, `blend_key` and `blend_func`.
template <class LayerT>
inline void blend_tile_alpha(std::uint8_t* dst, const std::uint8_t* src, int n,
                             const LayerT* layer)
{
    blend_tile_alpha(dst, src, n, layer->opacity_table, layer->blend_key, layer->blend_func);
}

// Plain source-over-destination compositing of n pixels; out may be dst.  The result equals
// the 'norm' alpha-combining kernel with both tables the identity.
void over_row(std::uint8_t* out, const std::uint8_t* dst, const std::uint8_t* src, int n);

} // namespace paint
