/*
 * Emulates GDI bitmaps, regions and device contexts in plain memory and copies pixels between
 * them. Handles are raw pointers entered in a registry under one mutex, and calls look a handle up
 * there, with its kind, before they cast or dereference it. Selecting an object links it to a
 * context, and deletion refuses a bitmap, pen or brush that a live context still holds. Drawing
 * calls turn a context into a surface, clip in 64-bit arithmetic, copy row by row, and then report
 * the changed rectangle through dc_changed. Rows widened from 24 to 32 bits go through converters
 * chosen at run time by processor and by an adjustable limit.
 */
#include "platform/wingdi.h"

#include "platform/gdi_draw.h"
#include "platform/gdi_dc.h"
#include "platform/gdi_font.h"
#include "platform/large_pages.h"
#include "platform/processor_features.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif


using platform::gdi_bitmap;
using platform::gdi_brush;
using platform::gdi_dc;
using platform::gdi_pen;

namespace {

// HGDIOBJ is a void pointer, so this tag is what makes the static_casts below valid. Fonts have no
// entry here: they are recognised by is_font_object.
enum class kind { bitmap, dc, pen, brush, region };

// The registry of live objects and the stock bitmap are made once and never destroyed: an
// object that a static of another file deletes at exit still finds them, and the objects
// still registered then stay reachable rather than leaked.
std::mutex g_lock;
// The key is the handle's address, so an unknown pointer can be looked up without being
// dereferenced. Callers hold g_lock for the lookup and for as long as they use the iterator.
std::unordered_map<void*, kind>& objects()
{
    static auto* map = new std::unordered_map<void*, kind>;
    return *map;
}

// The live device contexts among the objects: a pen or brush is deleted only when none holds it,
// and the objects are mostly bitmaps (one a layer thumbnail), far more than the contexts.
std::unordered_set<gdi_dc*>& live_dcs()
{
    static auto* set = new std::unordered_set<gdi_dc*>;
    return *set;
}

// The caller holds g_lock. Both containers change together, because DeleteObject searches live_dcs
// for holders while the handle checks read objects.
void add_dc(gdi_dc* dc)
{
    objects()[dc] = kind::dc;
    live_dcs().insert(dc);
}

void remove_dc(gdi_dc* dc)
{
    objects().erase(dc);
    live_dcs().erase(dc);
}

// The 1 x 1 monochrome bitmap every new memory context starts with; it has no pixels to draw.
gdi_bitmap& stock_bitmap()
{
    static gdi_bitmap* b = [] {
        auto* s = new gdi_bitmap;
        s->width = 1;
        s->height = 1;
        s->bit_count = 1;
        // One pixel of one bit still fills a whole padded row: (1 * 1 + 31) / 32 * 4 = 4 bytes.
        s->stride = 4;
        return s;
    }();
    return *b;
}

// The caller holds g_lock; the mutex is not recursive, so this helper must not take it itself. The
// kind has to match too, which turns away a live bitmap passed where a context is expected.
bool is_live(void* handle, kind k)
{
    auto it = objects().find(handle);
    return it != objects().end() && it->second == k;
}

// Rounds the row's bits up to whole 32-bit words. Five pixels of 24 bits are 120 bits: (120 + 31)
// / 32 = 4 words, so 16 bytes for 15 bytes of pixels.
int64_t dib_stride(int64_t width, int bit_count)
{
    return (width * bit_count + 31) / 32 * 4;
}

bool supported_depth(int bit_count)
{
    return bit_count == 1 || bit_count == 4 || bit_count == 8 || bit_count == 16 ||
           bit_count == 24 || bit_count == 32;
}

// Number of palette entries that follow the header. An 8-bit header with biClrUsed 16 gives 16;
// with 0, or with 300, which is more than the depth can index, it gives 256. Depths above 8 have
// no table.
int color_table_size(const BITMAPINFOHEADER& h)
{
    if (h.biBitCount > 8)
        return 0;
    int full = 1 << h.biBitCount;
    return h.biClrUsed && h.biClrUsed < static_cast<DWORD>(full) ? static_cast<int>(h.biClrUsed) : full;
}

// Reads the colour of pixel x of a source row as B, G, R, A.
struct source_reader {
    int bit_count;
    const RGBQUAD* colors;
    int color_count;

