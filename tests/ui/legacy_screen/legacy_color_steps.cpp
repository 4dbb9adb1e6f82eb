#include "tests/ui/legacy_screen/legacy_color_steps.h"

#include "color/color_mgr.h"
#include "foundation/edition.h"
#include "foundation/params.h"
#include "seams/app/app_commands.h"
#include "tests/ui/mainwindow_screen/dock_screen.h"
#include "ui/mainwindow/main_form.h"
#include "ui/legacy/color_sliders.h"
#include "ui/legacy/fb_color_control.h"
#include "ui/legacy/hsv_host.h"
#include "ui/legacy/hsv_square.h"
#include "ui/widgets/controls/color_sliders.h"
#include "ui/widgets/controls/fb_color_ctrl.h"

#include <gtest/gtest.h>

namespace {

using qvtest::wait_until;

QRgb rgb(const paint::Rgb& c)
{
    return qRgb(c.r, c.g, c.b) & 0xFFFFFF;
}

QRgb at(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

// How many pixels of the image show the colour.
int count_of(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += at(image, x, y) == colour;
    return n;
}

// The main window's visible widget of that kind, if its dock is open.
template <class W>
W* shown_widget(QWidget* form)
{
    for (W* w : form->findChildren<W*>())
        if (w->isVisible())
            return w;
    return nullptr;
}

QImage grab_widget(QWidget* w)
{
    return qvtest::settled_screen_over(w);
}

} // namespace

void legacy_color_steps(legacyhost::LegacyHost& host)
{
    paint::ColorMgr* mgr = paint::get_color_mgr();
    ASSERT_NE(mgr, nullptr);
    paint::prm::hsv_control_style = 1;
    mgr->set_rgb(paint::Rgb(40, 80, 200));
    mgr->set_other_rgb(paint::Rgb(250, 250, 250));
    TRGBControl* rgb_panel = host.add(std::make_unique<TRGBControl>(), 220, 85);
    THSVSliders* hsv_panel = host.add(std::make_unique<THSVSliders>(), 220, 85);
    auto hsv_owned = std::make_unique<THSVControl>();
    hsv_owned->set_size(160);
    THSVControl* hsv = host.add(std::move(hsv_owned), 160, 160);
    TFBColorControl* fb = host.add(std::make_unique<TFBColorControl>(), 40, 40);
    ASSERT_TRUE(host.wait_idle_pass());
    // The main window's colour docks: the swatches with the RGB sliders, and the HSV sliders.
    CHSlider* qt_hue = qvtest::shown_in_dock<CHSlider>(*host.road.form, "hsv_slider_panel");
    qvtest::shown_in_dock<CFBColorCtrl>(*host.road.form, "color_panel");
    ASSERT_TRUE(host.wait_idle_pass());
    QImage shot = host.grab_screen();
    host.keep_image(shot, "colour_start");

    // ---- The top of the ring: hue 60, in the Qt sliders too. ----------------------------
    auto* ring = dynamic_cast<v_hsv_ctrl2*>(hsv->child);
    ASSERT_NE(ring, nullptr);
    ASSERT_EQ(ring->width(), 150);
    const QImage qt_before = qt_hue ? grab_widget(qt_hue) : QImage();
    ASSERT_TRUE(host.click(*ring, 75, 3));
    EXPECT_EQ(mgr->get_hsv().h, 60);
    EXPECT_EQ(hsv_panel->h->value, 60);
    if (qt_hue) {
        wait_until([&] { return qt_hue->value() == 60 && roadtest::screen_of(qt_hue) != qt_before; }, 20000);
        EXPECT_EQ(qt_hue->value(), 60);
        EXPECT_NE(grab_widget(qt_hue), qt_before) << "the Qt hue slider did not move on the screen";
    }
    // ---- A drag in the triangle toward the hue corner. ---------------------------------
    ASSERT_TRUE(host.press_at(*ring, 60, 75));
    const paint::Hsv pressed = mgr->get_hsv();
    ASSERT_TRUE(host.drag_to(*ring, 100, 75));
    ASSERT_TRUE(host.drag_to(*ring, 125, 75));
    ASSERT_TRUE(host.release_at(*ring, 125, 75));
    const paint::Hsv dragged = mgr->get_hsv();
    EXPECT_EQ(dragged.h, 60);
    EXPECT_GT(dragged.s, pressed.s);
    EXPECT_GT(dragged.v, pressed.v);
    shot = host.grab(*ring);
    // The ring's inner edge straight above the centre is drawn in the hue's colour.
    EXPECT_EQ(at(shot, 75, 10), rgb(paint::hsv_to_rgb(paint::Hsv(60, 255, 255))));

    // ---- A copy of a real file opened beside the legacy controls; a stroke on a new layer
    // of it takes that colour (its luma in the grayscale program). --------------------------
    const paint::Rgb painted = mgr->get_rgb();
    {
        paint::Pic* first = host.road.pic;
        const std::string file = roadtest::copy_corpus(
            host.parts,
            QV_GRAY ? "../shared/testdata/psd/generated/gen_ja-names_gray8.psd"
                    : "../shared/testdata/psd/generated/gen_ja-names_rgb8.psd",
            "ja_names.psd");
        ASSERT_FALSE(file.empty());
        roadtest::open_on_command_line(host.app, file);
        ASSERT_TRUE(host.road.wait_window(host.app));
        ASSERT_TRUE(host.road.attach_page());
        ASSERT_NE(host.road.pic, first) << "the file did not open as a picture of its own";
        exec_command(34049);  // a new layer: the stroke's pixels are its own
        const int w = host.road.pic->width, h = host.road.pic->height;
        host.road.mouse_stroke(host.road.at(w / 8, h / 2), host.road.at(w - w / 8, h / 2));
        const roadtest::Bytes px = roadtest::layer_pixels(*host.road.pic, host.road.pic->get_current_layer());
        const unsigned char* p = &px[(static_cast<std::size_t>(h / 2) * w + w / 2) * paint::PIXEL_BYTES];
#if QV_GRAY
        EXPECT_EQ(p[0], paint::luma(painted));
#else
        EXPECT_EQ(p[0], painted.b);
        EXPECT_EQ(p[1], painted.g);
        EXPECT_EQ(p[2], painted.r);
#endif
        EXPECT_GT(p[paint::PIXEL_BYTES - 1], 0);
    }

    // ---- The legacy R slider: the triangle and the Qt sliders follow. -------------------
    ASSERT_TRUE(host.press_at(*rgb_panel->r, 60, 12));
    ASSERT_TRUE(host.drag_to(*rgb_panel->r, 140, 12));
    ASSERT_TRUE(host.release_at(*rgb_panel->r, 140, 12));
    const paint::Rgb slid = mgr->get_rgb();
    EXPECT_EQ(slid.r, static_cast<int>(rgb_panel->r->value));
    EXPECT_EQ(slid.g, painted.g);
    EXPECT_EQ(slid.b, painted.b);
    if (CRSlider* qt_red = shown_widget<CRSlider>(host.road.form)) {
        EXPECT_EQ(qt_red->value(), slid.r);
    }
    {
        int mx = 0, my = 0;
        ring->find_triangle_marker(mgr->get_hsv().s, mgr->get_hsv().v, &mx, &my);
        shot = host.grab(*ring);
        EXPECT_EQ(at(shot, mx, my - 4), 0xFFFFFF) << "the white marker ring above the new point";
    }

    // ---- 36883 through the dispatcher: square and strip at once. -----------------------
    exec_command(36883);
    EXPECT_EQ(paint::prm::hsv_control_style, 0);
    auto* old = dynamic_cast<hsv_old::THSVControl*>(hsv->child);
    ASSERT_NE(old, nullptr);
    shot = host.grab(*old->strip);
    const int length = old->strip->width();
    for (int x : {10, length / 2, length - 10})
        EXPECT_EQ(at(shot, x, 8), rgb(paint::hsv_to_rgb(paint::Hsv(x * 360 / length, 255, 255)))) << x;
    host.keep_image(host.grab_screen(), "colour_square");

    // ---- Alt and a click on the square: only the inactive slot changes. ----------------
    const paint::Rgb active = mgr->get_rgb();
    const paint::Rgb other_before = mgr->get_other_rgb();
    CFBColorCtrl* qt_fb = shown_widget<CFBColorCtrl>(host.road.form);
    ASSERT_TRUE(host.key_down("alt"));
    ASSERT_TRUE(host.wait_idle_pass());
    ASSERT_TRUE(host.click(*old->square, 100, 30));
    ASSERT_TRUE(host.key_up("alt"));
    ASSERT_TRUE(host.wait_idle_pass());
    EXPECT_EQ(rgb(mgr->get_rgb()), rgb(active));
    const paint::Rgb other = mgr->get_other_rgb();
    EXPECT_NE(rgb(other), rgb(other_before));
    if (qt_fb) {
        wait_until([&] { return count_of(roadtest::screen_of(qt_fb), rgb(other)) > 20; }, 20000);
        EXPECT_GT(count_of(grab_widget(qt_fb), rgb(other)), 20) << "the Qt swatches do not show the other slot";
    }

    // ---- The lower legacy swatch comes to the front and its slot becomes active. --------
    const int lower = 1 - mgr->active_index();
    TFBColorControl::TColorControl* swatch = fb->swatch(lower);
    ASSERT_TRUE(host.click(*swatch, lower == 0 ? 3 : 16, lower == 0 ? 3 : 16));
    EXPECT_EQ(mgr->active_index(), lower);
    shot = host.grab(*fb);
    EXPECT_EQ(at(shot, 20, 20), rgb(mgr->get_rgb_at(lower))) << "the overlap shows the new active slot";

    // ---- The toggle: the blue frame, gone at the next colour change. -------------------
    ASSERT_TRUE(host.click(*fb->toggle, 5, 5));
    EXPECT_TRUE(mgr->transparent());
    shot = host.grab(*fb->toggle);
    EXPECT_EQ(at(shot, 0, 0), 0x0000FF);
    EXPECT_EQ(at(shot, 9, 5), 0x0000FF);

    // ---- A change in the Qt colour dock reaches every legacy control. -------------------
    if (qt_hue) {
        host.road.form->activateWindow();
        const QPoint p = qt_hue->mapToGlobal(QPoint(qt_hue->width() / 3, qt_hue->height() / 2));
        ASSERT_TRUE(host.xdotool({"mousemove", QString::number(p.x()), QString::number(p.y()), "click", "1"}));
    } else {
        mgr->set_hsv(paint::Hsv(120, 200, 180));
    }
    ASSERT_TRUE(host.wait_idle_pass());
    EXPECT_FALSE(mgr->transparent());
    const paint::RgbHsv now = mgr->get_color();
    EXPECT_EQ(rgb_panel->r->value, now.rgb.r);
    EXPECT_EQ(rgb_panel->g->value, now.rgb.g);
    EXPECT_EQ(rgb_panel->b->value, now.rgb.b);
    EXPECT_EQ(hsv_panel->h->value, now.hsv.h);
    shot = host.grab(*fb->toggle);
    EXPECT_NE(at(shot, 0, 0), 0x0000FF) << "the frame stayed";
    shot = host.grab(*fb->swatch(mgr->active_index()));
    EXPECT_EQ(at(shot, 10, 10), rgb(now.rgb));
    shot = host.grab(*old->strip);
    EXPECT_EQ(at(shot, 0, 0), rgb(paint::hsv_to_rgb(paint::Hsv(0, 255, 255))));
    host.keep_image(host.grab_screen(), "colour_end");
    paint::prm::hsv_control_style = 1;
}
