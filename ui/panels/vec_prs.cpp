#include "ui/panels/vec_prs.h"

#include "seams/app/app_seam.h"
#include "document/picture.h"
#include "foundation/path_records.h"
#include "platform/key_event.h"
#include "raster/layer.h"
#include "raster/pen_points.h"
#include "view/canvas_view.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <vector>

namespace {

// Columns of one path item.
constexpr int ITEM_COLUMNS = 4;
// The view refresh after a release, in milliseconds.
constexpr int REFRESH_BUDGET_MS = 200;

std::vector<QVecPrs*>& live_panels()
{
    static std::vector<QVecPrs*> panels;
    return panels;
}

// Column k of an item: its anchor's pressure, then the three of the segment that leaves it.
double& pressure_at(paint::c_path_item* item, int k)
{
    return k == 0 ? item->pressure : item->segment_pressure[k - 1];
}

} // namespace

QVecPrs::QVecPrs()
{
    setFocusPolicy(Qt::ClickFocus);
    setObjectName(QStringLiteral("vec_prs"));
    live_panels().push_back(this);
}

QVecPrs::~QVecPrs()
{
    auto& panels = live_panels();
    panels.erase(std::remove(panels.begin(), panels.end(), this), panels.end());
}

void QVecPrs::set_target(paint::CanvasView* view, paint::c_pen_points* stroke)
{
    view_ = view;
    stroke_ = stroke;
    fit_width();
    redraw();
}

int QVecPrs::dots_width(const paint::c_pen_points* stroke)
{
    if (!stroke || !stroke->path || stroke->path->items.size() == 0)
        return 0;
    // Four dots an item, one for the last.
    const int dots = ITEM_COLUMNS * (stroke->path->items.size() - 1) + 1;
    return LEFT_MARGIN + dots * PITCH;
}

void QVecPrs::fit_width()
{
    const int wide = dots_width(checked_stroke());
    if (wide != minimumWidth())
        setMinimumWidth(wide);
}

void QVecPrs::forget_view(paint::CanvasView* view)
{
    if (!view)
        return;
    for (QVecPrs* panel : live_panels())
        if (panel->view_ == view)
            panel->view_ = nullptr;
}

int QVecPrs::height_of(double pressure, int h)
{
    return static_cast<int>(h - h * pressure / FULL_PRESSURE);
}

double QVecPrs::pressure_of(int y, int h)
{
    if (h <= 0)
        return 0;
    y = std::max(0, std::min(y, h));
    return static_cast<double>(((h - y) * FULL_PRESSURE) / h);
}

paint::c_pen_points* QVecPrs::checked_stroke()
{
    paint::Pic* pic = get_active_pic();
    paint::Layer* layer = pic ? pic->get_current_layer() : nullptr;
    if (!layer)
        return nullptr;
    // Only compared: a stroke that left the layer may be gone.
    if (!paint::Layer::contains_stroke(layer, stroke_))
        stroke_ = nullptr;
    if (!stroke_ || !stroke_->path)
        return nullptr;
    return stroke_;
}

void QVecPrs::paintEvent(QPaintEvent*)
{
    paint::c_pen_points* stroke = checked_stroke();
    // What the program's debug snapshot lists: the number of dots and their centres.
    QString shown_text;
    int dots = 0;
    if (stroke) {
        QPainter painter(this);
        const int h = height();
        const ptrvector<paint::c_path_item>& items = stroke->path->items;
        const int n = items.size();
        int x = LEFT_MARGIN;
        for (int i = 0; i < n; ++i) {
            // The last item has no segment after it: its anchor's pressure only.
            const int shown = i < n - 1 ? ITEM_COLUMNS : 1;
            for (int k = 0; k < shown; ++k) {
                const int y = height_of(pressure_at(items.at(i), k), h);
                painter.drawEllipse(x - 2, y - 2, 4, 4);
                shown_text += QStringLiteral(" %1,%2").arg(x).arg(y);
                ++dots;
                x += PITCH;
            }
        }
    }
    setProperty("snapshot_text", QString::number(dots) + shown_text);
    // The stroke gained or lost items, or went: the width follows after this paint.
    if (dots_width(stroke) != minimumWidth())
        QTimer::singleShot(0, this, &QVecPrs::fit_width);
}

void QVecPrs::left_down(int x, int y)
{
    paint::c_pen_points* stroke = checked_stroke();
    if (stroke && x > LEFT_MARGIN) {
        const int item_width = ITEM_COLUMNS * PITCH;
        const int c = (x - LEFT_MARGIN) / item_width;
        if (c < stroke->path->items.size()) {
            const int k = (x - LEFT_MARGIN - c * item_width) / PITCH;
            pressure_at(stroke->path->items.at(c), k) = pressure_of(y, height());
        }
    }
    redraw();
}

void QVecPrs::left_drag(int x, int y)
{
    left_down(x, y);
}

void QVecPrs::left_up(int, int)
{
    paint::c_pen_points* stroke = checked_stroke();
    paint::CanvasView* view = view_ ? view_ : get_active_canvas_view2();
    if (!stroke || !view)
        return;
    // The new rendering takes the old one's place among the layer's objects.
    view->rerender_stroke(stroke, false);
    stroke->rebuild();
    int budget = REFRESH_BUDGET_MS;
    bool done = false;
    view->refresh_timed(1, &budget, &done);
    if (paint::Pic* pic = get_active_pic())
        pic->mark_modified();
}

void QVecPrs::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    // A key without a virtual-key code is not a key of the program.
    const int vk = vk_from_key_event(*event);
    if (!vk)
        return;
    app_key_down(vk, 0);
    if (view_)
        view_->key_down(vk);
}