    // Depths up to 8 bits leave the switch with a palette index, and the deeper ones write the
    // colour and return at once. The fourth byte is 0 except for 32-bit rows, whose own byte is
    // passed on. The caller keeps x inside the row.
    void read(const unsigned char* row, int x, unsigned char* out) const
    {
        int index;
        switch (bit_count) {
        case 1:
            // The leftmost pixel is the highest bit: x = 10 reads byte 1 and shifts by 7 - 2 = 5.
            index = (row[x >> 3] >> (7 - (x & 7))) & 1;
            break;
        case 4:
            // Two pixels share a byte, the even one in the high half.
            index = (x & 1) ? row[x >> 1] & 15 : row[x >> 1] >> 4;
            break;
        case 8:
            index = row[x];
            break;
        case 16: {
            // BI_RGB 16-bit pixels are 5-5-5.
            unsigned v = row[2 * x] | (row[2 * x + 1] << 8);
            unsigned r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
            // Repeating the top three bits at the bottom spreads 0..31 over the full 0..255: 31
            // becomes 248 | 7 = 255 and 16 becomes 128 | 4 = 132. A bare shift would stop at 248.
            out[0] = static_cast<unsigned char>((b << 3) | (b >> 2));
            out[1] = static_cast<unsigned char>((g << 3) | (g >> 2));
            out[2] = static_cast<unsigned char>((r << 3) | (r >> 2));
            out[3] = 0;
            return;
        }
        case 24:
            std::memcpy(out, row + 3 * x, 3);
            out[3] = 0;
            return;
        default:
            std::memcpy(out, row + 4 * x, 4);
            return;
        }
        // A table may be shorter than the depth allows, so an index past its end is drawn black
        // instead of reading beyond the table.
        if (index < color_count) {
            out[0] = colors[index].rgbBlue;
            out[1] = colors[index].rgbGreen;
            out[2] = colors[index].rgbRed;
        } else {
            out[0] = out[1] = out[2] = 0;
        }
        out[3] = 0;
    }
};

} // namespace

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD)
{
    // Cleared before the first check, so that each refusal below leaves the caller with null and
    // not with an old pointer.
    if (bits)
        *bits = nullptr;
    if (!info || usage != DIB_RGB_COLORS || section)
        return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 ||
        h.biHeight == LONG_MIN || h.biCompression != BI_RGB || !supported_depth(h.biBitCount))
        return nullptr;
    const int64_t rows = h.biHeight < 0 ? -static_cast<int64_t>(h.biHeight) : h.biHeight;
    const int64_t bytes = platform::dib_image_bytes(h.biWidth, rows, h.biBitCount);
    if (bytes < 0)
        return nullptr;
    auto* b = new gdi_bitmap;
    // calloc supplies the zeroed pixels, and DeleteObject pairs it with std::free, so the two must
    // change together.
    b->bits = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(bytes), 1));
    if (!b->bits) {
        delete b;
        return nullptr;
    }
    // A picture's display bitmap is read along turned rows, a few bytes from each of hundreds of
    // rows: with 4 KB pages every row of a frame costs a translation entry.
    platform::advise_large_pages(b->bits, static_cast<size_t>(bytes));
    b->width = h.biWidth;
    b->height = static_cast<int>(rows);
    // The sign of the header's height survives only in this flag; height itself is stored
    // positive, and bitmap_surface combines the two again.
    b->top_down = h.biHeight < 0;
    b->bit_count = h.biBitCount;
    b->stride = static_cast<std::ptrdiff_t>(dib_stride(h.biWidth, h.biBitCount));
    int n = color_table_size(h);
    if (n > 0) {
        // The table starts biSize bytes in, not at bmiColors, so that headers longer than the
        // 40-byte one work too. It is copied, and the caller may drop info after the call.
        const RGBQUAD* table = reinterpret_cast<const RGBQUAD*>(
            reinterpret_cast<const unsigned char*>(info) + h.biSize);
        b->colors.assign(table, table + n);
    }
    {
        // The bitmap is registered last, with its fields complete, so a lookup never finds one
        // that is half built.
        std::lock_guard<std::mutex> g(g_lock);
        objects()[b] = kind::bitmap;
    }
    if (bits)
        *bits = b->bits;
    return b;
}

namespace platform {

std::int64_t dib_image_bytes(std::int64_t width, std::int64_t height, int bit_count)
{
    // The width limit keeps dib_stride from overflowing: at INT64_MAX / 32 pixels of 32 bits,
    // width * 32 + 31 is exactly INT64_MAX.
    if (width <= 0 || height <= 0 || bit_count <= 0 || bit_count > 32 || width > INT64_MAX / 32)
        return -1;
    const std::int64_t stride = dib_stride(width, bit_count);
    std::int64_t bytes = 0;
    // The product may fit 64 bits and still be too large for size_t or for pointer differences on
    // a 32-bit machine. An ordinary case, 5 x 3 pixels of 24 bits, gives 16 * 3 = 48.
    if (__builtin_mul_overflow(stride, height, &bytes) || static_cast<std::uint64_t>(bytes) > SIZE_MAX ||
        bytes > PTRDIFF_MAX)
        return -1;
    return bytes;
}

} // namespace platform

