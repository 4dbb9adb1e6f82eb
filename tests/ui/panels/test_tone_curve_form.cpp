// The tone-curve dialogs on a real picture and filter, answered from inside their event loop:
// the runners' answers and kept placement, the channels and the tables each curve fills, the
// caller's commit or cancel with undo, the HSV dialog's freehand hue curve and its hue bars.
#include "tests/ui/panels/panel_test_util.h"

#include "document/filter.h"
#include "foundation/edition.h"
#include "foundation/hsv.h"
#include "foundation/interface_language.h"
#include "tests/support/dialog_support.h"
#include "tests/ui/widgets/controls/controls_test.h"
#include "ui/panels/tone_curve_form.h"
#include "ui/panels/tone_curve_ui.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace paint;
using Bytes = std::vector<unsigned char>;

// A picture of 128 x 128 whose layer holds random pixels in three tiles, a quarter of them
// fully transparent; the Japanese interface; settings of a fresh folder.
struct ToneCurveTest : ::testing::Test {
    // The fixture's starting state. The initialiser list reads the language before the body
    // overwrites it, so the destructor can put it back. Every test gets its own picture, layer and
    // settings.
    ToneCurveTest() : saved_language(g_interface_language)
    {
        g_interface_language = 1;
        layer = doc.add("a");
        doc.settle();
        // The fixed seed gives the same pixels on every run, so a failure can be reproduced.
        std::mt19937 rng(5);
        for (auto t : {std::pair<int, int>{0, 0}, {1, 0}, {1, 1}}) {
            doc.fill_tile(layer, t.first, t.second, 255);
            c_tile_access w(layer->raster_tile(t.first, t.second));
            for (int i = 0; i < w.count; ++i)
                w.pixels[i] = static_cast<unsigned char>(rng());
            // Starts at the first pixel's last byte, its opacity, and steps four pixels at a time.
            // With four-byte pixels that is bytes 3, 19, 35 and so on. The random fill may add a
            // few more zeros.
            for (int i = PIXEL_BYTES - 1; i < w.count; i += 4 * PIXEL_BYTES)
                w.pixels[i] = 0;
        }
        // Taken once the three tiles are complete, since the tests compare the layer with this
        // copy after a commit, cancel or undo.
        original = pixels();
    }
    // The language is a global, so it would otherwise carry over into whichever test runs next.
    ~ToneCurveTest() override { g_interface_language = saved_language; }

    // Joins the layer's tiles row by row into one byte string. Tiles without pixels are skipped,
    // so an index is not a position in the picture, and two results match byte for byte only while
    // the same tiles hold pixels.
    Bytes pixels()
    {
        Bytes out;
        for (int ty = 0; ty < doc.pic.tiles_down; ++ty)
            for (int tx = 0; tx < doc.pic.tiles_across; ++tx) {
                c_tile_reader r(layer->raster_tile(tx, ty));
                if (r.pixels)
                    out.insert(out.end(), r.pixels, r.pixels + r.count);
            }
        return out;
    }

    // Runs a dialog over the filter, handing the shown form to `act`, which must end it.
    int run(Filter& filter, bool hsv, std::function<void(CToneCurveForm*)> act)
    {
        // Must be set up before the runner is called: the runner returns only after the dialog has
        // ended, so the form can be reached only from inside its event loop.
        qvtest::when_modal([act](QDialog* shown) {
            auto* form = qobject_cast<CToneCurveForm*>(shown);
            ASSERT_TRUE(form);
            act(form);
        });
        // Hands back the runner's answer, 1 for OK and 2 for the ways of cancelling. The filter is
        // neither committed nor cancelled here; that is left to the test.
        return hsv ? ui.exec_tone_curve_hsv(&filter) : ui.exec_tone_curve(&filter);
    }

    paneltest::Doc doc;
    qvtest::SettingsGuard settings;
    unsigned char saved_language;
    Layer* layer;
    Bytes original;
    c_tone_curve_ui ui;
};

// The texts of the channel list.
QStringList channels(CToneCurveForm* form)
{
    QStringList out;
    for (int i = 0; i < form->channel_list->count(); ++i)
        out << form->channel_list->itemText(i);
    return out;
}

