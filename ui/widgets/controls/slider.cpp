/*
 * Turns pointer and key input into a clamped value and paints it as a bar with text. A press grabs
 * the keyboard and starts a drag; pointer positions pass through drag_to and value_at, typed keys
 * through typed_value, and both end in change_value. Once something is typed, the pointer is
 * ignored until the next press clears the text. Painting runs the other way, with bar_end turning
 * the value back into a pixel.
 */
#include "ui/widgets/controls/slider.h"

#include "platform/keyboard.h"
#include "ui/widgets/base/painter.h"
#include "ui/widgets/base/ui_metrics.h"

#include <QKeyEvent>
#include <QPaintEvent>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

bool shift_down()
{
    // GetKeyState sets the high bit of its short result while the key is down, which makes it
    // negative.
    return GetKeyState(VK_SHIFT) < 0;
}

double clamped(double v, double lo, double hi)
{
    return std::max(lo, std::min(hi, v));
}

} // namespace

CSlider::CSlider() : font_size(ui_metrics.slider_font_size)
{
    resize(100, 20);
    setMinimumSize(20, 20);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setGeometry(0, 0, 100, ui_metrics.slider_height);
}

double CSlider::value_at(double x, int w) const
{
    if (mode != 0 && mode != 1)
        throw "error";
    if (w == 0)
        return maximum;
    double v;
    // With 0..100 and w 100, x 50 gives 50 in linear mode but about 32 in exponential mode at
    // factor 1.015, so low values get more pixels. A factor of 1 would divide zero by zero.
    if (mode == 0)
        v = minimum + x * (maximum - minimum) / w;
    else
        v = minimum + (maximum - minimum) * (std::pow(factor, x) - 1.0) / (std::pow(factor, w) - 1.0);
    return clamped(v, minimum, maximum);
}

int CSlider::bar_end(int w) const
{
    if (mode == 0)
        return static_cast<int>(w * (value_ - minimum) / (maximum - minimum));
    const double b = std::pow(factor, w) - 1.0;
    // Inverts the exponential mapping by scanning for the first pixel whose value reaches value_.
    // For value 20 in 0..100, w 100 and factor 1.015 that is pixel 36.
    for (int i = 0; i <= w; ++i)
        if (minimum + (maximum - minimum) * (std::pow(factor, i) - 1.0) / b >= value_)
            return i;
    return w;
}

void CSlider::drag_to(double x, double)
{
    if (width() == 0)
        return;
    change_value(value_at(x, width()));
}

QString CSlider::caption()
{
    return caption_text;
}

void CSlider::change_value(double v)
{
    value_ = clamped(v, minimum, maximum);
    // Called after the store, so an override reads the new number from value().
    value_changed();
    redraw();
}

double CSlider::typed_value(const QString& text) const
{
    bool ok = false;
    double number = text.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        number = 0.0;
    // Undoes the display scaling: with maximum 1 and scale 100, typing 50 gives 0.5. A scale of 0
    // takes the number as it is.
    return scale == 0.0 ? number : number * maximum / scale;
}

void CSlider::left_down(int x, int y)
{
    typed.clear();
    slow = shift_down();
    anchor_x = x;
    drag_to(x, y);
    // Brings digits here without keyboard focus; left_up releases the grab.
    grabKeyboard();
}

void CSlider::left_drag(int x, int y)
{
    if (!typed.isEmpty())
        return;
    // Shift pressed in mid-drag anchors the slow motion at the current pointer position.
    if (!slow && shift_down()) {
        anchor_x = x;
        slow = true;
    }
    if (shift_down())
        drag_to(anchor_x + (x - anchor_x) / 8.0, y);
    else
        drag_to(x, y);
}

void CSlider::left_up(int x, int y)
{
    if (!typed.isEmpty())
        change_value(typed_value(typed));
    else
        left_drag(x, y);
    releaseKeyboard();
}

void CSlider::keyPressEvent(QKeyEvent* event)
{
    if (keyboardGrabber() != this) {
        CWidget::keyPressEvent(event);
        return;
    }
    // Each key rereads the whole text, so 4 then 2 sets 4 and then 42.
    typed += event->text();
    if (!typed.isEmpty())
        change_value(typed_value(typed));
}

void CSlider::set_value(double v)
{
    if (v == value_)
        return;
    value_ = v;
    redraw();
}

void CSlider::set_range(double min, double max)
{
    minimum = min;
    maximum = max;
    value_ = clamped(value_, minimum, maximum);
    redraw();
}

void CSlider::set_caption(QString text)
{
    caption_text = text;
    repaint();
}

QString CSlider::format_value(double v, int decimals)
{
    // Far outside any slider's range the text is of no use; keep the integer conversions defined.
    v = clamped(v, -1e15, 1e15);
    if (decimals == 0)
        return QString::number(static_cast<std::int64_t>(v));
    const std::int64_t tenths = std::llabs(static_cast<std::int64_t>(v * 10.0));
    // The sign is written apart because tenths is absolute and a whole part of 0 would lose it:
    // -2.37 gives 23 tenths and "-2.3", -0.5 gives "-0.5".
    QString text = v < 0 ? QStringLiteral("-") : QString();
    text += QString::number(tenths / 10);
    const std::int64_t digit = tenths - 10 * static_cast<std::int64_t>(std::fabs(v));
    if (digit != 0)
        text += QLatin1Char('.') + QString::number(digit);
    return text;
}

QString CSlider::value_text() const
{
    return format_value(scale * value_ / maximum, decimals) + unit;
}

void CSlider::paintEvent(QPaintEvent*)
{
    // An empty range would make bar_end divide by zero.
    if (maximum == minimum)
        return;
    const int w = width();
    const int h = height();
    CPainter painter(this);
    const bool enabled = isEnabled();
    fill_rect_rgb(painter, 0, 0, w, h, enabled ? paint::Rgb(230, 230, 230) : paint::Rgb(190, 190, 190));
    fill_rect_rgb(painter, 0, 0, bar_end(w), h, enabled ? bar_color : paint::Rgb(180, 180, 180));
    // The font must be set before text_width measures the value text for right alignment.
    if (font_size != -1) {
        QFont font = painter.font();
        font.setPointSize(font_size);
        painter.setFont(font);
    }
    draw_text_at(painter, 3, 1, caption());
    const QString text = value_text();
    draw_text_at(painter, w - text_width(painter, text) - 2, 1, text);
}
