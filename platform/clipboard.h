// The clipboard: sessions opened by one window at a time, text (CF_TEXT, UTF-8 here) and
// pictures (CF_DIB) exchanged with the system clipboard through QClipboard.
//
// Data handed to SetClipboardData is converted at once; the block stays the clipboard's and is
// freed when the clipboard is next emptied or the format is set again.  Blocks returned by
// GetClipboardData belong to the clipboard and stay valid until the clipboard is opened again.
#pragma once

#include "platform/global_memory.h"
#include "platform/windef.h"
#include "platform/wingdi.h"

#include <cstddef>
#include <string>

class QImage;

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_DIB = 8;

// False while another window holds the clipboard open.  The same window may open it again.
BOOL OpenClipboard(HWND owner);
// False when the clipboard is not open.
BOOL CloseClipboard();
// Clears the clipboard; false unless it is open.
BOOL EmptyClipboard();
// Puts a global block of the format on the clipboard: CF_TEXT a NUL-terminated text, CF_DIB a
// packed DIB (header, colour table, pixels) of 8, 24 or 32 bits, BI_RGB.  Returns the block, or
// null when the clipboard is not open or the data cannot be read (the block then stays the
// caller's).
HANDLE SetClipboardData(UINT format, HANDLE data);
// A global block of the format made from the clipboard's content; null when the clipboard is
// not open or holds nothing of the format.  A CF_DIB is bottom-up BI_RGB: 32 bits with straight
// alpha when the clipboard's picture has an alpha channel, 8 bits with a grey colour table for a
// grey picture, 24 bits otherwise.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
// The window that last emptied the clipboard, as long as what the clipboard holds is still this
// process's; null once another program has put something on it, and before any emptying.
HWND GetClipboardOwner();

namespace platform {

// What the clipboard functions store into and read from.  The default is the Qt clipboard while
// a QGuiApplication exists and a store of this process otherwise; tests install their own.
class clipboard_store {
public:
    virtual ~clipboard_store() = default;
    virtual void clear() = 0;
    virtual void set_text(const std::string& text) = 0;
    virtual void set_image(const QImage& image) = 0;
    virtual bool has_text() = 0;
    virtual bool has_image() = 0;
    virtual std::string text() = 0;
    virtual QImage image() = 0;
    // Whether the content was put there (or cleared) by this process, not by another program.
    virtual bool owned_here() = 0;
};

// Installs a store (not owned); null restores the default.
void set_clipboard_store(clipboard_store* store);

// How the pixel rows of a packed DIB lie in its block: row r of the picture (from the top)
// starts at pixels_offset + stride * (bottom_up ? height - 1 - r : r).
struct packed_dib_layout {
    int width = 0;
    int height = 0; // made positive
    int bits = 0;
    bool bottom_up = true;
    std::size_t stride = 0;
    std::size_t pixels_offset = 0;
};

// The layout of an 8-, 24- or 32-bit DIB, BI_RGB or BI_BITFIELDS, in a block of `size` bytes.
// False unless the block holds the header, the three colour masks that follow it for
// BI_BITFIELDS, an 8-bit DIB's colour table (biClrUsed entries, 256 when 0) and every row of the
// stated stride; a height of -2147483648 or a width below 1 is refused.
bool find_packed_dib_layout(const BITMAPINFOHEADER* header, std::size_t size, packed_dib_layout* layout);

// Packed DIB and QImage.  An 8- or 24-bit DIB (either row order) becomes an RGB32 image, a
// 32-bit one an ARGB32 image with its alpha; a null image for a block that does not hold the DIB
// (find_packed_dib_layout) or another compression than BI_RGB.  An image becomes a bottom-up
// BI_RGB DIB in a new moveable global block: 32 bits with straight alpha for an image with an
// alpha channel, 8 bits with a grey ramp for a Grayscale8 image, 24 bits otherwise (null for a
// null image).
QImage image_from_packed_dib(const BITMAPINFOHEADER* header, std::size_t size);
HGLOBAL packed_dib_from_image(const QImage& image);

} // namespace platform
