// The brush types of the brush ex dock as a person uses them, in the running program on a real
// X11 screen: the type chosen from the dock's list with the soft round tip "円2", a stroke
// dragged through the canvas's middle, and the shape of the paint read from grabs before and
// after it (the coverage of the paint against the picture under it); one Ctrl+Z takes the
// stroke back whole.
#include "tests/app_road/road_program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace roadtest;

const char* const brush_type_picture = QV_GRAY ? "gray8/pt_gray0.psd" : "rgb8/basic/pt_1layer.psd";

// The paint's coverage along a line of two grabs (a column, or a row with `row`): 1 - green
// after over green before where it darkened, 0 elsewhere.  `first` and `last` are the first and
// last pixels covered above 0.1 (-1 when none is); `ridges` counts the maxima between dips of
// at least 0.04 on both sides.
struct paint_profile {
    std::vector<double> cover;
    int first = -1, last = -1, ridges = 0;

    paint_profile(const QImage& before, const QImage& after, int at, bool row)
    {
        const int n = row ? before.width() : before.height();
        for (int i = 0; i < n; ++i) {
            const QPoint p = row ? QPoint(i, at) : QPoint(at, i);
            const int was = qGreen(before.pixel(p)), now = qGreen(after.pixel(p));
            cover.push_back(was > 0 && now < was ? 1.0 - static_cast<double>(now) / was : 0.0);
        }
        for (int i = 0; i < n; ++i)
            if (cover[i] > 0.1) {
                if (first < 0)
                    first = i;
                last = i;
            }
        if (first < 0)
            return;
        bool rising = true;
        double low = cover[first], high = cover[first];
        for (int i = first; i <= last; ++i) {
            const double c = cover[i];
            if (rising) {
                high = std::max(high, c);
                if (c < high - 0.04) {
                    ++ridges;
                    rising = false;
                    low = c;
                }
            } else {
                low = std::min(low, c);
                if (c > low + 0.04) {
                    rising = true;
                    high = c;
                }
            }
        }
        ridges += rising;
    }
    int extent() const { return first < 0 ? 0 : last - first + 1; }
    double middle() const { return (first + last) / 2.0; }
    std::string text() const
    {
        std::string out;
        for (int i = std::max(first, 0); i <= last; ++i)
            out += std::to_string(cover[i]).substr(0, 5) + " ";
        return out;
    }
};

class BrushTypesRoad : public RoadWalk {
protected:
    // The brush type chosen in the brush ex dock (it must be the list's row `row`), the brush
    // dock's tip set to "円2" and the size dragged to about `size`; the size it shows.
    double choose_type(const char* type, int row, double size, double lo, double hi)
    {
        road.form->resize(700, 940);
        road.show_dock("brush_ex_panel");
        QComboBox* types = road.in_dock<QComboBox>("brush_ex_panel");
        EXPECT_NE(types, nullptr);
        if (!types)
            return 0;
        road.choose_in_combo(types, QString::fromUtf8(type));
        EXPECT_EQ(types->currentIndex(), row) << type;
        QComboBox* tips = road.in_dock<QComboBox>("brush_panel");
        EXPECT_NE(tips, nullptr);
        if (!tips)
            return 0;
        road.choose_in_combo(tips, QStringLiteral("円2"));
        EXPECT_EQ(tips->currentIndex(), 1);
        CSlider* s = road.slider("brush_panel", "brush_param_1");
        EXPECT_NE(s, nullptr);
        if (!s)
            return 0;
        EXPECT_TRUE(drag_slider(s, slider_x_of(s, size), [&](double v) { return v >= lo && v <= hi; }))
            << "the size slider shows " << s->value();
        return s->value();
    }
    // A horizontal drag through the canvas's middle from dx1 to dx2 canvas pixels beside it;
    // the canvas before, and once the stroke changed more than 100 of its pixels.
    std::pair<QImage, QImage> stroke_across_middle(int dx1, int dx2)
    {
        const QImage before = road.state().canvas;
        const QPoint middle = road.target->mapFromGlobal(road.host->mapToGlobal(road.host->rect().center()));
        road.mouse_stroke(middle + QPoint(dx1, 0), middle + QPoint(dx2, 0));
        const QImage after = road.canvas_until([&](const QImage& c) { return changed_pixels(before, c) > 100; });
        EXPECT_GT(changed_pixels(before, after), 100) << "the stroke did not show";
        return {before, after};
    }
    void expect_ctrl_z_gives_back(const QImage& before)
    {
        road.key(Qt::Key_Z, Qt::ControlModifier);
        const QImage undone = road.canvas_until([&](const QImage& c) { return c == before; });
        EXPECT_EQ(changed_pixels(before, undone), 0) << "canvas pixels differ from before the stroke after Ctrl+Z";
    }
};