// Tries the kinds in turn: font, stock bitmap, region, pen or brush, and finally bitmap. A device
// context matches none of them and ends at the bitmap check with FALSE.
BOOL DeleteObject(HGDIOBJ object)
{
    if (platform::is_font_object(object))
        return platform::delete_font(object);
    if (object == &stock_bitmap())
        return TRUE;
    {
        // A unique_lock, because the entry is erased under the lock but the object is destroyed
        // after unlocking. Once erased, a second delete of the same handle fails its lookup.
        std::unique_lock<std::mutex> g(g_lock);
        auto it = objects().find(object);
        // Regions are not selected into contexts here, so there is no holder to look for.
        if (it != objects().end() && it->second == kind::region) {
            objects().erase(it);
            g.unlock();
            delete static_cast<platform::gdi_region*>(object);
            return TRUE;
        }
        if (it != objects().end() && (it->second == kind::pen || it->second == kind::brush)) {
            const bool pen = it->second == kind::pen;
            // Stock objects stay; a pen or brush still selected into a context is refused.
            if (pen ? static_cast<platform::gdi_pen*>(object)->stock : static_cast<platform::gdi_brush*>(object)->stock)
                return TRUE;
            // Pens and brushes keep no record of their holders and may sit in several contexts at
            // once, hence the search. The lock keeps each context in the set alive while its
            // fields are read.
            for (const gdi_dc* dc : live_dcs())
                if (dc->pen == object || dc->brush == object)
                    return FALSE;
            objects().erase(it);
            g.unlock();
            if (pen)
                delete static_cast<platform::gdi_pen*>(object);
            else
                delete static_cast<platform::gdi_brush*>(object);
            return TRUE;
        }
    }
    gdi_bitmap* b;
    {
        std::lock_guard<std::mutex> g(g_lock);
        // The block above gave up the lock, so its lookup no longer counts and the handle is
        // checked afresh. The test of selected_in and the erase then happen under one lock, which
        // leaves no gap for SelectObject to pick the bitmap up in between.
        if (!is_live(object, kind::bitmap))
            return FALSE;
        b = static_cast<gdi_bitmap*>(object);
        if (b->selected_in)
            return FALSE;
        objects().erase(object);
    }
    std::free(b->bits);
    delete b;
    return TRUE;
}

HDC CreateCompatibleDC(HDC)
{
    auto* dc = new gdi_dc;
    dc->bitmap = &stock_bitmap();
    // The defaults are fetched before g_lock is taken: register_pen and register_brush lock it
    // themselves, and locking it twice on one thread would hang.
    dc->pen = platform::default_pen();
    dc->brush = platform::default_brush();
    std::lock_guard<std::mutex> g(g_lock);
    add_dc(dc);
    return dc;
}

// The returned object is what a caller selects again to restore the context. Fonts, pens and
// brushes are accepted by any live context; bitmaps only by a memory context.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    std::lock_guard<std::mutex> g(g_lock);
    if (!is_live(dc, kind::dc))
        return nullptr;
    if (platform::is_font_object(object))
        return platform::select_font(dc->font, object);
    if (is_live(object, kind::pen)) {
        HGDIOBJ previous = dc->pen;
        dc->pen = static_cast<platform::gdi_pen*>(object);
        return previous;
    }
    if (is_live(object, kind::brush)) {
        HGDIOBJ previous = dc->brush;
        dc->brush = static_cast<platform::gdi_brush*>(object);
        return previous;
    }
    if (dc->kind != gdi_dc::memory)
        return nullptr;
    gdi_bitmap* b;
    if (object == &stock_bitmap())
        b = &stock_bitmap();
    else if (is_live(object, kind::bitmap))
        b = static_cast<gdi_bitmap*>(object);
    else
        return nullptr;
    // A bitmap belongs to at most one context at a time, though selecting it again where it
    // already is succeeds. The stock bitmap is shared by many contexts, so selected_in is never
    // set on it.
    if (b != &stock_bitmap() && b->selected_in && b->selected_in != dc)
        return nullptr;
    gdi_bitmap* previous = dc->bitmap;
    // The old bitmap is released before the new one is marked. When both are the same bitmap, the
    // reverse order would leave it selected but marked free, and DeleteObject would then destroy
    // it under the context.
    if (previous != &stock_bitmap())
        previous->selected_in = nullptr;
    dc->bitmap = b;
    if (b != &stock_bitmap())
        b->selected_in = dc;
    return previous;
}

BOOL DeleteDC(HDC dc)
{
    {
        std::lock_guard<std::mutex> g(g_lock);
        // Contexts of other kinds are refused here; they leave the registry through unregister_dc.
        if (!is_live(dc, kind::dc) || dc->kind != gdi_dc::memory)
            return FALSE;
        if (dc->bitmap != &stock_bitmap())
            dc->bitmap->selected_in = nullptr;
        // Out of live_dcs, the context no longer counts as a holder, so its pen and brush become
        // deletable without further steps. The font is tracked elsewhere and has to be released
        // explicitly.
        remove_dc(dc);
    }
    platform::release_font(dc->font);
    delete dc;
    return TRUE;
}

