// The particle brush types (rake, three lines, flying particles, followers) and the dot chains:
// where their dabs go, in which colour, what carries over between strokes and operations, and
// the layer pixels they leave, through a real engine and picture.
#include "brush/bt_p4.h"
#include "brush/bt_particle.h"
#include "brush/brush_options.h"
#include "brush/brush_params_read.h"
#include "brush/view_geometry.h"
#include "brush/rand15.h"
#include "document/paper.h"
#include "document/undo.h"
#include "foundation/edition.h"
#include "foundation/hsv.h"
#include "foundation/params.h"
#include "raster/bitmap.h"
#include "tests/brush/logged_type_util.h"
#include "tests/support/processors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

using namespace paint;
using qvtest::alpha_at;
using qvtest::Dab;
using qvtest::DabRig;
using qvtest::layer_bytes;
using qvtest::layer_pixel;
using qvtest::LoggedRig;
using qvtest::Pen;
using qvtest::stroke_bytes;

namespace {

// The colour the kernels paint, 8-bit, in buffer order.
Rgb16 paint16(const Dab& d)
{
    return set_color16(d.paint[2], d.paint[1], d.paint[0]);
}

bool same(const Rgb16& a, const Rgb16& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// The colour the foreground gives the chain (no background mix), on the 16-bit scale.
Rgb16 chain_of(const Rgb& fg)
{
    return color16(fg);
}

} // namespace

TEST(ParticleBrushes, AreRegisteredBetweenTheNormalAndTheLetterType)
{
    DabRig rig;
    std::vector<int> ids;
    for (int i = 0; i < rig.engine->brush_types().size(); ++i)
        ids.push_back(rig.engine->brush_types()[i]->type_id);
    // The test's own logging type comes last.
    EXPECT_EQ(ids, (std::vector<int>{1, 10, 100, 11, 12, 13, 203, 204, 205, 206, 4, 5, 300, 301, 91}));
    EXPECT_NE(dynamic_cast<c_bt_p1*>(rig.engine->find_brush_type(10)), nullptr);
    EXPECT_NE(dynamic_cast<c_bt_p1b*>(rig.engine->find_brush_type(100)), nullptr);
    EXPECT_NE(dynamic_cast<c_bt_p2*>(rig.engine->find_brush_type(11)), nullptr);
    EXPECT_NE(dynamic_cast<c_bt_p3*>(rig.engine->find_brush_type(12)), nullptr);
    EXPECT_NE(dynamic_cast<c_bt_p4*>(rig.engine->find_brush_type(13)), nullptr);
}

// ---- p1: the rake --------------------------------------------------------------------------------

TEST(RakeBrush, SixDabsAcrossTheStrokeAtEveryStep)
{
    struct Case {
        double x0, y0, x1, y1;
        // The rake's direction: (0, 1) across a stroke along +x, (-1, 0) across one along +y.
        double nx, ny;
    } cases[] = {{40, 100, 200, 100, 0, 1}, {100, 40, 100, 200, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nx);
        LoggedRig<c_bt_p1> rig;
        rig.stroke({{c.x0, c.y0}, {c.x1, c.y1}});
        const auto& pens = rig.type->pens;
        ASSERT_GT(pens.size(), 20u);
        ASSERT_EQ(rig.type->dabs.size(), 6 * pens.size());
        for (std::size_t i = 0; i < pens.size(); ++i) {
            const std::vector<Dab> dabs = rig.type->of(i);
            const Pen& p = pens[i];
            ASSERT_EQ(p.r, 4);
            const double offsets[6] = {0, 0, 1, -1, 2, -2};
            for (int k = 0; k < 6; ++k) {
                EXPECT_NEAR(dabs[k].x, p.x + c.nx * 4 * offsets[k], 1e-9) << i << " " << k;
                EXPECT_NEAR(dabs[k].y, p.y + c.ny * 4 * offsets[k], 1e-9) << i << " " << k;
                EXPECT_EQ(dabs[k].r, 4);
            }
        }
        // On the layer: a band 2 x 8 + 8 px wide across the stroke, nothing beyond it.
        const Layer* layer = rig.doc.layer;
        for (int d = -11; d <= 11; ++d) {
            const int x = c.nx != 0 ? 100 + d : 120, y = c.nx != 0 ? 120 : 100 + d;
            EXPECT_GT(alpha_at(layer, x, y), 0) << d;
        }
        for (int d : {-14, 14}) {
            const int x = c.nx != 0 ? 100 + d : 120, y = c.nx != 0 ? 120 : 100 + d;
            EXPECT_EQ(alpha_at(layer, x, y), 0) << d;
        }
    }
}

TEST(RakeBrush, ParticleColourIsFixedWhenTheRakeIsMade)
{
    const Rgb first(200, 100, 50), second(20, 60, 240);
    // Supplement S 256: the chain colour alone; 128: half the engine's paint colour at the
    // rake's making (the foreground of the first stroke, mixed in at its begin).
    for (unsigned s : {256u, 128u}) {
        SCOPED_TRACE(s);
        LoggedRig<c_bt_p1> rig;
        rig.brush.param_slots[BP_SUPPLEMENT_S].u = s;
        rig.doc.pools.fore = first;
        const std::uint16_t engine_before[3] = {rig.engine->paint_color[0], rig.engine->paint_color[1],
                                                rig.engine->paint_color[2]};
        rig.stroke({{40, 60}, {200, 60}});
        rig.doc.pools.fore = second;
        rig.stroke({{40, 160}, {200, 160}});

        const Rgb16 chain = chain_of(first);
        // The engine's paint colour when the first operation began: s parts foreground.
        const unsigned in[3] = {chain.b, chain.g, chain.r};
        std::uint16_t c[3];
        for (int k = 0; k < 3; ++k) {
            const unsigned engine_colour = (in[k] * s + engine_before[k] * (256u - s)) / 256u;
            c[k] = static_cast<std::uint16_t>((in[k] * s + engine_colour * (256u - s)) / 256u);
        }
        for (const Dab& d : rig.type->dabs) {
            ASSERT_EQ(d.paint[0], c[0]);
            if (!GRAY_EDITION) {
                ASSERT_EQ(d.paint[1], c[1]);
                ASSERT_EQ(d.paint[2], c[2]);
            }
        }
        // The second stroke's pixels have the first stroke's colour.
        const std::vector<int> top = layer_pixel(rig.doc.layer, 120, 60);
        const std::vector<int> bottom = layer_pixel(rig.doc.layer, 120, 160);
        EXPECT_EQ(top, bottom);
        EXPECT_EQ(bottom[0], c[0] >> 8);
        EXPECT_EQ(bottom[PIXEL_BYTES - 1], 255);
    }
}

// ---- p1b: three lines ---------------------------------------------------------------------------

TEST(ThreeLineBrush, MiddleLineFiveDarkerSidesAtOneAndAHalfRadii)
{
    struct Case {
        Rgb fg;
        int middle_value;
    } cases[] = {{Rgb(200, 100, 50), 195}, {Rgb(3, 3, 3), 0}, {Rgb(0, 0, 0), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.middle_value);
        LoggedRig<c_bt_p1b> rig;
        rig.brush.size = 20;
        rig.doc.pools.fore = c.fg;
        rig.stroke({{40, 100}, {200, 100}});
        const Rgb16 chain = chain_of(c.fg);
        ASSERT_GT(rig.type->pens.size(), 5u);
        ASSERT_EQ(rig.type->dabs.size(), 3 * rig.type->pens.size());
        for (std::size_t i = 0; i < rig.type->pens.size(); ++i) {
            const Pen& p = rig.type->pens[i];
            const std::vector<Dab> dabs = rig.type->of(i);
            const double dy[3] = {0, 15, -15};
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(dabs[k].x, p.x, 1e-9);
                EXPECT_NEAR(dabs[k].y, p.y + dy[k], 1e-9);
                EXPECT_EQ(dabs[k].r, 10);
                // The kernels paint the particle colour, the chain colour here (S is 256).
                EXPECT_TRUE(same(paint16(dabs[k]), chain));
            }
            EXPECT_TRUE(same(dabs[1].chain, chain));
            EXPECT_TRUE(same(dabs[2].chain, chain));
            const Rgb m = dabs[0].chain.to_rgb();
            // Grey in the grayscale edition: its value 5 lower.
            const Hsv hsv = rgb_to_hsv(chain.to_rgb());
            const Rgb16 want = color16(hsv_to_rgb(Hsv(hsv.h, hsv.s, std::max(0, hsv.v - 5))));
            EXPECT_TRUE(same(dabs[0].chain, want));
            if (!GRAY_EDITION) {
                EXPECT_EQ(std::max({m.r, m.g, m.b}), c.middle_value);
            }
        }
        // A band from 25 px above to 25 px below the stroke.
        EXPECT_GT(alpha_at(rig.doc.layer, 120, 76), 0);
        EXPECT_GT(alpha_at(rig.doc.layer, 120, 124), 0);
        EXPECT_EQ(alpha_at(rig.doc.layer, 120, 72), 0);
        EXPECT_EQ(alpha_at(rig.doc.layer, 120, 128), 0);
    }
}

