// The free transform's dialog driven by real Qt events offscreen: drags that move, scale and
// turn, the preview the idle step builds, the quality combo, the keys, and the commit of a
// layer and of a folder.
#include "ui/mainwindow/transform_form.h"

#include "document/picture.h"
#include "document/undo.h"
#include "document/undo_paint.h"
#include "geometry/transform_source.h"
#include "platform/keyboard.h"
#include "foundation/app_config.h"
#include "foundation/config_file.h"
#include "foundation/interface_language.h"
#include "platform/window.h"
#include "raster/image_object.h"
#include "raster/layer.h"
#include "tests/support/app_pools.h"
#include "tests/support/dialog_support.h"
#include "tests/ui/mainwindow/mainwindow_test.h"
#include "toolkit/sgui/application.h"
#include "ui/widgets/base/win_host.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using paint::PIXEL_BYTES;

namespace {

constexpr int N = PIXEL_BYTES;
constexpr double PI = 3.14159265358979323846;

class TransformForm : public ::testing::Test {
protected:
    TransformForm() : pic(&app.tiles, 256, 192)
    {
        qvtest::mainwindow_app();
        sgui_init(nullptr);
        layer = pic.new_layer(0);
        pic.set_current_layer(layer);
        pic.rebuild_layer_tree();
        pic.clear_undo();
        app.active = &pic;
        // An opaque block with varied colours at (64..127, 64..127), an edge column of alpha
        // 255 against transparent pixels.
        paint_block(layer, 64, 64, 64, 0);
    }
    ~TransformForm() override
    {
        form.reset();
        qvtest::run_for(20);
        platform::clear_key_states();
        sgui_shutdown();
    }

    void paint_block(paint::Layer* l, int x0, int y0, int side, int seed)
    {
        for (int y = y0; y < y0 + side; ++y)
            for (int x = x0; x < x0 + side; ++x) {
                l->image->raster->ensure_tile(x / 64, y / 64);
                paint::c_tile_access w(l->raster_tile(x / 64, y / 64));
                unsigned char* p = w.pixel(x % 64, y % 64);
                for (int c = 0; c < N - 1; ++c)
                    p[c] = static_cast<unsigned char>((x * 5 + y * 3 + c * 40 + seed) & 255);
                p[N - 1] = 255;
            }
        pic.invalidate_layer(l);
    }
    // Every pixel of the layer, N bytes each.
    std::vector<unsigned char> pixels(const paint::Layer* l) const
    {
        std::vector<unsigned char> out(static_cast<size_t>(pic.width) * pic.height * N, 0);
        for (int y = 0; y < pic.height; ++y)
            for (int x = 0; x < pic.width; ++x) {
                paint::c_tile_reader r(l->find_raster_tile(x / 64, y / 64));
                if (r.pixels)
                    std::memcpy(&out[(static_cast<size_t>(y) * pic.width + x) * N], r.pixel(x % 64, y % 64), N);
            }
        return out;
    }
    int alpha(const paint::Layer* l, int x, int y) const { return pixels(l)[(y * pic.width + x) * N + N - 1]; }

    // The dialog shown and begun: the view is 256 x 192 at zoom 1, so client and canvas points
    // coincide.
    void open()
    {
        form.reset(new TModalForm);
        form->resize(256 + 100, 192);
        form->show();
        qvtest::run_for(20);
        form->begin();
    }
    QWidget* view_widget() const { return platform::window_widget(form->view_host->window); }
    void press(QPoint at) { send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at); }
    void drag(QPoint to) { send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, to); }
    void release(QPoint at) { send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at); }
    void send(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint at)
    {
        QWidget* w = view_widget();
        QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
    // Idle passes until the preview is complete.
    void idle_until_previewed()
    {
        for (int i = 0; i < 50; ++i) {
            bool done = true;
            if (form->ctrl->update_preview(&done))
                return;
        }
        FAIL() << "the preview never completed";
    }
    // The source point under a client point, with the control's values.
    paint::Pos2d under(QPoint at)
    {
        const c_dpoint p = form->ctrl->view->screen_to_canvas(at.x(), at.y());
        return form->ctrl->canvas_to_source(p.x, p.y);
    }

    qvtest::MenuSeams app;
    paint::Pic pic;
    paint::Layer* layer;
    std::unique_ptr<TModalForm> form;
};

} // namespace

