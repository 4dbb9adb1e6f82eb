// A picture for the layer list's tests: layers added bottom first without records, the
// application's seams with tile pools and an active canvas view, and room for many undo steps.
#pragma once

#include "document/picture.h"
#include "foundation/params.h"
#include "raster/layer.h"
#include "raster/tiles.h"
#include "tests/support/app_pools.h"
#include "tests/ui/widgets/base/widget_test.h"

#include <string>

namespace paneltest {

// A pointer that stands for the active canvas view; never dereferenced.
inline paint::CanvasView* fake_view()
{
    static char token;
    return reinterpret_cast<paint::CanvasView*>(&token);
}

struct Doc {
    explicit Doc(int w = 128, int h = 128) : pic(&app.tiles, w, h)
    {
        qvtest::widget_app();
        app.view = fake_view();
        saved_limit = paint::undo_count_in_force;
        paint::undo_count_in_force = 1000;
    }
    ~Doc() { paint::undo_count_in_force = saved_limit; }

    // A layer at the top of the list.
    paint::Layer* add(const std::string& name, int section = paint::SECTION_LAYER)
    {
        paint::Layer* layer = pic.layers->insert_new_layer(pic.layer_count());
        layer->name = name;
        layer->section = section;
        return layer;
    }
    // The tree rebuilt, the first layer current, the history emptied.
    void settle()
    {
        pic.rebuild_layer_tree();
        if (pic.layer_count() > 0 && !pic.get_current_layer())
            pic.set_current_layer(pic.layer_at(0));
        pic.clear_undo();
        // As a picture just opened: its layers are what its file holds.
        pic.history.bottom_is_clean = true;
        settled_records = pic.history.undo_stack.size();
    }
    // The undo steps pushed since settle.
    int undo_size() const { return pic.history.undo_stack.size() - settled_records; }
    // The layer names bottom first, joined by spaces.
    std::string order()
    {
        std::string out;
        for (int i = 0; i < pic.layer_count(); ++i)
            out += (i ? " " : "") + pic.layer_at(i)->name;
        return out;
    }
    // Every pixel of tile (tx, ty) of the layer black with the alpha.
    void fill_tile(paint::Layer* layer, int tx, int ty, unsigned char alpha)
    {
        layer->image->raster->ensure_tile(tx, ty, 0);
        paint::c_tile_access w(layer->raster_tile(tx, ty));
        for (int i = 0; i < w.count; i += paint::PIXEL_BYTES)
            w.pixels[i + paint::PIXEL_BYTES - 1] = alpha;
    }

    qvtest::AppFixture app;
    paint::Pic pic;
    int saved_limit;
    int settled_records = 0;
};

} // namespace paneltest
