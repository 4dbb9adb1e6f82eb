#include "formats/psd_blend_keys.h"

#include "foundation/four_cc.h"
#include "raster/blend.h"
#include "raster/blend_func_data.h"
#include "raster/layer.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace paint {

std::uint32_t psd_read_blend_key(const unsigned char bytes[4])
{
    unsigned char b[4] = {bytes[0], bytes[1], bytes[2], bytes[3] ? bytes[3] : static_cast<unsigned char>(' ')};
    std::uint32_t key = four_cc_from_bytes(b);
    if (key == four_cc("fsub"))
        return four_cc("sub ");
    return key;
}

std::uint32_t psd_file_blend_key(std::uint32_t key)
{
    return key == four_cc("sub ") ? four_cc("fsub") : key;
}

bool is_standard_psd_blend_key(std::uint32_t key)
{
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
        k.resize(4, ' ');
        key = four_cc(k[0], k[1], k[2], k[3]);
    } else if (layer->blend_key == BLEND_QASS) {
        key = BLEND_NORM;
    } else if (layer->pass_through) {
        key = BLEND_PASS;
    } else {
        key = layer->blend_key;
    }
    return psd_file_blend_key(key);
}

} // namespace paint
