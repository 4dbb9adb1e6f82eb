// The current layer's opacity slider, blend list and flag check boxes on real pictures: what
// they show, what they write, the undo steps they leave, and following changes made elsewhere.
#include "panel_test_util.h"

#include "document/layer_ops.h"
#include "document/pic_listener.h"
#include "foundation/config.h"
#include "raster/blend.h"
#include "ui/panels/layer_prop_ctrls.h"

#include <gtest/gtest.h>

namespace {

using paint::Layer;
using paneltest::Doc;

// A picture of a folder holding one layer, under a plain layer at the top; the plain layer
// is current.
struct Stack : Doc {
    Stack()
    {
        bottom = add("bottom");
        add("end", paint::SECTION_FOLDER_END);
        inner = add("inner");
        folder = add("folder", paint::SECTION_OPEN_FOLDER);
        folder->blend_key = paint::BLEND_PASS;
        top = add("top");
        settle();
        pic.set_current_layer(top);
    }
    void make_current(Layer* layer) { paint::Paint::set_current_layer(paint::get_pic_handle(&pic), layer); }
    Layer* bottom;
    Layer* inner;
    Layer* folder;
    Layer* top;
};

// Counts the layer-changed notifications of one kind.
struct ChangeCounter : paint::PicListener {
    ChangeCounter(paint::CPicture* p, int what) : PicListener("count"), picture(p), what(what)
    {
        paint::pic_add_listener(picture, this);
    }
    ~ChangeCounter() override { paint::pic_remove_listener(picture, this); }
    void on_layer_changed(Layer*, int kind) override { count += kind == what; }
    paint::CPicture* picture;
    int what;
    int count = 0;
};

QStringList names(const LayerBlendModeCtrl& list)
{
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out << list.itemText(i);
    return out;
}

TEST(LayerBlendModeCtrl, FolderListsPassFirstAndPlainLayerDropsIt)
{
    Stack doc;
    doc.inner->blend_key = paint::BLEND_SCRN;
    LayerBlendModeCtrl list;
    list.on_active_picture_changed(&doc.pic);
    ASSERT_EQ(list.count(), 18);
    EXPECT_EQ(list.currentIndex(), 0);
    EXPECT_EQ(list.key_at(0), paint::BLEND_NORM);
    EXPECT_EQ(list.key_at(17), paint::BLEND_COLR);

    doc.make_current(doc.folder);
    ASSERT_EQ(list.count(), 19);
    EXPECT_EQ(list.key_at(0), paint::BLEND_PASS);
    EXPECT_EQ(list.currentIndex(), 0);
    EXPECT_EQ(list.itemText(0), "通過");
    EXPECT_EQ(list.itemText(1), "通常");

    doc.make_current(doc.inner);
    EXPECT_EQ(list.count(), 18);
    EXPECT_FALSE(names(list).contains("通過"));
    EXPECT_EQ(list.currentText(), "スクリーン");
    // Refilling on every change of the current layer wrote nothing back.
    EXPECT_EQ(doc.undo_size(), 0);
    EXPECT_EQ(doc.folder->blend_key, paint::BLEND_PASS);
    EXPECT_EQ(doc.top->blend_key, paint::BLEND_NORM);
    EXPECT_EQ(doc.inner->blend_key, paint::BLEND_SCRN);
}

TEST(LayerBlendModeCtrl, KeyOutsideTheListShowsNoSelectionAndAnItemReplacesIt)
{
    Stack doc;
    doc.top->blend_key = paint::BLEND_QASS;
    LayerBlendModeCtrl list;
    list.on_active_picture_changed(&doc.pic);
    EXPECT_EQ(list.currentIndex(), -1);
    EXPECT_EQ(doc.undo_size(), 0);

    list.setCurrentIndex(1);
    EXPECT_EQ(doc.top->blend_key, paint::BLEND_MUL);
    EXPECT_EQ(doc.undo_size(), 1);
}

TEST(LayerBlendModeCtrl, UndoShowsTheRestoredModeAndTheSameItemAppliesAgain)
{
    Stack doc;
    LayerBlendModeCtrl list;
    list.on_active_picture_changed(&doc.pic);
    list.setCurrentIndex(1);
    ASSERT_EQ(doc.top->blend_key, paint::BLEND_MUL);

    doc.pic.undo();
    EXPECT_EQ(doc.top->blend_key, paint::BLEND_NORM);
    EXPECT_EQ(list.currentIndex(), 0);
    EXPECT_EQ(doc.undo_size(), 0);

    list.setCurrentIndex(1);
    EXPECT_EQ(doc.top->blend_key, paint::BLEND_MUL);
    // A change to a layer that is not current leaves the list alone.
    paint::Paint::set_layer_blend_mode(paint::get_pic_handle(&doc.pic), doc.bottom, paint::BLEND_SCRN, nullptr);
    EXPECT_EQ(list.currentIndex(), 1);
}

TEST(LayerBlendModeModel, RowsOnlyUnderTheRootAndNamesOnlyForDisplayAndEdit)
{
    LayerBlendModeModel::Item a{paint::BLEND_NORM, "a"};
    LayerBlendModeModel model;
    model.set_items({&a});
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.rowCount(model.index(0)), 0);
    EXPECT_EQ(model.data(model.index(0), Qt::DisplayRole).toString(), "a");
    EXPECT_EQ(model.data(model.index(0), Qt::EditRole).toString(), "a");
    EXPECT_FALSE(model.data(model.index(0), Qt::ToolTipRole).isValid());
    EXPECT_FALSE(model.data(model.index(1), Qt::DisplayRole).isValid());
}

