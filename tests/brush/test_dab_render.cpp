// One dab: jitter and size randomisation, the erase curve's kernels, the line eraser's key,
// oversized brushes; the colour step (HSV jitter, canvas mixing, mix layer, texture colour);
// the symmetry and tiling copies with the border pair.
#include "brush/brush_options.h"
#include "brush/view_geometry.h"
#include "brush/bitmap_factory.h"
#include "brush/library_pictures.h"
#include "brush/paint_kernels.h"
#include "document/paper.h"
#include "foundation/hsv.h"
#include "foundation/params.h"
#include "tests/brush/dab_test_util.h"
#include "toolkit/sgui/application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

using namespace paint;
using qvtest::DabRig;

namespace {

// The toolkit application for the random sequence, for the life of the guard.
struct Toolkit {
    Toolkit() { sgui_init(nullptr); }
    ~Toolkit() { sgui_shutdown(); }
};

// The process-wide values the copies read, put back when the guard goes.
struct CopySettings {
    // Taken once, before the test changes anything, so the guard must be the first local of a test
    // that sets these values.
    CopySettings()
        : rotations(prm::brush_rotation_count), mirror(prm::brush_mirror), tiling(pattern_tiling_mode),
          view(current_view_geometry())
    {
    }
    ~CopySettings()
    {
        prm::brush_rotation_count = rotations;
        prm::brush_mirror = mirror;
        pattern_tiling_mode = tiling;
        set_current_view_geometry(view);
    }
    int rotations;
    bool mirror;
    int tiling;
    c_view_geometry view;
};

// A rig inside an open operation with every canvas tile loaded.
struct Open {
    explicit Open(int w = 128, int h = 128) : rig(w, h)
    {
        // Brush settings a test changes after this call need take_brush() to reach the operation
        // already open.
        rig.engine->begin_paint(&rig.doc.pic, nullptr, 2);
        // Loads the whole picture, so that cell() can read and write canvas pixels directly before
        // the first dab.
        rig.doc.pic.commit_area(0, 0, w, h);
    }
    // The destructor's body runs before the members go, so the rig still exists when the operation
    // ends.
    ~Open() { rig.engine->end_paint(); }
    // The operation takes the brush as the test has set it, as it does at a new stroke.
    void take_brush() { rig.engine->set_operation_brush(&rig.brush); }
    c_paper* canvas() { return rig.doc.pic.get_paper(); }
    std::uint16_t* cell(int x, int y) { return canvas()->bitmap->pixel(x, y); }
    c_brush_type& type() { return *rig.normal(); }
    void dab(double x, double y, double r)
    {
        // render_dab is called here without a stroke, so opacity and pressure are set by hand
        // before each dab.
        type().current_opacity = 256;
        type().current_pressure = 4096;
        type().render_dab(canvas(), x, y, r, set_color16(65280, 0, 0), nullptr);
    }
    DabRig rig;
};

// Position in the toolkit's random sequence; the difference between two readings tells how many
// numbers a dab used. It reads Application, so a Toolkit guard must be alive.
int random_index()
{
    return Application->random_index;
}

} // namespace

TEST(DabRender, JitterRedrawsAnOffsetOutsideTheReachAtMostTenTimes)
{
    // Declared before the rig, so that it is destroyed last and the operation still ends with the
    // application present.
    Toolkit toolkit;
    Open o;
    o.rig.brush.param_slots[24].d = 1;
    o.take_brush();
    // Run by hand after take_brush(), because the operation was opened before slot 24 was set.
    o.type().begin_paint_hook();
    int redrawn = 0;
    for (int i = 0; i < 300; ++i) {
        const int before = random_index();
        o.dab(64, 64, 10);
        // Adding the table size keeps the difference positive when the index wraps: from
        // RANDOM_TABLE_SIZE - 2 to 2 gives 4.
        const int used = (random_index() - before + RANDOM_TABLE_SIZE) % RANDOM_TABLE_SIZE;
        // An offset costs two numbers, so the count is even: 2 when the first draw is accepted,
        // and 2 + 10 x 2 = 22 after ten redraws.
        ASSERT_EQ(used % 2, 0);
        ASSERT_GE(used, 2);
        ASSERT_LE(used, 22);
        if (used > 2)
            ++redrawn;
    }
    // About a fifth of the first draws fall outside the circle.
    EXPECT_GT(redrawn, 20);
}

