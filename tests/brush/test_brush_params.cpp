// The brush's parameters: the registry, reading and writing by id, the setters and their
// notifications, copies, the current brush and the tool brushes, the library look-ups and
// the brush sets.
#include "brush/brush.h"
#include "brush/brush_engine.h"
#include "brush/brush_mgr.h"
#include "brush/brush_set.h"
#include "brush/brush_vocabulary.h"
#include "brush/library_pictures.h"
#include "brush/paint_kernels.h"
#include "tests/brush/brush_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace paint;
using qvtest::BrushEvent;
using qvtest::BrushLog;
using qvtest::param_ids;

namespace {

// Runs the callable and hands back the text it threw, or an empty string when it returns normally.
// Only a thrown C string is caught, so an exception of another type leaves here and fails the
// test.
std::string thrown(const std::function<void()>& f)
{
    try {
        f();
    } catch (const char* text) {
        return text;
    }
    return "";
}

// Fixture that puts a listener on a fresh manager, so each test can check which notifications a
// call sent and in what order. The listener is added once all members exist and removed in the
// destructor body, before they are destroyed, so the manager is not left holding a dead listener.
class BrushParams : public ::testing::Test {
protected:
    BrushParams() : log_ui(&log) { mgr.add_ui(&log_ui); }
    ~BrushParams() override { mgr.remove_ui(&log_ui); }

    // Declared before the manager so that it is destroyed after it: the manager takes itself off
    // the application's listener list when it dies, and that application lives in here.
    qvtest::BrushFolder folder;
    c_brush_mgr mgr;
    // Events pile up here through log_ui, which keeps this vector's address. Tests clear it
    // between steps so that an expected list covers just the calls made since.
    std::vector<BrushEvent> log;
    BrushLog log_ui;
};

} // namespace

TEST_F(BrushParams, RegistryHoldsTheParametersInTheirOrderAndStorage)
{
    const int order[] = {2,  48, 6,  4,  13, 52, 53, 54, 55, 5,  14, 49, 50, 51, 18, 17, 16,
                         12, 3,  21, 22, 23, 24, 25, 31, 28, 26, 27, 29, 30, 33, 32, 34, 35,
                         36, 37, 38, 60, 61, 39, 40, 41, 42, 43, 44, 45, 46, 56, 57, 58, 59};
    // Fatal on purpose: the loop below indexes 51 entries and must not run on a shorter registry.
    ASSERT_EQ(mgr.params().size(), 51);
    for (int i = 0; i < 51; ++i)
        EXPECT_EQ(mgr.params()[i]->id, order[i]) << i;
    // The storage of every id, as the parameter vocabulary groups them.
    const std::set<int> unsigned_ids = {2, 4, 5, 6, 13, 14, 48, 52, 53, 54, 55};
    const std::set<int> real_ids = {3, 24, 26, 27, 28, 29, 31, 32, 35, 36, 37, 56, 57, 58, 59, 60, 61};
    for (int i = 0; i < mgr.params().size(); ++i) {
        const c_brush_param_info* p = mgr.params()[i];
        // Works out the expected storage kind from the two sets: 0 for unsigned, 3 for real, and 1
        // for an id in neither. Id 2 gives 0, id 3 gives 3 and id 25 gives 1.
        const int kind = unsigned_ids.count(p->id) ? 0 : real_ids.count(p->id) ? 3 : 1;
        EXPECT_EQ(p->kind, kind) << p->id;
        // Compares pointers, so the look-up has to return the registry's own entry and not an
        // equal copy.
        EXPECT_EQ(mgr.find_param(p->id), p);
    }
    ASSERT_EQ(mgr.string_params().size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(mgr.string_params()[i]->id, 201 + i);
    // Ids outside the numeric registry give null. Some can still be read: 1, 11 and 15 live in
    // brush fields, 98 and 99 are views of the pressure flags, and 201 belongs to the string
    // registry.
    for (int own : {0, 1, 7, 8, 9, 10, 11, 15, 19, 20, 47, 98, 99, 201})
        EXPECT_EQ(mgr.find_param(own), nullptr) << own;
    EXPECT_EQ(mgr.find_string_param(8), nullptr);
    EXPECT_EQ(mgr.find_string_param(204)->id, 204);
}

TEST_F(BrushParams, GetParamReadsTheRegisteredStorageAndTheOwnFields)
{
    c_brush brush;
    // Id 10 is the pressure mode, which has no numeric value as a whole; its two bits are read
    // through 99 and 98. Id 201 is a string parameter, so it throws as well.
    EXPECT_EQ(thrown([&] { mgr.get_param(&brush, 10); }), "error");
    EXPECT_EQ(thrown([&] { mgr.get_param(&brush, 201); }), "error");
    EXPECT_EQ(mgr.get_param(&brush, 2), 32.0);
    EXPECT_EQ(mgr.get_param(&brush, 3), 20.0);
    EXPECT_EQ(mgr.get_param(&brush, 38), 140.0);
    EXPECT_EQ(mgr.get_param(&brush, 1), 5.0);
    EXPECT_EQ(mgr.get_param(&brush, 11), 1.0);
    EXPECT_EQ(mgr.get_param(&brush, 15), 1.0);
    // Ids without a start value of their own start at 0.
    for (int id : {25, 60, 61})
        EXPECT_EQ(mgr.get_param(&brush, id), 0.0) << id;
    // Id 98 returns the bit in place, 2, and not a plain 1, while id 99 returns 1. With flags 3
    // the pair reads 1 and 2.
    struct Case {
        int flags;
        double size_bit, opacity_bit;
    } cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 2}, {3, 1, 2}};
    for (const Case& c : cases) {
        brush.pressure_flags = c.flags;
        EXPECT_EQ(mgr.get_param(&brush, 99), c.size_bit) << c.flags;
        EXPECT_EQ(mgr.get_param(&brush, 98), c.opacity_bit) << c.flags;
    }
}

