/*
 * Drives the window frame through its docks and toolbars: which exist, where they may sit, when
 * their contents are built, how keys and commands travel, and how fold state is stored. Panel
 * contents come from builders registered before a frame is made; the frame builds a few at once
 * and the others when their dock is first shown. Tests therefore register builders, construct the
 * frame, show it and let events settle, in that order. The later tests cover the command button,
 * which follows the application's periodic tick, the slot that runs an action's command id, and
 * the timer step for the selection outline.
 */
#include "tests/support/test_support.h"
#include "tests/ui/mainwindow/frame_test.h"
#include "document/picture.h"
#include "foundation/interface_language.h"
#include "tests/support/app_pools.h"
#include "view/canvas_view.h"
#include "ui/widgets/base/cmd_button.h"
#include "ui/mainwindow/cmd_mgr.h"
#include "ui/mainwindow/dock_frame.h"
#include "ui/mainwindow/dock_autohide.h"
#include "ui/mainwindow/services/fesk_panel.h"
#include "ui/mainwindow/services/panel_registry.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QSettings>
#include <QTimer>
#include <QtTest/QTest>

#include <map>
#include <set>

using qvtest::RecordingFrame;
using qvtest::settle_events;
using qvtest::widget_app;

namespace {

// The order matters: the first test compares it index by index with the frame's docks, so a new
// dock must be entered here at the same position.
const char* const k_all_docks[] = {
    "color_panel", "back_color_panel", "rgb_slider_panel", "hsv_slider_panel", "swatch_panel",
    "color_list_panel", "brush_panel", "brush_rot_panel", "brush_mix_panel", "brush_set_panel",
    "brush_prs_panel", "brush_prs_curve_panel", "brush_ex_panel", "brush_bitmap", "texture_bitmap",
    "sample_brush_panel", "navi_panel", "navi_panel2", "layer_view_panel", "layer_panel",
    "tool_box_panel", "tool_option_panel", "ruler_panel", "channel_panel", "key1_panel",
    "vec_prs_panel", "html1_panel", "html2_panel", "html3_panel", "html4_panel", "html_edit_panel",
    "layer_mask_panel"};

// Counts the builds of every catalogued panel and puts one label in each.
class CountingBuilders {
public:
    // The registry guard is a member, so it is constructed before this body replaces any builder.
    // An instance must exist before the frame, as some panels are built while the frame is
    // constructed.
    CountingBuilders()
    {
        for (const char* name : k_all_docks) {
            const QString n = name;
            // The name is captured by value because the loop variable is gone when the builder
            // runs. `this` is captured as a pointer, so the object must outlive the frames that
            // call it.
            paint::set_panel_builder(n, [this, n](FeskPanel* panel) {
                ++builds[n];
                panel->add(new QLabel(n), 1);
            });
        }
    }
    int count(const char* name) const
    {
        // Uses find rather than operator[], which would insert an entry and is not available on a
        // const map. A panel never built counts as 0.
        auto it = builds.find(name);
        return it == builds.end() ? 0 : it->second;
    }

    paint::c_panel_registry_guard guard;
    std::map<QString, int> builds;
};

std::set<QString> visible_docks(const FeskBase& frame)
{
    // isVisible is false for a dock whose window is not shown, so callers show the frame and let
    // events settle first.
    std::set<QString> names;
    for (NDockWidget* dock : frame.docks())
        if (dock->isVisible())
            names.insert(dock->panel_name);
    return names;
}

} // namespace

