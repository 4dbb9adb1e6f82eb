// The brush parameters, listed once.  Everything that addresses a brush parameter by its id is
// generated from this list: the constants paint::BP_<name>, the size of a brush's slot array
// and its pressure curves (brush/brush.h), a new brush's start values, the brush manager's
// registry of slot parameters and curves, which every copy of a brush and every brush record
// walks (brush/brush_mgr.h, brush/brush_records.h), and how the brush widgets present each
// parameter (brush/brush_vocabulary.h).
//
// QV_BRUSH_PARAMS(X) calls X(name, id, storage, start, Japanese, English, min, max, shown, bar,
// enabled):
//  - name: the constant is paint::BP_<name>;
//  - storage: where a brush keeps the value.  UNSIGNED, SIGNED and REAL are the first integer,
//    the second integer and the real of the id's slot (the registry's storage kinds 0, 1 and 3):
//    such a parameter is registered, copied with the brush, written in brush records as ".n"
//    and the id, and read and written by id through the brush manager; the slot parameters
//    are listed in registry order.  TEXT is a pressure curve, registered as a string parameter;
//    the curves follow each other from BP_CURVE_FIRST.  FIELD is a field of c_brush of its
//    own, which the brush, the brush manager and the brush records handle by name;
//  - start: a new brush's value (a text for the blend name and the curves);
//  - Japanese, English: the caption of the parameter's control, "" for none; the English one
//    is shown under the English-names flag;
//  - min, max: the range of its slider; SIZE_LIMIT is the maximum brush size in force;
//  - shown: what the slider shows, RAW the value, PERCENT a percentage of the range,
//    PERCENT_256 a percentage of 256;
//  - bar: the slider's bar colour;
//  - enabled: when the control is enabled for a brush (c_brush::is_param_enabled): ALWAYS,
//    TEXTURE with a texture, ROTATION while BP_ROTATION_MODE is not 0, CORRECTION while
//    BP_CORRECTION_STYLE is not 0, SUPPLEMENT while BP_PRESSURE_SUPPLEMENT is not 0, MIX_ALPHA
//    while BP_MIX_ALPHA_STRENGTH is not 0, PRS_SIZE and PRS_OPACITY while the pressure drives
//    the size or the opacity, BORDER while the dab kernel is the border kernel.
//
// A new slot parameter is one row, with a free id (0, 19, 20, 47, or the next one after the
// slots, which grows the slot array); the brush types read it with brush/brush_params_read.h.
// A new pressure curve is one row at the end of the curves, and the brush engine's use of its
// table (brush/brush_engine.h).  Ids the table does not hold have no caption, the range 0 to
// 256 shown raw, the default bar colour, and are enabled.
#pragma once

