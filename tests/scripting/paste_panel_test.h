// What the paste panel tests share: the Qt application, the application's pools, an active
// 100 x 80 picture with one current layer shown in an active canvas view, and the message
// boxes shown.
#pragma once

#include "tests/scripting/html_test.h"
#include "tests/support/app_pools.h"

#include "document/picture.h"
#include "raster/layer.h"
#include "raster/tiles.h"
#include "view/canvas_view.h"

#include <memory>
#include <string>
#include <vector>

namespace qvtest {

class PastePanelTest : public ::testing::Test {
protected:
    PastePanelTest()
    {
        widget_app();
        app.on_message = [this](const std::string&, const std::string& text, int) {
            messages.push_back(text);
            return 1;
        };
        use_picture(100, 80);
    }

    // A new active picture of the size with one current layer, in the active canvas view.
    void use_picture(int w, int h)
    {
        app.view = nullptr;
        app.active = nullptr;
        view.reset();
        picture = std::make_unique<paint::Pic>(&app.tiles, w, h);
        picture->set_current_layer(picture->new_layer(0));
        view = std::make_unique<paint::CanvasView>(nullptr, nullptr, picture.get());
        view->set_view(w / 2.0, h / 2.0, 1.0, 0.0);
        app.active = picture.get();
        app.view = view.get();
    }

    // The layer's pixel at (x, y) in the edition's bytes (B, G, R, A or grey, A); all 0 on a
    // tile without pixels.
    std::vector<int> pixel(paint::Layer* layer, int x, int y)
    {
        paint::c_tile_reader r(layer->find_raster_tile(x / 64, y / 64));
        if (!r.pixels)
            return std::vector<int>(paint::PIXEL_BYTES, 0);
        const unsigned char* p = r.pixel(x % 64, y % 64);
        return std::vector<int>(p, p + paint::PIXEL_BYTES);
    }
    // Opaque red in the edition's bytes: the grayscale edition takes blue (0) as grey.
    static std::vector<int> red() { return paint::GRAY_EDITION ? std::vector<int>{0, 255} : std::vector<int>{0, 0, 255, 255}; }
    static std::vector<int> clear() { return std::vector<int>(paint::PIXEL_BYTES, 0); }

    AppFixture app;
    std::unique_ptr<paint::Pic> picture;
    std::unique_ptr<paint::CanvasView> view;
    std::vector<std::string> messages;
};

} // namespace qvtest