TEST_F(BrushParams, SetParamWritesEveryStorageOfTheSlotAndNotifies)
{
    c_brush brush;
    // Any non-zero value sets the bit, and the test is made on the real number: 0.5 would be 0
    // after truncation, yet flag 1 is set.
    mgr.set_param(&brush, 99, 0.5);
    EXPECT_EQ(brush.pressure_flags, 1);
    mgr.set_param(&brush, 98, 1);
    EXPECT_EQ(brush.pressure_flags, 3);
    // Each id touches its own bit only: clearing 99 takes the flags from 3 to 2 and leaves the
    // opacity bit standing.
    mgr.set_param(&brush, 99, 0);
    EXPECT_EQ(brush.pressure_flags, 2);
    // Writes through 98 and 99 are silent, unlike the writes that follow.
    EXPECT_TRUE(log.empty());

    // The size goes through its own setter, which bounds it, and lives in its field alone.
    mgr.set_param(&brush, 1, 1000.0);
    EXPECT_EQ(brush.size, 400.0);
    EXPECT_EQ(mgr.get_param(&brush, 1), 400.0);
    // The lower bound is 0.1, so a zero or negative size cannot reach the brush.
    mgr.set_param(&brush, 1, -3.0);
    EXPECT_EQ(brush.size, 0.1);
    EXPECT_EQ(param_ids(log), (std::vector<int>{1, 1}));

    log.clear();
    // One write fills all three members of the slot: the real one keeps 12.7 while both integer
    // ones truncate to 12. Code reading any of them therefore sees the new value.
    mgr.set_param(&brush, 3, 12.7);
    EXPECT_EQ(brush.param_slots[3].d, 12.7);
    EXPECT_EQ(brush.param_slots[3].u, 12u);
    EXPECT_EQ(brush.param_slots[3].i, 12);
    EXPECT_EQ(param_ids(log), std::vector<int>{3});

    // A negative value wraps around in the unsigned storage.
    mgr.set_param(&brush, 2, -1.0);
    EXPECT_EQ(brush.param_slots[2].u, 4294967295u);
    EXPECT_EQ(brush.param_slots[2].i, -1);
    // The read goes through the registered kind. Id 2 is unsigned, so the -1 written above comes
    // back as 2^32 - 1.
    EXPECT_EQ(mgr.get_param(&brush, 2), 4294967295.0);
    // Values past every integer range stay defined.
    mgr.set_param(&brush, 4, 1e30);
    // The signed member saturates at 2^31 - 1. A bare cast of 1e30 to int would be undefined
    // behaviour in C++, so the conversion has to clamp first.
    EXPECT_EQ(brush.param_slots[4].i, 2147483647);

    log.clear();
    brush.set_blend_name("乗算", false);
    // 5.9 truncates to mix mode 5. With the multiply blend already set, that mode moves the dab
    // kernel to the mixing variant, while the fill kernel depends on the blend name and stays as
    // it was.
    mgr.set_param(&brush, 15, 5.9);
    EXPECT_EQ(brush.mix_mode, 5);
    EXPECT_EQ(brush.dab_kernel, kernel_mix_multiply);
    EXPECT_EQ(brush.fill_kernel, kernel_multiply);
    // A single write of 15 is heard twice, whereas the writes of 1 and 3 above are heard once
    // each. Listeners must put up with the repeat.
    EXPECT_EQ(param_ids(log), (std::vector<int>{15, 15}));

    mgr.set_param(&brush, 11, 0.0);
    EXPECT_EQ(brush.antialias, 0);
    // The fields of their own are the only storage of 1, 11 and 15.
    for (int own : {1, 11, 15}) {
        EXPECT_EQ(brush.param_slots[own].d, 0.0) << own;
        EXPECT_EQ(brush.param_slots[own].u, 0u) << own;
        EXPECT_EQ(brush.param_slots[own].i, 0) << own;
    }
    mgr.set_param(nullptr, 2, 5); // nothing
    mgr.set_string_param(&brush, 201, "0 0 4096 4096");
    EXPECT_EQ(brush.curves[0], "0 0 4096 4096");
    // String writes are announced under their own id, just as numeric ones are.
    EXPECT_EQ(param_ids(log).back(), 201);
    EXPECT_EQ(mgr.get_string_param(nullptr, 201), "");
}

