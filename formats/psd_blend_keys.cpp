/*
 * Translates blend keys between the form in a PSD file and the form layers use, leaving the
 * mapping itself to the blend-mode functions. The key for a layer is chosen by a fixed priority
 * and then goes through the same file conversion.
 */
#include "formats/psd_blend_keys.h"

#include "foundation/four_cc.h"
#include "raster/blend.h"
#include "raster/blend_func_data.h"
#include "raster/layer.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace paint {

// The blend-mode list (raster/blend_modes.h) holds the PSD key of every mode.
std::uint32_t psd_read_blend_key(const unsigned char bytes[4])
{
    return blend_key_from_psd(bytes);
}

std::uint32_t psd_file_blend_key(std::uint32_t key)
{
    return blend_psd_key(key);
}

bool is_standard_psd_blend_key(std::uint32_t key)
{
    // The list is in the file's form: it has 'fsub' and no 'sub ', so convert a key before asking.
    static const std::uint32_t keys[] = {
        four_cc("pass"), four_cc("norm"), four_cc("diss"), four_cc("dark"), four_cc("mul "),
        four_cc("idiv"), four_cc("lbrn"), four_cc("dkCl"), four_cc("lite"), four_cc("scrn"),
        four_cc("div "), four_cc("lddg"), four_cc("lgCl"), four_cc("over"), four_cc("sLit"),
        four_cc("hLit"), four_cc("vLit"), four_cc("lLit"), four_cc("pLit"), four_cc("hMix"),
        four_cc("diff"), four_cc("smud"), four_cc("fsub"), four_cc("fdiv"), four_cc("hue "),
        four_cc("sat "), four_cc("colr"), four_cc("lum "),
    };
    return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

std::uint32_t psd_layer_blend_key(const Layer* layer)
{
    std::uint32_t key;
    if (layer->blend_func) {
        std::string k = layer->blend_func->key_name;
        // Pads a short name with spaces and cuts a long one, so the four indexes below exist.
        k.resize(4, ' ');
        key = four_cc(k[0], k[1], k[2], k[3]);
    } else if (layer->blend_key == BLEND_QASS) {
        // Tested before pass_through, so a 'qass' layer is written as 'norm' even with that flag
        // set.
        key = BLEND_NORM;
    } else if (layer->pass_through) {
        key = BLEND_PASS;
    } else {
        key = layer->blend_key;
    }
    return psd_file_blend_key(key);
}

} // namespace paint
