// The HSV colour control host with its two styles: sizes in each style, the style switch with
// fresh children (also for a host never sized and for widths too small for a child), the
// square's and the strip's picks (axis setting, Alt alone for the other slot, the strip's ends)
// and their drawing with the 13 by 13 marker, checked pixel by pixel.
#include "tests/ui/legacy/color_fixture.h"
#include "tests/ui/legacy/legacy_drawing.h"

#include "ui/legacy/hsv_host.h"
#include "ui/legacy/hsv_square.h"

namespace {

using namespace legacytest;
using HsvHost = ColorLegacy;

// The mask drops the alpha that qRgb sets to 0xFF, leaving 0xRRGGBB.
QRgb rgb(const paint::Rgb& c)
{
    return qRgb(c.r, c.g, c.b) & 0xFFFFFF;
}

// The marker over an image at (x, y): '1' black, '2' white, '0' keeps the image.
void put_marker(QImage& image, int x, int y)
{
    // The bounds test clips the marker. A current colour near an edge puts part of the 13 by 13
    // pattern outside the image, at negative positions for instance, where setPixel must not be
    // called.
    for (int row = 0; row < 13; ++row)
        for (int col = 0; col < 13; ++col) {
            const char c = HSV_MARKER_ROWS[row][col];
            if (c != '0' && image.rect().contains(x + col, y + row))
                image.setPixel(x + col, y + row, c == '1' ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        }
}

// Builds the square from the formulas alone, without asking the control: saturation grows from
// left to right, value from top to bottom, or from bottom to top with `axis` set. The hue is the
// current one throughout.
QImage expected_square(int w, int h, const paint::Hsv& current, bool axis)
{
    QImage out(w, h, QImage::Format_RGB32);
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j) {
            // Integer scaling from pixel to 0..255: at a height of 150, row 75 gives 128 and the
            // last row, 149, gives 254, not 255.
            int v = (i * 256 / h) & 0xFF;
            if (axis)
                v = 255 - v;
            out.setPixel(j, i, rgb(paint::hsv_to_rgb(paint::Hsv(current.h, (j * 256 / w) & 0xFF, v))));
        }
    // The inverse scaling, less 6 so that the marker's middle cell lies on the colour. Saturation
    // 128 at width 150 gives 75, so the marker starts at column 69. The vertical position flips
    // with the axis, as the rows do.
    put_marker(out, current.s * w / 256 - 6, (axis ? 255 - current.v : current.v) * h / 256 - 6);
    return out;
}

// Hue runs along the strip at full saturation and value, so only the marker depends on the current
// colour, and there only on its hue.
QImage expected_strip(int length, const paint::Hsv& current)
{
    QImage out(length, 10, QImage::Format_RGB32);
    for (int x = 0; x < length; ++x)
        for (int y = 0; y < 10; ++y)
            out.setPixel(x, y, rgb(paint::hsv_to_rgb(paint::Hsv(x * 360 / length, 255, 255))));
    // The top is 10 / 2 - 6 = -1: the 13 rows overhang the 10 pixel strip, and put_marker cuts the
    // first row and the last two.
    put_marker(out, current.h * length / 360 - 6, 10 / 2 - 6);
    return out;
}

// Counts over the area of `want` and ignores the top byte, so alpha cannot cause a difference.
int differing(const QImage& got, const QImage& want)
{
    int n = 0;
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x)
            n += (got.pixel(x, y) & 0xFFFFFF) != (want.pixel(x, y) & 0xFFFFFF);
    return n;
}

// Pending events are settled first, so that a repaint still queued by a pick is in the image.
// Without a backing image the result is a null QImage.
QImage backing(TControl* c)
{
    qvtest::settle();
    const QImage* image = platform::window_backing_image(c->window_handle);
    return image ? image->convertToFormat(QImage::Format_RGB32) : QImage();
}

} // namespace

