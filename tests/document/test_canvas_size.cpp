// Canvas size changes: every side grown and cropped by amounts that are and are not multiples
// of the tile size, on a picture whose size is none, with colour, masked, one-bit and
// eight-bit layers, an alpha channel and the selection; the refusals; undo and redo; the
// display bitmaps; and display bitmaps that cannot be made.
#include "document/alpha_channel.h"
#include "document/bitmap_shift.h"
#include "document/canvas_size.h"
#include "document/paper.h"
#include "document/pic_listener.h"
#include "document/picture.h"
#include "document/undo_canvas.h"
#include "raster/dib_cache.h"
#include "raster/layer.h"
#include "raster/layer_storage.h"
#include "tests/support/app_pools.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace paint;

namespace {

constexpr int N = PIXEL_BYTES;
// The default of the test layer's mask: what its new areas and tiles without pixels read.
constexpr unsigned char MASK_DEFAULT = 200;

// A picture's worth of values, n bytes a pixel, row by row.
struct Image {
    int w = 0, h = 0, n = 1;
    std::vector<unsigned char> px;
    bool operator==(const Image& o) const { return w == o.w && h == o.h && n == o.n && px == o.px; }
};

// The image as the change should leave it: pixel (x, y) of the new size shows old pixel
// (x - left, y - top), and `fill` where that lies outside the old picture.
Image shifted(const Image& old, int left, int top, int w, int h, unsigned char fill)
{
    Image out{w, h, old.n, std::vector<unsigned char>(static_cast<size_t>(w * h * old.n), fill)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int ox = x - left, oy = y - top;
            if (ox >= 0 && oy >= 0 && ox < old.w && oy < old.h)
                std::memcpy(&out.px[static_cast<size_t>((y * w + x) * old.n)],
                            &old.px[static_cast<size_t>((oy * old.w + ox) * old.n)], static_cast<size_t>(old.n));
        }
    return out;
}

// A grid read over the picture: `empty` where a tile has no pixels.  Colour pixels of alpha 0
// read as all zeros (their colour bytes mean nothing).
template <int S, int M>
Image read_grid(const Pic& pic, const t_tiles<S, M>* grid, unsigned char empty)
{
    Image im{pic.width, pic.height, M, std::vector<unsigned char>(static_cast<size_t>(pic.width * pic.height * M), empty)};
    for (int ty = 0; ty < pic.tiles_down; ++ty)
        for (int tx = 0; tx < pic.tiles_across; ++tx) {
            t_tile_read<S, M> r(grid->find_tile(tx, ty));
            if (!r.pixels)
                continue;
            for (int y = 0; y < S && ty * S + y < pic.height; ++y)
                for (int x = 0; x < S && tx * S + x < pic.width; ++x) {
                    unsigned char* d = &im.px[static_cast<size_t>(((ty * S + y) * pic.width + tx * S + x) * M)];
                    std::memcpy(d, r.pixel(x, y), M);
                    if (M > 1 && d[M - 1] == 0)
                        std::memset(d, 0, M);
                }
        }
    return im;
}

Image read_selection(Pic& pic)
{
    Image im{pic.width, pic.height, 1, {}};
    for (int y = 0; y < pic.height; ++y)
        im.px.insert(im.px.end(), pic.get_selection_mask()->at(0, y), pic.get_selection_mask()->at(0, y) + pic.width);
    return im;
}

// Writes the value function into every tile the predicate names, over the picture's pixels.
template <int S, int M, class F>
void fill_grid(const Pic& pic, t_tiles<S, M>* grid, unsigned char start, std::function<bool(int, int)> tiles, F value)
{
    for (int ty = 0; ty < pic.tiles_down; ++ty)
        for (int tx = 0; tx < pic.tiles_across; ++tx) {
            if (!tiles(tx, ty))
                continue;
            grid->ensure_tile(tx, ty, start);
            t_tile_write<S, M> w(grid->get_tile(tx, ty));
            for (int y = 0; y < S && ty * S + y < pic.height; ++y)
                for (int x = 0; x < S && tx * S + x < pic.width; ++x)
                    value(tx * S + x, ty * S + y, w.pixel(x, y));
        }
}

class Recorder : public PicListener {
public:
    Recorder() : PicListener("recorder") {}
    void on_canvas_resizing(CPicture*, int w, int h) override
    {
        calls.push_back("resizing " + std::to_string(w) + " " + std::to_string(h));
    }
    void on_canvas_resized(CPicture* p) override
    {
        calls.push_back("resized " + std::to_string(p->width) + " " + std::to_string(p->height));
    }
    std::vector<std::string> calls;
};

// A picture whose display bitmaps for a new size can be made to fail part-way.
class FailingPic : public Pic {
public:
    using Pic::Pic;
    void make_display_parts(c_canvas_size_temp* parts) override
    {
        if (!fail) {
            Pic::make_display_parts(parts);
            return;
        }
        parts->display = new_framed_dib24(parts->width + 3, parts->height + 3);
        parts->reduced[0] = new c_dib_cache(this, parts->width, parts->height, 2);
        throw qv_bad_alloc();
    }
    bool fail = false;
};

// Four layers (colour; colour with a mask of default 200; one-bit; eight-bit), an alpha channel
// and a selection, with patterns that differ at every pixel.
struct Canvas {
    Canvas(int w, int h) : pic(&app.tiles, w, h)
    {
        auto all = [](int, int) { return true; };
        plain = pic.new_layer(0);
        fill_grid(pic, plain->image->raster, 0, all, [](int x, int y, unsigned char* p) {
            for (int c = 0; c < N - 1; ++c)
                p[c] = static_cast<unsigned char>(x * (c + 1) + y * 3);
            p[N - 1] = static_cast<unsigned char>((x * 7 + y * 3) % 256);
        });
        masked = pic.new_layer(1);
        fill_grid(pic, masked->image->raster, 0, [](int tx, int) { return tx != 1; },
                  [](int x, int y, unsigned char* p) {
                      std::memset(p, x ^ y, N);
                      p[N - 1] = 255;
                  });
        masked->mask = new LayerMask(masked);
        masked->mask->default_value = MASK_DEFAULT;
        fill_grid(pic, masked->mask->tiles, MASK_DEFAULT, [](int tx, int ty) { return (tx + ty) % 2 == 0; },
                  [](int x, int y, unsigned char* p) { *p = static_cast<unsigned char>(x + 2 * y + 1); });
        one_bit = pic.new_layer(2);
        const unsigned char bits[4] = {LAYER_KIND_1BIT, 10, 20, 30};
        one_bit->set_kind(bits);
        fill_grid(pic, one_bit->image->raster, 0, [](int, int ty) { return ty != 1; },
                  [](int x, int y, unsigned char* p) { p[N - 1] = ((x / 3 + y / 5) % 2) ? 255 : 0; });
        eight_bit = pic.new_layer(3);
        const unsigned char bytes[4] = {LAYER_KIND_8BIT, 40, 50, 60};
        eight_bit->set_kind(bytes);
        fill_grid(pic, eight_bit->image->raster, 0, all,
                  [](int x, int y, unsigned char* p) { p[N - 1] = static_cast<unsigned char>(x * y); });
        pic.new_alpha_channel();
        channel = pic.alpha_channels.at(0);
        fill_grid(pic, channel->tiles, 0, [](int tx, int ty) { return tx + ty > 0; },
                  [](int x, int y, unsigned char* p) { *p = static_cast<unsigned char>(3 * x + y + 1); });
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                *pic.get_selection_mask()->at(x, y) = static_cast<unsigned char>((x * y) % 251 + 1);
        pic.has_selection = true;
        pic.rebuild_layer_tree();
        pic.add_listener(&recorder);
    }
    ~Canvas() { pic.remove_listener(&recorder); }