int StretchDIBits(HDC dc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc,
                  int ySrc, int SrcWidth, int SrcHeight, const void* bits,
                  const BITMAPINFO* info, UINT usage, DWORD rop)
{
    if (!bits || !info || usage != DIB_RGB_COLORS || rop != SRCCOPY)
        return 0;
    if (DestWidth <= 0 || DestHeight <= 0 || SrcWidth <= 0 || SrcHeight <= 0)
        return 0;
    {
        // The lock covers the lookup alone and the copy runs without it, so the context and its
        // pixels must stay in place until the call returns.
        std::lock_guard<std::mutex> g(g_lock);
        if (!is_live(dc, kind::dc))
            return 0;
    }
    // The pixels the context draws on: a memory context's bitmap or a window's backing image.
    const platform::surface target = platform::dc_surface(dc);
    if (!target.valid())
        return 0;

    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 ||
        h.biHeight == LONG_MIN || h.biCompression != BI_RGB || !supported_depth(h.biBitCount))
        return 0;
    const int src_w = h.biWidth;
    const int src_h = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    const bool src_bottom_up = h.biHeight > 0;
    const int64_t src_stride = dib_stride(src_w, h.biBitCount);
    const auto* src_bits = static_cast<const unsigned char*>(bits);
    source_reader reader{h.biBitCount,
                         reinterpret_cast<const RGBQUAD*>(
                             reinterpret_cast<const unsigned char*>(info) + h.biSize),
                         color_table_size(h)};

    // Row of the source rectangle's top edge, counted from the top of the DIB.
    const int64_t src_top = src_bottom_up ? int64_t(src_h) - ySrc - SrcHeight : int64_t(ySrc);
    const int tbpp = target.bytes;
    // Intersects the target, the destination rectangle and the clip as half-open ranges. Sums are
    // 64-bit so that xDest + DestWidth cannot overflow, and the clip's end is left + width because
    // QRect::right() is one less.
    const int64_t x_begin = std::max<int64_t>({int64_t(0), int64_t(xDest), int64_t(target.clip.left())});
    const int64_t x_end = std::min<int64_t>({int64_t(target.width), int64_t(xDest) + DestWidth, int64_t(target.clip.left()) + target.clip.width()});
    const int64_t y_begin = std::max<int64_t>({int64_t(0), int64_t(yDest), int64_t(target.clip.top())});
    const int64_t y_end = std::min<int64_t>({int64_t(target.height), int64_t(yDest) + DestHeight, int64_t(target.clip.top()) + target.clip.height()});
    const bool same_scale = DestWidth == SrcWidth && DestHeight == SrcHeight;

    for (int64_t y = y_begin; y < y_end; ++y) {
        // Since y never lies above yDest, the division rounds down: two source rows stretched over
        // four give offsets 0, 0, 1, 1. For a bottom-up DIB of 100 rows with ySrc 10 and SrcHeight
        // 20, src_top is 100 - 10 - 20 = 70. Rows falling outside the DIB are skipped.
        int64_t sy = src_top + (y - yDest) * SrcHeight / DestHeight;
        if (sy < 0 || sy >= src_h)
            continue;
        // sy counts from the top of the picture, but a bottom-up DIB stores its top row last in
        // memory.
        const unsigned char* srow =
            src_bits + src_stride * (src_bottom_up ? src_h - 1 - sy : sy);
        unsigned char* trow = target.at(0, static_cast<int>(y));
        // Whole rows can be copied only if no byte changes: the depths are equal and the target
        // demands no particular fourth byte. With fourth 0, a 32-bit source's own fourth byte is
        // carried over.
        if (same_scale && h.biBitCount == tbpp * 8 && (tbpp == 3 || target.fourth == 0)) {
            // Unscaled copy between equal depths: one span per row.
            int64_t a = std::max<int64_t>(x_begin, int64_t(xDest) - xSrc);
            // Keeps the span to columns that have a source pixel. With xDest 10, xSrc -3 and a
            // source 20 wide, it runs from 13 to 33, which reads source columns 0 to 19.
            int64_t b = std::min<int64_t>(x_end, int64_t(xDest) - xSrc + src_w);
            if (a < b)
                std::memcpy(trow + a * tbpp, srow + (a - xDest + xSrc) * tbpp,
                            static_cast<size_t>((b - a) * tbpp));
            continue;
        }
        for (int64_t x = x_begin; x < x_end; ++x) {
            int64_t sx = xSrc + (x - xDest) * SrcWidth / DestWidth;
            if (sx < 0 || sx >= src_w)
                continue;
            unsigned char px[4];
            reader.read(srow, static_cast<int>(sx), px);
            // A nonzero fourth is imposed on each pixel; otherwise the value from the reader
            // stands.
            if (tbpp == 4 && target.fourth != 0)
                px[3] = target.fourth;
            std::memcpy(trow + x * tbpp, px, static_cast<size_t>(tbpp));
        }
    }
    // Reports the clipped destination as a whole, including pixels skipped for want of a source.
    if (x_begin < x_end && y_begin < y_end)
        platform::dc_changed(dc, QRect(int(x_begin), int(y_begin), int(x_end - x_begin), int(y_end - y_begin)));
    // The count is the requested one, even when clipping left nothing to draw.
    return SrcHeight;
}

// The single-threaded use of the three steps below. A job that clips to nothing has no rows, so
// the later steps do nothing and the answer is still TRUE.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int src_x, int src_y,
            DWORD rop)
{
    platform::bitblt_job job;
    if (!platform::prepare_bitblt(job, dest, x, y, width, height, src, src_x, src_y, rop))
        return FALSE;
    platform::bitblt_rows(job, 0, job.rows);
    platform::finish_bitblt(job);
    return TRUE;
}

