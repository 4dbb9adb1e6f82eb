// The colour docks' controls with the real colour model, driven by Qt's own mouse events on
// offscreen widgets: the colour wheel (ring, triangle, markers, repaints), the named colour
// list (rows, painting, selection) and the swatch palettes (layout, clicks with modifiers,
// stores, tabs, files).
#include "tests/ui/widgets/controls/controls_test.h"

#include "color/color_mgr.h"
#include "foundation/gdi_helpers.h"
#include "geometry/swatch_files.h"
#include "geometry/swatch_table.h"
#include "tests/support/app_fixture.h"
#include "tests/support/test_support.h"
#include "ui/widgets/controls/hsv_ctrl.h"
#include "ui/widgets/controls/named_color_list.h"
#include "ui/widgets/controls/swatch_control.h"

#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using namespace paint;
using namespace qvtest;

class ColorDocks : public ::testing::Test {
protected:
    ColorDocks() { widget_app(); }

    AppSeams seams;
    ColorMgr mgr;
};

// Counts the colour notifications.
struct Notifications : QColorListener {
    void on_color_changed(const RgbHsv&, int) override { ++count; }
    int count = 0;
};

void drag_to(QWidget* w, int x, int y)
{
    drag(w, x, y);
}

void expect_hsv(const Hsv& got, int h, int s, int v, const char* what)
{
    EXPECT_EQ(got.h, h) << what;
    EXPECT_EQ(got.s, s) << what;
    EXPECT_EQ(got.v, v) << what;
}

// ---- The colour wheel (150 x 150: centre and outer radius 75, inner radius 56.25) ----------

TEST_F(ColorDocks, WheelPressesFollowTheRingAndClampIntoTheTriangle)
{
    FHsvCtrl wheel;
    ASSERT_EQ(wheel.size(), QSize(150, 150));
    painted(wheel);
    mgr.set_hsv(Hsv(10, 100, 100));
    // On the outer circle (d = c) and outside it nothing happens.
    for (QPoint p : {QPoint(75, 0), QPoint(150, 75), QPoint(0, 0), QPoint(149, 149)}) {
        press(&wheel, p.x(), p.y());
        EXPECT_EQ(wheel.drag_mode(), 0) << p.x() << "," << p.y();
        release(&wheel, p.x(), p.y());
        expect_hsv(mgr.get_hsv(), 10, 100, 100, "outside");
    }
    // The ring straight below the centre is hue 240; a drag that leaves the ring follows the
    // angle alone.
    press(&wheel, 75, 140);
    EXPECT_EQ(wheel.drag_mode(), 1);
    expect_hsv(mgr.get_hsv(), 240, 100, 100, "ring");
    drag_to(&wheel, 75, 400);
    EXPECT_EQ(mgr.get_hsv().h, 240);
    drag_to(&wheel, 400, 75);
    EXPECT_EQ(mgr.get_hsv().h, 150);
    drag_to(&wheel, -100, 75);
    EXPECT_EQ(mgr.get_hsv().h, 330);
    drag_to(&wheel, 75, -5);
    EXPECT_EQ(mgr.get_hsv().h, 60);
    release(&wheel, 75, -5);
    EXPECT_EQ(wheel.drag_mode(), 0);

    // Inside the inner circle, left of the white-black edge: moved onto that edge (saturation 0,
    // value about half way), the hue kept.
    press(&wheel, 40, 75);
    EXPECT_EQ(wheel.drag_mode(), 2);
    EXPECT_EQ(mgr.get_hsv().h, 60);
    EXPECT_EQ(mgr.get_hsv().s, 0);
    EXPECT_NEAR(mgr.get_hsv().v, 128, 4);
    // Left of the edge at or below the black corner: black; right of the pure hue: pure.
    drag_to(&wheel, 30, 140);
    expect_hsv(mgr.get_hsv(), 60, 0, 0, "below black");
    drag_to(&wheel, 140, 75);
    expect_hsv(mgr.get_hsv(), 60, 255, 255, "right of pure");
    // The centre is a third of the way from the white-pure edge to black, half saturated.
    drag_to(&wheel, 75, 75);
    EXPECT_EQ(mgr.get_hsv().h, 60);
    EXPECT_NEAR(mgr.get_hsv().s, 128, 1);
    EXPECT_NEAR(mgr.get_hsv().v, 170, 1);
    // Below the black-to-pure edge: saturation 255, the value of the edge under the pointer.
    drag_to(&wheel, 90, 130);
    EXPECT_EQ(mgr.get_hsv().s, 255);
    EXPECT_NEAR(mgr.get_hsv().v, 255 * (90 - 46.875) / 84.375, 3);
    release(&wheel, 90, 130);
}

