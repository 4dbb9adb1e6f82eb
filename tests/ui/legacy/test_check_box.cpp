// The check box: its state, the parameter it writes, its change event, the error of an unknown
// parameter, and its drawing.
#include "tests/ui/legacy/legacy_drawing.h"
#include "tests/ui/legacy/legacy_test.h"

#include "toolkit/sgui/canvas.h"
#include "ui/legacy/check_box.h"

#include <algorithm>

namespace {

using namespace legacytest;

constexpr int PARAM = 90401;

struct recording_box : TQVCheckBox {
    void on_changed() override
    {
        log.push_back("on_changed");
        TQVCheckBox::on_changed();
    }
    std::vector<std::string> log;
};

int height_of_text(TQVCheckBox& box)
{
    c_canvas scope(box.get_canvas());
    return box.get_canvas()->text_height(box.caption);
}

} // namespace

using CheckBox = Legacy;

TEST_F(CheckBox, SetCheckedWritesOnlyAChangeAndAClickAlwaysReports)
{
    bool variable = false;  // outlives the settings, which write it back when they go
    temp_settings settings;
    settings.config->add_bool_param(PARAM, "box", false, variable);
    recording_box box;
    box.param_id = PARAM;
    struct seen {
        bool* variable;
        std::vector<std::string>* log;
    } s{&variable, &box.log};
    box.on_change = TEvent(
        [](void* o, void* sender) {
            auto* w = static_cast<seen*>(o);
            // The parameter is written before the event.
            w->log->push_back(std::string("event ") + (*w->variable ? "1" : "0") + " " +
                              (static_cast<TQVCheckBox*>(sender)->is_checked() ? "1" : "0"));
            return 0;
        },
        &s);

    // The same state: nothing written (a value put there behind the box's back stays).
    variable = true;
    box.set_checked(false);
    EXPECT_TRUE(variable);
    box.set_checked(true);
    EXPECT_TRUE(box.is_checked());
    variable = false;
    box.set_checked(true);
    EXPECT_FALSE(variable);
    box.set_checked(false);
    EXPECT_FALSE(variable);
    EXPECT_TRUE(box.log.empty());  // set_checked raises nothing

    // A click anywhere toggles, writes, then fires the event.
    hosted h(box, 10, 10, 100, 17);
    press(h.widget(), QPoint(90, 3));
    release(h.widget(), QPoint(90, 3));
    EXPECT_TRUE(variable);
    press(h.widget(), QPoint(2, 8));
    release(h.widget(), QPoint(2, 8));
    EXPECT_FALSE(variable);
    EXPECT_EQ(box.log, (std::vector<std::string>{"on_changed", "event 1 1", "on_changed", "event 0 0"}));
}

TEST_F(CheckBox, AnUnknownParameterIsReportedAndTheBoxGoesOn)
{
    temp_settings settings;
    TQVCheckBox box;
    box.param_id = 90499;  // registered nowhere
    hosted h(box, 10, 10, 100, 17);
    press(h.widget(), QPoint(5, 8));
    release(h.widget(), QPoint(5, 8));
    qvtest::settle();
    EXPECT_EQ(boxes, std::vector<std::string>{"error|error"});
    // The box took the click and still works.
    EXPECT_TRUE(box.is_checked());
    box.param_id = 0;
    press(h.widget(), QPoint(5, 8));
    release(h.widget(), QPoint(5, 8));
    EXPECT_FALSE(box.is_checked());
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(CheckBox, DrawsTheBoxAndTheTickByItsRules)
{
    struct look {
        bool enabled;
        bool checked;
        int height;
    };
    for (const look& l : {look{true, false, 17}, look{true, true, 17}, look{false, true, 17}, look{false, false, 17},
                          look{true, true, 30}}) {
        SCOPED_TRACE(std::to_string(l.enabled) + " " + std::to_string(l.checked) + " " + std::to_string(l.height));
        TQVCheckBox box;
        box.caption = "透明";
        box.set_enabled(l.enabled);
        box.show_checked(l.checked);
        hosted h(box, 10, 10, 100, l.height);
        const QImage image = h.image();
        const int text_height = height_of_text(box);
        ASSERT_GT(text_height, 0);
        EXPECT_EQ(check_box_drawing(view{image, QPoint(0, 0)}, l.height, text_height, l.enabled, l.checked),
                  Mismatches());
        // The caption lies right of the box.
        const int y0 = (l.height - text_height) / 2;
        bool ink = false;
        for (int y = std::max(0, y0 - 2); y < std::min(l.height, y0 - 2 + text_height); ++y)
            for (int x = 16; x < 100; ++x)
                ink |= (image.pixel(x, y) & 0xFFFFFF) != (image.pixel(99, 0) & 0xFFFFFF);
        EXPECT_TRUE(ink);
    }
}
