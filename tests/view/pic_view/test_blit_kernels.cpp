// The view's blit kernels on small bitmaps: which kernel the dispatcher picks, the values of a
// uniform area, the frame grey, clipping, mirrors, the selection tint with masks of every small
// size, the outline threshold, and the grayscale edition's one value a pixel.
#include "tests/view/pic_view/view_test_util.h"

#include "document/bitmap_shift.h"
#include "document/paper.h"
#include "foundation/edition.h"
#include "foundation/params.h"
#include "raster/bitmap.h"
#include "view/blit_kernels.h"
#include "view/blit_kernels_avx512.h"
#include "view/blit_ss2_avx2.h"
#include "view/blit_ss4_avx2.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace paint;
using qvtest::view_picture;

namespace {

using bgr = std::array<int, 3>;

std::unique_ptr<c_dib24> make_dib(int w, int h, const std::function<bgr(int, int)>& f)
{
    auto d = std::make_unique<c_dib24>();
    d->create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bgr c = f(x, y);
            unsigned char* p = d->pixel(x, y);
            p[0] = static_cast<unsigned char>(c[0]);
            p[1] = static_cast<unsigned char>(c[1]);
            p[2] = static_cast<unsigned char>(c[2]);
        }
    return d;
}

bgr at(const c_dib24* d, int x, int y)
{
    const unsigned char* p = d->pixel(x, y);
    return {p[0], p[1], p[2]};
}

bgr pattern(int x, int y)
{
    return {(x * 37 + y * 11) & 255, (x * 5 + y * 71) & 255, (x * y + 3) & 255};
}

// A 32-bit target of w x h over `pixels` (bottom-up rows, as a back buffer's).
c_dib32b_base four_byte_target(std::vector<uint32_t>& pixels, int w, int h)
{
    c_dib32b_base t;
    t.bits = reinterpret_cast<unsigned char*>(pixels.data());
    t.width = w;
    t.height = h;
    t.stride = std::ptrdiff_t(w) * 4;
    return t;
}

// What a target pixel shows of a source pixel: the grayscale edition spreads byte 0.
bgr shown(const bgr& c)
{
    return GRAY_EDITION ? bgr{c[0], c[0], c[0]} : c;
}

const bgr GREY = {117, 117, 117};

// A mask window of w x h over a bitmap with a one-pixel margin, every value `v`.
struct mask {
    mask(int w, int h, int v)
    {
        auto* b = new c_bitmap<unsigned char>(w + 2, h + 2);
        b->fill_rect(0, 0, w + 2, h + 2, static_cast<unsigned char>(v));
        window = std::make_unique<c_bitmap_shift<unsigned char>>(b, 1, 1, w, h, true);
    }
    std::unique_ptr<c_bitmap_shift<unsigned char>> window;
};

c_blit_args args(c_dib24* target, const c_dib24* source, double angle, double step, double x, double y)
{
    c_blit_args a;
    a.target = target;
    a.source = source;
    a.angle = angle;
    a.step = step;
    a.x = x;
    a.y = y;
    a.left = 0;
    a.top = 0;
    a.width = target->width;
    a.height = target->height;
    return a;
}

// The mask overlay colour at its defaults for the test's scope.
struct default_tint {
    default_tint()
    {
        prm::mask_overlay_red = 200;
        prm::mask_overlay_green = 20;
        prm::mask_overlay_blue = 30;
    }
    ~default_tint()
    {
        prm::mask_overlay_red = saved[0];
        prm::mask_overlay_green = saved[1];
        prm::mask_overlay_blue = saved[2];
    }
    int saved[3] = {prm::mask_overlay_red, prm::mask_overlay_green, prm::mask_overlay_blue};
};

int32_t ramp1[256];
// The ramp of zoom 2: whole weights 0 and 255 at either end, a steep run between.
int32_t ramp2[256];
struct ramp_init {
    ramp_init()
    {
        build_view_ramp(ramp1, 1);
        build_view_ramp(ramp2, 2);
    }
} ramp_init_once;

bgr noise(int x, int y)
{
    const uint32_t h = (uint32_t(x) * 73856093u) ^ (uint32_t(y) * 19349663u);
    return bgr{int((h >> 3) & 255), int((h >> 11) & 255), int((h >> 19) & 255)};
}

// The arguments of a target whose centre lies at (cx, cy) of the source's size (0 its top or left
// edge, 1 its bottom or right one), so that rows leave the source on the sides they cross.
c_blit_args centred_on(c_dib24* target, const c_dib24* source, double angle, double step, double cx, double cy,
                       bool mirror_h, bool mirror_v)
{
    const double half_w = target->width / 2.0 * step, half_h = target->height / 2.0 * step;
    c_blit_args a = args(target, source, angle, step,
                         cx * source->width - half_w * std::cos(angle) + half_h * std::sin(angle),
                         cy * source->height - half_w * std::sin(angle) - half_h * std::cos(angle));
    a.mirror_h = mirror_h;
    a.mirror_v = mirror_v;
    return a;
}

} // namespace

