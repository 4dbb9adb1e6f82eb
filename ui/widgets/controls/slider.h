// The painted value slider of the panels: a flat bar filled from the left edge up to the value,
// the caption at the left and the value text at the right.
//
// The user drags anywhere on it; holding Shift moves the value at one eighth of the pointer's
// speed from where the slow drag began; digits typed while the left button is held give an
// exact value in display units.  The pixel-to-value mapping is linear or exponential (one
// factor per pixel).  A user change calls `value_changed`, which subclasses override to write
// the model; the model is followed through `set_value`, which never notifies.
#pragma once

#include "foundation/rgb.h"
#include "ui/widgets/base/widget.h"

#include <QString>

class CSlider : public CWidget {
    Q_OBJECT
public:
    // 0 .. 100 at 20, shown as is, one decimal; 100 wide and the UI metrics' slider height.
    CSlider();

    // Does nothing while the widget is 0 pixels wide; otherwise the value at pixel x.
    virtual void drag_to(double x, double y);
    // The text at the left.
    virtual QString caption();
    // After the user changed the value (also when it stayed the same).
    virtual void value_changed() {}
    // Clamps into the range, stores, notifies and schedules a repaint.
    virtual void change_value(double v);

    void left_down(int x, int y) override;
    void left_drag(int x, int y) override;
    void left_up(int x, int y) override;

    // Stores without notification and without clamping; a repaint when it differs.
    void set_value(double v);
    double value() const { return value_; }

    // The value at pixel x (fractional) of a w-pixel bar, clamped; the maximum when w is 0.
    // Throws "error" for a mode other than 0 and 1.
    double value_at(double x, int w) const;
    // The end of the filled bar for a w-pixel bar.
    int bar_end(int w) const;
    // The number of a typed text (0 when it is no number) in value units.
    double typed_value(const QString& text) const;

    // Whole numbers with decimals 0 (truncated toward zero); else one truncated decimal digit
    // when it is not 0.
    static QString format_value(double v, int decimals);
    // The value text at the right: the value in display units (value x scale / maximum) and the
    // unit.
    QString value_text() const;

    // Set directly by subclasses after construction.
    QString typed;
    QString unit;
    // 0 linear, 1 exponential.
    int mode = 0;
    double factor = 1.015;
    double minimum = 0.0;
    double maximum = 100.0;
    // The value text shows value x scale / maximum; typed text is read in the same units.
    double scale = 100.0;
    // -1 keeps the painter's font.
    int font_size;
    bool slow = false;
    int decimals = 1;
    int anchor_x = 0;
    paint::Rgb bar_color{180, 180, 255};
    QString caption_text;

public slots:
    // Clamps the value into the new range; no notification.
    void set_range(double min, double max);
    void set_caption(QString text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    double value_ = 20.0;
};
