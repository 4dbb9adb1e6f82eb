// The image and selection commands that ask first, run through exec_command in the program's
// application: the canvas size and its refusal, the crop to the selection's box, the
// selection amount with its clamp, and the tone curves on the real dialog with the idle pass
// previewing, committing as one step, cancelling to the byte and surviving an exception.  Every
// dialog runs inside the modal guard.
#include "app/app_object.h"
#include "app/document_dialogs.h"
#include "seams/app/app_commands.h"
#include "seams/app/command_ids.h"
#include "document/bitmap_shift.h"
#include "document/filter.h"
#include "document/picture.h"
#include "foundation/edition.h"
#include "platform/winuser.h"
#include "raster/layer.h"
#include "raster/tiles.h"
#include "tests/app/app_test_util.h"
#include "tests/support/dialog_support.h"
#include "tests/ui/widgets/controls/controls_test.h"
#include "toolkit/sgui/application.h"
#include "ui/mainwindow/document_forms.h"
#include "ui/panels/tone_curve_form.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace paint;

namespace {

using Bytes = std::vector<unsigned char>;

// The dialogs answered without a window (the tone curves only when `tone` is set); each
// records whether the modal guard was up while it ran.
class Answers : public c_document_dialogs {
public:
    int canvas_size(c_canvas_size_form& form) override
    {
        note_run();
        form.left = amounts[0];
        form.top = amounts[1];
        form.right = amounts[2];
        form.bottom = amounts[3];
        return ok ? 1 : 2;
    }
    int select_amount(c_select_expand_form& form) override
    {
        note_run();
        form.amount = amount;
        return ok ? 1 : 2;
    }
    int tone_curve(c_tone_curve_ui& runner, Filter* filter) override
    {
        note_run();
        return tone ? tone(filter) : c_document_dialogs::tone_curve(runner, filter);
    }
    int tone_curve_hsv(c_tone_curve_ui& runner, Filter* filter) override
    {
        note_run();
        return tone ? tone(filter) : c_document_dialogs::tone_curve_hsv(runner, filter);
    }
    void note_run() { guard_levels.push_back(*guard_level); }

