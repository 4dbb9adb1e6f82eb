#include "brush/brush_vocabulary.h"

#include "brush/brush.h"
#include "brush/paint_kernels.h"
#include "foundation/params.h"

bool ui_english_names = false;

namespace paint {

namespace {

constexpr double PI = 3.141592653589793;
// Marks the maximum of id 1: the maximum brush size in force.
constexpr double SIZE_MAX_MARK = -1.0;

enum enable_rule {
    ALWAYS,
    HAS_TEXTURE,
    ROTATION_MODE_SET,    // id 25 not 0
    CORRECTION_STYLE_SET, // id 34 not 0
    PRESSURE_SUPPLEMENT_SET, // id 41 not 0
    MIX_ALPHA_SET,        // id 50 not 0
    PRESSURE_SIZE,        // pressure bit 0
    PRESSURE_OPACITY,     // pressure bit 1
    BORDER_BLEND,         // the dab kernel is the border kernel
};

struct vocab_entry {
    int id;
    const char* ja;
    const char* en;
    double min;
    double max;
    Rgb color;
    enable_rule rule;
};

const Rgb DEFAULT_COLOR(180, 180, 255);
const Rgb ROTATION_COLOR(240, 180, 120);

const vocab_entry vocabulary[] = {
    {1, "ｻｲｽﾞ", "size", 0.5, SIZE_MAX_MARK, DEFAULT_COLOR, ALWAYS},
    {2, "濃度", "opacity", 0, 256, Rgb(220, 180, 180), ALWAYS},
    {3, "間隔", "spacing", 0.7, 512, Rgb(180, 220, 180), ALWAYS},
    {4, "混色", "mix", 0, 256, Rgb(120, 230, 230), ALWAYS},
    {5, "補充", "supplement", 0, 256, Rgb(120, 230, 120), ALWAYS},
    {6, "ﾃｸｽﾁｬ", "texture", 0, 256, DEFAULT_COLOR, HAS_TEXTURE},
    {11, "aa", "aa", 0, 256, DEFAULT_COLOR, ALWAYS},
    {12, "曲線補間", "曲線補間", 0, 256, DEFAULT_COLOR, ALWAYS},
    {13, "混色 S", "mix s", 0, 256, Rgb(150, 240, 240), ALWAYS},
    {14, "補充 S", "supplement s", 0, 256, Rgb(120, 240, 120), ALWAYS},
    {15, "混色モード", "mix_mode", 0, 256, DEFAULT_COLOR, ALWAYS},
    {16, "補正", "correct", 1, 15, DEFAULT_COLOR, ALWAYS},
    {17, "ぼかし", "blur", 0, 256, DEFAULT_COLOR, ALWAYS},
    {18, "ぼかし", "blur", 0, 256, DEFAULT_COLOR, ALWAYS},
    {21, "", "", 0, 256, DEFAULT_COLOR, HAS_TEXTURE},
    {22, "", "", 0, 256, DEFAULT_COLOR, ALWAYS},
    {23, "ｽﾌﾟﾚｰ", "ｽﾌﾟﾚｰ", 0, 256, DEFAULT_COLOR, ALWAYS},
    {24, "ｼﾞｯﾀｰ", "jitter", 0, 50, DEFAULT_COLOR, ALWAYS},
    {25, "回転モード", "rot mode", 0, 256, DEFAULT_COLOR, ALWAYS},
    {26, "ﾗﾝﾀﾞﾑ 最小ｻｲｽﾞ", "rand min size", 0, 100, DEFAULT_COLOR, ALWAYS},
    {27, "回転 ﾗﾝﾀﾞﾑ", "rot R", 0, 360, ROTATION_COLOR, ROTATION_MODE_SET},
    {28, "最小ｻｲｽﾞ", "min size", 0, 100, DEFAULT_COLOR, PRESSURE_SIZE},
    {29, "最小濃度", "min opacity", 0, 100, DEFAULT_COLOR, PRESSURE_OPACITY},
    {30, "T 反転", "T 反転", 0, 256, DEFAULT_COLOR, HAS_TEXTURE},
    {31, "回転", "rot", 0, 360, ROTATION_COLOR, ROTATION_MODE_SET},
    {32, "回転 ﾎﾟｲﾝﾄ", "rot P", 0, 360, ROTATION_COLOR, ROTATION_MODE_SET},
    {33, "ﾌﾞﾗｼ円", "brush circle", 0, 256, DEFAULT_COLOR, ALWAYS},
    {34, "クオー式補正", "クオー式補正", 0, 256, DEFAULT_COLOR, ALWAYS},
    {35, "格子 間隔", "lattice", 0, 100, DEFAULT_COLOR, ALWAYS},
    {36, "格子 吸着", "格子 吸着", 0, 1, DEFAULT_COLOR, ALWAYS},
    {37, "境界 幅", "border", 1, 100, DEFAULT_COLOR, BORDER_BLEND},
    {38, "境界 濃度", "border", 0, 256, DEFAULT_COLOR, BORDER_BLEND},
    {39, "筆圧 ジッター", "prs jitter", 0, 256, DEFAULT_COLOR, ALWAYS},
    {40, "筆圧 格子", "prs lattice", 0, 256, DEFAULT_COLOR, ALWAYS},
    {41, "筆圧 補充", "prs supplement", 0, 256, DEFAULT_COLOR, ALWAYS},
    {42, "筆圧 間隔", "prs spacing", 0, 256, DEFAULT_COLOR, ALWAYS},
    {43, "筆圧 境界サイズ", "prs border width", 0, 256, DEFAULT_COLOR, ALWAYS},
    {44, "", "", 0, 256, DEFAULT_COLOR, ALWAYS},
    {45, "クオー補正強度", "correct strength", 0, 8, DEFAULT_COLOR, CORRECTION_STYLE_SET},
    {46, "", "", 0, 256, DEFAULT_COLOR, ALWAYS},
    {48, "ps 不透明度", "ps opacity", 0, 256, DEFAULT_COLOR, ALWAYS},
    {49, "混α1", "mix a1", 0, 256, DEFAULT_COLOR, MIX_ALPHA_SET},
    {50, "混α2", "mix a2", 0, 1024, DEFAULT_COLOR, ALWAYS},
    {51, "消去", "erase", 0, 256, DEFAULT_COLOR, ALWAYS},
    {52, "混色 ﾚｲﾔｰ", "mix layer", 0, 256, Rgb(160, 250, 250), ALWAYS},
    {53, "ｼﾞｯﾀｰ H", "jitter h", 0, 256, DEFAULT_COLOR, ALWAYS},
    {54, "ｼﾞｯﾀｰ S", "jitter s", 0, 256, DEFAULT_COLOR, ALWAYS},
    {55, "ｼﾞｯﾀｰ V", "jitter v", 0, 256, DEFAULT_COLOR, ALWAYS},
    {56, "回転 sin", "rot sin", 0, PI, DEFAULT_COLOR, ALWAYS},
    {57, "回転 sin 振幅", "rot sin amp", 0, 10, DEFAULT_COLOR, ALWAYS},
    {58, "回転 cos", "rot cos", 0, PI, DEFAULT_COLOR, ALWAYS},
    {59, "回転 cos 振幅", "rot cos amp", 0, 10, DEFAULT_COLOR, ALWAYS},
    {60, "bt1", "bt1", 0, 256, DEFAULT_COLOR, ALWAYS},
    {61, "bt2", "bt2", 0, 256, DEFAULT_COLOR, ALWAYS},
    {98, "筆圧 濃度", "prs opacity", 0, 256, DEFAULT_COLOR, ALWAYS},
    {99, "筆圧 サイズ", "prs size", 0, 256, DEFAULT_COLOR, ALWAYS},
    {201, "筆圧曲線 サイズ", "prs curve size", 0, 256, DEFAULT_COLOR, PRESSURE_SIZE},
    {202, "筆圧曲線 濃度", "prs curve opacity", 0, 256, DEFAULT_COLOR, PRESSURE_OPACITY},
    {203, "筆圧曲線 補充", "prs curve supplement", 0, 256, DEFAULT_COLOR, PRESSURE_SUPPLEMENT_SET},
    {204, "筆圧曲線 補充 背景色", "prs curve supplement back", 0, 256, DEFAULT_COLOR, ALWAYS},
    {205, "筆圧曲線 消去", "prs curve erase", 0, 256, DEFAULT_COLOR, ALWAYS},
};

// Ids shown as a percentage of their range.
const int percent_ids[] = {2, 4, 5, 6, 13, 14, 18, 36, 38, 48, 52};

const vocab_entry* find_entry(int id)
{
    for (const vocab_entry& entry : vocabulary)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

} // namespace

std::string brush_param_name(int id)
{
    const vocab_entry* entry = find_entry(id);
    if (!entry)
        return std::string();
    return ui_english_names ? entry->en : entry->ja;
}

double brush_param_min(int id)
{
    const vocab_entry* entry = find_entry(id);
    return entry ? entry->min : 0.0;
}

double brush_param_max(int id)
{
    const vocab_entry* entry = find_entry(id);
    if (!entry)
        return 256.0;
    return entry->max == SIZE_MAX_MARK ? max_brush_size_in_force : entry->max;
}

double brush_param_display_scale(int id)
{
    for (int percent : percent_ids)
        if (id == percent)
            return 100.0;
    const double max = brush_param_max(id);
    if (id == BP_SPACING)
        return max / 256.0 * 100.0;
    return max;
}

Rgb brush_param_color(int id)
{
    const vocab_entry* entry = find_entry(id);
    return entry ? entry->color : DEFAULT_COLOR;
}

int brush_param_color_packed(int id)
{
    const Rgb c = brush_param_color(id);
    return c.r | c.g << 8 | c.b << 16;
}

bool c_brush::is_param_enabled(int id) const
{
    const vocab_entry* entry = find_entry(id);
    if (!entry)
        return true;
    switch (entry->rule) {
    case ALWAYS:
        return true;
    case HAS_TEXTURE:
        return texture != nullptr;
    case ROTATION_MODE_SET:
        return param_slots[BP_ROTATION_MODE].i != 0;
    case CORRECTION_STYLE_SET:
        return param_slots[BP_CORRECTION_STYLE].i != 0;
    case PRESSURE_SUPPLEMENT_SET:
        return param_slots[BP_PRESSURE_SUPPLEMENT].i != 0;
    case MIX_ALPHA_SET:
        return param_slots[BP_MIX_ALPHA_STRENGTH].i != 0;
    case PRESSURE_SIZE:
        return (pressure_flags & PRESSURE_SIZE_BIT) != 0;
    case PRESSURE_OPACITY:
        return (pressure_flags & PRESSURE_OPACITY_BIT) != 0;
    case BORDER_BLEND:
        return dab_kernel == kernel_border;
    }
    return true;
}

} // namespace paint