// The middle of the editor's identity curve (pixel 110, 110 of 220 x 220) pulled up to 0.75.
void pull_middle_up(CToneCurveForm* form)
{
    // The curve area spans pixels 10 to 210 on both axes, with output growing upwards. Height 60
    // is therefore (210 - 60) / 200 = 0.75, about 191 of 255, which is why the tests ask for more
    // than 170 at input 128.
    qvtest::press(form->spline_ctrl, 110, 110);
    qvtest::drag(form->spline_ctrl, 110, 60);
    qvtest::release(form->spline_ctrl, 110, 60);
}

// True when each value maps to itself, as in a channel whose curve was not edited. The table must
// have 256 entries, so the 360-entry hue table does not belong here.
bool identity(const unsigned char* table)
{
    for (int i = 0; i < 256; ++i)
        if (table[i] != i)
            return false;
    return true;
}

TEST_F(ToneCurveTest, CancelEscAndClosingAnswerTwoAndKeepNoPlacementWhileOkAnswersOneAndKeepsIt)
{
    const std::function<void(CToneCurveForm*)> ends[] = {
        [](CToneCurveForm* f) { QTest::mouseClick(f->cancel_button, Qt::LeftButton); },
        [](CToneCurveForm* f) { QTest::keyClick(f, Qt::Key_Escape); },
        [](CToneCurveForm* f) { f->close(); },
    };
    // The cancelling runs come before the OK run on purpose: once OK has stored a placement, the
    // check for a missing key could no longer hold.
    for (bool hsv : {false, true})
        for (const auto& end : ends) {
            Filter filter(layer);
            EXPECT_EQ(run(filter, hsv,
                          [&](CToneCurveForm* f) {
                              // Moved first, so that there is a changed placement which cancelling
                              // has to discard.
                              f->move(150, 130);
                              end(f);
                          }),
                      2);
            EXPECT_EQ(settings.layout().find("tone_curve_form.left"), nullptr);
        }
    Filter filter(layer);
    QRect kept;
    EXPECT_EQ(run(filter, false,
                  [&](CToneCurveForm* f) {
                      // The default size and layout can be checked here because the cancelled runs
                      // stored nothing for the form to start from.
                      EXPECT_EQ(f->windowTitle(), "トーンカーブ");
                      EXPECT_EQ(f->size(), QSize(383, 305));
                      EXPECT_EQ(f->spline_ctrl->geometry(), QRect(24, 44, 220, 220));
                      EXPECT_EQ(f->channel_list->geometry(), QRect(100, 16, 121, 20));
                      EXPECT_EQ(f->ok_button->geometry(), QRect(284, 16, 75, 25));
                      EXPECT_EQ(f->cancel_button->geometry(), QRect(284, 52, 75, 25));
                      EXPECT_EQ(f->channel_label->text(), "チャンネル");
                      f->setGeometry(140, 120, 400, 320);
                      // Read back from the form instead of repeating the numbers, so the later
                      // checks compare with the geometry the window really took.
                      kept = f->geometry();
                      QTest::mouseClick(f->ok_button, Qt::LeftButton);
                  }),
              1);
    // The fallback of -1 differs from the expected values, so a missing key fails the check.
    EXPECT_EQ(settings.layout().get_int("tone_curve_form.left", -1), kept.x());
    EXPECT_EQ(settings.layout().get_int("tone_curve_form.width", -1), kept.width());
    // The next run starts where OK left it, the HSV dialog too.
    Filter again(layer);
    run(again, true, [&](CToneCurveForm* f) {
        EXPECT_EQ(f->geometry(), kept);
        f->reject();
    });
}

