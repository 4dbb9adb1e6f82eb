/*
 * Turns edited curves into a filter's lookup tables and paints hue bars for the plot. A change in
 * the curve editor calls its form, which samples the curves into the tables of the current mode
 * and then invalidates the filter; the channel list only switches the curve being edited. A
 * curve's index in the editor decides which table it feeds, so curves have to be added in that
 * order.
 */
#include "ui/panels/tone_curve_form.h"

#include "document/filter.h"
#include "foundation/dib.h"
#include "foundation/edition.h"
#include "foundation/hsv.h"
#include "ui/panels/panel_text.h"
#include "ui/widgets/base/listeners.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

// ---- Curve editor -----------------------------------------------------------------------------

void CToneCurveSplineCtrl::curve_changed()
{
    // The pointer is null until the form's constructor sets it; a change before that is dropped.
    if (!form)
        return;
    if (hsv_mode)
        form->update_hsv_tables();
    else
        form->update_tables();
}

// ---- Hue bar ----------------------------------------------------------------------------------

CBitmapView::CBitmapView(bool vertical_) : vertical(vertical_) {}

CBitmapView::~CBitmapView()
{
    delete image;
    delete bitmap;
}

void CBitmapView::on_layout()
{
    delete bitmap;
    bitmap = new paint::c_dib24;
    const int w = width(), h = height();
    if (!bitmap->create(w, h))
        return;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Across with w = 200, x = 0 gives 0, x = 100 gives 180 and x = 199 gives 359. Upright
            // with h = 200, y = 0 gives 360, which the modulo turns into 0, y = 1 gives 359 and y
            // = 100 gives 180.
            const int hue = vertical ? (360 - y * 360 / h) % 360 : 360 - (w - x) * 360 / w;
            const paint::Rgb c = paint::hsv_to_rgb(paint::Hsv(hue, 255, 255));
            unsigned char* p = bitmap->pixel(x, y);
            p[0] = c.b;
            // The grayscale edition keeps only the blue byte.
            if (!paint::GRAY_EDITION) {
                p[1] = c.g;
                p[2] = c.r;
            }
        }
}

void CBitmapView::paintEvent(QPaintEvent*)
{
    // The conversion waits for the first paint; later paints draw the same image again.
    if (!image && bitmap)
        image = qimage_from_rgb24(bitmap);
    if (image) {
        QPainter painter(this);
        painter.drawImage(0, 0, *image);
    }
}

// ---- Form -------------------------------------------------------------------------------------

CToneCurveForm::CToneCurveForm()
    : spline_ctrl(new CToneCurveSplineCtrl), channel_list(new CToneCurveChannelList)
{
    setGeometry(100, 100, 383, 305);
    spline_ctrl->form = this;
    spline_ctrl->setParent(this);
    spline_ctrl->setGeometry(24, 44, 220, 220);
    // A hidden widget hears of its size only when shown; the plot is measured now.
    spline_ctrl->on_layout();
    channel_list->setParent(this);
    channel_list->setGeometry(100, 16, 121, 20);
    ok_button = make_ok_button(this);
    ok_button->setGeometry(284, 16, 75, 25);
    cancel_button = make_cancel_button(this);
    cancel_button->setGeometry(284, 52, 75, 25);
    channel_label = make_label(this, panel_text("チャンネル", "channel"));
    channel_label->setGeometry(40, 20, 54, 12);
    connect(channel_list, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CToneCurveForm::channel_change);
}

CToneCurveForm::~CToneCurveForm() = default;

void CToneCurveForm::channel_change(int index)
{
    if (index != -1)
        spline_ctrl->set_current_curve(index);
}

void CToneCurveForm::update_tables()
{
    // The runner sets the filter after construction; until then there are no tables to fill.
    if (!filter)
        return;
    const ptrvector<c_tone_curve>& c = spline_ctrl->curves;
    for (int i = 0; i < 256; ++i) {
        filter->master[i] = static_cast<unsigned char>(c.at(0)->value(i));
#if QV_GRAY
        filter->alpha[i] = static_cast<unsigned char>(c.at(1)->value(i));
#else
        filter->red[i] = static_cast<unsigned char>(c.at(1)->value(i));
        filter->green[i] = static_cast<unsigned char>(c.at(2)->value(i));
        filter->blue[i] = static_cast<unsigned char>(c.at(3)->value(i));
        filter->alpha[i] = static_cast<unsigned char>(c.at(4)->value(i));
#endif
    }
    // Fully transparent pixels stay transparent whatever the opacity curve says.
    filter->alpha[0] = 0;
    // Comes after the last table write, so that what is computed again uses the complete new
    // tables.
    filter->invalidate();
}

void CToneCurveForm::update_hsv_tables()
{
    if (!filter)
        return;
    const ptrvector<c_tone_curve>& c = spline_ctrl->curves;
    // Asks curve 0 for levels up to 359, so the runner has to resize it to 360 first. The result
    // is stored without the byte cast of the other two tables, as a hue can exceed 255.
    for (int i = 0; i < 360; ++i)
        filter->hue[i] = c.at(0)->value(i);
    for (int i = 0; i < 256; ++i) {
        filter->saturation[i] = static_cast<unsigned char>(c.at(1)->value(i));
        filter->value[i] = static_cast<unsigned char>(c.at(2)->value(i));
    }
    filter->invalidate();
}
