// The seed fill engine over its three sources, with the bitmap filler, a filler that counts the
// pixels handed to it, and the selection filler inside a selection edit.
#include "geometry/seed_fill.h"

#include "document/edit_scope.h"
#include "platform/debug_output.h"
#include "tests/document/selection_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace paint;

namespace {

using mask = c_bitmap<unsigned char>;

// A wall bitmap from rows of text: '#' a wall (255), anything else free (0).
std::unique_ptr<mask> walls_from(const std::vector<std::string>& rows)
{
    // The width comes from the first row, so there must be at least one row, and the other rows
    // must be at least as long, since the loops index them unchecked up to that width.
    auto m = std::make_unique<mask>(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < m->height; ++y)
        for (int x = 0; x < m->width; ++x)
            *m->pixel(x, y) = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#' ? 255 : 0;
    return m;
}

// Results are read by counting 255s, so a result bitmap has to start from a known 0 everywhere.
std::unique_ptr<mask> zeroed(int w, int h)
{
    auto m = std::make_unique<mask>(w, h);
    m->fill_rect(0, 0, w, h, 0);
    return m;
}

// Counts, per pixel, how often the engine hands it over unvisited, and marks it visited.
struct counting_filler {
    int width;
    // One counter per pixel, stored row by row: (x, y) is at y * width + x, so in a 60-wide grid
    // pixel (5, 2) is entry 125.
    std::vector<int> writes;
    int spans = 0;
    counting_filler(int w, int h) : width(w), writes(static_cast<std::size_t>(w) * h, 0) {}
    // visited points at the flag of column x, so visited[i] belongs to pixel x + i of row y.
    // Setting the flag here is what makes a second handover of the same pixel count nothing; a
    // counter can reach 2 only if the pixel comes back with its flag still 0.
    void fill_span(unsigned char* visited, int x, int y, int length)
    {
        ++spans;
        for (int i = 0; i < length; ++i)
            if (!visited[i]) {
                ++writes[static_cast<std::size_t>(y) * width + x + i];
                visited[i] = 1;
            }
    }
    int at(int x, int y) const { return writes[static_cast<std::size_t>(y) * width + x]; }
};

// Left and top are inclusive, right and bottom exclusive, in the order left, right, top, bottom. A
// full 6 x 5 picture is {0, 6, 0, 5}, and an empty result has left == right and top == bottom.
struct bounds {
    int left, right, top, bottom;
};

// A template because each combination of source, bound and filler gives c_seed_fill a different
// type; only the four result fields are needed.
template <class Fill>
bounds result_of(const Fill& f)
{
    return bounds{f.result_left, f.result_right, f.result_top, f.result_bottom};
}

// Fills a wall bitmap from the seed into a result bitmap; the result's text, '*' for 255.
struct wall_fill {
    // Must stay declared before out: members are initialised in declaration order, and out takes
    // its size from walls.
    std::unique_ptr<mask> walls;
    std::unique_ptr<mask> out;
    bounds box{};
    // Kept as a copy, like box, because the fill object lives only inside the constructor.
    int stack_capacity = 0;

    wall_fill(const std::vector<std::string>& rows, int x, int y, bool window = false, int half = 0,
              bool contiguous = true)
        : walls(walls_from(rows)), out(zeroed(walls->width, walls->height))
    {
        // The fill is given the addresses of source, bound and filler, so all three are locals
        // that outlive the run.
        c_src_bitmap_byte source{walls.get(), walls->width, walls->height};
        bound_check_bitmap bound;
        c_fill_bitmap_obj filler{out.get()};
        c_seed_fill<c_src_bitmap_byte, bound_check_bitmap, c_fill_bitmap_obj> fill(&source, &bound, &filler,
                                                                                    walls->width, walls->height);
        fill.run(nullptr, x, y, window, half, contiguous);
        box = result_of(fill);
        stack_capacity = fill.stack.capacity();
    }
    // The result is tested before the wall, so a wall pixel filled by mistake shows as '*' and
    // makes the comparison with the expected rows fail instead of hiding behind '#'.
    std::vector<std::string> text() const
    {
        std::vector<std::string> rows;
        for (int y = 0; y < out->height; ++y) {
            std::string r;
            for (int x = 0; x < out->width; ++x)
                r += *out->pixel(x, y) == 255 ? '*' : *walls->pixel(x, y) ? '#' : '.';
            rows.push_back(r);
        }
        return rows;
    }
    int filled() const
    {
        int n = 0;
        for (int y = 0; y < out->height; ++y)
            for (int x = 0; x < out->width; ++x)
                n += *out->pixel(x, y) == 255;
        return n;
    }
};

} // namespace