TEST(BlitKernels, TheDispatcherTakesTheStraightCopyOnlyBelowATinyAngle)
{
    view_picture picture(64, 64);
    PicView view(nullptr, nullptr, picture.pic.get());
    view.resize(32, 32);
    auto src = make_dib(60, 60, pattern);
    auto expect = std::make_unique<c_dib24>();
    expect->create(32, 32);
    auto same = [&] { return std::memcmp(expect->bits, view.back_buffer1->bits, size_t(expect->stride) * 32) == 0; };

    blt_view_cell(&view, src.get(), 0.003, 1.0, 4.6, 5.2, 0, 0, 32, 32, 1, src.get(), 0);
    blt_straight(args(expect.get(), src.get(), 0, 1, 4, 5));
    EXPECT_TRUE(same());
    EXPECT_EQ(at(view.back_buffer1, 0, 0), shown(pattern(5, 6)));

    blt_view_cell(&view, src.get(), 0.007, 1.0, 4.6, 5.2, 0, 0, 32, 32, 1, src.get(), 0);
    blt_rot_bilinear(args(expect.get(), src.get(), 0.007, 1, 4.6, 5.2), view.ramp);
    EXPECT_TRUE(same());
    view.antialias = 0;
    blt_view_cell(&view, src.get(), 0.007, 1.0, 4.6, 5.2, 0, 0, 32, 32, 1, src.get(), 2);
    blt_rot_nearest(args(expect.get(), src.get(), 0.007, 1, 4.6, 5.2));
    EXPECT_TRUE(same());
    view.antialias = 1;
    blt_view_cell(&view, src.get(), 0.5, 0.7, 4.6, 5.2, 0, 0, 32, 32, 1, src.get(), 2);
    blt_rot_ss2(args(expect.get(), src.get(), 0.5, 0.7, 4.6, 5.2), view.ramp, src.get());
    EXPECT_TRUE(same());
}

TEST(BlitKernels, AUniformAreaThroughEachKernel)
{
    auto src = make_dib(40, 40, [](int, int) { return bgr{255, 255, 255}; });
    auto finer = make_dib(80, 80, [](int, int) { return bgr{255, 255, 255}; });
    auto t = make_dib(16, 16, [](int, int) { return bgr{0, 0, 0}; });
    const struct {
        const char* name;
        std::function<void(const c_blit_args&)> run;
        int want;
    } rows[] = {
        {"straight", [&](const c_blit_args& a) { blt_straight(a); }, 255},
        {"nearest", [&](const c_blit_args& a) { blt_rot_nearest(a); }, 255},
        {"bilinear", [&](const c_blit_args& a) { blt_rot_bilinear(a, ramp1); }, 253},
        {"ss2", [&](const c_blit_args& a) { blt_rot_ss2(a, ramp1, finer.get()); }, 253},
        {"ss4", [&](const c_blit_args& a) { blt_rot_ss4(a, ramp1, finer.get()); }, 253},
    };
    for (const auto& r : rows) {
        r.run(args(t.get(), src.get(), 0.3, 0.9, 10, 10));
        EXPECT_EQ(at(t.get(), 7, 7), (bgr{r.want, r.want, r.want})) << r.name;
    }
}

namespace {

constexpr double PI_2 = 1.5707963267948966;

// N x N supersampling written out subsample by subsample from the kernels' rules: R and S from
// N and the finer bitmap's width, the centred origin from the unmirrored steps, then mirrors and
// clipping, each subsample's bilinear channel sums shifted by 16, the N x N added and shifted by
// 2 (N = 2) or 4 (N = 4).
void reference_ss(int N, const c_blit_args& a, const c_dib24* finer, const int32_t* ramp = ramp1)
{
    const bool same = N == 2 && finer->width == a.source->width;
    const int R = same ? 1 : N, S = same ? 2 : 1, shift = N == 2 ? 2 : 4;
    const double K = (N - 1) / 2.0;
    const double scale = a.step * 65536.0 / S;
    int32_t dxc = int32_t(scale * std::cos(a.angle)), dyc = int32_t(scale * std::sin(a.angle));
    int32_t dxr = int32_t(scale * std::cos(a.angle + PI_2)), dyr = int32_t(scale * std::sin(a.angle + PI_2));
    const int32_t ox = int32_t((a.x + 0.5 / R) * 65536.0 * R), oy = int32_t((a.y + 0.5 / R) * 65536.0 * R);
    uint32_t x0 = uint32_t(int32_t(ox - K * dxc - K * dxr)), y0 = uint32_t(int32_t(oy - K * dyc - K * dyr));
    if (a.mirror_h) {
        dxc = -dxc;
        dyc = -dyc;
    }
    if (a.mirror_v) {
        dxr = -dxr;
        dyr = -dyr;
    }
    int left = a.left, top = a.top;
    if (left < 0) {
        x0 += uint32_t(dxc) * uint32_t(-left * N);
        y0 += uint32_t(dyc) * uint32_t(-left * N);
        left = 0;
    }
    if (top < 0) {
        x0 += uint32_t(dxr) * uint32_t(-top * N);
        y0 += uint32_t(dyr) * uint32_t(-top * N);
        top = 0;
    }
    const int right = std::min(left + a.width, a.target->width), bottom = std::min(top + a.height, a.target->height);
    for (int py = top; py < bottom; ++py)
        for (int px = left; px < right; ++px) {
            int sum[3] = {0, 0, 0};
            for (int sj = 0; sj < N; ++sj)
                for (int sk = 0; sk < N; ++sk) {
                    const uint32_t k = uint32_t((px - left) * N + sk), j = uint32_t((py - top) * N + sj);
                    const int32_t X = int32_t(x0 + k * uint32_t(dxc) + j * uint32_t(dxr));
                    const int32_t Y = int32_t(y0 + k * uint32_t(dyc) + j * uint32_t(dyr));
                    const int xi = X >> 16, yi = Y >> 16;
                    if (unsigned(xi) >= unsigned(finer->width - 1) || unsigned(yi) >= unsigned(finer->height - 1)) {
                        for (int& v : sum)
                            v += 117;
                        continue;
                    }
                    const int wx = ramp[(X >> 8) & 255], wy = ramp[(Y >> 8) & 255];
                    for (int c = 0; c < 3; ++c)
                        sum[c] += (finer->pixel(xi, yi)[c] * (255 - wx) * (255 - wy) + finer->pixel(xi + 1, yi)[c] * wx * (255 - wy) +
                                   finer->pixel(xi, yi + 1)[c] * (255 - wx) * wy + finer->pixel(xi + 1, yi + 1)[c] * wx * wy) >>
                                  16;
                }
            unsigned char* d = a.target->pixel(px, py);
            for (int c = 0; c < 3; ++c)
                d[c] = static_cast<unsigned char>((GRAY_EDITION ? sum[0] : sum[c]) >> shift);
        }
}

} // namespace

