/*
 * Lets Win32-style callers exchange text and pictures through a replaceable store: an installed
 * one, the Qt clipboard or one local to the process. A caller opens the clipboard, empties it,
 * sets or gets data, and closes it. Set data is turned into a string or QImage at once, and a get
 * builds a new global block from what the store holds. One recursive lock guards the session, the
 * installed store and the blocks still to be freed. The DIB functions at the end convert the
 * pictures, with find_packed_dib_layout checking sizes before pixels are read.
 */
#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <climits>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// The system clipboard, when the process has a Qt GUI.  Text and picture live side by side:
// setting one keeps the other.  Whether the content is still ours is told by the clipboard's
// change signal: every change that this store did not make itself came from elsewhere (another
// program, or code of this process that went round the clipboard functions).
class qt_store : public platform::clipboard_store {
public:
    void clear() override
    {
        const own_change c(this);
        QGuiApplication::clipboard()->clear();
    }
    void set_text(const std::string& text) override
    {
        // The copy is taken before the change because setMimeData replaces the data it reads from.
        // The clipboard then owns the new object, so it is not deleted here.
        QMimeData* m = copy_current(false, true);
        m->setText(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
        const own_change c(this);
        QGuiApplication::clipboard()->setMimeData(m);
    }
    void set_image(const QImage& image) override
    {
        QMimeData* m = copy_current(true, false);
        m->setImageData(image);
        const own_change c(this);
        QGuiApplication::clipboard()->setMimeData(m);
    }
    bool has_text() override
    {
        const QMimeData* m = QGuiApplication::clipboard()->mimeData();
        return m && m->hasText();
    }
    bool has_image() override
    {
        const QMimeData* m = QGuiApplication::clipboard()->mimeData();
        return m && m->hasImage();
    }
    std::string text() override { return QGuiApplication::clipboard()->text().toUtf8().toStdString(); }
    QImage image() override { return QGuiApplication::clipboard()->image(); }
    bool owned_here() override
    {
        // The first call may come before this store has changed anything; watch() then connects
        // the signals and the answer is false.
        watch();
        return ours_;
    }

private:
    // Marks the content ours for the length of one change of this store's.
    struct own_change {
        // watch() has to run first: on meeting a new clipboard it resets ours_ and connects the
        // handler that looks at changing_. A dataChanged emitted while this object lives is
        // therefore ignored.
        explicit own_change(qt_store* s) : store(s)
        {
            store->watch();
            store->changing_ = true;
        }
        ~own_change()
        {
            store->changing_ = false;
            store->ours_ = true;
        }
        qt_store* store;
    };
    // Follows the clipboard of the running application (a new one after each QGuiApplication).
    void watch()
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (clipboard == watched_)
            return;
        watched_ = clipboard;
        // Nothing is known yet about who filled a clipboard that has just been met, so it counts
        // as foreign.
        ours_ = false;
        QObject::connect(clipboard, &QClipboard::dataChanged, [this, clipboard] {
            if (clipboard == watched_ && !changing_)
                ours_ = false;
        });
        QObject::connect(clipboard, &QObject::destroyed, [this, clipboard] {
            // Without this reset, a later clipboard created at the same address would pass for the
            // one already followed and get no connections.
            if (clipboard == watched_)
                watched_ = nullptr;
        });
    }
    // New mime data holding the current text and picture, as asked.
    static QMimeData* copy_current(bool text, bool image)
    {
        auto* m = new QMimeData;
        const QMimeData* now = QGuiApplication::clipboard()->mimeData();
        if (now && text && now->hasText())
            m->setText(now->text());
        if (now && image && now->hasImage())
            m->setImageData(now->imageData());
        return m;
    }

    QClipboard* watched_ = nullptr;
    bool changing_ = false;
    bool ours_ = false;
};

