#include "scripting/qvedit/item.h"

#include "ui/widgets/base/painter.h"

#include <QPixmap>

#include <algorithm>

namespace qvedit {

void CItemPainter::fill_rect(int x, int y, int w, int h, const paint::Rgb& color)
{
    fill_rect_rgb(*painter_, x - dx_, y - dy_, w, h, color);
}

void CItemPainter::draw_pixmap(int x, int y, const QPixmap& pixmap)
{
    painter_->drawPixmap(x - dx_, y - dy_, pixmap);
}

void CItemPainter::draw_text(int x, int y, const QString& text)
{
    draw_text_at(*painter_, x - dx_, y - dy_, text);
}

void CItem::draw_caret(CItemPainter& painter, int offset, bool visible)
{
    if (!visible)
        return;
    const int n = length();
    const int at = n >= 1 ? x + offset * w / n : x;
    painter.fill_rect(at, y, 1, h, paint::Rgb(0, 0, 0));
}

paint::Pos2d CItem::pos_of(int offset) const
{
    const int n = length();
    return paint::Pos2d(n >= 1 ? x + offset * w / n : x, y);
}

int CItem::index_at(const paint::Pos2d& point) const
{
    if (w <= 0)
        return index;
    // A point right of a one-character item would give more than its length: the caret stays
    // at the item's far edge instead of landing inside the next item.
    const int offset = static_cast<int>(point.x - x) * length() / w;
    return index + std::clamp(offset, 0, length());
}

} // namespace qvedit
