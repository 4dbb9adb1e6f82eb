/*
 * Turns a blend name into a kernel function by searching constant tables that pair names with
 * kernels. One table serves fills and ordinary dabs, a shorter one the mixing dabs, and the mix
 * mode decides which of them a dab's name is looked up in. Nothing here is changed at run time, so
 * the result depends on the arguments alone.
 */
#include "brush/blend_names.h"

#include "brush/paint_kernels.h"

#include <cstring>
#include <iterator>

namespace paint {

namespace {

struct blend_name {
    const char* name;
    paint_kernel kernel;
};

// The grayscale edition has no HSV kernel: "hsv" paints nothing there.
#if QV_GRAY
constexpr paint_kernel hsv_kernel = kernel_none;
#else
// Keeping the edition's choice in one constant lets the table below hold the same names in both
// editions.
constexpr paint_kernel hsv_kernel = kernel_hsv;
#endif

const blend_name blend_names[] = {
    {"通常", kernel_normal},
    {"normal", kernel_normal},
    {"乗算", kernel_multiply},
    {"multiply", kernel_multiply},
    {"multi", kernel_multiply},
    {"スクリーン", kernel_screen},
    {"screen", kernel_screen},
    {"焼き込み(リニア)", kernel_linear_burn},
    {"linear burn", kernel_linear_burn},
    {"darken", kernel_darken},
    {"比較(暗)", kernel_darken},
    {"lighten", kernel_lighten},
    {"比較(明)", kernel_lighten},
    {"diff", kernel_difference},
    {"差の絶対値", kernel_difference},
    {"linearlight", kernel_linear_light},
    {"リニアライト", kernel_linear_light},
    {"add", kernel_add},
    {"加算", kernel_add},
    {"overlay", kernel_overlay},
    {"オーバーレイ", kernel_overlay},
    {"hardlight", kernel_hard_light},
    {"ハードライト", kernel_hard_light},
    {"pinlight", kernel_pin_light},
    {"ピンライト", kernel_pin_light},
    {"hsv", hsv_kernel},
    {"ベタ", kernel_beta},
    {"beta", kernel_beta},
    {"境界", kernel_border},
    {"border", kernel_border},
    {"none", kernel_none},
    {"なし", kernel_none},
    {"erase", kernel_erase},
    {"消去", kernel_erase},
    {"α加算", kernel_add_alpha},
    {"add α", kernel_add_alpha},
};

// Names missing here do not reach the larger table: in mixing mode "overlay" gives
// kernel_mix_normal, not kernel_overlay.
const blend_name mixing_names[] = {
    {"通常", kernel_mix_normal},
    {"normal", kernel_mix_normal},
    {"乗算", kernel_mix_multiply},
    {"multiply", kernel_mix_multiply},
    {"multi", kernel_mix_multiply},
    {"スクリーン", kernel_mix_screen},
    {"screen", kernel_mix_screen},
};

template <std::size_t N>
paint_kernel find_kernel(const blend_name (&table)[N], const std::string& name, paint_kernel fallback)
{
    // The first match wins, so a name entered twice with different kernels would use the earlier
    // row.
    for (const blend_name& entry : table)
        if (name == entry.name)
            return entry.kernel;
    return fallback;
}

} // namespace

paint_kernel blend_kernel_by_name(const std::string& name)
{
    return find_kernel(blend_names, name, kernel_normal);
}

paint_kernel simple_kernel_by_name(const std::string& name, int mix_mode)
{
    if (mix_mode == MIX_MODE_MIXING)
        return find_kernel(mixing_names, name, kernel_mix_normal);
    return blend_kernel_by_name(name);
}

} // namespace paint
