// The application's dialogs: the new-picture dialog over the registered parameters, and the
// name dialogs of layers and alpha channels, which rename as one undo step under their command
// and leave alone what closed or went away while they ran, and the brush-set dialogs.
#include "app/app_object.h"
#include "app/document_dialogs.h"
#include "document/alpha_channel.h"
#include "document/layer_ops.h"
#include "document/pic_listener.h"
#include "document/picture.h"
#include "foundation/config.h"
#include "foundation/config_file.h"
#include "foundation/config_files.h"
#include "foundation/interface_language.h"
#include "foundation/params.h"
#include "platform/winuser.h"
#include "raster/layer.h"
#include "tests/app/app_test_util.h"
#include "tests/support/dialog_support.h"
#include "ui/mainwindow/document_forms.h"
#include "ui/widgets/controls/brush_set_forms.h"
#include "brush/brush_set.h"
#include "view/c_view.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace paint;

namespace {

// The name dialogs answered without a window; `during` runs while the dialog would be up.
class NameAnswers : public c_document_dialogs {
public:
    int layer_name(c_layer_option_form& form, Layer* layer) override
    {
        // Records the name the dialog would open with, or an empty one for a null layer, so that
        // tests can check what was passed in.
        shown.push_back(layer ? layer->name : std::string());
        return answer(form);
    }
    int channel_name(c_channel_option_form& form, AlphaChannel* channel) override
    {
        shown.push_back(channel ? channel->name : std::string());
        return answer(form);
    }
    bool new_image(int& w, int& h, int& r) override
    {
        w = width;
        h = height;
        r = resolution;
        return true;
    }
    // Runs during first, as if the user acted while the dialog was up, then fills in the name. The
    // name is set on Cancel too, so a caller has to go by the result: 1 for OK, 2 for Cancel.
    int answer(c_name_form& form)
    {
        if (during)
            during();
        form.name = name;
        return ok ? 1 : 2;
    }
    std::vector<std::string> shown;
    std::string name = "新しい名前";
    bool ok = true;
    std::function<void()> during;
    int width = 800, height = 800, resolution = 72;
};

// The picture's command at every rename of a layer or channel.
class RenameListener : public PicListener {
public:
    // The listener adds itself to the picture here and removes itself when destroyed, so the
    // picture has to outlive it.
    explicit RenameListener(Pic* p) : PicListener("rename"), pic(p) { pic->add_listener(this); }
    ~RenameListener() override { pic->remove_listener(this); }
    void on_layer_changed(Layer*, int what) override
    {
        if (what == LAYER_CHANGED_NAME)
            commands.push_back(pic->command_id);
    }
    void on_channel_renamed(AlphaChannel*) override { commands.push_back(pic->command_id); }
    Pic* pic;
    std::vector<int> commands;
};

// Builds a whole application around recorded answers. The members are declared in the order they
// depend on each other: parts takes its folder from dir, and app takes parts, so they are
// destroyed the other way round.
class AppDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvtest::ensure_qapp();
        g_interface_language = 1;
        // Message texts are kept instead of shown and answered with 1, so that no box waits for a
        // click.
        platform::set_message_box_handler([this](const std::string& text, const std::string&, UINT) {
            messages.push_back(text);
            return 1;
        });
        set_document_dialogs(&answers);
        app.reset(new c_paint_app(parts));
    }
    void TearDown() override
    {
        // The application goes first, while the dialogs and the message handler it may still call
        // are in place.
        app.reset();
        set_document_dialogs(nullptr);
        platform::set_message_box_handler(nullptr);
    }
    Pic* new_picture() { return static_cast<Pic*>(app->new_picture(64, 64, 72, "")); }

    qvtest::AppTestSeams seams;
    qvtest::ProgramDir dir;
    qvtest::RecordingParts parts{dir.program()};
    NameAnswers answers;
    std::unique_ptr<c_paint_app> app;
    std::vector<std::string> messages;
};

