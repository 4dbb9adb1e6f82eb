// The Qt widget of the Qt-native canvas view: a plain QWidget that is the canvas view of its
// picture and paints through its renderer.
//
// A resize rebuilds the buffers and makes every cell dirty; mouse presses, moves and releases
// go to the canvas view's routing; a paint event runs the change scan when the view's refresh
// request is set (budget 100 ms), else renders the dirty cells and paints the front buffer.
// Wheel, key, double-click and tablet events keep QWidget's handling.  The widget takes no part
// in the idle pass's rendering.
#pragma once

#include "view/qv2/canvas_view.h"

#include <QWidget>

#include <memory>

namespace qv2 {

class Renderer;

class QCanvasView : public QWidget, public CanvasView {
public:
    // The canvas view attached to the picture, then the renderer sized to the widget.
    explicit QCanvasView(paint::Pic* picture);
    // The renderer, then the picture's listener (the canvas view's side), then the widget.
    ~QCanvasView() override;

    virtual QWidget* widget() { return this; }
    Renderer* renderer() const { return renderer_.get(); }

    // The view's operations on the widget.
    void on_resize(int width, int height) override;
    int width() const override { return QWidget::width(); }
    int height() const override { return QWidget::height(); }
    void update() override { QWidget::update(); }
    void repaint() override { QWidget::repaint(); }
    bool can_render() const override { return true; }

    using QWidget::resize;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ViewMouseEvent view_event(const QMouseEvent* event);

    std::unique_ptr<Renderer> renderer_;
};

} // namespace qv2
