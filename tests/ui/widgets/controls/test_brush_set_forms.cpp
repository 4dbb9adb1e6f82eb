// The brush-set dialogs: the tool list's captions and stored names, the fields every run fills
// again, the layer and colour boxes, OK and Cancel with the geometry they keep, and the
// brushes-per-set slider.
#include "tests/ui/widgets/controls/controls_test.h"

#include "brush/brush_set.h"
#include "color/color_mgr.h"
#include "foundation/interface_language.h"
#include "foundation/params.h"
#include "tests/support/dialog_support.h"
#include "tests/ui/panels/panel_test_util.h"
#include "ui/widgets/controls/brush_set_forms.h"
#include "ui/widgets/controls/slider.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace paint;
using qvtest::when_modal;

// Reads only the entries of the list. Text standing in the edit field of an editable box is not
// among them, so the tests check it apart with currentText().
QStringList items_of(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// The interface language and the brushes-per-set count are globals that the tests overwrite. The
// initialisers save both before the constructor body changes the language, and the destructor puts
// them back, so no test leaks its values into the next.
class BrushSetForms : public ::testing::Test {
protected:
    BrushSetForms() : saved_language_(g_interface_language), saved_count_(prm::brushes_per_set)
    {
        g_interface_language = 1;
    }
    ~BrushSetForms() override
    {
        g_interface_language = saved_language_;
        prm::brushes_per_set = saved_count_;
    }
    // A missing key and a blanked one both read as "", so a test can blank the entry first and
    // then see whether a run wrote it.
    bool geometry_kept(const std::string& key) { return settings.layout().get_string(key + ".left", "") != ""; }

    paneltest::Doc doc;
    qvtest::SettingsGuard settings;
    ColorMgr colors;

private:
    unsigned char saved_language_;
    int saved_count_;
};

TEST_F(BrushSetForms, TheToolListShowsCaptionsAndStoresJapaneseNames)
{
    // Replaces the fixture's language before the form is built, as the captions expected below are
    // the English ones.
    g_interface_language = 0;
    c_brush_set set(1);
    set.name = "ペン";
    set.tool_text = "ブラシ";
    c_brush_set_form form;
    EXPECT_EQ(items_of(form.tool_list), (QStringList{"none", "brush", "erase", "select brush", "select erase", "lasso",
                                                     "lasso fill", "bucket"}));
    // Handed over before run(), which returns only once the dialog has been closed from inside
    // this callback.
    when_modal([&](QDialog* d) {
        EXPECT_EQ(form.name_field->text(), "ペン");
        EXPECT_EQ(form.tool_list->currentText(), "brush");
        form.name_field->setText("えんぴつ");
        // Row 3 is captioned "select brush", yet OK must store "選択ブラシ": the stored name does not
        // follow the interface language.
        form.tool_list->setCurrentIndex(3);
        d->accept();
    });
    EXPECT_EQ(form.run(&set), 1);
    EXPECT_EQ(set.name, "えんぴつ");
    EXPECT_EQ(set.tool_text, "選択ブラシ");
    EXPECT_TRUE(geometry_kept("brush_set_form"));

    // A tool that is none of the eight shows no item and is kept on OK; the case counts.
    for (const char* tool : {"鉛筆", "Brush"}) {
        set.tool_text = tool;
        when_modal([&](QDialog* d) {
            // The same form still stood at row 3 after the first run, so -1 on the first pass
            // shows that run() clears the old choice.
            EXPECT_EQ(form.tool_list->currentIndex(), -1);
            d->accept();
        });
        EXPECT_EQ(form.run(&set), 1);
        EXPECT_EQ(set.tool_text, tool);
    }
    // No callback is waiting here, so a null set has to return at once, with the same result as
    // Cancel.
    EXPECT_EQ(form.run(nullptr), 2);
    // The lookup takes the stored Japanese name, even though the interface language is still
    // English.
    EXPECT_EQ(brush_set_tool_command("投げ縄塗りつぶし"), 35877);
    EXPECT_EQ(brush_set_tool_command("なし"), 0);
}

TEST_F(BrushSetForms, TheBrushDialogOffersTheLayersAndTheColourAndKeepsAnyText)
{
    // Layers are added from the bottom up and the box lists them from the top down. Five entries
    // give four items, because the nameless folder end is left out.
    doc.add("背景");
    doc.add("フォルダ", SECTION_OPEN_FOLDER);
    doc.add("線画");
    doc.add("", SECTION_FOLDER_END);
    doc.add("上");
    doc.settle();
    doc.app.active = &doc.pic;
    set_color_rgb(Rgb(255, 0, 0));
    c_custom_brush brush;
    brush.name = "古い名前";
    brush.tool_text = "消しゴム";
    // Neither this layer nor the colour text below matches an entry of its box, so both must
    // survive OK as free text.
    brush.layer_text = "どこにもない";
    brush.color_text = "a,b";
    c_custom_brush_form form;
    when_modal([&](QDialog* d) {
        EXPECT_EQ(form.name_field->text(), "提案");
        EXPECT_EQ(form.tool_list->currentData().toString(), "消しゴム");
        EXPECT_EQ(items_of(form.layer_box), (QStringList{"上", "線画", "フォルダ", "背景"}));
        EXPECT_EQ(form.layer_box->currentText(), "どこにもない");
        EXPECT_EQ(items_of(form.color_box), QStringList{"255,0,0"});
        EXPECT_EQ(form.color_box->currentText(), "a,b");
        d->accept();
    });
    // The second argument fills the name field in place of the brush's own name, and OK then
    // stores it.
    EXPECT_EQ(form.run(&brush, "提案"), 1);
    EXPECT_EQ(brush.name, "提案");
    EXPECT_EQ(brush.tool_text, "消しゴム");
    EXPECT_EQ(brush.layer_text, "どこにもない");
    EXPECT_EQ(brush.color_text, "a,b");

    // Every run fills the fields again; no picture lists no layer; Cancel changes nothing and
    // keeps no geometry.
    doc.app.active = nullptr;
    // Blanked because the accepted run before may have left a value, which would hide whether
    // Cancel writes one.
    settings.layout().set_string("custom_brush_form.left", "");
    brush.tool_text = "投げ縄";
    when_modal([&](QDialog* d) {
        EXPECT_EQ(form.name_field->text(), "別");
        EXPECT_EQ(form.tool_list->currentData().toString(), "投げ縄");
        EXPECT_EQ(form.layer_box->count(), 0);
        // The fields are changed before the reject, so the unchanged brush below shows that edits
        // are dropped. Its name stays "提案" from the first run, not the "別" proposed here.
        form.name_field->setText("捨てる");
        form.tool_list->setCurrentIndex(1);
        form.layer_box->setEditText("x");
        d->reject();
    });
    EXPECT_EQ(form.run(&brush, "別"), 2);
    EXPECT_EQ(brush.name, "提案");
    EXPECT_EQ(brush.tool_text, "投げ縄");
    EXPECT_EQ(brush.layer_text, "どこにもない");
    EXPECT_FALSE(geometry_kept("custom_brush_form"));
}

TEST_F(BrushSetForms, TheBrushesPerSetSliderShowsAndStoresTheSetting)
{
    prm::brushes_per_set = 10;
    c_config_brush_set_form form;
    form.show();
    const QLabel* caption = nullptr;
    for (const QLabel* l : form.findChildren<QLabel*>())
        if (l->text() == QString::fromUtf8("ブラシ数(要再起動)"))
            caption = l;
    ASSERT_NE(caption, nullptr);
    // The slider and both buttons lie inside the dialog.
    for (const QWidget* w : form.findChildren<QWidget*>())
        if (w->parentWidget() == &form) {
            // Only direct children are compared, since geometry() is relative to the parent and a
            // nested widget's would not be in the dialog's coordinates.
            EXPECT_TRUE(form.rect().contains(w->geometry())) << w->metaObject()->className();
        }
    form.hide();
    when_modal([&](QDialog* d) {
        EXPECT_EQ(form.slider->value(), 10);
        EXPECT_EQ(form.slider->value_text(), "10");
        // Dragged to three quarters of the bar: 25.
        qvtest::press(form.slider, form.slider->width() / 2, 5);
        // The button went down at half the width, so 25 has to come from the move. The release
        // repeats the same x and leaves the value alone.
        qvtest::drag(form.slider, form.slider->width() * 3 / 4, 5);
        qvtest::release(form.slider, form.slider->width() * 3 / 4, 5);
        d->accept();
    });
    EXPECT_EQ(form.run(), 1);
    EXPECT_EQ(prm::brushes_per_set, 25);
    // A value outside the slider's range shows as it is; Cancel keeps the setting.
    prm::brushes_per_set = 40;
    when_modal([&](QDialog* d) {
        // The slider last stood at 25, so 40 shows that each run loads the setting again, without
        // forcing it into the range.
        EXPECT_EQ(form.slider->value(), 40);
        d->reject();
    });
    EXPECT_EQ(form.run(), 2);
    EXPECT_EQ(prm::brushes_per_set, 40);
}

} // namespace
