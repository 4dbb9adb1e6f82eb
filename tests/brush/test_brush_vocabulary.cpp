// How brush parameters are presented: captions, ranges, display scales, bar colours and the
// rules that enable their controls.
#include "brush/brush.h"
#include "brush/brush_vocabulary.h"
#include "brush/library_pictures.h"
#include "foundation/params.h"

#include <gtest/gtest.h>

using namespace paint;

TEST(BrushVocabulary, UnknownIdsGiveTheDefaults)
{
    // The ids cover zero, a negative, gaps between known ids and values past them. An unknown id
    // must give usable defaults and an enabled control, never a failure.
    for (int id : {0, 7, 8, 9, 10, 19, 20, 47, 100, 999, -1, 206}) {
        EXPECT_EQ(brush_param_name(id), "") << id;
        EXPECT_EQ(brush_param_min(id), 0.0) << id;
        EXPECT_EQ(brush_param_max(id), 256.0) << id;
        EXPECT_EQ(brush_param_display_scale(id), 256.0) << id;
        const Rgb c = brush_param_color(id);
        EXPECT_EQ(c.r, 180);
        EXPECT_EQ(c.g, 180);
        EXPECT_EQ(c.b, 255);
        // The same colour as above with red in the lowest byte: 180 + 180 * 256 + 255 * 65536 =
        // 16757940.
        EXPECT_EQ(brush_param_color_packed(id), 16757940) << id;
        c_brush brush;
        EXPECT_TRUE(brush.is_param_enabled(id)) << id;
    }
}

TEST(BrushVocabulary, RangesScalesAndCaptions)
{
    // Rows with 16757940 are known ids that still have the default bar colour; the others spell
    // out red, green and blue from the low byte up. Id 21 matches the defaults in every column,
    // though its control has a rule of its own, tested further down.
    struct Case {
        int id;
        const char* caption;
        double min, max, scale;
        int packed;
    } cases[] = {
        {2, "濃度", 0, 256, 100, 220 | 180 << 8 | 180 << 16},
        {3, "間隔", 0.7, 512, 200, 180 | 220 << 8 | 180 << 16},
        {16, "補正", 1, 15, 15, 16757940},
        {17, "ぼかし", 0, 256, 256, 16757940},
        {18, "ぼかし", 0, 256, 100, 16757940},
        {21, "", 0, 256, 256, 16757940},
        {27, "回転 ﾗﾝﾀﾞﾑ", 0, 360, 360, 240 | 180 << 8 | 120 << 16},
        {36, "格子 吸着", 0, 1, 100, 16757940},
        {37, "境界 幅", 1, 100, 100, 16757940},
        {50, "混α2", 0, 1024, 1024, 16757940},
        {52, "混色 ﾚｲﾔｰ", 0, 256, 100, 160 | 250 << 8 | 250 << 16},
        {56, "回転 sin", 0, 3.141592653589793, 3.141592653589793, 16757940},
        {204, "筆圧曲線 補充 背景色", 0, 256, 256, 16757940},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(brush_param_name(c.id), c.caption);
        EXPECT_EQ(brush_param_min(c.id), c.min);
        EXPECT_EQ(brush_param_max(c.id), c.max);
        EXPECT_EQ(brush_param_display_scale(c.id), c.scale);
        EXPECT_EQ(brush_param_color_packed(c.id), c.packed);
    }
    // The shown number is raw x scale / max: spacing 256 shows 100, its maximum 200, opacity
    // 256 shows 100.
    EXPECT_EQ(256 * brush_param_display_scale(3) / brush_param_max(3), 100.0);
    EXPECT_EQ(512 * brush_param_display_scale(3) / brush_param_max(3), 200.0);
    EXPECT_EQ(256 * brush_param_display_scale(2) / brush_param_max(2), 100.0);

    // English captions only under the English-names flag; some ids have only Japanese ones.
    ui_english_names = true;
    EXPECT_EQ(brush_param_name(2), "opacity");
    EXPECT_EQ(brush_param_name(37), "border");
    EXPECT_EQ(brush_param_name(38), "border");
    // For these ids the caption is read with the flag on and again with it off, and both must
    // agree. The flag goes back on for the next id.
    for (int id : {12, 23, 30, 34, 36}) {
        const std::string en = brush_param_name(id);
        ui_english_names = false;
        EXPECT_EQ(brush_param_name(id), en) << id;
        ui_english_names = true;
    }
    // The flag is a global, so leaving it on would give later tests English captions.
    ui_english_names = false;
}

