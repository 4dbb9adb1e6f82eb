/*
 * Checks that creating a panel by name runs the builder registered under that name, and that
 * unknown or cleared names leave the panel empty. Builders are registered through free functions,
 * so the frames share them and registration has to come before the panels are made. Each test
 * first calls widget_app(), because Qt widgets need an application object, and then holds a
 * registry guard while it changes builders. The builders themselves record what they see or add
 * simple widgets for the tests to count.
 */
#include "tests/ui/mainwindow/frame_test.h"
#include "ui/mainwindow/dock_frame.h"
#include "ui/mainwindow/services/fesk_panel.h"
#include "ui/mainwindow/services/panel_registry.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

using qvtest::RecordingFrame;
using qvtest::widget_app;

TEST(PanelFactory, ANameWithoutWidgetsGivesAnEmptyPanel)
{
    widget_app();
    paint::c_panel_registry_guard guard;
    paint::set_panel_builder("ruler_panel", nullptr);
    RecordingFrame frame;
    // Three ways to end up without widgets: a builder set to null, an unknown name and an empty
    // name.
    for (const char* name : {"ruler_panel", "no_such_panel", ""}) {
        FeskPanel panel(&frame);
        frame.create_panel(&panel, name);
        EXPECT_TRUE(panel.items().empty()) << name;
        EXPECT_EQ(panel.corner_widget(), nullptr);
    }
}

TEST(PanelFactory, TheFillFlagIsSetBeforeTheWidgetsAreMade)
{
    widget_app();
    paint::c_panel_registry_guard guard;
    std::vector<bool> seen;
    auto build = [&seen](FeskPanel* panel) {
        // Reads the flag from inside the builder, so the value is the one in force while widgets
        // are made. A flag set afterwards would be recorded as false for layer_panel.
        seen.push_back(panel->fill());
        panel->add(new QLabel("x"), 1);
    };
    // Panels whose list takes the rest of the height, and panels that stack only.
    const std::pair<const char*, bool> cases[] = {{"layer_panel", true},      {"navi_panel", true},
                                                  {"color_list_panel", true}, {"html_text_panel", true},
                                                  {"brush_panel", false},     {"tool_box_panel", false},
                                                  {"key1_panel", false},      {"layer_mask_panel", false}};
    for (const auto& c : cases)
        paint::set_panel_builder(c.first, build);
    RecordingFrame frame;
    for (const auto& c : cases) {
        // Emptied for each name, so comparing with a one-element list also proves that the builder
        // ran exactly once: layer_panel must give {true}, brush_panel {false}.
        seen.clear();
        FeskPanel panel(&frame);
        frame.create_panel(&panel, c.first);
        EXPECT_EQ(seen, std::vector<bool>{c.second}) << c.first;
        EXPECT_EQ(panel.items().size(), 1u);
    }
    // A name outside the catalogue is not built even with a builder.
    paint::set_panel_builder("not_catalogued", build);
    seen.clear();
    FeskPanel panel(&frame);
    frame.create_panel(&panel, "not_catalogued");
    EXPECT_TRUE(seen.empty());
}

TEST(PanelFactory, TwoWindowsGetTwoIndependentSetsOfWidgets)
{
    widget_app();
    paint::c_panel_registry_guard guard;
    // Registered before the frames exist, because the test never calls create_panel and takes the
    // panels from the frames' docks. The builder makes new widgets on each call, which is what
    // lets two windows differ.
    paint::set_panel_builder("layer_panel", [](FeskPanel* panel) {
        panel->set_corner_widget(new QPushButton("+"));
        panel->add(new QPushButton("cmd"), 2);
        panel->add(new QLabel("list"), 1);
    });
    RecordingFrame a;
    RecordingFrame b;
    FeskPanel* pa = a.find_dock("layer_panel")->panel;
    FeskPanel* pb = b.find_dock("layer_panel")->panel;
    ASSERT_TRUE(pa && pb);
    // The sizes are asserted before the loop below indexes both lists.
    ASSERT_EQ(pa->items().size(), 2u);
    ASSERT_EQ(pb->items().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NE(pa->items()[i].widget, pb->items()[i].widget);
        // window() returns the topmost ancestor, so this shows that the widget sits inside its own
        // frame and not merely that the pointers differ.
        EXPECT_EQ(pa->items()[i].widget->window(), &a);
        EXPECT_EQ(pb->items()[i].widget->window(), &b);
    }
    EXPECT_NE(pa->corner_widget(), pb->corner_widget());
    EXPECT_EQ(pa->owner(), &a);
    EXPECT_EQ(pb->owner(), &b);
}