TEST_F(ColorDocks, WheelRingAndTrianglePixelsFollowTheirFormulas)
{
    mgr.set_hsv(Hsv(200, 50, 50));
    FHsvCtrl wheel;
    painted(wheel);
    const QImage& ring = *wheel.ring_image();
    ASSERT_EQ(ring.size(), QSize(150, 150));
    auto at = [&](int x, int y) {
        const QRgb p = ring.pixel(x, y);
        return Rgb(qRed(p), qGreen(p), qBlue(p));
    };
    auto expect_rgb = [](const Rgb& got, const Rgb& want, const char* what) {
        EXPECT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b)
            << what << ": " << int(got.r) << "," << int(got.g) << "," << int(got.b) << " not " << int(want.r) << ","
            << int(want.g) << "," << int(want.b);
    };
    auto pure = [](int hue) { return hsv_to_rgb(Hsv(hue, 255, 255)); };
    // The ring at screen angle a is the hue a + 150.
    expect_rgb(at(140, 75), pure(150), "angle 0");
    expect_rgb(at(75, 140), pure(240), "angle 90");
    expect_rgb(at(10, 75), pure(330), "angle 180");
    expect_rgb(at(75, 10), pure(60), "angle -90");
    expect_rgb(at(121, 121), pure(195), "angle 45");
    // Antialiased edges: at d = 57 three sixteenths of the inner edge are face colour, at d = 74
    // one sixteenth of the outer edge; the face colour fills the rest.
    const Rgb face(panel_face_color[0], panel_face_color[1], panel_face_color[2]);
    auto mix = [](const Rgb& h, const Rgb& f, int n) {
        return Rgb((h.r * (16 - n) + f.r * n) / 16, (h.g * (16 - n) + f.g * n) / 16, (h.b * (16 - n) + f.b * n) / 16);
    };
    expect_rgb(at(132, 75), mix(pure(150), face, 3), "inner edge");
    expect_rgb(at(149, 75), mix(pure(150), face, 1), "outer edge");
    expect_rgb(at(0, 0), face, "corner");
    // The triangle: the map's saturation and value through the fixed-point conversion.
    const QImage& map = *wheel.triangle_map();
    const QRgb centre = map.pixel(75, 75);
    EXPECT_NEAR(qRed(centre), 128, 1);
    EXPECT_NEAR(qGreen(centre), 170, 1);
    EXPECT_EQ(qBlue(centre), 1u);
    expect_rgb(at(75, 75), hsv_to_rgb_fixed(Hsv(200, qRed(centre), qGreen(centre))), "triangle centre");
    const QRgb near_pure = map.pixel(128, 75);
    EXPECT_GE(qRed(near_pure), 245);
    EXPECT_GE(qGreen(near_pure), 245);
    expect_rgb(at(128, 75), hsv_to_rgb_fixed(Hsv(200, qRed(near_pure), qGreen(near_pure))), "near the pure corner");
    EXPECT_EQ(qBlue(map.pixel(20, 75)), 0u) << "outside the triangle nothing is marked";
    // Markers: the hue marker at 0.85 c from the centre.
    EXPECT_EQ(HsvCtrl::hue_marker_position(150, 240), QPoint(75, 138));
    EXPECT_EQ(HsvCtrl::hue_marker_position(150, 60), QPoint(75, 11));
    QPoint sv;
    ASSERT_TRUE(wheel.sv_marker_position(Hsv(0, 128, 170), sv));
    EXPECT_NEAR(sv.x(), 75, 2);
    EXPECT_NEAR(sv.y(), 75, 2);
}

