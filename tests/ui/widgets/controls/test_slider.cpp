// The painted slider: pointer and typed input from real Qt events, the two mappings, the value
// text and the painted bar.
#include "tests/ui/widgets/controls/controls_test.h"

#include "ui/widgets/controls/slider.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace qvtest;

// Logs the value at every notification.
class logged_slider : private WithApp, public CSlider {
public:
    logged_slider(double min, double max, int w)
    {
        set_range(min, max);
        resize(w, 20);
    }
    void value_changed() override { log.push_back(value()); }
    std::vector<double> log;
};

TEST(Slider, TypedDigitsWhileHeldGiveDisplayUnitsAndTheReleaseNotifiesAgain)
{
    logged_slider s(0, 255, 200);
    s.scale = 100;
    press(&s, 40);
    EXPECT_EQ(QWidget::keyboardGrabber(), &s);
    type_key(&s, Qt::Key_5, "5");
    EXPECT_DOUBLE_EQ(s.value(), 12.75);
    EXPECT_EQ(CSlider::format_value(s.scale * s.value() / s.maximum, 0), "5");
    type_key(&s, Qt::Key_0, "0");
    EXPECT_DOUBLE_EQ(s.value(), 127.5);
    // A key without text applies the same number again; typing freezes dragging.
    type_key(&s, Qt::Key_Shift, "");
    drag(&s, 190);
    release(&s, 190);
    EXPECT_EQ(s.log, (std::vector<double>{51.0, 12.75, 127.5, 127.5, 127.5}));
    EXPECT_EQ(s.format_value(s.scale * s.value() / s.maximum, s.decimals), "50");
    // The grab ends with the release: keys no longer reach the slider.
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    type_key(&s, Qt::Key_7, "7");
    EXPECT_EQ(s.log.size(), 5u);
    // A new press starts with nothing typed.
    click(&s, 100);
    EXPECT_DOUBLE_EQ(s.value(), 127.5);
    EXPECT_TRUE(s.typed.isEmpty());
}

TEST(Slider, TextThatIsNoNumberAppliesZeroClampedIntoTheRange)
{
    logged_slider s(10, 255, 200);
    press(&s, 100);
    type_key(&s, Qt::Key_A, "a");
    EXPECT_DOUBLE_EQ(s.value(), 10);
    release(&s, 100);
    EXPECT_EQ(s.log, (std::vector<double>{132.5, 10, 10}));
}

TEST(Slider, AClickWithoutMovingNotifiesTwiceAndDragsClamp)
{
    logged_slider s(0, 200, 200);
    click(&s, 50);
    EXPECT_EQ(s.log, (std::vector<double>{50, 50}));
    s.log.clear();
    press(&s, 10);
    drag(&s, 250);
    drag(&s, -30);
    release(&s, -30);
    EXPECT_EQ(s.log, (std::vector<double>{10, 200, 0, 0}));
}

TEST(Slider, ShiftMovesAtOneEighthOfThePointerSpeedFromWhereItWasFirstHeld)
{
    logged_slider s(0, 200, 200);
    {
        ShiftHeld shift;
        press(&s, 100);
        drag(&s, 180);
        EXPECT_DOUBLE_EQ(s.value(), 110);
        drag(&s, 20);
        EXPECT_DOUBLE_EQ(s.value(), 90);
    }
    // Released: full speed again.
    drag(&s, 150);
    EXPECT_DOUBLE_EQ(s.value(), 150);
    {
        // Pressed again within the same drag: the first anchor still counts.
        ShiftHeld shift;
        drag(&s, 116);
        EXPECT_DOUBLE_EQ(s.value(), 102);
    }
    release(&s, 116);
    // Shift first pressed during a drag anchors where it was pressed.
    press(&s, 40);
    {
        ShiftHeld shift;
        drag(&s, 60);
        EXPECT_DOUBLE_EQ(s.value(), 60);
        drag(&s, 140);
        EXPECT_DOUBLE_EQ(s.value(), 70);
        release(&s, 140);
    }
    EXPECT_DOUBLE_EQ(s.value(), 70);
}