namespace platform {

BOOL prepare_bitblt(bitblt_job& job, HDC dest, int x, int y, int width, int height, HDC src, int src_x,
                    int src_y, DWORD rop)
{
    // Reset first, so that after a refusal or an empty rectangle rows is 0 and bitblt_rows and
    // finish_bitblt have no effect.
    job = bitblt_job{};
    if (rop != SRCCOPY)
        return FALSE;
    {
        std::lock_guard<std::mutex> g(g_lock);
        if (!is_live(dest, kind::dc) || !is_live(src, kind::dc))
            return FALSE;
    }
    const surface to = dc_surface(dest);
    const surface from = dc_surface(src);
    if (!to.valid() || !from.valid())
        return FALSE;
    if (width <= 0 || height <= 0)
        return TRUE;
    // Clip the rectangle to the source, then to the target's drawable part, moving both corners
    // together.
    int64_t x0 = x, y0 = y, sx0 = src_x, sy0 = src_y, w = width, h = height;
    // Raising a start shortens the extent by as much, so the far corner of the partner stays put.
    // With src_x -5, x 10, width 100 and a source 50 wide, the source start becomes 0, the target
    // start 15 and the extent 95, which is then cut to 50. The extent can turn negative, which the
    // test after the four calls catches.
    auto clip = [](int64_t& a, int64_t& b, int64_t& extent, int64_t low, int64_t high) {
        // a is clipped to [low, high); b moves with it.
        if (a < low) {
            extent -= low - a;
            b += low - a;
            a = low;
        }
        if (a + extent > high)
            extent = high - a;
    };
    clip(sx0, x0, w, 0, from.width);
    clip(sy0, y0, h, 0, from.height);
    // Clipping to the target only moves source starts forward and never moves source ends outward,
    // so the earlier clipping to the source still holds.
    clip(x0, sx0, w, to.clip.left(), to.clip.left() + int64_t(to.clip.width()));
    clip(y0, sy0, h, to.clip.top(), to.clip.top() + int64_t(to.clip.height()));
    if (w <= 0 || h <= 0)
        return TRUE;
    job.dest = dest;
    job.to = to.at(static_cast<int>(x0), static_cast<int>(y0));
    job.from = from.at(static_cast<int>(sx0), static_cast<int>(sy0));
    job.to_stride = to.stride;
    job.from_stride = from.stride;
    job.to_bytes = to.bytes;
    job.from_bytes = from.bytes;
    job.fourth = to.fourth;
    job.x = static_cast<int>(x0);
    job.y = static_cast<int>(y0);
    job.width = static_cast<int>(w);
    job.rows = static_cast<int>(h);
    // Two surfaces with the same top row are taken to be the same pixels, which is what makes the
    // row order matter.
    job.same_bitmap = to.row0 == from.row0;
    // Within one bitmap the rows go in the order that never reads a row already written.
    job.upward = job.same_bitmap && y0 > sy0;
    return TRUE;
}

void bitblt_rows(const bitblt_job& job, int first, int last)
{
    // Bands may overrun the job at either end; they are cut to its rows, and an empty band copies
    // nothing.
    first = std::max(first, 0);
    last = std::min(last, job.rows);
    const int64_t w = job.width;
    for (int i = first; i < last; ++i) {
        // Moving rows 0..2 down by one must start with row 2, or row 1 would be overwritten before
        // it is read; here i = 0 gives r = 2. This order holds within one call, so an upward job
        // split over several calls needs its lowest band first.
        const int r = job.upward ? last - 1 - (i - first) : i;
        unsigned char* t = job.to + job.to_stride * r;
        const unsigned char* f = job.from + job.from_stride * r;
        if (job.to_bytes == job.from_bytes && (job.to_bytes == 3 || job.fourth == 0)) {
            // memmove, because source and target may overlap within a row when a bitmap is shifted
            // sideways.
            std::memmove(t, f, static_cast<size_t>(w * job.to_bytes));
            continue;
        }
        // Both sides have four bytes here, as equal 24-bit rows were handled above. The whole row
        // is moved before any fourth byte is set, so overlapping source pixels are read intact. A
        // row copied onto itself goes to the last loop instead.
        if (job.to_bytes == job.from_bytes && t != f) {
            std::memmove(t, f, static_cast<size_t>(w * job.to_bytes));
            for (int64_t k = 0; k < w; ++k)
                t[4 * k + 3] = job.fourth;
            continue;
        }
        // Different depths: a 24-bit row is never the same memory as a 32-bit one.
        if (job.to_bytes == 4 && job.from_bytes == 3) {
            convert_bgr24_to_32(t, f, job.width, job.fourth);
            continue;
        }
        // What remains is 32 to 24 bits, which drops the fourth byte, and a 32-bit row onto
        // itself, where only the fourth byte changes.
        for (int64_t k = 0; k < w; ++k, t += job.to_bytes, f += job.from_bytes) {
            t[0] = f[0];
            t[1] = f[1];
            t[2] = f[2];
            if (job.to_bytes == 4)
                t[3] = job.fourth;
        }
    }
}

void finish_bitblt(const bitblt_job& job)
{
    if (job.dest && job.rows > 0 && job.width > 0)
        dc_changed(job.dest, QRect(job.x, job.y, job.width, job.rows));
}

bool take_dc_pixels(HDC dc, dc_pixels& pixels)
{
    pixels = dc_pixels{};
    {
        std::lock_guard<std::mutex> g(g_lock);
        if (!is_live(dc, kind::dc))
            return false;
    }
    const surface s = dc_surface(dc);
    if (!s.valid())
        return false;
    // The surface's clip is cut to its bounds, so a writer that respects the clip needs no
    // separate check against width and height.
    const QRect clip = s.clip.intersected(QRect(0, 0, s.width, s.height));
    pixels.row0 = s.row0;
    pixels.stride = s.stride;
    pixels.width = s.width;
    pixels.height = s.height;
    pixels.bytes = s.bytes;
    pixels.fourth = s.fourth;
    // An empty clip leaves the zero RECT and the call still succeeds, so the caller must cope with
    // having nothing to write. right and bottom are exclusive.
    if (!clip.isEmpty())
        pixels.clip = RECT{clip.left(), clip.top(), clip.left() + clip.width(), clip.top() + clip.height()};
    return true;
}

void dc_pixels_written(HDC dc, const RECT& rect)
{
    {
        // Liveness is checked again because the context may have been deleted since
        // take_dc_pixels.
        std::lock_guard<std::mutex> g(g_lock);
        if (!is_live(dc, kind::dc))
            return;
    }
    if (rect.right > rect.left && rect.bottom > rect.top)
        dc_changed(dc, QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
}

} // namespace platform

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    auto* r = new platform::gdi_region;
    // An empty or inverted rectangle still yields a valid handle, to a region without rectangles
    // that RectInRegion never matches.
    if (right > left && bottom > top)
        r->rects.push_back(QRect(left, top, right - left, bottom - top));
    std::lock_guard<std::mutex> g(g_lock);
    objects()[r] = kind::region;
    return r;
}

