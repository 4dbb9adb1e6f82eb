#include "platform/gdi_font.h"

#include <QFont>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_set>

namespace platform {

struct gdi_font {
    LOGFONTA record;
    // Device contexts holding the font.
    int selections = 0;
};

} // namespace platform

using platform::gdi_font;

namespace {

// The registry lives for the whole process (never destroyed), so that fonts deleted by static
// objects at exit still find it.
struct font_registry {
    std::mutex lock;
    std::unordered_set<const void*> live;
    int created = 0;
};

font_registry& registry()
{
    static font_registry* r = new font_registry;
    return *r;
}

// What a fresh device context holds: the system font.
gdi_font& stock_font()
{
    static gdi_font* f = [] {
        auto* s = new gdi_font;
        std::memset(&s->record, 0, sizeof(s->record));
        s->record.lfHeight = 16;
        s->record.lfWeight = FW_NORMAL;
        s->record.lfCharSet = DEFAULT_CHARSET;
        s->record.lfPitchAndFamily = VARIABLE_PITCH;
        return s;
    }();
    return *f;
}

bool live_font(const void* p)
{
    return p == &stock_font() || registry().live.count(p) != 0;
}

} // namespace

HFONT CreateFontIndirectA(const LOGFONTA* font)
{
    if (!font)
        return nullptr;
    auto* f = new gdi_font;
    f->record = *font;
    // The face ends at its first NUL or at the end of the field, which then stays unterminated
    // in the caller's record; ours is always terminated.
    const void* nul = std::memchr(font->lfFaceName, 0, LF_FACESIZE);
    const size_t length = nul ? static_cast<const char*>(nul) - font->lfFaceName : LF_FACESIZE - 1;
    std::memset(f->record.lfFaceName, 0, LF_FACESIZE);
    std::memcpy(f->record.lfFaceName, font->lfFaceName, length);
    font_registry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    r.live.insert(f);
    ++r.created;
    return f;
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight,
                  DWORD italic, DWORD underline, DWORD strike_out, DWORD charset,
                  DWORD out_precision, DWORD clip_precision, DWORD quality,
                  DWORD pitch_and_family, LPCSTR face)
{
    LOGFONTA lf;
    std::memset(&lf, 0, sizeof(lf));
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = static_cast<BYTE>(italic);
    lf.lfUnderline = static_cast<BYTE>(underline);
    lf.lfStrikeOut = static_cast<BYTE>(strike_out);
    lf.lfCharSet = static_cast<BYTE>(charset);
    lf.lfOutPrecision = static_cast<BYTE>(out_precision);
    lf.lfClipPrecision = static_cast<BYTE>(clip_precision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitch_and_family);
    if (face)
        std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

namespace platform {

bool font_record(HFONT font, LOGFONTA* out)
{
    font_registry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    if (!live_font(font))
        return false;
    if (out)
        *out = font->record;
    return true;
}

QFont font_to_qfont(HFONT font)
{
    LOGFONTA lf;
    if (!font_record(font, &lf))
        return QFont();
    // An empty face name is the default face, as GDI takes it (not a family named "").
    QFont q;
    if (lf.lfFaceName[0])
        q.setFamily(QString::fromUtf8(lf.lfFaceName));
    // Japanese faces of another system fall back to a CJK face of this one.
    // Gothic faces are sans-serif, the others (Mincho) serif.
    if (lf.lfCharSet == SHIFTJIS_CHARSET) {
        const QString face = QString::fromUtf8(lf.lfFaceName);
        if (face.contains(QString::fromUtf8("ゴシック")) || face.contains("Gothic", Qt::CaseInsensitive))
            q.setFamilies({q.family(), "Noto Sans CJK JP", "Noto Serif CJK JP"});
        else
            q.setFamilies({q.family(), "Noto Serif CJK JP", "Noto Sans CJK JP"});
    }
    const int height = std::abs(static_cast<int>(lf.lfHeight));
    if (height > 0)
        q.setPixelSize(height);
    q.setBold(lf.lfWeight >= 600);
    q.setItalic(lf.lfItalic != 0);
    q.setUnderline(lf.lfUnderline != 0);
    q.setStrikeOut(lf.lfStrikeOut != 0);
    q.setFixedPitch((lf.lfPitchAndFamily & 3) == FIXED_PITCH);
    if ((lf.lfPitchAndFamily & 3) == FIXED_PITCH)
        q.setStyleHint(QFont::TypeWriter);
    if (lf.lfWidth > 0 && height > 0) {
        // Glyphs usually advance about half their height.
        const int stretch = static_cast<int>(lf.lfWidth) * 200 / height;
        q.setStretch(stretch < 1 ? 1 : stretch > 4000 ? 4000 : stretch);
    }
    return q;
}

int fonts_created()
{
    font_registry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    return r.created;
}

int font_count()
{
    font_registry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    return static_cast<int>(r.live.size());
}

bool is_font_object(const void* object)
{
    font_registry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    return object && live_font(object);
}

void* select_font(void*& slot, void* font)
{
    font_registry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    if (!live_font(font))
        return nullptr;
    void* previous = slot ? slot : static_cast<void*>(&stock_font());
    if (previous != font) {
        if (slot)
            --static_cast<gdi_font*>(slot)->selections;
        ++static_cast<gdi_font*>(font)->selections;
        slot = font;
    }
    return previous;
}

void release_font(void* slot)
{
    if (!slot)
        return;
    font_registry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    --static_cast<gdi_font*>(slot)->selections;
}

BOOL delete_font(void* font)
{
    if (font == &stock_font())
        return TRUE;
    gdi_font* f;
    {
        font_registry& r = registry();
        std::lock_guard<std::mutex> g(r.lock);
        if (!r.live.count(font))
            return FALSE;
        f = static_cast<gdi_font*>(font);
        if (f->selections > 0)
            return FALSE;
        r.live.erase(font);
    }
    delete f;
    return TRUE;
}

} // namespace platform