TEST(DockFrame, ANewWindowShowsTheDefaultDocksAndBothToolbars)
{
    // Qt needs the application object before the first widget is constructed, so this comes ahead
    // of the frame in each test.
    widget_app();
    RecordingFrame frame;
    frame.resize(1000, 800);
    frame.show();
    settle_events();
    // An ASSERT, because the loop below indexes k_all_docks by the frame's own count and would
    // read past its end if the frame had more docks.
    ASSERT_EQ(frame.docks().size(), std::size(k_all_docks));
    for (size_t i = 0; i < frame.docks().size(); ++i)
        EXPECT_EQ(frame.docks()[i]->objectName(), k_all_docks[i]);
    // Nine of the 32 docks. Comparing whole sets catches a dock that is open but should not be as
    // well as one that is missing.
    const std::set<QString> expected = {"color_list_panel", "brush_panel",      "brush_set_panel",
                                        "sample_brush_panel", "navi_panel",      "layer_view_panel",
                                        "layer_panel",       "tool_box_panel",   "tool_option_panel"};
    EXPECT_EQ(visible_docks(frame), expected);
    ASSERT_EQ(frame.toolbars().size(), 2u);
    EXPECT_EQ(frame.toolbars()[0]->objectName(), "main_bar");
    EXPECT_EQ(frame.toolbars()[1]->objectName(), "tool_box_bar");
    for (NToolBar* bar : frame.toolbars()) {
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(frame.toolBarArea(bar), Qt::TopToolBarArea);
    }
    EXPECT_EQ(frame.dockWidgetArea(frame.find_dock("color_list_panel")), Qt::RightDockWidgetArea);
    EXPECT_EQ(frame.dockWidgetArea(frame.find_dock("brush_panel")), Qt::LeftDockWidgetArea);
    // An unknown name gives null instead of failing, so a caller with a name from outside has to
    // test the result.
    EXPECT_EQ(frame.find_dock("no_such_panel"), nullptr);
}

TEST(DockFrame, TitlesFollowTheInterfaceLanguage)
{
    widget_app();
    const unsigned char saved = paint::g_interface_language;
    for (unsigned char flag : {1, 0}) {
        // Set before the frame is constructed, and a new frame is made for each language: the test
        // asks for titles in the language current at construction, not for a change in a living
        // window.
        paint::g_interface_language = flag;
        RecordingFrame frame;
        const bool ja = flag == 1;
        EXPECT_EQ(frame.find_dock("color_panel")->windowTitle(), ja ? QString("色") : QString("color"));
        EXPECT_EQ(frame.find_dock("brush_prs_curve_panel")->title, ja ? QString("ブラシ 筆圧曲線") : QString("brush prs curve"));
        // This title is the same in both languages.
        EXPECT_EQ(frame.find_dock("key1_panel")->title, "key1");
        EXPECT_EQ(frame.main_bar->windowTitle(), ja ? QString("メイン") : QString("main"));
        EXPECT_EQ(frame.tool_box_bar->toggle_action->text(), ja ? QString("ツールボックス") : QString("tool box"));
        for (NDockWidget* dock : frame.docks())
            EXPECT_EQ(dock->toggle_action->text(), dock->title);
    }
    paint::g_interface_language = saved;
}

TEST(DockFrame, AllowedAreas)
{
    widget_app();
    RecordingFrame frame;
    const Qt::DockWidgetAreas lr = Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea;
    for (NDockWidget* dock : frame.docks()) {
        const QString& n = dock->panel_name;
        Qt::DockWidgetAreas expected = lr;
        // Later rules override earlier ones here. html_edit_panel also starts with "html" and
        // first gets all areas, then the next check narrows it to none, so the two checks cannot
        // be swapped.
        if (n == "vec_prs_panel" || n.startsWith("html"))
            expected = Qt::AllDockWidgetAreas;
        if (n == "html_edit_panel")
            expected = Qt::NoDockWidgetArea;
        EXPECT_EQ(dock->allowedAreas(), expected) << n.toStdString();
    }
}

TEST(DockFrame, OnlyTheImmediateDocksBuildTheirPanelsDuringConstruction)
{
    widget_app();
    CountingBuilders builders;
    RecordingFrame frame;
    for (const char* name : k_all_docks) {
        // The frame is never shown in this test, so a count of 1 can come only from construction.
        // For the other 28 docks both the count and the panel pointer must show that nothing was
        // built.
        const bool at_once = QString(name) == "layer_panel" || QString(name) == "channel_panel" ||
                             QString(name) == "key1_panel" || QString(name) == "vec_prs_panel";
        EXPECT_EQ(builders.count(name), at_once ? 1 : 0) << name;
        EXPECT_EQ(frame.find_dock(name)->panel != nullptr, at_once) << name;
    }
    // Three of them start hidden all the same.
    EXPECT_TRUE(frame.find_dock("channel_panel")->isHidden());
    EXPECT_TRUE(frame.find_dock("vec_prs_panel")->isHidden());
    // The vector-pressure editor is the window's at once.
    NDockWidget* vec = frame.find_dock("vec_prs_panel");
    // An ASSERT guards the lines after it, which rely on the editor having been built.
    ASSERT_NE(frame.vec_prs_panel, nullptr);
    // The window's pointer is the first widget the builder put in the panel, here the label from
    // CountingBuilders, and not the panel around it.
    EXPECT_EQ(frame.vec_prs_panel, vec->panel->items().front().widget);
    EXPECT_EQ(vec->widget(), vec->panel);
}