// Rows wholly inside the source and rows that leave it, at zoom 1 (2 x 2 subsamples half a step
// apart in the source itself) and from finer bitmaps, under mirrors and a clipped corner, odd
// and even widths (two and three pixels among them), under the ramps of zoom 1 and of zoom 2
// (whole weights 0 and 255): every form gives the written-out sums, and so does the 2 x 2
// kernel written four bytes a pixel.
TEST(BlitKernels, SupersamplingEqualsTheSubsampleSums)
{
    auto src = make_dib(90, 70, pattern);
    auto finer2 = make_dib(180, 140, [](int x, int y) { return pattern(x * 3 + 1, y * 7); });
    auto finer4 = make_dib(360, 280, [](int x, int y) { return pattern(x * 5 + 2, y * 3 + x); });
    const struct {
        double angle, step, x, y;
        bool h, v;
        int left, top, width;
    } rows[] = {
        {0.5, 1.0, 30, 20, false, false, 0, 0, 40},       {PI_2 / 3, 1.0, 40, 10, true, false, -7, 0, 41},
        {2.5, 0.8, 50, 40, false, true, 0, -5, 39},        {4.0, 1.3, 20, 30, true, true, 3, 2, 40},
        {0.2, 1.0, -5, 60, false, false, 0, 0, 40},        {5.9, 0.6, 70, 5, false, false, -30, -30, 45},
        {0.52, 0.25, 44.3, 34.7, false, false, 0, 0, 47}, {3.3, 0.27, 40.1, 30.9, true, false, 1, 0, 44},
        {0.5, 1.0, 30, 20, false, false, 5, 0, 3},         {0.7, 1.0, 30, 20, true, false, 0, 3, 2},
    };
    for (int N : {2, 4})
        for (const auto& r : rows)
            for (const c_dib24* f : {src.get(), N == 2 ? finer2.get() : finer4.get()})
                for (const int32_t* ramp : {ramp1, ramp2})
                    for (blit_kernel_form form : {blit_kernel_form::best, blit_kernel_form::avx2, blit_kernel_form::plain}) {
                        auto got = make_dib(48, 40, [](int, int) { return bgr{1, 2, 3}; });
                        auto want = make_dib(48, 40, [](int, int) { return bgr{1, 2, 3}; });
                        c_blit_args a = args(got.get(), src.get(), r.angle, r.step, r.x, r.y);
                        a.mirror_h = r.h;
                        a.mirror_v = r.v;
                        a.left = r.left;
                        a.top = r.top;
                        a.width = r.width;
                        a.height = 36;
                        if (N == 2)
                            blt_rot_ss2(a, ramp, f, form);
                        else
                            blt_rot_ss4(a, ramp, f, form);
                        // The 2 x 2 kernel four bytes a pixel, over a target of the same first pixels.
                        std::vector<uint32_t> wide(48 * 40, 0xA5030201u);
                        c_dib32b_base wide_view = four_byte_target(wide, 48, 40);
                        if (N == 2)
                            blt_rot_ss2_32(a, &wide_view, 0xA5, ramp, f, form);
                        a.target = want.get();
                        reference_ss(N, a, f, ramp);
                        for (int y = 0; y < 40; ++y)
                            for (int x = 0; x < 48; ++x) {
                                // Written out only where an assertion fails.
                                auto where = [&] {
                                    return "N " + std::to_string(N) + " angle " + std::to_string(r.angle) + " finer " +
                                           std::to_string(f != src.get()) + " ramp " +
                                           std::to_string(ramp == ramp2 ? 2 : 1) + " form " +
                                           std::to_string(static_cast<int>(form)) + " at " + std::to_string(x) + "," +
                                           std::to_string(y);
                                };
                                const bgr w = at(want.get(), x, y);
                                ASSERT_EQ(at(got.get(), x, y), w) << where();
                                if (N == 2) {
                                    const unsigned char* p = wide_view.pixel(x, y);
                                    ASSERT_EQ((bgr{p[0], p[1], p[2]}), w) << "four bytes a pixel, " << where();
                                    ASSERT_EQ(p[3], 0xA5) << where();
                                }
                            }
                    }
}

