/*
 * Moves picture content to and from the Windows clipboard in two forms: a clip object kept in this
 * process, and a packed DIB for other programs. Copy and cut empty the clipboard, make the clip
 * from the selection and publish its visible box as a bitmap. Paste uses the clip while this
 * program's window still owns the clipboard, and otherwise builds a new layer from the DIB tile by
 * tile. The clip and clipboard ownership must therefore change together, which is why a copy drops
 * the old clip first.
 */
#include "app/clipboard_exchange.h"

#include "document/clip_object.h"
#include "document/picture.h"
#include "foundation/gdi_helpers.h"
#include "platform/clipboard.h"
#include "raster/layer.h"
#include "raster/tiles.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace paint {

namespace {

// A channel composited over white: 255 - a (255 - c) / 255, in the integers of the formula
// (c a - a 255 + 65025) / 255.
inline unsigned char over_white(int c, int a)
{
    // The numerator never goes below 0, so the cast cannot wrap. With c 100 and a 128 it is 12800
    // - 32640 + 65025 = 45185, giving 177; a 0 gives 255 and a 255 gives c itself.
    return static_cast<unsigned char>((c * a - a * 255 + 65025) / 255);
}

// One published pixel (B, G, R and, with alpha, A) from a picture pixel; the grayscale edition's
// grey goes into all three colour channels.
inline void publish_pixel(unsigned char* out, const unsigned char* in, bool alpha)
{
    const int a = in[PIXEL_BYTES - 1];
    for (int c = 0; c < 3; ++c) {
        // With alpha the colour goes out as stored, not multiplied by it; without, it is blended
        // here because the three-byte pixel has nowhere to keep the alpha.
        const int value = in[PIXEL_BYTES == 4 ? c : 0];
        out[c] = alpha ? static_cast<unsigned char>(value) : over_white(value, a);
    }
    if (alpha)
        out[3] = static_cast<unsigned char>(a);
}

// One picture pixel from a bitmap pixel (B, G, R; an 8-bit pixel is its own grey).
inline void picture_pixel(unsigned char* out, const unsigned char* in, int bits, bool with_alpha)
{
    const int b = in[0];
    const int g = bits == 8 ? b : in[1];
    const int r = bits == 8 ? b : in[2];
    if (PIXEL_BYTES == 4) {
        out[0] = static_cast<unsigned char>(b);
        out[1] = static_cast<unsigned char>(g);
        out[2] = static_cast<unsigned char>(r);
    } else {
        // The weights add up to 256, so white stays 255 after the shift. R 200, G 100, B 50 give
        // 31850 >> 8 = 124.
        out[0] = static_cast<unsigned char>((77 * r + 150 * g + 29 * b) >> 8);
    }
    // Only a 32-bit source pasted with alpha keeps its fourth byte; everything else becomes
    // opaque.
    out[PIXEL_BYTES - 1] = bits == 32 && with_alpha ? in[3] : 255;
}

// The box of the visible pixels inside the picture (inclusive pixel indices); false when there is
// none.  Tiles reach past the picture's right and bottom edges, and what lies there is never
// shown, so it is not looked at.
bool visible_box(const Tiles& tiles, int width, int height, int& left, int& top, int& right, int& bottom)
{
    // Start values that any visible pixel replaces; right still being -1 at the end means none was
    // found.
    left = top = INT_MAX;
    right = bottom = -1;
    for (int ty = 0; ty < tiles.down() && ty * TILE_SIZE < height; ++ty)
        for (int tx = 0; tx < tiles.across() && tx * TILE_SIZE < width; ++tx) {
            const c_tile_reader reader(tiles.find_tile(tx, ty));
            if (!reader.pixels)
                continue;
            const int w = std::min(TILE_SIZE, width - tx * TILE_SIZE), h = std::min(TILE_SIZE, height - ty * TILE_SIZE);
            for (int y = 0; y < h; ++y) {
                const unsigned char* alpha = reader.pixel(0, y) + PIXEL_BYTES - 1;
                for (int x = 0; x < w; ++x)
                    if (alpha[x * PIXEL_BYTES]) {
                        left = std::min(left, tx * TILE_SIZE + x);
                        right = std::max(right, tx * TILE_SIZE + x);
                        top = std::min(top, ty * TILE_SIZE + y);
                        bottom = std::max(bottom, ty * TILE_SIZE + y);
                    }
            }
        }
    return right >= 0;
}

} // namespace

// The owner is a function asked at each use, so the window need not exist yet when the exchange is
// built.
c_clipboard_exchange::c_clipboard_exchange(std::function<HWND()> owner) : owner_(std::move(owner)) {}

c_clipboard_exchange::~c_clipboard_exchange() = default;

// After this a paste can only come from the clipboard's bitmap.
void c_clipboard_exchange::drop_clip()
{
    clip_.reset();
}

void c_clipboard_exchange::copy_to_clipboard(Pic* picture)
{
    copy(picture, false, false);
}

void c_clipboard_exchange::copy_to_clipboard_alpha(Pic* picture)
{
    copy(picture, false, true);
}

