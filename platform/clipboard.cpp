#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <climits>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// The system clipboard, when the process has a Qt GUI.  Text and picture live side by side:
// setting one keeps the other.
class qt_store : public platform::clipboard_store {
public:
    void clear() override { QGuiApplication::clipboard()->clear(); }
    void set_text(const std::string& text) override
    {
        QMimeData* m = copy_current(false, true);
        m->setText(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
        QGuiApplication::clipboard()->setMimeData(m);
    }
    void set_image(const QImage& image) override
    {
        QMimeData* m = copy_current(true, false);
        m->setImageData(image);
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

private:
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
        has_text_ = true;
    }
    void set_image(const QImage& image) override { image_ = image; }
    bool has_text() override { return has_text_; }
    bool has_image() override { return !image_.isNull(); }
    std::string text() override { return text_; }
    QImage image() override { return image_; }

private:
    std::string text_;
    bool has_text_ = false;
    QImage image_;
};

struct clipboard_state {
    std::recursive_mutex lock;
    bool open = false;
    HWND owner = nullptr;
    platform::clipboard_store* installed = nullptr;
    // Blocks given to SetClipboardData (by format) and made by GetClipboardData.
    HGLOBAL set_blocks[2] = {nullptr, nullptr};
    std::vector<HGLOBAL> handed_out;
};

// Never destroyed: blocks may be released by code that runs at exit.
clipboard_state& state()
{
    static clipboard_state* s = new clipboard_state;
    return *s;
}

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

int slot_of(UINT format)
{
    return format == CF_TEXT ? 0 : format == CF_DIB ? 1 : -1;
}

void free_set_block(int slot)
{
    HGLOBAL& b = state().set_blocks[slot];
    if (b)
        GlobalFree(b);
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
        QImage image = platform::image_from_packed_dib(static_cast<const BITMAPINFOHEADER*>(p));
        ok = !image.isNull();
        if (ok)
            store().set_image(image);
    }
    GlobalUnlock(data);
    if (!ok)
        return nullptr;
    if (s.set_blocks[slot] != data)
        free_set_block(slot);
    s.set_blocks[slot] = data;
    return data;
}

HANDLE GetClipboardData(UINT format)
{
    clipboard_state& s = state();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    if (!s.open || !IsClipboardFormatAvailable(format))
        return nullptr;
    HGLOBAL mem = format == CF_TEXT ? text_block(store().text()) : platform::packed_dib_from_image(store().image());
    if (mem)
        s.handed_out.push_back(mem);
    return mem;
}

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

namespace platform {

void set_clipboard_store(clipboard_store* st)
{
    clipboard_state& s = state();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    s.installed = st;
}

QImage image_from_packed_dib(const BITMAPINFOHEADER* h)
{
    if (!h || h->biSize < sizeof(BITMAPINFOHEADER) || h->biCompression != BI_RGB || h->biWidth <= 0 ||
        h->biHeight == 0 || h->biHeight == LONG_MIN)
        return QImage();
    const int bits = h->biBitCount;
    if (bits != 8 && bits != 24 && bits != 32)
        return QImage();
    const int width = h->biWidth;
    const int height = h->biHeight < 0 ? -h->biHeight : h->biHeight;
    const bool bottom_up = h->biHeight > 0;
    if (static_cast<long long>(width) * height > (1LL << 28))
        return QImage();
    const auto* base = reinterpret_cast<const unsigned char*>(h) + h->biSize;
    const RGBQUAD* colors = reinterpret_cast<const RGBQUAD*>(base);
    int color_count = 0;
    if (bits == 8)
        color_count = h->biClrUsed && h->biClrUsed < 256 ? static_cast<int>(h->biClrUsed) : 256;
    const unsigned char* pixels = base + color_count * sizeof(RGBQUAD);
    const long long stride = (static_cast<long long>(width) * bits + 31) / 32 * 4;
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = pixels + stride * (bottom_up ? height - 1 - y : y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if (bits == 8) {
                const int i = row[x];
                out[x] = i < color_count ? qRgb(colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue) : qRgb(0, 0, 0);
            } else {
                const unsigned char* p = row + x * (bits / 8);
                out[x] = qRgb(p[2], p[1], p[0]);
            }
        }
    }
    return image;
}

HGLOBAL packed_dib_from_image(const QImage& source)
{
    if (source.isNull())
        return nullptr;
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int width = image.width(), height = image.height();
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    const size_t size = sizeof(BITMAPINFOHEADER) + stride * height;
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!mem)
        return nullptr;
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(mem));
    h->biSize = sizeof(BITMAPINFOHEADER);
    h->biWidth = width;
    h->biHeight = height;
    h->biPlanes = 1;
    h->biBitCount = 24;
    h->biCompression = BI_RGB;
    h->biSizeImage = static_cast<DWORD>(stride * height);
    auto* pixels = reinterpret_cast<unsigned char*>(h + 1);
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        unsigned char* row = pixels + stride * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = static_cast<unsigned char>(qBlue(in[x]));
            row[3 * x + 1] = static_cast<unsigned char>(qGreen(in[x]));
            row[3 * x + 2] = static_cast<unsigned char>(qRed(in[x]));
        }
    }
    GlobalUnlock(mem);
    return mem;
}

} // namespace platform