// The groups of pixels that share a window of source rows (2 x 2 and 2 x 1 pixels of 2 x 2
// subsamples, 2 x 2, 2 x 1 and one pixel of 4 x 4; windows of four and of five or more rows, and
// the wide window of zoom 0.5 and 0.25), and steps too wide for any window, over a picture whose
// four edges cross the target, an odd number of rows and columns and mirrors: every form (the
// AVX-512 groups, the AVX2 pixel pairs, the plain loops, as far as the processor has them) gives
// the written-out sums.  Each case asserts the group and the window it is meant to take.
TEST(BlitKernels, WindowedGroupsEqualTheSubsampleSums)
{
    auto src = make_dib(130, 100, noise);
    auto finer4 = make_dib(520, 400, noise);
    const struct {
        int N;
        double angle, step;
        bool finer;
        int across, down;
        bool wide, h, v;
    } cases[] = {
        {2, 0.52, 1.0, false, 2, 2, false, false, false}, {2, 2.5, 1.0, false, 2, 2, false, true, false},
        {2, 0.8, 0.5, false, 2, 2, false, false, true},   {2, 0.52, 1.6, false, 2, 2, true, false, false},
        {2, 4.0, 1.6, false, 2, 2, true, true, true},     {2, 0.5, 2.0, false, 2, 2, true, false, false},
        {2, 2.2, 2.0, false, 2, 2, true, true, false},    {2, 0.5, 3.6, false, 2, 1, true, false, true},
        {2, 0.5, 6.0, false, 0, 0, false, false, false},  {4, 0.52, 0.25, true, 2, 2, false, false, false},
        {4, 0.1, 0.25, true, 2, 2, false, false, false},  {4, 2.0, 0.25, true, 2, 2, false, true, true},
        {4, 1.535, 0.83, true, 2, 1, false, false, false}, {4, 2.5, 0.4, true, 2, 2, true, false, true},
        {4, 2.5, 0.5, true, 2, 2, true, true, false},     {4, 5.9, 0.4, true, 2, 2, true, false, true},
        {4, 0.5, 1.0, true, 2, 1, true, false, false},    {4, 3.9, 1.0, true, 1, 1, true, true, true},
        {4, 0.5, 2.0, true, 0, 0, false, false, false},
    };
    for (const auto& c : cases) {
        const c_dib24* f = c.finer ? finer4.get() : src.get();
        const double scale = c.step * 65536.0 / (c.finer ? 1 : 2);
        blitk::window_plan plan;
        const bool planned =
            blitk::make_window_plan(plan, c.N, int32_t(scale * std::cos(c.angle)), int32_t(scale * std::sin(c.angle)),
                                    int32_t(scale * std::cos(c.angle + PI_2)), int32_t(scale * std::sin(c.angle + PI_2)));
        ASSERT_EQ(planned, c.across > 0) << c.N << " " << c.angle << " " << c.step;
        if (planned) {
            ASSERT_EQ(plan.across, c.across) << c.N << " " << c.angle << " " << c.step;
            ASSERT_EQ(plan.down, c.down);
            ASSERT_EQ(plan.wide, c.wide) << c.N << " " << c.angle << " " << c.step;
        }
        // Centred on the source's corner or middle, so that rows leave it on every side.
        for (double cx : {0.0, 0.5, 1.0})
            for (double cy : {0.0, 0.5, 1.0})
                for (blit_kernel_form form : {blit_kernel_form::best, blit_kernel_form::avx2, blit_kernel_form::plain}) {
                    auto got = make_dib(71, 45, [](int, int) { return bgr{1, 2, 3}; });
                    auto want = make_dib(71, 45, [](int, int) { return bgr{1, 2, 3}; });
                    c_blit_args a = centred_on(got.get(), src.get(), c.angle, c.step, cx, cy, c.h, c.v);
                    if (c.N == 2)
                        blt_rot_ss2(a, ramp1, f, form);
                    else
                        blt_rot_ss4(a, ramp1, f, form);
                    a.target = want.get();
                    reference_ss(c.N, a, f);
                    for (int y = 0; y < 45; ++y)
                        for (int x = 0; x < 71; ++x)
                            ASSERT_EQ(at(got.get(), x, y), at(want.get(), x, y))
                                << "N " << c.N << " angle " << c.angle << " step " << c.step << " centre " << cx << ","
                                << cy << " form " << static_cast<int>(form) << " at " << x << "," << y;
                }
    }
}