// ---- Over a wall bitmap ------------------------------------------------------------------------

TEST(SeedFill, RegionsOfAWallBitmap)
{
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        int x, y;
        bool contiguous;
        std::vector<std::string> expected;
        bounds box;
    };
    // In the U, the seed at (4, 0) goes down column 4, along row 2, then up columns 2 and 0; row 3
    // is all wall, so bottom is 3. In the corner case (2, 2) and (3, 3) are both free but share
    // only a corner, so the lower block stays out. A seed on a wall leaves an empty box at the
    // seed, {2, 2, 1, 1}. The non-contiguous case takes columns 3 and 4 beyond the wall, and its
    // box includes the wall column as well.
    const Case cases[] = {
        {"a pocket behind walls is left alone",
         {"......", ".####.", ".#..#.", ".####.", "......"}, 0, 0, true,
         {"******", "*####*", "*#..#*", "*####*", "******"}, {0, 6, 0, 5}},
        {"regions touching only at a corner stay apart",
         {"...###", "...###", "...###", "###...", "###..."}, 1, 1, true,
         {"***###", "***###", "***###", "###...", "###..."}, {0, 3, 0, 3}},
        {"a U is filled through its bottom, across several spans",
         {".#.#.", ".#.#.", ".....", "#####"}, 4, 0, true,
         {"*#*#*", "*#*#*", "*****", "#####"}, {0, 5, 0, 3}},
        {"a seed on a wall selects nothing",
         {"..#..", "..#..", "..#.."}, 2, 1, true,
         {"..#..", "..#..", "..#.."}, {2, 2, 1, 1}},
        {"non-contiguous: every free pixel, bounds the window",
         {"..#..", "..#..", "..#.."}, 0, 0, false,
         {"**#**", "**#**", "**#**"}, {0, 5, 0, 3}},
    };
    for (const Case& c : cases) {
        wall_fill f(c.rows, c.x, c.y, false, 0, c.contiguous);
        EXPECT_EQ(f.text(), c.expected) << c.what;
        EXPECT_EQ(f.box.left, c.box.left) << c.what;
        EXPECT_EQ(f.box.right, c.box.right) << c.what;
        EXPECT_EQ(f.box.top, c.box.top) << c.what;
        EXPECT_EQ(f.box.bottom, c.box.bottom) << c.what;
    }
}