TEST(DockFrame, OpeningAHiddenDockBuildsItsPanelExactlyOnce)
{
    widget_app();
    CountingBuilders builders;
    RecordingFrame frame;
    frame.show();
    settle_events();
    // ruler_panel is not among the docks shown by default, so its first showing happens under the
    // test's control.
    NDockWidget* ruler = frame.find_dock("ruler_panel");
    ASSERT_FALSE(ruler->isVisible());
    EXPECT_EQ(builders.count("ruler_panel"), 0);
    // The toggle action is triggered three times: the first opens the dock and builds the panel,
    // the second hides it, the third shows it again with the panel it already has.
    ruler->toggle_action->trigger();
    settle_events();
    EXPECT_TRUE(ruler->isVisible());
    EXPECT_EQ(builders.count("ruler_panel"), 1);
    ASSERT_NE(ruler->panel, nullptr);
    EXPECT_EQ(ruler->widget(), ruler->panel);
    // Kept so that the last check can tell the same panel from a rebuilt one; the count alone
    // would miss a replacement made without the builder.
    FeskPanel* first = ruler->panel;
    ruler->toggle_action->trigger();
    settle_events();
    EXPECT_FALSE(ruler->isVisible());
    ruler->toggle_action->trigger();
    settle_events();
    EXPECT_EQ(builders.count("ruler_panel"), 1);
    EXPECT_EQ(ruler->panel, first);
    // The docks shown with the window were built once each as well.
    EXPECT_EQ(builders.count("brush_panel"), 1);
    EXPECT_EQ(builders.count("layer_panel"), 1);
}

// A dock opened for the first time was placed while it was empty; it gets the height of its
// controls from what the docks beside it have to spare, and their width.
TEST(DockFrame, ADockOpenedForTheFirstTimeShowsAllItsControls)
{
    widget_app();
    // Declared before the controls map and the frame, so it is destroyed after both. The builders
    // hold the map by reference, which means the map must outlive the frame too.
    paint::c_panel_registry_guard guard;
    // One 20-pixel control in every panel, five in the colour panel.
    std::map<QString, std::vector<QWidget*>> controls;
    for (const char* name : k_all_docks) {
        const QString n = name;
        paint::set_panel_builder(n, [&controls, n](FeskPanel* panel) {
            for (int i = 0; i < (n == "color_panel" ? 5 : 1); ++i) {
                auto* control = new QWidget;
                control->resize(100, 20);
                panel->add(control, 1);
                controls[n].push_back(control);
            }
        });
    }
    RecordingFrame frame;
    frame.setCentralWidget(new QWidget);
    frame.resize(700, 900);
    frame.show();
    settle_events();
    // A side narrower than the controls, as a restored layout may leave it.
    frame.resizeDocks({frame.find_dock("brush_panel")}, {60}, Qt::Horizontal);
    settle_events();
    // Checks the setup: had the side not become narrower than the 100-pixel controls, the width
    // check further down would pass without the dock having widened anything.
    ASSERT_LT(frame.find_dock("brush_panel")->width(), 80);
    NDockWidget* color = frame.find_dock("color_panel");
    color->toggle_action->trigger();
    settle_events();
    ASSERT_TRUE(color->isVisible());
    ASSERT_EQ(controls["color_panel"].size(), 5u);
    // Three pixels plus 24 for each 20-pixel control: 3 + 5 * 24 = 123. A change to the panel's
    // margins or spacing shows up here first.
    EXPECT_EQ(color->panel->sizeHint().height(), 3 + 5 * 24);
    // The hint is only a wish; this is the height the layout gave the panel. Equal or more means
    // that the five controls fit.
    EXPECT_GE(color->panel->height(), color->panel->sizeHint().height());
    // The side is as wide as the controls.
    EXPECT_GE(color->panel->width(), 106);
    // visibleRegion leaves out what the parents clip. A 100 by 20 control cut off after 12 pixels
    // would give a 100 by 12 rectangle and differ from its own.
    for (QWidget* control : controls["color_panel"])
        EXPECT_EQ(control->visibleRegion().boundingRect(), control->rect());
    // The docks beside it keep their own controls in view.
    for (const char* name : {"brush_panel", "tool_box_panel"}) {
        SCOPED_TRACE(name);
        NDockWidget* dock = frame.find_dock(name);
        ASSERT_TRUE(dock->isVisible());
        EXPECT_EQ(controls[name].front()->visibleRegion().boundingRect(), controls[name].front()->rect());
    }
}