TEST(LayerOpacitySlider, DragWritesEveryStepAsOneUndoStepAndUndoMovesTheSlider)
{
    Stack doc;
    LayerOpacitySlider slider;
    slider.on_active_picture_changed(&doc.pic);
    EXPECT_EQ(slider.value(), 255);
    ChangeCounter writes(&doc.pic, paint::LAYER_CHANGED_OPACITY);

    for (int v = 254; v >= 128; --v)
        slider.change_value(v + 0.7);
    EXPECT_EQ(doc.top->opacity, 128);
    EXPECT_EQ(writes.count, 127);
    EXPECT_EQ(doc.undo_size(), 1);

    doc.pic.undo();
    EXPECT_EQ(doc.top->opacity, 255);
    EXPECT_EQ(slider.value(), 255);

    doc.make_current(doc.bottom);
    doc.bottom->set_opacity(40);
    doc.make_current(doc.top);
    EXPECT_EQ(slider.value(), 255);
    doc.make_current(doc.bottom);
    EXPECT_EQ(slider.value(), 40);
}

TEST(LayerOpacitySlider, TextFollowsTheOpacityDisplaySetting)
{
    qvtest::widget_app();
    int* saved = paint::g_layer_opacity_display;
    int display = 0;
    paint::g_layer_opacity_display = &display;
    LayerOpacitySlider slider;
    slider.resize(120, 20);
    slider.grab();
    EXPECT_EQ(slider.decimals, 1);
    display = 1;
    slider.grab();
    EXPECT_EQ(slider.decimals, 0);
    paint::g_layer_opacity_display = saved;
    EXPECT_EQ(slider.caption_text, "不透明度");
}

// kind, caption, undo steps for one toggle, the flag's notification
struct FlagCase {
    int kind;
    const char* caption;
    int undo_steps;
    int what;
};

TEST(LayerPropCheck, EachKindWritesItsFlagAndFollowsUndoAndOtherWriters)
{
    const FlagCase cases[] = {
        {LayerPropCheck::KIND_LOCK_ALPHA, "透明保護", 0, paint::LAYER_CHANGED_PRESERVE_TRANSPARENCY},
        {LayerPropCheck::KIND_GROUP_PREV, "ｸﾞﾙｰﾌﾟ化", 1, paint::LAYER_CHANGED_CLIPPING},
        {LayerPropCheck::KIND_VISIBLE, "表示", 1, paint::LAYER_CHANGED_VISIBLE},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.kind);
        Stack doc;
        LayerPropCheck box(c.kind);
        EXPECT_EQ(box.text(), c.caption);
        box.on_active_picture_changed(&doc.pic);
        const bool start = LayerPropCheck::flag_of(doc.top, c.kind);
        EXPECT_EQ(box.isChecked(), start);

        box.click();
        EXPECT_EQ(LayerPropCheck::flag_of(doc.top, c.kind), !start);
        EXPECT_EQ(doc.undo_size(), c.undo_steps);

        // Written elsewhere: the box follows without writing back.
        ChangeCounter writes(&doc.pic, c.what);
        auto* h = paint::get_pic_handle(&doc.pic);
        switch (c.kind) {
        case LayerPropCheck::KIND_LOCK_ALPHA: paint::Paint::set_layer_lock_alpha(h, doc.top, start); break;
        case LayerPropCheck::KIND_GROUP_PREV: doc.pic.undo(); break;
        default: paint::Paint::set_layer_visible(h, doc.top, start); break;
        }
        EXPECT_EQ(LayerPropCheck::flag_of(doc.top, c.kind), start);
        EXPECT_EQ(box.isChecked(), start);
        EXPECT_EQ(writes.count, 1);
    }
}

TEST(LayerPropCheck, UnknownKindHasNoCaptionAndWritesNothing)
{
    Stack doc;
    LayerPropCheck box(7);
    box.on_active_picture_changed(&doc.pic);
    EXPECT_TRUE(box.text().isEmpty());
    EXPECT_FALSE(box.isChecked());
    box.click();
    EXPECT_EQ(doc.undo_size(), 0);
    EXPECT_TRUE(doc.top->visible);
    EXPECT_FALSE(doc.top->group_prev);
    EXPECT_FALSE(doc.top->preserve_transparency);
}

TEST(LayerPanelControls, WithoutAPictureUserChangesWriteNothing)
{
    Stack doc;
    LayerPropCheck lock(LayerPropCheck::KIND_LOCK_ALPHA);
    LayerPropCheck clip(LayerPropCheck::KIND_GROUP_PREV);
    LayerBlendModeCtrl list;
    LayerOpacitySlider slider;
    for (CurrentLayerFollower* c : std::initializer_list<CurrentLayerFollower*>{&lock, &clip, &list, &slider}) {
        c->on_active_picture_changed(&doc.pic);
        c->on_active_picture_changed(nullptr);
    }
    lock.click();
    clip.click();
    list.setCurrentIndex(2);
    slider.change_value(10);
    // The controls keep what the user set; the picture is untouched.
    EXPECT_TRUE(lock.isChecked());
    EXPECT_EQ(list.currentIndex(), 2);
    EXPECT_FALSE(doc.top->preserve_transparency);
    EXPECT_FALSE(doc.top->group_prev);
    EXPECT_EQ(doc.top->blend_key, paint::BLEND_NORM);
    EXPECT_EQ(doc.top->opacity, 255);
    EXPECT_EQ(doc.undo_size(), 0);
    // Detached, they no longer hear the picture.
    doc.make_current(doc.folder);
    EXPECT_EQ(list.count(), 18);
}

} // namespace