TEST(SeedFill, TheWindowKeepsTheSearchAroundTheSeed)
{
    // No walls, so only the window can stop the search. Its left edge 10 - 30 = -20 is cut to 0
    // and its right edge 10 + 30 = 40 is exclusive, which leaves 40 columns; the rows work out the
    // same way.
    const std::vector<std::string> free(100, std::string(100, '.'));
    for (bool contiguous : {true, false}) {
        wall_fill f(free, 10, 10, true, 30, contiguous);
        // Half size 30 around (10, 10): columns and rows 0 to 39.
        EXPECT_EQ(f.filled(), 40 * 40);
        EXPECT_EQ(*f.out->pixel(39, 39), 255);
        EXPECT_EQ(*f.out->pixel(40, 10), 0);
        EXPECT_EQ(*f.out->pixel(10, 40), 0);
        EXPECT_EQ(f.box.left, 0);
        EXPECT_EQ(f.box.right, 40);
        EXPECT_EQ(f.box.top, 0);
        EXPECT_EQ(f.box.bottom, 40);
    }
    // Non-contiguous: regions the seed cannot reach are taken too, within the window only.
    std::vector<std::string> split(100, std::string(100, '.'));
    // The wall runs through all 100 rows, so a connected search has no way round it.
    for (auto& r : split)
        r[20] = '#';
    // (30, 5) lies beyond the wall but inside columns 0 to 39, so it is taken; (45, 5) is just as
    // free but outside the window. The contiguous run below must miss (30, 5) too.
    wall_fill nc(split, 10, 10, true, 30, false);
    EXPECT_EQ(*nc.out->pixel(30, 5), 255);
    EXPECT_EQ(*nc.out->pixel(45, 5), 0);
    wall_fill c(split, 10, 10, true, 30, true);
    EXPECT_EQ(*c.out->pixel(30, 5), 0);
}

TEST(SeedFill, EveryRegionPixelIsHandedOverOnce)
{
    // A maze of walls: spans meet from above and below and are popped after being filled.
    std::vector<std::string> rows;
    // Rows 3, 9, 15 and so on are solid except at columns 5, 18, 31, 44 and 57, which forces the
    // search through narrow gaps. The first term scatters single walls and can close a gap: at (5,
    // 3), 35 + 9 = 44 is a multiple of 11. It also makes (0, 0) a wall, which is why the seed is
    // (1, 0).
    for (int y = 0; y < 40; ++y) {
        std::string r;
        for (int x = 0; x < 60; ++x)
            r += ((x * 7 + y * 3) % 11 == 0 || (y % 6 == 3 && x % 13 != 5)) ? '#' : '.';
        rows.push_back(r);
    }
    auto walls = walls_from(rows);
    // The same engine with the bitmap filler says which pixels belong to the region; the counting
    // run then has to deliver exactly those, once each.
    wall_fill reference(rows, 1, 0);
    c_src_bitmap_byte source{walls.get(), 60, 40};
    bound_check_bitmap bound;
    counting_filler counter(60, 40);
    c_seed_fill<c_src_bitmap_byte, bound_check_bitmap, counting_filler> fill(&source, &bound, &counter, 60, 40);
    fill.run(nullptr, 1, 0, 0, 0, 1);
    int region = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            const bool in = *reference.out->pixel(x, y) == 255;
            region += in;
            EXPECT_EQ(counter.at(x, y), in ? 1 : 0) << x << "," << y;
        }
    // Guards against an empty pass: if both runs filled nothing, all the counts above would agree
    // at 0.
    EXPECT_GT(region, 300);
}

