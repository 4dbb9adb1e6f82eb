/*
 * Gives each kind of item its layout, drawing and hit-testing. A layout pass hands one cursor from
 * item to item: each takes the cursor's place as its corner, and a line break sends it back to the
 * left edge and down. Drawing and caret placement read the stored corner and size, so layout must
 * run first. The selection comes from the owner's caret and anchor, made relative to the item by
 * its index.
 */
#include "scripting/qvedit/items.h"

#include "scripting/qvedit/edit.h"

#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

namespace qvedit {

// --- Text ---------------------------------------------------------------------------------

int CTextItem::width_of(int k) const
{
    // Measures the prefix as one string rather than adding up single characters, so kerning inside
    // it counts.
    return owner->fontMetrics().horizontalAdvance(text_.left(k));
}

void CTextItem::set_text(const QString& text)
{
    text_ = text;
    // Zero width marks the text as unmeasured; without it layout would keep the old width.
    w = 0;
}

void CTextItem::layout(LayoutCursor& cursor)
{
    if (w == 0) {
        w = width_of(text_.size());
        h = 20;
    }
    x = cursor.x;
    y = cursor.y;
    cursor.x += w;
}

void CTextItem::draw(CItemPainter& painter)
{
    // Offsets relative to the item; s is negative when the selection begins before it. With index
    // 10, length 5, caret 12 and anchor 17, s = 2 and e = 7, which takes the branch for a
    // selection starting inside.
    const int s = std::min(owner->caret(), owner->anchor()) - index;
    const int e = std::max(owner->caret(), owner->anchor()) - index;
    const int n = length();
    const paint::Rgb& sel = owner->selection_color();
    if (s == e) {
        painter.draw_text(x, y, text_);
    } else if (0 <= s && e < n) {
        // The selection lies inside the item.
        const int xs = x + width_of(s);
        const int xe = x + width_of(e);
        painter.draw_text(x, y, text_.left(s));
        // The fill is opaque, so it must come before the selected text.
        painter.fill_rect(xs, y, xe - xs, h, sel);
        painter.draw_text(xs, y, text_.mid(s, e - s));
        painter.draw_text(xe, y, text_.mid(e));
    } else if (s < 1 && e >= n) {
        // The whole item is selected.
        painter.fill_rect(x, y, w, h, sel);
        painter.draw_text(x, y, text_);
    } else if (0 <= e && e < n) {
        // The selection ends inside.
        const int xe = x + width_of(e);
        painter.fill_rect(x, y, xe - x, h, sel);
        painter.draw_text(x, y, text_.left(e));
        painter.draw_text(xe, y, text_.mid(e));
    } else if (0 <= s && s < n) {
        // The selection starts inside.
        const int xs = x + width_of(s);
        painter.fill_rect(xs, y, x + w - xs, h, sel);
        painter.draw_text(x, y, text_.left(s));
        painter.draw_text(xs, y, text_.mid(s));
    } else {
        // Here e < 0 or s >= n: the selection misses the item.
        painter.draw_text(x, y, text_);
    }
}

void CTextItem::draw_caret(CItemPainter& painter, int offset, bool visible)
{
    if (visible)
        painter.fill_rect(x + width_of(offset), y, 1, h, paint::Rgb(0, 0, 0));
}

paint::Pos2d CTextItem::pos_of(int offset) const
{
    return paint::Pos2d(offset < length() ? x + width_of(offset) : x, y);
}

int CTextItem::index_at(const paint::Pos2d& point) const
{
    // Going down from the end makes the first hit the largest offset. With caret positions at x, x
    // + 8 and x + 16, a point at x + 10 gives offset 1. Only point.x is compared.
    for (int k = length(); k >= 0; --k)
        if (x + width_of(k) <= point.x)
            return index + k;
    return index;
}

CItem* CTextItem::split_at(int offset)
{
    // A split at either end would leave one part empty.
    if (offset <= 0 || offset >= length())
        return nullptr;
    // The tail must be copied before set_text cuts text_ short.
    auto* rest = new CTextItem(owner, text_.mid(offset));
    set_text(text_.left(offset));
    return rest;
}

// --- Line break and end of file --------------------------------------------------------

void CLineItem::layout(LayoutCursor& cursor)
{
    if (w == 0) {
        w = 0;
        h = 20;
    }
    x = cursor.x;
    y = cursor.y;
    cursor.x = 0;
    // The finished line's height is used before it is reset, so a tall item stretches only its own
    // line.
    cursor.y += cursor.line_height;
    cursor.line_height = cursor.min_line_height;
}

void CEofItem::layout(LayoutCursor& cursor)
{
    // Leaves the cursor where it is, unlike the line break it derives from.
    x = cursor.x;
    y = cursor.y;
}

void CEofItem::draw(CItemPainter& painter)
{
    painter.draw_text(x, y, QStringLiteral("[EOF]"));
}

// --- Tab ----------------------------------------------------------------------------------

void CTabItem::layout(LayoutCursor& cursor)
{
    x = cursor.x;
    y = cursor.y;
    // At x = 40 the width is 24, reaching 64; at x = 64 it is a full 32, never 0.
    w = 32 - cursor.x % 32;
    h = 20;
    cursor.x += w;
}

void CTabItem::draw(CItemPainter& painter)
{
    const int s = std::min(owner->caret(), owner->anchor()) - index;
    const int e = std::max(owner->caret(), owner->anchor()) - index;
    if (s < 1 && e >= 1)
        painter.fill_rect(x, y, w, h, owner->selection_color());
}

// --- Embedded widget ------------------------------------------------------------------------

CWidgetItem::CWidgetItem(CEdit* owner, QWidget* widget) : CItem(owner), widget_(widget)
{
    // Qt hides a widget when its parent changes, so it stays hidden until show is called.
    if (widget)
        widget->setParent(owner);
}

CWidgetItem::~CWidgetItem()
{
    // The QPointer is null if the widget was already destroyed, which prevents a second delete.
    if (widget_ && !widget_->parent())
        delete widget_.data();
}

void CWidgetItem::place_widget()
{
    if (widget_)
        widget_->move(x - owner->scroll_x(), y - owner->scroll_y());
}

void CWidgetItem::layout(LayoutCursor& cursor)
{
    x = cursor.x;
    y = cursor.y;
    // An item whose widget has gone takes no room but still counts as one character.
    if (!widget_)
        return;
    cursor.x += widget_->width();
    cursor.line_height = std::max(cursor.line_height, widget_->height());
    place_widget();
}

void CWidgetItem::reposition()
{
    if (!widget_)
        return;
    // The widget's present place is tested as well as its new one, so a widget that scrolls out of
    // view is still moved off the screen.
    const QRect g = widget_->geometry();
    if (!owner->is_rect_visible(x, y, w, h)
        && !owner->is_rect_visible(g.x() + owner->scroll_x(), g.y() + owner->scroll_y(), g.width(), g.height()))
        return;
    place_widget();
}

void CWidgetItem::show()
{
    if (widget_)
        widget_->show();
}

void CWidgetItem::hide()
{
    if (widget_)
        widget_->hide();
}

// --- Picture ----------------------------------------------------------------------------

void CPixmapItem::layout(LayoutCursor& cursor)
{
    if (w == 0) {
        w = pixmap_.width();
        h = pixmap_.height();
    }
    x = cursor.x;
    y = cursor.y;
    cursor.x += pixmap_.width();
    cursor.line_height = std::max(cursor.line_height, pixmap_.height());
}

void CPixmapItem::draw(CItemPainter& painter)
{
    painter.draw_pixmap(x, y, pixmap_);
}

} // namespace qvedit
