// Tip bitmaps and the tip factory: the cache built for a source, per-dab resampling with
// sub-pixel offsets, rotation, and the requests that must give no tip.
#include "brush/bitmap_factory.h"

#include "foundation/dib.h"
#include "raster/tile_mgr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

using namespace paint;

namespace {

BrushBitmap* filled(int n, int value)
{
    BrushBitmap* b = new BrushBitmap(n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            *b->at(x, y) = static_cast<std::uint16_t>(value);
    return b;
}

std::set<int> cached_sizes(const BrushBitmap_factory& f)
{
    std::set<int> sizes;
    for (int i = 0; i < f.cache_size(); ++i)
        if (BrushBitmap* b = f.entry(i)) {
            EXPECT_EQ(b->size, i);
            sizes.insert(i);
        }
    return sizes;
}

} // namespace

TEST(BrushBitmap, FromPictureTakesTheTopLeftSquareAndInvertsBlue)
{
    c_dib24 picture;
    ASSERT_TRUE(picture.create(30, 20));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) {
            unsigned char* p = picture.pixel(x, y);
            p[0] = static_cast<unsigned char>(x * 8 + y); // blue
            p[1] = 7;
            p[2] = 9;
        }
    std::unique_ptr<BrushBitmap> tip(BrushBitmap::from_picture(picture));
    ASSERT_EQ(tip->size, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(*tip->at(x, y), 255 - (x * 8 + y)) << x << "," << y;
    for (int i = -1; i <= 20; ++i) {
        EXPECT_EQ(*tip->at(i, -1), 0);
        EXPECT_EQ(*tip->at(i, 20), 0);
        EXPECT_EQ(*tip->at(-1, i), 0);
        EXPECT_EQ(*tip->at(20, i), 0);
    }
    EXPECT_THROW(BrushBitmap(-1), qv_bad_alloc);
}

TEST(BitmapFactory, A400SourceCachesTheHalvingChainsAndSettingItAgainKeepsThem)
{
    std::unique_ptr<BrushBitmap> src(filled(400, 255));
    BrushBitmap_factory f;
    ASSERT_EQ(f.cache_size(), 602);
    f.set_src_bitmap(src.get());
    const std::set<int> want = {400, 320, 240, 200, 160, 120, 100, 80, 60, 50, 40,
                                30,  25,  20,  15,  12,  10,  7,   6,  5,  3};
    EXPECT_EQ(cached_sizes(f), want);
    std::vector<BrushBitmap*> before;
    for (int i = 0; i < f.cache_size(); ++i)
        before.push_back(f.entry(i));
    f.set_src_bitmap(src.get());
    for (int i = 0; i < f.cache_size(); ++i)
        ASSERT_EQ(f.entry(i), before[i]) << i;
    // A uniform source stays uniform through halving and resampling, to the far edges.
    for (int n : want)
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(*f.entry(n)->at(i, n / 2), 255) << n << " column " << i;
            ASSERT_EQ(*f.entry(n)->at(n / 2, i), 255) << n << " row " << i;
        }
}

namespace {

// The length of [a0, a1) inside [b0, b1).
double overlap(double a0, double a1, double b0, double b1)
{
    const double lo = std::max(a0, b0), hi = std::min(a1, b1);
    return hi > lo ? hi - lo : 0;
}

// The mean of the source over what output pixel (x, y) of a t x t image covers, each source
// pixel weighted by the area it shares with that square.
double box_mean(const BrushBitmap& src, int t, int x, int y)
{
    const double k = static_cast<double>(src.size) / t;
    double sum = 0;
    for (int j = static_cast<int>(y * k); j < src.size && j < (y + 1) * k; ++j)
        for (int i = static_cast<int>(x * k); i < src.size && i < (x + 1) * k; ++i)
            sum += *src.at(i, j) * overlap(i, i + 1, x * k, (x + 1) * k) * overlap(j, j + 1, y * k, (y + 1) * k);
    return sum / (k * k);
}

} // namespace

