// The RGB and HSV slider panels: a drag writes one component of the active colour and leaves
// the others; the panels follow every notification, for either slot, without writing back;
// their layout; a destroyed panel is no longer told of changes.
#include "tests/ui/legacy/color_fixture.h"

#include "ui/legacy/color_sliders.h"

namespace {

using namespace legacytest;
using ColorSliders = ColorLegacy;

QWidget* widget_of(TControl* c)
{
    return platform::window_widget(c->window_handle);
}

// A drag on the slider from x0 to x1 as the mouse gives it.
void drag_slider(TControl* slider, int x0, int x1)
{
    press(widget_of(slider), QPoint(x0, 12));
    drag_to(widget_of(slider), QPoint((x0 + x1) / 2, 12));
    drag_to(widget_of(slider), QPoint(x1, 12));
    release(widget_of(slider), QPoint(x1, 12));
}

} // namespace

TEST_F(ColorSliders, DraggingRThenGWritesThoseComponentsAndTheSlidersStayPut)
{
    mgr->set_rgb(paint::Rgb(40, 90, 170));
    TRGBControl panel;
    EXPECT_EQ(panel.height(), 85);
    EXPECT_EQ(panel.r->value, 40);
    EXPECT_EQ(panel.g->value, 90);
    EXPECT_EQ(panel.b->value, 170);
    hosted h(panel, 0, 0, 200, 85);
    int top = 1;
    for (TQVSlider* s : {static_cast<TQVSlider*>(panel.r), static_cast<TQVSlider*>(panel.g), static_cast<TQVSlider*>(panel.b)}) {
        EXPECT_EQ(s->left(), 5);
        EXPECT_EQ(s->top(), top);
        EXPECT_EQ(s->width(), 190);
        EXPECT_EQ(s->height(), 24);
        EXPECT_EQ(s->to_display(s->maximum), 255);
        top += 26;
    }
    EXPECT_EQ(panel.r->caption, "R");
    EXPECT_EQ(panel.b->caption, "B");

    drag_slider(panel.r, 100, 400);
    EXPECT_EQ(mgr->get_rgb().r, 255);
    EXPECT_EQ(mgr->get_rgb().g, 90);
    EXPECT_EQ(mgr->get_rgb().b, 170);
    drag_slider(panel.g, 100, -50);
    const paint::Rgb c = mgr->get_rgb();
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.g, 0);
    EXPECT_EQ(c.b, 170);
    EXPECT_EQ(panel.r->value, 255);
    EXPECT_EQ(panel.g->value, 0);
    EXPECT_EQ(panel.b->value, 170);

    // Linked mode: the other slot is told first, the active last, so the sliders end on the
    // active colour.
    mgr->set_linked(true);
    mgr->set_rgb(paint::Rgb(10, 20, 30));
    EXPECT_EQ(panel.r->value, 10);
    EXPECT_EQ(panel.g->value, 20);
    EXPECT_EQ(panel.b->value, 30);
}

TEST_F(ColorSliders, HsvSlidersTruncateWhatTheyWriteAndShowPercentages)
{
    mgr->set_hsv(paint::Hsv(100, 50, 60));
    THSVSliders panel;
    EXPECT_EQ(panel.h->value, 100);
    EXPECT_EQ(panel.s->value, 50);
    EXPECT_EQ(panel.v->value, 60);
    EXPECT_EQ(panel.h->maximum, 359);
    EXPECT_EQ(panel.h->to_display(359), 359);
    EXPECT_EQ(panel.s->to_display(255), 100);
    EXPECT_EQ(panel.s->to_display(127.5), 50);
    EXPECT_EQ(panel.v->to_display(255), 100);
    EXPECT_EQ(panel.v->maximum, 255);

    struct Case {
        TQVSlider* slider;
        double value;
        paint::Hsv want;
    };
    const Case cases[] = {
        {panel.h, 359.9, paint::Hsv(359, 50, 60)},
        {panel.s, 127.6, paint::Hsv(359, 127, 60)},
        {panel.v, 200.99, paint::Hsv(359, 127, 200)},
    };
    for (const Case& c : cases) {
        c.slider->value = c.value;
        c.slider->after_change();
        const paint::Hsv got = mgr->get_hsv();
        EXPECT_EQ(got.h, c.want.h) << c.value;
        EXPECT_EQ(got.s, c.want.s) << c.value;
        EXPECT_EQ(got.v, c.want.v) << c.value;
    }
    // A drag writes through the same hook.
    hosted h(panel, 0, 0, 300, 85);
    drag_slider(panel.s, 150, 600);
    EXPECT_EQ(mgr->get_hsv().s, 255);
    EXPECT_EQ(mgr->get_hsv().h, 359);
}

TEST_F(ColorSliders, TheInactiveSlotsNotificationShowsItsColourAndADestroyedPanelHearsNothing)
{
    mgr->set_rgb(paint::Rgb(1, 2, 3));
    const int listeners = mgr->listener_count();
    auto rgb = std::make_unique<TRGBControl>();
    auto hsv = std::make_unique<THSVSliders>();
    EXPECT_EQ(mgr->listener_count(), listeners + 2);
    mgr->set_other_hsv(paint::Hsv(240, 255, 128));
    const paint::Rgb other = mgr->get_other_rgb();
    EXPECT_EQ(rgb->r->value, other.r);
    EXPECT_EQ(rgb->g->value, other.g);
    EXPECT_EQ(rgb->b->value, other.b);
    EXPECT_EQ(hsv->h->value, 240);
    EXPECT_EQ(hsv->s->value, 255);
    EXPECT_EQ(hsv->v->value, 128);
    EXPECT_EQ(mgr->get_rgb().r, 1) << "following wrote back";
    EXPECT_EQ(mgr->get_rgb().b, 3);

    // The sliders live with the panel; after it is gone a change reaches no listener of it.
    rgb.reset();
    hsv.reset();
    EXPECT_EQ(mgr->listener_count(), listeners);
    struct counter : paint::ColorListener {
        void on_color_changed(const paint::RgbHsv&, int) override { ++n; }
        int n = 0;
    } after;
    mgr->add_listener(&after);
    mgr->set_rgb(paint::Rgb(9, 9, 9));
    mgr->select_index(1);
    EXPECT_EQ(after.n, 2);
    mgr->remove_listener(&after);
}