TEST_F(AppDialogs, TheApplicationOwnsItsFourDialogs)
{
    ASSERT_NE(app->canvas_size_form(), nullptr);
    ASSERT_NE(app->select_expand_form(), nullptr);
    ASSERT_NE(app->layer_option_form(), nullptr);
    ASSERT_NE(app->channel_option_form(), nullptr);
    EXPECT_EQ(app->layer_option_form()->geometry(), QRect(100, 100, 300, 100));
}

TEST_F(AppDialogs, TheBrushSetDialogsAnswerOneOnOkOnly)
{
    ASSERT_NE(app->brush_set_form(), nullptr);
    ASSERT_NE(app->custom_brush_form(), nullptr);
    EXPECT_EQ(app->custom_brush_form()->geometry(), QRect(100, 100, 300, 150));
    c_brush_set set(1);
    c_custom_brush* brush = set.brushes.at(0);
    // Cancel is tried before OK: the names still have to be empty after the first pass, and the
    // second one sets them.
    for (bool ok : {false, true}) {
        // The answer is set up before the dialog is opened, because the open call does not return
        // until the dialog is closed.
        qvtest::when_modal([&](QDialog* d) {
            app->brush_set_form()->name_field->setText("ペン");
            ok ? d->accept() : d->reject();
        });
        EXPECT_EQ(app_open_brush_set_form(&set), ok ? 1 : 2);
        EXPECT_EQ(set.name, ok ? "ペン" : "");
        qvtest::when_modal([&](QDialog* d) { ok ? d->accept() : d->reject(); });
        // Nothing is typed here; the name comes from the second argument, which is taken over on
        // OK.
        EXPECT_EQ(app_open_custom_brush_form(brush, "太ペン"), ok ? 1 : 2);
        EXPECT_EQ(brush->name, ok ? "太ペン" : "");
    }
    EXPECT_EQ(app_open_brush_set_form(nullptr), 2);
    EXPECT_EQ(app_open_custom_brush_form(nullptr, "x"), 2);
    // The message hook takes the panel's messages and does nothing with them.
    app_on_message("brush_set changed", reinterpret_cast<std::intptr_t>(&set), 0);
    EXPECT_EQ(set.name, "ペン");
}

TEST_F(AppDialogs, ALayerIsRenamedAsOneUndoStepUnderItsCommand)
{
    Pic* pic = new_picture();
    ASSERT_NE(pic, nullptr);
    Layer* layer = pic->get_current_layer();
    const std::string old_name = layer->name;
    RenameListener listener(pic);
    // The test compares against this depth: one more after the rename, the same again after the
    // undo and the cancelled dialog.
    const std::size_t steps = pic->history.undo_stack.size();

    app_open_layer_option_form(layer);
    EXPECT_EQ(answers.shown, std::vector<std::string>{old_name});
    EXPECT_EQ(layer->name, "新しい名前");
    // The command id is 34102 while the rename is reported and 0 again once the call has returned.
    EXPECT_EQ(listener.commands, std::vector<int>{34102});
    EXPECT_EQ(pic->command_id, 0);
    EXPECT_EQ(pic->history.undo_stack.size(), steps + 1);
    pic->undo();
    EXPECT_EQ(layer->name, old_name);

    // Cancel renames nothing.
    answers.ok = false;
    app_open_layer_option_form(layer);
    EXPECT_EQ(layer->name, old_name);
    EXPECT_EQ(pic->history.undo_stack.size(), steps);
}

