// The option lists: the entry of the stored setting at creation, what a choice stores (values,
// the tool state's eyedropper target, Japanese texts in "qv.cfg"), and settings that match no
// entry.
#include "foundation/config_file.h"
#include "foundation/interface_language.h"
#include "foundation/params.h"
#include "tests/ui/panels/option_test_util.h"
#include "tools/tool_data.h"
#include "ui/panels/option_lists.h"

#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

using optiontest::Settings;

// The key's text in "qv.cfg"; "(none)" without one.
std::string stored(int id)
{
    return find_param_entry(id) ? get_param_string(id, "") : "(none)";
}

// One step down the list with the keyboard, as a person picks the next entry.
void pick_next(QComboBox& list)
{
    QTest::keyClick(&list, Qt::Key_Down);
}

TEST(OptionLists, PatternListsShowTheStoredTextAndStoreTheJapaneseOne)
{
    qvtest::widget_app();
    Settings settings("n10604=矩形選択ﾃｸｽﾁｬ\r\nn10209=ﾌﾞﾗｼ\r\n");
    // No key: "なし", and nothing stored until a choice.
    QLassoPatternList lasso(10304);
    EXPECT_EQ(lasso.currentText(), QStringLiteral("なし"));
    EXPECT_EQ(stored(10304), "(none)");
    QShapePatternList shape;
    EXPECT_EQ(shape.currentIndex(), 2);
    EXPECT_EQ(stored(10604), "矩形選択ﾃｸｽﾁｬ");
    // A text of no entry shows "なし" and stays as it was.
    QBucketPatternList bucket;
    EXPECT_EQ(bucket.currentIndex(), 0);
    EXPECT_EQ(stored(10209), "ﾌﾞﾗｼ");
    // The lasso and the lasso fill keep separate keys.
    QLassoPatternList lasso_fill(10314);
    pick_next(lasso);
    pick_next(lasso);
    pick_next(lasso_fill);
    EXPECT_EQ(stored(10304), "投げ縄ﾃｽｸﾁｬ");
    EXPECT_EQ(stored(10314), "ﾌﾞﾗｼﾃｸｽﾁｬ");
    QMagicWandPatternList wand;
    EXPECT_EQ(wand.count(), 2);
    pick_next(wand);
    EXPECT_EQ(stored(10108), "ﾌﾞﾗｼﾃｸｽﾁｬ");
    // A value of no entry stores nothing.
    wand.value_selected(7);
    EXPECT_EQ(stored(10108), "ﾌﾞﾗｼﾃｸｽﾁｬ");
}

TEST(OptionLists, TheEnglishInterfaceShowsEnglishAndStoresJapanese)
{
    qvtest::widget_app();
    Settings settings;
    paint::g_interface_language = 0;
    QShapePatternList shape;
    QGradColorList colors;
    paint::g_interface_language = 1;
    EXPECT_EQ(shape.itemText(1), QStringLiteral("brush texture"));
    EXPECT_EQ(shape.itemText(2), QStringLiteral("shape texture"));
    EXPECT_EQ(colors.itemText(1), QStringLiteral("fore color to transparent"));
    pick_next(shape);
    EXPECT_EQ(stored(10604), "ﾌﾞﾗｼﾃｸｽﾁｬ");
}

TEST(OptionLists, IntegerListsShowAndStoreTheirSettings)
{
    qvtest::widget_app();
    Settings settings("n10211=1\r\nn10704=3\r\nn10703=9\r\n");
    QBucketTargetList bucket;
    QMagicWandTargetList wand;
    EXPECT_EQ(bucket.currentText(), QStringLiteral("チャンネル"));
    EXPECT_EQ(bucket.param_id(), 10211);
    EXPECT_EQ(wand.currentText(), QStringLiteral("レイヤー"));
    EXPECT_EQ(wand.param_id(), 10112);
    pick_next(wand);
    EXPECT_EQ(paint::prm::wand_target, 1);
    QGradBlendModeList blend;
    EXPECT_EQ(blend.currentText(), QStringLiteral("スクリーン"));
    EXPECT_EQ(blend.param_id(), 0);
    // A stored value of no entry shows the first and stays until a choice.
    QGradColorList colors;
    EXPECT_EQ(colors.currentIndex(), 0);
    EXPECT_EQ(paint::prm::gradation_color_mode, 9);
    pick_next(colors);
    EXPECT_EQ(paint::prm::gradation_color_mode, 2);
}

TEST(OptionLists, TheEyedropperListKeepsTheToolStatesTarget)
{
    qvtest::widget_app();
    optiontest::OptionsApp app;
    {
        // Without a tool state: the first entry, nothing stored, nothing thrown.
        QSpuitTargetList list;
        EXPECT_EQ(list.currentIndex(), 0);
        pick_next(list);
    }
    Settings settings("n10401=2\r\n");
    paint::c_tool_data tools;
    QSpuitTargetList list;
    EXPECT_EQ(list.currentText(), QStringLiteral("アクティブレイヤー"));
    pick_next(list);
    EXPECT_EQ(list.currentText(), QStringLiteral("スクリーン"));
    EXPECT_EQ(tools.spuit_target(), 4);
}

} // namespace