TEST(BrushVocabulary, SizeRunsToTheMaximumInForce)
{
    // The maximum is a global shared with other tests, so it is saved here and put back below. The
    // last check shows that the range is read from it at each call: it follows the restored value
    // at once.
    const double saved = max_brush_size_in_force;
    max_brush_size_in_force = 800;
    EXPECT_EQ(brush_param_min(1), 0.5);
    EXPECT_EQ(brush_param_max(1), 800.0);
    EXPECT_EQ(brush_param_display_scale(1), 800.0);
    EXPECT_EQ(brush_param_name(1), "ｻｲｽﾞ");
    max_brush_size_in_force = saved;
    EXPECT_EQ(brush_param_max(1), saved);
}

TEST(BrushVocabulary, EnablingRulesReadTheBrush)
{
    c_brush brush;
    // Border width and density: only with the border blend, by either name.
    for (const char* blend : {"border", "境界"}) {
        brush.set_blend_name(blend, false);
        EXPECT_TRUE(brush.is_param_enabled(37)) << blend;
        EXPECT_TRUE(brush.is_param_enabled(38)) << blend;
    }
    // "Border" differs from the accepted name only in its capital, so the match is case-sensitive.
    for (const char* blend : {"通常", "乗算", "Border"}) {
        brush.set_blend_name(blend, false);
        EXPECT_FALSE(brush.is_param_enabled(37)) << blend;
        EXPECT_FALSE(brush.is_param_enabled(38)) << blend;
    }
    // Pressure bits enable their minimum and their curve together.
    struct Case {
        // Bit 0 stands for size and enables 28 and 201; bit 1 stands for opacity and enables 29
        // and 202. The value 3 sets both, which shows that the bits are tested separately and not
        // as whole values.
        int flags;
        bool size, opacity;
    } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}};
    for (const Case& c : cases) {
        brush.pressure_flags = c.flags;
        EXPECT_EQ(brush.is_param_enabled(28), c.size) << c.flags;
        EXPECT_EQ(brush.is_param_enabled(201), c.size) << c.flags;
        EXPECT_EQ(brush.is_param_enabled(29), c.opacity) << c.flags;
        EXPECT_EQ(brush.is_param_enabled(202), c.opacity) << c.flags;
    }
    // Switches held in other slots.
    struct Switch {
        // Slot 25 governs three controls, the other slots one each. Every row first sets its own
        // slot to 0, so what an earlier row left behind does not matter.
        int slot, enabled_id;
    } switches[] = {{25, 27}, {25, 31}, {25, 32}, {34, 45}, {41, 203}, {50, 49}};
    for (const Switch& s : switches) {
        brush.param_slots[s.slot].i = 0;
        EXPECT_FALSE(brush.is_param_enabled(s.enabled_id)) << s.enabled_id;
        // Using 2 instead of 1 shows that a switch is on for a value other than 1 as well.
        brush.param_slots[s.slot].i = 2;
        EXPECT_TRUE(brush.is_param_enabled(s.enabled_id)) << s.enabled_id;
    }
    // Texture controls need a texture.
    c_texture_bitmap texture;
    // The texture object is left as constructed, with no bitmaps given to it: the rule depends on
    // the pointer being set, not on what the texture holds.
    for (int id : {6, 21, 30}) {
        brush.texture = nullptr;
        EXPECT_FALSE(brush.is_param_enabled(id)) << id;
        brush.texture = &texture;
        EXPECT_TRUE(brush.is_param_enabled(id)) << id;
    }
}