TEST_F(ColorDocks, BothWheelsRedrawOnEitherSlotAndAResizeRebuildsRingAndMap)
{
    FHsvCtrl front;
    BHsvCtrl back;
    painted(front);
    painted(back);
    const int f = front.renders;
    const int b = back.renders;
    EXPECT_FALSE(front.dirty());
    mgr.set_other_rgb(Rgb(0, 0, 255));
    EXPECT_TRUE(front.dirty());
    EXPECT_TRUE(back.dirty());
    const QImage image = painted(back);
    EXPECT_EQ(front.renders, f);
    painted(front);
    EXPECT_EQ(front.renders, f + 1);
    EXPECT_EQ(back.renders, b + 1);
    // The background wheel shows the other slot: its hue marker lies straight below for blue.
    EXPECT_EQ(image.pixel(HsvCtrl::hue_marker_position(150, 240) + QPoint(4, 0)), qRgb(255, 255, 255));
    mgr.set_rgb(Rgb(255, 0, 0));
    EXPECT_TRUE(front.dirty() && back.dirty());
    // A drag on the background wheel stores into the other slot.
    press(&back, 75, 10);
    release(&back, 75, 10);
    EXPECT_EQ(mgr.get_other_hsv().h, 60);
    EXPECT_EQ(mgr.get_hsv().h, 0);

    front.resize(200, 200);
    painted(front);
    EXPECT_EQ(front.ring_image()->size(), QSize(200, 200));
    EXPECT_EQ(front.triangle_map()->size(), QSize(200, 200));
    EXPECT_EQ(front.height_for_width(120), 120);
}

