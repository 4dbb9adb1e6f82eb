/*
 * Adapts Qt's widget events to the canvas view. Mouse events are repacked and routed to its
 * handlers, and a resize reaches the renderer's buffers through on_resize before the cells are
 * rebuilt. Painting either scans for changed tiles or renders dirty cells.
 */
#include "view/qv2/q_canvas_view.h"

#include "view/qv2/renderer.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

namespace qv2 {

namespace {

// What a change scan may spend before it renders what it found.
constexpr int SCAN_BUDGET_MS = 100;

} // namespace

QCanvasView::QCanvasView(paint::Pic* picture) : QWidget(nullptr), CanvasView(picture)
{
    renderer_ = std::make_unique<Renderer>(this);
}

QCanvasView::~QCanvasView()
{
    renderer_.reset();
}

void QCanvasView::on_resize(int, int)
{
    // Null until the constructor body runs; the renderer sizes its own buffers when made.
    if (renderer_)
        renderer_->on_view_resized();
}

ViewMouseEvent QCanvasView::view_event(const QMouseEvent* event)
{
    ViewMouseEvent e;
    e.x = event->localPos().x();
    e.y = event->localPos().y();
    e.view = this;
    // Zero during moves, for which Qt reports no button.
    e.button = static_cast<int>(event->button());
    return e;
}

void QCanvasView::mousePressEvent(QMouseEvent* event)
{
    on_mouse_down(view_event(event));
}

void QCanvasView::mouseReleaseEvent(QMouseEvent* event)
{
    on_mouse_up(view_event(event));
}

void QCanvasView::mouseMoveEvent(QMouseEvent* event)
{
    on_mouse_move(view_event(event));
}

void QCanvasView::paintEvent(QPaintEvent*)
{
    if (refresh_requested()) {
        // Cleared before the scan, so a request raised during it survives for the next paint.
        set_refresh_request(false);
        // Checked after each tile row: a scan begun at 5000 stops after the first row ending past
        // 5100, then renders.
        const long long deadline = elapsed_ms() + SCAN_BUDGET_MS;
        QPainter painter(this);
        if (renderer_)
            renderer_->refresh_changed(painter, deadline);
        return;
    }
    QPainter painter(this);
    if (renderer_)
        renderer_->paint(painter);
}

void QCanvasView::resizeEvent(QResizeEvent* event)
{
    // Qualified because plain resize here names QWidget's.
    PicView::resize(event->size().width(), event->size().height());
}

} // namespace qv2
