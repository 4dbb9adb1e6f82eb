/*
 * Loads cursors from files, tracks the current one and shows it through Qt. An HCURSOR is a
 * pointer to a qv_cursor, which keeps the QCursor beside its hot spot and size. Loading decodes
 * the first image of the file, either PNG or DIB, into a QImage and builds the cursor from that.
 * Setting a cursor and reading the pointer position first look for an installed replacement
 * function and otherwise go to Qt.
 */
#include "platform/cursor.h"

#include "platform/file_kind.h"
#include "platform/path_map.h"

#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cstring>
#include <vector>

struct qv_cursor {
    QCursor cursor;
    // Hot spot and size are kept apart from the QCursor so that they can be queried even when no
    // GUI application exists.
    int hot_x = 0;
    int hot_y = 0;
    int width = 0;
    int height = 0;
    // Loaded from a file (DestroyCursor frees it); the shared arrow is never freed.
    bool owned = true;
};

namespace {

std::function<void(HCURSOR)>& cursor_handler()
{
    static auto* h = new std::function<void(HCURSOR)>;
    return *h;
}

std::function<POINT()>& pos_source()
{
    static auto* f = new std::function<POINT()>;
    return *f;
}

// The handle last given to SetCursor; null stands for a hidden cursor, and also for none set yet.
HCURSOR g_current = nullptr;

uint16_t u16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t u32(const unsigned char* p)
{
    // Each byte is widened before its shift, because a top byte of 128 or more shifted by 24 would
    // not fit a signed int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// A DIB as cursor files store it: a BITMAPINFOHEADER whose height counts the colour image and
// the AND mask, the palette, the colour rows and the mask rows, all bottom-up.  Null image on
// any inconsistency.
QImage decode_dib(const unsigned char* p, size_t size)
{
    if (size < 40 || u32(p) < 40)
        return QImage();
    const uint32_t header = u32(p);
    const int32_t width = static_cast<int32_t>(u32(p + 4));
    const int32_t both = static_cast<int32_t>(u32(p + 8));
    const int bits = u16(p + 14);
    const uint32_t compression = u32(p + 16);
    uint32_t colors = u32(p + 32);
    if (width <= 0 || width > 256 || both <= 0 || both > 512 || compression != 0)
        return QImage();
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return QImage();
    // The stored height covers both images: 64 means a cursor of 32 rows. A stored height of 1
    // halves to 0 and is refused.
    const int height = both / 2;
    if (height <= 0)
        return QImage();
    // A count of 0 means a full palette, such as 16 entries for 4 bits. At least one entry
    // therefore exists for paletted images, which the fallback to index 0 below relies on.
    if (bits <= 8 && colors == 0)
        colors = 1u << bits;
    if (bits > 8)
        colors = 0;
    if (colors > 256)
        return QImage();
    // The palette follows the stated header length, which may exceed 40. For 32 x 32 at 1 bit with
    // a 40-byte header, the colour rows start at 40 + 8 = 48, the mask at 48 + 128 = 176, and the
    // data ends at 304.
    const size_t palette_at = header;
    const size_t xor_at = palette_at + colors * 4;
    const size_t xor_stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    const size_t and_at = xor_at + xor_stride * height;
    const size_t and_stride = ((static_cast<size_t>(width) + 31) / 32) * 4;
    // Missing colour rows are an error, while a missing or cut-off mask is tolerated and leaves
    // the pixels opaque.
    if (and_at > size)
        return QImage();
    const bool has_mask = and_at + and_stride * height <= size;

    QImage img(width, height, QImage::Format_ARGB32);
    bool any_alpha = false;
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = p + xor_at + xor_stride * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            unsigned b = 0, g = 0, r = 0, a = 255;
            if (bits == 32) {
                b = row[x * 4];
                g = row[x * 4 + 1];
                r = row[x * 4 + 2];
                a = row[x * 4 + 3];
                // A 32-bit image whose alpha is zero throughout is taken to have no alpha channel;
                // otherwise it would be wholly invisible. The mask decides for it instead.
                any_alpha = any_alpha || a != 0;
            } else if (bits == 24) {
                b = row[x * 3];
                g = row[x * 3 + 1];
                r = row[x * 3 + 2];
            } else {
                // Packed pixels start at the high bits: at 4 bits x = 0 is the upper half of the
                // byte, at 1 bit x = 10 is bit 5 of byte 1.
                unsigned index;
                if (bits == 8)
                    index = row[x];
                else if (bits == 4)
                    index = (row[x / 2] >> ((x & 1) ? 0 : 4)) & 15;
                else
                    index = (row[x / 8] >> (7 - (x & 7))) & 1;
                if (index >= colors)
                    index = 0;
                const unsigned char* c = p + palette_at + index * 4;
                b = c[0];
                g = c[1];
                r = c[2];
            }
            img.setPixel(x, y, qRgba(static_cast<int>(r), static_cast<int>(g), static_cast<int>(b), static_cast<int>(a)));
        }
    }
    // Without an alpha channel the AND mask says which pixels show: a set bit is transparent.
    if (bits != 32 || !any_alpha) {
        for (int y = 0; y < height; ++y) {
            const unsigned char* mrow = has_mask ? p + and_at + and_stride * (height - 1 - y) : nullptr;
            for (int x = 0; x < width; ++x) {
                const bool transparent = mrow && ((mrow[x / 8] >> (7 - (x & 7))) & 1);
                QRgb c = img.pixel(x, y);
                img.setPixel(x, y, qRgba(qRed(c), qGreen(c), qBlue(c), transparent ? 0 : 255));
            }
        }
    }
    return img;
}

} // namespace