TEST_F(ToneCurveTest, EachChannelsCurveFillsItsOwnTableAndTransparentPixelsStayTransparent)
{
    Filter filter(layer);
    run(filter, false, [&](CToneCurveForm* f) {
        CToneCurveSplineCtrl* editor = f->spline_ctrl;
        if (GRAY_EDITION) {
            EXPECT_EQ(channels(f), (QStringList{"K", "不透明度"}));
            EXPECT_EQ(f->channel_list->list_model.items.at(0)->value, 0);
            // A channel's value is not its place in the list: the second entry carries 5.
            EXPECT_EQ(f->channel_list->list_model.items.at(1)->value, 5);
        } else {
            EXPECT_EQ(channels(f), (QStringList{"RGB", "赤", "緑", "青", "不透明度"}));
        }
        EXPECT_EQ(editor->curves.size(), GRAY_EDITION ? 2 : 5);
        EXPECT_EQ(editor->current_curve, editor->curves.at(0));
        // Opacity is the last curve in both editions, index 1 of two or index 4 of five.
        const int opacity = editor->curves.size() - 1;

        if (!GRAY_EDITION) {
            f->channel_list->setCurrentIndex(f->channel_list->findText("緑"));
            EXPECT_EQ(editor->current_curve, editor->curves.at(2));
            pull_middle_up(f);
            // Only the edited channel's table may change, so the other four must still be
            // identities.
            EXPECT_TRUE(identity(filter.master));
            EXPECT_TRUE(identity(filter.red));
            EXPECT_TRUE(identity(filter.blue));
            EXPECT_TRUE(identity(filter.alpha));
            EXPECT_GT(filter.green[128], 170);
        } else {
            pull_middle_up(f);
            EXPECT_GT(filter.master[128], 170);
            EXPECT_TRUE(identity(filter.alpha));
        }

        // The opacity curve's start pulled up to half: alpha 0 still maps to 0.
        f->channel_list->setCurrentIndex(f->channel_list->count() - 1);
        EXPECT_EQ(editor->current_curve, editor->curves.at(opacity));
        // The curve starts at pixel (10, 210), input 0 and output 0, and the press lands one pixel
        // inside it. Dragging to height 110 gives (210 - 110) / 200 = 0.5, or about 128. There is
        // no release before the checks, so they also show that the table is filled during the
        // drag.
        qvtest::press(editor, 11, 209);
        qvtest::drag(editor, 11, 110);
        EXPECT_EQ(filter.alpha[0], 0);
        EXPECT_NEAR(filter.alpha[1], 128, 1);
        EXPECT_EQ(filter.alpha[255], 255);
        f->accept();
    });
    // Accepting the dialog only answers 1; writing the curves to the layer for good is the
    // caller's step.
    filter.commit();
    const Bytes after = pixels();
    int transparent = 0;
    for (size_t i = PIXEL_BYTES - 1; i < after.size(); i += PIXEL_BYTES)
        if (original[i] == 0) {
            ++transparent;
            ASSERT_EQ(after[i], 0) << i;
        }
    // Shows that the loop met many transparent pixels, as it would also pass without having met
    // one.
    EXPECT_GT(transparent, 1000);
}

TEST_F(ToneCurveTest, OkBeforeAnyEditLeavesThePixelsAndUndoRestoresACommittedCurve)
{
    {
        Filter filter(layer);
        ASSERT_EQ(run(filter, false, [](CToneCurveForm* f) { f->accept(); }), 1);
        filter.commit();
    }
    EXPECT_EQ(pixels(), original);

    // A cancelled edit: the backup comes back and no record is left.
    const int records = doc.undo_size();
    {
        Filter filter(layer);
        ASSERT_EQ(run(filter, false,
                      [&](CToneCurveForm* f) {
                          pull_middle_up(f);
                          int budget = 1000;
                          bool done = true;
                          // Runs the preview by hand so that the layer really changes while the
                          // dialog is open. Without this the later comparison with the original
                          // would not prove that cancelling restores anything.
                          filter.update_preview(budget, done);
                          EXPECT_NE(pixels(), original);
                          f->reject();
                      }),
                  2);
        filter.cancel();
    }
    EXPECT_EQ(pixels(), original);
    // The count was read after the first commit, so it does not matter here whether that unedited
    // commit left a record.
    EXPECT_EQ(doc.undo_size(), records);

    // A committed edit is one undo step.
    {
        Filter filter(layer);
        ASSERT_EQ(run(filter, false,
                      [](CToneCurveForm* f) {
                          pull_middle_up(f);
                          f->accept();
                      }),
                  1);
        filter.commit();
    }
    EXPECT_NE(pixels(), original);
    EXPECT_EQ(doc.undo_size(), records + 1);
    doc.pic.undo();
    EXPECT_EQ(pixels(), original);
}