// A clipboard of this process alone, for runs without a GUI.
class local_store : public platform::clipboard_store {
public:
    void clear() override
    {
        text_.clear();
        image_ = QImage();
        has_text_ = false;
    }
    void set_text(const std::string& text) override
    {
        text_ = text;
        // A flag of its own lets an empty string count as text, which text_.empty() could not tell
        // from a cleared clipboard.
        has_text_ = true;
    }
    void set_image(const QImage& image) override { image_ = image; }
    bool has_text() override { return has_text_; }
    bool has_image() override { return !image_.isNull(); }
    std::string text() override { return text_; }
    QImage image() override { return image_; }
    // Nothing but this process reaches it.
    bool owned_here() override { return true; }

private:
    std::string text_;
    bool has_text_ = false;
    QImage image_;
};

struct clipboard_state {
    // Recursive because GetClipboardData calls IsClipboardFormatAvailable, which locks again,
    // while holding it.
    std::recursive_mutex lock;
    bool open = false;
    HWND owner = nullptr;
    // The window that last emptied the clipboard.
    HWND emptied_by = nullptr;
    platform::clipboard_store* installed = nullptr;
    // Blocks given to SetClipboardData (by format) and made by GetClipboardData.
    HGLOBAL set_blocks[2] = {nullptr, nullptr};
    // Freed together by the next OpenClipboard; closing leaves them readable.
    std::vector<HGLOBAL> handed_out;
};

// Never destroyed: blocks may be released by code that runs at exit.
clipboard_state& state()
{
    static clipboard_state* s = new clipboard_state;
    return *s;
}

// Chosen anew on each call, so the answer changes when a QGuiApplication appears or goes; content
// is not carried from one store to the other. Callers hold the state lock, since the installed
// pointer is read here.
platform::clipboard_store& store()
{
    clipboard_state& s = state();
    if (s.installed)
        return *s.installed;
    static qt_store qt;
    static local_store* local = new local_store;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return qt;
    return *local;
}

// Index into set_blocks, or -1 for a format that is not supported; callers must test for -1 before
// using it.
int slot_of(UINT format)
{
    return format == CF_TEXT ? 0 : format == CF_DIB ? 1 : -1;
}

void free_set_block(int slot)
{
    HGLOBAL& b = state().set_blocks[slot];
    if (b)
        GlobalFree(b);
    // Cleared so that emptying twice, or setting after emptying, does not free the block again.
    b = nullptr;
}

void free_handed_out()
{
    for (HGLOBAL b : state().handed_out)
        GlobalFree(b);
    state().handed_out.clear();
}

HGLOBAL text_block(const std::string& text)
{
    // One byte more than the text for the terminating NUL, which the copy from c_str() includes:
    // "abc" takes 4 bytes and an empty text 1.
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (!mem)
        return nullptr;
    auto* p = static_cast<char*>(GlobalLock(mem));
    std::memcpy(p, text.c_str(), text.size() + 1);
    GlobalUnlock(mem);
    return mem;
}

} // namespace

BOOL OpenClipboard(HWND owner)
{
    clipboard_state& s = state();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    if (s.open && s.owner != owner)
        return FALSE;
    // Opens are not counted: after the same window has opened twice, a single CloseClipboard ends
    // the session.
    s.open = true;
    s.owner = owner;
    free_handed_out();
    return TRUE;
}

BOOL CloseClipboard()
{
    clipboard_state& s = state();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    if (!s.open)
        return FALSE;
    s.open = false;
    s.owner = nullptr;
    return TRUE;
}

BOOL EmptyClipboard()
{
    clipboard_state& s = state();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    if (!s.open)
        return FALSE;
    free_set_block(0);
    free_set_block(1);
    store().clear();
    // Taken from the open session, so a session opened with a null window leaves GetClipboardOwner
    // returning null.
    s.emptied_by = s.owner;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data)
{
    clipboard_state& s = state();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    const int slot = slot_of(format);
    if (!s.open || slot < 0 || !data)
        return nullptr;
    const void* p = GlobalLock(data);
    if (!p)
        return nullptr;
    bool ok = true;
    if (format == CF_TEXT) {
        store().set_text(static_cast<const char*>(p));
    } else {
        // The block's real size goes along, so the header's claims are checked against it before
        // any row is read.
        QImage image = platform::image_from_packed_dib(static_cast<const BITMAPINFOHEADER*>(p), GlobalSize(data));
        ok = !image.isNull();
        if (ok)
            store().set_image(image);
    }
    GlobalUnlock(data);
    if (!ok)
        return nullptr;
    // Setting the same block again must not free it, as it is about to be recorded. The earlier
    // block is released only now, after the conversion succeeded, so a failed call leaves it in
    // place.
    if (s.set_blocks[slot] != data)
        free_set_block(slot);
    s.set_blocks[slot] = data;
    return data;
}