    // Everything the change moves, read over the picture.
    std::vector<Image> state()
    {
        return {read_grid(pic, plain->image->raster, 0),     read_grid(pic, masked->image->raster, 0),
                read_grid(pic, masked->mask->tiles, MASK_DEFAULT),      read_grid(pic, one_bit->image->raster, 0),
                read_grid(pic, eight_bit->image->raster, 0), read_grid(pic, channel->tiles, 0),
                read_selection(pic)};
    }
    // What state() should give after a change by (left, top) to the size w x h.
    static std::vector<Image> expected(const std::vector<Image>& old, int left, int top, int w, int h)
    {
        std::vector<Image> out;
        for (size_t i = 0; i < old.size(); ++i)
            out.push_back(shifted(old[i], left, top, w, h, i == 2 ? MASK_DEFAULT : 0));
        return out;
    }

    qvtest::AppFixture app;
    FailingPic pic;
    Recorder recorder;
    Layer* plain;
    Layer* masked;
    Layer* one_bit;
    Layer* eight_bit;
    AlphaChannel* channel;
};

void expect_size(Pic& pic, int w, int h)
{
    EXPECT_EQ(pic.width, w);
    EXPECT_EQ(pic.height, h);
    EXPECT_EQ(pic.tiles_across, (w + 63) / 64);
    EXPECT_EQ(pic.tiles_down, (h + 63) / 64);
    for (int i = 0; i < pic.layer_count(); ++i) {
        EXPECT_EQ(pic.layer_at(i)->image->raster->across(), pic.tiles_across);
        EXPECT_EQ(pic.layer_at(i)->image->composed->down(), pic.tiles_down);
        EXPECT_EQ(pic.layer_at(i)->tiles_info->across, pic.tiles_across);
    }
    EXPECT_EQ(pic.tile_states->across, pic.tiles_across);
    EXPECT_EQ(pic.paper->tiles_across, pic.tiles_across);
    EXPECT_EQ(pic.get_selection_mask()->width, pic.tiles_across * 64);
    ASSERT_TRUE(pic.display);
    EXPECT_EQ(pic.display->width, w + 3);
    EXPECT_EQ(pic.display->height, h + 3);
    for (int i = 0; i < 3; ++i) {
        const int f = 2 << i;
        EXPECT_EQ(pic.reduced[i]->bitmap->width, w / f + 3);
        EXPECT_EQ(pic.reduced[i]->bitmap->height, h / f + 3);
    }
}

} // namespace

