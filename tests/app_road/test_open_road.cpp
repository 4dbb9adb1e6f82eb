// Pictures opened as the command line opens them, in the running program on a real X11 screen:
// a corpus picture written in the native layered format by the edition's own writer shows as the
// PSD it came from, in the layer list and on the canvas.
#include "tests/app_road/road_program.h"

#include "document/current_layer.h"
#include "formats/qvi_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace roadtest;

class OpenRoad : public RoadWalk {
protected:
    // What a person sees of an open picture: its tabs, the layer list's rows that show (their
    // place on the window, whether each is a plain raster layer, the layer it lists) with the
    // current layer, and the list and the canvas on the screen once they hold still.
    struct Shown {
        std::vector<std::string> tabs;
        std::vector<std::tuple<int, int, int, int, bool, int>> rows;
        std::pair<int, int> current;
        QImage list, canvas;
    };
    Shown shown()
    {
        Shown s;
        for (TQVTab* tab : road.form->pages()->pages)
            s.tabs.push_back(tab->title);
        paint::Pic& pic = *road.pic;
        std::vector<LayerCtrl*> rows;
        for (LayerCtrl* row : road.form->findChild<LayerCtrls*>()->rows())
            if (row->layer && row->title->isVisible())
                rows.push_back(row);
        std::sort(rows.begin(), rows.end(), [](LayerCtrl* a, LayerCtrl* b) { return a->y() < b->y(); });
        QRect list;
        for (LayerCtrl* row : rows) {
            const paint::Layer* layer = row->layer;
            const bool plain = !layer->is_folder() && !layer->is_folder_end() && layer->visible && !layer->group_prev &&
                               !layer->is_vector() && layer->opacity == 255 && layer->blend_key == paint::four_cc("norm");
            const QRect part = row->title->visibleRegion().boundingRect();
            if (part.width() < 4 || part.height() < 4)
                continue;
            const QRect on_form(row->title->mapTo(road.form, part.topLeft()), part.size());
            list |= on_form;
            s.rows.emplace_back(on_form.x(), on_form.y(), on_form.width(), on_form.height(), plain,
                                pic.index_of_layer(layer));
        }
        if (const paint::Layer* current = paint::current_layer_of(&pic))
            s.current = {pic.index_of_layer(current), pic.layer_count()};
        road.settle();
        s.list = steady_screen(road.form, list);
        s.canvas = steady_screen(road.host);
        return s;
    }
};

// A corpus picture with Japanese layer names, written as .qvi by the edition's writer, opens in one
// tab titled after it, with the layer list and the canvas of the PSD it came from.
TEST_F(OpenRoad, APictureWrittenAsQviShowsAsThePsdItCameFrom)
{
    const std::string base = QV_GRAY ? "gen_ja-names_gray8" : "gen_ja-names_rgb8";
    const std::string qvi = program().dir() + "/written.qvi";
    {
        const std::unique_ptr<paint::Pic> picture = saved_picture(corpus("generated/" + base + ".psd"));
        ASSERT_NE(picture, nullptr);
        c_write_stream out(qvi.c_str());
        ASSERT_TRUE(paint::save_qvi(picture.get(), &out));
        out.close();
    }
    open(corpus("generated/" + base + ".psd"), base + ".psd");
    const Shown psd = shown();
    program().reset();
    open(qvi, base + ".qvi");
    const Shown native = shown();
    ASSERT_EQ(native.tabs.size(), 1u) << "not one tab";
    EXPECT_EQ(native.tabs.front().rfind(base + ".qvi", 0), 0u) << "the tab is titled " << native.tabs.front();
    EXPECT_TRUE(road.form->windowTitle().contains(QString::fromStdString(base + ".qvi")))
        << road.form->windowTitle().toStdString();
    EXPECT_EQ(psd.tabs.size(), 1u);
    EXPECT_GT(native.rows.size(), 1u) << "no layer rows";
    EXPECT_EQ(native.rows, psd.rows) << "the layer lists differ";
    EXPECT_EQ(native.current, psd.current);
    EXPECT_EQ(changed_pixels(psd.list, native.list), 0) << "the layer list of the .qvi does not look like the PSD's";
    EXPECT_EQ(psd.list.size(), native.list.size());
    EXPECT_EQ(changed_pixels(psd.canvas, native.canvas), 0) << "the canvas of the .qvi differs from the PSD's";
}

} // namespace