TEST_F(AppDialogs, AChannelIsRenamedAsOneUndoStepUnderItsCommand)
{
    Pic* pic = new_picture();
    ASSERT_NE(pic, nullptr);
    pic->new_alpha_channel();
    ASSERT_EQ(pic->alpha_channels.size(), 1);
    AlphaChannel* channel = pic->alpha_channels.at(0);
    const std::string old_name = channel->name;
    RenameListener listener(pic);
    // Taken after the channel was made, so that making it does not count towards the one step
    // expected below.
    const std::size_t steps = pic->history.undo_stack.size();
    app_open_channel_option_form(pic, channel);
    EXPECT_EQ(channel->name, "新しい名前");
    EXPECT_EQ(listener.commands, std::vector<int>{34328});
    EXPECT_EQ(pic->command_id, 0);
    EXPECT_EQ(pic->history.undo_stack.size(), steps + 1);
    pic->undo();
    EXPECT_EQ(channel->name, old_name);
}

TEST_F(AppDialogs, WhatWentAwayWhileTheDialogRanIsLeftAlone)
{
    Pic* pic = new_picture();
    ASSERT_NE(pic, nullptr);
    Layer* first = pic->get_current_layer();
    const std::string first_name = first->name;
    // The layer deleted meanwhile (an undo record keeps it alive).
    Paint::duplicate_layer(get_pic_handle(pic), first);
    Layer* copy = pic->get_current_layer();
    ASSERT_NE(copy, first);
    const std::string copy_name = copy->name;
    // The dialog still answers OK with a new name here, so the layer keeps its own name just
    // because it is no longer in the picture.
    answers.during = [&] { Paint::delete_layer(get_pic_handle(pic), copy); };
    app_open_layer_option_form(copy);
    EXPECT_LT(pic->index_of_layer(copy), 0);
    EXPECT_EQ(copy->name, copy_name);

    // The picture's page closed meanwhile: it waits for the idle pass to be deleted.
    pic->new_alpha_channel();
    AlphaChannel* channel = pic->alpha_channels.at(0);
    const std::string channel_name = channel->name;
    // Closing the view takes the picture out of the open ones; the object is still there, so its
    // channel can be read afterwards.
    answers.during = [&] { app->close_view(get_active_view()); };
    app_open_channel_option_form(pic, channel);
    EXPECT_FALSE(app->is_open_picture(pic));
    EXPECT_EQ(channel->name, channel_name);
    app_open_layer_option_form(first);
    EXPECT_EQ(first->name, first_name);
}

TEST_F(AppDialogs, NewPictureValuesOutsideTheirRangesAreNamedAndNothingIsMade)
{
    struct Case {
        int width, height, resolution;
        const char* message;
    };
    // Each case has one value out of range: 40000 is over 30000, -4 is under 1, and 2401 and 0 lie
    // just outside 1 to 2400.
    const Case cases[] = {
        {40000, 800, 72, "幅は1から30000の範囲で指定してください"},
        {800, -4, 72, "高さは1から30000の範囲で指定してください"},
        {800, 800, 2401, "解像度は1から2400の範囲で指定してください"},
        {800, 800, 0, "解像度は1から2400の範囲で指定してください"},
    };
    // Set to values that no case uses, so that a rejected size written to the defaults would show.
    prm::new_picture_width = 640;
    prm::new_picture_height = 480;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        messages.clear();
        answers.width = c.width;
        answers.height = c.height;
        answers.resolution = c.resolution;
        app->new_picture_dialog();
        EXPECT_EQ(messages, std::vector<std::string>{c.message});
        EXPECT_EQ(app->views().size(), 0u);
        EXPECT_EQ(prm::new_picture_width, 640);
        EXPECT_EQ(prm::new_picture_height, 480);
    }
    // A zero side goes on to the picture's own message.
    messages.clear();
    // The height is still 800 from the last case, but its resolution was 0 and has to be put back
    // to a valid 72.
    answers.width = 0;
    answers.resolution = 72;
    app->new_picture_dialog();
    EXPECT_EQ(messages, std::vector<std::string>{"幅が0です"});
    EXPECT_EQ(app->views().size(), 0u);
    // The limits themselves make a picture.
    messages.clear();
    // Width and resolution are at their upper limits and the height at its lower one, which makes
    // a picture of 30000 x 1 pixels.
    answers.width = 30000;
    answers.height = 1;
    answers.resolution = 2400;
    app->new_picture_dialog();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(app->views().size(), 1u);
}