TEST(SeedFill, WideRandomRegionsMatchAPlainFloodFill)
{
    // Runs that cross 64-column words and windows whose edges fall inside a word, against a
    // queue flood fill over the same walls; every region pixel handed over once.
    struct Case {
        int density; // walls per 100 pixels
        bool window;
        int x, y, half;
    };
    // The third case's window covers columns 80 to 219 and the fourth's columns 0 to 67, so edges
    // at 80, 220 and 68 are not multiples of 64. Vertically the third is cut to the full height, 0
    // to 89, and the fourth to rows 19 to 89.
    const Case cases[] = {{8, false, 150, 45, 0}, {35, false, 150, 45, 0}, {12, true, 150, 45, 70}, {20, true, 7, 80, 61}};
    const int w = 300, h = 90;
    for (const Case& c : cases) {
        // The generator's seed depends only on the case, for example 8 * 1000 + 150 = 8150, so a
        // failing case gets the same walls on the next run.
        std::mt19937 rng(static_cast<unsigned>(c.density * 1000 + c.x));
        auto walls = zeroed(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                *walls->pixel(x, y) = static_cast<int>(rng() % 100) < c.density ? 255 : 0;
        *walls->pixel(c.x, c.y) = 0;
        // The window is half-open and clamped to the bitmap. The seed pixel was cleared just
        // above, so it is free whatever the random walls were.
        const int l = c.window ? std::max(0, c.x - c.half) : 0, r = c.window ? std::min(w, c.x + c.half) : w;
        const int t = c.window ? std::max(0, c.y - c.half) : 0, b = c.window ? std::min(h, c.y + c.half) : h;
        // Holds 1 for a region pixel and 0 otherwise, so it can be compared directly with the
        // handover counts.
        std::vector<char> in(static_cast<std::size_t>(w) * h, 0);
        std::deque<std::pair<int, int>> queue{{c.x, c.y}};
        // Pixels are marked when queued, not when taken out, so none enters the queue twice.
        in[static_cast<std::size_t>(c.y) * w + c.x] = 1;
        // The box starts as the seed pixel alone, with right and bottom one past it, to match the
        // engine's exclusive bounds.
        int left = c.x, right = c.x + 1, top = c.y, bottom = c.y + 1;
        while (!queue.empty()) {
            const auto [px, py] = queue.front();
            queue.pop_front();
            left = std::min(left, px), right = std::max(right, px + 1);
            top = std::min(top, py), bottom = std::max(bottom, py + 1);
            // Four neighbours, no diagonals: the connectivity the wall bitmap cases expect of the
            // engine.
            const int next[4][2] = {{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}};
            for (const auto& n : next) {
                // Has to come before the lookup, because n may lie outside the grid and would
                // index another row or run past the array.
                if (n[0] < l || n[0] >= r || n[1] < t || n[1] >= b)
                    continue;
                char& seen = in[static_cast<std::size_t>(n[1]) * w + n[0]];
                if (!seen && *walls->pixel(n[0], n[1]) == 0) {
                    seen = 1;
                    queue.push_back({n[0], n[1]});
                }
            }
        }
        c_src_bitmap_byte source{walls.get(), w, h};
        bound_check_bitmap bound;
        counting_filler counter(w, h);
        c_seed_fill<c_src_bitmap_byte, bound_check_bitmap, counting_filler> fill(&source, &bound, &counter, w, h);
        fill.run(nullptr, c.x, c.y, c.window, c.half, 1);
        // Mismatches are summed so that a broken fill reports one number per case instead of up to
        // 27,000 failures. A missed pixel, an extra one and a double handover each add 1.
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                wrong += counter.at(x, y) != in[static_cast<std::size_t>(y) * w + x];
        EXPECT_EQ(wrong, 0) << c.density << " " << c.window;
        EXPECT_EQ(fill.result_left, left) << c.density << " " << c.window;
        EXPECT_EQ(fill.result_right, right) << c.density << " " << c.window;
        EXPECT_EQ(fill.result_top, top) << c.density << " " << c.window;
        EXPECT_EQ(fill.result_bottom, bottom) << c.density << " " << c.window;
    }
}

TEST(SeedFill, MoreThanTenThousandPendingSpansFillCompletely)
{
    // A comb: 15,000 teeth above one open row; filling the row pushes every tooth at once.
    const int teeth = 15000, w = 2 * teeth, h = 4;
    // Odd columns of the top three rows become walls, leaving 15,000 one-pixel teeth, each 3 high,
    // that join only through the bottom row. A complete fill is therefore 30,000 + 15,000 * 3 =
    // 75,000 pixels.
    std::vector<std::string> rows(h, std::string(static_cast<std::size_t>(w), '.'));
    for (int y = 0; y < h - 1; ++y)
        for (int x = 1; x < w; x += 2)
            rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = '#';
    wall_fill f(rows, 0, h - 1);
    EXPECT_EQ(f.filled(), w + teeth * (h - 1));
    // Shows that the stack really grew during this fill; without that, the refused growth below
    // would test nothing.
    EXPECT_GT(f.stack_capacity, seed_fill_stack::FIRST_CAPACITY);

    // When the stack cannot grow, the spans beyond it are dropped with a note; nothing breaks.
    std::vector<std::string> lines;
    // The hook holds a reference to lines, so it is removed below before lines goes out of scope.
    platform::set_debug_output_hook([&](const std::string& s) { lines.push_back(s); });
    // The flag is static and affects every stack, so it is on for this one fill only and cleared
    // before anything else runs.
    seed_fill_stack::refuse_growth = true;
    wall_fill short_of_memory(rows, 0, h - 1);
    seed_fill_stack::refuse_growth = false;
    platform::set_debug_output_hook(nullptr);
    EXPECT_LT(short_of_memory.filled(), f.filled());
    // The open row must still be complete, all 30,000 pixels; only teeth may be missing.
    EXPECT_GE(short_of_memory.filled(), w);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "memory alloc error\n");
}

