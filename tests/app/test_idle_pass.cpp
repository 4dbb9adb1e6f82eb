#include "app/app_object.h"
#include "document/filter.h"
#include "document/pic_listener.h"
#include "document/picture.h"
#include "platform/mmsystem.h"
#include "toolkit/sgui/control.h"
#include "toolkit/sgui/idle_controls.h"
#include "tests/app/app_test_util.h"
#include "ui/mainwindow/main_form.h"
#include "ui/mainwindow/ui_mgr.h"
#include "view/c_view.h"
#include "view/canvas_view.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The application in a test folder, with the multimedia clock under the test's hand.
class IdlePass : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvtest::ensure_qapp();
        platform::set_time_source([this] { return now; });
        app.reset(new paint::c_paint_app(parts));
    }
    void TearDown() override
    {
        app.reset();
        platform::set_time_source({});
        paint::set_gamepad_moving(false);
        paint::set_3d_mouse_moving(false);
    }
    bool pass()
    {
        bool done = true;
        app->on_idle(&done);
        return done;
    }
    // A picture in a view of its own, made active.
    paint::c_view* open_view(paint::c_view* view)
    {
        app->add_view(view);
        app->set_active_view(view);
        return view;
    }

    DWORD now = 1000;
    qvtest::AppTestSeams seams;
    qvtest::ProgramDir dir{false};
    qvtest::RecordingParts parts{dir.program()};
    std::unique_ptr<paint::c_paint_app> app;
};

// A view that records the budget of each idle call and uses what it is told to; with a canvas
// view of the test's (owned) in place of the control and its canvas view.
struct BudgetView : paint::c_view {
    explicit BudgetView(paint::CPicture* p) : c_view(p) {}
    BudgetView(paint::CPicture* p, paint::CanvasView* canvas) : c_view(p, nullptr, canvas, c_parts_given{}) {}
    void idle(int* budget, bool* done) override
    {
        budgets.push_back(*budget);
        *budget -= use;
    }
    std::vector<int> budgets;
    int use = 0;
};

// An idle handler or control that takes `cost` ms of the clock.
struct Client : paint::c_idle_handler, paint::c_idle_control {
    Client(DWORD& clock, DWORD cost, int& calls) : clock_(clock), cost_(cost), calls_(calls) {}
    void idle(int, bool*) override { run(); }
    void idle() override { run(); }
    void run()
    {
        ++calls_;
        clock_ += cost_;
    }
    DWORD& clock_;
    DWORD cost_;
    int& calls_;
};

struct Message : paint::c_app_message {
    Message(std::vector<int>& log, int id, int then) : log_(log), id_(id), then_(then) {}
    void execute() override
    {
        log_.push_back(id_);
        if (then_)
            app_post_message(new Message(log_, then_, 0));
    }
    std::vector<int>& log_;
    int id_;
    int then_;
};

TEST_F(IdlePass, CompletesWithoutPictureOrView)
{
    EXPECT_TRUE(pass());
    EXPECT_EQ(get_active_pic(), nullptr);
}