// ---- The program's own dialogs ------------------------------------------------------------

class OwnDialogs : public AppDialogs {
protected:
    // The base class installs the recorded answers; taking them out again lets the program's real
    // dialogs run.
    void SetUp() override
    {
        AppDialogs::SetUp();
        set_document_dialogs(nullptr);
    }
};

TEST_F(OwnDialogs, TheNewPictureDialogStartsFromTheRegisteredDefaults)
{
    ASSERT_NE(get_layout_config_file(), nullptr);
    std::vector<QString> shown;
    QRect left_at;
    qvtest::when_modal([&](QDialog* d) {
        auto* dialog = qobject_cast<c_new_image_dialog*>(d);
        // qobject_cast gives null for another kind of dialog, and the ASSERT then leaves the
        // lambda, not the test.
        ASSERT_NE(dialog, nullptr);
        shown = {dialog->width_field->text(), dialog->height_field->text(), dialog->resolution_field->text()};
        for (QLabel* l : dialog->findChildren<QLabel*>())
            shown.push_back(l->text());
        // Moved before Cancel is clicked, so that the stored position can be told from the one it
        // opened at.
        dialog->move(210, 230);
        left_at = dialog->geometry();
        QTest::mouseClick(dialog->findChildren<QPushButton*>().at(1), Qt::LeftButton);
    });
    app->new_picture_dialog();
    EXPECT_EQ(shown, (std::vector<QString>{"800", "800", QV_GRAY ? "600" : "72", "幅:", "高さ:", "解像度:"}));
    EXPECT_EQ(app->views().size(), 0u);
    // Cancelled, it still kept where it stood.
    EXPECT_EQ(get_layout_config_file()->get_int("new_image_dialog.left", -1), left_at.x());
    EXPECT_EQ(get_layout_config_file()->get_int("new_image_dialog.top", -1), left_at.y());
    EXPECT_NE(left_at.x(), 200);
}

TEST_F(OwnDialogs, TheLayerNameDialogShowsEachRunsLayerAndTakesTheTypedName)
{
    Pic* pic = new_picture();
    ASSERT_NE(pic, nullptr);
    Layer* first = pic->get_current_layer();
    Paint::rename_layer(get_pic_handle(pic), first, "下絵");
    Layer* second = Paint::duplicate_layer(get_pic_handle(pic), first);
    ASSERT_NE(second, nullptr);
    Paint::rename_layer(get_pic_handle(pic), second, "線画");
    std::vector<QString> shown;
    auto type_name = [&](const QString& typed, bool ok) {
        // The dialog opens after type_name has returned, so typed and ok are captured by value;
        // references to them would dangle.
        qvtest::when_modal([&, typed, ok](QDialog* d) {
            auto* dialog = qobject_cast<c_layer_option_form*>(d);
            ASSERT_NE(dialog, nullptr);
            shown.push_back(dialog->name_field->text());
            // Selecting the old name first makes the typed text replace it instead of being added
            // to it.
            dialog->name_field->selectAll();
            qvtest::type_text(dialog->name_field, typed);
            QTest::mouseClick(dialog->findChildren<QPushButton*>().at(ok ? 0 : 1), Qt::LeftButton);
        });
    };
    type_name("色塗り", true);
    app_open_layer_option_form(first);
    EXPECT_EQ(first->name, "色塗り");
    type_name("x", false);
    app_open_layer_option_form(second);
    EXPECT_EQ(second->name, "線画");
    // The third run opens on the first layer again and shows 色塗り, the name given in run one, and
    // not the x typed in run two.
    type_name("y", false);
    app_open_layer_option_form(first);
    EXPECT_EQ(shown, (std::vector<QString>{"下絵", "線画", "色塗り"}));
    // Kept where it stood after OK only.
    EXPECT_GE(get_layout_config_file()->get_int("layer_option_form.width", -1), 1);
}

} // namespace
