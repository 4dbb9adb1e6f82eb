// GDI: device-independent bitmaps, DIB sections, memory device contexts and StretchDIBits.
//
// A DIB section is plain memory in the DIB's own layout (rows padded to 4 bytes, bottom-up
// unless the header's height is negative).  A device context is our own record over a
// target; here the only targets are DIB sections selected into memory device contexts.  A
// context also holds the font that text is drawn with (platform/gdi_font.h).
#pragma once

#include "platform/win_types.h"
#include "platform/windef.h"

#include <cstddef>
#include <cstdint>

// Colour table entry: blue, green, red, reserved.
struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

// The 40-byte header of a DIB.
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

// Header followed by the colour table (one entry declared; DIBs of 8 bits or fewer per
// pixel carry as many entries as biClrUsed, or 2^biBitCount when it is 0).
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

static_assert(sizeof(RGBQUAD) == 4, "RGBQUAD is 4 bytes");
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER is 40 bytes");
static_assert(sizeof(BITMAPINFO) == 44, "BITMAPINFO is 44 bytes");

// biCompression values.
constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_RLE8 = 1;
constexpr DWORD BI_RLE4 = 2;
constexpr DWORD BI_BITFIELDS = 3;

// Colour-table usage.
constexpr UINT DIB_RGB_COLORS = 0;
constexpr UINT DIB_PAL_COLORS = 1;

// Raster operation: copy the source.
constexpr DWORD SRCCOPY = 0x00CC0020;

namespace platform {
struct gdi_bitmap;
struct gdi_dc;
struct gdi_region;
}
typedef platform::gdi_bitmap* HBITMAP;
typedef platform::gdi_dc* HDC;
typedef platform::gdi_region* HRGN;
typedef void* HGDIOBJ;

// A DIB section of the header's size and depth (1, 4, 8, 16, 24 or 32 bits, BI_RGB) with
// zeroed pixels; *bits receives the pixel memory, owned by the bitmap.  The device context is
// not needed for DIB_RGB_COLORS.  Null (and *bits null) when the header is refused or the
// memory cannot be had; file-mapping sections are not provided.  A section is plain memory
// here, so its size has no cap of its own (platform::dib_image_bytes): rows are addressed with
// 64-bit offsets.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits,
                         HANDLE section, DWORD offset);

// Deletes a GDI object (bitmap or font, platform/gdi_font.h).  False for an unknown handle, for a device context (see DeleteDC) and
// for a bitmap still selected into a device context; true for the stock bitmap, which stays.
BOOL DeleteObject(HGDIOBJ object);

// A memory device context holding the 1 x 1 stock bitmap.  The reference context is not used.
HDC CreateCompatibleDC(HDC dc);
// Selects a bitmap or a font into a memory device context and returns the one selected before;
// null for an unknown handle or a bitmap already selected into another device context.  A font
// may be selected into several contexts; it cannot be deleted while one holds it.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Deletes a memory device context; the bitmap it held is free again.
BOOL DeleteDC(HDC dc);

// Copies the source rectangle of a DIB (bits and header) onto the destination rectangle of
// the context's bitmap, scaling by nearest pixel.  The source rectangle is in DIB
// coordinates: for a bottom-up DIB ySrc counts from the bottom row.  Pixels outside the
// target or with no source pixel are left alone.  Sources may have 1, 4, 8, 16, 24 or 32
// bits (BI_RGB, DIB_RGB_COLORS); targets 24 or 32.  Only SRCCOPY and positive extents are
// provided.  Returns the number of source scan lines, 0 on failure.
int StretchDIBits(HDC dc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc,
                  int ySrc, int SrcWidth, int SrcHeight, const void* bits,
                  const BITMAPINFO* info, UINT usage, DWORD rop);