// The window rows step their positions in 64 bits: a row whose 32-bit positions would wrap part
// way along (there the plain loops' positions jump) is declined, so that the pixel loops write
// it, and nothing of it is written; the same row short of the wrap is taken.  Rows taken several
// at a time stop at the first such row: those before it are written as one at a time writes
// them, it and those after it not at all.
TEST(BlitKernels, WindowRowsDeclineRowsWhosePositionsWrap)
{
    auto src = make_dib(40, 30, pattern);
    const std::ptrdiff_t stride = src->pixel(0, 1) - src->pixel(0, 0);
    const int32_t cxs = 0x7000, cys = 0x1800, rxs = -0x1800, rys = 0x7000;
    for (int N : {2, 4}) {
        blitk::window_rows_plan plan;
        if (!blitk::make_ss_window_plan(N, plan, src->pixel(0, 0), stride, 40, 30, cxs, cys, rxs, rys, ramp1))
            GTEST_SKIP() << "no AVX2";
        auto rows_at = [&](uint32_t x, uint32_t y, int rows, unsigned char* d, std::ptrdiff_t pitch) {
            const blitk::wide_steps s{x, y, static_cast<uint32_t>(cxs), static_cast<uint32_t>(cys),
                                      static_cast<uint32_t>(rxs), static_cast<uint32_t>(rys)};
            return N == 2 ? blitk::ss2_rows_windows_avx2(plan, s, 16, rows, d, pitch)
                          : blitk::ss4_rows_windows_avx2(plan, s, 16, rows, d, pitch);
        };
        for (const uint32_t x : {0x7FFC0000u, 0x00050000u}) {
            const bool wraps = x > 0x10000000u;
            std::vector<unsigned char> row(3 * 16 + 16, 7);
            EXPECT_EQ(rows_at(x, 0x00060000u, 1, row.data(), 0), wraps ? 0 : 1) << "N " << N;
            if (wraps) {
                EXPECT_EQ(row, std::vector<unsigned char>(row.size(), 7)) << "N " << N;
            }
        }
        // Rows going down towards the wrap: the first ones fit, a later one does not.
        constexpr int ROWS = 24;
        constexpr std::ptrdiff_t PITCH = 3 * 16 + 16;
        const uint32_t y0 = 0x7FFFFFFFu - 0x60000u - 8u * static_cast<uint32_t>(N * rys);
        int fit = 0;
        std::vector<unsigned char> one_by_one(PITCH * ROWS, 7);
        for (; fit < ROWS; ++fit) {
            const uint32_t dx = static_cast<uint32_t>(N * rxs * fit), dy = static_cast<uint32_t>(N * rys * fit);
            if (rows_at(0x00050000u + dx, y0 + dy, 1, one_by_one.data() + PITCH * fit, 0) == 0)
                break;
        }
        ASSERT_GT(fit, 0) << "N " << N;
        ASSERT_LT(fit, ROWS) << "N " << N;
        std::vector<unsigned char> together(PITCH * ROWS, 7);
        EXPECT_EQ(rows_at(0x00050000u, y0, ROWS, together.data(), PITCH), fit) << "N " << N;
        EXPECT_EQ(together, one_by_one) << "N " << N;
    }
}

// A ramp with a weight outside 0 .. 255 is declined whatever tables are held: after a plan with
// a good ramp, before it and after it again, with the same steps.
TEST(BlitKernels, WindowPlansDeclineARampOutOfRangeWhateverTheTablesHeld)
{
    auto src = make_dib(40, 30, pattern);
    const std::ptrdiff_t stride = src->pixel(0, 1) - src->pixel(0, 0);
    const int32_t cxs = 0x7000, cys = 0x1800, rxs = -0x1800, rys = 0x7000;
    for (int N : {2, 4})
        for (const int bad : {-1, 256}) {
            int ramp[256];
            std::copy(ramp1, ramp1 + 256, ramp);
            ramp[200] = bad;
            blitk::window_rows_plan plan;
            EXPECT_FALSE(blitk::make_ss_window_plan(N, plan, src->pixel(0, 0), stride, 40, 30, cxs, cys, rxs, rys, ramp))
                << "N " << N << " weight " << bad;
            if (!blitk::make_ss_window_plan(N, plan, src->pixel(0, 0), stride, 40, 30, cxs, cys, rxs, rys, ramp1))
                GTEST_SKIP() << "no AVX2";
            EXPECT_FALSE(blitk::make_ss_window_plan(N, plan, src->pixel(0, 0), stride, 40, 30, cxs, cys, rxs, rys, ramp))
                << "N " << N << " weight " << bad;
            EXPECT_TRUE(blitk::make_ss_window_plan(N, plan, src->pixel(0, 0), stride, 40, 30, cxs, cys, rxs, rys, ramp1));
        }
}