// The type p1 rakes five lines (offsets 0, 0, +-1 and +-2 radii): a band about three sizes
// wide, its coverage rising and falling across it in three ridges, about the stroke's row.
TEST_F(BrushTypesRoad, TheParticleTypePaintsARakeAndOneCtrlZTakesItBack)
{
    open(corpus(brush_type_picture), "rake.psd");
    const double size = choose_type("p1", 2, 14, 11, 17);
    const double zoom = road.canvas->get_zoom();
    const auto [before, after] = stroke_across_middle(-40, 40);
    const paint_profile across(before, after, road.host->rect().center().x(), false);
    ASSERT_GE(across.first, 0) << "the stroke painted nothing in the canvas's middle column";
    const double want = 3 * size * zoom;
    EXPECT_GE(across.extent(), want - 8) << "three sizes (" << size << " at zoom " << zoom << ") make " << want;
    EXPECT_LE(across.extent(), want + 4) << "three sizes (" << size << " at zoom " << zoom << ") make " << want;
    EXPECT_GE(across.ridges, 3) << across.text();
    EXPECT_NEAR(across.middle(), road.host->rect().center().y(), 2) << "rows " << across.first << ".." << across.last;
    expect_ctrl_z_gives_back(before);
}

// The type t5 with the widest dab spacing (512: a dab every two sizes) places one dab after the
// first (which it skips) as a ring of dabs on a circle of the size: a disc four sizes across,
// whose middle column has two ridges and a lighter centre.
TEST_F(BrushTypesRoad, TheRingTypePaintsADiscWithALightCentreAndOneCtrlZTakesItBack)
{
    open(corpus(brush_type_picture), "ring.psd");
    const double size = choose_type("t5", 7, 8, 7, 9);
    CSlider* spacing = road.slider("brush_panel", "brush_param_3");
    ASSERT_NE(spacing, nullptr);
    EXPECT_TRUE(drag_slider(spacing, spacing->width() + 20, [](double v) { return v == 512; })) << spacing->value();
    const double zoom = road.canvas->get_zoom();
    const auto [before, after] = stroke_across_middle(-12, 10);
    const double want = 4 * size * zoom;
    const int y = road.host->rect().center().y();

    const paint_profile along(before, after, y, true);
    ASSERT_GE(along.first, 0) << "the stroke painted nothing in the canvas row " << y;
    EXPECT_GE(along.extent(), want - 8) << "four sizes (" << size << " at zoom " << zoom << ") make " << want << ": " << along.text();
    EXPECT_LE(along.extent(), want + 4) << "four sizes (" << size << " at zoom " << zoom << ") make " << want << ": " << along.text();

    const paint_profile down(before, after, static_cast<int>(along.middle()), false);
    EXPECT_GE(down.extent(), want - 8) << "the ring's height: " << down.text();
    EXPECT_LE(down.extent(), want + 4) << "the ring's height: " << down.text();
    EXPECT_NEAR(down.middle(), y, 2) << "rows " << down.first << ".." << down.last;
    EXPECT_GE(down.ridges, 2) << down.text();
    const double high = *std::max_element(down.cover.begin(), down.cover.end());
    EXPECT_LT(down.cover[y], high / 2) << "the ring's centre is not lighter than its ridges: " << down.text();
    expect_ctrl_z_gives_back(before);
}

} // namespace