TEST_F(ToneCurveTest, TheHsvDialogDrawsItsHueFreehandAndARightPressResetsOnlySplineCurves)
{
    c_filter_hsv filter(layer);
    run(filter, true, [&](CToneCurveForm* f) {
        EXPECT_EQ(f->windowTitle(), "トーンカーブ HSV");
        EXPECT_EQ(channels(f), (QStringList{"色相", "彩度", "明度"}));
        CToneCurveSplineCtrl* editor = f->spline_ctrl;
        ASSERT_EQ(editor->curves.size(), 3);
        const c_tone_curve& hue = *editor->curves.at(0);
        EXPECT_EQ(hue.count, 360);
        EXPECT_EQ(hue.range, 360);
        EXPECT_TRUE(hue.table_mode);
        EXPECT_TRUE(editor->hsv_mode);

        // Hue drawn flat at the top from input 0 to the middle.
        qvtest::press(editor, 10, 10);
        // Height 10 is the top of the curve area, output 359. Columns 10 to 110 cover inputs 0 to
        // 180, as 100 / 200 * 360 = 180, so entry 179 is raised while entry 300 keeps its own
        // value.
        qvtest::drag(editor, 110, 10);
        EXPECT_EQ(filter.hue[0], 359);
        EXPECT_EQ(filter.hue[179], 359);
        EXPECT_EQ(filter.hue[300], 300);
        qvtest::release(editor, 110, 10);
        // The hue curve is a drawn table, so the right press must leave it alone. The release
        // passes no button because Qt reports the buttons still held after the event.
        qvtest::send_mouse_event(editor, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, QPoint(50, 50));
        qvtest::send_mouse_event(editor, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, QPoint(50, 50));
        EXPECT_EQ(filter.hue[0], 359);

        f->channel_list->setCurrentIndex(1);
        pull_middle_up(f);
        EXPECT_GT(filter.saturation[128], 170);
        // The same click on a spline curve brings back the identity.
        qvtest::send_mouse_event(editor, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, QPoint(50, 50));
        qvtest::send_mouse_event(editor, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, QPoint(50, 50));
        EXPECT_TRUE(identity(filter.saturation));
        EXPECT_TRUE(identity(filter.value));
        f->reject();
    });
}

TEST_F(ToneCurveTest, TheHueBarsStartRedAndFollowTheCurvesAxes)
{
    Filter filter(layer);
    run(filter, true, [&](CToneCurveForm* f) {
        CBitmapView* across = nullptr;
        CBitmapView* upright = nullptr;
        for (CBitmapView* bar : f->findChildren<CBitmapView*>())
            (bar->vertical ? upright : across) = bar;
        // The bars are told apart by their direction alone, so both must have been found before
        // they are used.
        ASSERT_TRUE(across && upright);
        // The bars line up with the curve area inside the editor at (24, 44): 24 + 10 = 34 across
        // and 44 + 10 = 54 down, each 200 pixels long.
        EXPECT_EQ(across->geometry(), QRect(34, 264, 200, 10));
        EXPECT_EQ(upright->geometry(), QRect(14, 54, 10, 200));
        const QImage a = qvtest::painted(*across), u = qvtest::painted(*upright);
        // What a bar pixel of that hue shows: the colour, or only its blue byte in grayscale.
        auto shows = [](int hue) {
            const Rgb c = hsv_to_rgb(Hsv(hue, 255, 255));
            return GRAY_EDITION ? qRgb(0, 0, c.b) : qRgb(c.r, c.g, c.b);
        };
        struct Sample {
            const QImage* image;
            QPoint at;
            int hue;
        };
        // Hue grows to the right but falls going down, as the curve's output axis points up. At
        // 1.8 degrees a pixel, column 50 is 90 and row 50 is 360 - 90 = 270. Row 199 is 1.8,
        // expected as 2, and row 0 is 360, which is red again.
        const Sample samples[] = {
            {&a, {0, 5}, 0},     {&a, {50, 0}, 90},   {&a, {100, 9}, 180},  {&a, {199, 5}, 359},
            {&u, {5, 0}, 0},     {&u, {0, 50}, 270},  {&u, {9, 100}, 180},  {&u, {5, 199}, 2},
        };
        // Colours are compared as names, which leaves out the image's alpha and makes a failure
        // readable.
        for (const Sample& s : samples)
            EXPECT_EQ(QColor(s.image->pixel(s.at)).name().toStdString(), QColor(shows(s.hue)).name().toStdString())
                << (s.image == &a ? "across " : "upright ") << s.at.x() << "," << s.at.y();
        if (!GRAY_EDITION) {
            // A fixed colour, so this check does not depend on the conversion that the samples
            // share.
            EXPECT_EQ(QColor(a.pixel(0, 5)).name().toStdString(), "#ff0000");
        }
        f->reject();
    });
}

} // namespace