TEST(DockFrame, TheWindowMenuChecksExactlyTheVisibleDocks)
{
    widget_app();
    RecordingFrame frame;
    frame.show();
    settle_events();
    // One change in each direction from the default layout: brush_panel is normally open and
    // swatch_panel normally closed.
    frame.find_dock("brush_panel")->hide();
    frame.find_dock("swatch_panel")->show();
    settle_events();
    // Stale check marks before the sync.
    for (NDockWidget* dock : frame.docks())
        dock->toggle_action->setChecked(!dock->isVisible());
    // Each mark was just set to the opposite of the truth, so the sync has to turn every one of
    // them; a sync that did nothing would fail on all docks.
    frame.sync_dock_actions();
    for (NDockWidget* dock : frame.docks())
        EXPECT_EQ(dock->toggle_action->isChecked(), dock->isVisible()) << dock->panel_name.toStdString();
    // The loop compares only the marks with the visibility. These two name the expected state
    // outright, so they also fail if the hide or show above had no effect.
    EXPECT_TRUE(frame.find_dock("swatch_panel")->toggle_action->isChecked());
    EXPECT_FALSE(frame.find_dock("brush_panel")->toggle_action->isChecked());
}

TEST(DockFrame, KeysInADockReachTheWindowsKeyHooks)
{
    widget_app();
    CountingBuilders builders;
    RecordingFrame frame;
    frame.show();
    settle_events();
    NDockWidget* dock = frame.find_dock("layer_panel");
    // Straight at the dock, and from a control inside it that does not take the key.
    QTest::keyPress(dock, Qt::Key_B);
    QTest::keyRelease(dock, Qt::Key_B);
    // The label that CountingBuilders put in the panel. A QLabel without text interaction ignores
    // keys, so the event goes on to its parents until the dock gets it.
    QWidget* inner = dock->panel->items().front().widget;
    QTest::keyPress(inner, Qt::Key_E);
    // Built by hand because QTest::keyRelease does not mark a release as auto-repeat; the last
    // argument does. sendEvent delivers at once and takes no ownership, so the event may live on
    // the stack.
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_E, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(inner, &repeat);
    using P = std::pair<int, bool>;
    // Exactly two entries, compared in order with their repeat flag: one key sent to the dock and
    // one sent to the control inside it.
    EXPECT_EQ(frame.downs, (std::vector<P>{{Qt::Key_B, false}, {Qt::Key_E, false}}));
    // Each hook is reached once; what it drops is its own business.
    EXPECT_EQ(frame.ups, (std::vector<P>{{Qt::Key_B, false}, {Qt::Key_E, true}}));
}

TEST(DockFrame, ToolbarsAreFilledOnceWhenFirstShown)
{
    widget_app();
    paint::c_panel_registry_guard guard;
    // Declared before the frame because the maker writes to it by reference when the bar is
    // filled, which happens only after the frame is shown.
    std::vector<int> tools;
    paint::set_tool_button_maker([&tools](int tool) {
        tools.push_back(tool);
        return new QLabel(QString::number(tool));
    });
    RecordingFrame frame;
    // Construction makes the bar but leaves it empty; the buttons come with the first showing.
    EXPECT_FALSE(frame.main_bar->filled);
    EXPECT_TRUE(frame.main_bar->findChildren<CCmdButton*>().isEmpty());
    frame.show();
    settle_events();
    std::vector<int> ids;
    // Goes through the actions because they are in the bar's order. Actions whose widget is not a
    // command button, or that have none, are passed over by the cast.
    for (QAction* a : frame.main_bar->actions())
        if (auto* b = qobject_cast<CCmdButton*>(frame.main_bar->widgetForAction(a)))
            ids.push_back(b->command_id());
    EXPECT_EQ(ids, (std::vector<int>{33537, 33538, 35616, 34058}));
    // The maker is called once per tool, so this is both the order of the buttons and the proof
    // that none is asked for twice. The 15 entries match the number of actions checked below.
    const std::vector<int> order = {2, 3, 5, 6, 1, 10, 9, 11, 4, 17, 8, 7, 13, 33, 15};
    EXPECT_EQ(tools, order);
    EXPECT_EQ(frame.tool_box_bar->actions().size(), 15);
    // Hides the bar and shows it again. Filling on every showing would leave eight command buttons
    // instead of four.
    frame.main_bar->toggle_action->trigger();
    frame.main_bar->toggle_action->trigger();
    settle_events();
    EXPECT_TRUE(frame.main_bar->isVisible());
    EXPECT_EQ(frame.main_bar->findChildren<CCmdButton*>().size(), 4);
}