namespace paint {

// Where a brush keeps a parameter.  The first three are the registry's storage kinds.
constexpr int STORAGE_UNSIGNED = 0;
constexpr int STORAGE_SIGNED = 1;
constexpr int STORAGE_REAL = 3;
constexpr int STORAGE_FIELD = -1;
constexpr int STORAGE_TEXT = -2;

// What a parameter's slider shows.
enum class param_shown { RAW, PERCENT, PERCENT_256 };

// When a parameter's control is enabled (the enabled column above).
enum class param_enabled {
    ALWAYS,
    TEXTURE,
    ROTATION,
    CORRECTION,
    SUPPLEMENT,
    MIX_ALPHA,
    PRS_SIZE,
    PRS_OPACITY,
    BORDER,
};

// clang-format off
#define QV_BRUSH_PARAMS(X)                                                                                                                                                        \
    /*name                   id   storage   start         Japanese                English                      min  max         shown        bar                     enabled */   \
    /* The parameters kept in fields of their own. */                                                                                                                             \
    X(SIZE,                  1,   FIELD,    5.0,          "ｻｲｽﾞ",                 "size",                      0.5, SIZE_LIMIT, RAW,         BAR_DEFAULT,            ALWAYS)      \
    X(TEXTURE,               7,   FIELD,    0,            "",                     "",                          0,   256,        RAW,         BAR_DEFAULT,            ALWAYS)      \
    X(BLEND,                 8,   FIELD,    "通常",       "",                     "",                          0,   256,        RAW,         BAR_DEFAULT,            ALWAYS)      \
    X(TIP,                   9,   FIELD,    0,            "",                     "",                          0,   256,        RAW,         BAR_DEFAULT,            ALWAYS)      \
    X(PRESSURE_MODE,         10,  FIELD,    1,            "",                     "",                          0,   256,        RAW,         BAR_DEFAULT,            ALWAYS)      \
    X(ANTIALIAS,             11,  FIELD,    1,            "aa",                   "aa",                        0,   256,        RAW,         BAR_DEFAULT,            ALWAYS)      \
    X(MIX_MODE,              15,  FIELD,    1,            "混色モード",           "mix_mode",                  0,   256,        RAW,         BAR_DEFAULT,            ALWAYS)      \
    X(PRESSURE_OPACITY,      98,  FIELD,    0,            "筆圧 濃度",            "prs opacity",               0,   256,        RAW,         BAR_DEFAULT,            ALWAYS)      \
    X(PRESSURE_SIZE,         99,  FIELD,    1,            "筆圧 サイズ",          "prs size",                  0,   256,        RAW,         BAR_DEFAULT,            ALWAYS)      \
    /* The slot parameters, in registry order. */                                                                                                                                 \
    X(OPACITY,               2,   UNSIGNED, 32,           "濃度",                 "opacity",                   0,   256,        PERCENT,     bar_rgb(220, 180, 180), ALWAYS)      \
    X(STROKE_OPACITY,        48,  UNSIGNED, 256,          "ps 不透明度",          "ps opacity",                0,   256,        PERCENT,     BAR_DEFAULT,            ALWAYS)      \
    X(TEXTURE_AMOUNT,        6,   UNSIGNED, 0,            "ﾃｸｽﾁｬ",                "texture",                   0,   256,        PERCENT,     BAR_DEFAULT,            TEXTURE)     \
    X(MIX,                   4,   UNSIGNED, 0,            "混色",                 "mix",                       0,   256,        PERCENT,     bar_rgb(120, 230, 230), ALWAYS)      \
    X(MIX_S,                 13,  UNSIGNED, 0,            "混色 S",               "mix s",                     0,   256,        PERCENT,     bar_rgb(150, 240, 240), ALWAYS)      \
    X(MIX_LAYER,             52,  UNSIGNED, 0,            "混色 ﾚｲﾔｰ",            "mix layer",                 0,   256,        PERCENT,     bar_rgb(160, 250, 250), ALWAYS)      \
    X(HUE_JITTER,            53,  UNSIGNED, 0,            "ｼﾞｯﾀｰ H",              "jitter h",                  0,   256,        RAW,         BAR_DEFAULT,            ALWAYS)      \
    X(SATURATION_JITTER,     54,  UNSIGNED, 0,            "ｼﾞｯﾀｰ S",              "jitter s",                  0,   256,        RAW,         BAR_DEFAULT,            ALWAYS)      \
    X(VALUE_JITTER,          55,  UNSIGNED, 0,            "ｼﾞｯﾀｰ V",              "jitter v",                  0,   256,        RAW,         BAR_DEFAULT,            ALWAYS)      \
    X(SUPPLEMENT,            5,   UNSIGNED, 0,            "補充",                 "supplement",                0,   256,        PERCENT,     bar_rgb(120, 230, 120), ALWAYS)      \
    X(SUPPLEMENT_S,          14,  UNSIGNED, 256,          "補充 S",               "supplement s",              0,   256,        PERCENT,     bar_rgb(120, 240, 120), ALWAYS)      \
    X(MIX_ALPHA_PICKUP,      49,  SIGNED,   0,            "混α1",                 "mix a1",                    0,   256,        RAW,         BAR_DEFAULT,            MIX_ALPHA)   \
    X(MIX_ALPHA_STRENGTH,    50,  SIGNED,   0,            "混α2",                 "mix a2",                    0,   1024,       RAW,         BAR_DEFAULT,            ALWAYS)      \
    X(ERASE,                 51,  SIGNED,   256,          "消去",                 "erase",                     0,   256,        RAW,         BAR_DEFAULT,            ALWAYS)      \
    X(BLUR,                  18,  SIGNED,   0,            "ぼかし",               "blur",                      0,   256,        PERCENT,     BAR_DEFAULT,            ALWAYS)      \
    X(FIRST_BLUR,            17,  SIGNED,   0,            "ぼかし",               "blur",                      0,   256,        RAW,         BAR_DEFAULT,            ALWAYS)      \
    X(CORRECTION,            16,  SIGNED,   4,            "補正",                 "correct",                   1,   15,         RAW,         BAR_DEFAULT,            ALWAYS)      \
    X(CURVE_INTERPOLATION,   12,  SIGNED,   1,            "曲線補間",             "曲線補間",                  0,   256,        RAW,         BAR_DEFAULT,            ALWAYS)      \
    X(SPACING,               3,   REAL,     20.0,         "間隔",                 "spacing",                   0.7, 512,        PERCENT_256, bar_rgb(180, 220, 180), ALWAYS)      \
    X(TEXTURE_EFFECT,        21,  SIGNED,   1,            "",                     "",                          0,   256,        RAW,         BAR_DEFAULT,            TEXTURE)     \
    X(BRUSH_TYPE,            22,  SIGNED,   1,            "",                     "",                          0,   256,        RAW,         BAR_DEFAULT,            ALWAYS)      \
    X(SPRAY,                 23,  SIGNED,   0,            "ｽﾌﾟﾚｰ",                "ｽﾌﾟﾚｰ",                     0,   256,        RAW,         BAR_DEFAULT,            ALWAYS)      \
    X(JITTER,                24,  REAL,     0,            "ｼﾞｯﾀｰ",                "jitter",                    0,   50,         RAW,         BAR_DEFAULT,            ALWAYS)      \
    X(ROTATION_MODE,         25,  SIGNED,   0,            "回転モード",           "rot mode",                  0,   256,        RAW,         BAR_DEFAULT,            ALWAYS)      \
    X(ANGLE,                 31,  REAL,     0,            "回転",                 "rot",                       0,   360,        RAW,         BAR_ROTATION,           ROTATION)    \
    X(MIN_SIZE,              28,  REAL,     0,            "最小ｻｲｽﾞ",             "min size",                  0,   100,        RAW,         BAR_DEFAULT,            PRS_SIZE)    \
    X(RANDOM_SIZE,           26,  REAL,     100.0,        "ﾗﾝﾀﾞﾑ 最小ｻｲｽﾞ",       "rand min size",             0,   100,        RAW,         BAR_DEFAULT,            ALWAYS)      \
    X(RANDOM_ANGLE,          27,  REAL,     0,            "回転 ﾗﾝﾀﾞﾑ",           "rot R",                     0,   360,        RAW,         BAR_ROTATION,           ROTATION)    \
    X(MIN_OPACITY,           29,  REAL,     0,            "最小濃度",             "min opacity",               0,   100,        RAW,         BAR_DEFAULT,            PRS_OPACITY) \
    X(TEXTURE_INVERT,        30,  SIGNED,   1,            "T 反転",               "T 反転",                    0,   256,        RAW,         BAR_DEFAULT,            TEXTURE)     \
    X(BRUSH_CIRCLE,          33,  SIGNED,   0,            "ﾌﾞﾗｼ円",               "brush circle",              0,   256,        RAW,         BAR_DEFAULT,            ALWAYS)      \
    X(ROTATION_STEP,         32,  REAL,     0,            "回転 ﾎﾟｲﾝﾄ",           "rot P",                     0,   360,        RAW,         BAR_ROTATION,           ROTATION)    \
    X(CORRECTION_STYLE,      34,  SIGNED,   1,            "クオー式補正",         "クオー式補正",              0,   256,        RAW,         BAR_DEFAULT,            ALWAYS)      \
    X(LATTICE,               35,  REAL,     0,            "格子 間隔",            "lattice",                   0,   100,        RAW,         BAR_DEFAULT,            ALWAYS)      \
    X(LATTICE_SNAP,          36,  REAL,     1.0,          "格子 吸着",            "格子 吸着",                 0,   1,          PERCENT,     BAR_DEFAULT,            ALWAYS)      \
    X(BORDER_WIDTH,          37,  REAL,     4.0,          "境界 幅",              "border",                    1,   100,        RAW,         BAR_DEFAULT,            BORDER)      \
    X(BORDER_DENSITY,        38,  SIGNED,   140,          "境界 濃度",            "border",                    0,   256,        PERCENT,     BAR_DEFAULT,            BORDER)      \
    X(TYPE_VALUE_1,          60,  REAL,     0,            "bt1",                  "bt1",                       0,   256,        RAW,         BAR_DEFAULT,            ALWAYS)      \
    X(TYPE_VALUE_2,          61,  REAL,     0,            "bt2",                  "bt2",                       0,   256,        RAW,         BAR_DEFAULT,            ALWAYS)      \
    X(JITTER_BY_PRESSURE,    39,  SIGNED,   0,            "筆圧 ジッター",        "prs jitter",                0,   256,        RAW,         BAR_DEFAULT,            ALWAYS)      \
    X(LATTICE_BY_PRESSURE,   40,  SIGNED,   0,            "筆圧 格子",            "prs lattice",               0,   256,        RAW,         BAR_DEFAULT,            ALWAYS)      \
    X(PRESSURE_SUPPLEMENT,   41,  SIGNED,   0,            "筆圧 補充",            "prs supplement",            0,   256,        RAW,         BAR_DEFAULT,            ALWAYS)      \
    X(SPACING_BY_PRESSURE,   42,  SIGNED,   0,            "筆圧 間隔",            "prs spacing",               0,   256,        RAW,         BAR_DEFAULT,            ALWAYS)      \
    X(BORDER_BY_PRESSURE,    43,  SIGNED,   0,            "筆圧 境界サイズ",      "prs border width",          0,   256,        RAW,         BAR_DEFAULT,            ALWAYS)      \
    X(CORRECTION_QUALITY,    44,  SIGNED,   1,            "",                     "",                          0,   256,        RAW,         BAR_DEFAULT,            ALWAYS)      \
    X(CORRECTION_STRENGTH,   45,  SIGNED,   4,            "クオー補正強度",       "correct strength",          0,   8,          RAW,         BAR_DEFAULT,            CORRECTION)  \
    X(JITTER_BY_COVERAGE,    46,  SIGNED,   0,            "",                     "",                          0,   256,        RAW,         BAR_DEFAULT,            ALWAYS)      \
    X(SIN_STEP,              56,  REAL,     0,            "回転 sin",             "rot sin",                   0,   PI,         RAW,         BAR_DEFAULT,            ALWAYS)      \
    X(SIN_AMOUNT,            57,  REAL,     0,            "回転 sin 振幅",        "rot sin amp",               0,   10,         RAW,         BAR_DEFAULT,            ALWAYS)      \
    X(COS_STEP,              58,  REAL,     0,            "回転 cos",             "rot cos",                   0,   PI,         RAW,         BAR_DEFAULT,            ALWAYS)      \
    X(COS_AMOUNT,            59,  REAL,     0,            "回転 cos 振幅",        "rot cos amp",               0,   10,         RAW,         BAR_DEFAULT,            ALWAYS)      \
    /* The pressure curves, from BP_CURVE_FIRST on. */                                                                                                                            \
    X(CURVE_SIZE,            201, TEXT,     "",           "筆圧曲線 サイズ",      "prs curve size",            0,   256,        RAW,         BAR_DEFAULT,            PRS_SIZE)    \
    X(CURVE_OPACITY,         202, TEXT,     "",           "筆圧曲線 濃度",        "prs curve opacity",         0,   256,        RAW,         BAR_DEFAULT,            PRS_OPACITY) \
    X(CURVE_SUPPLEMENT,      203, TEXT,     "",           "筆圧曲線 補充",        "prs curve supplement",      0,   256,        RAW,         BAR_DEFAULT,            SUPPLEMENT)  \
    X(CURVE_SUPPLEMENT_BACK, 204, TEXT,     "0 0 4096 0", "筆圧曲線 補充 背景色", "prs curve supplement back", 0,   256,        RAW,         BAR_DEFAULT,            ALWAYS)      \
    X(CURVE_ERASE,           205, TEXT,     "0 0 4096 0", "筆圧曲線 消去",        "prs curve erase",           0,   256,        RAW,         BAR_DEFAULT,            ALWAYS)
// clang-format on

#define QV_BRUSH_PARAM_CONSTANT(name, id, ...) constexpr int BP_##name = id;
QV_BRUSH_PARAMS(QV_BRUSH_PARAM_CONSTANT)
#undef QV_BRUSH_PARAM_CONSTANT

// Not a parameter: a notification with this id means that any parameter may have changed.
constexpr int BP_ALL = 999;

struct brush_param_row {
    int id;
    int storage;            // STORAGE_*
    double start;           // 0 for a text
    const char* start_text; // the start of a text, nullptr for a number
    const char* japanese;
    const char* english;
    double minimum;
    double maximum; // brush_param_table::SIZE_LIMIT: the maximum brush size in force
    param_shown shown;
    int bar; // red | green << 8 | blue << 16
    param_enabled enabled;
};

// What the table's columns name, and the rows.
namespace brush_param_table {

constexpr double PI = 3.141592653589793;
constexpr double SIZE_LIMIT = -1.0;

constexpr int bar_rgb(int red, int green, int blue)
{
    return red | green << 8 | blue << 16;
}
constexpr int BAR_DEFAULT = bar_rgb(180, 180, 255);
constexpr int BAR_ROTATION = bar_rgb(240, 180, 120);

// The start column holds a number or a text.
constexpr double start_number(int value)
{
    return value;
}
constexpr double start_number(double value)
{
    return value;
}
constexpr double start_number(const char*)
{
    return 0.0;
}
constexpr const char* start_text(int)
{
    return nullptr;
}
constexpr const char* start_text(double)
{
    return nullptr;
}
constexpr const char* start_text(const char* text)
{
    return text;
}

#define QV_BRUSH_PARAM_ROW(name, id, storage, start, japanese, english, minimum, maximum, shown, bar, enabled)  \
    {id,      STORAGE_##storage, start_number(start), start_text(start), japanese, english, minimum, maximum, \
     param_shown::shown, bar, param_enabled::enabled},
inline constexpr brush_param_row BRUSH_PARAM_ROWS[] = {QV_BRUSH_PARAMS(QV_BRUSH_PARAM_ROW)};
#undef QV_BRUSH_PARAM_ROW

} // namespace brush_param_table

using brush_param_table::BRUSH_PARAM_ROWS;

// Whether a parameter of that storage lives in a slot (and is registered with that kind).
constexpr bool is_slot_storage(int storage)
{
    return storage == STORAGE_UNSIGNED || storage == STORAGE_SIGNED || storage == STORAGE_REAL;
}

// The row of the id, null for an id the table does not hold.
constexpr const brush_param_row* find_brush_param(int id)
{
    for (const brush_param_row& row : BRUSH_PARAM_ROWS)
        if (row.id == id)
            return &row;
    return nullptr;
}

namespace brush_param_table {

// One past the highest slot id.
constexpr int slot_count()
{
    int count = 0;
    for (const brush_param_row& row : BRUSH_PARAM_ROWS)
        if (is_slot_storage(row.storage) && row.id >= count)
            count = row.id + 1;
    return count;
}

constexpr int count_of(int storage)
{
    int count = 0;
    for (const brush_param_row& row : BRUSH_PARAM_ROWS)
        count += row.storage == storage ? 1 : 0;
    return count;
}

constexpr bool ids_are_unique()
{
    for (const brush_param_row& row : BRUSH_PARAM_ROWS)
        if (find_brush_param(row.id) != &row || row.id < 0 || row.id == BP_ALL)
            return false;
    return true;
}

// The k-th text row has the id first + k.
constexpr bool texts_follow_each_other(int first)
{
    int next = first;
    for (const brush_param_row& row : BRUSH_PARAM_ROWS)
        if (row.storage == STORAGE_TEXT && row.id != next++)
            return false;
    return true;
}

} // namespace brush_param_table

// Ids below BRUSH_SLOTS own one slot of the brush's slot array.
constexpr int BRUSH_SLOTS = brush_param_table::slot_count();
// The pressure curves, BP_CURVE_FIRST to BP_CURVE_LAST.
constexpr int BRUSH_CURVES = brush_param_table::count_of(STORAGE_TEXT);
constexpr int BP_CURVE_FIRST = BP_CURVE_SIZE;
constexpr int BP_CURVE_LAST = BP_CURVE_FIRST + BRUSH_CURVES - 1;

static_assert(brush_param_table::ids_are_unique(), "a brush parameter id is listed twice, negative or 999");
static_assert(brush_param_table::texts_follow_each_other(BP_CURVE_FIRST),
              "the pressure curves' ids must follow each other in the table's order");
static_assert(BP_CURVE_FIRST >= BRUSH_SLOTS, "a pressure curve's id lies among the slots");

// A new brush's value of a numeric parameter, its text for a text parameter.
constexpr double brush_param_start(int id)
{
    return find_brush_param(id) ? find_brush_param(id)->start : 0.0;
}
constexpr const char* brush_param_start_text(int id)
{
    return find_brush_param(id) ? find_brush_param(id)->start_text : nullptr;
}

} // namespace paint