// Each side alone and all four at once, by amounts around the tile size, on a 200 x 150
// picture: the content moves exactly, new areas are empty (the mask at its default), undo
// gives back every pixel and the size, redo makes the same change again.
TEST(CanvasSize, GrowsAndCropsEverySideAndUndoesAndRedoesExactly)
{
    const int amounts[] = {-1, -63, -64, -65, 1, 65};
    const int W = 200, H = 150;
    for (int side = 0; side <= 4; ++side)
        for (int amount : amounts) {
            int m[4] = {0, 0, 0, 0};
            if (side < 4)
                m[side] = amount;
            else
                m[0] = m[1] = m[2] = m[3] = amount;
            SCOPED_TRACE("side " + std::to_string(side) + " amount " + std::to_string(amount));
            Canvas doc(W, H);
            Pic& pic = doc.pic;
            const std::vector<Image> before = doc.state();
            const int w = W + m[0] + m[2], h = H + m[1] + m[3];
            const int steps = pic.history.undo_stack.size();

            ASSERT_TRUE(pic.resize_canvas(m[0], m[1], m[2], m[3]));
            expect_size(pic, w, h);
            const std::vector<Image> after = Canvas::expected(before, m[0], m[1], w, h);
            const std::vector<Image> got = doc.state();
            for (size_t i = 0; i < got.size(); ++i)
                EXPECT_TRUE(got[i] == after[i]) << "part " << i;
            EXPECT_EQ(pic.history.undo_stack.size(), steps + 1);
            auto* record = static_cast<UndoCanvasSize*>(pic.history.undo_stack.back());
            ASSERT_EQ(record->type, UNDO_CANVAS_SIZE);
            EXPECT_EQ(record->old_selection != nullptr, amount < 0);
            EXPECT_EQ(doc.recorder.calls,
                      (std::vector<std::string>{"resizing " + std::to_string(w) + " " + std::to_string(h),
                                                "resized " + std::to_string(w) + " " + std::to_string(h)}));

            EXPECT_EQ(pic.undo(), UNDO_CANVAS_SIZE);
            expect_size(pic, W, H);
            const std::vector<Image> undone = doc.state();
            for (size_t i = 0; i < undone.size(); ++i)
                EXPECT_TRUE(undone[i] == before[i]) << "part " << i;
            EXPECT_EQ(pic.redo(), REDO_CANVAS_SIZE);
            expect_size(pic, w, h);
            EXPECT_TRUE(doc.state() == after);
            EXPECT_EQ(pic.undo(), UNDO_CANVAS_SIZE);
            EXPECT_TRUE(doc.state() == before);
        }
}