BOOL RectInRegion(HRGN region, const RECT* rect)
{
    platform::gdi_region* r = platform::live_region(region);
    if (!r || !rect || rect->right <= rect->left || rect->bottom <= rect->top)
        return FALSE;
    const QRect q(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    // Sharing an edge is not enough: parts covering 0..10 and 10..20 have no pixel in common, as
    // the right and bottom edges are exclusive.
    for (const QRect& part : r->rects)
        if (part.intersects(q))
            return TRUE;
    return FALSE;
}

namespace platform {
// The lock is gone when the pointer is returned, so it stays good only while nobody deletes the
// region.
gdi_region* live_region(HRGN region)
{
    std::lock_guard<std::mutex> g(g_lock);
    return is_live(region, kind::region) ? region : nullptr;
}

} // namespace platform

namespace {

// Four pixels from three 32-bit loads, written as four 32-bit words.
void convert_bgr24_to_32_plain(unsigned char* out, const unsigned char* in, int n, unsigned char fourth)
{
    // On a little-endian machine the highest byte of a word is the fourth in memory; the word
    // arithmetic below depends on that order too.
    const uint32_t top = static_cast<uint32_t>(fourth) << 24;
    int k = 0;
    for (; k + 4 <= n; k += 4, in += 12, out += 16) {
        uint32_t w0, w1, w2;
        std::memcpy(&w0, in, 4);
        std::memcpy(&w1, in + 4, 4);
        std::memcpy(&w2, in + 8, 4);
        // The loads hold B0 G0 R0 B1, G1 R1 B2 G2 and R2 B3 G3 R3. Pixel 1 therefore takes its
        // blue from the top of w0 and its green and red from the low half of w1. Exactly 12 bytes
        // are read, so a step never passes the end of the row.
        const uint32_t p[4] = {(w0 & 0xFFFFFFu) | top, (w0 >> 24) | ((w1 & 0xFFFFu) << 8) | top,
                               (w1 >> 16) | ((w2 & 0xFFu) << 16) | top, (w2 >> 8) | top};
        std::memcpy(out, p, 16);
    }
    for (; k < n; ++k, in += 3, out += 4) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = fourth;
    }
}

void convert_grey24_to_32_plain(unsigned char* out, const unsigned char* in, int n, unsigned char fourth)
{
    const uint32_t top = static_cast<uint32_t>(fourth) << 24;
    for (int k = 0; k < n; ++k, in += 3, out += 4) {
        // The multiplication repeats the byte three times: 0x80 gives 0x808080. No product carries
        // into its neighbour, since the factor is at most 255.
        const uint32_t v = (in[0] * 0x010101u) | top;
        std::memcpy(out, &v, 4);
    }
}

template <bool grey>
void convert_24_to_32_plain(unsigned char* out, const unsigned char* in, int n, unsigned char fourth)
{
    if (grey)
        convert_grey24_to_32_plain(out, in, n, fourth);
    else
        convert_bgr24_to_32_plain(out, in, n, fourth);
}

#if defined(__x86_64__) || defined(__i386__)
// Sixteen pixels a step: four 16-byte loads of which each shuffle uses twelve bytes.  The last
// load starts four bytes early, so that it ends with the step's 48 bytes and a row of a
// multiple of 16 pixels needs no plain tail; the rest goes the plain way.  `grey` takes each
// pixel's first byte into all three.
template <bool grey>
__attribute__((target("ssse3"))) void convert_24_to_32_ssse3(unsigned char* out, const unsigned char* in, int n,
                                                             unsigned char fourth)
{
    // An index of -1 makes the shuffle write a zero, which leaves room for top to be ORed in as
    // the fourth byte.
    const __m128i shuffle = grey ? _mm_setr_epi8(0, 0, 0, -1, 3, 3, 3, -1, 6, 6, 6, -1, 9, 9, 9, -1)
                                 : _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    // Pixel 12 starts at byte 36 of the step, which is byte 4 of a load taken at 32, so the
    // indexes are four higher. A load at 36 would run four bytes past the step's 48.
    const __m128i shuffle_last = grey ? _mm_setr_epi8(4, 4, 4, -1, 7, 7, 7, -1, 10, 10, 10, -1, 13, 13, 13, -1)
                                      : _mm_setr_epi8(4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1);
    const __m128i top = _mm_set1_epi32(static_cast<int>(static_cast<uint32_t>(fourth) << 24));
    int k = 0;
    // The loads read bytes 3k .. 3k + 47 of the row's 3n: k + 16 <= n keeps them inside.
    for (; k + 16 <= n; k += 16, in += 48, out += 64) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 12));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 24));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 32));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(_mm_shuffle_epi8(a, shuffle), top));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_or_si128(_mm_shuffle_epi8(b, shuffle), top));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32), _mm_or_si128(_mm_shuffle_epi8(c, shuffle), top));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 48), _mm_or_si128(_mm_shuffle_epi8(d, shuffle_last), top));
    }
    // in and out have advanced with k, so this continues where the loop stopped, with 0 to 15
    // pixels left.
    convert_24_to_32_plain<grey>(out, in, n - k, fourth);
}

