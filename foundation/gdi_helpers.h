// Scoped GDI and window helpers shared by the control toolkit, the views, the clipboard commands
// and the letter brush: a clipboard session, a locked global block, a memory device context on a
// DIB, a cached font, blits of 24-bit DIBs, rectangle and point makers, system colours, the plain
// message box and the keyboard state record.
#pragma once

#include "foundation/dib.h"
#include "platform/gdi_font.h"
#include "platform/global_memory.h"
#include "platform/windef.h"
#include "platform/wingdi.h"

#include <string>

// A clipboard session: open() opens the clipboard for the window, and the destructor closes it
// again when the open succeeded.
class c_clipboard {
public:
    c_clipboard() = default;
    virtual ~c_clipboard();
    c_clipboard(const c_clipboard&) = delete;
    c_clipboard& operator=(const c_clipboard&) = delete;

    // False while another window holds the clipboard.
    bool open(HWND owner);

    int opened = 0;
};

// A global block locked for the scope; a null handle locks nothing.
class c_global_lock {
public:
    explicit c_global_lock(HGLOBAL handle);
    virtual ~c_global_lock();
    c_global_lock(const c_global_lock&) = delete;
    c_global_lock& operator=(const c_global_lock&) = delete;

    HGLOBAL handle;
    void* pointer = nullptr;
};

// A memory device context with the DIB's bitmap selected into it for the scope.  A DIB without
// bitmap leaves the context on its stock bitmap, which blits ignore.
class c_dib_dc {
public:
    c_dib_dc(HDC reference, const paint::c_dib24& dib);
    virtual ~c_dib_dc();
    c_dib_dc(const c_dib_dc&) = delete;
    c_dib_dc& operator=(const c_dib_dc&) = delete;

    HDC dc;
    HGDIOBJ previous = nullptr;
};

// A font made again only when its description changes.
class c_font {
public:
    c_font() = default;
    virtual ~c_font();
    c_font(const c_font&) = delete;
    c_font& operator=(const c_font&) = delete;

    // Variable pitch, weight 700 when bold (else the default), default character set.
    void set(const std::string& face, int height, int width, bool bold, bool italic);

    std::string face;
    int height = 0;
    int width = 0;
    bool bold = false;
    bool italic = false;
    HFONT handle = nullptr;
};

// A fixed-pitch Shift-JIS font (the toolkit's default font); the caller deletes it.  The face is
// cut to 31 bytes.
HFONT create_font(int width, int height, const std::string& face, bool bold, bool italic);

// The rectangle (x, y, w, h) of the memory context to the same place of the context.
void blit_from_dib_dc(HDC dc, int x, int y, int w, int h, const c_dib_dc& source);
// The rectangle (x, y, w, h) of the DIB to the same place of the context.
void blit_dib_rect(HDC dc, int x, int y, int w, int h, const paint::c_dib24& dib);
// The whole DIB with its top-left corner at (x, y); nothing for a null DIB.
void draw_dib(HDC dc, const paint::c_dib24* dib, int x, int y);

RECT make_rect(int left, int top, int right, int bottom);
RECT offset_rect(const RECT& rect, int dx, int dy);
void clear_rect(RECT& rect);
void copy_rect(RECT& destination, const RECT& source);
POINT make_point(int x, int y);

// A negative value names a system colour by its low byte (GetSysColor); any other value is a
// COLORREF and comes back unchanged.
COLORREF sys_color(int color);

// MessageBoxA without owner window; the button chosen.
int message_box(const std::string& text, const std::string& caption, UINT flags);

namespace paint {

// The modifier keys held, one byte each; the control toolkit's key handling keeps them.
struct c_key_state {
    unsigned char alt;
    unsigned char shift;
    unsigned char ctrl;
    unsigned char space;
    unsigned char muhenkan;
    unsigned char henkan;
    unsigned char katakana;

    c_key_state() : alt(0), shift(0), ctrl(0), space(0), muhenkan(0), henkan(0), katakana(0) {}
};

// The program's one keyboard state record.
extern c_key_state key_state;

} // namespace paint