TEST(DabRender, RandomSizeKeepsTheRadiusAtHundredAndSpreadsItAtZero)
{
    Toolkit toolkit;
    for (double minimum : {100.0, 0.0}) {
        SCOPED_TRACE(minimum);
        Open o;
        o.rig.brush.param_slots[26].d = minimum;
        o.take_brush();
        std::set<int> sides;
        // Enough dabs to show a spread; the set keeps each side length once, so its size is the
        // number of different dab sizes.
        for (int i = 0; i < 200; ++i) {
            o.dab(40, 40, 10);
            sides.insert(o.rig.engine->coverage.coverage.size);
        }
        // Radius 10 gives a square of side 20, and at minimum 100 no dab may differ from it.
        if (minimum == 100) {
            EXPECT_EQ(sides, std::set<int>{20});
        } else {
            // Whole-pixel centres give even sides 2 .. 20.
            EXPECT_GE(sides.size(), 8u);
            // The set is ordered, so its first and last entries are the smallest and largest
            // sides; both limits leave one pixel beyond 2 .. 20.
            EXPECT_GE(*sides.begin(), 1);
            EXPECT_LE(*sides.rbegin(), 21);
        }
    }
}

TEST(DabRender, EraseCurveChoosesTheKernels)
{
    struct Case {
        const char* curve;
        bool paints;
    };
    // Alpha of the first case, the reference for the second; 0 means not measured yet. The plain
    // curve therefore has to stay first in the list.
    int plain_alpha = 0;
    for (const Case& c : {Case{"0 0 4096 0", true}, Case{"0 1000 4096 1000", true}, Case{"0 3000 4096 3000", false}}) {
        SCOPED_TRACE(c.curve);
        DabRig rig;
        // Set before begin_paint, so the operation starts with this curve and no later hand-over
        // of the brush is needed.
        rig.brush.set_string_param(205, c.curve);
        rig.engine->begin_paint(&rig.doc.pic, nullptr, 2);
        rig.doc.pic.commit_area(0, 0, 128, 128);
        c_brush_type& t = *rig.normal();
        // A light dab, so that the erase kernel at 1000 takes away only part of it.
        t.current_opacity = 32;
        t.current_pressure = 4096;
        t.render_dab(rig.doc.pic.get_paper(), 64.5, 64.5, 8, set_color16(65280, 0, 0), nullptr);
        const int alpha = rig.doc.pic.get_paper_bitmap()->pixel(64, 64)[CELL_ALPHA];
        rig.engine->end_paint();
        if (!c.paints) {
            // The layer starts empty, so any alpha here would mean that the dab had painted as
            // well as erased.
            EXPECT_EQ(alpha, 0);
        } else if (plain_alpha == 0) {
            plain_alpha = alpha;
            EXPECT_GT(alpha, 0);
        } else {
            // Painted, then partly erased.
            EXPECT_GT(alpha, 0);
            EXPECT_LT(alpha, plain_alpha);
        }
    }
}

