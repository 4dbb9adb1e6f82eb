// The renderer's pixel buffers: a QImage in Qt's RGB888 format (three bytes a pixel, red, green,
// blue, rows from the top) with the line and curve plotting the overlay path uses.
//
// An image Qt cannot allocate (too large) stays null: width, height and bytes per line are 0
// and `pixel` answers none, and the renderer then treats the buffer as missing.
#pragma once

#include "foundation/points.h"
#include "foundation/rgb.h"

#include <memory>

class QImage;

namespace qv2 {

class ImageImpl {
public:
    ImageImpl();
    ~ImageImpl();
    ImageImpl(const ImageImpl&) = delete;
    ImageImpl& operator=(const ImageImpl&) = delete;

    // Replaces the QImage by a new w x h RGB888 one (null when Qt cannot allocate it).
    void create(int w, int h);

    int bytes_per_pixel = 0;
    std::unique_ptr<QImage> image;
};

class Image {
public:
    Image() : impl_(std::make_unique<ImageImpl>()) {}
    virtual ~Image() = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    ImageImpl* impl() const { return impl_.get(); }

protected:
    std::unique_ptr<ImageImpl> impl_;
};

class RgbImage : public Image {
public:
    RgbImage(int w, int h);

    // True when there are no pixels (Qt could not allocate them, or a size of 0).
    bool is_null() const;
    int width() const;
    int height() const;
    int bytes_per_line() const;
    // The three bytes of pixel (x, y); none for a null image.  No range check.
    unsigned char* pixel(int x, int y) const;
    // Every `step`-th pixel along the major axis of the line from (x0, y0) towards (x1, y1)
    // takes the colour; the far end is left out, and pixels outside the image are skipped.
    void draw_line(double x0, double y0, double x1, double y1, paint::Rgb colour, int step);
    // The cubic p0 .. p3, halved until the ends of a piece lie within a pixel of each other,
    // each piece plotting its first end.
    void draw_bezier(c_dpoint p0, c_dpoint p1, c_dpoint p2, c_dpoint p3, paint::Rgb colour);
    QImage& qimage() const;

private:
    void plot(int x, int y, paint::Rgb colour);
};

} // namespace qv2