// Colours whose RGB the HSV round trip would change ((0, 128, 255) comes back (0, 127, 255)):
// a wheel made and shown leaves both slots exactly as they were set.
TEST_F(ColorDocks, AWheelMadeAndShownLeavesBothSlotsAsTheyWereSet)
{
    const Rgb front_colour(0, 128, 255), back_colour(200, 101, 3);
    auto same = [](const Rgb& a, const Rgb& b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
    ASSERT_FALSE(same(hsv_to_rgb(rgb_to_hsv(front_colour)), front_colour)) << "a colour the round trip changes";
    ASSERT_FALSE(same(hsv_to_rgb(rgb_to_hsv(back_colour)), back_colour)) << "a colour the round trip changes";
    mgr.set_rgb(front_colour);
    mgr.set_other_rgb(back_colour);
    Notifications heard;
    FHsvCtrl front;
    BHsvCtrl back;
    painted(front);
    painted(back);
    EXPECT_TRUE(same(mgr.get_rgb(), front_colour));
    EXPECT_TRUE(same(mgr.get_other_rgb(), back_colour));
    EXPECT_EQ(heard.count, 0);
}

TEST_F(ColorDocks, AWheelTooSmallForAnyTrianglePixelShowsNoMarkerAndIgnoresTriangleDrags)
{
    HsvCtrl wheel;
    wheel.setMinimumSize(0, 0);
    wheel.set_size(1);
    wheel.set_hsv(Hsv(30, 40, 50));
    painted(wheel);
    QPoint p;
    EXPECT_FALSE(wheel.sv_marker_position(wheel.get_hsv(), p));
    int s = -1, v = -1;
    EXPECT_FALSE(wheel.triangle_color_at(0, 0, s, v));
    expect_hsv(wheel.get_hsv(), 30, 40, 50, "unchanged");
}

// ---- The named colour list ------------------------------------------------------------------

std::string write_list(const TempDir& dir, const std::string& text)
{
    const std::string path = dir.path() + "/col.txt";
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

TEST_F(ColorDocks, ListRowsPaintTheirSwatchAndNameAndSetTheColourOnce)
{
    TempDir dir;
    CNamedColorList list;
    list.model.load(write_list(dir, "赤#FF0000\r\n\r\nsky#87ceeb\n青@0,0,255\n"));
    ASSERT_EQ(list.model.rowCount(), 3);
    EXPECT_EQ(list.model.data(list.model.index(0), Qt::DisplayRole).toString(), QString::fromUtf8("赤"));
    EXPECT_FALSE(list.model.data(list.model.index(0), Qt::DecorationRole).isValid());
    EXPECT_EQ(list.focusPolicy(), Qt::NoFocus);
    list.resize(200, 200);
    list.show();
    settle_events();

    mgr.set_hsv(Hsv(0, 0, 0));
    mgr.set_other_hsv(Hsv(30, 100, 100));
    mgr.set_linked(true);
    Notifications heard;
    const QRect row1 = list.visualRect(list.model.index(1));
    EXPECT_EQ(row1.height(), 20);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, row1.center());
    EXPECT_EQ(mgr.get_rgb().r, 135);
    EXPECT_EQ(mgr.get_rgb().g, 206);
    EXPECT_EQ(mgr.get_rgb().b, 235);
    EXPECT_NE(mgr.get_other_hsv().h, 30) << "linked mode moves the other slot";
    const int count = heard.count;
    EXPECT_GT(count, 0);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, row1.center());
    EXPECT_EQ(heard.count, count) << "the current row again sends nothing";

    const QRect row0 = list.visualRect(list.model.index(0));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, row0.center());
    EXPECT_EQ(mgr.get_rgb().r, 255);
    EXPECT_EQ(mgr.get_rgb().g, 0);
    settle_events();
    const QImage image = list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(image.pixel(5, row0.center().y()), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(5, list.visualRect(list.model.index(2)).center().y()), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(190, row0.center().y()), qRgb(200, 200, 255)) << "the selected row";
    // The Japanese name is drawn: dark pixels right of the swatch.
    int dark = 0;
    for (int y = row0.top() + 4; y <= row0.bottom(); ++y)
        for (int x = row0.left() + 22; x < row0.left() + 60; ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 10) << "the name '赤' shows";

    // A second load appends.
    list.model.load(dir.path() + "/col.txt");
    EXPECT_EQ(list.model.rowCount(), 6);
    list.model.load(dir.path() + "/none.txt");
    EXPECT_EQ(list.model.rowCount(), 6);
}

// ---- The swatch palettes -------------------------------------------------------------------

class Swatches : public ColorDocks {
protected:
    Swatches()
    {
        seams.app_dir_override = dir.program_path();
        for (int t = 0; t < SWATCH_PANEL_PALETTES; ++t)
            saved[t] = *swatch_table(t);
    }
    ~Swatches() override
    {
        for (int t = 0; t < SWATCH_PANEL_PALETTES; ++t)
            *swatch_table(t) = saved[t];
        platform::clear_key_states();
        key_state = c_key_state();
    }
    // The centre of cell i of a body laid out for width 200 (18 columns).
    static QPoint cell(int i) { return QPoint((i % 18) * 11 + 5, (i / 18) * 11 + 5); }
    std::string file(int t) { return dir.path() + "/config/cols0" + std::to_string(t) + ".act"; }

    TempDir dir;
    c_swatch_palette_files_scope files;
    SwatchTable saved[SWATCH_PANEL_PALETTES];
};

