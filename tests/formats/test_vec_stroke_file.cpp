// The vector stroke file: its bytes pinned for a small layer, hand-made files read back, the
// scaling into pictures of other sizes, a round trip painted again, the safe save, and damaged
// files that change nothing.
#include "formats/vec_stroke_file.h"

#include "brush/brush_engine.h"
#include "brush/brush_params.h"
#include "document/undo_paint.h"
#include "foundation/stream.h"
#include "tests/document/doc_test_util.h"
#include "tests/formats/kv_test_util.h"
#include "tests/support/alloc_meter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <functional>
#include <sstream>
#include <limits>
#include <random>
#include <sys/stat.h>

using namespace paint;
using namespace kvtest;

namespace {

const char* const ROUND_TIP_CP932 = "\x8A\xDB\x83\x79\x83\x93"; // 丸ペン
const char* const BLEND_CP932 = "\x92\xCA\x8F\xED";            // 通常

// A brush manager with a tip and a texture in its library, and the disc painter's brush with a
// few values of its own.
struct KvFile : ::testing::Test {
    KvFile()
    {
        rig.mgr.add_tip_bitmap("丸ペン", "/nonexistent/round.png", "/");
        rig.mgr.add_texture("paper🖌", "/nonexistent/paper.png", "paper");
        tip = rig.mgr.find_tip_bitmap("丸ペン", "/");
        texture = rig.mgr.find_texture("paper🖌", "paper");
        rig.brush.param_slots[BP_OPACITY].u = 200;
        rig.brush.param_slots[BP_CURVE_INTERPOLATION].i = -3;
        rig.brush.param_slots[3].d = 0.375;
        rig.brush.set_string_param(BP_CURVE_FIRST, "0 0 2048 4096");
        rig.brush.tip = tip;
        rig.brush.texture = texture;
    }

    c_brush* brush_like(const c_brush& source)
    {
        auto* b = new c_brush;
        b->copy_params(source);
        return b;
    }

    // The file the layer's strokes give.
    std::string written(CPicture& pic, Layer* layer)
    {
        const std::string path = dir.path() + "/w.kv";
        {
            c_write_stream out(path);
            write_vec_stroke_body(out, &pic, layer);
            out.close();
        }
        return file_bytes(path);
    }

    // Reads the bytes into the document; true when strokes were added.
    bool read(VecDoc& doc, const std::string& bytes, const std::string& name = "in.kv")
    {
        const std::string path = dir.path() + "/" + name;
        put_file(path, bytes);
        return load_vec_strokes(path, &doc.pic(), doc.layer());
    }

