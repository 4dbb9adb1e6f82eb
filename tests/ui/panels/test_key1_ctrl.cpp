// The modifier-click tool choosers: what building the panel applies and stores, what a stored
// value selects, what a pick does to the binding and the settings, and the rows' places.
#include "foundation/config.h"
#include "foundation/config_file.h"
#include "tests/ui/panels/option_test_util.h"
#include "tools/tool_data.h"
#include "ui/mainwindow/services/fesk_panel.h"
#include "ui/mainwindow/services/panel_registry.h"
#include "ui/panels/key1_ctrl.h"
#include "ui/panels/panels.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Both tables are indexed by row, in the order of the panel's choosers, so entry i of each must
// describe the same chooser.
const char* const k_words[4] = {"ctrl", "alt", "alt space", "muhenkan"};
const char* const k_keys[4] = {"ctrl_click1", "alt_click1", "alt_space_click1", "muhenkan_click1"};

// Each test calls start() before it builds a Key1Ctrl, since building the panel already reads and
// writes the settings and changes the bindings.
class Key1Panel : public ::testing::Test {
protected:
    void start(const std::string& qv_cfg = std::string())
    {
        settings = std::make_unique<optiontest::Settings>(qv_cfg);
        tools = std::make_unique<paint::c_tool_data>();
        tools->default_key_bindings();
    }
    // Dereferences both the tool data and the binding found, so it can't be called once tools has
    // been reset.
    int target(int row) const { return tools->find_key_binding_by_words(k_words[row], 0, 0)->target; }
    paint::c_config_file* qv_cfg() const { return settings->config->main_file(); }
    bool stored(int row) const { return qv_cfg()->find(k_keys[row]) != nullptr; }
    // The fallback of -1 keeps an absent key apart from a stored 0, which is a real choice.
    int stored_value(int row) const { return qv_cfg()->get_int(k_keys[row], -1); }

    // Members are destroyed in reverse order: the tool data first, then the settings, which put
    // the previous g_config back, and the application last.
    optiontest::OptionsApp app;
    std::unique_ptr<optiontest::Settings> settings;
    std::unique_ptr<paint::c_tool_data> tools;
};

TEST_F(Key1Panel, WithoutStoredSettingsBuildingAppliesAndStoresTheDefaults)
{
    start();
    // The built-in targets before.
    const int built_in[4] = {3, 11, 10, 38};
    // Rows 1 and 2 have the same built-in and default target (11 and 10), so for them only the
    // missing key here and the stored value later show that building the panel did something.
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(target(row), built_in[row]) << row;
        EXPECT_FALSE(stored(row)) << row;
    }
    Key1Ctrl panel;
    const int defaults[4] = {36, 11, 10, 11};
    const char* texts[4] = {"ﾚｲﾔｰ選択", "スポイト", "回転", "スポイト"};
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(target(row), defaults[row]) << row;
        EXPECT_EQ(stored_value(row), defaults[row]) << row;
        EXPECT_EQ(panel.choosers[row]->currentText(), QString::fromUtf8(texts[row])) << row;
    }
    EXPECT_EQ(panel.choosers[0]->count(), 10);
    EXPECT_EQ(panel.choosers[1]->count(), 12);
    EXPECT_EQ(panel.choosers[2]->count(), 11);
    EXPECT_EQ(panel.choosers[3]->count(), 12);
    EXPECT_STREQ(panel.choosers[2]->metaObject()->className(), "AltSpaceClick");
    EXPECT_EQ(panel.labels[3]->text(), QString::fromUtf8("無変換"));
}

