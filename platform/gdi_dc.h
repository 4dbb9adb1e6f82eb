// The records behind GDI handles, shared by the files of the GDI layer (wingdi.cpp, gdi_draw.cpp,
// window.cpp).  Nothing outside platform/ includes this header.
#pragma once

#include "platform/windef.h"
#include "platform/wingdi.h"

#include <QRect>

#include <cstddef>
#include <vector>

namespace platform {

// A region: the union of its rectangles.
struct gdi_region {
    std::vector<QRect> rects;
};

// A DIB section: pixel memory in DIB layout.
struct gdi_bitmap {
    int width = 0;
    int height = 0;          // rows, always positive
    bool top_down = false;   // the header's height was negative
    int bit_count = 0;
    std::ptrdiff_t stride = 0;
    unsigned char* bits = nullptr;
    std::vector<RGBQUAD> colors;
    gdi_dc* selected_in = nullptr;
};

struct gdi_pen {
    int style = 0;       // PS_SOLID or PS_NULL
    int width = 1;
    COLORREF color = 0;
    bool stock = false;
};

struct gdi_brush {
    unsigned style = 0;  // BS_SOLID or BS_HOLLOW
    COLORREF color = 0;
    bool stock = false;
    bool dc_brush = false;  // the DC_BRUSH stock object: the context's own brush colour
};

// What SaveDC keeps and RestoreDC puts back.
struct gdi_dc_state {
    gdi_pen* pen = nullptr;
    gdi_brush* brush = nullptr;
    void* font = nullptr;       // null for the stock font
    gdi_bitmap* bitmap = nullptr;
    int rop2 = 13;              // R2_COPYPEN
    POINT position{0, 0};
    COLORREF text_color = 0;
    COLORREF bk_color = 0xFFFFFF;
    int bk_mode = 2;            // OPAQUE
    COLORREF dc_brush_color = 0xFFFFFF;
    COLORREF dc_pen_color = 0;
};

// A device context: a memory context over a bitmap, a window's context over its backing image,
// or the screen's context.
struct gdi_dc {
    enum kind_t { memory, window_target, screen } kind = memory;
    gdi_bitmap* bitmap = nullptr;   // memory contexts
    // The selected font (gdi_font.cpp); null for the stock font.
    void* font = nullptr;
    HWND window = nullptr;          // window contexts
    bool paint_dc = false;          // taken by BeginPaint
    QRect clip;                     // window contexts: the drawable part of the client area
    gdi_pen* pen = nullptr;
    gdi_brush* brush = nullptr;
    int rop2 = 13;
    POINT position{0, 0};
    COLORREF text_color = 0;
    COLORREF bk_color = 0xFFFFFF;
    int bk_mode = 2;
    COLORREF dc_brush_color = 0xFFFFFF;
    COLORREF dc_pen_color = 0;
    std::vector<gdi_dc_state> saved;
};

// A view of the pixels a context draws on: rows of 3 or 4 bytes a pixel (blue, green, red[,
// fourth]), `row0` the top row and `stride` the signed distance between rows.
struct surface {
    unsigned char* row0 = nullptr;
    std::ptrdiff_t stride = 0;
    int width = 0;
    int height = 0;
    int bytes = 0;               // 3 or 4
    unsigned char fourth = 0;    // what a written pixel's fourth byte becomes (0xFF for windows)
    QRect clip;                  // drawing stays inside
    bool valid() const { return row0 && width > 0 && height > 0 && (bytes == 3 || bytes == 4); }
    unsigned char* at(int x, int y) const { return row0 + stride * y + std::ptrdiff_t(x) * bytes; }
};

// The GDI object registry of wingdi.cpp.
bool is_live_dc(const void* handle);
bool is_live_bitmap(const void* handle);
bool is_pen(const void* handle);
bool is_brush(const void* handle);
gdi_bitmap* stock_bitmap_object();
// Registers a context made by the window layer (GetDC, BeginPaint) or removes it again.
void register_dc(gdi_dc* dc);
void unregister_dc(gdi_dc* dc);
// The stock pen and brush a fresh context holds.
gdi_pen* default_pen();
gdi_brush* default_brush();

// The pixels of a context (window.cpp knows the windows); invalid for the stock bitmap.
surface dc_surface(gdi_dc* dc);
// Tells the window layer that the rectangle of a context's pixels changed.
void dc_changed(gdi_dc* dc, const QRect& rect);

// window.cpp: the backing image and the repaint request of a window context.
surface window_surface(HWND window);
void window_changed(HWND window, const QRect& rect);

} // namespace platform

namespace platform {
// wingdi.cpp: registration of pens and brushes, and the pixels of a DIB section.
void register_pen(gdi_pen* pen);
void register_brush(gdi_brush* brush);
surface bitmap_surface(gdi_bitmap* bitmap);
}

namespace platform {
// wingdi.cpp: the region of a live handle, null otherwise.
gdi_region* live_region(HRGN region);
}