TEST_F(TransformForm, DragsMoveScaleAboutThePressPointAndTurnAboutIt)
{
    open();
    ASSERT_NE(view_widget(), nullptr);
    EXPECT_EQ(form->view_host->geometry(), QRect(0, 0, 256, 192));
    EXPECT_EQ(form->button_panel->geometry(), QRect(256, 0, 100, 192));
    EXPECT_DOUBLE_EQ(form->ctrl->x, 128);
    EXPECT_DOUBLE_EQ(form->ctrl->y, 96);

    // A plain drag of 10 to the right in two steps.
    press(QPoint(50, 50));
    drag(QPoint(55, 50));
    drag(QPoint(60, 50));
    release(QPoint(60, 50));
    EXPECT_DOUBLE_EQ(form->ctrl->x, 118);
    EXPECT_DOUBLE_EQ(form->ctrl->y, 96);

    // Ctrl: 100 down, 100 up from the press, back at the press height.
    platform::set_key_down(VK_CONTROL, true);
    press(QPoint(80, 100));
    platform::set_key_down(VK_CONTROL, false); // the state at the press counts
    const paint::Pos2d fixed = under(QPoint(80, 100));
    drag(QPoint(80, 200));
    EXPECT_NEAR(form->ctrl->scale, 2.732, 0.001);
    EXPECT_NEAR(under(QPoint(80, 100)).x, fixed.x, 1e-9);
    EXPECT_NEAR(under(QPoint(80, 100)).y, fixed.y, 1e-9);
    drag(QPoint(80, 0));
    EXPECT_NEAR(form->ctrl->scale, 0.366, 0.001);
    drag(QPoint(80, 100));
    EXPECT_DOUBLE_EQ(form->ctrl->scale, 1.0);
    release(QPoint(80, 100));

    // Alt: 360 down turns by pi about the press point.
    platform::set_key_down(VK_MENU, true);
    press(QPoint(30, 40));
    platform::set_key_down(VK_MENU, false);
    const paint::Pos2d pivot = under(QPoint(30, 40));
    drag(QPoint(30, 400));
    EXPECT_NEAR(form->ctrl->angle, PI, 1e-12);
    EXPECT_NEAR(under(QPoint(30, 40)).x, pivot.x, 1e-9);
    EXPECT_NEAR(under(QPoint(30, 40)).y, pivot.y, 1e-9);
    release(QPoint(30, 400));
    form->commit();
}

TEST_F(TransformForm, TheIdleStepPreviewsTheDragAndOkAppliesItAsOneStep)
{
    open();
    // Lifted at begin: the layer is empty until the preview shows the pixels again.
    EXPECT_EQ(alpha(layer, 70, 70), 0);
    press(QPoint(10, 10));
    drag(QPoint(20, 15));
    release(QPoint(20, 15));
    idle_until_previewed();
    ASSERT_NE(pic.pasted_floating, nullptr);
    EXPECT_EQ(pic.pasted_floating->layer, layer);
    {
        paint::c_tile_reader r(pic.pasted_floating->tile_at(1, 1));
        ASSERT_NE(r.pixels, nullptr);
        EXPECT_EQ(r.pixel(74 - 64, 69 - 64)[N - 1], 255);
    }
    // Nothing changed since: the next pass has nothing to do.
    bool done = true;
    EXPECT_TRUE(form->ctrl->update_preview(&done));

    const int steps = pic.history.undo_stack.size();
    form->commit();
    EXPECT_EQ(form->source, nullptr);
    EXPECT_EQ(pic.pasted_floating, nullptr);
    EXPECT_EQ(pic.history.undo_stack.size(), steps + 1);
    EXPECT_EQ(alpha(layer, 73, 68), 0);
    EXPECT_EQ(alpha(layer, 74, 69), 255);
    EXPECT_EQ(alpha(layer, 137, 132), 255);
    EXPECT_EQ(alpha(layer, 138, 133), 0);
}

TEST_F(TransformForm, TheQualityOfTheLastPreviewAppliesUntilTheNextMove)
{
    form.reset(new TModalForm);
    form->resize(256 + 100, 192);
    form->ctrl->view->set_view(128, 96, 2.0, 0); // a client pixel is half a canvas pixel
    form->show();
    qvtest::run_for(20);
    form->quality->setCurrentIndex(1);
    form->begin();
    press(QPoint(100, 100));
    drag(QPoint(101, 100)); // half a pixel right
    idle_until_previewed();
    auto edge_alpha = [&](const paint::ImageObject* o) {
        paint::c_tile_reader r(o->tile_at(1, 1));
        return r.pixels ? r.pixel(0, 10)[N - 1] : -1; // canvas (64, 74): the block's left edge
    };
    EXPECT_EQ(edge_alpha(pic.pasted_floating), 128); // bilinear: half of the edge pixel

    form->quality->setCurrentIndex(0); // "aa off": no rebuild by itself
    EXPECT_EQ(form->source->quality, 0);
    idle_until_previewed();
    EXPECT_EQ(edge_alpha(pic.pasted_floating), 128);
    drag(QPoint(103, 100)); // a further pixel and a half: nearest from here
    idle_until_previewed();
    const int nearest = edge_alpha(pic.pasted_floating);
    EXPECT_TRUE(nearest == 0 || nearest == 255) << nearest;
    release(QPoint(103, 100));
    form->commit();
}

