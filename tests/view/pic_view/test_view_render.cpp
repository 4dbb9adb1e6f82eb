// Rendering of flagged cells: the display level each zoom gets, the deferred high-quality pass
// on a test clock, the fast path at simple zooms, the suspended state, resizing, the tool kinds
// that change the outline, clamped scrolling, and threaded renders equal to inline ones.
#include "tests/view/pic_view/view_test_util.h"

#include "tests/support/angles.h"
#include "tests/support/processors.h"

#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

using namespace paint;
using qvtest::test_clock;
using qvtest::view_picture;

namespace {

using qvtest::PI;

struct kernel_call {
    const c_dib24_base* source;
    int level;
    const c_dib24_base* finer;
    int factor;
};

// Records every block it hands to the kernels.
class recording_view : public PicView {
public:
    using PicView::PicView;
    void blit_cell(const c_dib24_base* source, double a, double step, double x, double y, int left, int top, int w,
                   int h, int level, const c_dib24_base* finer, int factor) override
    {
        {
            std::lock_guard<std::mutex> g(lock);
            calls.push_back(kernel_call{source, level, finer, factor});
        }
        PicView::blit_cell(source, a, step, x, y, left, top, w, h, level, finer, factor);
    }
    void repaint() override
    {
        ++repaints;
        PicView::repaint();
    }
    std::vector<kernel_call> take()
    {
        std::lock_guard<std::mutex> g(lock);
        std::vector<kernel_call> out;
        out.swap(calls);
        return out;
    }
    int needs_hq_count()
    {
        int n = 0;
        for (int i = 0; i < cells_x * cells_y; ++i)
            n += cells[i].needs_hq;
        return n;
    }

    std::mutex lock;
    std::vector<kernel_call> calls;
    int repaints = 0;
};

struct RenderTest : ::testing::Test {
    RenderTest() : picture(512, 512), view(nullptr, nullptr, picture.pic.get())
    {
        view.resize(256, 192);
        view.update_changed_tiles();
    }
    const c_dib24_base* level(int f)
    {
        return f == 1 ? picture.pic->display : picture.pic->reduced[f == 2 ? 0 : f == 4 ? 1 : 2]->bitmap;
    }
    test_clock clock;
    view_picture picture;
    recording_view view;
};

} // namespace

TEST_F(RenderTest, EachZoomGetsItsDisplayLevel)
{
    const struct {
        double zoom;
        int level;
        int finer;
        int factor;
    } rows[] = {{0.1, 8, 4, 2}, {0.2, 4, 2, 2}, {0.5, 2, 1, 2}, {1.5, 1, 1, 2}, {3, 1, 0, 0}};
    for (const auto& r : rows) {
        view.set_view(256, 256, r.zoom, 0.4);
        view.take();
        view.mark_all_tiles_dirty();
        view.render_all(0);
        const std::vector<kernel_call> calls = view.take();
        ASSERT_EQ(calls.size(), 12u) << r.zoom;
        for (const kernel_call& c : calls) {
            EXPECT_EQ(c.source, level(r.level)) << r.zoom;
            EXPECT_EQ(c.level, r.level) << r.zoom;
            EXPECT_EQ(c.finer, r.finer ? level(r.finer) : nullptr) << r.zoom;
            EXPECT_EQ(c.factor, r.factor) << r.zoom;
        }
    }
    // Without the first quality switch the fast pass asks for plain bilinear.
    view.take();
    view.set_hq_a(false);
    const std::vector<kernel_call> calls = view.take();
    ASSERT_EQ(calls.size(), 12u);
    EXPECT_EQ(calls[0].factor, 0);
}

TEST_F(RenderTest, TheHighQualityPassWaitsHalfASecondAfterAChange)
{
    view.set_view(256, 256, 0.7, 0.5);
    view.take();
    clock.now += 300;
    view.mark_all_tiles_dirty();
    view.render_all(1000);
    for (const kernel_call& c : view.take())
        EXPECT_NE(c.factor, 4);
    EXPECT_EQ(view.needs_hq_count(), 12);
    EXPECT_TRUE(view.is_up_to_date());

    clock.now += 600;
    view.render_all(1000);
    const std::vector<kernel_call> calls = view.take();
    ASSERT_EQ(calls.size(), 12u);
    for (const kernel_call& c : calls) {
        EXPECT_EQ(c.factor, 4);
        EXPECT_EQ(c.source, level(4));
        EXPECT_EQ(c.finer, level(1));
    }
    EXPECT_EQ(view.needs_hq_count(), 0);
    // Nothing left: the next render renders nothing.
    view.render_all(1000);
    EXPECT_TRUE(view.take().empty());
    // A budget already spent keeps the pass fast.
    view.mark_all_tiles_dirty();
    platform::set_time_source([this] { return clock.now += 5; });
    view.render_all(1);
    EXPECT_EQ(view.needs_hq_count(), 12);
}

TEST_F(RenderTest, SimpleZoomsAtAngleZeroStayFastAndClearTheRequest)
{
    view.set_view(256, 256, 1, 0);
    clock.now += 1000;
    view.take();
    view.mark_all_tiles_dirty();
    view.render_all(1000);
    for (const kernel_call& c : view.take()) {
        EXPECT_EQ(c.source, level(1));
        EXPECT_EQ(c.factor, 2);
    }
    EXPECT_EQ(view.needs_hq_count(), 0);
}