TEST_F(HsvHost, SizesInBothStylesAndTheSwitchGivesFreshChildren)
{
    // The style is a global that these tests leave changed, so each sets it before building a
    // host.
    paint::prm::hsv_control_style = 1;
    THSVControl host;
    ASSERT_EQ(mgr->hsv_hosts.size(), 1);
    host.set_size(120);
    EXPECT_EQ(host.width(), 120);
    EXPECT_EQ(host.height(), 120);
    ASSERT_NE(dynamic_cast<v_hsv_ctrl2*>(host.child), nullptr);
    EXPECT_EQ(host.child->left(), 5);
    EXPECT_EQ(host.child->top(), 5);
    EXPECT_EQ(host.child->width(), 110);
    EXPECT_EQ(host.child->height(), 110);

    // Style 0 from here on: the square and strip under the width 130.
    paint::toggle_hsv_control_style();
    EXPECT_EQ(paint::prm::hsv_control_style, 0);
    // The child is looked up again after each switch, because the switch puts a new object in its
    // place.
    auto* old = dynamic_cast<hsv_old::THSVControl*>(host.child);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(host.width(), 120) << "the host keeps its bounds";
    EXPECT_EQ(old->square->width(), 100) << "min(120 - 10, 120 - 20)";
    // In this style the height follows from the width: square 130 - 10 = 120, strip 5 below it at
    // 5 + 120 + 5 = 130, and 10 more for the strip makes 140.
    host.set_width(130);
    EXPECT_EQ(old->square->width(), 120);
    EXPECT_EQ(old->square->height(), 120);
    EXPECT_EQ(old->square->bitmap->width, 120);
    EXPECT_EQ(old->strip->width(), 120);
    EXPECT_EQ(old->strip->height(), 10);
    EXPECT_EQ(old->strip->left(), 5);
    EXPECT_EQ(old->strip->top(), 130);
    EXPECT_EQ(host.width(), 130);
    EXPECT_EQ(host.height(), 140);

    // Back to the ring: a fresh child min(130, 140) - 10 at (5, 5).
    paint::toggle_hsv_control_style();
    EXPECT_EQ(paint::prm::hsv_control_style, 1);
    auto* ring = dynamic_cast<v_hsv_ctrl2*>(host.child);
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->left(), 5);
    EXPECT_EQ(ring->top(), 5);
    EXPECT_EQ(ring->width(), 120);
    EXPECT_EQ(ring->height(), 120);
    EXPECT_EQ(host.width(), 130);

}

TEST_F(HsvHost, AHostNeverSizedAndWidthsTooSmallStillGiveChildrenOfAtLeastOnePixel)
{
    paint::prm::hsv_control_style = 1;
    paint::prm::hs_control_size = 130;
    {
        THSVControl host;
        paint::toggle_hsv_control_style();
        auto* old = dynamic_cast<hsv_old::THSVControl*>(host.child);
        ASSERT_NE(old, nullptr);
        EXPECT_EQ(old->square->bitmap->width, 130) << "the square's own default size";
        // With no size given, the host grows around its child: 130 + 10 wide and 130 + 20 high,
        // the extra 10 being the strip. Switching back then yields min(140, 150) - 10 = 130 for
        // the ring.
        EXPECT_EQ(host.width(), 140);
        EXPECT_EQ(host.height(), 150);
        paint::toggle_hsv_control_style();
        EXPECT_EQ(host.child->width(), 130) << "the remembered outer size from then on";
    }
    {
        paint::prm::hsv_control_style = 0;
        THSVControl never;
        paint::toggle_hsv_control_style();  // to the ring with no outer size yet: its default 150
        EXPECT_EQ(never.child->width(), 150);
        EXPECT_EQ(never.child->left(), 5);
        EXPECT_EQ(never.width(), 160);
        EXPECT_EQ(never.height(), 160);
    }
    for (int style : {0, 1}) {
        paint::prm::hsv_control_style = style;
        THSVControl host;
        // Less the margin of 10, the first three widths leave nothing or a negative size, and 11
        // leaves exactly one pixel. The loop ends on 11, so the picks below meet a one-pixel
        // child.
        for (int w : {0, 5, 10, 11}) {
            host.set_width(w);
            EXPECT_GE(host.child->width(), 1) << style << " " << w;
        }
        if (auto* old = dynamic_cast<hsv_old::THSVControl*>(host.child)) {
            // Position 5 lies beyond the single pixel, so both picks clamp to their upper ends,
            // saturation 255 and hue 359.
            old->square->pick(5, 5);  // a one-pixel square and strip still pick
            old->strip->pick(5, 5);
            EXPECT_EQ(mgr->get_hsv().h, 359);
            EXPECT_EQ(mgr->get_hsv().s, 255);
        } else {
            auto* ring = dynamic_cast<v_hsv_ctrl2*>(host.child);
            ASSERT_NE(ring, nullptr);
            ring->on_left_down(0, 0, 0);
            hosted h(host, 0, 0, host.width(), host.height());
        }
    }
    // Every host above has gone out of scope, and each must have left the manager's list.
    EXPECT_EQ(mgr->hsv_hosts.size(), 0);
}