TEST(DockFrame, WithoutAToolButtonMakerTheToolBoxBarStaysEmpty)
{
    widget_app();
    paint::c_panel_registry_guard guard;
    // Set to null explicitly, so that a maker registered earlier in the process cannot fill the
    // bar.
    paint::set_tool_button_maker(nullptr);
    RecordingFrame frame;
    frame.show();
    settle_events();
    // The mark says that filling was done, not that it produced buttons, so a bar without a maker
    // still counts as filled.
    EXPECT_TRUE(frame.tool_box_bar->filled);
    EXPECT_TRUE(frame.tool_box_bar->actions().isEmpty());
}

TEST(CmdButton, TickEnablesAndClickRunsTheCommand)
{
    widget_app();
    // Must exist before the first button and outlive the last: a button adds itself to the tick
    // clients when constructed and takes itself out when destroyed.
    qvtest::CommandSeams seams;
    {
        // Lives only in this inner scope, so the check after it sees the destructor's removal.
        CCmdButton gone(33538);
        EXPECT_EQ(seams.tick_clients.size(), 1u);
    }
    EXPECT_TRUE(seams.tick_clients.empty());
    CCmdButton button(33537);
    EXPECT_EQ(seams.tick_clients, std::set<paint::c_timer_ui*>{&button});
    EXPECT_EQ(button.toolTip(), cmd_name(33537));
    EXPECT_EQ(button.size(), QSize(18, 18));
    EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
    // A button does not watch its command; it asks on each tick. The enabled set is still empty,
    // so the first tick disables it.
    button.tick();
    EXPECT_FALSE(button.isEnabled());
    seams.enabled = {33537};
    button.tick();
    EXPECT_TRUE(button.isEnabled());
    seams.enabled.clear();
    button.tick();
    EXPECT_FALSE(button.isEnabled());
    // click() does nothing on a disabled button, so the command is enabled and a tick passed
    // before the click.
    seams.enabled = {33537};
    button.tick();
    button.click();
    EXPECT_EQ(seams.executed, std::vector<int>{33537});
}

TEST(FeskBaseCommands, ExecQvCmdRunsTheIdOfTheSendingActionOnly)
{
    widget_app();
    qvtest::CommandSeams seams;
    RecordingFrame frame;
    QAction action(&frame);
    // The id travels in the action's data: the slot takes no argument and learns from its sender
    // which command to run.
    action.setData(36899);
    QObject::connect(&action, &QAction::triggered, &frame, &FeskBase::exec_qv_cmd);
    action.trigger();
    EXPECT_EQ(seams.executed, std::vector<int>{36899});
    // Called directly, with no sender.
    frame.exec_qv_cmd();
    // A direct call has no sending action and so no id; the count staying at 1 shows that nothing
    // was run.
    EXPECT_EQ(seams.executed.size(), 1u);
}

