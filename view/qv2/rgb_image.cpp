/*
 * Owns the QImage behind each renderer buffer and plots lines and cubic curves straight into its
 * bytes. Size queries and pixel addresses all go through the null test, so a failed allocation
 * reads as an empty image. Both drawing routines clip before they plot, because plotting itself
 * checks nothing.
 */
#include "view/qv2/rgb_image.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <utility>

namespace qv2 {

// Defaulted here, where QImage is a complete type, as destroying the unique_ptr requires.
ImageImpl::ImageImpl() = default;
ImageImpl::~ImageImpl() = default;

void ImageImpl::create(int w, int h)
{
    // Frees the old pixels first, so that both images never occupy memory together.
    image.reset();
    // A size Qt refuses leaves a null QImage, which every user checks.
    image = std::make_unique<QImage>(std::max(w, 0), std::max(h, 0), QImage::Format_RGB888);
    bytes_per_pixel = 3;
}

RgbImage::RgbImage(int w, int h)
{
    impl_->create(w, h);
}

bool RgbImage::is_null() const
{
    return !impl_->image || impl_->image->isNull();
}

int RgbImage::width() const
{
    return is_null() ? 0 : impl_->image->width();
}

int RgbImage::height() const
{
    return is_null() ? 0 : impl_->image->height();
}

int RgbImage::bytes_per_line() const
{
    return is_null() ? 0 : impl_->image->bytesPerLine();
}

unsigned char* RgbImage::pixel(int x, int y) const
{
    if (is_null())
        return nullptr;
    // Qt pads rows to four-byte boundaries, so the row start must come from scanLine, not from 3 *
    // width * y.
    return impl_->image->scanLine(y) + 3 * static_cast<std::ptrdiff_t>(x);
}

QImage& RgbImage::qimage() const
{
    return *impl_->image;
}

void RgbImage::plot(int x, int y, paint::Rgb colour)
{
    unsigned char* p = pixel(x, y);
    p[0] = colour.r;
    p[1] = colour.g;
    p[2] = colour.b;
}

void RgbImage::draw_line(double x0, double y0, double x1, double y1, paint::Rgb colour, int step)
{
    if (is_null() || step < 1)
        return;
    const bool along_x = std::fabs(x1 - x0) > std::fabs(y1 - y0);
    double a0 = along_x ? x0 : y0, a1 = along_x ? x1 : y1;
    double b0 = along_x ? y0 : x0, b1 = along_x ? y1 : x1;
    // Walking upwards means the end left out is the one with the larger major coordinate,
    // whichever was passed first.
    if (a1 < a0) {
        std::swap(a0, a1);
        std::swap(b0, b1);
    }
    if (a0 == a1 || !std::isfinite(a0) || !std::isfinite(a1) || !std::isfinite(b0) || !std::isfinite(b1))
        return;
    const int major_extent = along_x ? width() : height();
    const int minor_extent = along_x ? height() : width();
    const double end = std::min(a1, static_cast<double>(major_extent));
    const double slope = (b1 - b0) / (a1 - a0);
    double minor = b0;
    // Enters at the image's edge: from (-4, 0) to (8, 6) the slope is 0.5, so plotting starts at
    // (0, 2).
    if (a0 < 0) {
        minor += -a0 * slope;
        a0 = 0;
    }
    for (double a = std::trunc(a0); a < std::trunc(end); a += step) {
        // Tested before the cast, which would turn -0.5 into 0.
        if (minor >= 0 && minor < minor_extent) {
            const int ia = static_cast<int>(a), ib = static_cast<int>(minor);
            if (along_x)
                plot(ia, ib, colour);
            else
                plot(ib, ia, colour);
        }
        minor += slope * step;
    }
}

namespace {

c_dpoint mid(c_dpoint a, c_dpoint b)
{
    return c_dpoint((a.x + b.x) / 2, (a.y + b.y) / 2);
}

} // namespace

void RgbImage::draw_bezier(c_dpoint p0, c_dpoint p1, c_dpoint p2, c_dpoint p3, paint::Rgb colour)
{
    if (is_null())
        return;
    const double W = width(), H = height();
    const c_dpoint p[4] = {p0, p1, p2, p3};
    const auto all = [&](auto test) { return std::all_of(std::begin(p), std::end(p), test); };
    // A cubic stays within the hull of its control points, so four points beyond one side draw
    // nothing; this also prunes the recursion.
    if (all([](c_dpoint q) { return q.x < 0; }) || all([](c_dpoint q) { return q.y < 0; }) ||
        all([W](c_dpoint q) { return q.x > W; }) || all([H](c_dpoint q) { return q.y > H; }))
        return;
    // A curve with a coordinate that is not finite never gets within a pixel.
    if (!all([](c_dpoint q) { return std::isfinite(q.x) && std::isfinite(q.y); }))
        return;
    if (std::fabs(p3.x - p0.x) < 1 && std::fabs(p3.y - p0.y) < 1) {
        if (p0.x >= 0 && p0.x < W && p0.y >= 0 && p0.y < H)
            plot(static_cast<int>(p0.x), static_cast<int>(p0.y), colour);
        return;
    }
    // De Casteljau's halving: x values 0, 0, 8, 8 give 0, 4, 8, then 2, 6, then 4, the point both
    // halves share.
    const c_dpoint q0 = mid(p0, p1), q1 = mid(p1, p2), q2 = mid(p2, p3);
    const c_dpoint r0 = mid(q0, q1), r1 = mid(q1, q2);
    const c_dpoint m = mid(r0, r1);
    draw_bezier(p0, q0, r0, m, colour);
    draw_bezier(m, r1, q2, p3, colour);
}

} // namespace qv2