TEST(CanvasSize, RefusesAmountsThatLeaveNoPictureOrTooLargeAOne)
{
    struct Case {
        int w, h, l, t, r, b;
        bool accepted;
    };
    const Case cases[] = {
        {100, 100, 0, 0, 0, 0, false},     {100, 100, -100, 0, 0, 0, false}, {100, 100, 0, 0, 0, -100, false},
        {100, 100, -50, 0, -50, 0, false}, {100, 100, 0, -60, 0, -40, false}, {100, 100, -100, 0, 200, 0, false},
        {100, 10, 29901, 0, 0, 0, false},  {100, 10, 0, 0, 0, 29991, false}, {100, 100, -99, 0, 0, 0, true},
        {100, 10, 29900, 0, 0, 0, true},   {100, 10, 0, 0, 0, 29990, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.l) + " " + std::to_string(c.t) + " " + std::to_string(c.r) + " " +
                     std::to_string(c.b));
        qvtest::AppFixture app;
        Pic pic(&app.tiles, c.w, c.h);
        Recorder recorder;
        pic.add_listener(&recorder);
        EXPECT_EQ(pic.resize_canvas(c.l, c.t, c.r, c.b), c.accepted);
        EXPECT_EQ(pic.history.undo_stack.size(), c.accepted ? 2 : 1);
        EXPECT_EQ(recorder.calls.size(), c.accepted ? 2u : 0u);
        if (!c.accepted)
            expect_size(pic, c.w, c.h);
        else
            expect_size(pic, c.w + c.l + c.r, c.h + c.t + c.b);
        pic.remove_listener(&recorder);
    }
}

// Display bitmaps that cannot be made for the new size leave everything at the old size: no
// listener hears of a change, no record is pushed, and undo that fails so keeps its record.
TEST(CanvasSize, DisplayBitmapsThatCannotBeMadeChangeNothing)
{
    Canvas doc(200, 150);
    Pic& pic = doc.pic;
    const std::vector<Image> before = doc.state();
    const c_dib24* display = pic.display;
    const int steps = pic.history.undo_stack.size();

    doc.pic.fail = true;
    EXPECT_THROW(pic.resize_canvas(-65, 10, 1, -63), qv_bad_alloc);
    expect_size(pic, 200, 150);
    EXPECT_EQ(pic.display, display);
    EXPECT_TRUE(doc.state() == before);
    EXPECT_TRUE(doc.recorder.calls.empty());
    EXPECT_EQ(pic.history.undo_stack.size(), steps);

    doc.pic.fail = false;
    ASSERT_TRUE(pic.resize_canvas(-65, 10, 1, -63));
    const std::vector<Image> after = doc.state();
    doc.recorder.calls.clear();
    doc.pic.fail = true;
    EXPECT_THROW(pic.undo(), qv_bad_alloc);
    expect_size(pic, 136, 97);
    EXPECT_TRUE(doc.state() == after);
    EXPECT_TRUE(doc.recorder.calls.empty());
    ASSERT_EQ(pic.history.undo_stack.back()->type, UNDO_CANVAS_SIZE);
    doc.pic.fail = false;
    EXPECT_EQ(pic.undo(), UNDO_CANVAS_SIZE);
    expect_size(pic, 200, 150);
    EXPECT_TRUE(doc.state() == before);
}

TEST(CanvasSize, DisplayShowsTheMovedPictureAndCroppedPixelsNeverComeBack)
{
    Canvas doc(200, 150);
    Pic& pic = doc.pic;
    pic.redraw_all();
    auto rgb = [&](int x, int y) {
        const Rgb c = pic.get_display_pixel(x, y);
        return std::vector<int>{c.r, c.g, c.b};
    };
    const std::vector<int> at_origin = rgb(5, 7);
    ASSERT_TRUE(pic.resize_canvas(65, 3, 0, 0));
    pic.redraw_all();
    EXPECT_EQ(rgb(70, 10), at_origin);
    EXPECT_EQ(rgb(10, 10), (std::vector<int>{255, 255, 255}));

    // Crop 30 on the right, grow 30 again: the new strip is empty, not the cropped pixels.
    ASSERT_TRUE(pic.resize_canvas(0, 0, -30, 0));
    ASSERT_TRUE(pic.resize_canvas(0, 0, 30, 0));
    const Image plain = read_grid(pic, doc.plain->image->raster, 0);
    for (int y = 0; y < pic.height; ++y)
        for (int x = pic.width - 30; x < pic.width; ++x)
            ASSERT_EQ(plain.px[static_cast<size_t>((y * pic.width + x) * N + N - 1)], 0) << x << "," << y;
    const Image selection = read_selection(pic);
    for (int y = 0; y < pic.height; ++y)
        ASSERT_EQ(selection.px[static_cast<size_t>(y * pic.width + pic.width - 1)], 0);
}
