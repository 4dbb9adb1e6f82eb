// GDI fonts: a font is its LOGFONTA record; text drawing turns it into a QFont.
//
// Font handles are GDI objects: SelectObject puts one into a device context (returning the
// font selected before, the stock font for a fresh context) and DeleteObject frees one that no
// context holds.
#pragma once

#include "platform/win_types.h"

class QFont;

constexpr int LF_FACESIZE = 32;

struct LOGFONTA {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    CHAR lfFaceName[LF_FACESIZE];
};
static_assert(sizeof(LOGFONTA) == 60, "LOGFONTA is 60 bytes");

// Weights.
constexpr int FW_DONTCARE = 0;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
// Character sets.
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SHIFTJIS_CHARSET = 128;
// Precisions and quality.
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE DEFAULT_QUALITY = 0;
// Pitch (low two bits of lfPitchAndFamily).
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;

namespace platform {
struct gdi_font;
}
typedef platform::gdi_font* HFONT;

// A font of the record's values; the face name is read up to its first NUL or 32 bytes.  Null
// for a null record.
HFONT CreateFontIndirectA(const LOGFONTA* font);
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight,
                  DWORD italic, DWORD underline, DWORD strike_out, DWORD charset,
                  DWORD out_precision, DWORD clip_precision, DWORD quality,
                  DWORD pitch_and_family, LPCSTR face);

namespace platform {
// The record of a live font handle; false for anything else.
bool font_record(HFONT font, LOGFONTA* out);
// The font as Qt draws it: the face (UTF-8), the absolute height in pixels, bold from weight
// 600 up, italic, underline, strike-out and fixed pitch; a width other than 0 stretches the
// glyphs against the usual half-height advance.  The default font for a handle that is not a
// live font.
QFont font_to_qfont(HFONT font);
// Fonts created since the process started (tests of font caching).
int fonts_created();
// Live fonts not yet deleted.
int font_count();

// For the device contexts of wingdi.cpp: true when the object is a live font or the stock
// font; selecting moves the font into the context's slot and returns the font it held (the
// stock font for an empty slot); releasing a context gives its font back.
bool is_font_object(const void* object);
void* select_font(void*& slot, void* font);
void release_font(void* slot);
// Deletes a font no context holds; the stock font is never deleted.
BOOL delete_font(void* font);
} // namespace platform