// The nearest kernel with its inside rows in vectors against the plain loops, bit for bit, and
// written four bytes a pixel: rotated, mirrored, zoomed in and out, a clipped corner, and blocks
// centred on the source's corners, edges and middle, so that rows run wholly inside, leave it or
// miss it.
TEST(BlitKernels, TheVectorRowsOfTheNearestKernelEqualThePlainLoops)
{
    auto src = make_dib(130, 100, noise);
    const struct {
        double angle, step;
        bool h, v;
        int left, top;
    } cases[] = {
        {0.52, 1.0, false, false, 0, 0},  {0.52, 0.25, true, false, 0, 0}, {2.5, 0.8, false, true, -7, 0},
        {4.0, 1.6, true, true, 0, -5},    {5.9, 0.37, false, false, 3, 2}, {3.3, 2.7, true, false, 0, 0},
        {1.5708, 1.0, false, true, 0, 0}, {0.01, 1.0, false, false, -9, -3},
    };
    for (const auto& c : cases)
        for (double cx : {0.0, 0.5, 1.0})
            for (double cy : {0.0, 0.5, 1.0}) {
                auto got = make_dib(71, 45, [](int, int) { return bgr{1, 2, 3}; });
                auto want = make_dib(71, 45, [](int, int) { return bgr{1, 2, 3}; });
                c_blit_args a = centred_on(got.get(), src.get(), c.angle, c.step, cx, cy, c.h, c.v);
                a.left = c.left;
                a.top = c.top;
                blt_rot_nearest(a, blit_kernel_form::best);
                // Four bytes a pixel, over a target of the same first pixels.
                std::vector<uint32_t> wide(71 * 45, 0xA5030201u);
                c_dib32b_base wide_view = four_byte_target(wide, 71, 45);
                blt_rot_nearest_32(a, &wide_view, 0xA5, blit_kernel_form::best);
                a.target = want.get();
                blt_rot_nearest(a, blit_kernel_form::plain);
                for (int y = 0; y < 45; ++y)
                    for (int x = 0; x < 71; ++x) {
                        ASSERT_EQ(at(got.get(), x, y), at(want.get(), x, y))
                            << "angle " << c.angle << " step " << c.step << " centre " << cx << "," << cy << " at "
                            << x << "," << y;
                        const unsigned char* p = wide_view.pixel(x, y);
                        ASSERT_EQ((bgr{p[0], p[1], p[2]}), at(want.get(), x, y))
                            << "four bytes, angle " << c.angle << " step " << c.step << " at " << x << "," << y;
                        ASSERT_EQ(p[3], 0xA5);
                    }
            }
}

TEST(BlitKernels, TheLastColumnAndRowAndBeyondShowTheFrameGrey)
{
    auto src = make_dib(10, 8, pattern);
    auto t = make_dib(12, 10, [](int, int) { return bgr{0, 0, 0}; });
    // Target pixel (k, j) reads source pixel (k, j) at step 1.
    for (auto run : {std::function<void(const c_blit_args&)>([](const c_blit_args& a) { blt_rot_nearest(a); }),
                     std::function<void(const c_blit_args&)>([](const c_blit_args& a) { blt_straight(a); })}) {
        run(args(t.get(), src.get(), 0.0, 1.0, -1, -1));
        EXPECT_EQ(at(t.get(), 8, 3), shown(pattern(8, 3)));
        EXPECT_EQ(at(t.get(), 9, 3), GREY);
        EXPECT_EQ(at(t.get(), 3, 6), shown(pattern(3, 6)));
        EXPECT_EQ(at(t.get(), 3, 7), GREY);
        EXPECT_EQ(at(t.get(), 11, 9), GREY);
    }
}

TEST(BlitKernels, ClippedCornerAdvancesTheOriginAndKeepsTheSize)
{
    auto src = make_dib(200, 200, pattern);
    for (bool straight : {false, true}) {
        auto t = make_dib(100, 100, [](int, int) { return bgr{1, 2, 3}; });
        c_blit_args a = args(t.get(), src.get(), 0, 1, 20, 30);
        a.left = -10;
        a.top = -4;
        a.width = 64;
        a.height = 64;
        straight ? blt_straight(a) : blt_rot_nearest(a);
        // Column 0 shows what column 10 of the unclipped block would, and the block runs 64 wide.
        EXPECT_EQ(at(t.get(), 0, 0), shown(pattern(20 + 1 + 10, 30 + 1 + 4))) << straight;
        EXPECT_EQ(at(t.get(), 63, 63), shown(pattern(20 + 1 + 10 + 63, 30 + 1 + 4 + 63))) << straight;
        EXPECT_EQ(at(t.get(), 64, 0), (bgr{1, 2, 3})) << straight;
        // A block reaching past the right and bottom edges is cut there.
        a.left = 90;
        a.top = 95;
        straight ? blt_straight(a) : blt_rot_nearest(a);
        EXPECT_EQ(at(t.get(), 99, 99), shown(pattern(20 + 1 + 9, 30 + 1 + 4)));
    }
}

TEST(BlitKernels, MirrorsReverseTheSteps)
{
    auto src = make_dib(100, 100, pattern);
    auto t = make_dib(20, 20, [](int, int) { return bgr{0, 0, 0}; });
    for (int m = 0; m < 4; ++m)
        for (bool straight : {false, true}) {
            c_blit_args a = args(t.get(), src.get(), 0, 1, 50, 40);
            a.mirror_h = m & 1;
            a.mirror_v = (m & 2) ? 1 : 0;
            straight ? blt_straight(a) : blt_rot_nearest(a);
            const int sx = a.mirror_h ? -1 : 1, sy = a.mirror_v ? -1 : 1;
            EXPECT_EQ(at(t.get(), 5, 7), shown(pattern(51 + 5 * sx, 41 + 7 * sy))) << m << straight;
        }
}