TEST_F(BrushParams, SizeIsBoundedByTheMaximumInForceSinceStartUp)
{
    c_brush brush;
    brush.set_size(0.0);
    EXPECT_EQ(brush.size, 0.1);
    brush.set_size(1000.0);
    EXPECT_EQ(brush.size, 400.0);
    EXPECT_EQ(param_ids(log), (std::vector<int>{1, 1}));
    // Setting the size it already has adds no third event.
    brush.set_size(400.0);
    EXPECT_EQ(param_ids(log).size(), 2u);

    // Raising the setting while the program runs does not let sizes past the buffers.
    prm::max_brush_size = 800;
    brush.set_size(700.0);
    EXPECT_EQ(brush.size, 400.0);
    // The reported maximum follows the limit in force as well, so it agrees with what the setter
    // accepts.
    EXPECT_EQ(brush_param_max(1), 400.0);

    // Only this variable moves the bound. Once it is 800, a size of 700 passes unchanged and 1e9
    // is cut to 800.
    max_brush_size_in_force = 800;
    brush.set_size(700.0);
    EXPECT_EQ(brush.size, 700.0);
    brush.set_size(1e9);
    EXPECT_EQ(brush.size, 800.0);
}

TEST_F(BrushParams, PressureModeNamesRoundTrip)
{
    struct Case {
        const char* name;
        int flags;
    } cases[] = {{"なし", 0}, {"ｻｲｽﾞ", 1}, {"濃度", 2}, {"ｻｲｽﾞ+濃度", 3}};
    c_brush brush;
    for (const Case& c : cases) {
        brush.set_pressure_mode(c.name);
        EXPECT_EQ(brush.pressure_flags, c.flags) << c.name;
        EXPECT_EQ(brush.pressure_mode_name(), c.name);
    }
    log.clear();
    // A name that matches none of the four exactly falls back to flags 3, even the two known words
    // in reverse order.
    for (const char* other : {"size", "", "濃度+ｻｲｽﾞ"}) {
        brush.set_pressure_mode(other);
        EXPECT_EQ(brush.pressure_flags, 3) << other;
    }
    // The flags were already 3 from the last case, yet three events arrive: this setter notifies
    // without looking for a change.
    EXPECT_EQ(param_ids(log), (std::vector<int>{10, 10, 10}));
}

