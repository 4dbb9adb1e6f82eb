// The program's painter and the small drawing functions that the panels share.
//
// CPainter is a QPainter begun on a paint device (a widget) with a current pen position, for
// the move-to and line-to drawing of the panels' frames and curves.  The free functions draw
// with any QPainter: opaque fills, text placed by its top, and the one-pixel sunken and raised
// frames of lists, tabs and buttons.
#pragma once

#include "foundation/rgb.h"

#include <QColor>
#include <QPainter>

#include <string>

class QString;

class CPainter : public QPainter {
public:
    // Begins painting on the device; the pen position is (0, 0).  Destruction ends painting.
    explicit CPainter(QPaintDevice* device) : QPainter(device) {}

    static QColor light_gray() { return QColor(Qt::lightGray); }
    static QColor dark_gray() { return QColor(Qt::darkGray); }

    // Sets the pen position; draws nothing.
    void move_to(int x, int y)
    {
        pen_x = x;
        pen_y = y;
    }
    // A line from the pen position to (x, y) with the current pen; (x, y) becomes the position.
    void line_to(int x, int y)
    {
        drawLine(pen_x, pen_y, x, y);
        move_to(x, y);
    }
    // The outline from (left, top) to (right, bottom) as QPainter draws a rectangle of size
    // right - left by bottom - top.
    void rectangle(int left, int top, int right, int bottom) { drawRect(left, top, right - left, bottom - top); }
    // Text in the local 8-bit encoding, with its top at y.
    void text_out(int x, int y, const std::string& text);
    void set_pen(const QColor& color) { setPen(QPen(color)); }
    void draw_point(int x, int y, const QColor& color)
    {
        set_pen(color);
        drawPoint(x, y);
    }

    int pen_x = 0;
    int pen_y = 0;
};

// Fills (x, y, w, h) with the colour, opaque.
void fill_rect_rgb(QPainter& painter, int x, int y, int w, int h, const paint::Rgb& color);
// Text with its top at y: the baseline lies at y plus the height of the painter's font.
void draw_text_at(QPainter& painter, int x, int y, const QString& text);
// The width in pixels of the text in the painter's font.
int text_width(QPainter& painter, const QString& text);
// A one-pixel sunken frame of a w x h area at (x, y) (callers pass x = y = 0 and their size):
// left and top edges dark (20, 20, 20), right and bottom edges light (240, 240, 240).
void draw_sunken_box(CPainter& painter, int x, int y, int w, int h);
// A one-pixel raised frame from (x1, y1) to (x2, y2), the far edges excluded: top and left
// edges light (240, 240, 240), right and bottom edges dark (20, 20, 20).
void draw_raised_box(CPainter& painter, int x1, int y1, int x2, int y2);