// Copies the rectangle of the source context's bitmap at (src_x, src_y) to (x, y) of the
// destination's, clipped to both bitmaps; source and destination may be one bitmap (the rows are
// copied in an order that allows overlap).  Both bitmaps must be 24 or 32 bits (a 24-bit source
// gives 32-bit pixels a fourth byte of 0).  Only SRCCOPY; FALSE for a dead context, the stock
// bitmap or another depth.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int src_x, int src_y,
            DWORD rop);

namespace platform {
// Bytes of the pixels of a DIB `width` by `height` pixels of `bit_count` bits: rows padded to
// four bytes.  -1 for a size that is not positive, or one whose bytes this machine cannot
// address.
std::int64_t dib_image_bytes(std::int64_t width, std::int64_t height, int bit_count);

// A BitBlt in three steps, so that other threads can copy the rows of a large one: the thread
// that owns the contexts prepares it (clipping, as BitBlt, and taking the pixels of both
// contexts), any threads copy bands of its rows, and the owner then finishes it (the repaint
// request of a window context).  Between prepare and finish the contexts, their bitmaps and
// the window's backing image must stay as they are.  Bands of one job may be copied at the same
// time only when `same_bitmap` is false.
struct bitblt_job {
    HDC dest = nullptr;
    unsigned char* to = nullptr;           // the clipped rectangle's first pixel in the target
    const unsigned char* from = nullptr;   // and in the source
    std::ptrdiff_t to_stride = 0;
    std::ptrdiff_t from_stride = 0;
    int to_bytes = 0;
    int from_bytes = 0;
    unsigned char fourth = 0;
    int x = 0;                             // the clipped target rectangle
    int y = 0;
    int width = 0;
    int rows = 0;                          // 0: nothing to copy
    bool same_bitmap = false;
    bool upward = false;                   // overlapping rows go bottom to top
};
// What BitBlt answers; on TRUE the job holds the clipped rectangle (maybe empty).
BOOL prepare_bitblt(bitblt_job& job, HDC dest, int x, int y, int width, int height, HDC src, int src_x,
                    int src_y, DWORD rop);
// Rows [first, last) of the clipped rectangle, counted from its top.
void bitblt_rows(const bitblt_job& job, int first, int last);
// The repaint request of a window context for the clipped rectangle.
void finish_bitblt(const bitblt_job& job);

// The pixels a context draws on, for code that writes them itself (from any threads, while the
// thread that owns the context waits) and then reports what it wrote: rows of `bytes` bytes a
// pixel (blue, green, red[, fourth]), `row0` the top row, `stride` the signed distance between
// rows.  Only pixels inside `clip` (the context's drawable part) may be written.
struct dc_pixels {
    unsigned char* row0 = nullptr;
    std::ptrdiff_t stride = 0;
    int width = 0;
    int height = 0;
    int bytes = 0;               // 3 or 4
    unsigned char fourth = 0;    // what a written pixel's fourth byte must become
    RECT clip{0, 0, 0, 0};
};
// False for a dead context or one without pixels.
bool take_dc_pixels(HDC dc, dc_pixels& pixels);
// The repaint request of a window context for a rectangle written through take_dc_pixels
// (nothing for a memory context); on the thread that owns the context.
void dc_pixels_written(HDC dc, const RECT& rect);

// Every BGR pixel of a 24-bit row as B, G, R, `fourth` of a 32-bit row (n pixels).
void convert_bgr24_to_32(unsigned char* out, const unsigned char* in, int n, unsigned char fourth);
// The first byte of every 3-byte pixel of a row as grey G, G, G, `fourth` of a 32-bit row.
void convert_grey24_to_32(unsigned char* out, const unsigned char* in, int n, unsigned char fourth);
// The widest form the two conversions may take where the processor has it (best unless a
// benchmark or a test narrows it, to measure or check the forms other processors take: SSSE3 is
// the one of processors without AVX-512).  All forms write the same bytes.
enum class row_convert_form { best, ssse3, plain };
void limit_row_convert(row_convert_form widest);
// Live GDI objects (bitmaps, device contexts, pens, brushes, regions; not the stock ones) not yet
// deleted; for leak checks in tests.
int gdi_object_count();
}
