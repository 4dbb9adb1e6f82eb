// Brush sets kept across runs: the sets the library load makes from their files, the files the
// manager writes at its end, the count setting, moved sets, and damaged files.
#include "brush/brush_mgr.h"
#include "brush/brush_records.h"
#include "brush/brush_set.h"
#include "brush/brush_type_ids.h"
#include "foundation/config_file.h"
#include "foundation/params.h"
#include "platform/debug_output.h"
#include "tests/brush/brush_test_util.h"
#include "tests/foundation/file_test_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace paint;

namespace {

// A brush's custom record as text (the form of a brush text), for comparing brushes whole.
std::string record_text(const c_custom_brush& brush)
{
    // The brush is saved into an in-memory map under the prefix "b", so two brushes compare equal
    // when everything the record stores is equal. A field that the record leaves out would not
    // show as a difference.
    c_config_file map(0);
    save_custom_brush(map, "b", brush);
    return map.to_param_string(false);
}

// Each test gets a new fixture object, while the runs inside one test share its folder, so what
// one run writes at its end is what the next one loads. The count setting is a global, so it is
// saved at construction and put back at destruction, even when a test fails halfway.
class BrushSets : public ::testing::Test {
protected:
    BrushSets() : saved_count_(prm::brushes_per_set) {}
    ~BrushSets() override { prm::brushes_per_set = saved_count_; }

    // One run of the library: the manager loaded with the count in force, given to `during`,
    // then destroyed (which writes the sets).
    template <class F>
    void run(int count, F during)
    {
        // The count has to be in force before the library load, which makes the sets from it. The
        // manager is a local, so its sets are written after `during` has returned and before run()
        // itself returns. Pointers taken from it must not be kept past the callback.
        prm::brushes_per_set = count;
        c_brush_mgr mgr;
        mgr.load_library();
        during(mgr);
    }
    void run(int count)
    {
        run(count, [](c_brush_mgr&) {});
    }
    // The 0 is a fixed part of the name and not padding: index 9 gives brushset09.cfg and index 15
    // gives brushset015.cfg.
    std::string set_path(int i) const { return folder.system_path("config/brushset0" + std::to_string(i) + ".cfg"); }
    // Reads a set file back as plain key and value pairs, copied out so that they outlive the
    // config file object. Tests read a required key with at(), which throws and so fails the test
    // when the key is absent.
    std::map<std::string, std::string> entries(int i) const
    {
        c_config_file map(0);
        map.load(folder.dir.program_path() + "\\config\\brushset0" + std::to_string(i) + ".cfg");
        std::map<std::string, std::string> out;
        for (const auto& e : map.entries())
            out[e.first] = e.second->value;
        return out;
    }
    void write_set(int i, const std::string& text) const
    {
        // A test may write a set before its first run, when nothing has made the config folder
        // yet.
        std::filesystem::create_directories(folder.system_path("config"));
        qvtest::put_file(set_path(i), text);
    }

    qvtest::BrushFolder folder;

private:
    int saved_count_;
};

} // namespace