HCURSOR LoadCursorFromFileA(LPCSTR path)
{
    if (!path)
        return nullptr;
    std::vector<uint8_t> data;
    if (!platform::read_regular_file(platform::to_system_path(path), data))
        return nullptr;
    const unsigned char* p = data.data();
    const size_t size = data.size();
    // The 6-byte directory and one 16-byte entry must be present, with type 2 for a cursor and at
    // least one image. Further entries are ignored.
    if (size < 6 + 16 || u16(p) != 0 || u16(p + 2) != 2 || u16(p + 4) == 0)
        return nullptr;
    const unsigned char* entry = p + 6;
    const uint32_t bytes = u32(entry + 8);
    const uint32_t offset = u32(entry + 12);
    // Subtracting after the first test avoids the overflow that offset + bytes could have in 32
    // bits.
    if (offset > size || bytes > size - offset)
        return nullptr;
    const unsigned char* image = p + offset;
    QImage img;
    static const unsigned char png_magic[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (bytes >= 8 && std::memcmp(image, png_magic, 8) == 0)
        img = QImage::fromData(image, static_cast<int>(bytes), "PNG");
    else
        img = decode_dib(image, bytes);
    if (img.isNull())
        return nullptr;
    auto* c = new qv_cursor;
    c->hot_x = u16(entry + 4);
    c->hot_y = u16(entry + 6);
    c->width = img.width();
    c->height = img.height();
    // Keeps the hot spot inside the picture: 40 in an image 32 wide becomes 31.
    if (c->hot_x >= c->width)
        c->hot_x = c->width - 1;
    if (c->hot_y >= c->height)
        c->hot_y = c->height - 1;
    // A QPixmap needs a GUI application; without one the cursor keeps the default shape.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        c->cursor = QCursor(QPixmap::fromImage(img), c->hot_x, c->hot_y);
    return c;
}

HCURSOR platform::arrow_cursor()
{
    // Built on the first call and shared afterwards. Its hot spot and size stay 0, as the shape
    // comes from Qt and not from an image.
    static qv_cursor* arrow = [] {
        auto* c = new qv_cursor;
        c->cursor = QCursor(Qt::ArrowCursor);
        c->owned = false;
        return c;
    }();
    return arrow;
}

BOOL DestroyCursor(HCURSOR handle)
{
    auto* cursor = static_cast<qv_cursor*>(handle);
    if (!cursor || !cursor->owned)
        return 0;
    // Otherwise the next SetCursor would return a handle to deleted memory as the previous cursor.
    if (g_current == handle)
        g_current = nullptr;
    delete cursor;
    return 1;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR before = g_current;
    g_current = cursor;
    // A handler takes the place of the Qt part altogether, but the current handle has already been
    // updated and the previous one is still returned.
    if (cursor_handler()) {
        cursor_handler()(cursor);
        return before;
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return before;
    // The shape is applied to the top-level window under the pointer. When the pointer is over
    // none of this application's widgets, just the current handle changes.
    QWidget* under = QApplication::widgetAt(QCursor::pos());
    if (under) {
        QWidget* top = under->window();
        if (cursor)
            top->setCursor(static_cast<qv_cursor*>(cursor)->cursor);
        else
            top->setCursor(Qt::BlankCursor);
    }
    return before;
}

BOOL GetCursorPos(POINT* point)
{
    if (!point)
        return 0;
    if (pos_source()) {
        *point = pos_source()();
        return 1;
    }
    const QPoint p = QCursor::pos();
    point->x = p.x();
    point->y = p.y();
    return 1;
}

namespace platform {
// Null gives the arrow here, whereas SetCursor(nullptr) hides the pointer.
QCursor to_qcursor(HCURSOR cursor)
{
    return cursor ? static_cast<qv_cursor*>(cursor)->cursor : QCursor(Qt::ArrowCursor);
}

// Both output pointers must be valid; a null cursor yields 0, 0.
void cursor_hot_spot(HCURSOR cursor, int* x, int* y)
{
    *x = cursor ? static_cast<qv_cursor*>(cursor)->hot_x : 0;
    *y = cursor ? static_cast<qv_cursor*>(cursor)->hot_y : 0;
}

void cursor_size(HCURSOR cursor, int* width, int* height)
{
    *width = cursor ? static_cast<qv_cursor*>(cursor)->width : 0;
    *height = cursor ? static_cast<qv_cursor*>(cursor)->height : 0;
}

// An empty function brings back the Qt behaviour. The handler is also called with null when the
// cursor is hidden.
void set_cursor_handler(std::function<void(HCURSOR)> handler)
{
    cursor_handler() = std::move(handler);
}

// The function is asked anew on each GetCursorPos call; an empty one restores the real pointer
// position.
void set_cursor_pos_source(std::function<POINT()> source)
{
    pos_source() = std::move(source);
}
} // namespace platform