// ---- p2: flying particles -----------------------------------------------------------------------

TEST(FlyingBrush, GrowsToTwentyStaysWithinEightRadiiAndStartsAgainEachOperation)
{
    LoggedRig<c_bt_p2> rig(512, 256);
    rig.type->paint = false;
    std::srand(7);
    rig.stroke({{20, 128}, {480, 128}});
    const auto& pens = rig.type->pens;
    ASSERT_GT(pens.size(), 60u);
    int respawned = 0;
    for (std::size_t i = 0; i < pens.size(); ++i) {
        const std::vector<Dab> dabs = rig.type->of(i);
        const Pen& p = pens[i];
        ASSERT_EQ(dabs.size(), std::min<std::size_t>(i + 1, 20)) << i;
        for (std::size_t k = 0; k < dabs.size(); ++k) {
            const double dx = dabs[k].x - p.x, dy = dabs[k].y - p.y;
            const double d2 = dx * dx + dy * dy;
            EXPECT_LE(d2, 64 * p.r * p.r + 1e-9) << i << " " << k;
            if (i == 0) {
                // The first dab of an operation: every particle on the pen.
                EXPECT_EQ(d2, 0);
            } else if (k + 1 == dabs.size() && i < 20) {
                // Born at this dab and moved once: one radius from the pen.
                EXPECT_NEAR(std::sqrt(d2), p.r, 1e-9) << i;
            } else if (d2 == 0) {
                ++respawned;
            }
        }
    }
    // Particles farther than 8 radii came back to the pen.
    EXPECT_GT(respawned, 10);

    // A second operation: the twenty start again on the pen at its first dab.
    rig.type->clear();
    rig.stroke({{20, 60}, {480, 60}});
    const std::vector<Dab> first = rig.type->of(0);
    ASSERT_EQ(first.size(), 20u);
    for (const Dab& d : first) {
        EXPECT_EQ(d.x, rig.type->pens[0].x);
        EXPECT_EQ(d.y, rig.type->pens[0].y);
    }
}