TEST_F(IdlePass, AMessagePostedByAMessageRunsInTheSamePass)
{
    std::vector<int> log;
    app_post_message(new Message(log, 1, 2));
    app_post_message(new Message(log, 3, 0));
    pass();
    EXPECT_EQ(log, (std::vector<int>{1, 3, 2}));
    pass();
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(IdlePass, ViewBudgets)
{
    auto* picture = new paint::Pic(get_tile_mgr(), 32, 32);
    auto* view = new BudgetView(picture);
    open_view(view);
    struct Case {
        int tool;
        bool gamepad, mouse3d;
        int budget;
    };
    for (Case c : {Case{0, false, false, 60}, Case{0, true, false, 16}, Case{0, false, true, 16},
                   Case{4, false, false, 320}, Case{4, true, false, 306}}) {
        seams.temporary = c.tool;
        paint::set_gamepad_moving(c.gamepad);
        paint::set_3d_mouse_moving(c.mouse3d);
        view->budgets.clear();
        pass();
        // The active view, then again as a view of the active picture.
        EXPECT_EQ(view->budgets, (std::vector<int>{c.budget, c.budget})) << c.tool << c.gamepad << c.mouse3d;
    }
    // Views of other pictures get nothing; a used-up budget stops the second turn.
    auto* other = new BudgetView(new paint::Pic(get_tile_mgr(), 8, 8));
    app->add_view(other);
    seams.temporary = 0;
    paint::set_gamepad_moving(false);
    view->budgets.clear();
    view->use = 60;
    pass();
    EXPECT_EQ(view->budgets, std::vector<int>{60});
    EXPECT_TRUE(other->budgets.empty());
}

// A filter whose every tile takes `cost` ms of the test's clock.
struct TimedFilter : paint::Filter {
    TimedFilter(paint::Layer* layer, DWORD& clock, DWORD cost) : Filter(layer), clock_(clock), cost_(cost) {}
    void apply_tile(paint::Tile* dst, const paint::Tile* src, int tx, int ty) override
    {
        ++tiles;
        clock_ += cost_;
        Filter::apply_tile(dst, src, tx, ty);
    }
    DWORD& clock_;
    DWORD cost_;
    int tiles = 0;
};

TEST_F(IdlePass, TheFilterPreviewGoesFirstAndLeavesTheViewsTheSlackWhenItRunsOutOfTime)
{
    // One tile column of ten rows, 10 ms a tile: the preview stops after the row that passes
    // 40 - 10 ms, so four rows a pass.
    auto* picture = new paint::Pic(get_tile_mgr(), 64, 640);
    picture->set_current_layer(picture->new_layer(0));
    auto* view = new BudgetView(picture);
    open_view(view);
    auto filter = std::make_unique<TimedFilter>(picture->get_current_layer(), now, 10);
    app->set_filter_preview(filter.get());
    struct Step {
        int tiles;
        bool done;
        int budget;
    };
    for (Step s : {Step{4, false, 20}, Step{8, false, 20}, Step{10, true, 60}, Step{10, true, 60}}) {
        view->budgets.clear();
        const bool done = pass();
        EXPECT_EQ(filter->tiles, s.tiles);
        if (!s.done) {
            EXPECT_FALSE(done) << s.tiles;
        }
        EXPECT_EQ(view->budgets, (std::vector<int>{s.budget, s.budget})) << s.tiles;
    }
    // The preview's 40 + 20 holds with the move tool and while the view moves.
    seams.temporary = 4;
    paint::set_gamepad_moving(true);
    filter->invalidate();
    filter->cost_ = 1;
    view->budgets.clear();
    pass();
    EXPECT_EQ(filter->tiles, 20);
    EXPECT_EQ(view->budgets, (std::vector<int>{60, 60}));
    app->set_filter_preview(nullptr);
    view->budgets.clear();
    pass();
    EXPECT_EQ(filter->tiles, 20);
    EXPECT_EQ(view->budgets, (std::vector<int>{306, 306}));
    seams.temporary = 0;
}

TEST_F(IdlePass, TheActiveCanvasViewIsPresentedAHundredRowsAPass)
{
    auto* picture = new paint::Pic(get_tile_mgr(), 32, 32);
    auto* canvas = new paint::CanvasView(nullptr, nullptr, picture);
    canvas->width = 50;
    canvas->height = 250;
    open_view(new BudgetView(picture, canvas));
    canvas->ants_phase = 3;
    struct Step {
        int row;
        bool done;
    };
    for (Step s : {Step{100, false}, Step{200, false}, Step{300, true}, Step{300, true}}) {
        const bool done = pass();
        EXPECT_EQ(canvas->ants_row, s.row);
        if (!s.done) {
            EXPECT_FALSE(done) << s.row;
        }
    }
    EXPECT_EQ(canvas->ants_phase, 0);
    // The outline timer starts the next cycle; a locked redraw holds it.
    canvas->ants_row = 0;
    canvas->panning = 1;
    pass();
    EXPECT_EQ(canvas->ants_row, 0);
    canvas->panning = 0;
    pass();
    EXPECT_EQ(canvas->ants_row, 100);
}

TEST_F(IdlePass, LayerThumbnailsOfTheActivePictureAreRefreshed)
{
    auto* picture = new paint::Pic(get_tile_mgr(), 128, 128);
    picture->set_current_layer(picture->new_layer(0));
    struct Thumbs : paint::PicListener {
        Thumbs() : PicListener("thumbs") {}
        void on_layer_thumbnail_changed(paint::Layer*) override { ++changed; }
        int changed = 0;
    } thumbs;
    picture->add_listener(&thumbs);
    open_view(new BudgetView(picture));
    pass();
    EXPECT_GE(thumbs.changed, 1);
    picture->remove_listener(&thumbs);
}

TEST_F(IdlePass, AnOpenEditStopsThePassAfterTheMessages)
{
    auto* picture = new paint::Pic(get_tile_mgr(), 32, 32);
    auto* view = new BudgetView(picture);
    open_view(view);
    auto* closed = new paint::c_view(picture);
    app->add_view(closed);
    app->close_view(closed);
    int handler_calls = 0;
    Client handler(now, 0, handler_calls);
    app_add_idle_handler(&handler, 3);
    int ticks = 0;
    struct Tick : paint::c_timer_ui {
        explicit Tick(int& n) : n_(n) {}
        void tick() override { ++n_; }
        int& n_;
    } tick(ticks);
    std::vector<int> log;
    app_post_message(new Message(log, 7, 0));

    picture->edit_mode = 2;
    pass();
    app->timer_tick();
    EXPECT_EQ(log, std::vector<int>{7});
    EXPECT_EQ(app->views_to_delete(), 1);
    EXPECT_EQ(handler_calls, 0);
    EXPECT_TRUE(view->budgets.empty());
    EXPECT_EQ(ticks, 0);

    picture->edit_mode = 0;
    pass();
    app->timer_tick();
    EXPECT_EQ(app->views_to_delete(), 0);
    EXPECT_EQ(handler_calls, 1);
    EXPECT_EQ(ticks, 1);
    app_remove_idle_handler(&handler);
}

TEST_F(IdlePass, IdleClientsShareOneTenMillisecondCap)
{
    int calls = 0;
    Client h1(now, 6, calls), h2(now, 6, calls), h3(now, 6, calls);
    Client control(now, 0, calls), graphic(now, 0, calls);
    for (Client* h : {&h1, &h2, &h3})
        app_add_idle_handler(h, 3);
    app_add_idle_control(&control);
    app_add_idle_graphic(&graphic);
    // 0 ms, then 6 ms: both run; at 12 ms the rest of the handlers and every control wait.
    EXPECT_FALSE(pass());
    EXPECT_EQ(calls, 2);
    // Cheap clients all run within the cap.
    calls = 0;
    h1.cost_ = h2.cost_ = h3.cost_ = 1;
    EXPECT_TRUE(pass());
    EXPECT_EQ(calls, 5);
    // A handler of another kind is skipped.
    calls = 0;
    h2.kind = 2;
    pass();
    EXPECT_EQ(calls, 4);
    for (Client* h : {&h1, &h2, &h3})
        app_remove_idle_handler(h);
    app_remove_idle_control(&control);
    app_remove_idle_graphic(&graphic);
}

// The own toolkit's controls registered with the toolkit's lists (the legacy parameter and
// command controls) are called in every pass, within the same cap; one may leave while it runs.
TEST_F(IdlePass, ToolkitControlsFollowAtEveryPassWithinTheCap)
{
    struct window_control : sgui::TWinControl2 {
        void on_idle() override
        {
            ++calls;
            *clock += cost;
        }
        int calls = 0;
        DWORD cost = 0;
        DWORD* clock = nullptr;
    };
    struct graphic_control : sgui::TGraphicControl2 {
        void on_idle() override
        {
            ++calls;
            if (leave)
                app_remove_idle_graphic(this);
        }
        int calls = 0;
        bool leave = false;
    };
    window_control a, b;
    a.clock = b.clock = &now;
    graphic_control g, h;
    app_add_idle_control(&a);
    app_add_idle_control(&b);
    app_add_idle_graphic(&g);
    app_add_idle_graphic(&h);
    EXPECT_TRUE(pass());
    EXPECT_EQ(a.calls + b.calls + g.calls + h.calls, 4);
    // The first control leaves while it runs: the next still runs.
    g.leave = true;
    pass();
    EXPECT_EQ(g.calls, 2);
    EXPECT_EQ(h.calls, 2);
    // A slow control uses the cap up: the rest wait for a later pass.
    a.cost = 11;
    EXPECT_FALSE(pass());
    EXPECT_EQ(a.calls, 3);
    EXPECT_EQ(b.calls, 2);
    EXPECT_EQ(h.calls, 2);
    app_remove_idle_control(&a);
    app_remove_idle_control(&b);
    app_remove_idle_graphic(&h);
}

TEST_F(IdlePass, TheTimerFollowsTheMovingFlagsAndDropsExceptions)
{
    TQuorvelForm* form = app->ui_mgr()->create_form(-1);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->idle_timer()->interval(), 16);
    EXPECT_EQ(form->ui_timer()->interval(), 400);
    form->timeout();
    EXPECT_EQ(form->idle_timer()->interval(), 100);
    paint::set_gamepad_moving(true);
    form->timeout();
    EXPECT_EQ(form->idle_timer()->interval(), 16);
    paint::set_gamepad_moving(false);
    paint::set_3d_mouse_moving(true);
    form->timeout();
    EXPECT_EQ(form->idle_timer()->interval(), 16);
    paint::set_3d_mouse_moving(false);
    form->timeout();
    EXPECT_EQ(form->idle_timer()->interval(), 100);

    // A pass that throws is dropped by the timer; the next runs normally.
    struct Throws : paint::c_app_message {
        void execute() override { throw "error"; }
    };
    std::vector<int> log;
    app_post_message(new Throws);
    app_post_message(new Message(log, 1, 0));
    EXPECT_NO_THROW(form->timeout());
    EXPECT_TRUE(log.empty());
    form->timeout();
    EXPECT_EQ(log, std::vector<int>{1});
    struct ThrowingTick : paint::c_timer_ui {
        void tick() override { throw "error"; }
    } tick;
    EXPECT_NO_THROW(form->timeout2());
}