// ---- Over the composite --------------------------------------------------------------------------

TEST(SeedFill, CompositeToleranceZeroTakesExactlyTheFlatArea)
{
    // A 6 x 4 picture in a framed display bitmap; a neighbour differs by 1 in one channel.
    c_dib24 dib;
    // Three columns and rows more than the picture. The source gets the picture's origin as (1,
    // 1), so picture pixel (3, 2) is bitmap pixel (4, 3), the one changed below.
    ASSERT_TRUE(dib.create(6 + 3, 4 + 3));
    dib.fill(10, 20, 30);
    struct Case {
        int channel; // of blue, green, red
        int delta;
        int tolerance;
        int expected;
    };
    // The changed pixel is surrounded by others that stay connected without it, so rejecting it
    // costs exactly one of the 24. A difference of 1 is rejected at tolerance 0 and accepted at 1;
    // a difference of 2 is rejected at tolerance 1.
    const Case cases[] = {
        {0, 1, 0, 23}, {1, -1, 0, 23}, {2, 1, 0, 23}, {2, 1, 1, 24}, {0, -2, 1, 23},
    };
    for (const Case& c : cases) {
        // Undoes the previous case's change, which would otherwise remain in the picture.
        dib.fill(10, 20, 30);
        dib.pixel(1 + 3, 1 + 2)[c.channel] = static_cast<unsigned char>(dib.pixel(1 + 3, 1 + 2)[c.channel] + c.delta);
        c_src_dib24 source{&dib, 6, 4, 1, 1};
        auto bound = make_dib24_range(Rgb(10, 20, 30), c.tolerance);
        auto out = zeroed(6, 4);
        c_fill_bitmap_obj filler{out.get()};
        c_seed_fill<c_src_dib24, c_src_dib24::bound_check_col_range, c_fill_bitmap_obj> fill(&source, &bound, &filler,
                                                                                              6, 4);
        fill.run(nullptr, 0, 0, 0, 0, 1);
        int n = 0;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                n += *out->pixel(x, y) == 255;
        EXPECT_EQ(n, c.expected) << c.channel << " " << c.delta << " " << c.tolerance;
        EXPECT_EQ(*out->pixel(3, 2), c.expected == 24 ? 255 : 0);
    }
}

TEST(SeedFill, CompositeTestAnswersManyPixelsAsItAnswersOne)
{
    // accepted_bits against is_out, pixel by pixel, for counts that end inside and at the
    // 16-pixel groups, for byte ranges and for ranges past a byte.
    std::mt19937 rng(11);
    std::vector<unsigned char> pixels(64 * 3);
    for (auto& v : pixels)
        v = static_cast<unsigned char>(100 + rng() % 60);
    // The random bytes run from 100 to 159. The first range splits them, the second takes none
    // because no byte is 0 or 255, and the third takes all. In the last one the first channel
    // always passes, so the other two decide.
    c_src_dib24::bound_check_col_range ranges[] = {
        make_dib24_range(Rgb(130, 120, 110), 10),
        make_dib24_range(Rgb(255, 0, 128), 0),
        make_dib24_range(Rgb(128, 128, 128), 255),
        {{{-5, 300}, {110, 140}, {0, 125}}},
    };
    for (const auto& range : ranges)
        for (int n : {1, 15, 16, 17, 48, 63, 64}) {
            // The buffer always holds 64 pixels, whatever n is. The check therefore runs over all
            // 64 bits: those from n upwards must be 0 even where the pixel behind them would be
            // accepted.
            const std::uint64_t bits = range.accepted_bits(pixels.data(), n);
            for (int k = 0; k < 64; ++k)
                EXPECT_EQ((bits >> k) & 1, k < n && !range.is_out(pixels.data() + 3 * k)) << n << " " << k;
        }
}