TEST_F(BrushParams, SettersNotifyOnlyOnChangeAndWhenAsked)
{
    c_brush brush;
    // These four calls repeat the values a fresh brush starts with, which is why the log stays
    // empty.
    brush.set_antialias(true);
    brush.set_mix_mode(1);
    brush.set_curve_interpolation(true);
    brush.set_int_slot(2, 32);
    EXPECT_TRUE(log.empty());
    brush.set_antialias(false);
    brush.set_mix_mode(2);
    brush.set_curve_interpolation(false);
    brush.set_int_slot(2, 64);
    // The start value again, but the blend name setter announces it all the same, so 8 ends the
    // expected list.
    brush.set_blend_name("通常");
    EXPECT_EQ(param_ids(log), (std::vector<int>{11, 15, 12, 2, 8}));
    log.clear();
    // The second argument set to false silences the notification only; the value is still stored,
    // as the size of 9 at the end shows.
    brush.set_antialias(true, false);
    brush.set_blend_name("乗算", false);
    brush.set_size(9, false);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(brush.param_slots[12].i, 0);
    EXPECT_EQ(brush.size, 9.0);
}

TEST_F(BrushParams, StringParametersAndKernels)
{
    c_brush brush;
    EXPECT_EQ(brush.get_string_param(7), "");
    EXPECT_EQ(brush.get_string_param(8), "通常");
    EXPECT_EQ(brush.get_string_param(201), "");
    // Curves 204 and 205 start with a text of their own, unlike 201, which starts empty. Code that
    // resets a brush has to tell the two groups apart.
    EXPECT_EQ(brush.get_string_param(204), "0 0 4096 0");
    EXPECT_EQ(brush.get_string_param(205), "0 0 4096 0");
    // Having no tip has two spellings: a display word from one getter and an empty string from the
    // other. Texts meant for storage need the empty one.
    EXPECT_EQ(brush.tip_bitmap_name(), "なし");
    EXPECT_EQ(brush.tip_bitmap_name_or_empty(), "");
    EXPECT_EQ(brush.texture_name(), "なし");
    EXPECT_EQ(brush.texture_bitmap(), nullptr);

    brush.set_string_param(8, "乗算");
    EXPECT_EQ(brush.dab_kernel, kernel_multiply);
    EXPECT_EQ(brush.fill_kernel, kernel_multiply);
    EXPECT_EQ(param_ids(log), std::vector<int>{8});
    // Mix mode 5 changes the dab kernel alone. Under the starting mode both kernels were the plain
    // multiply.
    brush.set_mix_mode(5);
    EXPECT_EQ(brush.dab_kernel, kernel_mix_multiply);
    EXPECT_EQ(brush.fill_kernel, kernel_multiply);
    // Id 7 cannot be written as a string, and the call is dropped without an error. Id 202 lands
    // in curves[1], since the index is the id minus 201.
    brush.set_string_param(7, "ignored");
    brush.set_string_param(202, "1 2");
    EXPECT_EQ(brush.curves[1], "1 2");
}

