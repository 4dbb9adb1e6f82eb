// GDI drawing: pens, brushes, stock objects, raster operations, lines, shapes, fills, text and the
// context state, on every kind of device context (memory contexts over DIB sections, window
// contexts over a window's backing image, the screen's context).
//
// The pixel rules are GDI's and exact (aliased): LineTo leaves out its end pixel; Rectangle,
// Ellipse, RoundRect, FillRect and Polygon leave out the right and bottom edges of their
// rectangle; the binary raster operation applies to every pen and brush pixel of the shapes
// (R2_MERGEPENNOT computes dst = pen | ~dst, so drawing twice with a black pen restores the
// pixels).  Text goes through QPainter on the target, without antialiasing.
#pragma once

#include "platform/gdi_font.h"
#include "platform/windef.h"
#include "platform/wingdi.h"

namespace platform {
struct gdi_pen;
struct gdi_brush;
}
typedef platform::gdi_pen* HPEN;
typedef platform::gdi_brush* HBRUSH;

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_NULL = 5;
// Brush styles.
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;

struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    ULONG_PTR lbHatch;
};

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int DC_BRUSH = 18;
constexpr int DC_PEN = 19;

// Binary raster operations (SetROP2): code - 1 is the truth table over (pen, destination).
constexpr int R2_BLACK = 1;
constexpr int R2_NOTMERGEPEN = 2;
constexpr int R2_MASKNOTPEN = 3;
constexpr int R2_NOTCOPYPEN = 4;
constexpr int R2_MASKPENNOT = 5;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTMASKPEN = 8;
constexpr int R2_MASKPEN = 9;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_NOP = 11;
constexpr int R2_MERGENOTPEN = 12;
constexpr int R2_COPYPEN = 13;
constexpr int R2_MERGEPENNOT = 14;
constexpr int R2_MERGEPEN = 15;
constexpr int R2_WHITE = 16;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

struct SIZE {
    LONG cx;
    LONG cy;
};

// Region results of GetClipBox.
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;

HGDIOBJ GetStockObject(int index);
HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
// BS_SOLID and BS_HOLLOW; null for other styles.
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);

// The previous value; 0 (or CLR_INVALID for colours) for a dead context.
int SetROP2(HDC dc, int rop2);
int GetROP2(HDC dc);
COLORREF SetDCBrushColor(HDC dc, COLORREF color);
COLORREF SetDCPenColor(HDC dc, COLORREF color);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF SetBkColor(HDC dc, COLORREF color);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);

// The state level (1 for the first save), 0 for a dead context.  RestoreDC takes a level or a
// negative count back from the top.
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int saved);

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL LineTo(HDC dc, int x, int y);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL Polygon(HDC dc, const POINT* points, int count);
// The colour set, CLR_INVALID (-1) outside the target or for a dead context.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);
// A brush handle of 1 to 31 is the system colour of index handle - 1 (COLOR_BTNFACE + 1).
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);

// The text's top-left corner at (x, y) in the context's font, text colour and background mode.
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length);
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, SIZE* size);

// Regions: sets of pixels made of rectangles (right and bottom exclusive).  A new rectangle
// region; an empty one when right <= left or bottom <= top.  DeleteObject frees it.
HRGN CreateRectRgn(int left, int top, int right, int bottom);
// True when the rectangle shares at least one pixel with the region; false for a dead handle.
BOOL RectInRegion(HRGN region, const RECT* rect);

// The part of the target the context may draw on, in its coordinates.
int GetClipBox(HDC dc, RECT* rect);