// ---- Over the working canvas ---------------------------------------------------------------

namespace {

// A working-canvas pixel from bytes.
void set_canvas(be_bitmap& b, int x, int y, int blue, int green, int red, int alpha)
{
    // A pixel is four 16-bit values with the byte in the upper half, so 200 is stored as 51200.
    // With alpha 0 the colour arguments are ignored and the three colour values become 65535.
    std::uint16_t* p = b.pixel(x, y);
    p[PAPER_ALPHA] = static_cast<std::uint16_t>(alpha << 8);
    if (alpha == 0) {
        p[1] = p[2] = p[3] = 65535;
    } else {
        p[1] = static_cast<std::uint16_t>(blue << 8);
        p[2] = static_cast<std::uint16_t>(green << 8);
        p[3] = static_cast<std::uint16_t>(red << 8);
    }
}

// The seed colour is passed in as red, green, blue, alpha, not read from the canvas, so the caller
// must keep it in step with the pixel at (x, y). The result is cleared first because callers reuse
// the same mask between fills.
int canvas_fill(be_bitmap& b, int x, int y, const unsigned char* seed_rgba, int tolerance, mask* out)
{
    out->fill_rect(0, 0, out->width, out->height, 0);
    c_src_color_bitmap source{&b, b.width, b.height, 0, 0};
    auto bound = make_color_range(color16(seed_rgba), tolerance);
    c_fill_bitmap_obj filler{out};
    c_seed_fill<c_src_color_bitmap, c_src_color_bitmap::bound_check_col_range, c_fill_bitmap_obj> fill(
        &source, &bound, &filler, b.width, b.height);
    fill.run(nullptr, x, y, 0, 0, 1);
    int n = 0;
    for (int j = 0; j < out->height; ++j)
        for (int i = 0; i < out->width; ++i)
            n += *out->pixel(i, j) == 255;
    return n;
}

} // namespace

TEST(SeedFill, WorkingCanvasAlphaTakesPart)
{
    be_bitmap b(8, 3);
    auto out = zeroed(8, 3);
    // Opaque red, with one transparent column at x = 4.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 8; ++x)
            set_canvas(b, x, y, 0, 0, 200, x == 4 ? 0 : 255);
    const unsigned char red[4] = {200, 0, 0, 255};
    // Columns 0 to 3 over three rows give 12. Columns 5 to 7 have the same red but lie behind the
    // transparent column.
    EXPECT_EQ(canvas_fill(b, 0, 0, red, 255, out.get()), 12); // even the widest tolerance stops
    EXPECT_EQ(*out->pixel(4, 1), 0);

    // A transparent seed takes every pixel of alpha up to tolerance x 256, whatever its colour.
    for (int x = 0; x < 8; ++x) {
        // Alpha 10 is stored as 2560, exactly 10 * 256, and is still taken; 11 is stored as 2816
        // and is not. The varying blue shows that colour plays no part.
        set_canvas(b, x, 0, 7 * x, 90, 3, x < 6 ? 10 : 11);
        set_canvas(b, x, 1, 0, 0, 0, 0);
        set_canvas(b, x, 2, 250, 250, 250, 200);
    }
    const unsigned char clear[4] = {255, 255, 255, 0};
    // Row 1 is fully transparent and gives 8, row 0 adds its first 6 pixels, and row 2 with alpha
    // 200 adds none.
    EXPECT_EQ(canvas_fill(b, 0, 1, clear, 10, out.get()), 8 + 6);
    EXPECT_EQ(*out->pixel(5, 0), 255);
    EXPECT_EQ(*out->pixel(6, 0), 0);
}