    int amounts[4] = {0, 0, 0, 0};
    int amount = 0;
    bool ok = true;
    std::function<int(Filter*)> tone;
    std::vector<int> guard_levels;
    const int* guard_level = nullptr;
};

// The application state, counting the modal guard's brackets.
class GuardedState : public c_app_state {
public:
    void topmost_hook(bool after) override { level += after ? -1 : 1; }
    int level = 0;
};

class CanvasDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvtest::ensure_qapp();
        // The toolkit's message box goes through the application.
        if (!Application)
            sgui_init(nullptr);
        c_seams table = seams();
        table.program = &state;
        install_seams(table);
        answers.guard_level = &state.level;
        platform::set_message_box_handler([this](const std::string& text, const std::string&, UINT) {
            messages.push_back(text);
            return 1;
        });
        set_document_dialogs(&answers);
        app.reset(new c_paint_app(parts));
        pic = static_cast<Pic*>(app->new_picture(200, 100, 72, ""));
        layer = pic->get_current_layer();
        paint_rect(0, 0, 200, 100);
    }
    void TearDown() override
    {
        app.reset();
        set_document_dialogs(nullptr);
        platform::set_message_box_handler(nullptr);
    }

    // Opaque pixels whose values follow x and y, so that a moved or recoloured pixel shows.
    void paint_rect(int x0, int y0, int x1, int y1)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                layer->image->raster->ensure_tile(x / TILE_SIZE, y / TILE_SIZE);
                c_tile_access a(layer->raster_tile(x / TILE_SIZE, y / TILE_SIZE));
                unsigned char* p = a.pixel(x % TILE_SIZE, y % TILE_SIZE);
                for (int c = 0; c < PIXEL_BYTES - 1; ++c)
                    p[c] = static_cast<unsigned char>(x * (c + 1) + y * 3);
                p[PIXEL_BYTES - 1] = 255;
            }
        pic->invalidate_layer(layer);
    }
    // The first channel of (x, y) as paint_rect leaves it.
    static unsigned char pixel_value_at(int x, int y) { return static_cast<unsigned char>(x + y * 3); }
    const unsigned char* pixel(int x, int y)
    {
        c_tile_reader r(layer->raster_tile(x / TILE_SIZE, y / TILE_SIZE));
        return r.pixels ? r.pixel(x % TILE_SIZE, y % TILE_SIZE) : nullptr;
    }
    Bytes pixels()
    {
        Bytes out;
        for (int ty = 0; ty < pic->tiles_down; ++ty)
            for (int tx = 0; tx < pic->tiles_across; ++tx) {
                c_tile_reader r(layer->raster_tile(tx, ty));
                if (r.pixels)
                    out.insert(out.end(), r.pixels, r.pixels + r.count);
            }
        return out;
    }
    void select_rect(int x0, int y0, int x1, int y1)
    {
        for (int y = 0; y < pic->height; ++y)
            for (int x = 0; x < pic->width; ++x)
                *pic->get_selection_mask()->at(x, y) = x >= x0 && x < x1 && y >= y0 && y < y1 ? 255 : 0;
        pic->has_selection = true;
    }
    Bytes selection()
    {
        Bytes out;
        for (int y = 0; y < pic->height; ++y)
            out.insert(out.end(), pic->get_selection_mask()->at(0, y), pic->get_selection_mask()->at(0, y) + pic->width);
        return out;
    }
    int undo_records() { return pic->history.undo_stack.size(); }
    // Idle passes until the layer differs from `before` (the preview shows); false after 200.
    bool previewed(const Bytes& before)
    {
        for (int i = 0; i < 200; ++i) {
            bool done = true;
            app->on_idle(&done);
            if (pixels() != before)
                return true;
        }
        return false;
    }

    qvtest::AppTestSeams seams_;
    GuardedState state;
    qvtest::installed_blocks blocks;
    qvtest::ProgramDir dir;
    qvtest::RecordingParts parts{dir.program()};
    Answers answers;
    std::vector<std::string> messages;
    std::unique_ptr<c_paint_app> app;
    Pic* pic = nullptr;
    Layer* layer = nullptr;
};

const char* const REFUSED = "キャンバスサイズ変更失敗";