#if !QV_GRAY
// Cells in the dab's square but outside its round tip: the normal kernel leaves them as they
// were, the HSV kernel (which rewrites every cell with alpha) still reaches them.
TEST(DabRender, OnlyKernelsThatSkipUncoveredCellsSkipTheTipCorners)
{
    // A fresh rig for each kernel, since the corner cell is prepared by hand and the dab may
    // rewrite it.
    for (paint_kernel kernel : {kernel_normal, kernel_hsv}) {
        DabRig rig;
        rig.mgr.add_tip_bitmap("円2", QV_SOURCE_DIR "/resources/brush_bitmap/円2.png", "/");
        rig.brush.set_tip_bitmap_by_name("円2", "/", false);
        rig.engine->begin_paint(&rig.doc.pic, nullptr, 2);
        rig.doc.pic.commit_area(0, 0, 128, 128);
        c_paper* canvas = rig.doc.pic.get_paper();
        // First cell of the dab's square: 64.5 - 8 = 56.5, which falls in pixel 56. It matches
        // coverage entry (0, 0) checked below.
        std::uint16_t* corner = canvas->bitmap->pixel(56, 56);
        // The corner needs alpha, because the HSV kernel rewrites only cells that have some.
        corner[CELL_ALPHA] = 65280;
        // The low byte is not zero on purpose: it reveals a rewrite even where the colour stays
        // the same.
        corner[CELL_BLUE] = 0x1234;
        c_brush_type& t = *rig.normal();
        t.current_opacity = 256;
        t.current_pressure = 4096;
        t.render_dab(canvas, 64.5, 64.5, 8, set_color16(65280, 0, 0), kernel);
        EXPECT_EQ(*rig.engine->coverage.coverage.at(0, 0), 0) << "the corner has no coverage";
        // Untouched, the cell keeps 0x1234; rewritten by the HSV kernel it keeps the high byte and
        // loses the low one, giving 0x1200.
        EXPECT_EQ(corner[CELL_BLUE], kernel == kernel_normal ? 0x1234 : 0x1200);
        EXPECT_GT(canvas->bitmap->pixel(64, 64)[CELL_ALPHA], 0) << "the centre is painted";
        rig.engine->end_paint();
    }
}
#endif

TEST(DabRender, LineEraserKeyIsTheMarkOfThePaintedCellUnderTheCentre)
{
    for (bool centre_painted : {true, false}) {
        Open o;
        std::uint16_t* centre = o.cell(40, 40);
        std::uint16_t* left = o.cell(39, 40);
        centre[CELL_ALPHA] = centre_painted ? 65280 : 0;
        // The mark is set in both runs, so the second one shows that the mark of a cell without
        // alpha is passed over for the painted neighbour's 9.
        centre[CELL_MARK] = 7;
        left[CELL_ALPHA] = 65280;
        left[CELL_MARK] = 9;
        // The value lives outside the rig, so it is reset first to a number that neither cell
        // carries; a dab that sampled nothing would then show.
        set_sampled_line_serial(-1);
        // The centre (40.2, 40.7) belongs to cell (40, 40): the coordinates are cut, not rounded,
        // or y would become 41.
        o.dab(40.2, 40.7, 3);
        EXPECT_EQ(sampled_line_serial(), centre_painted ? 7 : 9);
        set_sampled_line_serial(-2);
    }
}

TEST(DabRender, OversizedBrushesAreBoundToTheDabBuffers)
{
    for (int mode : {0, 3}) {
        SCOPED_TRACE(mode);
        Open o(900, 900);
        o.rig.engine->factory.factory()->use_default_source();
        o.rig.brush.size = 5000;
        o.rig.brush.param_slots[BP_ROTATION_MODE].i = mode;
        o.rig.brush.param_slots[31].d = 45;
        // Radius 2500 would need a square of side 5000, far more than the 900 pixel picture.
        o.dab(450, 450, 2500);
        // The dab must be reduced to fit, not dropped; the lower limit of 400 below also rules out
        // a reduction to something tiny.
        EXPECT_EQ(o.type().rendered_dabs, 1);
        EXPECT_LE(o.rig.engine->coverage.coverage.size, o.rig.engine->coverage.capacity());
        EXPECT_GT(o.rig.engine->coverage.coverage.size, 400);
        EXPECT_GT(o.cell(450, 450)[CELL_ALPHA], 0);
    }
}

// ---- Dab colour ---------------------------------------------------------------------------------

