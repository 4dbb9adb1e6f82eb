// Copy, cut and paste through the clipboard with a store of the test's own, so that the real
// clipboard is never touched: the published picture (box, compositing over white, alpha),
// the own clip pasted back at its place while the copying window owns the clipboard, and other
// programs' bitmaps read upright, at every depth, and only when their block holds them.
#include "app/clipboard_exchange.h"
#include "app/commands.h"
#include "seams/app/command_ids.h"

#include "document/clip_object.h"
#include "document/picture.h"
#include "platform/clipboard.h"
#include "raster/layer.h"
#include "raster/tiles.h"
#include "tests/brush/engine_test_util.h"
#include "tests/view/canvas/canvas_test_util.h"

#include <QImage>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace paint;

namespace {

HWND window(int n)
{
    return reinterpret_cast<HWND>(static_cast<intptr_t>(0x2000 + n));
}

// The clipboard as another program sees it; `ours` turns false when that program copies.
struct test_store : platform::clipboard_store {
    void clear() override { picture = QImage(), words.clear(), ours = true; }
    void set_text(const std::string& text) override { words = text, ours = true; }
    void set_image(const QImage& image) override { picture = image, ours = true; }
    bool has_text() override { return !words.empty(); }
    bool has_image() override { return !picture.isNull(); }
    std::string text() override { return words; }
    QImage image() override { return picture; }
    bool owned_here() override { return ours; }
    // Another program puts a picture on the clipboard.
    void copied_elsewhere(const QImage& image)
    {
        picture = image;
        words.clear();
        ours = false;
    }
    QImage picture;
    std::string words;
    bool ours = true;
};

// A colour as this edition stores it: B, G, R, A, or grey (the first value), A.
using pixel = std::array<int, 4>;

void put(Layer* layer, int x, int y, const pixel& p)
{
    layer->image->raster->ensure_tile(x / TILE_SIZE, y / TILE_SIZE);
    const c_tile_access access(layer->raster_tile(x / TILE_SIZE, y / TILE_SIZE));
    unsigned char* out = access.pixel(x % TILE_SIZE, y % TILE_SIZE);
    for (int c = 0; c < PIXEL_BYTES - 1; ++c)
        out[c] = static_cast<unsigned char>(p[c]);
    out[PIXEL_BYTES - 1] = static_cast<unsigned char>(p[3]);
}

// The stored bytes of a layer pixel (PIXEL_BYTES of them), zeros for a tile without pixels.
std::vector<int> stored(Layer* layer, int x, int y)
{
    const c_tile_reader reader(layer->raster_tile(x / TILE_SIZE, y / TILE_SIZE));
    std::vector<int> out(PIXEL_BYTES, 0);
    if (reader.pixels)
        for (int c = 0; c < PIXEL_BYTES; ++c)
            out[static_cast<std::size_t>(c)] = reader.pixel(x % TILE_SIZE, y % TILE_SIZE)[c];
    return out;
}

// Every tile of a layer, for byte-for-byte comparisons.
std::vector<unsigned char> layer_bytes(Pic& pic, Layer* layer)
{
    std::vector<unsigned char> all;
    for (int ty = 0; ty < pic.tiles_down; ++ty)
        for (int tx = 0; tx < pic.tiles_across; ++tx) {
            const c_tile_reader reader(layer->find_raster_tile(tx, ty));
            all.push_back(reader.pixels ? 1 : 0);
            if (reader.pixels)
                all.insert(all.end(), reader.pixels, reader.pixels + reader.count);
        }
    return all;
}

// (B, G, R, A) of a published picture's pixel.
pixel published(const QImage& image, int x, int y)
{
    const QRgb c = image.pixel(x, y);
    return {qBlue(c), qGreen(c), qRed(c), qAlpha(c)};
}

// A colour pixel as the grayscale edition shows it: its grey in every channel.
pixel as_edition(const pixel& p)
{
    return PIXEL_BYTES == 4 ? p : pixel{p[0], p[0], p[0], p[3]};
}

struct ClipboardExchange : ::testing::Test {
    ClipboardExchange() { platform::set_clipboard_store(&store); }
    ~ClipboardExchange() override { platform::set_clipboard_store(nullptr); }