TEST(Slider, SetValueIsKeptOutsideTheRangeUntilTheNextSetRange)
{
    logged_slider s(0, 100, 100);
    s.set_value(150);
    EXPECT_DOUBLE_EQ(s.value(), 150);
    s.set_range(0, 120);
    EXPECT_DOUBLE_EQ(s.value(), 120);
    s.set_range(130, 140);
    EXPECT_DOUBLE_EQ(s.value(), 130);
    EXPECT_TRUE(s.log.empty());
}

TEST(Slider, ASliderNoPixelsWideIgnoresDragging)
{
    logged_slider s(0, 100, 100);
    s.setMinimumSize(0, 0);
    s.resize(0, 20);
    ASSERT_EQ(s.width(), 0);
    press(&s, 0);
    drag(&s, 30);
    release(&s, 30);
    EXPECT_TRUE(s.log.empty());
    EXPECT_DOUBLE_EQ(s.value(), 20);
}

TEST(Slider, ExponentialModeMapsPixelsThroughTheFactor)
{
    logged_slider s(0.0625, 16, 200);
    s.mode = 1;
    s.factor = 1.035;
    const struct {
        int x;
        double value;
        double tolerance;
    } cases[] = {{0, 0.0625, 1e-12}, {100, 0.56, 0.01}, {118, 1.0, 0.02}, {200, 16, 1e-9}};
    for (const auto& c : cases) {
        click(&s, c.x);
        EXPECT_NEAR(s.value(), c.value, c.tolerance) << c.x;
        // The bar ends at the first pixel whose value reaches the slider's value.
        EXPECT_EQ(s.bar_end(200), c.x) << c.x;
    }
    s.mode = 2;
    EXPECT_THROW(s.value_at(10, 200), const char*);
}

TEST(Slider, FormatValueTruncatesToOneDecimalOrToAWholeNumber)
{
    const struct {
        double v;
        int decimals;
        const char* text;
    } cases[] = {{20.0, 1, "20"}, {20.56, 1, "20.5"}, {-3.5, 1, "-3.5"}, {-0.04, 1, "-0"},
                 {20.9, 0, "20"},  {-3.7, 0, "-3"},    {0.0, 1, "0"},     {255.0, 1, "255"}};
    for (const auto& c : cases)
        EXPECT_EQ(CSlider::format_value(c.v, c.decimals).toStdString(), c.text) << c.v;
}

// The background, the bar up to the value, and the caption and value texts in their places.
TEST(Slider, PaintsTheBarUpToTheValueWithCaptionAndValueText)
{
    logged_slider s(0, 100, 120);
    s.set_value(50);
    s.caption_text = "ABC";
    s.unit = "%";
    QImage image = painted(s);
    const QRgb bar = qRgb(180, 180, 255);
    const QRgb background = qRgb(230, 230, 230);
    EXPECT_EQ(image.pixel(59, 19), bar);
    EXPECT_EQ(image.pixel(60, 19), background);
    EXPECT_EQ(image.pixel(119, 19), background);
    auto inked = [&image](int x0, int x1) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = x0; x < x1; ++x)
                if (qGray(image.pixel(x, y)) < 120)
                    ++n;
        return n;
    };
    // The caption from x = 3, the value text "50%" up to 2 pixels before the right edge, and
    // nothing between them.
    const QFontMetrics metrics(s.font());
    const int caption_end = 3 + metrics.horizontalAdvance("ABC");
    const int value_start = 118 - metrics.horizontalAdvance("50%");
    ASSERT_LT(caption_end + 4, value_start - 4);
    EXPECT_EQ(inked(0, 3), 0);
    EXPECT_GT(inked(3, caption_end), 0);
    EXPECT_EQ(inked(caption_end + 4, value_start - 4), 0);
    EXPECT_GT(inked(value_start, 118), 0);
    s.setEnabled(false);
    image = painted(s);
    EXPECT_EQ(image.pixel(59, 19), qRgb(180, 180, 180));
    EXPECT_EQ(image.pixel(60, 19), qRgb(190, 190, 190));
}

} // namespace