    qvtest::EngineRig rig;
    qvtest::TempDir dir;
    BrushBitmapSource* tip = nullptr;
    c_texture_bitmap* texture = nullptr;
};

c_pen_points* hand_stroke(std::initializer_list<c_pen_point> keys, std::uint16_t red, std::uint16_t green,
                          std::uint16_t blue, c_brush* brush)
{
    auto* s = new c_pen_points;
    for (const c_pen_point& p : keys) {
        s->add_key_point(p.x, p.y, p.pressure, p.time);
        s->key_points.back()->flag = p.flag;
        s->points.back()->flag = p.flag;
    }
    s->color[0] = red;
    s->color[1] = green;
    s->color[2] = blue;
    s->brush = brush;
    return s;
}

c_pen_point flagged(double x, double y, double p, int flag)
{
    c_pen_point point(x, y, p, 7.0);
    point.flag = static_cast<std::uint8_t>(flag);
    return point;
}

vec::c_path_item* node(double ax, double ay, double ix, double iy, double ox, double oy, double p, int draw)
{
    auto* item = new vec::c_path_item;
    item->anchor = c_dpoint(ax, ay);
    item->in = c_dpoint(ix, iy);
    item->out = c_dpoint(ox, oy);
    item->pressure = p;
    item->segment_pressure[0] = 0.25;
    item->segment_pressure[1] = 0.5;
    item->segment_pressure[2] = 0.75;
    item->draw = static_cast<unsigned char>(draw);
    return item;
}

// The strokes of the layer as text: colour, brush (size, tip and texture set, every numeric
// parameter), path size, and the key points at single precision.
std::string layer_state(VecDoc& doc)
{
    std::ostringstream text;
    for (int i = 0; i < doc.layer()->strokes.size(); ++i) {
        const c_pen_points* s = doc.stroke(i);
        text << s->color[0] << " " << s->color[1] << " " << s->color[2] << " " << s->brush->size << " "
             << (s->brush->tip != nullptr) << (s->brush->texture != nullptr) << " "
             << (s->path ? s->path->items.size() : -1) << "\n";
        for (int k = 0; k < s->key_points.size(); ++k) {
            const c_pen_point* p = s->key_points.at(k);
            text << static_cast<float>(p->x) << "," << static_cast<float>(p->y) << "," << static_cast<float>(p->pressure)
                 << " ";
        }
        for (int id : NUMERIC_ORDER) {
            const c_brush_slot& slot = s->brush->param_slots[id];
            text << id << ":" << slot.u << "/" << slot.i << "/" << slot.d << " ";
        }
        text << s->brush->blend_name << " " << s->brush->pressure_flags << " " << int(s->brush->antialias) << " "
             << s->brush->mix_mode;
        for (const std::string& curve : s->brush->curves)
            text << " [" << curve << "]";
        text << "\n";
    }
    return text.str();
}

// The header of a hand-made file.
Bytes header(int version, std::uint32_t w, std::uint32_t h, std::uint32_t n)
{
    Bytes b;
    b.raw("kvec").u32(static_cast<std::uint32_t>(version)).u32(w).u32(h).u32(n);
    return b;
}

// A whole first-stroke brush record for the brush: every fixed tag, every curve, the numbers,
// then the tip and texture markers given.
Bytes& full_brush(Bytes& b, const c_brush& brush, int tip_marker, int texture_marker)
{
    b.u8(1).f32(static_cast<float>(brush.size)).u8(8).str(BLEND_CP932).u8(10).u32(brush.pressure_flags);
    b.u8(11).u8(brush.antialias).u8(15).u32(static_cast<std::uint32_t>(brush.mix_mode));
    for (int id = 201; id <= 205; ++id)
        b.u8(id).str(brush.get_string_param(id));
    numeric_part(b, brush).u8(255).u8(tip_marker).u8(texture_marker);
    return b;
}

} // namespace