TEST_F(Swatches, LayoutForTheControlsWidth)
{
    QTSwatchControl control;
    EXPECT_EQ(control.height(), 208);
    control.show();
    control.resize(200, 208);
    settle_events();
    EXPECT_EQ(control.body->columns, 18);
    EXPECT_EQ(control.body->rows, 15);
    EXPECT_EQ(control.body->size(), QSize(199, 166));
    ASSERT_EQ(control.tabs->tab_list.size(), 5u);
    for (QTSwatchTab* tab : control.tabs->tab_list)
        EXPECT_EQ(tab->size(), QSize(24, 21));
    EXPECT_EQ(control.tabs->tab_list[2]->pos(), QPoint(48, 0));
    EXPECT_EQ(control.tabs->width(), 120);
    EXPECT_EQ(control.body->pos(), QPoint(0, 21));
    EXPECT_EQ(control.width(), 199);
    EXPECT_EQ(control.height(), 21 + 166);
    EXPECT_EQ(control.height_for_width(200), 187);
    // Past the last entry the cells are grey and act on entry 255.
    EXPECT_EQ(control.body->cell_at(198, 165), 255);
    EXPECT_EQ(control.body->cell_at(-5, -5), 0);

    QTSwatchControl narrow;
    narrow.resize(5, 208);
    narrow.on_layout();
    EXPECT_EQ(narrow.body->columns, 1);
    EXPECT_EQ(narrow.body->rows, 256);
}

TEST_F(Swatches, ClicksSetTheSlotsWholeAndCtrlClickStores)
{
    QTSwatchControl control;
    control.show();
    control.resize(200, 208);
    settle_events();
    SwatchTable& palette = *swatch_table(0);
    for (int i = 0; i < 256; ++i)
        palette.entries[i] = {Rgb(i, 0, 255 - i), rgb_to_hsv(Rgb(i, 0, 255 - i))};
    QTSwatchBody* body = control.body;

    click(body, cell(10).x(), cell(10).y());
    EXPECT_EQ(mgr.get_rgb().r, 10);
    EXPECT_EQ(body->selected, 10);
    // Shift alone on a grey cell past the end: both slots entry 255.
    key_state.shift = 1;
    click(body, cell(269).x(), cell(269).y());
    key_state.shift = 0;
    EXPECT_EQ(mgr.get_rgb().r, 255);
    EXPECT_EQ(mgr.get_other_rgb().r, 255);
    EXPECT_EQ(mgr.get_other_rgb().b, 0);
    // Alt alone: the other slot only.
    key_state.alt = 1;
    click(body, cell(7).x(), cell(7).y());
    key_state.alt = 0;
    EXPECT_EQ(mgr.get_other_rgb().r, 7);
    EXPECT_EQ(mgr.get_rgb().r, 255);
    // Shift with another key held in the toolkit's state is neither: a plain click.
    key_state.shift = key_state.space = 1;
    click(body, cell(3).x(), cell(3).y());
    key_state = c_key_state();
    EXPECT_EQ(mgr.get_rgb().r, 3);
    EXPECT_EQ(mgr.get_other_rgb().r, 7);

    // Ctrl+click stores the foreground into the cell and changes no slot.
    mgr.set_rgb(Rgb(255, 0, 0));
    Notifications heard;
    platform::set_key_down(VK_CONTROL, true);
    click(body, cell(20).x(), cell(20).y());
    platform::set_key_down(VK_CONTROL, false);
    EXPECT_EQ(heard.count, 0);
    EXPECT_EQ(palette.entries[20].rgb.r, 255);
    EXPECT_EQ(palette.entries[20].rgb.b, 0);
    EXPECT_EQ(palette.entries[20].hsv.s, 255);
    EXPECT_TRUE(swatch_palette_files().changed(0));
    EXPECT_FALSE(swatch_palette_files().changed(1));
    // Red in the body and in the current tab's thumbnail (at (4, 4), one pixel an entry).
    settle_events();
    QImage image = painted(*body);
    EXPECT_EQ(image.pixel(cell(20)), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(cell(40).x() - 5, cell(40).y()), qRgb(160, 160, 160)) << "grid line";
    EXPECT_EQ(image.pixel(cell(20).x() - 5, cell(20).y() - 5), qRgb(255, 0, 0)) << "the selected cell's outline";
    image = painted(*control.tabs->tab_list[0]);
    EXPECT_EQ(image.pixel(4 + 20 % 18, 4 + 20 / 18), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(0, 0), qRgb(20, 20, 20)) << "the current tab is sunken";
    EXPECT_EQ(image.pixel(4 + 17, 4 + 14), QColor(Qt::lightGray).rgb()) << "no entry past 255";

    // Another tab shows its own palette; the selection stays.
    swatch_table(1)->entries[20] = {Rgb(0, 255, 0), rgb_to_hsv(Rgb(0, 255, 0))};
    click(control.tabs->tab_list[1], 3, 3);
    EXPECT_EQ(control.tabs->current, 1);
    EXPECT_EQ(body->palette, swatch_table(1));
    EXPECT_EQ(body->selected, 20);
    EXPECT_EQ(painted(*body).pixel(cell(20)), qRgb(0, 255, 0));
    image = painted(*control.tabs->tab_list[0]);
    EXPECT_EQ(image.pixel(2 + 20 % 18, 2 + 20 / 18), qRgb(255, 0, 0)) << "raised, the thumbnail at (2, 2)";
}

