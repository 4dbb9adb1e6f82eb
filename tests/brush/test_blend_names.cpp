// Blend names to painting kernels, in both editions.
#include "brush/blend_names.h"
#include "brush/paint_kernels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace paint;

// Each name goes through both lookups, and simple_kernel_by_name must agree with
// blend_kernel_by_name in mix modes 0 and 1. A name outside the table yields kernel_normal, not
// null.
TEST(BlendNames, EveryNameOfTheTablePicksItsKernel)
{
    // Kernels are compared as function pointers, so aliases such as "multi" and "乗算" must give the
    // very same function. The row for "hsv" depends on the edition being built.
    struct Case {
        const char* name;
        paint_kernel kernel;
    } cases[] = {
        {"通常", kernel_normal},           {"normal", kernel_normal},
        {"乗算", kernel_multiply},         {"multiply", kernel_multiply},
        {"multi", kernel_multiply},        {"スクリーン", kernel_screen},
        {"screen", kernel_screen},         {"焼き込み(リニア)", kernel_linear_burn},
        {"linear burn", kernel_linear_burn}, {"darken", kernel_darken},
        {"比較(暗)", kernel_darken},       {"lighten", kernel_lighten},
        {"比較(明)", kernel_lighten},      {"diff", kernel_difference},
        {"差の絶対値", kernel_difference}, {"linearlight", kernel_linear_light},
        {"リニアライト", kernel_linear_light}, {"add", kernel_add},
        {"加算", kernel_add},              {"overlay", kernel_overlay},
        {"オーバーレイ", kernel_overlay},  {"hardlight", kernel_hard_light},
        {"ハードライト", kernel_hard_light}, {"pinlight", kernel_pin_light},
        {"ピンライト", kernel_pin_light},  {"ベタ", kernel_beta},
        {"beta", kernel_beta},             {"境界", kernel_border},
        {"border", kernel_border},         {"none", kernel_none},
        {"なし", kernel_none},             {"erase", kernel_erase},
        {"消去", kernel_erase},            {"α加算", kernel_add_alpha},
        {"add α", kernel_add_alpha},
#if QV_GRAY
        {"hsv", kernel_none},
#else
        {"hsv", kernel_hsv},
#endif
        // Compared byte for byte: anything else is normal.
        {"Normal", kernel_normal},         {"MULTIPLY", kernel_normal},
        {"ｽｸﾘｰﾝ", kernel_normal},          {"screen ", kernel_normal},
        {"", kernel_normal},               {"HSV", kernel_normal},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(blend_kernel_by_name(c.name), c.kernel) << c.name;
        EXPECT_EQ(simple_kernel_by_name(c.name, 1), c.kernel) << c.name;
        EXPECT_EQ(simple_kernel_by_name(c.name, 0), c.kernel) << c.name;
    }
}

// In mode 5 only the normal, multiply and screen names are expected to have mixing kernels. The
// other names tried fall back to kernel_mix_normal, even "なし", which paints with kernel_none in
// modes 0 and 1.
TEST(BlendNames, MixModeFivePicksTheMixingDabKernels)
{
    struct Case {
        const char* name;
        paint_kernel kernel;
    } cases[] = {
        {"通常", kernel_mix_normal},   {"normal", kernel_mix_normal}, {"乗算", kernel_mix_multiply},
        {"multiply", kernel_mix_multiply}, {"multi", kernel_mix_multiply},
        {"スクリーン", kernel_mix_screen}, {"screen", kernel_mix_screen},
        {"境界", kernel_mix_normal},   {"hsv", kernel_mix_normal},    {"なし", kernel_mix_normal},
    };
    for (const Case& c : cases)
        EXPECT_EQ(simple_kernel_by_name(c.name, 5), c.kernel) << c.name;
    // The mode alone changes the result: "境界" is kernel_border here but kernel_mix_normal in the
    // table above.
    EXPECT_EQ(simple_kernel_by_name("境界", 1), kernel_border);
    EXPECT_EQ(simple_kernel_by_name("乗算", 5), kernel_mix_multiply);
    EXPECT_EQ(blend_kernel_by_name("乗算"), kernel_multiply);
}

#if QV_GRAY
// The grayscale edition has no HSV mixing: a dab with the blend "hsv" changes no cell.
TEST(BlendNames, HsvDabChangesNoCellInTheGrayscaleEdition)
{
    const int n = 4;
    std::vector<std::uint16_t> coverage(n, 65280);
    std::vector<std::uint16_t> cells(n * CELL_VALUES, 0);
    for (int i = 0; i < n; ++i) {
        // Alphas are 0, 20000, 40000 and 60000, so the row runs from transparent to nearly opaque
        // and still fits 16 bits.
        cells[i * CELL_VALUES + CELL_ALPHA] = static_cast<std::uint16_t>(i * 20000);
        // The transparent cell holds colour too, so a write to colour under zero alpha would also
        // show.
        cells[i * CELL_VALUES + CELL_BLUE] = 30000;
    }
    const std::vector<std::uint16_t> before = cells;
    c_dab_row row;
    // The row points into the vectors, which must not be resized while it is in use.
    row.coverage = coverage.data();
    row.cells = cells.data();
    row.count = n;
    row.colour = set_color16(65280, 0, 0);
    // The six calls share one row without a reset, so a change by any of them remains for the
    // final comparison. Mode 5 would not fit here, as it maps "hsv" to kernel_mix_normal.
    for (int mix : {0, 1, 2}) {
        simple_kernel_by_name("hsv", mix)(&row);
        blend_kernel_by_name("hsv")(&row);
    }
    EXPECT_EQ(cells, before);
}
#endif