TEST_F(TransformForm, EscapeIsIgnoredReturnAcceptsAndTheQualityIsStored)
{
    paint::c_config_file options(0);
    paint::set_app_options_file(&options);
    options.set_int("transform_quality", 0);
    const unsigned char language = paint::g_interface_language;
    paint::g_interface_language = 0;
    open();
    paint::g_interface_language = language;
    EXPECT_EQ(form->quality->currentIndex(), 0);
    EXPECT_EQ(form->quality->itemText(0), "aa off");
    EXPECT_EQ(form->quality->itemText(1), "aa on");
    form->quality->setCurrentIndex(1);
    form->hide(); // exec shows it modally
    std::vector<bool> visible_after_escape;
    qvtest::when_modal([&](QDialog* d) {
        for (QWidget* target : {static_cast<QWidget*>(d), static_cast<QWidget*>(form->cancel_button)}) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(target, &escape);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
            QApplication::sendEvent(target, &enter);
            visible_after_escape.push_back(d->isVisible());
        }
        form->cancel_button->setFocus();
        QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(form->cancel_button, &ret); // a focused Cancel does not take it
        if (d->isVisible())
            d->done(5); // not accepted: the test fails without hanging
    });
    EXPECT_EQ(form->exec(), 1);
    EXPECT_EQ(visible_after_escape, (std::vector<bool>{true, true}));
    EXPECT_EQ(options.get_int("transform_quality", -1), 1);
    form->commit();
    paint::set_app_options_file(nullptr);
}

TEST_F(TransformForm, AcceptedBeforeAnyPreviewTheLiftedPixelsComeBackUnchanged)
{
    const std::vector<unsigned char> before = pixels(layer);
    open();
    EXPECT_NE(pixels(layer), before);
    form->commit(); // no idle pass ran
    EXPECT_EQ(pixels(layer), before);
    ASSERT_EQ(pic.history.undo_stack.size(), 2);
}

TEST_F(TransformForm, AFolderTransformsEveryPlainLayerInsideAsOneStepBilinearly)
{
    // base, folder F: f1, f2, nested folder G: g1.
    paint::Layer* f_end = pic.new_layer(1);
    f_end->section = paint::SECTION_FOLDER_END;
    paint::Layer* f1 = pic.new_layer(2);
    paint::Layer* g_end = pic.new_layer(3);
    g_end->section = paint::SECTION_FOLDER_END;
    paint::Layer* g1 = pic.new_layer(4);
    paint::Layer* g = pic.new_layer(5);
    g->section = paint::SECTION_OPEN_FOLDER;
    paint::Layer* f2 = pic.new_layer(6);
    paint::Layer* f = pic.new_layer(7);
    f->section = paint::SECTION_OPEN_FOLDER;
    paint::Layer* plain[] = {f1, f2, g1};
    for (int i = 0; i < 3; ++i)
        paint_block(plain[i], 40 + 30 * i, 30, 50, 60 * i);
    pic.rebuild_layer_tree();
    pic.set_current_layer(f);
    pic.clear_undo();
    std::vector<std::vector<unsigned char>> before;
    for (paint::Layer* l : plain)
        before.push_back(pixels(l));
    const std::vector<unsigned char> base_before = pixels(layer);

    open();
    form->quality->setCurrentIndex(0); // the members are bilinear all the same
    form->ctrl->view->set_view(128, 96, 2.0, 0);
    press(QPoint(100, 100));
    drag(QPoint(101, 101)); // half a pixel right and down
    idle_until_previewed();
    form->commit();

    ASSERT_EQ(pic.history.undo_stack.size(), 2);
    auto* set = dynamic_cast<paint::UndoSet*>(pic.history.undo_stack.at(1));
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->records.size(), 3);
    std::vector<paint::Layer*> recorded;
    for (int i = 0; i < 3; ++i)
        recorded.push_back(static_cast<paint::UndoPaintData*>(set->records.at(i))->layer);
    EXPECT_EQ(recorded, (std::vector<paint::Layer*>{f1, g1, f2}));
    for (int i = 0; i < 3; ++i) {
        // Bilinear: the upper left corner pixel holds a quarter of the block's corner.
        EXPECT_EQ(alpha(plain[i], 40 + 30 * i, 30), 64) << i;
        EXPECT_EQ(alpha(plain[i], 40 + 30 * i + 1, 31), 255) << i;
    }
    EXPECT_EQ(pixels(layer), base_before);
    // One undo gives every layer back.
    pic.undo();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pixels(plain[i]), before[i]) << i;
}