TEST_F(BrushParams, CloneLeavesTheCurvesWhileCopyParamsTakesThem)
{
    mgr.add_tip_bitmap("a", folder.dir.program_path() + "\\a.bmp", "/");
    c_brush source;
    source.curves[0] = "0 0 2048 4096";
    source.tool_text = "消しゴム";
    source.name = "pen";
    source.tip = mgr.tips()[0];
    source.param_slots[25].i = 3;
    source.param_slots[40].d = 2.5; // a storage the registry does not use for 40
    // Size and blend name are set silently so that the empty log at the end speaks for the copying
    // calls alone.
    source.set_size(12, false);
    source.set_blend_name("スクリーン", false);

    // clone hands over a new object that the caller must delete, hence the unique_ptr. It carries
    // name, tip, slots and kernel, but the curve and the tool text come out empty.
    std::unique_ptr<c_brush> copy(source.clone());
    EXPECT_EQ(copy->curves[0], "");
    EXPECT_EQ(copy->tool_text, "");
    EXPECT_EQ(copy->name, "pen");
    EXPECT_EQ(copy->tip, source.tip);
    EXPECT_EQ(copy->param_slots[25].i, 3);
    EXPECT_EQ(copy->dab_kernel, kernel_screen);

    // copy_params draws the line elsewhere: the curves come across, while the target keeps its own
    // name and tool text.
    c_brush target;
    target.name = "mine";
    target.tool_text = "ブラシ";
    target.copy_params(source);
    EXPECT_EQ(target.curves[0], "0 0 2048 4096");
    EXPECT_EQ(target.name, "mine");
    EXPECT_EQ(target.tool_text, "ブラシ");
    EXPECT_EQ(target.param_slots[25].i, 3);
    EXPECT_EQ(target.param_slots[40].d, 2.5); // registered slots are copied whole
    EXPECT_EQ(target.size, 12.0);
    EXPECT_EQ(target.tip, source.tip);
    EXPECT_EQ(target.dab_kernel, kernel_screen);
    EXPECT_TRUE(log.empty());
}

TEST_F(BrushParams, AssignBindsTipAndTextureByNameAndNotifiesOnce)
{
    folder.write_picture("brush_bitmap/a.bmp");
    mgr.add_tip_bitmap("a", folder.dir.program_path() + "\\brush_bitmap\\a.bmp", "/");
    c_brush target;
    target.tip = mgr.tips()[0];
    c_custom_brush source;
    // No library entry has this name. The target already holds a tip, so the null afterwards shows
    // that assign clears the old tip when the look-up fails.
    source.bitmap_file = "missing";
    source.bitmap_folder = "/";
    source.param_slots[2].u = 99;
    source.set_mix_mode(5, false);
    source.set_blend_name("乗算", false);
    target.assign(source);
    EXPECT_EQ(target.tip, nullptr);
    EXPECT_EQ(target.param_slots[2].u, 99u);
    EXPECT_EQ(target.dab_kernel, kernel_mix_multiply);
    // The whole assignment is reported as the single id 999, not once per parameter, so a listener
    // has to refresh everything when it sees that id.
    EXPECT_EQ(param_ids(log), std::vector<int>{999});

    // A custom brush made from a brush names its tip and binds it again.
    target.tip = mgr.tips()[0];
    c_custom_brush stored;
    stored.assign_brush(&target);
    EXPECT_EQ(stored.bitmap_file, "a");
    EXPECT_EQ(stored.bitmap_folder, "/");
    // A brush without a texture is stored with an empty name, not with the display word for none.
    EXPECT_EQ(stored.texture_file, "");
    c_brush again;
    again.assign(stored);
    EXPECT_EQ(again.tip, mgr.tips()[0]);
    ASSERT_NE(again.tip->tip, nullptr); // its picture was loaded
}

