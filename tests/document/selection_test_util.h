// Helpers of the selection and alpha-channel tests: a picture with one current layer, the
// selection mask as bytes, and a listener that sees how the picture's own edits are opened.
#pragma once

#include "document/bitmap_shift.h"
#include "document/paper.h"
#include "document/pic_listener.h"
#include "document/picture.h"
#include "document/undo_paint.h"
#include "document/undo_selection.h"
#include "raster/layer.h"
#include "raster/tile_mgr.h"
#include "raster/tiles.h"
#include "tests/support/app_pools.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace seltest {

// A pointer that stands for the active canvas view; never dereferenced.
inline paint::CanvasView* fake_view()
{
    static char token;
    return reinterpret_cast<paint::CanvasView*>(&token);
}

// Notes the edit mode and owner while an edit redraws, and the records pushed.
class EditProbe : public paint::PicListener {
public:
    explicit EditProbe(paint::Pic* pic) : PicListener("edit_probe"), pic_(pic) {}
    void on_about_to_change() override { ++pushes; }
    void on_redrawn() override
    {
        modes.push_back(pic_->edit_mode);
        owners.push_back(pic_->edit_tool);
    }
    int pushes = 0;
    std::vector<int> modes;
    std::vector<paint::CanvasView*> owners;

private:
    paint::Pic* pic_;
};

// A picture with one current layer, an untouched history, the active canvas view installed
// and a probe listening.
struct Doc {
    Doc(int w, int h) : pic(&app.tiles, w, h), probe(&pic)
    {
        app.view = fake_view();
        layer = pic.new_layer(0);
        pic.set_current_layer(layer);
        pic.rebuild_layer_tree();
        pic.clear_undo();
        // As a picture just opened: its layers are what its file holds.
        pic.history.bottom_is_clean = true;
        pic.add_listener(&probe);
    }
    ~Doc()
    {
        pic.remove_listener(&probe);
    }

    // The application's seams and pools, with the active canvas view, for the scope of the
    // picture.
    qvtest::AppFixture app;
    paint::Pic pic;
    EditProbe probe;
    paint::Layer* layer;

    paint::c_bitmap_shift<unsigned char>* sel() { return pic.get_selection_mask(); }
    unsigned char at(int x, int y) { return *sel()->at(x, y); }
    void set(int x, int y, unsigned char v) { *sel()->at(x, y) = v; }
    // Every byte of the mask window (whole tiles), row by row.
    std::vector<unsigned char> mask_bytes()
    {
        std::vector<unsigned char> out;
        for (int y = 0; y < sel()->height; ++y)
            out.insert(out.end(), sel()->at(0, y), sel()->at(0, y) + sel()->width);
        return out;
    }
    // Number of mask bytes inside the picture equal to v.
    int count(unsigned char v)
    {
        int n = 0;
        for (int y = 0; y < pic.height; ++y)
            for (int x = 0; x < pic.width; ++x)
                n += at(x, y) == v;
        return n;
    }
    paint::UndoData* top() { return pic.history.undo_stack.back(); }
    paint::UndoSelectData* top_select()
    {
        EXPECT_EQ(top()->type, paint::UNDO_SELECT);
        return static_cast<paint::UndoSelectData*>(top());
    }
    // The tiles a selection record saved, as (tx, ty) pairs.
    std::vector<std::pair<int, int>> saved(const paint::UndoSelectData* rec)
    {
        std::vector<std::pair<int, int>> out;
        for (int ty = 0; ty < rec->down(); ++ty)
            for (int tx = 0; tx < rec->across(); ++tx)
                if (rec->is_saved(tx, ty))
                    out.push_back({tx, ty});
        return out;
    }
    // Every layer tile with a buffer whose pixels all are the given alpha (colour black).
    void fill_layer_tile(int tx, int ty, unsigned char alpha)
    {
        layer->image->raster->ensure_tile(tx, ty, 0);
        paint::c_tile_access w(layer->raster_tile(tx, ty));
        for (int i = 0; i < w.count; i += paint::PIXEL_BYTES)
            w.pixels[i + paint::PIXEL_BYTES - 1] = alpha;
    }
    void set_layer_alpha(int x, int y, unsigned char alpha)
    {
        paint::c_tile_access w(layer->raster_tile(x / 64, y / 64));
        w.pixel(x % 64, y % 64)[paint::PIXEL_BYTES - 1] = alpha;
    }
};

// A selection painted straight into the mask and flagged, as a selection brush would leave it.
inline void select_square(Doc& doc, int x0, int y0, int size, unsigned char v)
{
    for (int y = y0; y < y0 + size; ++y)
        for (int x = x0; x < x0 + size; ++x)
            doc.set(x, y, v);
    doc.pic.has_selection = true;
}

} // namespace seltest