// A stored 0, a value no entry of the chooser carries and a damaged value: the chooser shows
// "なし" (the damaged one its default) and the binding keeps its built-in target.
TEST_F(Key1Panel, StoredValuesSelectTheirEntriesAndOthersLeaveTheBinding)
{
    // Settings writes these lines to qv.cfg before loading it, so the panel meets them as values
    // from an earlier run.
    start("ctrl_click1=0\r\nalt_click1=3\r\nalt_space_click1=22\r\nmuhenkan_click1=eleven\r\n");
    Key1Ctrl panel;
    EXPECT_EQ(panel.choosers[0]->currentText(), QString::fromUtf8("なし"));
    // A stored 0 leaves the built-in 3 in force, while picking the same entry by hand sets the
    // target to 0.
    EXPECT_EQ(target(0), 3);
    EXPECT_EQ(stored_value(0), 0);
    // The eraser is offered to Ctrl only.
    EXPECT_EQ(panel.choosers[1]->currentText(), QString::fromUtf8("なし"));
    EXPECT_EQ(target(1), 11);
    EXPECT_EQ(stored_value(1), 3);
    EXPECT_EQ(panel.choosers[2]->currentText(), QString::fromUtf8("拡縮回転"));
    // 22 differs from the built-in 10, so this target can only have come from the stored value.
    EXPECT_EQ(target(2), 22);
    // A value that is not a number reads as absent: the default.
    EXPECT_EQ(panel.choosers[3]->currentText(), QString::fromUtf8("スポイト"));
    EXPECT_EQ(target(3), 11);
    // The default 11 replaces the damaged text in the settings.
    EXPECT_EQ(stored_value(3), 11);
}

TEST_F(Key1Panel, APickSetsTheBindingAndTheSettingAndNoneByHandStoresZero)
{
    start();
    // Both panels are built before the first pick, because a later one would start from the value
    // just stored.
    Key1Ctrl first;
    Key1Ctrl second;
    first.choosers[0]->setCurrentIndex(first.choosers[0]->findText(QString::fromUtf8("消しゴム")));
    EXPECT_EQ(target(0), 3);
    EXPECT_EQ(stored_value(0), 3);
    // The other window's chooser keeps what it showed.
    EXPECT_EQ(second.choosers[0]->currentText(), QString::fromUtf8("ﾚｲﾔｰ選択"));
    second.choosers[0]->setCurrentIndex(second.choosers[0]->findText(QString::fromUtf8("手のひら")));
    EXPECT_EQ(target(0), 1);
    EXPECT_EQ(first.choosers[0]->currentText(), QString::fromUtf8("消しゴム"));
    // The first chooser still shows the eraser, so index 0 is a real change; setCurrentIndex
    // signals nothing when the index stays the same.
    first.choosers[0]->setCurrentIndex(0);
    EXPECT_EQ(target(0), 0);
    EXPECT_EQ(stored_value(0), 0);
}

TEST_F(Key1Panel, WithoutAToolStateAPickIsStillStored)
{
    start();
    // Reset before the panel is built, so that both the construction and the pick run without tool
    // data.
    tools.reset();
    Key1Ctrl panel;
    EXPECT_EQ(qv_cfg()->get_int("alt_click1", -1), 11);
    panel.choosers[1]->setCurrentIndex(panel.choosers[1]->findText(QString::fromUtf8("ズーム")));
    EXPECT_EQ(qv_cfg()->get_int("alt_click1", -1), 9);
}

TEST_F(Key1Panel, RowsSitTwentyPixelsApartWithLabelsFiftyFiveWide)
{
    start();
    Key1Ctrl panel;
    // A width of 180 less the 55 of the label leaves 125 for the chooser; the last row runs from
    // 62 to 82, inside the height of 84.
    panel.resize(180, 84);
    panel.show();
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(panel.labels[row]->geometry(), QRect(0, 20 * row + 2, 55, 20)) << row;
        EXPECT_EQ(panel.choosers[row]->geometry(), QRect(55, 20 * row + 2, 125, 20)) << row;
    }
}

TEST_F(Key1Panel, ThePanelFactoryBuildsItForTheKeyDock)
{
    start();
    paint::c_panel_registry_guard guard;
    register_layer_tool_panels();
    const paint::panel_builder* build = paint::find_panel_builder(QStringLiteral("key1_panel"));
    ASSERT_NE(build, nullptr);
    FeskPanel panel(nullptr);
    (*build)(&panel);
    // Fatal on failure, because front() on an empty list is undefined.
    ASSERT_EQ(panel.items().size(), 1u);
    EXPECT_NE(qobject_cast<Key1Ctrl*>(panel.items().front().widget), nullptr);
}

} // namespace