    test_store store;
    qvtest::EngineDoc doc{200, 100};
    HWND main_window = window(1);
    c_clipboard_exchange exchange{[this] { return main_window; }};
};

TEST_F(ClipboardExchange, CopiesPublishTheVisibleBoxOverWhiteOrWithAlpha)
{
    // Visible pixels span x 10 to 140 and y 5 to 9; the tile of x 64 to 127 holds none.
    put(doc.layer, 10, 5, {30, 60, 90, 255});
    put(doc.layer, 140, 9, {0, 0, 0, 128});
    put(doc.layer, 11, 5, {200, 100, 50, 0});
    // Past the picture's right and bottom edges, inside its last tiles: never shown, not published.
    put(doc.layer, 230, 9, {1, 1, 1, 255});
    put(doc.layer, 20, 110, {1, 1, 1, 255});
    doc.pic.select_all();

    exchange.copy_to_clipboard(&doc.pic);
    ASSERT_NE(exchange.clip(), nullptr);
    QImage image = store.picture;
    ASSERT_EQ(image.size(), QSize(131, 5));
    EXPECT_EQ(published(image, 0, 0), as_edition({30, 60, 90, 255})) << "the box's top-left is picture (10, 5)";
    EXPECT_EQ(published(image, 130, 4), (pixel{127, 127, 127, 255})) << "half-transparent black over white";
    EXPECT_EQ(published(image, 1, 0), (pixel{255, 255, 255, 255})) << "a transparent pixel is white";
    EXPECT_EQ(published(image, 60, 2), (pixel{255, 255, 255, 255})) << "a tile without pixels is white";

    exchange.copy_to_clipboard_alpha(&doc.pic);
    image = store.picture;
    ASSERT_EQ(image.size(), QSize(131, 5));
    EXPECT_EQ(published(image, 0, 0), as_edition({30, 60, 90, 255}));
    EXPECT_EQ(published(image, 130, 4), (pixel{0, 0, 0, 128}));
    EXPECT_EQ(qAlpha(image.pixel(60, 2)), 0);
}

TEST_F(ClipboardExchange, RowsRunTopToBottomWhateverTheWidth)
{
    // Three pixels wide (rows of 9 bytes and 3 of padding) and two high, each pixel its own.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            put(doc.layer, 70 + x, 30 + y, {10 * x + 100 * y, 20, 30, 255});
    doc.pic.select_all();
    for (bool alpha : {false, true}) {
        alpha ? exchange.copy_to_clipboard_alpha(&doc.pic) : exchange.copy_to_clipboard(&doc.pic);
        ASSERT_EQ(store.picture.size(), QSize(3, 2));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(published(store.picture, x, y), as_edition({10 * x + 100 * y, 20, 30, 255})) << x << "," << y;
    }
}

TEST_F(ClipboardExchange, NothingVisibleToCopyLeavesTheClipboardEmpty)
{
    store.set_image(QImage(4, 4, QImage::Format_RGB32));
    exchange.copy_to_clipboard(&doc.pic); // no selection
    EXPECT_FALSE(store.has_image());
    EXPECT_EQ(exchange.clip(), nullptr);
    EXPECT_FALSE(exchange.publish_clipboard());

    doc.pic.select_all(); // a selection over nothing visible
    put(doc.layer, 3, 3, {9, 9, 9, 0});
    exchange.copy_to_clipboard(&doc.pic);
    EXPECT_FALSE(store.has_image());
    EXPECT_FALSE(exchange.publish_clipboard());
    EXPECT_FALSE(exchange.publish_clipboard_alpha());

    exchange.copy_to_clipboard(nullptr);
    EXPECT_EQ(exchange.paste_clipboard(nullptr, false), nullptr);
}

TEST_F(ClipboardExchange, CutIsOneUndoStepThatGivesTheLayerBack)
{
    put(doc.layer, 5, 5, {1, 2, 3, 255});
    put(doc.layer, 100, 70, {4, 5, 6, 77});
    doc.pic.select_all();
    doc.pic.clear_undo();
    const std::vector<unsigned char> before = layer_bytes(doc.pic, doc.layer);
    const std::size_t steps = doc.pic.history.undo_stack.size();

    exchange.cut_to_clipboard(&doc.pic);
    EXPECT_EQ(doc.pic.history.undo_stack.size(), steps + 1);
    EXPECT_EQ(stored(doc.layer, 5, 5).back(), 0);
    EXPECT_EQ(store.picture.size(), QSize(96, 66));
    doc.pic.undo();
    EXPECT_EQ(layer_bytes(doc.pic, doc.layer), before);
}

TEST_F(ClipboardExchange, ThePasteAfterACopyInTheSameWindowTakesTheClipAtItsPlace)
{
    put(doc.layer, 150, 80, {40, 50, 60, 128});
    doc.pic.select_all();
    exchange.copy_to_clipboard(&doc.pic); // published without alpha
    for (bool with_alpha : {false, true}) {
        Layer* current = doc.pic.get_current_layer();
        Layer* pasted = exchange.paste_clipboard(&doc.pic, with_alpha);
        ASSERT_NE(pasted, nullptr);
        EXPECT_EQ(doc.pic.index_of_layer(pasted), doc.pic.index_of_layer(current) + 1);
        EXPECT_EQ(doc.pic.get_current_layer(), pasted);
        EXPECT_EQ(stored(pasted, 150, 80), stored(doc.layer, 150, 80)) << "position and alpha kept";
    }

    // Another main window does not own what this one copied.
    main_window = window(2);
    Layer* pasted = exchange.paste_clipboard(&doc.pic, true);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(stored(pasted, 150, 80).back(), 0) << "the published box lands at (0, 0)";
    EXPECT_EQ(stored(pasted, 0, 0).back(), 255);
}

// The grey an edition stores for a bitmap colour (B, G, R).
int grey_of(int b, int g, int r)
{
    return (77 * r + 150 * g + 29 * b) >> 8;
}

std::vector<int> expected_stored(int b, int g, int r, int a)
{
    if (PIXEL_BYTES == 4)
        return {b, g, r, a};
    return {grey_of(b, g, r), a};
}

TEST_F(ClipboardExchange, OtherProgramsPicturesPasteUprightAtTheOrigin)
{
    exchange.copy_to_clipboard(&doc.pic);
    QImage colour(3, 2, QImage::Format_ARGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            colour.setPixel(x, y, qRgba(200, 10 * x, 100 * y, 60 + x));
    store.copied_elsewhere(colour);
    Layer* plain = exchange.paste_clipboard(&doc.pic, false);
    Layer* again = exchange.paste_clipboard(&doc.pic, false);
    Layer* with_alpha = exchange.paste_clipboard(&doc.pic, true);
    ASSERT_TRUE(plain && again && with_alpha);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(stored(plain, x, y), expected_stored(100 * y, 10 * x, 200, 255)) << x << "," << y;
            EXPECT_EQ(stored(with_alpha, x, y), expected_stored(100 * y, 10 * x, 200, 60 + x));
        }
    EXPECT_EQ(layer_bytes(doc.pic, plain), layer_bytes(doc.pic, again));
    EXPECT_EQ(stored(plain, 3, 0).back(), 0) << "nothing beyond the picture's width";

    // A grey picture crosses as 8 bits and pastes as its grey, opaque.
    QImage grey(2, 1, QImage::Format_Grayscale8);
    grey.scanLine(0)[0] = 17;
    grey.scanLine(0)[1] = 230;
    store.copied_elsewhere(grey);
    Layer* g = exchange.paste_clipboard(&doc.pic, true);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(stored(g, 1, 0), expected_stored(230, 230, 230, 255));

    // A picture larger than the picture is clipped to it.
    QImage large(300, 120, QImage::Format_RGB32);
    large.fill(qRgb(1, 2, 3));
    store.copied_elsewhere(large);
    Layer* l = exchange.paste_clipboard(&doc.pic, false);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(stored(l, 199, 99), expected_stored(3, 2, 1, 255));
    EXPECT_EQ(exchange.clipboard_dib_size(), std::make_pair(300, 120));
}

TEST_F(ClipboardExchange, NothingIsPastedFromAnEmptyClipboardOrIntoAPictureWithoutLayers)
{
    const int layers = doc.pic.layer_count();
    EXPECT_EQ(exchange.paste_clipboard(&doc.pic, false), nullptr);
    EXPECT_EQ(exchange.clipboard_dib_size(), std::make_pair(0, 0));
    store.set_text("words only");
    EXPECT_FALSE(clipboard_has_dib());
    EXPECT_EQ(exchange.paste_clipboard(&doc.pic, false), nullptr);
    EXPECT_EQ(doc.pic.layer_count(), layers);
    store.copied_elsewhere(QImage(2, 2, QImage::Format_RGB32));
    EXPECT_TRUE(clipboard_has_dib());
}

// A packed DIB of w x 2 pixels at the depth, pixel (x, y) from the top (B, G, R) = (x, 100 + y,
// 200), alpha 50 + x, grey byte 10 x + y; rows in either order, the masks of BI_BITFIELDS and an
// 8-bit colour table (which is wrong on purpose: it is not used).
std::vector<unsigned char> dib(int w, int bits, bool top_down, DWORD compression = BI_RGB)
{
    const int h = 2;
    const std::size_t masks = compression == BI_BITFIELDS ? 12 : 0, table = bits == 8 ? 1024 : 0;
    const std::size_t stride = (std::size_t(w) * bits + 31) / 32 * 4;
    std::vector<unsigned char> block(40 + masks + table + stride * h, 0);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(block.data());
    *header = BITMAPINFOHEADER{40, w, top_down ? -h : h, 1, static_cast<WORD>(bits), compression, 0, 0, 0, 0, 0};
    std::memset(block.data() + 40 + masks, 0x7f, table);
    for (int y = 0; y < h; ++y) {
        unsigned char* row = block.data() + 40 + masks + table + stride * std::size_t(top_down ? y : h - 1 - y);
        for (int x = 0; x < w; ++x) {
            unsigned char* p = row + std::size_t(x) * (bits / 8);
            if (bits == 8) {
                p[0] = static_cast<unsigned char>(10 * x + y);
                continue;
            }
            p[0] = static_cast<unsigned char>(x);
            p[1] = static_cast<unsigned char>(100 + y);
            if (bits >= 24)
                p[2] = 200;
            if (bits == 32)
                p[3] = static_cast<unsigned char>(50 + x);
        }
    }
    return block;
}

TEST_F(ClipboardExchange, BitmapsAreReadAtEveryDepthInEitherRowOrder)
{
    struct row {
        int bits;
        DWORD compression;
        bool with_alpha;
    };
    for (const row& r : {row{24, BI_RGB, false}, row{32, BI_RGB, true}, row{32, BI_RGB, false},
                         row{32, BI_BITFIELDS, true}, row{8, BI_RGB, true}})
        for (bool top_down : {false, true}) {
            SCOPED_TRACE(testing::Message() << r.bits << " bits, compression " << r.compression
                                            << (top_down ? ", top-down" : ", bottom-up"));
            const std::vector<unsigned char> block = dib(5, r.bits, top_down, r.compression);
            Layer* layer = paste_packed_dib(&doc.pic, block.data(), block.size(), r.with_alpha);
            ASSERT_NE(layer, nullptr);
            EXPECT_EQ(doc.pic.get_current_layer(), layer);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 5; ++x) {
                    const int a = r.bits == 32 && r.with_alpha ? 50 + x : 255;
                    const int g8 = 10 * x + y;
                    EXPECT_EQ(stored(layer, x, y),
                              r.bits == 8 ? expected_stored(g8, g8, g8, 255) : expected_stored(x, 100 + y, 200, a))
                        << x << "," << y;
                }
        }
}