bool has_ssse3()
{
    return platform::processor_has(platform::CPU_SSSE3);
}

// The widest form the conversions may take (0 the best the processor has, 1 SSSE3, 2 plain); see
// limit_row_convert.
std::atomic<int> g_row_convert_limit{0};

// A form is allowed when its number is not below the limit: limit 1 rules out form 0 and keeps
// form 1, and limit 2 rules out both. Relaxed order is enough, since a thread that sees an old
// limit still writes the same bytes.
bool row_convert_allows(int form)
{
    return g_row_convert_limit.load(std::memory_order_relaxed) <= form;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QV_ROW_CONVERT_AVX512 1
// Byte i of sixteen 32-bit pixels: byte c < 3 of pixel i / 4 comes from byte 3·(i / 4) + c (the
// grey form: + 0); the fourth bytes are zeroed by the mask and get `fourth`.
template <bool grey>
struct row_convert_spread {
    constexpr row_convert_spread() : at()
    {
        // Output byte 6 is the red of pixel 1 and comes from input byte 3 + 2 = 5, or from byte 3
        // in the grey form.
        for (int i = 0; i < 64; ++i)
            at[i] = static_cast<unsigned char>(i % 4 == 3 ? 0 : 3 * (i / 4) + (grey ? 0 : i % 4));
    }
    // _mm512_load_si512 requires this 64-byte alignment.
    alignas(64) unsigned char at[64];
};

// Sixteen pixels a step: 48 bytes in one masked load, spread over 64 by one byte permute.  The
// row's last pixels go through masked loads and stores too, so nothing beyond the row's 3n bytes
// is read, nor beyond its 4n written.
template <bool grey>
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void convert_24_to_32_avx512(unsigned char* out,
                                                                                   const unsigned char* in, int n,
                                                                                   unsigned char fourth)
{
    static constexpr row_convert_spread<grey> spread_bytes{};
    const __m512i spread = _mm512_load_si512(spread_bytes.at);
    const __m512i top = _mm512_set1_epi32(static_cast<int>(static_cast<uint32_t>(fourth) << 24));
    constexpr __mmask64 colour_bytes = 0x7777777777777777ull;
    int k = 0;
    for (; k + 16 <= n; k += 16, in += 48, out += 64) {
        // The mask has 48 bits set, one for each byte of sixteen 3-byte pixels; bytes masked out
        // are not touched in memory, even past the end of the row.
        const __m512i v = _mm512_maskz_loadu_epi8(0xFFFFFFFFFFFFull, in);
        _mm512_storeu_si512(out, _mm512_or_si512(_mm512_maskz_permutexvar_epi8(colour_bytes, spread, v), top));
    }
    if (k < n) {
        const int rest = n - k;
        // One mask bit stands for one byte: five pixels left load 15 bytes and store 20. At most
        // 15 remain, so the shifts reach 45 and 60 and stay below 64.
        const __m512i v = _mm512_maskz_loadu_epi8((1ull << (3 * rest)) - 1, in);
        _mm512_mask_storeu_epi8(out, (1ull << (4 * rest)) - 1,
                                _mm512_or_si512(_mm512_maskz_permutexvar_epi8(colour_bytes, spread, v), top));
    }
}

// These are the extensions convert_24_to_32_avx512 is compiled for. Keep both lists in step, as an
// instruction the processor lacks ends the program.
bool has_avx512_byte_permutes()
{
    return platform::processor_has(platform::CPU_AVX512F | platform::CPU_AVX512BW | platform::CPU_AVX512VBMI);
}
#endif
#endif

// The widest form the processor has and limit_row_convert allows.
template <bool grey>
void convert_24_to_32(unsigned char* out, const unsigned char* in, int n, unsigned char fourth)
{
#if defined(__x86_64__) || defined(__i386__)
#ifdef QV_ROW_CONVERT_AVX512
    // Tried from widest to narrowest; a form that is not allowed or not available falls through to
    // the next, and the plain one needs no check.
    if (row_convert_allows(0) && has_avx512_byte_permutes()) {
        convert_24_to_32_avx512<grey>(out, in, n, fourth);
        return;
    }
#endif
    if (row_convert_allows(1) && has_ssse3()) {
        convert_24_to_32_ssse3<grey>(out, in, n, fourth);
        return;
    }
#endif
    convert_24_to_32_plain<grey>(out, in, n, fourth);
}

} // namespace