TEST_F(RenderTest, SuspendedLeavesFlagsAndBuffersAlone)
{
    view.render_all(0);
    view.mark_rect_dirty(0, 0, 10, 10);
    std::vector<unsigned char> before(view.back_buffer1->bits, view.back_buffer1->bits + view.back_buffer1->stride * 192);
    view.suspended = 1;
    view.take();
    view.render_all(0);
    view.repaint();
    EXPECT_TRUE(view.take().empty());
    EXPECT_EQ(view.cell_at(0, 0)->redraw, 1);
    EXPECT_FALSE(view.is_up_to_date());
    EXPECT_EQ(0, std::memcmp(before.data(), view.back_buffer1->bits, before.size()));
    view.suspended = 0;
    view.render_all(0);
    EXPECT_TRUE(view.is_up_to_date());
}

TEST_F(RenderTest, ResizeToTheSameSizeRecreatesOnlyExistingBuffers)
{
    const int repaints = view.repaints;
    view.resize(256, 192);
    EXPECT_EQ(view.repaints, repaints + 1);
    EXPECT_FALSE(view.is_up_to_date() && view.take().empty());
    recording_view bare(nullptr, nullptr, picture.pic.get());
    bare.resize(0, 0);
    EXPECT_EQ(bare.repaints, 0);
    EXPECT_EQ(bare.back_buffer1, nullptr);
}

TEST_F(RenderTest, OnlySelectionToolsChangeTheOutlineAndRedraw)
{
    view.render_all(0);
    const struct {
        int from, to;
        bool redraws;
    } rows[] = {{2, 7, true}, {2, 3, false}, {7, 5, true}, {7, 7, false}, {5, 2, true}};
    for (const auto& r : rows) {
        view.tool_kind = r.from;
        view.render_all(0);
        ASSERT_TRUE(view.is_up_to_date());
        view.set_tool_kind(r.to);
        EXPECT_EQ(view.tool_kind, r.to);
        EXPECT_EQ(!view.is_up_to_date(), r.redraws) << r.from << "->" << r.to;
    }
}

TEST_F(RenderTest, ScrollClampedTowardsOutsideStopsOnTheEdge)
{
    view.set_view(500, 20, 1, 0);
    view.render_all(0);
    view.take();
    // Content moves right and down by 40: the centre moves 40 left and up, past y = 0.
    view.scroll_clamped(40, 40);
    EXPECT_DOUBLE_EQ(view.center.x, 460);
    EXPECT_DOUBLE_EQ(view.center.y, 0);
    EXPECT_EQ(view.take().size(), 12u);
    EXPECT_TRUE(view.is_up_to_date());
    // A centre already on the edge does not move.
    view.scroll_clamped(0, 40);
    EXPECT_TRUE(view.take().empty());
}

TEST_F(RenderTest, AViewWithoutPictureOrBuffersRendersNothing)
{
    PicView empty(nullptr, nullptr, nullptr);
    empty.resize(100, 100);
    empty.render_all(0);
    empty.repaint();
    empty.scroll_clamped(5, 5);
    EXPECT_TRUE(empty.is_up_to_date());
}

// A 1920 x 1080 view of a 4096 x 4096 picture of two layers: every processor and one give the
// same back buffers, fast and high quality.
TEST(ThreadedRender, EqualsTheInlineRender)
{
    test_clock clock;
    view_picture picture(4096, 4096, 2);
    qvtest::Processors processors;
    const struct {
        double zoom, angle;
        bool h, v;
    } rows[] = {{1, 0, false, false}, {0.37, PI / 6, false, false}, {3, 200 * PI / 180, true, true}};
    for (const auto& r : rows)
        for (bool hq : {false, true}) {
            std::vector<unsigned char> out[2];
            for (int p = 0; p < 2; ++p) {
                processors.use(p == 0 ? 0 : 1);
                PicView v(nullptr, nullptr, picture.pic.get());
                v.resize(1920, 1080);
                v.hflip = r.h;
                v.vflip = r.v;
                v.set_view(1800, 2100, r.zoom, r.angle);
                v.last_change_ms = clock.now - (hq ? 1000 : 0);
                v.mark_all_tiles_dirty();
                v.render_all(hq ? 100000 : 0);
                const unsigned char* b = v.back_buffer2->bits;
                out[p].assign(b, b + size_t(v.back_buffer2->stride) * 1080);
                EXPECT_TRUE(hq ? v.cell_at(5, 5)->needs_hq == 0 : v.cell_at(5, 5)->needs_hq == 1);
            }
            EXPECT_TRUE(out[0] == out[1]) << r.zoom << " hq " << hq;
        }
}

// The pool starts for a render with cells to draw, not for one whose cells are all up to date
// (a pen's pump refreshes the view after every packet, mostly with nothing changed on screen),
// nor for a single cell.  The window is large enough that a full straight copy of the picture's
// 256 cells pays for the pool.
TEST(ThreadedRender, StartsThePoolOnlyForCellsWithWork)
{
    test_clock clock;
    view_picture picture(1024, 1024);
    qvtest::Processors processors;
    processors.use(4);
    PicView v(nullptr, nullptr, picture.pic.get());
    v.resize(1600, 1200);
    v.set_view(512, 512, 1.0, 0.0);
    v.last_change_ms = clock.now;
    c_task_mgr* pool = get_task_mgr("view_update2");
    ASSERT_NE(pool, nullptr);
    v.mark_all_tiles_dirty();
    v.render_all(0);
    const int after_full = pool->batch_number;
    v.render_all(0);
    EXPECT_EQ(pool->batch_number, after_full);
    v.cell_at(3, 2)->redraw = 1;
    v.render_all(0);
    EXPECT_EQ(pool->batch_number, after_full);
    EXPECT_EQ(v.cell_at(3, 2)->redraw, 0);
    v.mark_all_tiles_dirty();
    v.render_all(0);
    EXPECT_GT(pool->batch_number, after_full);
}
