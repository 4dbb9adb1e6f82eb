// The layer and layer-mask panels as the panel factory builds them, in the program: their
// controls follow the application's active picture and the layer commands through the real
// notifications, the buttons and the popup run the layer commands with their real enable rules,
// and the mask check box follows the mask switch of the menu within one idle pass.
#include "app/app_object.h"
#include "document/current_layer.h"
#include "document/layer_ops.h"
#include "document/picture.h"
#include "raster/blend.h"
#include "raster/layer.h"
#include "seams/app/app_commands.h"
#include "seams/app/command_ids.h"
#include "tests/app/app_test_util.h"
#include "ui/mainwindow/services/fesk_panel.h"
#include "ui/mainwindow/services/panel_registry.h"
#include "ui/panels/layer_cmd_ctrls.h"
#include "ui/panels/layer_mask_check.h"
#include "ui/panels/layer_prop_ctrls.h"
#include "ui/panels/panels.h"
#include "ui/widgets/base/cmd_button.h"
#include "view/c_view.h"

#include <QAction>
#include <QMenu>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace paint;

namespace {

// The application with the four command blocks, and one panel of the factory's built after it
// (a listener made before the application hears nothing).
class LayerPanelInTheProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvtest::ensure_qapp();
        app.reset(new c_paint_app(parts));
    }
    void TearDown() override
    {
        panel.reset();
        app.reset();
    }
    void build(const char* name)
    {
        register_layer_tool_panels();
        panel.reset(new FeskPanel(nullptr));
        const panel_builder* builder = find_panel_builder(QString::fromLatin1(name));
        ASSERT_TRUE(builder);
        (*builder)(panel.get());
    }
    template <class T>
    T* control() const
    {
        T* found = panel->findChild<T*>();
        if (!found && panel->corner_widget())
            found = dynamic_cast<T*>(panel->corner_widget());
        return found;
    }
    LayerPropCheck* check(int kind) const
    {
        for (LayerPropCheck* c : panel->findChildren<LayerPropCheck*>())
            if (c->kind == kind)
                return c;
        return nullptr;
    }
    Layer* current() const { return current_layer_of(get_active_pic()); }
    int undo_steps() const { return static_cast<int>(get_active_pic()->history.undo_stack.size()); }
    bool pass()
    {
        bool done = true;
        app->on_idle(&done);
        return done;
    }

    qvtest::AppTestSeams seams;
    qvtest::ProgramDir dir;
    qvtest::RecordingParts parts{dir.program()};
    qvtest::installed_blocks blocks;
    c_panel_registry_guard registry;
    std::unique_ptr<c_paint_app> app;
    std::unique_ptr<FeskPanel> panel;
};

TEST_F(LayerPanelInTheProgram, ControlsFollowTheActivePictureTheLayerCommandsAndUndo)
{
    build("layer_panel");
    auto* blend = control<LayerBlendModeCtrl>();
    auto* opacity = control<LayerOpacitySlider>();
    LayerPropCheck* lock = check(LayerPropCheck::KIND_LOCK_ALPHA);
    LayerPropCheck* group = check(LayerPropCheck::KIND_GROUP_PREV);
    ASSERT_TRUE(blend && opacity && lock && group);
    EXPECT_EQ(blend->focusPolicy(), Qt::NoFocus);

    CPicture* first = app->new_picture(64, 64, 72, "");
    ASSERT_TRUE(first);
    c_view* first_view = app->get_active_view();
    EXPECT_EQ(blend->picture(), first);
    EXPECT_EQ(blend->count(), 18);
    EXPECT_EQ(blend->currentText(), "通常");
    EXPECT_EQ(opacity->value(), 255);

    // A new folder from the layer menu is current: 'pass' first and selected; a new layer in
    // it takes it away again.  Refilling the list writes nothing.
    exec_command(CMD_NEW_GROUP);
    ASSERT_TRUE(current()->is_folder());
    const int after_folder = undo_steps();
    EXPECT_EQ(blend->count(), 19);
    EXPECT_EQ(blend->key_at(0), BLEND_PASS);
    EXPECT_EQ(current()->blend_key, BLEND_PASS);
    EXPECT_EQ(blend->currentIndex(), 0);
    EXPECT_EQ(blend->currentText(), "通過");
    exec_command(CMD_NEW_LAYER);
    ASSERT_FALSE(current()->is_folder());
    EXPECT_EQ(blend->count(), 18);
    EXPECT_EQ(blend->currentText(), "通常");
    EXPECT_EQ(undo_steps(), after_folder + 1) << "only the new layer's step";

    // The user's changes, each taken back by the undo command: the controls show the restored
    // values, and the item that was undone applies again.
    Layer* layer = current();
    blend->setCurrentIndex(1);
    ASSERT_EQ(layer->blend_key, BLEND_MUL);
    exec_command(CMD_UNDO);
    EXPECT_EQ(layer->blend_key, BLEND_NORM);
    EXPECT_EQ(blend->currentText(), "通常");
    blend->setCurrentIndex(1);
    EXPECT_EQ(layer->blend_key, BLEND_MUL);

    group->click();
    ASSERT_TRUE(layer->group_prev);
    const int steps = undo_steps();
    lock->click();
    EXPECT_TRUE(layer->preserve_transparency);
    EXPECT_EQ(undo_steps(), steps) << "lock alpha leaves no undo step";
    exec_command(CMD_UNDO);
    EXPECT_FALSE(layer->group_prev);
    EXPECT_FALSE(group->isChecked());
    EXPECT_TRUE(lock->isChecked());

    opacity->set_value(128);
    opacity->value_changed();
    ASSERT_EQ(layer->opacity, 128);
    exec_command(CMD_UNDO);
    EXPECT_EQ(layer->opacity, 255);
    EXPECT_EQ(opacity->value(), 255);

    // A second picture made active, then the first again through its view.
    Paint::set_layer_opacity(get_pic_handle(static_cast<Pic*>(first)), layer, 100);
    ASSERT_EQ(opacity->value(), 100);
    CPicture* second = app->new_picture(32, 32, 72, "");
    ASSERT_TRUE(second);
    EXPECT_EQ(opacity->picture(), second);
    EXPECT_EQ(opacity->value(), 255);
    EXPECT_EQ(blend->count(), 18);
    EXPECT_FALSE(lock->isChecked());
    // The first picture is not attached any more: its changes move nothing.
    Paint::set_layer_opacity(get_pic_handle(static_cast<Pic*>(first)), layer, 90);
    EXPECT_EQ(opacity->value(), 255);
    app->set_active_view(first_view);
    EXPECT_EQ(opacity->picture(), first);
    EXPECT_EQ(opacity->value(), 90);
    EXPECT_TRUE(lock->isChecked());
    EXPECT_EQ(blend->currentText(), "乗算");
}