TEST(BitmapFactory, CachedTipsCoverTheSourceToItsLastColumnAndRow)
{
    // Source side, tip side, and how far from the exact box mean a cached tip may be (each
    // halving truncates once more; -1: the cached tip is reached through a long chain and
    // only its uniform case is checked).
    struct Case {
        int source, tip, off;
    };
    const Case cases[] = {
        {400, 320, 1}, {400, 160, 2}, {400, 200, 0}, {100, 50, 0}, {333, 166, 1},
        {401, 200, 1}, {400, 61, -1}, {400, 1, -1},  {1, 1, 0},    {10, 73, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.source) + " to " + std::to_string(c.tip));
        // Full paint, and a ramp rising to the right and downwards.
        std::unique_ptr<BrushBitmap> full(filled(c.source, 255));
        std::unique_ptr<BrushBitmap> ramp(new BrushBitmap(c.source));
        for (int y = 0; y < c.source; ++y)
            for (int x = 0; x < c.source; ++x)
                *ramp->at(x, y) = static_cast<std::uint16_t>(c.source == 1 ? 255 : (x + y) * 255 / (2 * c.source - 2));
        for (BrushBitmap* src : {full.get(), ramp.get()}) {
            const bool uniform = src == full.get();
            BrushBitmap_factory f;
            f.set_src_bitmap(src);
            f.ensure_size(c.tip);
            const BrushBitmap* cached = f.entry(c.tip);
            ASSERT_NE(cached, nullptr);
            ASSERT_EQ(cached->size, c.tip);
            for (int y = 0; y < c.tip; ++y)
                for (int x = 0; x < c.tip; ++x) {
                    const int want = uniform ? 255 : static_cast<int>(box_mean(*src, c.tip, x, y) + 1e-9);
                    if (!uniform && c.off < 0)
                        continue;
                    ASSERT_LE(std::abs(*cached->at(x, y) - want), uniform ? 0 : c.off) << "cached " << x << "," << y;
                }
        }
    }
}

TEST(BitmapFactory, LargeRequestsBuildFromTheFirstEntryOf1Point2TimesTheirSize)
{
    std::unique_ptr<BrushBitmap> src(filled(400, 255));
    BrushBitmap_factory f;
    f.set_src_bitmap(src.get());
    ASSERT_EQ(f.entry(61), nullptr);
    // Mark entry 80, the first cached entry of 73 or more: 61 must be made from it, and 60
    // resampled from it for every dab.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
            *f.entry(80)->at(x, y) = 100;
    BrushBitmap* tip = f.tip_for_size(61, 0.3, 0.7);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip, f.entry(61));
    EXPECT_EQ(*tip->at(30, 30), 100);
    BrushBitmap* small = f.tip_for_size(60, 0.5, 0.5);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small, f.scratch);
    EXPECT_EQ(small->size, 61);
    EXPECT_EQ(*small->at(30, 30), 100);
    EXPECT_EQ(*small->at(0, 30), 50); // half a pixel of the 100
    // At or above the cache size there is no tip, never an entry out of range.
    EXPECT_EQ(f.tip_for_size(602, 0, 0), nullptr);
    EXPECT_EQ(f.tip_for_size(5000, 0, 0), nullptr);
    EXPECT_EQ(f.entry(602), nullptr);
    f.ensure_size(700);
    EXPECT_EQ(f.cache_size(), 602);
}

TEST(BitmapFactory, ResamplingSpreadsEachSourcePixelOverTheOutputItCovers)
{
    std::unique_ptr<BrushBitmap> full(filled(100, 255));
    BrushBitmap_factory f;
    f.set_override_bitmap(full.get(), 3);
    std::unique_ptr<BrushBitmap> half(f.scaled(50, 0, 0, nullptr));
    ASSERT_NE(half, nullptr);
    ASSERT_EQ(half->size, 50);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ(*half->at(x, y), 255);

    std::unique_ptr<BrushBitmap> shifted(f.scaled(50, 0.5, 0, nullptr));
    ASSERT_NE(shifted, nullptr);
    ASSERT_EQ(shifted->size, 51);
    for (int y = 0; y < 50; ++y) {
        EXPECT_EQ(*shifted->at(0, y), 127) << y;
        EXPECT_EQ(*shifted->at(25, y), 255) << y;
        EXPECT_EQ(*shifted->at(50, y), 127) << y;
    }
    for (int x = 0; x < 51; ++x)
        EXPECT_EQ(*shifted->at(x, 50), 0) << x;
    // The third use ends the override.
    std::unique_ptr<BrushBitmap> third(f.scaled(10, 0, 0, nullptr));
    EXPECT_EQ(f.override_bitmap, nullptr);

    // Offsets: 1 is valid, 1.01 and negatives are not; nor are diameters past the maximum.
    std::unique_ptr<BrushBitmap> src(filled(400, 255));
    f.set_src_bitmap(src.get());
    std::unique_ptr<BrushBitmap> at1(f.scaled(20, 1, 1, nullptr));
    EXPECT_NE(at1, nullptr);
    EXPECT_EQ(f.scaled(20, 1.01, 0, nullptr), nullptr);
    EXPECT_EQ(f.scaled(20, 0, -0.01, nullptr), nullptr);
    EXPECT_EQ(f.scaled(-1, 0, 0, nullptr), nullptr);
    EXPECT_EQ(f.scaled(601, 0, 0, nullptr), nullptr);
}

