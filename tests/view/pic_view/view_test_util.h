// What the picture view's tests share: a picture with varied pixels composited into its display
// bitmaps, a view over it that counts its redraws, a hand-driven clock, and a toolkit control
// hosted in a shown widget.
#pragma once

#include "document/picture.h"
#include "platform/mmsystem.h"
#include "raster/layer.h"
#include "raster/tiles.h"
#include "tests/support/app_pools.h"
#include "view/blit_kernels.h"
#include "view/pic_view.h"
#include "toolkit/sgui/control.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace qvtest {

// Layers of pixels that differ from their neighbours, the upper ones half transparent, composited
// into the display bitmap and its reduced copies.
struct view_picture {
    view_picture(int w, int h, int layers = 1)
    {
        pic = std::make_unique<paint::Pic>(&pools.tiles, w, h);
        for (int i = 0; i < layers; ++i) {
            paint::Layer* layer = pic->layers->insert_new_layer(i);
            for (int ty = 0; ty < pic->tiles_down; ++ty)
                for (int tx = 0; tx < pic->tiles_across; ++tx) {
                    layer->image->raster->ensure_tile(tx, ty);
                    paint::c_tile_access a(layer->raster_tile(tx, ty));
                    for (int y = 0; y < paint::TILE_SIZE; ++y)
                        for (int x = 0; x < paint::TILE_SIZE; ++x) {
                            unsigned char* p = a.pixel(x, y);
                            const unsigned gx = tx * 64 + x, gy = ty * 64 + y;
                            const unsigned v = (gx * 7 + gy * 13 + (gx * gy) % 29 + 31 * i) & 255;
                            p[0] = static_cast<unsigned char>(v);
                            if (paint::PIXEL_BYTES == 4) {
                                p[1] = static_cast<unsigned char>((gx * 3 + 91 * i) & 255);
                                p[2] = static_cast<unsigned char>((gy * 5 + gx) & 255);
                            }
                            p[paint::PIXEL_BYTES - 1] = i == 0 ? 255 : 128;
                        }
                    layer->set_tile_dirty(tx, ty, true);
                }
        }
        if (layers > 0)
            pic->set_current_layer(pic->layer_at(layers - 1));
        pic->rebuild_layer_tree();
        for (int i = 0; i < pic->layer_count(); ++i)
            pic->invalidate_layer(pic->layer_at(i));
        pic->update_tiles(3);
    }
    // Display pixel of picture point (x, y) as B, G, R.
    std::array<int, 3> display(int x, int y) const
    {
        const unsigned char* p = pic->display->pixel(x + 1, y + 1);
        return {p[0], p[1], p[2]};
    }

    AppFixture pools;
    std::unique_ptr<paint::Pic> pic;
};

// A view that counts invalidate_all and view_changed.
class counting_view : public paint::PicView {
public:
    counting_view(TControl* host, TCanvas* canvas, paint::CPicture* picture) : PicView(host, canvas, picture) {}
    void invalidate_all() override
    {
        ++invalidations;
        PicView::invalidate_all();
    }
    void view_changed() override
    {
        ++changes;
        PicView::view_changed();
    }
    paint::CanvasView* as_canvas_view() override { return owner_token; }

    int invalidations = 0;
    int changes = 0;
    // What the view answers as its canvas view: a test makes it the picture's edit owner.
    paint::CanvasView* owner_token = nullptr;
};

// The millisecond clock in the test's hands while it lives.
class test_clock {
public:
    test_clock()
    {
        platform::set_time_source([this] { return now; });
    }
    ~test_clock() { platform::set_time_source(nullptr); }
    test_clock(const test_clock&) = delete;
    test_clock& operator=(const test_clock&) = delete;

    DWORD now = 100000;
};

// Back buffer pixel (x, y) as B, G, R.
inline std::array<int, 3> buffer_pixel(const paint::c_dib24* dib, int x, int y)
{
    const unsigned char* p = dib->pixel(x, y);
    return {p[0], p[1], p[2]};
}

// A top-down window of 32-bit pixels over `pixels` (w x h), clipped to itself.
inline paint::c_pixels32 window_of(std::vector<uint32_t>& pixels, int w, int h)
{
    paint::c_pixels32 p;
    p.row0 = reinterpret_cast<unsigned char*>(pixels.data());
    p.stride = w * 4;
    p.fourth = 0xFF;
    p.clip_right = w;
    p.clip_bottom = h;
    return p;
}

} // namespace qvtest