TEST_F(BrushSets, FirstStartMakesEmptySetsAndTheEndWritesOneFileEach)
{
    // The names stand in plain string order, so with 12 sets brushset010.cfg and brushset011.cfg
    // come between brushset01.cfg and brushset02.cfg.
    struct Case {
        int count;
        std::vector<std::string> files;
    } cases[] = {
        {10, {"brushset00.cfg", "brushset01.cfg", "brushset02.cfg", "brushset03.cfg", "brushset04.cfg",
              "brushset05.cfg", "brushset06.cfg", "brushset07.cfg", "brushset08.cfg", "brushset09.cfg"}},
        {12, {"brushset00.cfg", "brushset01.cfg", "brushset010.cfg", "brushset011.cfg", "brushset02.cfg",
              "brushset03.cfg", "brushset04.cfg", "brushset05.cfg", "brushset06.cfg", "brushset07.cfg",
              "brushset08.cfg", "brushset09.cfg"}},
        // Outside the setting's range: its nearest end.
        {0, {"brushset00.cfg", "brushset01.cfg", "brushset02.cfg", "brushset03.cfg", "brushset04.cfg",
             "brushset05.cfg", "brushset06.cfg", "brushset07.cfg", "brushset08.cfg", "brushset09.cfg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // Without this, the two extra files of the 12-set case would still be there when the next
        // case expects ten.
        std::filesystem::remove_all(folder.system_path("config"));
        run(c.count, [&](c_brush_mgr& mgr) {
            // A failed ASSERT leaves only this lambda; the manager is still destroyed and the file
            // checks below still run.
            ASSERT_EQ(mgr.brush_set_count(), static_cast<int>(c.files.size()));
            const c_custom_brush fresh;
            for (int i = 0; i < mgr.brush_set_count(); ++i) {
                const c_brush_set* set = mgr.brush_set_at(i);
                EXPECT_EQ(set->name, "");
                EXPECT_EQ(set->tool_text, "");
                ASSERT_EQ(set->brushes.size(), 40);
                EXPECT_EQ(record_text(*set->brushes[39]), record_text(fresh));
            }
        });
        std::vector<std::string> files = c.files;
        // The run also leaves brush.cfg in the same folder. It sorts ahead of the set files, hence
        // the new sort.
        files.push_back("brush.cfg");
        std::sort(files.begin(), files.end());
        EXPECT_EQ(qvtest::names_ending(folder.system_path("config"), ".cfg"), files);
        // The highest index is read, 9 or 11 here, so the last set is shown to be written in full.
        const auto written = entries(static_cast<int>(c.files.size()) - 1);
        EXPECT_EQ(written.at("name"), "");
        EXPECT_EQ(written.at("tool"), "");
        for (int b = 0; b < 40; ++b) {
            EXPECT_EQ(written.count("brush[" + std::to_string(b) + "].n2"), 1u) << b;
            EXPECT_EQ(written.count("brush[" + std::to_string(b) + "].bitmap_file"), 1u) << b;
        }
        // Forty brushes take the indices 0 to 39, so an entry for 40 would mean one too many was
        // written.
        EXPECT_EQ(written.count("brush[40].n2"), 0u);
    }
}

TEST_F(BrushSets, ASetWithOnlyANameAndAToolHasStartValueBrushes)
{
    // No brush[...] entries at all: every brush has to fall back to its start values, while the
    // name and tool still load.
    write_set(2, "name=インク\r\ntool=消しゴム\r\n");
    run(10, [&](c_brush_mgr& mgr) {
        const c_brush_set* set = mgr.brush_set_at(2);
        EXPECT_EQ(set->name, "インク");
        EXPECT_EQ(set->tool_text, "消しゴム");
        const c_custom_brush fresh;
        for (int b = 0; b < set->brushes.size(); ++b)
            EXPECT_EQ(record_text(*set->brushes[b]), record_text(fresh)) << b;
        EXPECT_EQ(mgr.brush_set_at(3)->name, "");
    });
    EXPECT_EQ(entries(2).at("name"), "インク");
}

TEST_F(BrushSets, AStoredBrushComesBackEqualAndUnknownEntriesStay)
{
    // `kept` and `brush[7].note` are keys the manager does not know, one at set level and one
    // inside a brush that is about to be overwritten. Both must survive the rewrite.
    write_set(4, "name=a\r\ntool=ブラシ\r\nkept=yes\r\nbrush[7].note=x\r\n");
    c_custom_brush stored;
    run(10, [&](c_brush_mgr& mgr) {
        c_brush source;
        mgr.set_param(&source, BP_OPACITY, 99);
        mgr.set_param(&source, BP_BRUSH_TYPE, BRUSH_TYPE_T5);
        mgr.set_param(&source, BP_TYPE_VALUE_1, 12.5);
        source.set_size(31.5, false);
        source.set_blend_name("乗算", false);
        source.curves[1] = "0 0 4096 2048";
        source.name = "リング";
        source.tool_text = "消しゴム";
        source.color_text = "1,2,3";
        c_brush_set* set = mgr.brush_set_at(4);
        // The same source goes into the set and into `stored`, a copy outside the manager, since
        // the set's own brush is gone by the time the second run needs something to compare with.
        set->brushes[7]->assign_brush(&source);
        stored.assign_brush(&source);
        // The panel names a stored brush itself.
        set->brushes[7]->name = stored.name = source.name;
        set->name = "b";
    });
    const auto written = entries(4);
    EXPECT_EQ(written.at("kept"), "yes");
    EXPECT_EQ(written.at("brush[7].note"), "x");
    EXPECT_EQ(written.at("name"), "b");
    EXPECT_EQ(written.at("tool"), "ブラシ");
    // A new manager knows the brush only from the file, so equality here covers both the writing
    // and the reading.
    run(10, [&](c_brush_mgr& mgr) {
        const c_brush_set* set = mgr.brush_set_at(4);
        EXPECT_EQ(set->name, "b");
        EXPECT_EQ(record_text(*set->brushes[7]), record_text(stored));
        EXPECT_EQ(set->brushes[7]->name, "リング");
        EXPECT_EQ(mgr.get_int_param(set->brushes[7], BP_BRUSH_TYPE), BRUSH_TYPE_T5);
    });
}

TEST_F(BrushSets, AMovedSetIsWrittenUnderItsNewIndex)
{
    run(10, [](c_brush_mgr& mgr) {
        for (int i = 0; i < mgr.brush_set_count(); ++i)
            mgr.brush_set_at(i)->name = "s" + std::to_string(i);
    });
    // Set 3 goes in front of set 0, which shifts 0, 1 and 2 up by one and leaves 4 where it was.
    // The file index follows the position at the end of the run, giving s3, s0, s1, s2, s4.
    run(10, [](c_brush_mgr& mgr) { mgr.move_brush_set_before(mgr.brush_set_at(3), mgr.brush_set_at(0)); });
    const char* names[] = {"s3", "s0", "s1", "s2", "s4"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(entries(i).at("name"), names[i]) << i;
}

TEST_F(BrushSets, LoweringTheCountLeavesTheFilesBeyondItAlone)
{
    run(20, [](c_brush_mgr& mgr) {
        for (int i = 0; i < mgr.brush_set_count(); ++i)
            mgr.brush_set_at(i)->name = "s" + std::to_string(i);
    });
    // This text is unlike what a manager would write, so a rewrite of set 15 would show even if it
    // kept the name.
    write_set(15, "name=changed outside\r\n");
    std::vector<std::string> before;
    for (int i = 10; i < 20; ++i)
        before.push_back(qvtest::file_content(set_path(i)));
    run(10, [](c_brush_mgr& mgr) {
        EXPECT_EQ(mgr.brush_set_count(), 10);
        EXPECT_EQ(mgr.brush_set_at(9)->name, "s9");
        mgr.brush_set_at(9)->name = "new";
    });
    for (int i = 10; i < 20; ++i)
        EXPECT_EQ(qvtest::file_content(set_path(i)), before[static_cast<std::size_t>(i - 10)]) << i;
    EXPECT_EQ(entries(9).at("name"), "new");
}

TEST_F(BrushSets, AValueThatIsNotANumberKeepsTheStartValueAndTheRestLoads)
{
    // Two bad values, n2 and n1 of brush 2, sit beside good ones in the same brush and in the
    // next, to show that a bad entry costs only itself.
    write_set(1, "name=damaged\r\ntool=ブラシ\r\nkept=yes\r\nbrush[2].n2=abc\r\nbrush[2].n6=7\r\n"
                 "brush[2].n1=x12\r\nbrush[3].n2=44\r\n");
    std::vector<std::string> lines;
    // The hook holds `lines` by reference, so it must be cleared before this test returns. It
    // stays on for the whole run, the load included.
    platform::set_debug_output_hook([&](const std::string& text) { lines.push_back(text); });
    run(10, [](c_brush_mgr& mgr) {
        const c_brush_set* set = mgr.brush_set_at(1);
        EXPECT_EQ(set->name, "damaged");
        const c_custom_brush fresh;
        EXPECT_EQ(mgr.get_int_param(set->brushes[2], 2), mgr.get_int_param(&fresh, 2));
        // The bad n1 value is checked through the size member, which must keep its start value.
        EXPECT_EQ(set->brushes[2]->size, fresh.size);
        EXPECT_EQ(mgr.get_int_param(set->brushes[2], 6), 7);
        EXPECT_EQ(mgr.get_int_param(set->brushes[3], 2), 44);
    });
    platform::set_debug_output_hook({});
    const std::string file = folder.dir.program_path() + "\\config\\brushset01.cfg";
    auto names = [&](const std::string& key) {
        // One and the same line must hold both the key and the file path; finding them in separate
        // lines does not count.
        for (const std::string& line : lines)
            if (line.find(key) != std::string::npos && line.find(file) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(names("brush[2].n2")) << "a debug line names the file and the key";
    EXPECT_TRUE(names("brush[2].n1"));
    const auto written = entries(1);
    EXPECT_EQ(written.at("kept"), "yes");
    EXPECT_EQ(written.at("brush[2].n6"), "7");
    EXPECT_EQ(written.at("brush[3].n2"), "44");
    // The end of the run replaces the unreadable "abc" with the start value that was in use.
    EXPECT_EQ(written.at("brush[2].n2"), std::to_string(c_custom_brush().param_slots[2].u));
}

TEST_F(BrushSets, AManagerWhoseSetsWereNotLoadedWritesNoSetFile)
{
    {
        // This does not go through run(), which would load the library. The inner block destroys
        // the manager before the check for the file.
        prm::brushes_per_set = 10;
        c_brush_mgr mgr;
        mgr.add_brush_set(new c_brush_set(40));
    }
    EXPECT_FALSE(qvtest::exists(set_path(0)));
}
