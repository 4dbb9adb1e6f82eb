// What the Qt-native view's tests share: a canvas view whose size and repaints the test holds,
// and a clock in the test's hands.
#pragma once

#include "view/qv2/canvas_view.h"
#include "view/qv2/renderer.h"

#include <cstdint>

namespace qvtest {

// A canvas view without a widget: its size is set by the test, its repaints are counted.
class test_qv2_view : public qv2::CanvasView {
public:
    explicit test_qv2_view(paint::Pic* picture, int w = 0, int h = 0) : CanvasView(picture), w_(w), h_(h)
    {
        if (w > 0 || h > 0)
            resize(w, h);
    }
    void set_size(int w, int h)
    {
        w_ = w;
        h_ = h;
        resize(w, h);
    }
    // The renderer's buffers follow every resize, as the widget's do.
    void on_resize(int, int) override
    {
        if (renderer)
            renderer->on_view_resized();
    }
    int width() const override { return w_; }
    int height() const override { return h_; }
    void update() override { ++updates; }
    void repaint() override { ++repaints; }
    bool can_render() const override { return true; }

    int updates = 0;
    int repaints = 0;
    qv2::Renderer* renderer = nullptr; // not owned

private:
    int w_;
    int h_;
};

// qv2::elapsed_ms answers `now` while it lives and counts the questions.
class fake_elapsed_clock {
public:
    fake_elapsed_clock()
    {
        qv2::set_elapsed_clock([this] {
            ++asked;
            return now;
        });
    }
    ~fake_elapsed_clock() { qv2::set_elapsed_clock({}); }
    fake_elapsed_clock(const fake_elapsed_clock&) = delete;
    fake_elapsed_clock& operator=(const fake_elapsed_clock&) = delete;

    std::int64_t now = 1000;
    int asked = 0;
};

} // namespace qvtest