TEST(DabColour, HsvJitterWandersByAtMostHalfTheAmountPerDab)
{
    Open o;
    // Hue in the colour edition; the grayscale edition's grey has only a value.
    const int id = GRAY_EDITION ? 55 : 53;
    // An amount of 20 allows a change of up to 10 either way per dab.
    o.rig.brush.param_slots[id].u = 20;
    o.take_brush();
    // Channels lie in the order blue, green, red, so the values below are pure red, hue 0. Grey
    // starts at 128 instead, with room to move both up and down.
    std::uint16_t* pc = o.rig.engine->paint_color;
    pc[0] = 0;
    pc[1] = 0;
    pc[2] = 65280;
    if (GRAY_EDITION)
        pc[0] = 128 * 256;
    // Reads the paint colour afresh at each call, brought down to 8 bits per channel.
    auto level = [&] {
        if (GRAY_EDITION)
            return pc[0] >> 8;
        return rgb_to_hsv(Rgb(pc[2] >> 8, pc[1] >> 8, pc[0] >> 8)).h;
    };
    int last = level(), farthest = 0;
    const int start = last;
    for (int i = 0; i < 300; ++i) {
        Rgb16 c = set_color16(0, 0, 0);
        // The jitter changes the engine's paint colour itself, so each dab starts from where the
        // last one left it.
        o.type().dab_color(o.canvas(), 10, 10, c);
        const int now = level();
        int step = now - last, away = now - start;
        if (!GRAY_EDITION) {
            // Takes the short way round the hue circle: from 5 to 355 the plain difference is 350,
            // and (350 + 540) % 360 - 180 = -10. Adding 540 keeps the operand of % positive for
            // any two hues.
            step = (step + 540) % 360 - 180;
            away = (away + 540) % 360 - 180;
        }
        // One more than the 10 allowed, for the rounding of the 8-bit conversion.
        ASSERT_LE(std::abs(step), 11) << i;
        farthest = std::max(farthest, std::abs(away));
        last = now;
    }
    // Shows that the steps add up; jitter around a fixed starting colour would stay within the
    // limit of one dab.
    EXPECT_GT(farthest, 10);
}

TEST(DabColour, MixModeOneWithoutMixOnlyRefillsTowardTheDabColour)
{
    Open o;
    o.rig.brush.mix_mode = 1;
    o.rig.brush.param_slots[BP_MIX].u = 0;
    o.rig.brush.param_slots[BP_MIX_S].u = 0;
    // Each dab replaces 64 / 256 of the paint colour by the dab colour, so 192 / 256 of it
    // remains.
    o.rig.brush.param_slots[BP_SUPPLEMENT].u = 64;
    o.take_brush();
    std::uint16_t* cell = o.cell(20, 20);
    // An opaque canvas pixel of another colour under the dab: with both mix amounts at 0 none of
    // its 12345 may enter the result.
    cell[CELL_ALPHA] = 65280;
    for (int c = 0; c < 3; ++c)
        cell[CELL_BLUE + c] = 12345;
    std::uint16_t* pc = o.rig.engine->paint_color;
    pc[0] = pc[1] = pc[2] = 40000;
    for (int i = 0; i < 2; ++i) {
        Rgb16 dab = set_color16(0, 0, 0);
        // Read again for each dab, so the second pass checks that the refill compounds: 40000,
        // 30000, 22500.
        const int before = pc[0];
        o.type().dab_color(o.canvas(), 20, 20, dab);
        EXPECT_EQ(pc[0], before * 192 / 256);
    }
}