TEST(SeedFill, WorkingCanvasComparesTheEditionsChannels)
{
    // Values 2 and 3 of a pixel are green and red in colour, unused in grayscale.
    be_bitmap b(4, 1);
    for (int x = 0; x < 4; ++x)
        set_canvas(b, x, 0, 100, 100, 100, 255);
    // Pixel 2 differs only in green and pixel 3 only in red. Colour stops after pixels 0 and 1,
    // while grayscale ignores both changes and takes all 4.
    b.pixel(2, 0)[PAPER_GREEN] = 5 << 8;
    b.pixel(3, 0)[PAPER_RED] = 250 << 8;
    const unsigned char grey[4] = {100, 100, 100, 255};
    auto out = zeroed(4, 1);
    EXPECT_EQ(canvas_fill(b, 0, 0, grey, 0, out.get()), QV_GRAY ? 4 : 2);
    // Pixel 1 separates the seed from the rest of the single row, so once it is rejected only the
    // seed remains, even in grayscale.
    b.pixel(1, 0)[1] = 101 << 8; // grey (colour: blue) one level off stops both editions
    EXPECT_EQ(canvas_fill(b, 0, 0, grey, 0, out.get()), 1);
}

// ---- The selection filler ------------------------------------------------------------------

TEST(SeedFill, SelectionFillerSavesEachTouchedTileOnce)
{
    seltest::Doc doc(200, 150);
    doc.set(199, 149, 77); // a selection byte the region does not reach
    // Walls: the region is a thick L through tiles (0, 0), (1, 0), (1, 1) and (1, 2).
    auto walls = std::make_unique<mask>(200, 150);
    walls->fill_rect(0, 0, 200, 150, 255);
    walls->fill_rect(10, 10, 110, 20, 0);
    walls->fill_rect(100, 10, 20, 140, 0);
    // Taken after the 77 is set, so the undo check at the end covers that byte too.
    const std::vector<unsigned char> before = doc.mask_bytes();
    const int steps = static_cast<int>(doc.pic.history.undo_stack.size());
    {
        c_edit_scope edit(&doc.pic, seltest::fake_view(), 7);
        c_src_bitmap_byte source{walls.get(), 200, 150};
        bound_check_bitmap bound;
        c_fill_select_obj filler{255, &doc.pic, doc.sel()};
        c_seed_fill<c_src_bitmap_byte, bound_check_bitmap, c_fill_select_obj> fill(&source, &bound, &filler, 200, 150);
        fill.run(nullptr, 15, 15, 0, 0, 1);
        edit.end();
    }
    EXPECT_TRUE(doc.pic.has_selection);
    // The horizontal bar is 110 x 20. The upright adds only rows 30 to 149, 20 x 120, because its
    // first 20 rows lie within the bar: 2200 + 2400 = 4600.
    EXPECT_EQ(doc.count(255), 110 * 20 + 20 * 120);
    EXPECT_EQ(doc.at(199, 149), 77);
    // An assertion that ends the test, since the lines below read the newest step and then undo
    // it.
    ASSERT_EQ(static_cast<int>(doc.pic.history.undo_stack.size()), steps + 1);
    const std::vector<std::pair<int, int>> tiles{{0, 0}, {1, 0}, {1, 1}, {1, 2}};
    // The vectors are compared whole, so an extra tile, a repeated one or another order fails.
    // Tile (1, 0) is crossed by both the bar and the upright and must still appear once.
    EXPECT_EQ(doc.saved(doc.top_select()), tiles);
    doc.pic.undo();
    EXPECT_EQ(doc.mask_bytes(), before);
}