TEST_F(KvFile, WrittenBytesOfASmallLayerArePinned)
{
    VecDoc doc(rig, 192, 128);
    c_brush* a = brush_like(rig.brush);
    c_brush* same = brush_like(rig.brush);
    c_brush* tipless = brush_like(rig.brush);
    tipless->tip = nullptr;
    tipless->set_size(12.5, false);

    c_pen_points* s1 = hand_stroke({flagged(10.5, 20.25, 100.5, 0), flagged(30, 40, 2000.125, 2)}, 0xC800, 0x6400,
                                   0x3201, a);
    s1->add_point(20, 30, 1500, 0);
    s1->path = new vec::Path;
    s1->path->items.push_back(node(10.5, 20.25, 9, 19, 12, 22, 100, 1));
    s1->path->items.push_back(node(30, 40, 28, 38, 31, 41, 2000, 0));
    c_pen_points* s2 = hand_stroke({flagged(50, 60, 512, 1)}, 1, 2, 3, same);
    c_pen_points* s3 = hand_stroke({flagged(70, 80, 0.1, 0), flagged(90, 100, 4095, 0)}, 0, 0xFFFF, 0, tipless);
    for (c_pen_points* s : {s1, s2, s3})
        Layer::add_vector_stroke(doc.layer(), s);

    Bytes want = header(1, 192, 128, 3);
    // Stroke 1: two key points, three dense points, every fixed tag and curve, the tip by its
    // CP932 name, the texture by its UTF-8 name (it has no CP932 form), a path of two nodes.
    want.u32(2).point(10.5f, 20.25f, 100.5f, 0).point(30, 40, 2000.125f, 2);
    want.u32(3).point(10.5f, 20.25f, 100.5f, 0).point(30, 40, 2000.125f, 2).point(20, 30, 1500, 0);
    want.u16(0x3201).u16(0x6400).u16(0xC800);
    full_brush(want, *a, 1, 1);
    want.b.resize(want.b.size() - 2);
    want.u8(1).str(ROUND_TIP_CP932).str("/").u8(1).str("paper\xF0\x9F\x96\x8C").str("paper");
    want.u8(1).u32(2);
    want.f32(10.5f).f32(20.25f).f32(9).f32(19).f32(12).f32(22).f32(100).f32(0.25f).f32(0.5f).f32(0.75f).u8(1);
    want.f32(30).f32(40).f32(28).f32(38).f32(31).f32(41).f32(2000).f32(0.25f).f32(0.5f).f32(0.75f).u8(0);
    // Stroke 2: the same brush: the numbers only, both references as before, no path.
    want.u32(1).point(50, 60, 512, 1).u32(1).point(50, 60, 512, 1).u16(3).u16(2).u16(1);
    const std::size_t brush2_at = want.b.size();
    numeric_part(want, *same).u8(255).u8(0).u8(0);
    EXPECT_EQ(want.b.size() - brush2_at, 326u);
    want.u8(0);
    // Stroke 3: another size and no tip after a tip; the texture as before.
    want.u32(2).point(70, 80, 0.1f, 0).point(90, 100, 4095, 0).u32(2).point(70, 80, 0.1f, 0).point(90, 100, 4095, 0);
    want.u16(0).u16(0xFFFF).u16(0);
    want.u8(1).f32(12.5f);
    numeric_part(want, *tipless).u8(255).u8(255).u8(0).u8(0);

    const std::string got = written(doc.pic(), doc.layer());
    ASSERT_EQ(got.size(), want.b.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(static_cast<unsigned char>(got[i]), static_cast<unsigned char>(want.b[i])) << "byte " << i;

    // The second record alone, through the brush writer: 326 bytes.
    const std::string path = dir.path() + "/brush.bin";
    {
        c_write_stream out(path);
        write_brush_delta(out, same, a);
        out.close();
    }
    EXPECT_EQ(file_bytes(path).size(), 326u);
}

TEST_F(KvFile, HandMadeFileReadsBackWithItsBrushesPathsAndMarkers)
{
    // Version 0 reads like version 1.  Stroke 1: a full brush with a tip, path flag 1 with no
    // node.  Stroke 2: only a size, the tip dropped (255), path flag 0.  Stroke 3: the tip back
    // by name, path flag 7 (no path).
    c_brush values;
    values.copy_params(rig.brush);
    values.tip = nullptr;
    values.texture = nullptr;
    Bytes b = header(0, 192, 128, 3);
    b.u32(2).point(10, 20, 300, 0).point(40, 50, 600, 4).u32(0).u16(0x1111).u16(0x2222).u16(0x3333);
    full_brush(b, values, 1, 255);
    b.b.resize(b.b.size() - 2);
    b.u8(1).str(ROUND_TIP_CP932).str("/").u8(255).u8(1).u32(0);
    b.u32(2).point(60, 70, 1, 0).point(80, 90, 2, 0).u32(0).u16(0).u16(0).u16(0xFF00);
    b.u8(1).f32(15.5f).u8(255).u8(255).u8(0).u8(0);
    b.u32(3).point(5, 6, 7, 0).point(8, 9, 10, 0).point(11, 12, 13, 0).u32(0).u16(9).u16(9).u16(9);
    b.u8(255).u8(1).str("丸ペン").str("elsewhere").u8(0).u8(7);

    VecDoc doc(rig, 192, 128);
    ASSERT_TRUE(read(doc, b.b));
    EXPECT_TRUE(doc.messages.empty());
    ASSERT_EQ(doc.layer()->strokes.size(), 3);
    const c_pen_points* s1 = doc.stroke(0);
    const c_pen_points* s2 = doc.stroke(1);
    const c_pen_points* s3 = doc.stroke(2);
    EXPECT_EQ(s1->color[0], 0x3333);
    EXPECT_EQ(s1->color[1], 0x2222);
    EXPECT_EQ(s1->color[2], 0x1111);
    ASSERT_EQ(s1->key_points.size(), 2);
    EXPECT_EQ(s1->key_points.at(1)->x, 40);
    EXPECT_EQ(s1->key_points.at(1)->pressure, 600);
    ASSERT_NE(s1->path, nullptr);
    EXPECT_EQ(s1->path->items.size(), 0);
    EXPECT_EQ(s1->brush->tip, tip);
    EXPECT_EQ(s1->brush->texture, nullptr);
    EXPECT_EQ(s1->brush->blend_name, "通常");
    EXPECT_EQ(s1->brush->get_string_param(BP_CURVE_FIRST), "0 0 2048 4096");
    EXPECT_EQ(s1->brush->param_slots[BP_OPACITY].u, 200u);
    EXPECT_EQ(s1->brush->param_slots[BP_CURVE_INTERPOLATION].i, -3);
    EXPECT_EQ(s1->brush->param_slots[3].d, 0.375);
    EXPECT_EQ(s1->brush->size, 9);
    // Stroke 2 inherits everything but the size and the tip.
    EXPECT_EQ(s2->path, nullptr);
    EXPECT_EQ(s2->brush->size, 15.5);
    EXPECT_EQ(s2->brush->tip, nullptr);
    EXPECT_EQ(s2->brush->param_slots[BP_OPACITY].u, 200u);
    EXPECT_EQ(s2->brush->get_string_param(BP_CURVE_FIRST), "0 0 2048 4096");
    // Stroke 3: a UTF-8 name in another folder finds the first tip of that name.
    EXPECT_EQ(s3->path, nullptr);
    EXPECT_EQ(s3->brush->tip, tip);
    EXPECT_EQ(s3->brush->size, 15.5);
    EXPECT_EQ(s3->key_points.size(), 3);
    // Reading painted them: each stroke has its object on the layer.
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(doc.stroke(i)->vec_object, nullptr) << i;
    EXPECT_EQ(rig.mgr.get_current_brush(), &rig.brush);
}

TEST_F(KvFile, VersionAndMagicDecideWhetherAnythingIsRead)
{
    VecDoc doc(rig, 64, 64);
    Bytes later = header(2, 64, 64, 0);
    EXPECT_FALSE(read(doc, later.b));
    ASSERT_EQ(doc.messages.size(), 1u);
    EXPECT_EQ(doc.messages[0], "ファイルを読み込めません。新しいバージョンにバージョンアップしてください。");

    // A file that is not a stroke file is refused as a damaged one, by name.
    doc.messages.clear();
    Bytes wrong = header(1, 64, 64, 1);
    wrong.b[0] = 'K';
    EXPECT_FALSE(read(doc, wrong.b, "other.kv"));
    ASSERT_EQ(doc.messages.size(), 1u);
    EXPECT_EQ(doc.messages[0], "other.kv は壊れているか、途中で切れているため読み込めません。");
    EXPECT_EQ(doc.layer()->strokes.size(), 0);
}

TEST_F(KvFile, StrokesScaleToThePictureTheyAreReadInto)
{
    struct size_case {
        int w, h, W, H;
        double sx, sy, s;
    } cases[] = {{1000, 800, 2000, 1600, 2, 2, 2}, {1000, 1000, 2000, 500, 2, 0.5, 1}};
    for (const size_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.W) + "x" + std::to_string(c.H));
        std::string bytes;
        {
            VecDoc from(rig, c.w, c.h);
            c_pen_points* s = hand_stroke({flagged(100, 200, 1000, 0), flagged(300, 400, 3000.5, 0)}, 0xFF00, 0, 0,
                                          brush_like(rig.brush));
            s->path = new vec::Path;
            s->path->items.push_back(node(100, 200, 90, 180, 110, 220, 1000, 1));
            s->path->items.push_back(node(300, 400, 290, 380, 310, 420, 3000, 1));
            Layer::add_vector_stroke(from.layer(), s);
            Layer::add_vector_stroke(from.layer(), hand_stroke({flagged(10, 10, 5, 0), flagged(20, 20, 6, 0)}, 0, 0,
                                                               0xFF00, brush_like(rig.brush)));
            bytes = written(from.pic(), from.layer());
        }
        VecDoc into(rig, c.W, c.H);
        ASSERT_TRUE(read(into, bytes));
        ASSERT_EQ(into.layer()->strokes.size(), 2);
        const c_pen_points* s = into.stroke(0);
        ASSERT_EQ(s->key_points.size(), 2);
        EXPECT_EQ(s->key_points.at(0)->x, 100 * c.sx);
        EXPECT_EQ(s->key_points.at(0)->y, 200 * c.sy);
        EXPECT_EQ(s->key_points.at(1)->x, 300 * c.sx);
        EXPECT_EQ(s->key_points.at(1)->y, 400 * c.sy);
        EXPECT_EQ(s->key_points.at(1)->pressure, 3000.5);
        ASSERT_NE(s->path, nullptr);
        ASSERT_EQ(s->path->items.size(), 2);
        const vec::c_path_item* n = s->path->items.at(1);
        EXPECT_EQ(n->anchor.x, 300 * c.sx);
        EXPECT_EQ(n->anchor.y, 400 * c.sy);
        EXPECT_EQ(n->in.x, 290 * c.sx);
        EXPECT_EQ(n->in.y, 380 * c.sy);
        EXPECT_EQ(n->out.x, 310 * c.sx);
        EXPECT_EQ(n->out.y, 420 * c.sy);
        EXPECT_EQ(n->pressure, 3000);
        // Each size scaled once, also the one the second stroke inherited.
        EXPECT_EQ(s->brush->size, 9 * c.s);
        EXPECT_EQ(into.stroke(1)->brush->size, 9 * c.s);
        EXPECT_EQ(into.stroke(1)->key_points.at(1)->pressure, 6);
    }
}