void c_clipboard_exchange::cut_to_clipboard(Pic* picture)
{
    copy(picture, true, false);
}

void c_clipboard_exchange::copy(Pic* picture, bool cut, bool alpha)
{
    if (!picture)
        return;
    // Dropped before the clipboard is opened, so a refused open leaves no clip that a later paste
    // could take for the current content.
    clip_.reset();
    c_clipboard session;
    if (!session.open(owner_()))
        return;
    // Makes the window passed to open the clipboard's owner, which paste_clipboard later compares.
    // It also sends WM_DESTROYCLIPBOARD to the previous owner, so the new clip is made only
    // afterwards.
    EmptyClipboard();
    // The selection is cut only once the clipboard is open, so a refused open leaves the picture
    // unchanged. The session must last through publish, whose SetClipboardData needs it.
    clip_.reset(cut ? picture->cut_selection() : picture->copy_selection());
    publish(alpha);
}

bool c_clipboard_exchange::publish_clipboard()
{
    return publish(false);
}

bool c_clipboard_exchange::publish_clipboard_alpha()
{
    return publish(true);
}

// Offers the clip's visible box as a CF_DIB, 24-bit over white or 32-bit with alpha. It neither
// opens nor empties the clipboard; the caller sees to that, as copy does. False when there is no
// clip, nothing visible, or a failed allocation or hand-over.
bool c_clipboard_exchange::publish(bool alpha)
{
    if (!clip_)
        return false;
    const Tiles& tiles = *clip_->tiles;
    int left, top, right, bottom;
    if (!visible_box(tiles, clip_->picture->width, clip_->picture->height, left, top, right, bottom))
        return false;
    const int width = right - left + 1, height = bottom - top + 1;
    const int bytes = alpha ? 4 : 3;
    // DIB rows are padded to four bytes: width 5 takes 15 bytes in 24-bit, rounded up to 16, while
    // 32-bit rows need no padding.
    const std::size_t stride = alpha ? std::size_t(width) * 4 : (std::size_t(width) * 3 + 3) / 4 * 4;
    // The zero fill also supplies the header fields not set below, the row padding and, with
    // alpha, the transparent pixels of tiles that are skipped.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + stride * height);
    if (!block)
        return false;
    {
        const c_global_lock lock(block);
        if (!lock.pointer) {
            GlobalFree(block);
            return false;
        }
        auto* header = static_cast<BITMAPINFOHEADER*>(lock.pointer);
        header->biSize = sizeof(BITMAPINFOHEADER);
        header->biWidth = width;
        // A positive height declares the rows bottom-up, matching row_of: picture row bottom lands
        // at the start of the pixels.
        header->biHeight = height;
        header->biPlanes = 1;
        header->biBitCount = static_cast<WORD>(bytes * 8);
        header->biCompression = BI_RGB;
        unsigned char* rows = static_cast<unsigned char*>(lock.pointer) + sizeof(BITMAPINFOHEADER);
        // Picture row y goes to bitmap row bottom - y from the top, stored bottom-up.
        auto row_of = [&](int y) { return rows + stride * std::size_t(bottom - y); };
        // Tiles without pixels: white over white, or nothing at all with alpha.
        if (!alpha)
            for (int y = top; y <= bottom; ++y)
                std::memset(row_of(y), 255, std::size_t(width) * 3);
        for (int ty = top / TILE_SIZE; ty <= bottom / TILE_SIZE; ++ty)
            for (int tx = left / TILE_SIZE; tx <= right / TILE_SIZE; ++tx) {
                const c_tile_reader reader(tiles.find_tile(tx, ty));
                if (!reader.pixels)
                    continue;
                // The part of this tile inside the box, with inclusive ends in picture
                // coordinates.
                const int x0 = std::max(left, tx * TILE_SIZE), x1 = std::min(right, tx * TILE_SIZE + TILE_SIZE - 1);
                const int y0 = std::max(top, ty * TILE_SIZE), y1 = std::min(bottom, ty * TILE_SIZE + TILE_SIZE - 1);
                for (int y = y0; y <= y1; ++y) {
                    const unsigned char* in = reader.pixel(x0 - tx * TILE_SIZE, y - ty * TILE_SIZE);
                    unsigned char* out = row_of(y) + std::size_t(x0 - left) * bytes;
                    for (int x = x0; x <= x1; ++x, in += PIXEL_BYTES, out += bytes)
                        publish_pixel(out, in, alpha);
                }
            }
    }
    // The system takes the block over on success, so freeing it is right only on failure.
    if (!SetClipboardData(CF_DIB, block)) {
        GlobalFree(block);
        return false;
    }
    return true;
}

// Prefers the clip, which stays owned here and can be pasted again; with_alpha matters only on the
// bitmap route.
Layer* c_clipboard_exchange::paste_clipboard(Pic* picture, bool with_alpha)
{
    if (!picture)
        return nullptr;
    const HWND owner = owner_();
    // When another program empties the clipboard the owner changes, and the clip no longer counts.
    // The null test matters because GetClipboardOwner can return null too, which would match a
    // missing window.
    if (clip_ && owner && GetClipboardOwner() == owner)
        return picture->paste_as_layer(clip_.get());
    return paste_bitmap(picture, with_alpha);
}

