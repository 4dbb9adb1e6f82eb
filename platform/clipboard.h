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
// A global block of the format made from the clipboard's content (a CF_DIB is 24 bits,
// bottom-up); null when the clipboard is not open or holds nothing of the format.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);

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
};

// Installs a store (not owned); null restores the default.
void set_clipboard_store(clipboard_store* store);

// Packed DIB and QImage: an 8-, 24- or 32-bit BI_RGB DIB (either row order) becomes an RGB32
// image (a null image for anything else); an image becomes a 24-bit bottom-up DIB in a new
// moveable global block (null for a null image).
QImage image_from_packed_dib(const BITMAPINFOHEADER* header);
HGLOBAL packed_dib_from_image(const QImage& image);

} // namespace platform