TEST_F(IdlePass, ClosedWindowsAreDeletedByThePass)
{
    paint::c_ui_mgr* mgr = app->ui_mgr();
    TQuorvelForm* first = mgr->create_form(-1);
    TQuorvelForm* second = mgr->create_form(-1);
    EXPECT_EQ(first->number(), 0);
    EXPECT_EQ(second->number(), 1);
    EXPECT_EQ(mgr->current(), second);
    second->close();
    EXPECT_EQ(mgr->forms().size(), 1u);
    // A closed window that was current leaves no current window behind.
    EXPECT_EQ(mgr->current(), nullptr);
    EXPECT_EQ(mgr->pending_deletions(), 1);
    pass();
    EXPECT_EQ(mgr->pending_deletions(), 0);
    // The first free number is taken again.
    EXPECT_EQ(mgr->create_form(-1)->number(), 1);
}

} // namespace

#include "platform/cursor.h"
#include "platform/keyboard.h"
#include "ui/mainwindow/dock_autohide.h"

#include <QDockWidget>

namespace {
TEST_F(IdlePass, AnAutoFoldingDockAtTheTopFoldsAndUnfolds)
{
    TQuorvelForm* form = app->ui_mgr()->create_form(-1);
    auto* dock = new QDockWidget(form);
    form->addDockWidget(Qt::LeftDockWidgetArea, dock);
    dock->setFloating(true);
    dock->show();
    dock->setGeometry(50, 0, 200, 300);
    c_dock_fold state;
    state.auto_fold = true;
    set_dock_fold_state(dock, state);
    POINT cursor{400, 400};
    platform::set_cursor_pos_source([&] { return cursor; });
    platform::clear_key_states();

    // The mouse over it, or its button down: nothing.
    cursor = {60, 10};
    pass();
    EXPECT_FALSE(dock_fold_state(dock).folded);
    cursor = {400, 400};
    platform::set_key_down(VK_LBUTTON, true);
    pass();
    EXPECT_FALSE(dock_fold_state(dock).folded);
    platform::set_key_down(VK_LBUTTON, false);
    // Left by the mouse: a strip at top 15, at most 135 wide, 1 high.
    pass();
    ASSERT_TRUE(dock_fold_state(dock).folded);
    EXPECT_EQ(dock->geometry(), QRect(50, 15, 135, 1));
    EXPECT_EQ(dock_fold_state(dock).fold_width, 200);
    EXPECT_EQ(dock_fold_state(dock).fold_height, 300);
    // The top row of the screen over it: its size comes back.
    cursor = {60, 0};
    pass();
    EXPECT_FALSE(dock_fold_state(dock).folded);
    cursor = {100, 15};
    pass();
    EXPECT_FALSE(dock_fold_state(dock).folded);
    EXPECT_EQ(dock->geometry(), QRect(50, 15, 200, 300));
    // Below the top edge it stays as it is.
    cursor = {600, 600};
    pass();
    EXPECT_FALSE(dock_fold_state(dock).folded);
    platform::set_cursor_pos_source({});
}
} // namespace
