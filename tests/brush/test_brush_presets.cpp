// The built-in brush presets: their texts, their key sets, and what applying one does to the
// current brush.
#include "brush/brush.h"
#include "brush/brush_mgr.h"
#include "brush/brush_presets.h"
#include "brush/brush_records.h"
#include "brush/library_pictures.h"
#include "brush/paint_kernels.h"
#include "document/paper.h"
#include "foundation/config_file.h"
#include "raster/layer.h"
#include "tests/brush/brush_test_util.h"
#include "tests/brush/dab_test_util.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace paint;

namespace {

// The texts exactly as they are published for entries 0, 6 and 61.
const char* const entry_0 =
    "b.n2=33|b.n6=0|b.n4=74|b.n13=175|b.n5=21|b.n14=131|b.n18=52|b.n17=0|b.n16=1|b.n12=1|b.n3=2|"
    "b.n21=1|b.n22=1|b.n23=0|b.n24=33.7014346243602|b.n25=0|b.n31=0|b.n28=0|b.n26=100|b.n27=0|"
    "b.n29=0|b.n30=1|b.n33=0|b.n32=0|b.n34=0|b.n35=0|b.n36=1|b.n37=1|b.n38=0|b.n39=1|b.n40=0|"
    "b.n41=1|b.n42=1|b.n43=0|b.n100=|b.n1=3.74143657105459|b.n8=通常|b.n10=3|b.n11=1|b.n15=1|"
    "b.bitmap_file=円2|b.bitmap_folder=|b.texture_file=|b.texture_folder=";
// Belongs to the group without keys 49 to 55, 204 and 205, so those have to come from the fresh
// brush. It ends with a bar, which lets a test append further records directly.
const char* const entry_6 =
    "b.bitmap_file=円2|b.bitmap_folder=|b.n1=71.4397577595158|b.n10=3|b.n100=|b.n11=1|b.n12=1|"
    "b.n13=0|b.n14=0|b.n15=2|b.n16=2|b.n17=0|b.n18=0|b.n2=57|b.n201=|b.n202=|b.n203=|b.n21=1|"
    "b.n22=1|b.n23=0|b.n24=0|b.n25=0|b.n26=100|b.n27=0|b.n28=35.2941176470588|b.n29=0|"
    "b.n3=8.42262382193886|b.n30=0|b.n31=0|b.n32=0|b.n33=0|b.n34=0|b.n35=0|b.n36=1|"
    "b.n37=6.02173913043478|b.n38=133|b.n39=0|b.n4=10|b.n40=0|b.n41=0|b.n42=0|b.n43=0|b.n44=1|"
    "b.n45=4|b.n46=0|b.n48=256|b.n5=1|b.n6=0|b.n8=境界|b.texture_file=basic_paper512|"
    "b.texture_folder=|";
// Carries the fullest key set, with all five curves and the tool, layer and color keys. Some reals
// have 17 significant digits, so a parser that loses precision shows up in exact comparisons.
const char* const entry_61 =
    "b.bitmap_file=円|b.bitmap_folder=|b.color=|b.layer=|b.n1=22.8112899543083|b.n10=3|b.n100=|"
    "b.n11=1|b.n12=1|b.n13=129|b.n14=53|b.n15=2|b.n16=2|b.n17=0|b.n18=64|b.n2=256|b.n201=|"
    "b.n202=0 358 2304 768 3712 2252 4096 3123|b.n203=|b.n204=0 0 4096 0|b.n205=0 0 4096 358|"
    "b.n21=0|b.n22=10|b.n23=0|b.n24=0.991393062820768|b.n25=1|b.n26=100|b.n27=0|"
    "b.n28=71.014492753623202|b.n29=50|b.n3=23.233405081246701|b.n30=1|b.n31=60|"
    "b.n32=31.304347826087|b.n33=0|b.n34=0|b.n35=22.154471544715399|b.n36=0|"
    "b.n37=9.0487804878048799|b.n38=91|b.n39=0|b.n4=118|b.n40=0|b.n41=0|b.n42=0|b.n43=0|b.n44=1|"
    "b.n45=4|b.n46=0|b.n48=256|b.n49=0|b.n5=9|b.n50=7|b.n51=27|b.n52=0|b.n53=0|b.n54=0|b.n55=0|"
    "b.n6=0|b.n8=なし|b.texture_file=|b.texture_folder=|b.tool=";

// The records of a text in order, split at "|" (the presets are written on one line).
std::vector<std::string> records(const std::string& text)
{
    // Empty pieces are dropped, so a closing bar or a doubled one adds no record: "a=1||b=2|"
    // gives two.
    std::vector<std::string> out;
    std::string piece;
    std::istringstream in(text);
    while (std::getline(in, piece, '|'))
        if (!piece.empty())
            out.push_back(piece);
    return out;
}

// For a record without "=", find returns npos and the whole record becomes the key.
std::string key_of(const std::string& record) { return record.substr(0, record.find('=')); }

std::string replace_all(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes behind the inserted text, which is what lets "|" become "||" without
    // looping forever. The searched text must not be empty, as an empty one would match at every
    // step.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Everything a brush text can set, as one line.
std::string brush_state(const c_brush_mgr& mgr, const c_brush& brush)
{
    std::ostringstream s;
    // 17 significant digits are enough to tell any two doubles apart, so equal state texts mean
    // equal values and not merely equal rounding.
    s.precision(17);
    for (int i = 0; i < mgr.params().size(); ++i)
        s << mgr.params()[i]->id << '=' << mgr.get_param(&brush, mgr.params()[i]->id) << ' ';
    // The brackets keep an empty curve visible and separate it from its neighbours. The kernels
    // are not part of the state text, so tests check them on their own.
    for (int id = BP_CURVE_FIRST; id <= BP_CURVE_LAST; ++id)
        s << id << "=[" << brush.get_string_param(id) << "] ";
    s << "size=" << brush.size << " blend=" << brush.blend_name << " flags=" << brush.pressure_flags
      << " aa=" << int(brush.antialias) << " mix=" << brush.mix_mode << " name=" << brush.name
      << " tip=" << brush.tip_bitmap_name() << " texture=" << brush.texture_name()
      << " tool=" << brush.tool_text << " layer=" << brush.layer_text << " color=" << brush.color_text;
    return s.str();
}

// A library holding some of the pictures the presets name.
class BrushPresets : public ::testing::Test {
protected:
    // The pictures are written before load_library runs, since that call fills the library from
    // the folder. A failed fatal check in here makes the test body be skipped, so tests can use
    // the brush pointer without checking it again.
    void SetUp() override
    {
        folder.write_picture("brush_bitmap/円.bmp");
        folder.write_picture("brush_bitmap/円2.bmp");
        // Sits in a sub-folder on purpose, to show that a preset's tip is found there too.
        folder.write_picture("brush_bitmap/自然/LEAF1.bmp");
        folder.write_picture("texture/basic_paper512.bmp", 50);
        mgr = std::make_unique<c_brush_mgr>();
        mgr->load_library();
        brush = mgr->get_current_brush();
        ASSERT_NE(brush, nullptr);
    }
    // The state the current brush takes from the text.
    std::string applied(const std::string& text)
    {
        // Takes no brush argument: the text goes to the manager's current brush, which is the one
        // read back on the next line.
        apply_brush_params_text(text);
        return brush_state(*mgr, *brush);
    }

    // Declared before the manager so that it is destroyed after it; the manager still reaches the
    // application in here when it shuts down.
    qvtest::BrushFolder folder;
    std::unique_ptr<c_brush_mgr> mgr;
    // Borrowed from the manager, never deleted here, and valid only while the manager lives and
    // this brush stays current.
    c_brush* brush = nullptr;
};

TEST(BrushPresetTables, PublishedTextsAreCarriedExactly)
{
    EXPECT_STREQ(brush_presets_a[0], entry_0);
    EXPECT_STREQ(brush_presets_a[6], entry_6);
    EXPECT_STREQ(brush_presets_a[61], entry_61);
    EXPECT_STREQ(brush_preset_names[4], "ペン入れ 10_916");
    EXPECT_STREQ(brush_preset_names[54], "迷彩 12_725 @@迷彩柄");
    EXPECT_STREQ(brush_preset_names[66], "たらしこみ乗算");
}

TEST(BrushPresetTables, TableBIsTableAWithTheLeafTipInFullWidth)
{
    // Runs to table B's own count and compares entries of the same index, so both tables must keep
    // one order.
    for (int i = 0; i < BRUSH_PRESETS_B; ++i) {
        SCOPED_TRACE(i);
        const std::string a = brush_presets_a[i];
        if (i == 24 || i == 25) {
            // Makes sure the name is there to replace. Otherwise replace_all would change nothing
            // and the comparison would no longer test the full-width spelling.
            ASSERT_NE(a.find("b.bitmap_file=LEAF1|"), std::string::npos);
            EXPECT_EQ(brush_presets_b[i], replace_all(a, "LEAF1", "ＬＥＡＦ１"));
        } else {
            EXPECT_EQ(brush_presets_b[i], a);
        }
    }
}

// Each group of entries carries one key set, every numeric value reads strictly as its storage
// asks, the brush type is the one the entry's kind needs, the name is empty and the tip or
// texture a name mentions after "@" or "@@" is the one the text sets.
TEST(BrushPresetTables, EveryTextCarriesItsGroupsKeysWithWellFormedValues)
{
    // No library is loaded: the parameter registry is ready as soon as the manager is constructed,
    // and that is all this test needs.
    c_brush_mgr mgr;
    // The four sets are cumulative, each a copy of the one before plus new keys. A key added to an
    // early group therefore spreads to the later ones.
    std::set<std::string> group[4];
    std::set<std::string> base;
    for (int id : {1, 8, 10, 11, 15, 100})
        base.insert("b.n" + std::to_string(id));
    for (int id = 2; id <= 6; ++id)
        base.insert("b.n" + std::to_string(id));
    for (int id = 12; id <= 18; ++id)
        base.insert("b.n" + std::to_string(id));
    for (int id = 21; id <= 43; ++id)
        base.insert("b.n" + std::to_string(id));
    for (const char* key : {"b.bitmap_file", "b.bitmap_folder", "b.texture_file", "b.texture_folder"})
        base.insert(key);
    group[0] = base;
    group[1] = group[0];
    for (int id : {44, 45, 46, 48, 201, 202, 203})
        group[1].insert("b.n" + std::to_string(id));
    group[2] = group[1];
    for (int id : {49, 50, 51, 204, 205})
        group[2].insert("b.n" + std::to_string(id));
    group[3] = group[2];
    for (int id : {52, 53, 54, 55})
        group[3].insert("b.n" + std::to_string(id));
    for (const char* key : {"b.tool", "b.layer", "b.color"})
        group[3].insert(key);

    // Expected value of key b.n22 for an entry: 61 gives 10, 2 gives 204, 45 gives 4, and an entry
    // not listed gives 1.
    auto type_of = [](int i) {
        for (int e : {40, 48, 53, 58, 59, 61})
            if (i == e)
                return 10;
        for (int e : {2, 36, 41, 47})
            if (i == e)
                return 204;
        return i == 45 ? 4 : 1;
    };

    for (int i = 0; i < BRUSH_PRESETS_A; ++i) {
        SCOPED_TRACE(i);
        // Maps the index to its key group: 0 to 3 use group 0, 4 to 54 group 1, 55 to 57 group 2,
        // and the rest group 3. Entry 6 is thus checked against group 1.
        const int g = i <= 3 ? 0 : i <= 54 ? 1 : i <= 57 ? 2 : 3;
        c_config_file map(0);
        std::set<std::string> keys;
        for (const std::string& r : records(brush_presets_a[i])) {
            // insert reports false for a key seen before. The check has to happen here, because in
            // the parsed map the later record would simply replace the earlier one.
            EXPECT_TRUE(keys.insert(key_of(r)).second) << "twice: " << r;
            map.parse_line(r);
        }
        EXPECT_EQ(keys, group[g]);
        for (int p = 0; p < mgr.params().size(); ++p) {
            const std::string key = "b.n" + std::to_string(mgr.params()[p]->id);
            // Early groups lack some registered ids. Skipping them matters, since the getters
            // would return the fallback and the check would prove nothing.
            if (!map.find(key))
                continue;
            // The getters throw on text that does not fit the type, so an integer parameter
            // written with a fraction fails here, while a real one may have it.
            if (mgr.params()[p]->kind == STORAGE_REAL)
                EXPECT_NO_THROW(map.get_double(key, 0)) << key;
            else
                EXPECT_NO_THROW(map.get_int(key, 0)) << key;
        }
        // Ids 1, 10, 11 and 15 live in brush fields and not in the registry, so the loop above
        // does not reach them.
        EXPECT_NO_THROW(map.get_double("b.n1", 0));
        for (const char* key : {"b.n10", "b.n11", "b.n15"})
            EXPECT_NO_THROW(map.get_int(key, 0)) << key;
        EXPECT_EQ(map.get_int("b.n22", 0), type_of(i));
        // The fallback "?" tells an absent key from an empty one: the key has to be present with
        // nothing after the equals sign.
        EXPECT_EQ(map.get_string("b.n100", "?"), "");
        EXPECT_NE(map.get_string("b.bitmap_file", ""), "");

        const std::string name = brush_preset_names[i];
        // The double mark has to be tried first, because a search for a single "@" finds the first
        // half of "@@" as well. The name of entry 54 ends in "@@迷彩柄", so its texture must be 迷彩柄.
        const std::size_t texture_at = name.find("@@");
        const std::size_t tip_at = name.find('@');
        if (texture_at != std::string::npos) {
            EXPECT_EQ(map.get_string("b.texture_file", ""), name.substr(texture_at + 2));
        } else if (tip_at != std::string::npos) {
            std::string tip = name.substr(tip_at + 1);
            // The tip name ends at the first space. Without one, find gives npos and the rest of
            // the name is kept whole.
            tip = tip.substr(0, tip.find(' '));
            EXPECT_EQ(map.get_string("b.bitmap_file", ""), tip);
        }
    }
}

TEST_F(BrushPresets, EveryTextOfBothTablesApplies)
{
    for (int t = 0; t < 2; ++t) {
        const int count = t == 0 ? BRUSH_PRESETS_A : BRUSH_PRESETS_B;
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE(std::to_string(t) + ":" + std::to_string(i));
            // Set anew before each text, so that the empty name at the end proves this very text
            // cleared it.
            brush->name = "mine";
            const char* text = t == 0 ? brush_presets_a[i] : brush_presets_b[i];
            // Fatal on a throw, as the checks below would otherwise read what the previous text
            // left behind.
            ASSERT_NO_THROW(apply_brush_params_text(text));
            c_config_file map(0);
            for (const std::string& r : records(text))
                map.parse_line(r);
            // The expected values are parsed from the same text, so the check needs no list of its
            // own and also covers entries whose tip is not in this small library.
            EXPECT_EQ(mgr->get_int_param(brush, 22), map.get_int("b.n22", 0));
            EXPECT_DOUBLE_EQ(brush->size, map.get_double("b.n1", 0));
            EXPECT_EQ(brush->blend_name, map.get_string("b.n8", ""));
            EXPECT_EQ(brush->name, "");
        }
    }
}

TEST_F(BrushPresets, AppliedTextsSetTipTextureAndEveryField)
{
    apply_brush_params_text(brush_presets_a[61]);
    EXPECT_DOUBLE_EQ(brush->size, 22.8112899543083);
    // The blend name なし selects the kernel that does nothing, which is a valid choice and not a
    // fallback for an unknown name.
    EXPECT_EQ(brush->dab_kernel, kernel_none);
    EXPECT_EQ(brush->mix_mode, 2);
    EXPECT_EQ(brush->pressure_flags, 3);
    EXPECT_EQ(mgr->get_int_param(brush, 22), 10);
    // Compared exactly, so the value must be parsed to the same double that the compiler makes of
    // this literal.
    EXPECT_EQ(mgr->get_param(brush, 28), 71.014492753623202);
    EXPECT_EQ(mgr->get_param(brush, 51), 27.0);
    EXPECT_EQ(mgr->get_param(brush, 13), 129.0);
    EXPECT_EQ(brush->get_string_param(202), "0 358 2304 768 3712 2252 4096 3123");
    EXPECT_EQ(brush->get_string_param(205), "0 0 4096 358");
    EXPECT_EQ(brush->tip_bitmap_name(), "円");
    EXPECT_EQ(brush->texture, nullptr);

    apply_brush_params_text(brush_presets_a[6]);
    EXPECT_EQ(brush->dab_kernel, kernel_border);
    EXPECT_EQ(brush->tip_bitmap_name(), "円2");
    EXPECT_EQ(brush->texture_name(), "basic_paper512");
    EXPECT_EQ(mgr->get_param(brush, 38), 133.0);
    // Entry 6 has no key 205, and entry 61 had just set that curve to "0 0 4096 358". Finding the
    // start value shows that a text begins from a fresh brush and does not build on the previous
    // preset.
    EXPECT_EQ(brush->get_string_param(205), c_brush().get_string_param(205));

    // The library holds "LEAF1" in its sub-folder, not the full-width name of table B.
    apply_brush_params_text(brush_presets_a[24]);
    ASSERT_NE(brush->tip, nullptr);
    EXPECT_EQ(brush->tip->name, "LEAF1");
    EXPECT_EQ(brush->tip->folder, "自然");
    // Keeps the whole state so that the table B text can be shown to differ in the tip alone. With
    // no tip bound, the state text carries the word なし in its place.
    const std::string from_a = brush_state(*mgr, *brush);
    apply_brush_params_text(brush_presets_b[24]);
    EXPECT_EQ(brush->tip, nullptr);
    EXPECT_EQ(brush_state(*mgr, *brush), replace_all(from_a, "tip=LEAF1", "tip=なし"));

    // A tip the library lacks leaves the brush without one; the rest applies.
    apply_brush_params_text(brush_presets_a[41]);
    EXPECT_EQ(brush->tip, nullptr);
    EXPECT_EQ(mgr->get_int_param(brush, 22), 204);
}

TEST_F(BrushPresets, FirstEntryGivesTheFreshBrushWhereItIsSilent)
{
    brush->name = "mine";
    // Entry 0 carries no key from 44 to 61, so these values have to be wiped by applying it. The
    // look-up skips 47, which is not registered.
    for (int id = 44; id <= 61; ++id)
        if (mgr->find_param(id))
            mgr->set_param(brush, id, 3);
    for (int id = BP_CURVE_FIRST; id <= BP_CURVE_LAST; ++id)
        brush->set_string_param(id, "0 100 4096 4000");

    apply_brush_params_text(brush_presets_a[0]);
    // Serves as the reference for start values, so the test needs no copy of the defaults and
    // follows them when they change.
    const c_brush fresh;
    for (int id = 44; id <= 61; ++id) {
        if (mgr->find_param(id)) {
            EXPECT_EQ(mgr->get_param(brush, id), mgr->get_param(&fresh, id)) << id;
        }
    }
    for (int id = BP_CURVE_FIRST; id <= BP_CURVE_LAST; ++id)
        EXPECT_EQ(brush->get_string_param(id), fresh.get_string_param(id)) << id;
    EXPECT_EQ(brush->name, "");
    EXPECT_DOUBLE_EQ(brush->size, 3.74143657105459);
    EXPECT_EQ(mgr->get_param(brush, 24), 33.7014346243602);
    EXPECT_EQ(brush->tip_bitmap_name(), "円2");
}

// Other spellings of entry 6 that must apply exactly like the one-line form.
TEST_F(BrushPresets, LayoutOfTheTextDoesNotChangeWhatApplies)
{
    const std::string text = brush_presets_a[6];
    const std::string expected = applied(text);
    std::string without_last = text;
    without_last.pop_back();
    // Covers line feed, CRLF and lone CR as separators, doubled bars, and no closing bar. The last
    // three add records that must be ignored (a leading "#" or no equals sign), earlier duplicates
    // that the text overrides, and blanks around a key.
    const std::string spellings[] = {
        replace_all(text, "|", "\n"),
        replace_all(text, "|", "\r\n"),
        replace_all(text, "|", "\r"),
        replace_all(text, "|", "||"),
        without_last,
        "#b.n1=99|b.n1 9|" + text + "|b.n38",
        "b.n1=12|b.n38=1|" + text,
        replace_all(text, "|b.n38=133|", "| b.n38 =133|"),
    };
    for (const std::string& s : spellings) {
        SCOPED_TRACE(s);
        // Applies a different preset in between. Without it, a spelling that was ignored
        // altogether would still match, because the brush would hold the expected state from
        // before.
        applied(brush_presets_a[0]);
        EXPECT_EQ(applied(s), expected);
    }
    // The later of two records with one key wins.
    applied(text + "b.n1=12|b.n8=乗算");
    // Entry 6 sets size 71.4 and the border blend first; the appended records come later and
    // replace both.
    EXPECT_EQ(brush->size, 12.0);
    EXPECT_EQ(brush->dab_kernel, kernel_multiply);
}

// A value that is not a number skips that key only: it keeps the fresh brush's value and the
// rest of the text applies.
TEST_F(BrushPresets, ValueThatIsNotANumberSkipsOnlyItsKey)
{
    const c_brush fresh;
    const std::string text = brush_presets_a[6];
    // Each pattern includes the bars on both sides so that it matches one whole record:
    // "|b.n2=57|" cannot hit b.n28. Id 38 is an integer parameter, which is why 1.5 counts as
    // malformed there.
    struct Case {
        const char* from;
        const char* to;
        int id;
    } cases[] = {
        {"|b.n2=57|", "|b.n2=57x|", 2},
        {"|b.n3=8.42262382193886|", "|b.n3=|", 3},
        {"|b.n38=133|", "|b.n38=1.5|", 38},
        {"|b.n28=35.2941176470588|", "|b.n28=abc|", 28},
        {"|b.n15=2|", "|b.n15=zwei|", 15},
    };
    const std::string good = applied(text);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        const std::string bad = replace_all(text, c.from, c.to);
        // Guards the table above: a pattern that no longer occurs in the entry would leave the
        // text unchanged and test nothing.
        ASSERT_NE(bad, text);
        ASSERT_NO_THROW(apply_brush_params_text(bad));
        // Key 38, for instance, has to read 140 as on a fresh brush, not the 133 of the entry.
        EXPECT_EQ(mgr->get_param(brush, c.id), mgr->get_param(&fresh, c.id));
        // The texture record comes after the damaged ones in the text, so finding it applied shows
        // that parsing went on.
        EXPECT_EQ(brush->texture_name(), "basic_paper512");
        EXPECT_DOUBLE_EQ(brush->size, 71.4397577595158);
    }
    ASSERT_NO_THROW(apply_brush_params_text("b.n1=big|b.n2=40"));
    // The size follows the same rule although it lives in a field of its own, and the record
    // behind it still sets parameter 2 to 40.
    EXPECT_EQ(brush->size, fresh.size);
    EXPECT_EQ(mgr->get_param(brush, 2), 40.0);
    // The good text gives its first state again, so the skipped values leave nothing behind.
    EXPECT_EQ(applied(text), good);
}

} // namespace