TEST_F(BrushParams, TextureBitmapFollowsTheInvertSwitchAndTheLoadedPicture)
{
    folder.write_picture("texture/t.png", 40);
    mgr.add_texture("t", folder.dir.program_path() + "\\texture\\t.png", "/");
    // This entry is registered although no picture was written for it, which sets up the unloaded
    // case below.
    mgr.add_texture("gone", folder.dir.program_path() + "\\texture\\gone.png", "/");
    c_brush brush;
    brush.set_texture_by_name("t", "/");
    c_texture_bitmap* t = mgr.textures()[0];
    ASSERT_EQ(brush.texture, t);
    ASSERT_NE(t->bitmap, nullptr);
    EXPECT_EQ(brush.texture_bitmap(), t->inverted); // parameter 30 starts at 1
    brush.param_slots[30].i = 0;
    EXPECT_EQ(brush.texture_bitmap(), t->bitmap);
    // Parameter 6 is enabled only while a texture is set; it turns off once set_texture(nullptr)
    // runs below.
    EXPECT_TRUE(brush.is_param_enabled(6));

    brush.set_texture_by_name("gone", "/");
    EXPECT_EQ(brush.texture_name(), "gone");
    EXPECT_EQ(brush.texture_bitmap(), nullptr); // not loaded counts as none
    brush.set_texture(nullptr);
    EXPECT_FALSE(brush.is_param_enabled(6));
    // Each of the three texture changes reports id 7. The direct write to slot 30 in between
    // bypasses the setters and so leaves no event.
    EXPECT_EQ(param_ids(log), (std::vector<int>{7, 7, 7}));
}

TEST_F(BrushParams, LookupsPreferTheFolderThenTheName)
{
    mgr.add_tip_bitmap("tip", "p1", "/");
    mgr.add_tip_bitmap("tip", "p2", "A");
    mgr.add_tip_bitmap("other", "p3", "A");
    EXPECT_EQ(mgr.find_tip_bitmap("tip", "A")->path, "p2");
    // Folder "B" holds no such tip, so the search falls back to the name alone and returns the
    // first entry added, p1.
    EXPECT_EQ(mgr.find_tip_bitmap("tip", "B")->path, "p1");
    EXPECT_EQ(mgr.find_tip_bitmap("tip", "/")->path, "p1");
    EXPECT_EQ(mgr.find_tip_bitmap("none", "A"), nullptr);
    // Folders are listed once each: three tips share two folders.
    EXPECT_EQ(mgr.tip_folders().size(), 2);
    EXPECT_EQ(mgr.tip_folders().get(1), "A");
}

TEST_F(BrushParams, CurrentBrushFollowsTheToolAndHandsItsTipToTheEngine)
{
    folder.write_picture("brush_bitmap/a.bmp");
    mgr.load_library();
    ASSERT_EQ(folder.app.app_listeners.size(), 1u);
    // Reading the tool brushes picked every brush's kernels again.
    EXPECT_EQ(param_ids(log), std::vector<int>(8, 8));
    log.clear();
    // Shares the log with the fixture's listener but signs its events with 1, so the order in
    // which the two are told can be checked.
    BrushLog second_ui(&log, 1);
    mgr.add_ui(&second_ui);
    // Has to exist before the tool changes, because the tip it reports below reaches it through
    // that change.
    BrushEngine engine;

    c_brush* brush = mgr.get_current_brush();
    ASSERT_EQ(brush, mgr.tool_brush_at(0));
    EXPECT_EQ(current_brush(), brush);
    // The application reports the eraser.
    folder.app.app_listeners[0]->on_tool_changed(3);
    c_brush* eraser = mgr.tool_brush(3);
    ASSERT_EQ(mgr.get_current_brush(), eraser);
    ASSERT_EQ(log.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(log[i].what, "switch");
        EXPECT_EQ(log[i].brush, eraser);
        EXPECT_EQ(log[i].old, brush);
        EXPECT_EQ(log[i].listener, i); // registration order
    }
    ASSERT_NE(eraser->tip, nullptr);
    ASSERT_NE(eraser->tip->tip, nullptr);
    EXPECT_EQ(engine.tip_bitmap(), eraser->tip->tip);

    log.clear();
    // Three requests that must change nothing and stay silent: a tool number that selects no
    // brush, the brush that is already current, and null.
    select_tool_brush(9);
    mgr.set_current_brush(eraser, true);
    mgr.set_current_brush(nullptr, true);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(mgr.get_current_brush(), eraser);
    EXPECT_EQ(mgr.tool_brush(4), nullptr);
    // tool_brush takes a tool id and tool_brush_at a position, and the two differ: id 33 sits at
    // position 5. Positions end at 7.
    EXPECT_EQ(mgr.tool_brush(33), mgr.tool_brush_at(5));
    EXPECT_EQ(mgr.tool_brush_at(8), nullptr);

    // The current brush's parameters through the free functions.
    set_brush_param(2, 77);
    EXPECT_EQ(get_brush_param(2), 77.0);
    set_brush_flag(12, false);
    EXPECT_FALSE(get_brush_flag(12));
    set_brush_string_param(203, "1 1");
    EXPECT_EQ(get_brush_string_param(203), "1 1");
    // Each id shows up twice because both listeners write to the same log.
    EXPECT_EQ(param_ids(log), (std::vector<int>{2, 2, 12, 12, 203, 203}));
    // The manager belongs to the fixture and outlives this local listener, so it must be taken off
    // before the test returns.
    mgr.remove_ui(&second_ui);
}