// The straight copy into a 32-bit target writes what it writes into a back buffer, the fourth
// byte added, inside the clip rectangle only: blocks over the source's edges (frame grey), under
// each mirror, with the tint, and cut by the clip on every side.
TEST(BlitKernels, TheStraightCopyInto32BitsEqualsTheBackBufferOne)
{
    auto src = make_dib(90, 70, pattern);
    default_tint tint;
    mask selected(90, 70, 180);
    const struct {
        double x, y;
        int left, top, width, height;
        int mirrors;
        bool tint;
        int clip_left, clip_top, clip_right, clip_bottom;
    } rows[] = {
        {10, 12, 0, 0, 64, 48, 0, false, 0, 0, 64, 48},     // inside the source
        {40, 30, 0, 0, 64, 48, 0, false, 0, 0, 64, 48},     // over its last column and row
        {-7, -5, 0, 0, 64, 48, 3, false, 0, 0, 64, 48},     // before its first, mirrored
        {20, 50, 3, 5, 40, 30, 1, true, 0, 0, 64, 48},      // tinted, mirrored left to right
        {5, 8, 0, 0, 64, 48, 2, false, 9, 4, 50, 33},       // cut by the clip on every side
        {30, 10, 16, 8, 64, 48, 0, true, 20, 12, 64, 48},   // running past the clip's right
    };
    for (const auto& r : rows) {
        auto expect = make_dib(64, 48, [](int, int) { return bgr{1, 2, 3}; });
        std::vector<uint32_t> pixels(64 * 48, 0x5A5A5A5Au);
        c_blit_args a = args(expect.get(), src.get(), 0, 1, r.x, r.y);
        a.left = r.left;
        a.top = r.top;
        a.width = r.width;
        a.height = r.height;
        a.mirror_h = r.mirrors & 1;
        a.mirror_v = (r.mirrors & 2) ? 1 : 0;
        a.selection = r.tint ? selected.window.get() : nullptr;
        a.tint = r.tint ? 1 : 0;
        a.level = 1;
        c_pixels32 target;
        target.row0 = reinterpret_cast<unsigned char*>(pixels.data());
        target.stride = 64 * 4;
        target.fourth = 0xFF;
        target.clip_left = r.clip_left;
        target.clip_top = r.clip_top;
        target.clip_right = r.clip_right;
        target.clip_bottom = r.clip_bottom;
        blt_straight_32(a, target);
        blt_straight(a);
        int written = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                const uint32_t p = pixels[size_t(y) * 64 + x];
                const bool in_block = x >= r.left && x < r.left + r.width && y >= r.top && y < r.top + r.height;
                const bool in_clip = x >= r.clip_left && x < r.clip_right && y >= r.clip_top && y < r.clip_bottom;
                if (!in_block || !in_clip) {
                    ASSERT_EQ(p, 0x5A5A5A5Au) << r.x << " " << x << "," << y;
                    continue;
                }
                const bgr e = at(expect.get(), x, y);
                ASSERT_EQ(p, 0xFF000000u | uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | uint32_t(e[0]))
                    << r.x << " " << x << "," << y;
                ++written;
            }
        EXPECT_GT(written, 0) << r.x;
    }
}

TEST(BlitKernels, TheTintOfAFullySelectedWhitePixel)
{
    auto src = make_dib(30, 30, [](int, int) { return bgr{255, 255, 255}; });
    default_tint tint;
    auto t = make_dib(8, 8, [](int, int) { return bgr{0, 0, 0}; });
    mask selected(30, 30, 255);
    c_blit_args a = args(t.get(), src.get(), 0.2, 1.0, 5, 5);
    a.selection = selected.window.get();
    a.tint = 1;
    blt_rot_nearest(a);
    EXPECT_EQ(at(t.get(), 3, 3), (bgr{142, 137, 227}));
    mask unselected(30, 30, 0);
    a.selection = unselected.window.get();
    blt_rot_nearest(a);
    EXPECT_EQ(at(t.get(), 3, 3), (bgr{255, 255, 255}));
}

// Every tap of a mask smaller than the picture is held inside it: a 1 x 1 fully selected mask
// tints every inside pixel alike; run under AddressSanitizer for reads past the mask.
TEST(BlitKernels, TintTapsStayInsideMasksOfEverySize)
{
    auto src = make_dib(24, 24, [](int, int) { return bgr{255, 255, 255}; });
    auto finer = make_dib(48, 48, [](int, int) { return bgr{255, 255, 255}; });
    auto t = make_dib(20, 20, [](int, int) { return bgr{0, 0, 0}; });
    default_tint tint;
    for (int size = 1; size <= 9; ++size) {
        mask m(size, size, 255);
        // A window at the bitmap's corner, so that the bitmap is just as small.
        auto* b = new c_bitmap<unsigned char>(size, size);
        b->fill_rect(0, 0, size, size, 255);
        c_bitmap_shift<unsigned char> tight(b, 0, 0, size, size, true);
        for (int level : {1, 2, 8}) {
            c_blit_args a = args(t.get(), src.get(), 0.4, 0.8, 2, 2);
            a.selection = &tight;
            a.tint = 1;
            a.level = level;
            blt_rot_nearest(a);
            EXPECT_EQ(at(t.get(), 9, 9), (bgr{142, 137, 227})) << size;
            blt_rot_bilinear(a, ramp1);
            const bgr b1 = at(t.get(), 9, 9);
            blt_rot_ss2(a, ramp1, finer.get());
            blt_rot_ss4(a, ramp1, finer.get());
            a.angle = 0;
            a.step = 1;
            blt_straight(a);
            EXPECT_EQ(at(t.get(), 9, 9), (bgr{142, 137, 227})) << size;
            // The bilinear tint: every tap 255 / 2 under weights summing to 255 x 255.
            const int s = (127 * 65025) >> 16;
            const int v = 253;
            EXPECT_EQ(b1, (bgr{(v * 256 + (30 - v) * s) / 256, (v * 256 + (20 - v) * s) / 256,
                               (v * 256 + (200 - v) * s) / 256}))
                << size;
        }
    }
}