TEST(FlyingBrush, DirectionsComeFromTheSeededGenerator)
{
    auto run = [](unsigned seed) {
        LoggedRig<c_bt_p2> rig(512, 256);
        rig.type->paint = false;
        std::srand(seed);
        rig.stroke({{20, 128}, {300, 140}});
        std::vector<std::pair<double, double>> out;
        for (const Dab& d : rig.type->dabs)
            out.push_back({d.x, d.y});
        return out;
    };
    const auto a = run(11);
    EXPECT_EQ(run(11), a);
    EXPECT_NE(run(12), a);

    // The second particle is born at the second dab with the third number drawn (the first
    // particle took one at its birth and one when it started again at the first dab).
    LoggedRig<c_bt_p2> rig(512, 256);
    rig.type->paint = false;
    std::srand(5);
    const int n1 = rand15(), n2 = rand15(), n3 = rand15();
    (void)n1;
    (void)n2;
    std::srand(5);
    rig.stroke({{20, 128}, {300, 128}});
    const Pen& p = rig.type->pens[1];
    const Dab born = rig.type->of(1)[1]; // a copy: of() gives a new vector
    const double theta = 2.0 * n3 * M_PI / 32767;
    EXPECT_NEAR(born.x, p.x + p.r * std::cos(theta), 1e-9);
    EXPECT_NEAR(born.y, p.y + p.r * std::sin(theta), 1e-9);
}