TEST(DabColour, MixLayerAtFullTakesAlmostAllOfAnOpaquePixel)
{
    DabRig rig;
    rig.doc.pools.fore = Rgb(10, 200, 30);
    rig.brush.size = 30;
    // Paints the layer that is then sampled; at size 30 the pixel (50, 40) lies well inside the
    // line.
    rig.stroke({{40, 40}, {60, 40}});
    rig.doc.pic.set_reference_layer(rig.doc.layer);
    rig.brush.param_slots[52].u = 256;
    rig.engine->begin_paint(&rig.doc.pic, nullptr, 2);
    std::uint16_t* pc = rig.engine->paint_color;
    // Starts at full white, so any share of the old colour left in the mix would show in the
    // channels that should be low.
    pc[0] = pc[1] = pc[2] = 65280;
    Rgb16 dab = set_color16(0, 0, 0);
    rig.normal()->dab_color(rig.doc.pic.get_paper(), 50, 40, dab);
    const Rgb16 want = color16(Rgb(10, 200, 30));
    std::uint16_t ch[3];
    // Puts the wanted colour in the paint colour's channel order. A channel of 51200 is expected
    // to arrive as 51200 / 256 x 255 = 51000.
    colour_channels(want, ch);
    for (int c = 0; c < COLOR_CHANNELS; ++c)
        EXPECT_EQ(pc[c], ch[c] / 256 * 255) << c;
    rig.engine->end_paint();
}

TEST(DabColour, TextureColourWithoutAmountPicksGradientEntry255)
{
    Open o;
    c_texture_bitmap texture;
    texture.bitmap = new c_bitmap<unsigned char>(8, 8);
    texture.inverted = new c_bitmap<unsigned char>(8, 8);
    // Both bitmaps hold 77, so neither the texture's value nor its inverse can pass for the entry
    // 255 that amount 0 must pick.
    texture.bitmap->fill_rect(0, 0, 8, 8, 77);
    texture.inverted->fill_rect(0, 0, 8, 8, 77);
    o.rig.brush.texture = &texture;
    o.rig.brush.param_slots[BP_TEXTURE_EFFECT].i = 2;
    o.rig.brush.param_slots[BP_TEXTURE_AMOUNT].u = 0;
    o.take_brush();
    // Set after take_brush(), so the gradient's ends have to be read when the dab is coloured.
    o.rig.doc.pools.fore = Rgb(200, 100, 0);
    o.rig.doc.pools.back = Rgb(0, 100, 200);
    Rgb16 dab = set_color16(0, 0, 0);
    o.type().dab_color(o.canvas(), 13, 5, dab);
    // The texture is declared after the rig and destroyed before it, so the brush must let go of
    // it here.
    o.rig.brush.texture = nullptr;
    // Entry 255 is 255 parts of the foreground and 1 part of the background, out of 256.
    const Rgb16 a = color16(Rgb(200, 100, 0)), b = color16(Rgb(0, 100, 200));
    EXPECT_EQ(dab.r, (a.r * 255 + b.r) / 256);
    EXPECT_EQ(dab.g, (a.g * 255 + b.g) / 256);
    EXPECT_EQ(dab.b, (a.b * 255 + b.b) / 256);
}

// ---- Symmetry and tiling ------------------------------------------------------------------------

namespace {

// Rounded dab centres without their order; a multiset, so that two copies on the same spot still
// count as two. lround takes halves away from zero: 0.5 becomes 1.
std::multiset<std::pair<int, int>> placed(const DabRig& rig)
{
    std::multiset<std::pair<int, int>> out;
    for (const qvtest::DabCall& d : rig.log->dabs)
        out.insert({static_cast<int>(std::lround(d.x)), static_cast<int>(std::lround(d.y))});
    return out;
}

// Sends one dab of radius 5 through place_dab, the step that makes the copies, inside an operation
// of its own.
void place(DabRig& rig, double x, double y)
{
    rig.engine->begin_paint(&rig.doc.pic, nullptr, 2);
    rig.log->place_dab(rig.doc.pic.get_paper(), x, y, 5, set_color16(0, 0, 0));
    rig.engine->end_paint();
}

} // namespace