// A preset applied to the current brush paints through the engine at its own size.
TEST(BrushPresetStrokes, PresetsPaintAtTheirSize)
{
    // Bounds on the stroke's thickness in rows, both ends included: entry 4 must paint 5 to 8 rows
    // and entry 32 from 29 to 33.
    struct Case {
        int entry;
        int low, high;  // painted rows across a horizontal stroke
    } cases[] = {{4, 5, 8}, {32, 29, 33}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Built anew for each case, so the second stroke is counted on a layer that does not hold
        // the first. Its brush is the one the preset text is applied to, as the checks below read
        // it.
        qvtest::DabRig rig(256, 256);
        apply_brush_params_text(brush_presets_a[c.entry]);
        ASSERT_EQ(rig.brush.param_slots[BP_BRUSH_TYPE].i, 1);
        EXPECT_EQ(rig.brush.dab_kernel, kernel_normal);
        rig.stroke({{20, 100}, {60, 100}, {100, 100}, {140, 100}, {180, 100}, {220, 100}});
        // The layer after the operation: the working canvas holds defined pixels only where
        // the operation loaded or painted tiles.
        int rows = 0;
        for (int y = 0; y < 256; ++y) {
            // Samples column 120, halfway between the stroke points at 100 and 140, so the count
            // also relies on the engine filling in between them.
            unsigned char rgba[4];
            layer_pixel(rgba, rig.doc.layer, 120, y);
            // Adds one for each pixel with any alpha. The stroke runs level at y = 100, so the
            // rows counted down one column are its thickness, faint edge pixels included.
            rows += rgba[3] > 0;
        }
        EXPECT_GE(rows, c.low);
        EXPECT_LE(rows, c.high);
    }
}