// ---- p3: followers --------------------------------------------------------------------------------

TEST(FollowerBrush, FollowersJumpToThePenThenLandOnTheirTargets)
{
    LoggedRig<c_bt_p3> rig;
    for (int op = 0; op < 2; ++op) {
        SCOPED_TRACE(op);
        rig.type->clear();
        const double y = op == 0 ? 128 : 60;
        rig.stroke({{40, y}, {200, y}});
        const auto& pens = rig.type->pens;
        ASSERT_GT(pens.size(), 10u);
        for (std::size_t i = 0; i < pens.size(); ++i) {
            const std::vector<Dab> dabs = rig.type->of(i);
            ASSERT_EQ(dabs.size(), 20u);
            const Pen& p = pens[i];
            for (std::size_t k = 0; k < dabs.size(); ++k) {
                const int offset = (k % 2 == 0 ? 1 : -1) * static_cast<int>(k / 2);
                // The first dab of every operation puts every follower on the pen.
                const double want_y = i == 0 ? p.y : p.y + offset * p.r;
                EXPECT_NEAR(dabs[k].x, p.x, 1e-9) << i << " " << k;
                EXPECT_NEAR(dabs[k].y, want_y, 1e-9) << i << " " << k;
            }
        }
    }
}

// One follower of radius 4 at (100, 104), walked once toward its target with the pen at
// (104, 100), and cells of the working canvas marked 60 in rectangles: its position afterwards.
// The walks run in a frame shifted by -4 and probe one pixel right of and below each step's end.
struct Marked {
    int x0, y0, x1, y1; // inclusive
};

