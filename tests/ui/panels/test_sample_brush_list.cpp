// The sample brush list with the real brush manager: its 67 rows by their Japanese names in
// either interface language, what a click applies (and does not apply again), the defaults
// a text that names fewer keys brings back, and the list without a current brush.
#include "brush/brush.h"
#include "brush/brush_mgr.h"
#include "brush/brush_presets.h"
#include "brush/brush_records.h"
#include "foundation/config_file.h"
#include "foundation/interface_language.h"
#include "tests/brush/brush_test_util.h"
#include "tests/ui/widgets/base/widget_test.h"
#include "ui/panels/sample_brush_list.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace paint;
using namespace qvtest;

// The brush as a brush text (its record under "b", key order).
std::string text_of(const c_brush& brush)
{
    c_config_file map(0);
    save_brush(map, "b", brush);
    return map.to_param_string();
}

// A brush manager without a current brush until a test makes `a` current.
class SampleBrushes : public ::testing::Test {
protected:
    SampleBrushes() : log_ui(&log)
    {
        widget_app();
        mgr.add_ui(&log_ui);
    }
    ~SampleBrushes() override { mgr.remove_ui(&log_ui); }

    int row_of(const CBrushSampleList& list, const char* name) const
    {
        for (int row = 0; row < list.model.rowCount(); ++row)
            if (list.model.data(list.model.index(row)).toString() == QString::fromUtf8(name))
                return row;
        return -1;
    }
    void click_row(CBrushSampleList& list, int row)
    {
        if (!list.isVisible()) {
            list.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
        }
        const QPoint at = list.visualRect(list.model.index(row)).center();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    // The 999 notifications heard since the log was cleared: one per text applied.
    int applied() const
    {
        int n = 0;
        for (int id : param_ids(log))
            n += id == BP_ALL;
        return n;
    }

    BrushFolder folder;
    c_brush_mgr mgr;
    c_brush a;
    std::vector<BrushEvent> log;
    BrushLog log_ui;
};

TEST_F(SampleBrushes, SixtySevenRowsInJapaneseWhateverTheInterfaceLanguage)
{
    const unsigned char saved = g_interface_language;
    for (unsigned char japanese : {1, 0}) {
        g_interface_language = japanese;
        CBrushSampleList list;
        ASSERT_EQ(list.model.rowCount(), 67);
        EXPECT_EQ(list.model.data(list.model.index(0)).toString(), "オイルG");
        EXPECT_EQ(list.model.data(list.model.index(9)).toString(), "筆圧背景色");
        EXPECT_EQ(list.model.data(list.model.index(12)).toString(), "ジッター 9_465");
        EXPECT_EQ(list.model.data(list.model.index(40)).toString(), "鉛筆2 12_239b");
        EXPECT_EQ(list.model.data(list.model.index(66)).toString(), "迷彩 12_725 @@迷彩柄");
        EXPECT_EQ(list.model.data(list.model.index(66), Qt::EditRole), list.model.data(list.model.index(66)));
        EXPECT_FALSE(list.model.data(list.model.index(66), Qt::DecorationRole).isValid());
        EXPECT_FALSE(list.model.data(list.model.index(67)).isValid());
        EXPECT_EQ(list.model.rowCount(list.model.index(0)), 0);
        EXPECT_FALSE(list.selectionModel()->currentIndex().isValid());
        // Every row carries its own text of table A.
        std::vector<std::string> texts;
        for (int i = 0; i < list.model.samples.size(); ++i)
            texts.push_back(list.model.samples[i]->brush_text);
        std::sort(texts.begin(), texts.end());
        EXPECT_EQ(std::unique(texts.begin(), texts.end()), texts.end());
        EXPECT_EQ(list.model.samples[12]->brush_text, brush_presets_a[0]);
        EXPECT_EQ(list.model.samples[0]->brush_text, brush_presets_a[58]);
    }
    g_interface_language = saved;
}

TEST_F(SampleBrushes, AClickAppliesItsRowOnceAndAgainOnlyAfterAnotherRow)
{
    mgr.set_current_brush(&a, false);
    CBrushSampleList list;
    list.resize(300, 400);
    const int jitter = row_of(list, "ジッター 9_465");
    const int oil = row_of(list, "オイルG");
    ASSERT_GE(jitter, 0);
    ASSERT_EQ(oil, 0);
    log.clear();
    click_row(list, jitter);
    EXPECT_EQ(applied(), 1);
    EXPECT_NEAR(a.size, 3.74143657105459, 1e-9);
    EXPECT_EQ(a.blend_name, "通常");
    click_row(list, jitter);
    EXPECT_EQ(applied(), 1);
    click_row(list, oil);
    EXPECT_EQ(applied(), 2);
    EXPECT_NEAR(a.size, 7.6, 1e-9);
    click_row(list, jitter);
    EXPECT_EQ(applied(), 3);
    EXPECT_NEAR(a.size, 3.74143657105459, 1e-9);
}

TEST_F(SampleBrushes, JitterAfterOilBringsBackTheCurvesAndTheParametersItDoesNotName)
{
    mgr.set_current_brush(&a, false);
    CBrushSampleList list;
    list.resize(300, 400);
    const c_brush fresh;
    click_row(list, row_of(list, "オイルG"));
    // The oil brush sets the size, opacity and supplement curves away from the defaults.
    for (int id = 201; id <= 203; ++id)
        EXPECT_NE(mgr.get_string_param(&a, id), mgr.get_string_param(&fresh, id)) << id;
    // Its tip "cig_real_5" is none of the library's: the brush is left without one.
    EXPECT_EQ(a.tip, nullptr);
    click_row(list, row_of(list, "ジッター 9_465"));
    for (int id = 44; id <= 61; ++id)
        if (mgr.find_param(id)) {
            EXPECT_EQ(mgr.get_param(&a, id), mgr.get_param(&fresh, id)) << id;
        }
    for (int id = 201; id <= 205; ++id)
        EXPECT_EQ(mgr.get_string_param(&a, id), mgr.get_string_param(&fresh, id)) << id;
    // The whole brush is what the text makes of a fresh one.
    c_brush direct;
    mgr.set_current_brush(&direct, false);
    apply_brush_params_text(brush_presets_a[0]);
    EXPECT_EQ(text_of(a), text_of(direct));
    EXPECT_NE(text_of(a), text_of(fresh));
}

TEST_F(SampleBrushes, WithoutACurrentBrushNothingChanges)
{
    CBrushSampleList list;
    list.resize(300, 400);
    const std::string before = text_of(a);
    log.clear();
    click_row(list, row_of(list, "ジッター 9_465"));
    EXPECT_EQ(text_of(a), before);
    EXPECT_TRUE(log.empty());
}

} // namespace