TEST(FeskBaseAnts, TheStepRestartsPresentationOnlyWhenEveryConditionHolds)
{
    widget_app();
    qvtest::AppFixture app;
    paint::Pic picture(&app.tiles, 8, 8);
    paint::CanvasView view(nullptr, nullptr, nullptr);
    // The row counter is measured against this height: at 300 or beyond, the presentation is
    // finished.
    view.height = 300;
    RecordingFrame frame;
    // The timer runs from construction on, every 200 ms. The test calls the step itself and
    // processes no events, so the result does not depend on the clock.
    EXPECT_TRUE(frame.ants_timer->isActive());
    EXPECT_EQ(frame.ants_timer->interval(), 200);
    // Each field is one condition of the step. A row that must not restart keeps its counter, so
    // row_after equals row_before.
    struct row {
        bool picture, view, selection, moving;
        int tool;
        int row_before, row_after;
    };
    // The first row meets every condition. From the fourth on, each row changes one thing from it,
    // so a failure points at the condition that was lost. The streamed index tells which row it
    // was.
    const row rows[] = {
        {true, true, true, false, 1, 300, 0},   // presented to the end: start again
        {true, true, true, false, 1, 400, 0},   // beyond the end
        {true, true, true, false, 1, 200, 200}, // still presenting
        {false, true, true, false, 1, 300, 300},
        {true, false, true, false, 1, 300, 300},
        {true, true, false, false, 1, 300, 300},
        {true, true, true, true, 1, 300, 300},
        {true, true, true, false, 5, 300, 300}, // selection brush
        {true, true, true, false, 6, 300, 300}, // selection eraser
        {true, true, true, false, 7, 300, 300}, // magic wand
        {true, true, true, false, 35, 300, 300},
    };
    for (const row& r : rows) {
        app.active = r.picture ? &picture : nullptr;
        app.view = r.view ? &view : nullptr;
        picture.has_selection = r.selection;
        view.moving = r.moving;
        app.selected = r.tool;
        // Set again for each row, since a restart in the row before leaves the counter at 0.
        view.ants_row = r.row_before;
        frame.ant_timeout();
        EXPECT_EQ(view.ants_row, r.row_after) << &r - rows;
    }
    // The seams hold plain pointers to these two locals, which are destroyed before `app`, so the
    // pointers are cleared first.
    app.active = nullptr;
    app.view = nullptr;
}

TEST(DockFold, SettingsRoundTripUnderTheWindowNumber)
{
    widget_app();
    qvtest::TempDir dir;
    const QString file = QString::fromStdString(dir.path()) + "/frame.ini";
    {
        // The inner scope ends the life of both the frame and the settings object. QSettings
        // writes pending changes in its destructor, so the second object below reads what is
        // really in the file.
        RecordingFrame frame;
        NDockWidget* color = frame.find_dock("color_panel");
        EXPECT_FALSE(color->fold);
        EXPECT_TRUE(color->auto_fold);
        color->fold = true;
        color->auto_fold = false;
        color->fold_width = 210;
        color->fold_height = 320;
        QSettings settings(file, QSettings::IniFormat);
        // The window number becomes part of each key: 3 gives "color_panel[3].fold_width". Several
        // windows can share one file this way.
        frame.save_folds(settings, 3);
    }
    QSettings settings(file, QSettings::IniFormat);
    EXPECT_EQ(settings.value("color_panel[3].fold_width").toInt(), 210);
    EXPECT_EQ(settings.value("color_panel[3].fold_height").toInt(), 320);
    // QSettings splits keys at a slash into groups. No groups means the keys are flat, with the
    // panel name and number inside the key itself.
    EXPECT_TRUE(settings.childGroups().isEmpty());
    RecordingFrame frame;
    // A new frame starts from the defaults, so the values checked next can have come only from the
    // file.
    frame.load_folds(settings, 3);
    NDockWidget* color = frame.find_dock("color_panel");
    EXPECT_TRUE(color->fold);
    EXPECT_FALSE(color->auto_fold);
    EXPECT_EQ(color->fold_width, 210);
    EXPECT_EQ(color->fold_height, 320);
    // What the idle pass's auto-hide reads is the same state.
    EXPECT_TRUE(dock_fold_state(color).folded);
    EXPECT_EQ(dock_fold_state(color).fold_width, 210);
    // Another window number finds no keys: the defaults.
    color->fold = true;
    color->auto_fold = false;
    // The dock holds non-default values at this point. Keys that are not found must therefore
    // write the defaults over them, turning the width from 210 to 0, and not just leave the fields
    // alone.
    frame.load_folds(settings, 0);
    EXPECT_FALSE(color->fold);
    EXPECT_TRUE(color->auto_fold);
    EXPECT_EQ(color->fold_width, 0);
    EXPECT_EQ(color->fold_height, 0);
}