TEST(BlitKernels, TheOutlineCountsSixtyFourAsSelected)
{
    auto display = make_dib(40 + 3, 40 + 3, [](int, int) { return bgr{255, 255, 255}; });
    for (int value : {63, 64}) {
        mask m(40, 40, 0);
        for (int y = 10; y < 20; ++y)
            for (int x = 10; x < 20; ++x)
                *m.window->at(x, y) = static_cast<unsigned char>(value);
        auto t = make_dib(40, 40, [](int, int) { return bgr{50, 50, 50}; });
        draw_selection_outline(t.get(), display.get(), m.window.get(), 0, 0, 0, 0, 0, 40, 40, 0, 0, 1.0, 0);
        int changed = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                if (at(t.get(), x, y) != bgr{50, 50, 50}) {
                    ++changed;
                    // Only the square's border pixels, dashed black and white.
                    EXPECT_TRUE(x == 10 || x == 19 || y == 10 || y == 19) << x << "," << y;
                    const int g = ((x + y) & 4) ? 255 : 0;
                    EXPECT_EQ(at(t.get(), x, y), (bgr{g, g, g}));
                }
        EXPECT_EQ(changed, value == 64 ? 36 : 0);
    }
}

TEST(BlitKernels, OneValueAPixelInTheGrayscaleEdition)
{
    auto src = make_dib(50, 50, [](int x, int y) { return bgr{10 + x, 100 + y, 200}; });
    auto finer = make_dib(100, 100, [](int x, int y) { return bgr{10 + x / 2, 100, 200}; });
    auto t = make_dib(16, 16, [](int, int) { return bgr{0, 0, 0}; });
    const std::function<void(const c_blit_args&)> kernels[] = {
        [](const c_blit_args& a) { blt_straight(a); }, [](const c_blit_args& a) { blt_rot_nearest(a); },
        [](const c_blit_args& a) { blt_rot_bilinear(a, ramp1); },
        [&](const c_blit_args& a) { blt_rot_ss2(a, ramp1, finer.get()); },
        [&](const c_blit_args& a) { blt_rot_ss4(a, ramp1, finer.get()); }};
    int k = 0;
    for (const auto& run : kernels) {
        run(args(t.get(), src.get(), k == 0 ? 0 : 0.3, k == 0 ? 1 : 0.9, 10, 10));
        const bgr p = at(t.get(), 6, 6);
        if (GRAY_EDITION) {
            EXPECT_EQ(p[0], p[1]) << k;
            EXPECT_EQ(p[0], p[2]) << k;
        } else {
            EXPECT_NE(p[0], p[2]) << k;
        }
        ++k;
    }
}

TEST(BlitKernels, TheWorkingCanvasOverWhite)
{
    view_picture picture(64, 64);
    c_paper* paper = picture.pic->get_paper();
    picture.pic->prepare_display();
    ASSERT_TRUE(paper && paper->bitmap);
    be_bitmap* b = paper->bitmap;
    for (int y = -1; y <= b->height; ++y)
        for (int x = -1; x <= b->width; ++x) {
            std::uint16_t* p = b->pixel(x, y);
            p[0] = 0;
            p[1] = p[2] = p[3] = 65535;
        }
    auto t = make_dib(8, 8, [](int, int) { return bgr{0, 0, 0}; });
    blt_paper_nearest(t.get(), paper, 0.2, 1.0, 10, 10, 0, 0, 8, 8, 0, 0);
    EXPECT_EQ(at(t.get(), 4, 4), (bgr{254, 254, 254}));
    blt_paper_bilinear(t.get(), paper, 0.2, 1.0, 10, 10, 0, 0, 8, 8, 0, 0);
    EXPECT_EQ(at(t.get(), 4, 4), (bgr{252, 252, 252}));
    // Opaque white the same.
    for (int y = 0; y < b->height; ++y)
        for (int x = 0; x < b->width; ++x)
            b->pixel(x, y)[0] = 65535;
    blt_paper_nearest(t.get(), paper, 0.2, 1.0, 10, 10, 0, 0, 8, 8, 0, 0);
    EXPECT_EQ(at(t.get(), 4, 4), (bgr{254, 254, 254}));
}