TEST_F(KvFile, RoundTripRepaintsLikeTheOriginalLayer)
{
    // Three live strokes (the middle one with a path), saved, read into a fresh picture of the
    // same size; the original layer painted again by the replay matches it.
    const std::string path = dir.path() + "/layer.kv";
    std::vector<std::vector<unsigned char>> pixels(2);

    std::vector<std::string> states(2);
    {
        VecDoc from(rig, 160, 120);
        from.paint({c_pen_point(20.3, 30.7, 800.1, 0), c_pen_point(60.2, 50.9, 1500.3, 1),
                    c_pen_point(100.6, 40.1, 2600.7, 2)});
        rig.brush.set_size(14, false);
        rig.brush.tip = nullptr;
        from.d.pools.fore = Rgb(10, 200, 30);
        from.paint({c_pen_point(30, 90, 3000, 0), c_pen_point(130, 100, 500, 1)});
        c_pen_points* middle = from.layer()->strokes.at(1);
        middle->path = new vec::Path;
        middle->path->items.push_back(node(30, 90, 30, 90, 60, 70, 3000, 1));
        middle->path->items.push_back(node(130, 100, 110, 110, 130, 100, 500, 1));
        rig.brush.set_size(5.5, false);
        from.paint({c_pen_point(140, 10, 100, 0), c_pen_point(145, 60, 4000, 1), c_pen_point(110, 115, 2000, 2)});
        ASSERT_EQ(from.layer()->strokes.size(), 3);
        ASSERT_TRUE(save_vec_strokes(path, &from.pic(), from.layer()));
        replay_vec_strokes(from.layer());
        ASSERT_EQ(from.layer()->strokes.size(), 3);
        pixels[0] = qvtest::composite_bytes(from.pic());
        states[0] = layer_state(from);
    }
    VecDoc into(rig, 160, 120);
    ASSERT_TRUE(load_vec_strokes(path, &into.pic(), into.layer()));
    pixels[1] = qvtest::composite_bytes(into.pic());
    states[1] = layer_state(into);
    EXPECT_EQ(states[1], states[0]);

    ASSERT_EQ(pixels[0].size(), pixels[1].size());
    int painted = 0, worst = 0;
    for (std::size_t i = 0; i < pixels[0].size(); ++i) {
        worst = std::max(worst, std::abs(pixels[0][i] - pixels[1][i]));
        painted += i % PIXEL_BYTES == 0 && pixels[0][i] != 255;
    }
    EXPECT_GT(painted, 100);
    EXPECT_LE(worst, 1);
}