Layer* c_clipboard_exchange::paste_bitmap(Pic* picture, bool with_alpha)
{
    if (!IsClipboardFormatAvailable(CF_DIB))
        return nullptr;
    c_clipboard session;
    if (!session.open(owner_()))
        return nullptr;
    // The handle belongs to the clipboard, so it is never freed here and is read only while the
    // session is open.
    const c_global_lock lock(GetClipboardData(CF_DIB));
    return paste_packed_dib(picture, lock.pointer, GlobalSize(lock.handle), with_alpha);
}

// Builds a layer from a DIB in memory, so it needs no clipboard session. Null means that nothing
// was added to the picture.
Layer* paste_packed_dib(Pic* picture, const void* block, std::size_t size, bool with_alpha)
{
    if (!picture || !block || size < sizeof(BITMAPINFOHEADER))
        return nullptr;
    const auto* header = static_cast<const BITMAPINFOHEADER*>(block);
    if (header->biCompression != BI_RGB && header->biCompression != BI_BITFIELDS)
        return nullptr;
    const int bits = header->biBitCount;
    const bool readable = bits == 8 || bits == 24 || bits == 32;
    platform::packed_dib_layout layout;
    // The layout is filled in only for readable depths, so it must not be used before the early
    // return for the others.
    if (readable && !platform::find_packed_dib_layout(header, size, &layout))
        return nullptr;
    Layer* current = picture->get_current_layer();
    if (!current)
        return nullptr;
    // Directly after the current layer in index order.
    Layer* layer = picture->new_layer(picture->index_of_layer(current) + 1);
    // Another depth leaves the new layer empty and the current layer where it was.
    if (!readable)
        return layer;
    // A larger bitmap is cropped at the right and bottom; a smaller one sits in the top left
    // corner.
    const int width = std::min(layout.width, picture->width);
    const int height = std::min(layout.height, picture->height);
    const unsigned char* pixels = static_cast<const unsigned char*>(block) + layout.pixels_offset;
    const int in_bytes = bits / 8;
    Tiles* raster = layer->image->raster;
    alignas(TILE_BLOCK_ALIGN) unsigned char tile[TILE_SIZE * TILE_SIZE * PIXEL_BYTES];
    for (int ty = 0; ty * TILE_SIZE < height; ++ty)
        for (int tx = 0; tx * TILE_SIZE < width; ++tx) {
            const int w = std::min(TILE_SIZE, width - tx * TILE_SIZE);
            const int h = std::min(TILE_SIZE, height - ty * TILE_SIZE);
            // Clears what the previous tile left in the shared buffer, so the area past the
            // bitmap's edge stays transparent.
            std::memset(tile, 0, sizeof tile);
            bool visible = false;
            for (int y = 0; y < h; ++y) {
                // Counted from the top of the image. A bottom-up bitmap 10 rows high has row 0 in
                // stored row 9; the full layout height is used, not the cropped one, so cropping
                // loses the bottom rows.
                const int source_row = ty * TILE_SIZE + y;
                const unsigned char* in =
                    pixels + layout.stride * std::size_t(layout.bottom_up ? layout.height - 1 - source_row : source_row) +
                    std::size_t(tx * TILE_SIZE) * in_bytes;
                unsigned char* out = tile + y * TILE_SIZE * PIXEL_BYTES;
                for (int x = 0; x < w; ++x, in += in_bytes, out += PIXEL_BYTES) {
                    picture_pixel(out, in, bits, with_alpha);
                    visible |= out[PIXEL_BYTES - 1] != 0;
                }
            }
            // Wholly transparent tiles stay without pixels.
            if (!visible)
                continue;
            raster->ensure_tile(tx, ty);
            const c_tile_access access(raster->get_tile(tx, ty));
            std::memcpy(access.pixels, tile, sizeof tile);
        }
    picture->invalidate_layer(layer);
    picture->set_current_layer(layer);
    return layer;
}

// The bitmap's own size, not cropped to a picture; {0, 0} when the clipboard does not open, offers
// no DIB or holds one whose layout is rejected.
std::pair<int, int> c_clipboard_exchange::clipboard_dib_size()
{
    c_clipboard session;
    if (!session.open(owner_()))
        return {0, 0};
    const c_global_lock lock(GetClipboardData(CF_DIB));
    platform::packed_dib_layout layout;
    if (!lock.pointer || !platform::find_packed_dib_layout(static_cast<const BITMAPINFOHEADER*>(lock.pointer),
                                                           GlobalSize(lock.handle), &layout))
        return {0, 0};
    return {layout.width, layout.height};
}

bool clipboard_has_dib()
{
    return IsClipboardFormatAvailable(CF_DIB) != FALSE;
}

} // namespace paint