TEST_F(Swatches, StoredPalettesAreWrittenAtTheEndAndReadAtTheNextStart)
{
    std::string written;
    {
        QTSwatchControl control;
        control.show();
        control.resize(200, 208);
        settle_events();
        EXPECT_EQ(swatch_table(0)->entries[7].rgb.r, 255) << "no file: white";
        EXPECT_EQ(swatch_table(0)->entries[7].rgb.g, 255);
        {
            // A second panel of the same run keeps what the first stored.
            QTSwatchControl second;
            mgr.set_rgb(Rgb(255, 0, 0));
            platform::set_key_down(VK_CONTROL, true);
            click(control.body, cell(7).x(), cell(7).y());
            platform::set_key_down(VK_CONTROL, false);
        }
        EXPECT_EQ(swatch_table(0)->entries[7].rgb.g, 0);
        QTSwatchControl third;
        EXPECT_EQ(swatch_table(0)->entries[7].rgb.g, 0);
    }
    std::ifstream in(file(0), std::ios::binary);
    written.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ASSERT_EQ(written.size(), 768u);
    EXPECT_EQ(written.substr(21, 3), std::string("\xff\x00\x00", 3));
    EXPECT_FALSE(std::ifstream(file(1)).good()) << "palettes not changed are not written";

    // The next start: the tables as at program start, a new read.
    c_swatch_palette_files_scope next_start;
    for (int t = 0; t < SWATCH_PANEL_PALETTES; ++t)
        *swatch_table(t) = SwatchTable();
    {
        QTSwatchControl control;
        EXPECT_EQ(swatch_table(0)->entries[7].rgb.r, 255);
        EXPECT_EQ(swatch_table(0)->entries[7].rgb.g, 0);
        EXPECT_EQ(swatch_table(0)->entries[8].rgb.g, 255);
    }
    std::ifstream again(file(0), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), std::istreambuf_iterator<char>()), written);

    // The current tab's palette to a file of the user's and back.
    QTSwatchControl control;
    const std::string exported = dir.program_path() + "\\exported.act";
    control.write_current_palette(exported);
    swatch_table(0)->entries[7].rgb = Rgb(1, 2, 3);
    control.read_current_palette(dir.program_path() + "\\none.act");
    EXPECT_EQ(swatch_table(0)->entries[7].rgb.r, 1) << "no file: nothing read";
    control.read_current_palette(exported);
    EXPECT_EQ(swatch_table(0)->entries[7].rgb.r, 255);
    EXPECT_EQ(swatch_table(0)->entries[7].rgb.g, 0);
}

} // namespace
