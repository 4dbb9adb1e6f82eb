/*
 * Places text by its top edge and traces one-pixel frames as a single path in two colours. The
 * frames rely on the painter's pen position, which a change of colour leaves alone, so the second
 * colour goes on where the first one stopped.
 */
#include "ui/widgets/base/painter.h"

#include <QFontMetrics>
#include <QString>

namespace {
const QColor k_frame_dark(20, 20, 20);
const QColor k_frame_light(240, 240, 240);
} // namespace

void CPainter::text_out(int x, int y, const std::string& text)
{
    draw_text_at(*this, x, y, QString::fromLocal8Bit(text.data(), static_cast<int>(text.size())));
}

void fill_rect_rgb(QPainter& painter, int x, int y, int w, int h, const paint::Rgb& color)
{
    painter.fillRect(x, y, w, h, QColor(color.r, color.g, color.b, 255));
}

void draw_text_at(QPainter& painter, int x, int y, const QString& text)
{
    painter.drawText(x, y + QFontMetrics(painter.font()).height(), text);
}

int text_width(QPainter& painter, const QString& text)
{
    return QFontMetrics(painter.font()).horizontalAdvance(text);
}

void draw_sunken_box(CPainter& painter, int x, int y, int w, int h)
{
    // The light lines come second and so take the two corners they share with the dark ones, top
    // right and bottom left.
    painter.set_pen(k_frame_dark);
    painter.move_to(x, h - 1);
    painter.line_to(x, y);
    painter.line_to(w - 1, y);
    painter.set_pen(k_frame_light);
    painter.line_to(w - 1, h - 1);
    painter.line_to(x, h - 1);
}

void draw_raised_box(CPainter& painter, int x1, int y1, int x2, int y2)
{
    // For (0, 0) to (20, 10) the frame covers columns 0 to 19 and rows 0 to 9; here the shared
    // corners end up dark.
    painter.set_pen(k_frame_light);
    painter.move_to(x1, y2 - 1);
    painter.line_to(x1, y1);
    painter.line_to(x2 - 1, y1);
    painter.set_pen(k_frame_dark);
    painter.line_to(x2 - 1, y2 - 1);
    painter.line_to(x1, y2 - 1);
}