TEST(BitmapFactory, EnlargingFromASmallSourceStaysAtOrBelow255)
{
    std::unique_ptr<BrushBitmap> tiny(filled(10, 255));
    BrushBitmap_factory f;
    f.set_src_bitmap(tiny.get());
    for (double fx : {0.0, 0.3, 0.77}) {
        BrushBitmap* tip = f.tip_for_size(47, fx, 0.5);
        ASSERT_NE(tip, nullptr);
        int top = 0;
        for (int y = 0; y < tip->size; ++y)
            for (int x = 0; x < tip->size; ++x)
                top = std::max<int>(top, *tip->at(x, y));
        EXPECT_EQ(top, 255) << fx;
    }
    BrushBitmap* big = f.tip_for_size(300, 0, 0);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(*big->at(150, 150), 255);
}

TEST(BitmapFactory, AnEmptySourceGivesNoTip)
{
    std::unique_ptr<BrushBitmap> empty(new BrushBitmap(0));
    BrushBitmap_factory f;
    f.set_src_bitmap(empty.get());
    EXPECT_EQ(f.tip_for_size(20, 0, 0), nullptr);
    EXPECT_EQ(f.tip_for_size(100, 0, 0), nullptr);
    int margin = -1;
    EXPECT_EQ(f.rotated(20, 0, 0, 0.5, f.scratch, &margin), nullptr);
}

TEST(BitmapFactory, RotationMarginsAndTheBilinearBound)
{
    EXPECT_EQ(rotation_margin(100, 0), 0);
    for (double a : {10.0, 57.0, 100.0, 400.0})
        EXPECT_EQ(rotation_margin(a, M_PI / 4), static_cast<int>(std::ceil(a * (std::sqrt(2.0) - 1) / 2))) << a;

    std::unique_ptr<BrushBitmap> src(filled(400, 255));
    BrushBitmap_factory f;
    f.set_src_bitmap(src.get());
    int margin = -1;
    BrushBitmap* tip = f.rotated(100, 0, 0, 0, f.scratch, &margin);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(margin, 0);
    EXPECT_EQ(tip->size, 103);
    for (double angle = 0; angle < 2 * M_PI; angle += 0.37) {
        tip = f.rotated(77.5, 0.25, 0.6, angle, f.scratch, &margin);
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->size, 80 + 2 * margin);
        int top = 0;
        for (int y = 0; y < tip->size; ++y)
            for (int x = 0; x < tip->size; ++x)
                top = std::max<int>(top, *tip->at(x, y));
        EXPECT_LE(top, 253) << angle;
        EXPECT_GE(top, 250) << angle;
        // The centre is painted; once the square has grown, its corners are not.
        EXPECT_GE(*tip->at(tip->size / 2, tip->size / 2), 250);
        if (margin >= 2) {
            EXPECT_EQ(*tip->at(0, 0), 0) << angle;
        }
    }
    // Without any source there is no rotated tip.
    BrushBitmap_factory bare;
    EXPECT_EQ(bare.rotated(30, 0, 0, 1, bare.scratch, &margin), nullptr);
}

TEST(BitmapFactory, AnOverrideServesTheNextRequestsOnlyAndNotTheCache)
{
    std::unique_ptr<BrushBitmap> src(filled(400, 255));
    std::unique_ptr<BrushBitmap> letter(filled(50, 90));
    BrushBitmap_factory f;
    f.set_override_bitmap(letter.get(), 2);
    // Building the cache for a new source leaves the override to the dabs.
    f.set_src_bitmap(src.get());
    EXPECT_EQ(*f.entry(200)->at(100, 100), 255);
    EXPECT_EQ(f.override_uses, 2);
    // Large dabs too take the override, resampled into the scratch.
    BrushBitmap* big = f.tip_for_size(100, 0, 0);
    ASSERT_EQ(big, f.scratch);
    EXPECT_EQ(*big->at(50, 50), 90);
    EXPECT_EQ(*f.tip_for_size(20, 0, 0)->at(10, 10), 90);
    EXPECT_EQ(f.override_bitmap, nullptr);
    EXPECT_EQ(*f.tip_for_size(20, 0, 0)->at(10, 10), 255);
    EXPECT_EQ(f.tip_for_size(100, 0, 0), f.entry(100));
}
