// Screen cells: marking by rectangles and by changed picture tiles through the transform, the
// timed refresh with its budget and resume row, and which view reacts while another owns an edit.
#include "tests/support/angles.h"
#include "tests/view/pic_view/view_test_util.h"

#include <cmath>
#include <set>
#include <utility>

using namespace paint;
using qvtest::counting_view;
using qvtest::test_clock;
using qvtest::view_picture;

namespace {

using qvtest::PI;

std::set<std::pair<int, int>> flagged(PicView& v)
{
    std::set<std::pair<int, int>> out;
    for (int cy = 0; cy < v.cells_y; ++cy)
        for (int cx = 0; cx < v.cells_x; ++cx)
            if (v.cell_at(cx, cy)->redraw)
                out.insert({cx, cy});
    return out;
}

void clear_cells(PicView& v)
{
    for (int i = 0; i < v.cells_x * v.cells_y; ++i)
        v.cells[i] = c_screen_cell{0, 0, 0, 0};
}

// Picture tile rows whose tile (0, row) was recomposited since `before`.
void touch_all_tiles(Pic& pic)
{
    for (int i = 0; i < pic.layer_count(); ++i)
        pic.invalidate_layer(pic.layer_at(i));
}

} // namespace

TEST(ScreenCells, RectanglesMarkTheCellsTheyMeet)
{
    view_picture picture(256, 256);
    PicView v(nullptr, nullptr, picture.pic.get());
    v.resize(300, 200);
    EXPECT_EQ(v.cells_x, 5);
    EXPECT_EQ(v.cells_y, 4);
    EXPECT_FALSE(v.is_up_to_date());
    clear_cells(v);
    v.mark_rect_dirty(-10, -10, 20, 20);
    EXPECT_EQ(flagged(v), (std::set<std::pair<int, int>>{{0, 0}}));
    clear_cells(v);
    v.mark_rect_dirty(0, 0, 64, 64);
    EXPECT_EQ(flagged(v), (std::set<std::pair<int, int>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
    EXPECT_EQ(v.cell_at(5, 0), nullptr);
    EXPECT_EQ(v.cell_at(-1, 0), nullptr);
}

TEST(ScreenCells, AChangedTileUnderARotatedViewFlagsItsRotatedBox)
{
    view_picture picture(512, 512);
    PicView v(nullptr, nullptr, picture.pic.get());
    v.resize(640, 480);
    // Centres that put tile (4, 4) mid-window, across the left edge, and far outside.
    for (double cx : {256.0, 520.0, -4000.0}) {
        v.set_view(cx, 256, 1, PI / 4);
        for (int ty = 0; ty < picture.pic->tiles_down; ++ty)
            for (int tx = 0; tx < picture.pic->tiles_across; ++tx)
                v.tile_record_at(tx, ty)->revision = picture.pic->tile_counter(tx, ty);
        clear_cells(v);
        EXPECT_TRUE(v.is_up_to_date());
        v.tile_record_at(4, 4)->revision = -1;
        EXPECT_FALSE(v.is_up_to_date());
        v.check_tile_revision(4, 4);
        double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
        for (auto c : {std::pair<int, int>{256, 256}, {320, 256}, {256, 320}, {320, 320}}) {
            const c_dpoint p = v.canvas_to_screen(c.first, c.second);
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
        std::set<std::pair<int, int>> want;
        for (int cy = std::max(0, int(y0 / 64)); cy <= std::min(v.cells_y - 1, int((y1 + 1) / 64)); ++cy)
            for (int cx2 = std::max(0, int(x0 / 64)); cx2 <= std::min(v.cells_x - 1, int((x1 + 1) / 64)); ++cx2)
                want.insert({cx2, cy});
        EXPECT_EQ(flagged(v), want) << cx;
        EXPECT_EQ(v.tile_record_at(4, 4)->revision, picture.pic->tile_counter(4, 4));
        EXPECT_NEAR(x1 - x0, 64 * std::sqrt(2.0), 1e-9);
        if (cx == 256.0) {
            EXPECT_EQ(want.size(), 4u);
        }
        if (cx == -4000.0) {
            EXPECT_TRUE(want.empty());
        }
    }
}

// A picture whose every tile is marked changed, and a view over all of it.
struct RefreshTest : ::testing::Test {
    explicit RefreshTest(int w = 256, int h = 256) : picture(w, h), view(nullptr, nullptr, picture.pic.get())
    {
        view.resize(512, 512);
        view.update_changed_tiles();
        touch_all_tiles(*picture.pic);
    }
    // Tile rows that were recomposited (tile (0, row) no longer flagged).
    std::vector<int> composited_rows()
    {
        std::vector<int> rows;
        for (int r = 0; r < picture.pic->tiles_down; ++r)
            if (picture.pic->tile_info(0, r)->flags == 0)
                rows.push_back(r);
        return rows;
    }
    test_clock clock;
    view_picture picture;
    counting_view view;
};

TEST_F(RefreshTest, ABudgetOfZeroWithAMovingClockStopsAfterOneRow)
{
    clock.now = 5000;
    platform::set_time_source([this] { return clock.now++; });
    view.resume_row = 1;
    int budget = 0;
    bool done = true;
    view.refresh_timed(1, &budget, &done);
    EXPECT_FALSE(done);
    EXPECT_EQ(budget, 0);
    EXPECT_EQ(view.resume_row, 2);
    // The row and the one below it (each column updates its lower neighbours too).
    EXPECT_EQ(composited_rows(), (std::vector<int>{1, 2}));
    // A time-out on the last row leaves the row count; the next pass starts at the top.
    view.resume_row = 3;
    view.refresh_timed(1, &budget, &done);
    EXPECT_EQ(view.resume_row, 4);
    platform::set_time_source([this] { return clock.now; });
    budget = 0;
    done = true;
    view.refresh_timed(1, &budget, &done);
    EXPECT_TRUE(done);
    EXPECT_EQ(view.resume_row, 0);
    EXPECT_EQ(composited_rows(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(view.is_up_to_date());
}

TEST_F(RefreshTest, AStillClockWalksEveryRowOnceAndHandsOnTheBudget)
{
    view.resume_row = 2;
    int budget = 30;
    bool done = true;
    view.refresh_timed(1, &budget, &done);
    EXPECT_TRUE(done);
    EXPECT_EQ(budget, 30);
    EXPECT_EQ(view.resume_row, 2);
    EXPECT_EQ(composited_rows(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(view.is_up_to_date());
}

// A pass recomposites the visible tiles with the column beyond and the row below them, each
// once, and nothing else; a view beside the picture recomposites nothing.
TEST(TimedRefresh, APassRecompositesTheVisibleTilesAndTheirRightAndLowerNeighboursOnce)
{
    view_picture picture(640, 640); // 10 x 10 tiles
    Pic& pic = *picture.pic;
    struct Case {
        double cx, cy;
        int t0, t1; // tiles t0..t1 across and down recomposited
    };
    // 200 x 130 at zoom 1 about (320, 320) shows canvas x 220..420, y 255..385: tiles 3..6.
    // About (-200, 320) it shows x -300..-100, left of the first column.
    for (const Case& c : {Case{320, 320, 3, 7}, Case{-200, 320, 1, 0}}) {
        SCOPED_TRACE(c.cx);
        PicView v(nullptr, nullptr, &pic);
        v.resize(200, 130);
        v.set_view(c.cx, c.cy, 1.0, 0.0);
        touch_all_tiles(pic);
        std::vector<int> before;
        for (int i = 0; i < pic.tile_states->count; ++i)
            before.push_back(pic.tile_states->records[i].counter);
        int budget = 1000;
        bool done = true;
        v.refresh_timed(1, &budget, &done);
        EXPECT_TRUE(done);
        for (int ty = 0; ty < pic.tiles_down; ++ty)
            for (int tx = 0; tx < pic.tiles_across; ++tx) {
                const bool in = tx >= c.t0 && tx <= c.t1 && ty >= c.t0 && ty <= c.t1;
                const int i = ty * pic.tiles_across + tx;
                EXPECT_EQ(pic.tile_states->records[i].flags, in ? 0 : 1) << tx << "," << ty;
                EXPECT_EQ(pic.tile_states->records[i].counter, before[i] + (in ? 1 : 0)) << tx << "," << ty;
            }
        pic.update_tiles(1);
    }
}

// Tiles the window cannot show move on (an edit elsewhere, the column beside the visible ones
// that a pass composites): the timed refresh notes them without flagging a cell, so a view that
// shows part of a picture, or none of it, comes up to date.
TEST(TimedRefresh, AViewShowingPartOfThePictureComesUpToDate)
{
    test_clock clock;
    view_picture picture(640, 640);
    Pic& pic = *picture.pic;
    for (double cx : {320.0, -200.0}) {
        SCOPED_TRACE(cx);
        PicView v(nullptr, nullptr, &pic);
        v.resize(200, 130);
        v.set_view(cx, 320, 1.0, 0.0);
        v.update_changed_tiles();
        touch_all_tiles(pic);
        pic.update_tiles(1);
        for (int pass = 0; pass < 2; ++pass) {
            int budget = 1000;
            bool done = true;
            v.refresh_timed(1, &budget, &done);
            EXPECT_TRUE(done);
        }
        EXPECT_TRUE(flagged(v).empty());
        EXPECT_TRUE(v.is_up_to_date());
    }
}

TEST(TimedRefresh, OneTileRowEndsEveryPassAfterIt)
{
    test_clock clock;
    view_picture picture(300, 40);
    PicView v(nullptr, nullptr, picture.pic.get());
    v.resize(400, 100);
    touch_all_tiles(*picture.pic);
    int budget = 50;
    bool done = true;
    v.refresh_timed(1, &budget, &done);
    EXPECT_TRUE(done);
    EXPECT_EQ(budget, 50);
    EXPECT_EQ(v.resume_row, 0);
    EXPECT_TRUE(v.is_up_to_date());
}

TEST(TimedRefresh, AnOpenEditInOneViewKeepsTheOtherStill)
{
    view_picture picture(128, 128);
    counting_view a(nullptr, nullptr, picture.pic.get()), b(nullptr, nullptr, picture.pic.get());
    int token_a = 0;
    a.owner_token = reinterpret_cast<CanvasView*>(&token_a);
    a.resize(200, 200);
    b.resize(200, 200);
    a.update_changed_tiles();
    b.update_changed_tiles();
    ASSERT_TRUE(b.is_up_to_date());
    picture.pic->edit_tool = a.owner_token;
    touch_all_tiles(*picture.pic);
    picture.pic->update_tiles(3);
    b.update_changed_tiles();
    b.repaint();
    EXPECT_FALSE(b.is_up_to_date());
    a.update_changed_tiles();
    EXPECT_TRUE(a.is_up_to_date());
    // The picture's redraw reaches only the owner.
    touch_all_tiles(*picture.pic);
    picture.pic->redraw_all();
    EXPECT_TRUE(a.is_up_to_date());
    EXPECT_FALSE(b.is_up_to_date());
    picture.pic->edit_tool = nullptr;
    b.update_changed_tiles();
    EXPECT_TRUE(b.is_up_to_date());
}
