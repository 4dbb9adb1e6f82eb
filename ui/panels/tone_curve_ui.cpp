/*
 * Prepares a tone-curve form for one of two channel sets and runs it modally. Each runner creates
 * a form, attaches the caller's filter, adds the curves and fills the channel list, then hands the
 * form to a shared function that shows and deletes it. The form picks a curve by row index, so the
 * curves must match the channel rows in number and order.
 */
#include "ui/panels/tone_curve_ui.h"

#include "foundation/edition.h"
#include "ui/panels/panel_text.h"
#include "ui/panels/tone_curve_form.h"
#include "ui/widgets/dialogs/widget_geometry.h"

#include <iterator>

namespace {

const char* const GEOMETRY_KEY = "tone_curve_form";

struct channel_entry {
    const char* japanese;
    const char* english;
    // Stored with the list item. It is not the curve index: the "RGB" row carries 1 but, as row 0,
    // selects curve 0.
    int value;
};

// The channel rows of each dialog, one curve a row in this order.
const channel_entry TONE_CHANNELS[] = {
#if QV_GRAY
    {"K", "K", 0},
    {"不透明度", "A", 5},
#else
    {"RGB", "RGB", 1},
    {"赤", "R", 2},
    {"緑", "G", 3},
    {"青", "B", 4},
    {"不透明度", "A", 5},
#endif
};
const channel_entry HSV_CHANNELS[] = {
    {"色相", "H", 0},
    {"彩度", "S", 1},
    {"明度", "V", 2},
};

template <size_t N>
void fill_channels(CToneCurveChannelList* list, const channel_entry (&entries)[N])
{
    for (const channel_entry& e : entries)
        list->add_item(panel_text(e.japanese, e.english), e.value);
    list->set_model(&list->list_model);
}

// Runs the form modally and keeps its placement after OK; 1 for OK, 2 otherwise.
int run_form(CToneCurveForm* form)
{
    restore_widget_geometry(GEOMETRY_KEY, form);
    const int result = form->exec() == QDialog::Accepted ? 1 : 2;
    // The placement is read from the live widget, so it is saved before the delete.
    if (result == 1)
        save_widget_geometry(GEOMETRY_KEY, form);
    delete form;
    return result;
}

} // namespace

int c_tone_curve_ui::exec_tone_curve(paint::Filter* filter)
{
    auto* form = new CToneCurveForm;
    form->setWindowTitle(panel_text("トーンカーブ", "tone curve"));
    form->filter = filter;
    // Starts at 1 because the editor already holds its first curve: five rows add four, the two
    // grayscale rows add one.
    for (size_t i = 1; i < std::size(TONE_CHANNELS); ++i)
        form->spline_ctrl->add_curve();
    fill_channels(form->channel_list, TONE_CHANNELS);
    form->spline_ctrl->hsv_mode = false;
    return run_form(form);
}

int c_tone_curve_ui::exec_tone_curve_hsv(paint::Filter* filter)
{
    auto* form = new CToneCurveForm;
    form->setWindowTitle(panel_text("トーンカーブ HSV", "tone curve HSV"));
    form->filter = filter;
    CToneCurveSplineCtrl* ctrl = form->spline_ctrl;
    // The hue table is filled for 0 to 359, so its curve needs 360 levels.
    ctrl->curves.at(0)->resize(360, -1);
    ctrl->add_curve();
    ctrl->add_curve();

    // The hue bars: below the plot's x range and left of its y range.
    const QRect g = ctrl->geometry();
    const int L = ctrl->margin_left, T = ctrl->margin_top, R = ctrl->margin_right, B = ctrl->margin_bottom;
    auto* across = new CBitmapView(false);
    // With the editor at (24, 44) and 220 high, this bar starts at y = 264 and the upright one at
    // x = 14.
    across->setGeometry(g.x() + L, g.y() + g.height(), g.width() - L - R, 10);
    auto* upright = new CBitmapView(true);
    upright->setGeometry(g.x() - 10, g.y() + T, 10, g.height() - T - B);
    for (CBitmapView* bar : {across, upright}) {
        // Called by hand once the geometry is set, since the bitmap takes the widget's size.
        bar->on_layout();
        bar->setParent(form);
    }

    // The hue curve is drawn freehand.
    ctrl->curves.at(0)->table_mode = 1;
    fill_channels(form->channel_list, HSV_CHANNELS);
    // Routes changes to the HSV tables; the other update would ask for curves beyond the three
    // made here.
    ctrl->hsv_mode = true;
    return run_form(form);
}