TEST(FollowerBrush, BlockedWalksTurnToThePenAndBack)
{
    const int W = 255;
    struct Case {
        const char* name;
        std::vector<Marked> marked;
        double target_x, target_y;
        double want_x, want_y;
        long long probes;
    } cases[] = {
        {"free", {}, 110, 136, 110, 136, 132},
        // Rows 134 to 140 hold the target itself, but the last probe is at 132 + 1 = 133.
        {"band past the target", {{0, 134, W, 140}}, 110, 136, 110, 136, 132},
        // Blocked toward the target: the walk toward the pen ends at the pen + (4, 4).
        {"band before the target", {{0, 120, W, 123}}, 110, 136, 108, 104, 79 + 32},
        // Blocked both ways (the pen walk at its 12th probe, x 100): ten turns, then the last
        // walk toward the target stops before the band, whose row 120 it probes at step 76.
        {"blocked both ways", {{0, 120, W, 123}, {100, 100, 101, 102}}, 100, 136, 100, 122.75, 6 * 76 + 5 * 12},
        // A probe outside the picture reads the first cell.
        {"outside, first cell free", {}, -40, 104, -40, 104, 560},
        {"outside, first cell marked", {{0, 0, 0, 0}}, -40, 104, 108, 104, 389 + 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoggedRig<c_bt_p3> rig;
        Pic& pic = rig.doc.pic;
        rig.engine->begin_paint(&pic, nullptr, 2);
        pic.commit_area(0, 0, pic.width, pic.height);
        be_bitmap* cells = pic.get_paper()->bitmap;
        for (const Marked& m : c.marked)
            for (int y = m.y0; y <= m.y1; ++y)
                for (int x = m.x0; x <= m.x1; ++x)
                    cells->pixel(x, y)[CELL_MARK] = 60;
        c_particle particle;
        particle.position = c_dpoint(100, 104);
        particle.target = c_dpoint(c.target_x, c.target_y);
        rig.type->probes = 0;
        rig.type->follow(pic.get_paper(), &particle, 104, 100, 4);
        EXPECT_NEAR(particle.position.x, c.want_x, 1e-9);
        EXPECT_NEAR(particle.position.y, c.want_y, 1e-9);
        EXPECT_EQ(rig.type->probes, c.probes);
        rig.engine->end_paint();
    }
}

TEST(FollowerBrush, MarkedCellsStopTheFollowersOfAStroke)
{
    LoggedRig<c_bt_p3> rig;
    Pic& pic = rig.doc.pic;
    rig.engine->begin_paint(&pic, nullptr, 2);
    pic.commit_area(0, 0, pic.width, pic.height);
    // A band of paint of a stroke marked 60 in rows 120 to 123, under the pen's row 100.
    be_bitmap* cells = pic.get_paper()->bitmap;
    for (int y = 120; y <= 123; ++y)
        for (int x = 0; x < pic.width; ++x)
            cells->pixel(x, y)[CELL_MARK] = 60;
    BrushEngine& e = *rig.engine;
    e.stroke_begin(40, 100, 4096, 1);
    e.stroke_point(200, 100, 4096, 2);
    e.stroke_end(200, 100, 4096, 3);
    e.end_paint();
    const auto& pens = rig.type->pens;
    ASSERT_GT(pens.size(), 10u);
    const std::size_t last = pens.size() - 1;
    const std::vector<Dab> dabs = rig.type->of(last);
    const Pen& p = pens[last];
    for (std::size_t k = 0; k < dabs.size(); ++k) {
        const int offset = (k % 2 == 0 ? 1 : -1) * static_cast<int>(k / 2);
        // Offsets up to 5 reach their targets (the probe runs 3 px short of the target); the
        // followers beyond the band go with the pen, 4 px right of and below it.
        const bool blocked = offset >= 6;
        EXPECT_NEAR(dabs[k].x, blocked ? p.x + 4 : p.x, 1e-9) << offset;
        EXPECT_NEAR(dabs[k].y, blocked ? p.y + 4 : p.y + 4 * offset, 1e-9) << offset;
    }
}

// ---- p4: dot chains --------------------------------------------------------------------------------

TEST(DotChainBrush, FiftyFiveDotsLaidOutAtEachOperationsFirstDab)
{
    LoggedRig<c_bt_p4> rig(512, 256);
    for (int op = 0; op < 2; ++op) {
        SCOPED_TRACE(op);
        rig.type->clear();
        rig.doc.pools.fore = op == 0 ? Rgb(200, 100, 50) : Rgb(20, 60, 240);
        const double y = op == 0 ? 20 : 40;
        rig.stroke({{60, y}, {160, y + 30}});
        const auto& pens = rig.type->pens;
        ASSERT_GT(pens.size(), 3u);
        const Pen& first = pens[0];
        for (std::size_t i = 0; i < pens.size(); ++i) {
            const std::vector<Dab> dabs = rig.type->of(i);
            ASSERT_EQ(dabs.size(), 55u);
            for (int chain = 0; chain < 5; ++chain) {
                double radius = 0.1;
                for (int j = 0; j < 11; ++j) {
                    const Dab& d = dabs[static_cast<std::size_t>(chain * 11 + j)];
                    EXPECT_EQ(d.x, first.x + j * 10.0 * chain);
                    EXPECT_EQ(d.y, first.y + j * 10.0);
                    EXPECT_NEAR(d.r, radius, 1e-12);
                    radius *= 1.2;
                    // The engine's paint colour, the new foreground at each operation.
                    EXPECT_EQ(d.paint[0], rig.engine->paint_color[0]);
                    EXPECT_EQ(d.paint[0], color16(rig.doc.pools.fore).b);
                }
            }
        }
    }
}

TEST(DotChainBrush, DotsBelowHalfAPixelWithoutAntialiasingAreSinglePixels)
{
    LoggedRig<c_bt_p4> rig(512, 256);
    rig.brush.antialias = 0;
    rig.stroke({{60, 20}, {90, 20}});
    ASSERT_FALSE(rig.type->pens.empty());
    const Pen& first = rig.type->pens[0];
    // Nodes 1 to 8 (radius 0.12 to 0.43) of the chains: one pixel in the node's 7 x 7, beside it.
    for (int chain = 0; chain < 5; ++chain)
        for (int j = 1; j <= 8; ++j) {
            const int x = static_cast<int>(std::lround(first.x + 10 * j * chain));
            const int y = static_cast<int>(std::lround(first.y + 10 * j));
            int painted = 0;
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx)
                    if (alpha_at(rig.doc.layer, x + dx, y + dy) > 0) {
                        ++painted;
                        EXPECT_LE(std::abs(dx) + std::abs(dy), 2);
                    }
            EXPECT_EQ(painted, 1) << chain << " " << j;
        }
}

