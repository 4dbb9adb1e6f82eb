// The free transform's preview latency: in the transform dialog over a 4096 x 4096 opaque
// photographic layer (its view 1200 x 800 at zoom 0.25 or 1, angle 0), the time from a one-pixel
// drag event sent to the view to the idle step's finished preview (TModalCtrl::update_preview
// called until it reports the preview complete): the floating object rebuilt from the lifted
// layer, then the view rendered from it. The budget of one idle step is 300 ms; the counter
// "budget" is the time as a share of it, "steps" the idle steps it took.
//
// The reference, in the same run: QPainter::drawImage of the same photo under the same transform
// (moved by the drag, scaled by the zoom) into a 1200 x 800 image, the least a preview of the
// visible part could do, smooth transformation on for the bilinear case and off for nearest.
#include "bench/gui_app.h"
#include "bench/one_layer_picture.h"
#include "bench/photo_layer.h"
#include "platform/window.h"
#include "seams/app/document_host.h"
#include "toolkit/sgui/application.h"
#include "ui/mainwindow/transform_form.h"
#include "ui/widgets/base/win_host.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTransform>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

constexpr int VIEW_W = 1200;
constexpr int VIEW_H = 800;
constexpr double BUDGET_MS = 300;
const double ZOOMS[] = {0.25, 1.0};

// The application's document host as far as the dialog reads it: the picture is active.
struct preview_host : paint::c_document_host {
    paint::c_view* active_view() override { return nullptr; }
    paint::Pic* active_pic() override { return pic; }
    paint::CanvasView* active_canvas_view() override { return nullptr; }
    void set_main_window_title(const std::string&) override {}
    bool layer_mask_editing() override { return false; }
    void set_filter_preview(paint::Filter*) override {}
    paint::Filter* filter_preview() override { return nullptr; }
    paint::c_temp_files* temp_files() override { return nullptr; }
    paint::BrushEngine* brush_engine() override { return nullptr; }
    paint::Pic* pic = nullptr;
};

// The photo layer and the dialog over it, made once; the drags of one case alternate left and
// right so that the layer stays where it is.
struct preview_scene {
    preview_scene() : doc(PHOTO_SIDE)
    {
        gui_app();
        sgui_init(nullptr);
        fill_with_photo(doc.pic.get(), doc.layer);
        doc.pic->clear_undo();
        host.pic = doc.pic.get();
        paint::c_seams table = paint::seams();
        table.document = &host;
        paint::install_seams(table);
        form = std::make_unique<TModalForm>();
        form->resize(VIEW_W + 100, VIEW_H);
        form->show();
        QCoreApplication::processEvents();
        form->begin();
    }
    QWidget* view_widget() const { return platform::window_widget(form->view_host->window); }
    void mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint at)
    {
        QWidget* w = view_widget();
        QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
    // Idle steps until the preview is complete; how many it took.
    int idle_until_previewed()
    {
        int steps = 0;
        for (;;) {
            bool done = true;
            ++steps;
            if (form->ctrl->update_preview(&done))
                return steps;
        }
    }

    OneLayerPicture doc;
    preview_host host;
    std::unique_ptr<TModalForm> form;
};

preview_scene& scene()
{
    static preview_scene* s = new preview_scene;
    s->doc.use();
    return *s;
}

void BM_TransformPreviewLatency(benchmark::State& state)
{
    preview_scene& s = scene();
    const double zoom = ZOOMS[state.range(0)];
    s.form->quality->setCurrentIndex(static_cast<int>(state.range(1)));
    s.form->ctrl->view->set_view(PHOTO_SIDE / 2.0, PHOTO_SIDE / 2.0, zoom, 0);
    const QPoint press(VIEW_W / 2, VIEW_H / 2);
    s.mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, press);
    s.idle_until_previewed();
    int step = 1;
    int steps = 0;
    double total_ms = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        s.mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, press + QPoint(step, 0));
        steps += s.idle_until_previewed();
        total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        step = step == 1 ? 0 : 1;
    }
    s.mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, press);
    const double n = static_cast<double>(state.iterations());
    state.counters["budget"] = total_ms / n / BUDGET_MS;
    state.counters["steps"] = steps / n;
}
BENCHMARK(BM_TransformPreviewLatency)
    ->ArgNames({"zoom", "bilinear"})
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_TransformPreviewQPainter(benchmark::State& state)
{
    gui_app();
    const QImage src = photo().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage dst(VIEW_W, VIEW_H, QImage::Format_ARGB32_Premultiplied);
    const double zoom = ZOOMS[state.range(0)];
    int step = 1;
    for (auto _ : state) {
        // The picture's centre, moved by the drag, at the view's centre.
        QTransform t;
        t.translate(VIEW_W / 2.0 + step, VIEW_H / 2.0);
        t.scale(zoom, zoom);
        t.translate(-PHOTO_SIDE / 2.0, -PHOTO_SIDE / 2.0);
        QPainter p(&dst);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.setRenderHint(QPainter::SmoothPixmapTransform, state.range(1) != 0);
        p.setTransform(t);
        p.drawImage(0, 0, src);
        step = step == 1 ? 0 : 1;
    }
}
BENCHMARK(BM_TransformPreviewQPainter)
    ->ArgNames({"zoom", "bilinear"})
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