TEST_F(KvFile, SavingKeepsThePreviousFileWhenTheWriteFails)
{
    VecDoc doc(rig, 64, 64);
    doc.paint({c_pen_point(10, 10, 1000, 0), c_pen_point(30, 30, 1000, 1)});
    const std::string path = dir.path() + "/keep.kv";
    put_file(path, "old content");
    ASSERT_TRUE(save_vec_strokes(path, &doc.pic(), doc.layer()));
    const std::string first = file_bytes(path);
    EXPECT_EQ(first.substr(0, 4), "kvec");
    // The backup holds what the file held before.
    std::vector<std::string> baks = qvtest::names_ending(dir.path(), ".bak");
    ASSERT_EQ(baks.size(), 1u);
    EXPECT_EQ(file_bytes(dir.path() + "/" + baks[0]), "old content");

    // A parameter the file cannot hold fails the write half-way.
    rig.mgr.register_param(20, 2);
    EXPECT_STREQ(
        [&]() -> const char* {
            try {
                save_vec_strokes(path, &doc.pic(), doc.layer());
            } catch (const char* e) {
                return e;
            }
            return "no failure";
        }(),
        "save brush error");
    EXPECT_EQ(file_bytes(path), first);
    EXPECT_EQ(file_bytes(dir.path() + "/" + baks[0]), "old content");
    EXPECT_EQ(qvtest::names_ending(dir.path(), ".qvtmp").size(), 0u);

    // A read-only target is refused before anything is written.
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    EXPECT_THROW(save_vec_strokes(path, &doc.pic(), doc.layer()), const char*);
    EXPECT_EQ(file_bytes(path), first);
}

