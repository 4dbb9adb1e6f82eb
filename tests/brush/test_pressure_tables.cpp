// Pressure curve tables: the engine's reload through the per-curve caches (builds and copies,
// eviction of the least recently used text, clamping of overshooting splines, the empty text
// as the identity) and the pressure size.
#include "brush/pressure_tables.h"
#include "foundation/spline.h"
#include "tests/brush/engine_test_util.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace paint;

namespace {

// The copy is independent of the engine's table, so a result taken here keeps its values while
// later reloads load other curves, and two loads can be compared whole.
std::vector<std::uint16_t> table_of(const BrushEngine& e, int curve)
{
    const std::uint16_t* t = e.pressure_table(curve);
    return std::vector<std::uint16_t>(t, t + PRESSURE_ENTRIES);
}

// The table the text should give, straight from the spline.
std::vector<std::uint16_t> expected_table(const std::string& text)
{
    // The spline comes back as an owning raw pointer, released here by the unique_ptr. It is
    // dereferenced without a check, so pass only text that gives a spline.
    std::unique_ptr<c_spline> s(string_to_spline(text));
    std::vector<std::uint16_t> out(PRESSURE_ENTRIES);
    for (int j = 0; j < PRESSURE_ENTRIES; ++j) {
        double v = s->value(j / 4096.0);
        // Clamping has to come before the cast, because converting a negative double to an
        // unsigned integer is undefined and a value above 1 would give an entry above 4096.
        v = v < 0 ? 0 : v > 1 ? 1 : v;
        // The cast truncates rather than rounds: 0.3 gives 1228.8 and is stored as 1228. The tests
        // compare entries exactly, so rounding here would make them fail.
        out[static_cast<size_t>(j)] = static_cast<std::uint16_t>(v * 4096.0);
    }
    return out;
}

} // namespace

TEST(PressureTables, StartContentsAndDefaultBrush)
{
    qvtest::EngineRig rig;
    BrushEngine& e = *rig.engine;
    EXPECT_EQ(e.pressure_table(CURVE_SIZE)[1234], 1234);
    EXPECT_EQ(e.pressure_table(CURVE_ERASE)[4096], 0);
    // Without an operation brush nothing is loaded.
    e.reload_pressure_curves();
    EXPECT_EQ(e.curve_cache(CURVE_ERASE).builds, 0);
    // A default brush rebuilds only 204 and 205, to the same all-zero content.
    e.set_operation_brush(&rig.brush);
    e.reload_pressure_curves();
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(e.curve_cache(c).builds, 0) << c;
    EXPECT_EQ(e.curve_cache(CURVE_SUPPLEMENT_BACK).builds, 1);
    EXPECT_EQ(e.curve_cache(CURVE_ERASE).builds, 1);
    EXPECT_EQ(table_of(e, CURVE_ERASE), std::vector<std::uint16_t>(PRESSURE_ENTRIES, 0));
}

TEST(PressureTables, SwitchingBrushesBuildsOnceThenCopies)
{
    qvtest::EngineRig rig;
    BrushEngine& e = *rig.engine;
    c_brush a, b;
    // The text is a list of x y pairs in 4096ths, so this curve runs through (0, 0), about (0.5,
    // 0.73) and (1, 1).
    a.set_string_param(201, "0 0 2048 3000 4096 4096");
    b.set_string_param(201, "0 1000 4096 2000");
    e.set_operation_brush(&a);
    e.reload_pressure_curves();
    const std::vector<std::uint16_t> first_a = table_of(e, CURVE_SIZE);
    EXPECT_EQ(first_a, expected_table(a.get_string_param(201)));
    e.set_operation_brush(&b);
    e.reload_pressure_curves();
    const std::vector<std::uint16_t> first_b = table_of(e, CURVE_SIZE);
    EXPECT_EQ(first_b, expected_table(b.get_string_param(201)));
    EXPECT_EQ(e.curve_cache(CURVE_SIZE).builds, 2);
    // Each reload asks for the text that is not currently loaded, so all ten have to replace the
    // table, yet the build count must stay at 2.
    for (int i = 0; i < 5; ++i) {
        e.set_operation_brush(&a);
        e.reload_pressure_curves();
        ASSERT_EQ(table_of(e, CURVE_SIZE), first_a);
        e.set_operation_brush(&b);
        e.reload_pressure_curves();
        ASSERT_EQ(table_of(e, CURVE_SIZE), first_b);
    }
    EXPECT_EQ(e.curve_cache(CURVE_SIZE).builds, 2);
    // The same text again is no change at all.
    e.reload_pressure_curves();
    EXPECT_EQ(e.curve_cache(CURVE_SIZE).builds, 2);
}