TEST(DabCopies, RotationalCopiesAboutTheViewCentreWithAndWithoutMirror)
{
    CopySettings settings;
    c_view_geometry view;
    view.center_x = 100;
    view.center_y = 100;
    set_current_view_geometry(view);
    prm::brush_rotation_count = 4;
    for (bool mirror : {false, true}) {
        SCOPED_TRACE(mirror);
        prm::brush_mirror = mirror;
        DabRig rig(300, 300);
        rig.use_log();
        place(rig, 150, 100);
        // Quarter turns about (100, 100). With the mirror, (150, 100) is first reflected to (50,
        // 100), whose turns land on the same four points, so each is expected twice.
        std::multiset<std::pair<int, int>> want = {{150, 100}, {100, 150}, {50, 100}, {100, 50}};
        if (mirror)
            want.insert({{50, 100}, {100, 150}, {150, 100}, {100, 50}});
        EXPECT_EQ(placed(rig), want);
    }
    // Without rotational copies the mirror line of the view is used.
    prm::brush_rotation_count = 1;
    prm::brush_mirror = true;
    view.mirror_x = 100;
    set_current_view_geometry(view);
    DabRig rig(300, 300);
    rig.use_log();
    // Reflected in x = 100: 2 x 100 - 150 = 50, with y unchanged.
    place(rig, 150, 20);
    EXPECT_EQ(placed(rig), (std::multiset<std::pair<int, int>>{{150, 20}, {50, 20}}));
}

TEST(DabCopies, PatternTilingRepeatsAndMirrorsOverTheCells)
{
    CopySettings settings;
    struct Case {
        // Width and height are the picture's. Mode 1 halves them, so 200 x 100 has cells of 100 x
        // 50; modes 2 and 3 use quarters. In mode 3 x = 30 is mirrored at 100 to 170.
        int mode, w, h;
        double x, y;
        std::set<int> xs, ys;
        std::size_t count;
    };
    const Case cases[] = {
        {1, 200, 100, 130, 20, {30, 130}, {20, 70}, 4},
        // Rows shifted by half a cell, wrapped at the right edge.
        {2, 400, 400, 130, 20, {30, 80, 130, 180, 230, 280, 330, 380}, {20, 120, 220, 320}, 16},
        {3, 400, 400, 30, 20, {30, 170, 230, 370}, {20, 180, 220, 380}, 16},
        // Cells of no size: the dab once.
        {1, 1, 50, 0.5, 10, {1}, {10}, 1},
        {2, 3, 50, 1, 10, {1}, {10}, 1},
        {3, 400, 3, 30, 1, {30}, {1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        pattern_tiling_mode = c.mode;
        DabRig rig(c.w, c.h);
        rig.use_log();
        place(rig, c.x, c.y);
        std::set<int> xs, ys;
        for (const auto& p : placed(rig)) {
            xs.insert(p.first);
            ys.insert(p.second);
        }
        EXPECT_EQ(xs, c.xs);
        EXPECT_EQ(ys, c.ys);
        // The sets above hide duplicates, so the number of dabs is checked separately.
        EXPECT_EQ(rig.log->dabs.size(), c.count);
        // The third row is shifted by a whole cell and wraps round.
        if (c.mode == 2 && c.count == 16) {
            // In the row at 20 + 2 x 100 = 220 the dab from x = 330 moves to 430 and wraps at 400
            // to 30.
            EXPECT_EQ(placed(rig).count({30, 220}), 1u);
        }
    }
}

TEST(DabCopies, BorderBlendRendersTheInnerDabFirst)
{
    DabRig rig;
    rig.use_log();
    rig.brush.set_blend_name("境界", false);
    ASSERT_EQ(rig.brush.dab_kernel, kernel_border);
    place(rig, 50, 50);
    ASSERT_EQ(rig.log->dabs.size(), 2u);
    EXPECT_EQ(rig.log->dabs[0].kernel, kernel_border_inner);
    // For radius 5 this is the larger of 2 and 1, so the inner dab has radius 2.
    EXPECT_DOUBLE_EQ(rig.log->dabs[0].r, std::max(0.4 * 5, 5.0 - 4));
    // The second dab names no kernel of its own and keeps the full radius.
    EXPECT_EQ(rig.log->dabs[1].kernel, nullptr);
    EXPECT_DOUBLE_EQ(rig.log->dabs[1].r, 5);
}
