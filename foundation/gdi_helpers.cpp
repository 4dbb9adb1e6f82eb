/*
 * Ties clipboard, memory lock, device context and font handles to C++ objects that release them in
 * their destructors, and adds thin wrappers for blits, rectangles, colours and message boxes. The
 * DIB blits build a temporary memory context around the bitmap, copy from it and let it go on
 * return.
 */
#include "foundation/gdi_helpers.h"

#include "platform/clipboard.h"
#include "platform/winuser.h"

#include <cstring>

c_clipboard::~c_clipboard()
{
    if (opened)
        CloseClipboard();
}

bool c_clipboard::open(HWND owner)
{
    // A second open on the same object keeps the session, so the destructor's single close matches
    // a single successful open.
    if (opened)
        return true;
    opened = OpenClipboard(owner) ? 1 : 0;
    return opened != 0;
}

c_global_lock::c_global_lock(HGLOBAL h) : handle(h)
{
    if (h)
        pointer = GlobalLock(h);
}

c_global_lock::~c_global_lock()
{
    // The pointer stays null for a null handle and for a failed lock, so only a lock that
    // succeeded is undone.
    if (pointer)
        GlobalUnlock(handle);
}

c_dib_dc::c_dib_dc(HDC reference, const paint::c_dib24& dib) : dc(CreateCompatibleDC(reference))
{
    if (dc && dib.bitmap)
        previous = SelectObject(dc, dib.bitmap);
}

c_dib_dc::~c_dib_dc()
{
    if (!dc)
        return;
    // The old bitmap goes back in first, since GDI will not delete a bitmap that is still selected
    // into a context.
    if (previous)
        SelectObject(dc, previous);
    DeleteDC(dc);
}

c_font::~c_font()
{
    if (handle)
        DeleteObject(handle);
}

void c_font::set(const std::string& face_, int height_, int width_, bool bold_, bool italic_)
{
    // The handle is part of the test, so a font whose creation failed is tried again on the next
    // call.
    if (handle && face_ == face && height_ == height && width_ == width && bold_ == bold && italic_ == italic)
        return;
    face = face_;
    height = height_;
    width = width_;
    bold = bold_;
    italic = italic_;
    if (handle)
        DeleteObject(handle);
    handle = CreateFontA(height, width, 0, 0, bold ? FW_BOLD : FW_DONTCARE, italic ? 1 : 0, 0, 0, DEFAULT_CHARSET,
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH, face.c_str());
}

HFONT create_font(int width, int height, const std::string& face, bool bold, bool italic)
{
    LOGFONTA lf;
    // Zeroing the structure also supplies the terminator of the face name copied in below.
    std::memset(&lf, 0, sizeof(lf));
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfWeight = bold ? FW_BOLD : FW_DONTCARE;
    lf.lfItalic = italic ? 1 : 0;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = FIXED_PITCH;
    // Cut at a byte count that fits the field with its terminator.
    std::memcpy(lf.lfFaceName, face.data(), face.size() < LF_FACESIZE ? face.size() : LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

void blit_from_dib_dc(HDC dc, int x, int y, int w, int h, const c_dib_dc& source)
{
    // x and y serve as both source and target position, so the DIB must be laid out in the
    // target's coordinates.
    BitBlt(dc, x, y, w, h, source.dc, x, y, SRCCOPY);
}

void blit_dib_rect(HDC dc, int x, int y, int w, int h, const paint::c_dib24& dib)
{
    c_dib_dc source(dc, dib);
    blit_from_dib_dc(dc, x, y, w, h, source);
}

void draw_dib(HDC dc, const paint::c_dib24* dib, int x, int y)
{
    if (!dib)
        return;
    c_dib_dc source(dc, *dib);
    BitBlt(dc, x, y, dib->width, dib->height, source.dc, 0, 0, SRCCOPY);
}

RECT make_rect(int left, int top, int right, int bottom)
{
    return RECT{left, top, right, bottom};
}

RECT offset_rect(const RECT& rect, int dx, int dy)
{
    return RECT{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

void clear_rect(RECT& rect)
{
    rect = RECT{0, 0, 0, 0};
}

void copy_rect(RECT& destination, const RECT& source)
{
    destination = source;
}

POINT make_point(int x, int y)
{
    return POINT{x, y};
}

COLORREF sys_color(int color)
{
    // 0x8000000F is negative as an int, and its low byte 15 selects COLOR_BTNFACE.
    if (color < 0)
        return GetSysColor(color & 0xFF);
    return static_cast<COLORREF>(color);
}

int message_box(const std::string& text, const std::string& caption, UINT flags)
{
    return MessageBoxA(nullptr, text.c_str(), caption.c_str(), flags);
}

namespace paint {
c_key_state key_state;
}