TEST_F(ClipboardExchange, ABlockThatDoesNotHoldItsRowsAddsNoLayer)
{
    const int layers = doc.pic.layer_count();
    Layer* current = doc.pic.get_current_layer();
    std::vector<unsigned char> block = dib(5, 24, false);
    EXPECT_EQ(paste_packed_dib(&doc.pic, block.data(), block.size() - 1, false), nullptr) << "one byte short";
    EXPECT_EQ(paste_packed_dib(&doc.pic, block.data(), 39, false), nullptr) << "not even a header";
    reinterpret_cast<BITMAPINFOHEADER*>(block.data())->biHeight = INT32_MIN;
    EXPECT_EQ(paste_packed_dib(&doc.pic, block.data(), block.size(), false), nullptr);
    block = dib(5, 24, false);
    reinterpret_cast<BITMAPINFOHEADER*>(block.data())->biCompression = 1; // run-length
    EXPECT_EQ(paste_packed_dib(&doc.pic, block.data(), block.size(), false), nullptr);
    EXPECT_EQ(doc.pic.layer_count(), layers);

    // 16 bits: an empty layer, and the current layer stays.
    block = dib(5, 16, false);
    Layer* empty = paste_packed_dib(&doc.pic, block.data(), block.size(), false);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(doc.pic.layer_count(), layers + 1);
    EXPECT_EQ(doc.pic.get_current_layer(), current);
    EXPECT_EQ(stored(empty, 0, 0).back(), 0);
}