namespace platform {

void convert_bgr24_to_32(unsigned char* out, const unsigned char* in, int n, unsigned char fourth)
{
    convert_24_to_32<false>(out, in, n, fourth);
}

void convert_grey24_to_32(unsigned char* out, const unsigned char* in, int n, unsigned char fourth)
{
    convert_24_to_32<true>(out, in, n, fourth);
}

void limit_row_convert(row_convert_form widest)
{
#if defined(__x86_64__) || defined(__i386__)
    // The enumerators' values serve as the form numbers that row_convert_allows compares, so their
    // order must stay best, ssse3, plain.
    g_row_convert_limit.store(static_cast<int>(widest), std::memory_order_relaxed);
#else
    (void)widest;
#endif
}

int gdi_object_count()
{
    std::lock_guard<std::mutex> g(g_lock);
    // The stock pens and brushes are made on first use and never deleted: they do not count.
    int n = 0;
    for (const auto& o : objects()) {
        // The kind is tested before the cast. Reading stock is sound under the lock, because
        // DeleteObject erases an entry before it destroys the object. The stock bitmap is never
        // registered and needs no test.
        if (o.second == kind::pen && static_cast<const gdi_pen*>(o.first)->stock)
            continue;
        if (o.second == kind::brush && static_cast<const gdi_brush*>(o.first)->stock)
            continue;
        ++n;
    }
    return n;
}
}

namespace platform {

// Takes g_lock itself, as do the three checks that follow, so none may be called with it held. The
// answer describes the moment of the call; another thread can delete the object right after.
bool is_live_dc(const void* handle)
{
    std::lock_guard<std::mutex> g(g_lock);
    return is_live(const_cast<void*>(handle), kind::dc);
}

bool is_live_bitmap(const void* handle)
{
    std::lock_guard<std::mutex> g(g_lock);
    return is_live(const_cast<void*>(handle), kind::bitmap);
}

bool is_pen(const void* handle)
{
    std::lock_guard<std::mutex> g(g_lock);
    return is_live(const_cast<void*>(handle), kind::pen);
}

bool is_brush(const void* handle)
{
    std::lock_guard<std::mutex> g(g_lock);
    return is_live(const_cast<void*>(handle), kind::brush);
}

gdi_bitmap* stock_bitmap_object()
{
    return &stock_bitmap();
}

// The context's pen and brush should be set by now, since DeleteObject reads them from each
// registered context.
void register_dc(gdi_dc* dc)
{
    std::lock_guard<std::mutex> g(g_lock);
    add_dc(dc);
}

// Must come before the context is destroyed, or DeleteObject's search for holders would read freed
// memory. The context itself is not deleted here.
void unregister_dc(gdi_dc* dc)
{
    std::lock_guard<std::mutex> g(g_lock);
    remove_dc(dc);
}

// After this, DeleteObject may destroy the pen with delete unless its stock flag is set, so a pen
// that is not stock must come from new. The same holds for brushes.
void register_pen(gdi_pen* pen)
{
    std::lock_guard<std::mutex> g(g_lock);
    objects()[pen] = kind::pen;
}

void register_brush(gdi_brush* brush)
{
    std::lock_guard<std::mutex> g(g_lock);
    objects()[brush] = kind::brush;
}

surface bitmap_surface(gdi_bitmap* b)
{
    surface s;
    // Null, the stock bitmap and depths other than 24 and 32 give a surface left at its defaults.
    if (!b || b == &stock_bitmap() || (b->bit_count != 24 && b->bit_count != 32))
        return s;
    s.width = b->width;
    s.height = b->height;
    s.bytes = b->bit_count / 8;
    // Rows are always walked from the top of the picture. A bottom-up bitmap of three 16-byte rows
    // starts at bits + 32 with stride -16, so the next rows are at bits + 16 and bits.
    s.stride = b->top_down ? b->stride : -static_cast<std::ptrdiff_t>(b->stride);
    s.row0 = b->top_down ? b->bits : b->bits + std::ptrdiff_t(b->stride) * (b->height - 1);
    s.clip = QRect(0, 0, b->width, b->height);
    return s;
}

} // namespace platform