TEST_F(CanvasDialogs, TheCanvasGrowsAsOneStepAndZeroAmountsOrCancelChangeNothing)
{
    const int records = undo_records();
    const Bytes before = pixels();
    ASSERT_TRUE(is_command_enabled(CMD_CANVAS_SIZE));
    exec_command(CMD_CANVAS_SIZE);
    answers.amounts[0] = 10, answers.amounts[2] = 30, answers.amounts[3] = 5;
    answers.ok = false;
    exec_command(CMD_CANVAS_SIZE);
    EXPECT_EQ(pic->width, 200);
    EXPECT_EQ(undo_records(), records);
    EXPECT_TRUE(messages.empty());

    answers.ok = true;
    exec_command(CMD_CANVAS_SIZE);
    EXPECT_EQ(pic->width, 240);
    EXPECT_EQ(pic->height, 105);
    EXPECT_EQ(pixel(10, 0)[0], pixel_value_at(0, 0));
    EXPECT_EQ(pixel(209, 99)[0], pixel_value_at(199, 99));
    EXPECT_EQ(undo_records(), records + 1);
    exec_command(CMD_UNDO);
    EXPECT_EQ(pic->width, 200);
    EXPECT_EQ(pic->height, 100);
    EXPECT_EQ(pixels(), before);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(answers.guard_levels, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(state.level, 0);
}

TEST_F(CanvasDialogs, ARefusedResizeIsReportedAndLeavesThePicture)
{
    const int records = undo_records();
    answers.amounts[2] = 30001 - 200;
    exec_command(CMD_CANVAS_SIZE);
    EXPECT_EQ(messages, std::vector<std::string>{REFUSED});
    EXPECT_EQ(pic->width, 200);
    EXPECT_EQ(undo_records(), records);
    // A crop to nothing is refused too.
    answers.amounts[0] = -100, answers.amounts[2] = -100;
    exec_command(CMD_CANVAS_SIZE);
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(pic->width, 200);
}

TEST_F(CanvasDialogs, TheCropTakesTheSelectionsBoxAsOneStep)
{
    const int records = undo_records();
    const Bytes before = pixels();
    // No selection, and a selection of the whole canvas: nothing to crop.
    EXPECT_FALSE(is_command_enabled(CMD_CROP_TO_SELECTION));
    app->crop_canvas_to_selection(pic);
    select_rect(0, 0, 200, 100);
    exec_command(CMD_CROP_TO_SELECTION);
    EXPECT_EQ(pic->width, 200);
    EXPECT_EQ(undo_records(), records);

    // Columns 10 to 89 and rows 20 to 49, with a hole that does not change the box.
    select_rect(10, 20, 90, 50);
    *pic->get_selection_mask()->at(10, 20) = 0;
    ASSERT_TRUE(is_command_enabled(CMD_CROP_TO_SELECTION));
    exec_command(CMD_CROP_TO_SELECTION);
    EXPECT_EQ(pic->width, 80);
    EXPECT_EQ(pic->height, 30);
    EXPECT_EQ(pixel(0, 0)[0], pixel_value_at(10, 20));
    EXPECT_EQ(pixel(79, 29)[0], pixel_value_at(89, 49));
    EXPECT_EQ(undo_records(), records + 1);
    exec_command(CMD_UNDO);
    EXPECT_EQ(pic->width, 200);
    EXPECT_EQ(pixels(), before);
    EXPECT_TRUE(messages.empty());
}

// The selection mask runs on to the tile grid's edge, past the picture's right and bottom
// edges; what lies there is no part of the picture and takes no part in the box.
TEST_F(CanvasDialogs, TheCropBoxLooksOnlyAtThePictureArea)
{
    struct row {
        const char* what;
        std::function<void()> select;
        int width, height; // after the crop; 200 x 100 is no crop and no undo step
    };
    const row rows[] = {
        {"select all", [&] { exec_command(CMD_SELECT_ALL); }, 200, 100},
        {"the right part inverted",
         [&] {
             select_rect(0, 0, 150, 100);
             exec_command(CMD_SELECT_INVERSE);
         },
         50, 100},
        {"a box dragged past the bottom right corner",
         [&] {
             select_rect(120, 40, 200, 100);
             c_bitmap_shift<unsigned char>* mask = pic->get_selection_mask();
             for (int y = 40; y < mask->height; ++y)
                 for (int x = 120; x < mask->width; ++x)
                     *mask->at(x, y) = 255;
         },
         80, 60},
    };
    for (const row& r : rows) {
        r.select();
        const int records = undo_records();
        ASSERT_TRUE(pic->has_selection) << r.what;
        ASSERT_GT(pic->get_selection_mask()->width, pic->width);
        exec_command(CMD_CROP_TO_SELECTION);
        EXPECT_EQ(pic->width, r.width) << r.what;
        EXPECT_EQ(pic->height, r.height) << r.what;
        const bool cropped = r.width != 200 || r.height != 100;
        EXPECT_EQ(undo_records(), records + (cropped ? 1 : 0)) << r.what;
        if (cropped)
            exec_command(CMD_UNDO);
        ASSERT_EQ(pic->width, 200);
        exec_command(CMD_DESELECT);
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(CanvasDialogs, TheSelectionAmountGrowsOrShrinksByAtMostFifty)
{
    struct row {
        int id;
        int amount;
        int grown; // > 0 grown by, < 0 shrunk by
    };
    const row rows[] = {
        {CMD_SELECT_EXPAND, 80, 50},        {CMD_SELECT_EXPAND, -3, -3},      {CMD_SELECT_EXPAND, 0, 0},
        {CMD_SELECT_CONTRACT, -7, 7},       {CMD_SELECT_CONTRACT, 80, -50},   {CMD_SELECT_CONTRACT, -80, 50},
        {CMD_SELECT_EXPAND, INT_MIN, -50},  {CMD_SELECT_CONTRACT, INT_MIN, 50},
    };
    for (const row& r : rows) {
        select_rect(60, 30, 140, 70);
        const Bytes start = selection();
        ASSERT_TRUE(is_command_enabled(r.id));
        answers.amount = r.amount;
        exec_command(r.id);
        const Bytes got = selection();
        select_rect(60, 30, 140, 70);
        if (r.grown > 0)
            pic->expand_selection(r.grown);
        else if (r.grown < 0)
            pic->contract_selection(-r.grown);
        EXPECT_EQ(got, selection()) << r.id << " with " << r.amount;
        EXPECT_EQ(r.grown == 0, got == start) << r.id << " with " << r.amount;
    }
    // Cancel changes nothing.
    select_rect(60, 30, 140, 70);
    const Bytes start = selection();
    answers.ok = false;
    answers.amount = 20;
    exec_command(CMD_SELECT_EXPAND);
    EXPECT_EQ(selection(), start);
    for (int level : answers.guard_levels)
        EXPECT_EQ(level, 1);
    EXPECT_EQ(state.level, 0);
}

// The real dialog: the middle of the curve pulled up, the idle pass previews the layer tile by
// tile, then OK keeps the preview as one undo step or Cancel gives the layer back.
TEST_F(CanvasDialogs, TheToneCurvePreviewsThenCommitsAsOneStepOrCancelsToTheByte)
{
    struct run {
        int id;
        bool ok;
    };
    std::vector<run> runs = {{CMD_TONE_CURVE, false}, {CMD_TONE_CURVE, true}};
#if !QV_GRAY
    runs.push_back({CMD_TONE_CURVE_HSV, false});
    runs.push_back({CMD_TONE_CURVE_HSV, true});
#endif
    for (const run& r : runs) {
        const Bytes before = pixels();
        const int records = undo_records();
        Bytes preview;
        bool registered = false;
        qvtest::when_modal([&](QDialog* shown) {
            auto* form = qobject_cast<CToneCurveForm*>(shown);
            ASSERT_TRUE(form);
            registered = app->filter_preview() == form->filter && state.level == 1;
            qvtest::press(form->spline_ctrl, 110, 110);
            qvtest::drag(form->spline_ctrl, 110, 60);
            qvtest::release(form->spline_ctrl, 110, 60);
            if (previewed(before)) {
                // The whole layer: the passes go on until nothing is left.
                for (int i = 0; i < 20; ++i) {
                    bool done = true;
                    app->on_idle(&done);
                }
                preview = pixels();
            }
            r.ok ? form->accept() : form->reject();
        });
        ASSERT_TRUE(is_command_enabled(r.id));
        exec_command(r.id);
        EXPECT_TRUE(registered) << r.id;
        ASSERT_FALSE(preview.empty()) << r.id << ": no preview";
        EXPECT_EQ(app->filter_preview(), nullptr);
        EXPECT_EQ(state.level, 0);
        if (r.ok) {
            EXPECT_EQ(pixels(), preview) << r.id;
            EXPECT_EQ(undo_records(), records + 1) << r.id;
            exec_command(CMD_UNDO);
        } else {
            EXPECT_EQ(undo_records(), records) << r.id;
        }
        EXPECT_EQ(pixels(), before) << r.id << (r.ok ? " undone" : " cancelled");
    }
}

TEST_F(CanvasDialogs, AnExceptionInTheToneCurveLowersTheGuardAndGivesTheLayerBack)
{
    const Bytes before = pixels();
    const int records = undo_records();
    bool shown = false;
    answers.tone = [&](Filter* filter) -> int {
        for (int i = 0; i < 256; ++i)
            filter->master[i] = static_cast<unsigned char>(255 - i);
        filter->invalidate();
        shown = previewed(before) && app->filter_preview() == filter;
        throw "error";
    };
    EXPECT_THROW(app->tone_curve_dialog(pic), const char*);
    EXPECT_TRUE(shown);
    EXPECT_EQ(app->filter_preview(), nullptr);
    EXPECT_EQ(state.level, 0);
    EXPECT_EQ(pixels(), before);
    EXPECT_EQ(undo_records(), records);
    // Through the dispatcher the same is reported, and the next run works.
    exec_command(CMD_TONE_CURVE);
    EXPECT_EQ(messages, std::vector<std::string>{"Unknown Error"});
    EXPECT_EQ(pixels(), before);
}

} // namespace