namespace {

// The replay without the brush engine, as the damage tests use it: the picture gets the pixel
// record with a captured copy that it expects, and nothing is painted, so that whatever values
// a damaged file holds, the test measures the reader.
void replay_without_painting(Pic* pic, c_pen_points* stroke)
{
    Layer* layer = pic->current_layer;
    auto* record = new UndoPaintData(pic->tile_mgr, pic->tiles_across, pic->tiles_down);
    record->layer = layer;
    auto* captured = new c_pen_points;
    for (int i = 0; i < stroke->key_points.size(); ++i) {
        const c_pen_point* p = stroke->key_points.at(i);
        captured->add_key_point(p->x, p->y, p->pressure, p->time);
    }
    captured->vec_object = new c_vec_object(pic);
    layer->add_vec_object(captured->vec_object);
    Layer::add_vector_stroke(layer, captured);
    record->stroke = captured;
    pic->set_command(36001, nullptr);
    pic->push_undo(record, 0);
    pic->set_command(0, nullptr);
}

struct DamageDoc {
    explicit DamageDoc(qvtest::EngineRig& rig) : doc(rig, 96, 64)
    {
        doc.d.pools.on_replay_stroke = [](Pic* pic, CanvasView*, c_pen_points* s) { replay_without_painting(pic, s); };
        doc.d.pools.on_replay_stroke_record = [](Pic* pic, CanvasView*, c_pen_points*) {
            auto* object = new c_vec_object(pic);
            pic->current_layer->add_vec_object(object);
            return object;
        };
        // A stroke the layer had before: a damaged file must leave it alone.
        keep = hand_stroke({c_pen_point(1, 1, 1, 0)}, 1, 1, 1, new c_brush);
        Layer::add_vector_stroke(doc.layer(), keep);
    }
    VecDoc doc;
    c_pen_points* keep;
};

// "ok" (strokes added), "damaged" (the damaged-file message naming the file, nothing added) or
// what else happened.
std::string read_outcome(DamageDoc& dd, const std::string& path)
{
    dd.doc.messages.clear();
    const int before = dd.doc.layer()->strokes.size();
    bool added;
    try {
        added = load_vec_strokes(path, &dd.doc.pic(), dd.doc.layer());
    } catch (const char* e) {
        return std::string("thrown ") + e;
    }
    const int now = dd.doc.layer()->strokes.size();
    if (dd.doc.layer()->strokes.at(0) != dd.keep)
        return "the earlier stroke moved";
    if (added)
        return now > before ? "ok" : "added nothing but said so";
    if (now != before)
        return "strokes changed on failure";
    if (dd.doc.messages.size() == 1 && dd.doc.messages[0].find("cut.kv") != std::string::npos &&
        dd.doc.messages[0] != "Unknown Error")
        return "damaged";
    if (dd.doc.messages.empty())
        return "nothing";
    if (dd.doc.messages.size() == 1 && dd.doc.messages[0] == VEC_STROKE_NEWER_TEXT)
        return "newer";
    return "message: " + dd.doc.messages[0];
}

} // namespace