HANDLE GetClipboardData(UINT format)
{
    clipboard_state& s = state();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    // This also turns away unsupported formats, which is why anything but CF_TEXT can be treated
    // as CF_DIB below.
    if (!s.open || !IsClipboardFormatAvailable(format))
        return nullptr;
    HGLOBAL mem = format == CF_TEXT ? text_block(store().text()) : platform::packed_dib_from_image(store().image());
    if (mem)
        s.handed_out.push_back(mem);
    return mem;
}

// Works without an open session, unlike the calls that read or change the content.
BOOL IsClipboardFormatAvailable(UINT format)
{
    clipboard_state& s = state();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    if (format == CF_TEXT)
        return store().has_text();
    if (format == CF_DIB)
        return store().has_image();
    return FALSE;
}

HWND GetClipboardOwner()
{
    clipboard_state& s = state();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    return s.emptied_by && store().owned_here() ? s.emptied_by : nullptr;
}

namespace platform {

void set_clipboard_store(clipboard_store* st)
{
    clipboard_state& s = state();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    // Only the pointer changes: an open session, the recorded blocks and the last emptying window
    // stay as they are.
    s.installed = st;
}

// Fills the layout only on success; after false it is as the caller left it. The arithmetic is
// done in 64 bits and narrowed once the sizes have been checked.
bool find_packed_dib_layout(const BITMAPINFOHEADER* h, std::size_t size, packed_dib_layout* layout)
{
    if (!h || size < sizeof(BITMAPINFOHEADER))
        return false;
    const int bits = h->biBitCount;
    if ((bits != 8 && bits != 24 && bits != 32) || (h->biCompression != BI_RGB && h->biCompression != BI_BITFIELDS))
        return false;
    // INT32_MIN is refused because its positive counterpart does not fit the int height of the
    // layout.
    if (h->biWidth <= 0 || h->biHeight == 0 || h->biHeight == INT32_MIN)
        return false;
    unsigned long long offset = sizeof(BITMAPINFOHEADER);
    if (h->biCompression == BI_BITFIELDS)
        offset += 3 * sizeof(DWORD);
    // With biClrUsed 16 the table takes 64 bytes and the pixels start at 40 + 64 = 104; with 0, or
    // 256 and more, it takes 1024 bytes and they start at 1064.
    if (bits == 8)
        offset += (h->biClrUsed && h->biClrUsed < 256 ? h->biClrUsed : 256) * sizeof(RGBQUAD);
    const unsigned long long width = static_cast<unsigned long long>(h->biWidth);
    const unsigned long long height = h->biHeight < 0 ? 0ULL - static_cast<long long>(h->biHeight)
                                                      : static_cast<unsigned long long>(h->biHeight);
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32
    // = 4 words, so 16 bytes for 15 of data.
    const unsigned long long stride = (width * static_cast<unsigned>(bits) + 31) / 32 * 4;
    // Width and height are below 2^31 and the stride below 2^35, so nothing here overflows.
    if (offset > size || stride * height > size - offset)
        return false;
    layout->width = static_cast<int>(width);
    layout->height = static_cast<int>(height);
    layout->bits = bits;
    layout->bottom_up = h->biHeight > 0;
    layout->stride = static_cast<std::size_t>(stride);
    layout->pixels_offset = static_cast<std::size_t>(offset);
    return true;
}

QImage image_from_packed_dib(const BITMAPINFOHEADER* h, std::size_t size)
{
    packed_dib_layout l;
    // The layout check also accepts BI_BITFIELDS, but the loop below reads fixed channel
    // positions, so such a block is refused here.
    if (!find_packed_dib_layout(h, size, &l) || h->biCompression != BI_RGB)
        return QImage();
    // Limits the image to 2^28 pixels, 1 GiB at 4 bytes each; 16384 x 16384 just passes.
    if (static_cast<long long>(l.width) * l.height > (1LL << 28))
        return QImage();
    const auto* block = reinterpret_cast<const unsigned char*>(h);
    const RGBQUAD* colors = reinterpret_cast<const RGBQUAD*>(block + sizeof(BITMAPINFOHEADER));
    // Recovers the table length from the offset, e.g. (104 - 40) / 4 = 16 entries. A pixel index
    // past the table becomes black instead of reading pixel data as a colour.
    const int color_count = l.bits == 8 ? static_cast<int>((l.pixels_offset - sizeof(BITMAPINFOHEADER)) / sizeof(RGBQUAD)) : 0;
    QImage image(l.width, l.height, l.bits == 32 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return image;
    for (int y = 0; y < l.height; ++y) {
        const unsigned char* row = block + l.pixels_offset + l.stride * static_cast<std::size_t>(l.bottom_up ? l.height - 1 - y : y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < l.width; ++x) {
            if (l.bits == 8) {
                const int i = row[x];
                out[x] = i < color_count ? qRgb(colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue) : qRgb(0, 0, 0);
            } else if (l.bits == 24) {
                const unsigned char* p = row + x * 3;
                out[x] = qRgb(p[2], p[1], p[0]);
            } else {
                const unsigned char* p = row + x * 4;
                out[x] = qRgba(p[2], p[1], p[0], p[3]);
            }
        }
    }
    return image;
}

HGLOBAL packed_dib_from_image(const QImage& source)
{
    if (source.isNull())
        return nullptr;
    // Alpha is tested first, so transparency is kept whatever the format; grey without alpha can
    // then be stored in 8 bits.
    const int bits = source.hasAlphaChannel() ? 32 : source.format() == QImage::Format_Grayscale8 ? 8 : 24;
    // Converting to ARGB32 also undoes premultiplied alpha, giving the straight alpha the block is
    // to hold. A grey image is used as it is.
    const QImage image = bits == 8 ? source : source.convertToFormat(bits == 32 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const int width = image.width(), height = image.height();
    const std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
    const std::size_t table = bits == 8 ? 256 * sizeof(RGBQUAD) : 0;
    const std::size_t size = sizeof(BITMAPINFOHEADER) + table + stride * height;
    // Zeroed memory supplies the row padding and the header fields that are not assigned below.
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!mem)
        return nullptr;
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(mem));
    h->biSize = sizeof(BITMAPINFOHEADER);
    h->biWidth = width;
    h->biHeight = height;
    h->biPlanes = 1;
    h->biBitCount = static_cast<WORD>(bits);
    h->biCompression = BI_RGB;
    h->biSizeImage = static_cast<DWORD>(stride * height);
    auto* colors = reinterpret_cast<RGBQUAD*>(h + 1);
    if (bits == 8) {
        h->biClrUsed = 256;
        // Entry i is grey level i, so the image's bytes serve as palette indexes and rows can be
        // copied unchanged.
        for (int i = 0; i < 256; ++i) {
            const auto v = static_cast<BYTE>(i);
            colors[i] = RGBQUAD{v, v, v, 0};
        }
    }
    auto* pixels = reinterpret_cast<unsigned char*>(h + 1) + table;
    for (int y = 0; y < height; ++y) {
        // The positive biHeight declares bottom-up rows, so the top line goes into the last row of
        // the block.
        unsigned char* row = pixels + stride * (height - 1 - y);
        if (bits == 8) {
            std::memcpy(row, image.constScanLine(y), static_cast<std::size_t>(width));
            continue;
        }
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            unsigned char* p = row + x * (bits / 8);
            p[0] = static_cast<unsigned char>(qBlue(in[x]));
            p[1] = static_cast<unsigned char>(qGreen(in[x]));
            p[2] = static_cast<unsigned char>(qRed(in[x]));
            if (bits == 32)
                p[3] = static_cast<unsigned char>(qAlpha(in[x]));
        }
    }
    GlobalUnlock(mem);
    return mem;
}

} // namespace platform