TEST(PressureTables, IdleUpdateFollowsAnEditedCurve)
{
    qvtest::EngineRig rig;
    qvtest::EngineDoc doc(64, 64);
    BrushEngine& e = *rig.engine;
    e.begin_paint(&doc.pic, nullptr, 2);
    e.end_paint();
    // The curve editor changes the last operation brush's size curve between operations.
    rig.brush.set_string_param(201, "0 4096 4096 4096");
    // Editing the brush's text does not touch the engine's table by itself; entry 0 keeps its old
    // value until the idle update runs.
    EXPECT_EQ(e.pressure_table(CURVE_SIZE)[0], 0);
    int budget = 50;
    bool done = true;
    e.idle_update(&budget, &done);
    EXPECT_EQ(e.pressure_table(CURVE_SIZE)[0], 4096);
}

TEST(PressureTables, TwentyOneTextsEvictTheOldest)
{
    c_prs_table_cache_list list;
    c_prs_table table;
    // Only the middle point's height varies, from 0 for text 0 to 2000 for text 20, which makes 21
    // distinct keys.
    auto text = [](int i) { return "0 0 2048 " + std::to_string(100 * i) + " 4096 4096"; };
    for (int i = 0; i < 21; ++i)
        load_pressure_curve(table, text(i), list);
    EXPECT_EQ(list.builds, 21);
    EXPECT_EQ(list.records.size(), PRESSURE_CACHE_RECORDS);
    // The back of the list holds the most recently used record, and eviction takes the least
    // recent one.
    EXPECT_EQ(list.records.back()->key, text(20));
    // Text 1 is still cached and becomes the most recent; text 0 was evicted.
    load_pressure_curve(table, text(1), list);
    EXPECT_EQ(list.builds, 21);
    EXPECT_EQ(list.records.back()->key, text(1));
    // After the hit on text 1 the order is 2, 3, ... 20, 1, so this miss pushes out text 2 and not
    // text 1.
    load_pressure_curve(table, text(0), list);
    EXPECT_EQ(list.builds, 22);
    EXPECT_EQ(std::vector<std::uint16_t>(table.v, table.v + PRESSURE_ENTRIES), expected_table(text(0)));
    // That build evicted text 2, the least recent now.
    load_pressure_curve(table, text(2), list);
    EXPECT_EQ(list.builds, 23);
}

TEST(PressureTables, OvershootClampsAndDamagedTextIsIdentity)
{
    c_prs_table_cache_list list;
    c_prs_table table;
    // Through (0.5, 1) and (0.75, 0): the spline leaves 0 .. 1 on both sides.
    load_pressure_curve(table, "0 0 2048 4096 3072 0 4096 4096", list);
    bool saw_top = false, saw_bottom = false;
    for (int j = 0; j < PRESSURE_ENTRIES; ++j) {
        ASSERT_LE(table.v[j], 4096);
        saw_top = saw_top || table.v[j] == 4096;
        // The curve starts at 0, so the low entries would meet this condition without any dip;
        // only those past the peak at 2048 count.
        saw_bottom = saw_bottom || (j > 2048 && table.v[j] == 0);
    }
    EXPECT_TRUE(saw_top);
    EXPECT_TRUE(saw_bottom);
    // The table still holds the overshooting curve, so the identity has to be written over it.
    load_pressure_curve(table, "12 abc", list);
    EXPECT_EQ(table.v[0], 0);
    EXPECT_EQ(table.v[1000], 1000);
    EXPECT_EQ(table.v[4096], 4096);
}

TEST(PressureTables, EmptyEraseTextAfterAnotherIsIdentity)
{
    qvtest::EngineRig rig;
    BrushEngine& e = *rig.engine;
    c_brush a, b;
    a.set_string_param(205, "0 2000 4096 2000");
    b.set_string_param(205, "");
    e.set_operation_brush(&a);
    e.reload_pressure_curves();
    // A flat curve at 2000 is loaded first, so entries left over from it would show as 2000
    // instead of their own index below.
    EXPECT_EQ(e.pressure_table(CURVE_ERASE)[100], 2000);
    e.set_operation_brush(&b);
    e.reload_pressure_curves();
    for (int j : {0, 1, 777, 4095, 4096})
        EXPECT_EQ(e.pressure_table(CURVE_ERASE)[j], j);
}

// The expected sizes follow size x (min% + (1 - min%) x value / 4096): size 20, value 2048 and min
// 50 give 20 x (0.5 + 0.5 x 0.5) = 15. Without the tiny flag the result is raised to at least 0.5,
// so 0.3 at full pressure becomes 0.5; with it, a size of 0 is kept.
TEST(PressureTables, PressureSize)
{
    const struct {
        double size, value, min;
        bool tiny;
        double expected;
    } cases[] = {
        {20, 0, 100, false, 20},   {20, 4096, 100, false, 20}, {20, 1234, 100, true, 20},
        {20, 0, 0, false, 0.5},    {20, 0, 0, true, 0},        {20, 2048, 0, false, 10},
        {20, 2048, 50, false, 15}, {0.3, 4096, 0, false, 0.5}, {10, 4096, 0, false, 10},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(pressure_size(c.size, c.value, c.min, c.tiny), c.expected)
            << c.size << " " << c.value << " " << c.min << " " << c.tiny;
}