TEST_F(KvFile, DamagedFilesAreRefusedWholeWithAMessage)
{
    VecDoc from(rig, 96, 64);
    c_pen_points* s = hand_stroke({flagged(10, 10, 100, 0), flagged(20, 30, 200, 0)}, 0, 0, 0xFF00,
                                  brush_like(rig.brush));
    s->path = new vec::Path;
    s->path->items.push_back(node(10, 10, 5, 5, 12, 12, 100, 1));
    Layer::add_vector_stroke(from.layer(), s);
    Layer::add_vector_stroke(from.layer(), hand_stroke({flagged(40, 40, 9, 0)}, 0, 0, 0, brush_like(rig.brush)));
    const std::string good = written(from.pic(), from.layer());

    // Offsets in the written file: header 20; stroke 1's key count at 20, its dense count at
    // 50, its colour at 80, its brush at 86 (size tag, f32, blend tag, string length at 92).
    const std::size_t tip_name = good.find(ROUND_TIP_CP932);
    const std::size_t path_count = good.find(std::string("\x01\x01\x00\x00\x00", 5), tip_name);
    ASSERT_NE(tip_name, std::string::npos);
    ASSERT_NE(path_count, std::string::npos);
    const auto put32 = [](std::string& d, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            d[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::uint32_t nan_bits, inf_bits;
    std::memcpy(&nan_bits, &nan, 4);
    std::memcpy(&inf_bits, &inf, 4);
    struct damage {
        const char* what;
        std::function<void(std::string&)> change;
        const char* expected;
    } cases[] = {
        {"as written", [](std::string&) {}, "ok"},
        {"ends in the header", [](std::string& d) { d.resize(14); }, "damaged"},
        {"ends in the last stroke", [](std::string& d) { d.resize(d.size() - 3); }, "damaged"},
        {"stroke count beyond the bytes", [&](std::string& d) { put32(d, 16, 0x7FFFFFFF); }, "damaged"},
        {"stroke count one more", [&](std::string& d) { put32(d, 16, 3); }, "damaged"},
        {"key point count beyond the bytes", [&](std::string& d) { put32(d, 20, 0xFFFFFFFF); }, "damaged"},
        {"dense point count beyond the bytes", [&](std::string& d) { put32(d, 50, 100000); }, "damaged"},
        {"string length beyond the bytes", [&](std::string& d) { put32(d, 92, 0x7FFFFFF0); }, "damaged"},
        {"node count beyond the bytes", [&](std::string& d) { put32(d, path_count + 1, 1000); }, "damaged"},
        {"unknown brush tag", [](std::string& d) { d[86] = static_cast<char>(99); }, "damaged"},
        {"stored width 0", [&](std::string& d) { put32(d, 8, 0); }, "damaged"},
        {"stored height 0", [&](std::string& d) { put32(d, 12, 0); }, "damaged"},
        {"x not a number", [&](std::string& d) { put32(d, 24, nan_bits); }, "damaged"},
        {"infinite pressure", [&](std::string& d) { put32(d, 32, inf_bits); }, "damaged"},
        {"infinite size", [&](std::string& d) { put32(d, 87, inf_bits); }, "damaged"},
        {"infinite node anchor", [&](std::string& d) { put32(d, path_count + 5, inf_bits); }, "damaged"},
        {"wrong magic", [](std::string& d) { d[3] = 'x'; }, "damaged"},
    };
    std::vector<std::pair<int, std::string>> typed;
    for (int type : {2, 51, 201}) {
        ASSERT_EQ(rig.engine->find_brush_type(type), nullptr) << type;
        VecDoc odd(rig, 96, 64);
        Layer::add_vector_stroke(odd.layer(), hand_stroke({flagged(10, 10, 100, 0)}, 0, 0, 0, brush_like(rig.brush)));
        c_brush* b = brush_like(rig.brush);
        b->param_slots[BP_BRUSH_TYPE].i = type;
        Layer::add_vector_stroke(odd.layer(), hand_stroke({flagged(30, 30, 100, 0)}, 0, 0, 0, b));
        typed.emplace_back(type, written(odd.pic(), odd.layer()));
    }
    DamageDoc dd(rig);
    const std::string path = dir.path() + "/cut.kv";
    for (const damage& c : cases) {
        std::string d = good;
        c.change(d);
        put_file(path, d);
        EXPECT_EQ(read_outcome(dd, path), c.expected) << c.what;
        // Each success is taken off again, so every case starts from the kept stroke alone.
        while (dd.doc.layer()->strokes.size() > 1) {
            c_pen_points* extra = dd.doc.layer()->strokes.back();
            Layer::remove_vector_stroke(dd.doc.layer(), extra);
            delete extra;
        }
    }
    // A second stroke whose brush type the engine does not paint (a file of a later version):
    // the whole file is refused as one of a later version, the first stroke too.
    for (const auto& t : typed) {
        put_file(path, t.second);
        EXPECT_EQ(read_outcome(dd, path), "newer") << t.first;
    }
}

TEST_F(KvFile, EveryCutAndRandomDamageFailsCleanly)
{
    // Every truncation of a small written file, then seeded random damage (QV_KV_FUZZ_ROUNDS
    // rounds, 200 by default): only success or the damaged-file failure, and never more memory
    // than a few copies of what a small file can describe.
    VecDoc from(rig, 96, 64);
    c_pen_points* s = hand_stroke({flagged(10, 10, 100, 0), flagged(20, 30, 200, 1)}, 5, 6, 7, brush_like(rig.brush));
    s->path = new vec::Path;
    s->path->items.push_back(node(10, 10, 5, 5, 12, 12, 100, 1));
    s->path->items.push_back(node(20, 30, 15, 25, 22, 32, 200, 1));
    Layer::add_vector_stroke(from.layer(), s);
    Layer::add_vector_stroke(from.layer(), hand_stroke({flagged(40, 40, 9, 0)}, 0, 0, 0, brush_like(rig.brush)));
    c_brush* third = brush_like(rig.brush);
    third->tip = nullptr;
    Layer::add_vector_stroke(from.layer(), hand_stroke({flagged(50, 20, 9, 0), flagged(60, 20, 9, 0)}, 0, 0, 0, third));
    const std::string good = written(from.pic(), from.layer());

    DamageDoc dd(rig);
    const std::string path = dir.path() + "/cut.kv";
    const auto clear_added = [&] {
        while (dd.doc.layer()->strokes.size() > 1) {
            c_pen_points* extra = dd.doc.layer()->strokes.back();
            Layer::remove_vector_stroke(dd.doc.layer(), extra);
            delete extra;
        }
        dd.doc.pic().clear_undo();
    };
    for (std::size_t n = 0; n < good.size(); ++n) {
        put_file(path, good.substr(0, n));
        const std::string r = read_outcome(dd, path);
        ASSERT_EQ(r, "damaged") << n;
    }

    const char* env = std::getenv("QV_KV_FUZZ_ROUNDS");
    const int rounds = env ? std::atoi(env) : 200;
    std::mt19937 rng(20261215u);
    long long peak = 0;
    for (int round = 0; round < rounds; ++round) {
        std::string d = good;
        const int flips = 1 + static_cast<int>(rng() % 8);
        for (int i = 0; i < flips; ++i) {
            const std::size_t at = rng() % d.size();
            if (rng() % 2)
                d[at] = static_cast<char>(d[at] ^ (1 << (rng() % 8)));
            else
                d[at] = static_cast<char>(rng());
        }
        if (rng() % 4 == 0)
            d.resize(rng() % d.size());
        put_file(path, d);
        std::string r;
        {
            qvtest::AllocMeter meter;
            r = read_outcome(dd, path);
            peak = std::max(peak, meter.peak());
        }
        ASSERT_TRUE(r == "ok" || r == "damaged" || r == "nothing" || r == "newer") << "round " << round << ": " << r;
        clear_added();
    }
    EXPECT_LT(peak, 4LL << 20);
}