TEST_F(HsvHost, TheSquareAndStripPickByAxisAndModifiersAndDrawTheirMarker)
{
    paint::prm::hsv_control_style = 0;
    paint::prm::hs_control_size = 150;
    mgr->set_hsv(paint::Hsv(100, 60, 60));
    mgr->set_other_hsv(paint::Hsv(20, 20, 20));
    THSVControl host;
    host.set_width(160);
    auto* old = dynamic_cast<hsv_old::THSVControl*>(host.child);
    ASSERT_NE(old, nullptr);
    hosted h(host, 0, 0, host.width(), host.height());
    QWidget* square = platform::window_widget(old->square->window_handle);
    QWidget* strip = platform::window_widget(old->strip->window_handle);

    // The top row: value 0 with the axis off, 255 with it on; the marker follows.
    press(square, QPoint(75, 0));
    // Column 75 of 150 gives saturation 75 * 256 / 150 = 128; column 30 further down gives 51.
    release(square, QPoint(75, 0));
    EXPECT_EQ(mgr->get_hsv().v, 0);
    EXPECT_EQ(mgr->get_hsv().s, 128);
    EXPECT_EQ(differing(backing(old->square), expected_square(150, 150, mgr->get_hsv(), false)), 0);
    paint::prm::hs_control_option = true;
    press(square, QPoint(30, 0));
    release(square, QPoint(30, 0));
    EXPECT_EQ(mgr->get_hsv().v, 255);
    EXPECT_EQ(mgr->get_hsv().s, 51);
    // Asks for a full repaint, so the comparison does not depend on how much the pick itself
    // redrew after the axis changed.
    old->square->invalidate();
    EXPECT_EQ(differing(backing(old->square), expected_square(150, 150, mgr->get_hsv(), true)), 0);
    // A drag beyond the square clamps.
    press(square, QPoint(10, 10));
    drag_to(square, QPoint(400, 400));
    release(square, QPoint(400, 400));
    // Clamping reaches the true ends, which no pixel inside does: column 149 would give 254. With
    // the axis on, the bottom is value 0.
    EXPECT_EQ(mgr->get_hsv().s, 255);
    EXPECT_EQ(mgr->get_hsv().v, 0);

    // Alt alone: the other slot; Alt with Shift: the active one.
    const paint::Hsv active = mgr->get_hsv();
    paint::key_state.alt = 1;
    press(square, QPoint(75, 75));
    release(square, QPoint(75, 75));
    EXPECT_EQ(mgr->get_hsv().s, active.s);
    EXPECT_EQ(mgr->get_hsv().v, active.v);
    EXPECT_EQ(mgr->get_other_hsv().s, 128);
    // The other slot had hue 20 until now, so this tells a hue taken from the active colour from
    // one left alone.
    EXPECT_EQ(mgr->get_other_hsv().h, active.h) << "the active colour's hue";
    press(strip, QPoint(75, 5));
    release(strip, QPoint(75, 5));
    EXPECT_EQ(mgr->get_other_hsv().h, 180);
    EXPECT_EQ(mgr->get_hsv().h, active.h);
    // Alt is still down here, so the two are held together.
    paint::key_state.shift = 1;
    press(square, QPoint(75, 75));
    release(square, QPoint(75, 75));
    EXPECT_EQ(mgr->get_hsv().s, 128);
    // The key state is global too; clearing it lets the strip picks below run without modifiers.
    paint::key_state = paint::c_key_state();

    // The strip: x = 149 is hue 357, beyond its ends 359 and 0.
    press(strip, QPoint(149, 5));
    // 149 * 360 / 150 is 357.6, cut to 357, so hue 359 needs a position past the right end.
    EXPECT_EQ(mgr->get_hsv().h, 357);
    drag_to(strip, QPoint(300, 5));
    EXPECT_EQ(mgr->get_hsv().h, 359);
    drag_to(strip, QPoint(-40, 5));
    EXPECT_EQ(mgr->get_hsv().h, 0);
    drag_to(strip, QPoint(60, 5));
    release(strip, QPoint(60, 5));
    EXPECT_EQ(mgr->get_hsv().h, 144);
    EXPECT_EQ(differing(backing(old->strip), expected_strip(150, mgr->get_hsv())), 0);
    // The strip pick changed the hue to 144, and the square must have been redrawn in it without a
    // press of its own.
    EXPECT_EQ(differing(backing(old->square), expected_square(150, 150, mgr->get_hsv(), true)), 0);
}
