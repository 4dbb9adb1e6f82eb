// The widgets bound to registered parameters: what they show of the registry, what a user's
// drag, typed digits or click writes, the valued list's model and hook, and binding without
// settings.
#include "foundation/config.h"
#include "foundation/params.h"
#include "tests/ui/panels/option_test_util.h"
#include "ui/panels/param_widgets.h"

#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

using optiontest::Settings;

// A list that records the values reaching its hook.
struct RecordingList : QParamMenuList {
    void value_selected(int value) override { values.push_back(value); }
    std::vector<int> values;
};

TEST(ParamWidgets, AnOpacitySliderShowsHundredthsAndADragWritesTheRawValue)
{
    qvtest::widget_app();
    Settings settings;
    QWidget parent;
    QParamSlider* slider = new_param_slider(&parent, 10205);
    EXPECT_EQ(slider->objectName(), QStringLiteral("param_10205"));
    EXPECT_EQ(slider->caption(), QStringLiteral("不透明度"));
    EXPECT_EQ(slider->value_text(), QStringLiteral("100"));
    paint::prm::bucket_opacity = 128;
    QParamSlider* again = new_param_slider(&parent, 10205);
    EXPECT_EQ(again->value_text(), QStringLiteral("50"));

    // A press in the middle of a 256-pixel bar and a drag to a quarter, with real mouse events.
    parent.resize(300, 40);
    slider->setGeometry(0, 0, 256, 20);
    parent.show();
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, QPoint(128, 10));
    EXPECT_EQ(paint::prm::bucket_opacity, 128);
    QMouseEvent move(QEvent::MouseMove, QPointF(64, 10), slider->mapToGlobal(QPoint(64, 10)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(slider, &move);
    EXPECT_EQ(paint::prm::bucket_opacity, 64);
    EXPECT_EQ(slider->value_text(), QStringLiteral("25"));
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, QPoint(64, 10));
    EXPECT_EQ(paint::prm::bucket_opacity, 64);
}

TEST(ParamWidgets, TypedDigitsReachAnIntParameterTruncated)
{
    qvtest::widget_app();
    Settings settings;
    QWidget parent;
    QParamSlider* slider = new_param_slider(&parent, 10503);
    EXPECT_EQ(slider->caption(), QStringLiteral("回転対称"));
    EXPECT_EQ(slider->decimals, 0);
    EXPECT_EQ(slider->minimum, 1);
    EXPECT_EQ(slider->maximum, 60);
    slider->setGeometry(0, 0, 200, 20);
    parent.show();
    // Digits typed while the button is held give the exact value, in display units.
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::keyClicks(slider, QStringLiteral("12.7"));
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_DOUBLE_EQ(slider->value(), 12.7);
    EXPECT_EQ(paint::prm::brush_rotation_count, 12);
}

TEST(ParamWidgets, ACheckBoxStartsAtItsBoolAndAClickStoresAtOnce)
{
    qvtest::widget_app();
    Settings settings;
    QWidget parent;
    QParamCheckBox* box = new_param_check_box(&parent, 10101);
    EXPECT_EQ(box->text(), QStringLiteral("すべてのﾚｲﾔｰを使用"));
    EXPECT_EQ(box->focusPolicy(), Qt::NoFocus);
    ASSERT_TRUE(paint::prm::wand_all_layers);
    EXPECT_TRUE(box->isChecked());
    box->setGeometry(0, 0, 200, 18);
    parent.show();
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, 9));
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(paint::prm::wand_all_layers);
}

TEST(ParamWidgets, AValueListStoresOnlyWhatBecomesCurrentAfterItsModelIsInstalled)
{
    qvtest::widget_app();
    RecordingList list;
    for (int v : {1, 2, 3})
        list.add_item(QStringLiteral("v%1").arg(v), v);
    list.set_model();
    EXPECT_EQ(list.currentIndex(), 0);
    EXPECT_TRUE(list.values.empty()) << "installing the model stores nothing";
    // A value no entry holds keeps the first entry.
    list.select_value(9);
    EXPECT_EQ(list.currentIndex(), 0);
    EXPECT_TRUE(list.values.empty());
    list.select_value(3);
    EXPECT_EQ(list.currentIndex(), 2);
    EXPECT_EQ(list.values, std::vector<int>{3});
    // An emptied box reports index -1.
    list.current_index_changed(-1);
    list.current_index_changed(3);
    EXPECT_EQ(list.values, std::vector<int>{3});
    // The model's rows and texts.
    EXPECT_EQ(list.list_model.rowCount(), 3);
    EXPECT_EQ(list.list_model.rowCount(list.list_model.index(0)), 0);
    EXPECT_EQ(list.list_model.data(list.list_model.index(1), Qt::EditRole).toString(), QStringLiteral("v2"));
    EXPECT_FALSE(list.list_model.data(list.list_model.index(1), Qt::DecorationRole).isValid());
}

TEST(ParamWidgets, BindingBeforeTheSettingsExistRecordsOnlyTheId)
{
    qvtest::widget_app();
    ASSERT_EQ(paint::g_config, nullptr);
    QWidget parent;
    QParamSlider* slider = new_param_slider(&parent, 10205);
    QParamSlider2* size = new_param_slider2(&parent, 10105);
    QParamCheckBox* box = new_param_check_box(&parent, 10101);
    EXPECT_EQ(slider->user_value, 10205);
    EXPECT_EQ(size->user_value, 10105);
    EXPECT_EQ(box->param_id(), 10101);
    for (CSlider* s : {static_cast<CSlider*>(slider), static_cast<CSlider*>(size)}) {
        EXPECT_EQ(s->caption(), QString());
        EXPECT_EQ(s->minimum, 0);
        EXPECT_EQ(s->maximum, 100);
        EXPECT_EQ(s->value(), 20);
        // A change writes nowhere and throws nothing.
        s->change_value(50);
    }
    EXPECT_EQ(box->text(), QString());
    EXPECT_FALSE(box->isChecked());
    box->setChecked(true);
}

TEST(ParamWidgets, AnIdOfAnotherKindKeepsTheWidgetsDefaults)
{
    qvtest::widget_app();
    Settings settings;
    QWidget parent;
    // 10101 is a bool, 10205 an int: neither fits the other widget.
    QParamSlider* slider = new_param_slider(&parent, 10101);
    QParamCheckBox* box = new_param_check_box(&parent, 10205);
    EXPECT_EQ(slider->caption(), QString());
    EXPECT_EQ(slider->value(), 20);
    EXPECT_EQ(box->text(), QString());
    EXPECT_FALSE(box->isChecked());
    // A double parameter keeps one decimal digit.
    QQVSlider ruler;
    ruler.bind_param(30504);
    EXPECT_EQ(ruler.caption(), QStringLiteral("角度"));
    EXPECT_EQ(ruler.decimals, 1);
    EXPECT_EQ(ruler.maximum, 180);
    ruler.change_value(12.75);
    EXPECT_DOUBLE_EQ(paint::prm::ruler_angle, 12.75);
}

} // namespace