// ---- Every type -------------------------------------------------------------------------------------

TEST(ParticleBrushes, AStrokeIsOneUndoStepWithTheSameBytesOnOneProcessorAndAll)
{
    qvtest::Processors processors;
    for (int id : {10, 100, 11, 12, 13}) {
        SCOPED_TRACE(id);
        processors.use(1);
        const auto one = stroke_bytes(id);
        processors.use(0);
        EXPECT_TRUE(stroke_bytes(id) == one);
    }
}

TEST(ParticleBrushes, SymmetryAndTilingRepeatEveryParticleDab)
{
    const int rotations = prm::brush_rotation_count, tiling = pattern_tiling_mode;
    const c_view_geometry view_saved = current_view_geometry();
    c_view_geometry view;
    view.center_x = 128;
    view.center_y = 128;
    set_current_view_geometry(view);
    struct Case {
        int rotations, tiling;
        std::size_t copies;
    } cases[] = {{4, 0, 4}, {1, 1, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotations);
        prm::brush_rotation_count = c.rotations;
        pattern_tiling_mode = c.tiling;
        LoggedRig<c_bt_p1> rig;
        rig.type->paint = false;
        rig.stroke({{150, 60}, {200, 60}});
        ASSERT_GT(rig.type->pens.size(), 3u);
        EXPECT_EQ(rig.type->dabs.size(), 6 * c.copies * rig.type->pens.size());
        if (c.rotations == 4) {
            // Four rakes: the quarter turn of each particle dab about the view's centre.
            const Pen& p = rig.type->pens[1];
            const std::vector<Dab> dabs = rig.type->of(1);
            const double offsets[6] = {0, 0, 1, -1, 2, -2};
            for (int k = 0; k < 6; ++k) {
                const double x = p.x, y = p.y + 4 * offsets[k];
                const Dab& quarter = dabs[static_cast<std::size_t>(4 * k + 1)];
                EXPECT_NEAR(quarter.x, 128 - (y - 128), 1e-9);
                EXPECT_NEAR(quarter.y, 128 + (x - 128), 1e-9);
            }
        }
    }
    prm::brush_rotation_count = rotations;
    pattern_tiling_mode = tiling;
    set_current_view_geometry(view_saved);
}