TEST(BrushWithoutManager, FreeFunctionsGiveTheirEmptyResults)
{
    // A plain TEST is used because the fixture would create a manager. The fatal check stops the
    // test if one is still registered.
    ASSERT_EQ(get_brush_mgr(), nullptr);
    EXPECT_EQ(current_brush(), nullptr);
    EXPECT_EQ(get_brush_param(2), 0.0);
    EXPECT_EQ(get_brush_string_param(204), "");
    // Without a manager a flag reads as true, while a number reads as 0 and a string as empty.
    EXPECT_TRUE(get_brush_flag(11));
    set_brush_param(2, 5);
    select_tool_brush(3);
    c_brush brush;
    brush.set_size(50);
    EXPECT_EQ(brush.size, 50.0);
    brush.set_tip_bitmap_by_name("a", "/");
    EXPECT_EQ(brush.tip, nullptr);
    c_custom_brush source;
    source.param_slots[2].u = 9;
    brush.assign(source);
    EXPECT_EQ(brush.param_slots[2].u, 32u); // nothing copied
}

TEST(BrushManager, ListensToTheApplicationWhileItLives)
{
    // Lives in the outer scope so that the application's listener list can still be inspected
    // after the manager is gone.
    qvtest::BrushFolder folder;
    {
        c_brush_mgr mgr;
        EXPECT_EQ(get_brush_mgr(), &mgr);
        // Construction alone makes the manager the global one; it starts listening to the
        // application only in load_library.
        EXPECT_TRUE(folder.app.app_listeners.empty());
        mgr.load_library();
        EXPECT_EQ(folder.app.app_listeners.size(), 1u);
    }
    EXPECT_TRUE(folder.app.app_listeners.empty());
    EXPECT_EQ(get_brush_mgr(), nullptr);
}

TEST_F(BrushParams, MovingBrushSetsKeepsTheRestInOrder)
{
    struct SetLog : c_brush_set_ui {
        int heard = 0;
        void brush_sets_changed() override { ++heard; }
    } set_log;
    mgr.add_brush_set_ui(&set_log);
    c_brush_set* a = new c_brush_set(0);
    c_brush_set* b = new c_brush_set(0);
    c_brush_set* c = new c_brush_set(0);
    a->name = "A";
    b->name = "B";
    c->name = "C";
    mgr.add_brush_set(a);
    mgr.add_brush_set(b);
    mgr.add_brush_set(c);
    auto names = [&] {
        std::string s;
        for (int i = 0; i < mgr.brush_set_count(); ++i)
            s += mgr.brush_set_at(i)->name;
        return s;
    };
    mgr.move_brush_set_before(c, a);
    EXPECT_EQ(names(), "CAB");
    // One call per move. The three additions before it were not announced through this interface,
    // or the count would be higher.
    EXPECT_EQ(set_log.heard, 1);
    mgr.move_brush_set_after(c, b);
    EXPECT_EQ(names(), "ABC");
    // Moving A behind B closes the gap A leaves, turning ABC into BAC with C untouched.
    mgr.move_brush_set_after(a, b);
    EXPECT_EQ(names(), "BAC");
    EXPECT_EQ(set_log.heard, 3);
    // The listener is a local of this test and the manager is not, so it has to be removed here.
    mgr.remove_brush_set_ui(&set_log);
}