// The five commands' enable rules: a selection for copy and cut (and a visible layer for cut), a
// bitmap on the clipboard for paste, and an idle canvas for all of them.
TEST(ClipboardCommands, EnableRulesFollowTheSelectionTheClipboardAndTheCanvas)
{
    test_store store;
    platform::set_clipboard_store(&store);
    qvtest::canvas_fixture f(128, 128, 2);
    f.seams().active = f.picture.pic.get();
    f.seams().view = f.view.get();
    f.tool_data.set_brush_mode(1);
    Pic& pic = *f.picture.pic;
    const int copies[] = {CMD_COPY, CMD_COPY_WITH_ALPHA, CMD_CUT};
    const int pastes[] = {CMD_PASTE, CMD_PASTE_WITH_ALPHA};
    for (int id : copies)
        EXPECT_FALSE(command_enabled(id)) << id << " without a selection";
    store.set_text("words only");
    for (int id : pastes)
        EXPECT_FALSE(command_enabled(id)) << id << " with text only";

    pic.select_all();
    store.copied_elsewhere(QImage(3, 3, QImage::Format_RGB32));
    for (int id : copies)
        EXPECT_TRUE(command_enabled(id)) << id;
    for (int id : pastes)
        EXPECT_TRUE(command_enabled(id)) << id;
    pic.get_current_layer()->visible = 0;
    EXPECT_FALSE(command_enabled(CMD_CUT));
    EXPECT_TRUE(command_enabled(CMD_COPY));
    pic.get_current_layer()->visible = 1;

    f.view->on_mouse_down(0, 50, 40);
    for (int id : copies)
        EXPECT_FALSE(command_enabled(id)) << id << " while dragging";
    for (int id : pastes)
        EXPECT_FALSE(command_enabled(id)) << id << " while dragging";
    f.view->on_mouse_up(0, 50, 40);
    EXPECT_TRUE(command_enabled(CMD_PASTE));
    f.seams().view = nullptr;
    platform::set_clipboard_store(nullptr);
}

} // namespace