TEST_F(LayerPanelInTheProgram, ButtonsAndPopupRunTheLayerCommandsGreyedByTheirRules)
{
    build("layer_panel");
    auto* buttons = control<CLayerCmdCtrl>();
    auto* popup = control<LayerPopupButton>();
    ASSERT_TRUE(buttons && popup);
    CPicture* pic = app->new_picture(64, 64, 72, "");
    ASSERT_TRUE(pic);
    const int layers = pic->layer_count();
    Layer* bottom = current();

    // The popup's entries as the press shows them, on the bottom plain layer: no merge down,
    // no folder duplicates.
    auto enabled_entries = [&] {
        popup->left_down(2, 2);
        std::vector<int> on;
        for (QAction* a : popup->actions)
            if (a->isEnabled())
                on.push_back(a->data().toInt());
        popup->menu->hide();
        return on;
    };
    std::vector<int> on = enabled_entries();
    auto has = [&](int id) { return std::find(on.begin(), on.end(), id) != on.end(); };
    EXPECT_TRUE(has(CMD_NEW_LAYER));
    EXPECT_TRUE(has(CMD_DUPLICATE_LAYER));
    EXPECT_FALSE(has(CMD_MERGE_DOWN));
    EXPECT_FALSE(has(CMD_DUPLICATE_FOLDER));
    EXPECT_FALSE(has(CMD_DUPLICATE_FOLDER_VISIBLE));

    // The new-layer button: a layer above the bottom one, current.
    buttons->new_layer->tick();
    ASSERT_TRUE(buttons->new_layer->isEnabled());
    QTest::mouseClick(buttons->new_layer, Qt::LeftButton);
    ASSERT_EQ(pic->layer_count(), layers + 1);
    Layer* added = current();
    EXPECT_NE(added, bottom);
    EXPECT_GT(pic->index_of_layer(added), pic->index_of_layer(bottom));
    on = enabled_entries();
    EXPECT_TRUE(has(CMD_MERGE_DOWN));
    EXPECT_FALSE(has(CMD_DUPLICATE_FOLDER));

    // Merge down chosen in the popup: one layer fewer.
    popup->actions[6]->trigger();
    EXPECT_EQ(pic->layer_count(), layers);

    // The new-folder button makes a folder current; its duplicates are offered then.
    buttons->new_folder->tick();
    QTest::mouseClick(buttons->new_folder, Qt::LeftButton);
    ASSERT_TRUE(current()->is_folder());
    on = enabled_entries();
    EXPECT_TRUE(has(CMD_DUPLICATE_FOLDER));
    EXPECT_TRUE(has(CMD_DUPLICATE_FOLDER_VISIBLE));

    // The delete button takes the folder away again.
    const int with_folder = pic->layer_count();
    buttons->delete_layer->tick();
    ASSERT_TRUE(buttons->delete_layer->isEnabled());
    QTest::mouseClick(buttons->delete_layer, Qt::LeftButton);
    EXPECT_LT(pic->layer_count(), with_folder);
    EXPECT_FALSE(current()->is_folder());
}

TEST_F(LayerPanelInTheProgram, TheMaskBoxFollowsTheMenusSwitchWithinOneIdlePassWhileAPictureIsActive)
{
    build("layer_mask_panel");
    auto* box = control<PaintLayerMaskCheck>();
    ASSERT_TRUE(box);
    ASSERT_FALSE(box->isChecked());

    // Without a picture the box keeps its state.
    exec_command(CMD_EDIT_LAYER_MASK);
    ASSERT_TRUE(app->layer_mask_editing());
    pass();
    EXPECT_FALSE(box->isChecked());
    exec_command(CMD_EDIT_LAYER_MASK);

    ASSERT_TRUE(app->new_picture(32, 32, 72, ""));
    exec_command(CMD_EDIT_LAYER_MASK);
    EXPECT_FALSE(box->isChecked()) << "before the idle pass";
    pass();
    EXPECT_TRUE(box->isChecked());
    exec_command(CMD_EDIT_LAYER_MASK);
    pass();
    EXPECT_FALSE(box->isChecked());

    // Ticked by the user: the application's flag follows at once.
    box->click();
    EXPECT_TRUE(app->layer_mask_editing());
    pass();
    EXPECT_TRUE(box->isChecked());
}

} // namespace
