// The base of the text editor's items, the cursor that lays them out and the painter they
// draw through.
//
// The editor's document is a flat list of items.  Each item stands for a number of characters
// (its length), takes its place on a moving layout cursor, draws itself with its part of the
// selection, draws the caret, and maps a character offset to a point and a point back to a
// document index.  Coordinates are document pixels (origin at the top-left of the whole
// text); the item painter subtracts the editor's scroll offset.
#pragma once

#include "foundation/points.h"
#include "foundation/rgb.h"

#include <QString>

class CPainter;
class QPixmap;

namespace qvedit {

class CEdit;

// Where the next item goes: the line's top, the next x, the height of the line so far and the
// least height of a line.
struct LayoutCursor {
    int y = 0;
    int x = 0;
    int line_height = 16;
    int min_line_height = 16;
};

// The paint event's painter with the scroll offset (dx, dy) taken off every position.  The
// operations are virtual so that a test can record what the items draw.
class CItemPainter {
public:
    CItemPainter(CPainter* painter, int dx, int dy) : painter_(painter), dx_(dx), dy_(dy) {}
    virtual ~CItemPainter() = default;

    // An opaque fill.
    virtual void fill_rect(int x, int y, int w, int h, const paint::Rgb& color);
    virtual void draw_pixmap(int x, int y, const QPixmap& pixmap);
    // Text whose line top is y: the baseline lies at y plus the font's height.
    virtual void draw_text(int x, int y, const QString& text);

protected:
    CPainter* painter_;
    int dx_;
    int dy_;
};

class CItem {
public:
    explicit CItem(CEdit* owner) : owner(owner) {}
    virtual ~CItem() = default;
    CItem(const CItem&) = delete;
    CItem& operator=(const CItem&) = delete;

    // The number of characters the item stands for.
    virtual int length() const { return 0; }
    // Places the item at the cursor and advances the cursor.
    virtual void layout(LayoutCursor& cursor) {}
    virtual void draw(CItemPainter& painter) {}
    // A black bar one pixel wide and h high before the character at `offset`, when visible.
    virtual void draw_caret(CItemPainter& painter, int offset, bool visible);
    // Moves an embedded widget after the view scrolled.
    virtual void reposition() {}
    // The item has entered or left the document.
    virtual void show() {}
    virtual void hide() {}
    // Where the caret stands before the character at `offset` (y is the item's top).
    virtual paint::Pos2d pos_of(int offset) const;
    // The document index of the caret position at a point, within 0 .. length of the item.
    virtual int index_at(const paint::Pos2d& point) const;
    // No kind takes text in; kept as the items' common entry.
    virtual void insert_text(const QString& text, int offset) {}
    virtual bool is_line_end() const { return false; }
    virtual bool is_eof() const { return false; }
    // The second part when the item splits before `offset`, or null.
    virtual CItem* split_at(int offset) { return nullptr; }
    // A one-line description for diagnostics.
    virtual QString describe() const { return QStringLiteral("item"); }
    // The characters the item stands for: as many question marks as its length.
    virtual QString text() const { return QString(length(), QLatin1Char('?')); }

    CEdit* owner;
    // Top-left corner in document pixels, set by layout.
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 16;
    // The document index of the item's first character, set by the editor's layout pass.
    int index = 0;
};

} // namespace qvedit
