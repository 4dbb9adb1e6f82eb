/*
 * Implements DIB views that borrow their memory and the 24-bit section that owns its own, with
 * filling, recolouring, scrolling, copying and drawing to a device context. attach or create sets
 * bits, size and stride together, and the pixel operations rely on these agreeing with the memory.
 * create builds a bottom-up section, the layout pixel() assumes when it counts y from the top;
 * top-down data must go through flip_vertical first.
 */
#include "foundation/dib.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace paint {

// A null header gives an empty 0 x 0 view. A negative height, as in top-down data, is stored as it
// is until flip_vertical.
template <int B>
void t_dib_view<B>::attach(BITMAPINFOHEADER* h, unsigned char* b)
{
    header = h;
    bits = b;
    width = h ? h->biWidth : 0;
    height = h ? h->biHeight : 0;
    stride = dib_stride(width, bytes_per_pixel);
}

template <int B>
void t_dib_view<B>::flip_vertical()
{
    // Made positive before the early return, so a single top-down row, which needs no swap, gets a
    // usable height too.
    height = std::abs(height);
    if (!bits || height < 2)
        return;
    std::vector<unsigned char> tmp(static_cast<size_t>(stride));
    // The indexes meet in the middle, so an odd height keeps its centre row: 5 rows swap 0 with 4
    // and 1 with 3.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        unsigned char* a = bits + stride * top;
        unsigned char* b = bits + stride * bottom;
        std::memcpy(tmp.data(), a, tmp.size());
        std::memcpy(a, b, tmp.size());
        std::memcpy(b, tmp.data(), tmp.size());
    }
}

void fill_dib24_rows(unsigned char* bits, int width, int height, std::ptrdiff_t stride, int red, int green,
                     int blue)
{
    if (!bits)
        return;
    // Bottom-up or top-down alike: every row of the block.
    for (int y = 0; y < height; ++y) {
        unsigned char* p = bits + stride * y;
        for (int x = 0; x < width; ++x, p += 3) {
            p[0] = static_cast<unsigned char>(blue);
            p[1] = static_cast<unsigned char>(green);
            p[2] = static_cast<unsigned char>(red);
        }
    }
}

c_dib24::c_dib24()
{
    // GPTR gives fixed, zeroed memory, so the handle doubles as the pointer.
    info = static_cast<BITMAPINFO*>(GlobalAlloc(GPTR, sizeof(BITMAPINFO)));
    header = info ? &info->bmiHeader : nullptr;
}

c_dib24::~c_dib24()
{
    if (bitmap)
        DeleteObject(bitmap);
    if (info)
        GlobalFree(info);
}

bool c_dib24::create(int w, int h)
{
    if (bitmap) {
        DeleteObject(bitmap);
        bitmap = nullptr;
    }
    // Cleared before any test, so each failed return leaves an empty DIB.
    bits = nullptr;
    width = height = stride = 0;
    // The width bound keeps 3 * w + 3 in dib_stride within an int: the largest accepted width,
    // 715827881, gives 2147483646.
    if (!info || w <= 0 || h <= 0 || w > (0x7FFFFFFF - 3) / 3)
        return false;
    BITMAPINFOHEADER& hd = info->bmiHeader;
    hd.biSize = sizeof(BITMAPINFOHEADER);
    hd.biWidth = w;
    hd.biHeight = h;
    hd.biPlanes = 1;
    hd.biBitCount = static_cast<WORD>(8 * bytes_per_pixel);
    hd.biCompression = BI_RGB;
    hd.biSizeImage = 0;
    hd.biXPelsPerMeter = 0;
    hd.biYPelsPerMeter = 0;
    hd.biClrUsed = 0;
    hd.biClrImportant = 0;
    void* pixels = nullptr;
    bitmap = CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (!bitmap)
        return false;
    bits = static_cast<unsigned char*>(pixels);
    width = w;
    height = h;
    stride = dib_stride(w, bytes_per_pixel);
    return true;
}

void c_dib24::scroll(int dx, int dy)
{
    if ((dx == 0 && dy == 0) || !bits)
        return;
    if (std::abs(dx) >= width || std::abs(dy) >= height)
        return;
    const int count = width - std::abs(dx);
    // With width 10, dx = 3 moves 7 pixels from column 0 to column 3, and dx = -3 moves 7 from
    // column 3 to column 0.
    const int from_x = dx >= 0 ? 0 : -dx;
    const int to_x = dx >= 0 ? dx : 0;
    const size_t bytes = static_cast<size_t>(count) * 3;
    // Rows are visited so that each is read before it is overwritten: from the top when moving up,
    // from the bottom when moving down. memmove covers the overlap within a row when dy is 0.
    if (dy < 0) {
        for (int y = -dy; y < height; ++y)
            std::memmove(pixel(to_x, y + dy), pixel(from_x, y), bytes);
    } else {
        for (int y = height - 1 - dy; y >= 0; --y)
            std::memmove(pixel(to_x, y + dy), pixel(from_x, y), bytes);
    }
}

void c_dib24::copy_rect(const c_dib24& source, int x, int y, int w, int h)
{
    if (!bits || !source.bits)
        return;
    const int x0 = std::max(x, 0);
    // Exclusive right edge, taken from the unclipped x: x = -5 with w = 20 copies columns 0 to 14
    // at most.
    const int x1 = std::min(x + w, std::min(width, source.width));
    const int y0 = std::max(y, 0);
    const int y1 = std::min(y + h, std::min(height, source.height));
    if (x1 <= x0 || y1 <= y0)
        return;
    const size_t bytes = static_cast<size_t>(x1 - x0) * 3;
    for (int row = y0; row < y1; ++row)
        std::memcpy(pixel(x0, row), source.pixel(x0, row), bytes);
}

// The views of the three depths; fill is compiled where it is used (24-bit views only).
template void t_dib_view<3>::attach(BITMAPINFOHEADER*, unsigned char*);
template void t_dib_view<3>::flip_vertical();
template void t_dib_view<4>::attach(BITMAPINFOHEADER*, unsigned char*);
template void t_dib_view<4>::flip_vertical();
template void t_dib_view<1>::attach(BITMAPINFOHEADER*, unsigned char*);
template void t_dib_view<1>::flip_vertical();

} // namespace paint

void replace_color(paint::c_dib24* dib, paint::Rgb new_color, paint::Rgb old_color)
{
    if (!dib || !dib->bits)
        return;
    for (int y = 0; y < dib->height; ++y) {
        unsigned char* p = dib->pixel(0, y);
        for (int x = 0; x < dib->width; ++x, p += 3) {
            if (p[2] == old_color.r && p[1] == old_color.g && p[0] == old_color.b) {
                p[0] = new_color.b;
                p[1] = new_color.g;
                p[2] = new_color.r;
            }
        }
    }
}

void stretch_dib(HDC dc, int x, int y, int w, int h, int src_x, int src_y, int src_w, int src_h,
                 const paint::c_dib24_base* dib)
{
    if (!dib)
        return;
    // An uncompressed 24-bit DIB needs no colour table, so the header alone can serve as the
    // BITMAPINFO.
    StretchDIBits(dc, x, y, w, h, src_x, src_y, src_w, src_h, dib->bits,
                  reinterpret_cast<const BITMAPINFO*>(dib->header), DIB_RGB_COLORS, SRCCOPY);
}

void draw_dib_part(HDC dc, int x, int y, int w, int h, const paint::c_dib24_base* dib,
                   int src_x, int src_y)
{
    stretch_dib(dc, x, y, w, h, src_x, src_y, w, h, dib);
}
