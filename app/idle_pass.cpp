// The idle pass and the 400 ms tick: housekeeping, deferred messages and the shares of work
// of the views and idle clients, each under a millisecond budget of the multimedia clock.
#include "app/app_object.h"

#include "app/auto_save.h"
#include "app/native_filter.h"
#include "brush/brush_engine.h"
#include "document/filter.h"
#include "document/layer_thumbnails.h"
#include "document/picture.h"
#include "document/temp_files.h"
#include "platform/mmsystem.h"
#include "seams/tools/tool_seam.h"
#include "tools/tool_data.h"
#include "toolkit/sgui/control.h"
#include "toolkit/sgui/idle_controls.h"
#include "ui/mainwindow/dock_autohide.h"
#include "ui/mainwindow/transform_form.h"
#include "ui/mainwindow/ui_mgr.h"
#include "view/c_view.h"
#include "view/canvas_view.h"

#include <algorithm>
#include <memory>

namespace paint {

namespace {
// The idle handlers, idle controls and idle graphics of one pass share this many
// milliseconds.
constexpr DWORD k_idle_clients_cap = 10;

// Calls the idle hook of every control registered when the walk starts and still registered
// when its turn comes, until the cap is reached.
template <class T, class Cap>
void walk_toolkit_idle(const std::vector<T*>& registered, Cap over_cap)
{
    const std::vector<T*> snapshot = registered;
    for (T* control : snapshot) {
        if (over_cap())
            return;
        if (std::find(registered.begin(), registered.end(), control) != registered.end())
            control->on_idle();
    }
}

bool has_open_edit(const Pic* p)
{
    return p && p->edit_mode != 0;
}
} // namespace

void c_app0::on_idle(bool* done)
{
    // The 3D-mouse driver has no window messages here: its events are fetched once a pass.
    poll_snavi();
    Pic* p = active_pic();
    app_auto_save(p);
    app_diff_auto_save(p);

    // Deferred messages: each leaves the list before it runs, so one posted meanwhile runs
    // in this pass and a pass started from inside a message's modal dialog does not run the
    // same message again.
    while (!messages_.empty()) {
        std::unique_ptr<c_app_message> message(messages_.front());
        messages_.erase(messages_.begin());
        message->execute();
    }

    // While the free-transform window runs, only its preview advances.
    if (transform_window_) {
        transform_window_->ctrl->update_preview(done);
        return;
    }

    const DWORD t0 = timeGetTime();
    // An open edit (a stroke in progress) keeps everything below for a later pass.
    if (has_open_edit(p))
        return;

    // The tool state follows the modifier keys (held or released in another window too).
    tool_data_idle();

    if (!views_to_delete_.empty()) {
        std::vector<c_view*> views;
        views.swap(views_to_delete_);
        for (c_view* v : views)
            delete v;
    }
    if (!pictures_to_delete_.empty()) {
        std::vector<CPicture*> pictures;
        pictures.swap(pictures_to_delete_);
        for (CPicture* picture : pictures)
            delete picture;
    }

    // The budget of the views: 40 + 20 ms, 10 + 6 while the view moves, 300 + 20 with the
    // move tool (its floating preview), 40 + 20 with a filter preview, whose own step comes
    // first and leaves the views only the 20 when it runs out of time.
    const bool moving = gamepad_moving() || mouse_3d_moving();
    int extra = moving ? 6 : 20;
    int budget = moving ? 10 : 40;
    if (::get_effective_tool() == TOOL_MOVE)
        budget = 300;
    if (filter_preview_) {
        budget = 40;
        extra = 20;
        filter_preview_->update_preview(budget, *done);
    }
    budget += extra;
    const DWORD deadline = timeGetTime() + static_cast<DWORD>(budget);

    if (brush_engine_)
        brush_engine_->idle_update(&budget, done);

    if (active_view_)
        active_view_->idle(&budget, done);
    for (c_view* v : std::vector<c_view*>(views_))
        if (budget > 0 && active_view_ && v->picture() == active_view_->picture())
            v->idle(&budget, done);

    // Undo records go to swap files while memory is short.
    if (temp_files_)
        temp_files_->idle_swap(&budget, done);

    for (c_view_ctrl* c : std::vector<c_view_ctrl*>(sub_view_ctrls_))
        if (static_cast<int>(deadline - timeGetTime()) > 0 && c->has_window())
            c->idle(&budget, done);
    for (c_view_ctrl* c : std::vector<c_view_ctrl*>(navi_ctrls_))
        if (budget > 0 && c->has_window())
            c->idle(&budget, done);

    p = active_pic();
    if (p) {
        p->idle_tick(t0 + 100);
        if (budget > 0) {
            std::uint8_t thumbnails_done = 1;
            update_layer_thumbnails(p, budget, thumbnails_done, 2);
            if (!thumbnails_done)
                *done = false;
        }
    }

    // The active canvas view presents its back buffer with the selection outline 100 rows a
    // pass, from the row the outline timer set back to 0, unless its redraw is locked.
    if (CanvasView* canvas = get_view_canvas_view(active_view_)) {
        if (!canvas->panning && canvas->ants_row < canvas->height) {
            canvas->present_next_band(band_start_);
            if (canvas->ants_row < canvas->height)
                *done = false;
        }
    }

    const DWORD t1 = timeGetTime();
    bool capped = false;
    auto over_cap = [&] {
        if (!capped && timeGetTime() - t1 > k_idle_clients_cap) {
            capped = true;
            *done = false;
        }
        return capped;
    };
    // By index: a client may leave its list while it runs.
    for (std::size_t i = 0; i < idle_handlers_.size() && !over_cap(); ++i)
        if (idle_handlers_[i]->kind == 3)
            idle_handlers_[i]->idle(budget, done);
    for (std::size_t i = 0; i < idle_controls_.size() && !over_cap(); ++i)
        idle_controls_[i]->idle();
    for (std::size_t i = 0; i < idle_graphics_.size() && !over_cap(); ++i)
        idle_graphics_[i]->idle();
    // The own toolkit's controls that follow settings or commands at every pass.  A control
    // may leave (or be deleted) while another runs: each one is still registered when called.
    walk_toolkit_idle(::idle_controls(), over_cap);
    walk_toolkit_idle(::idle_graphics(), over_cap);

    app_docks_autohide();

    if (ui_mgr_)
        ui_mgr_->flush_deleted();
}

void c_app0::timer_tick()
{
    if (has_open_edit(active_pic()))
        return;
    for (std::size_t i = 0; i < timer_uis_.size(); ++i)
        timer_uis_[i]->tick();
}

} // namespace paint
