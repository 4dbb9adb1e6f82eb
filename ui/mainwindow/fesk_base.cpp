/*
 * Builds a main window's toolbars and docks from two constant tables and keeps them in creation
 * order in toolbars_ and docks_. The constructor adds each dock, then applies its table row:
 * allowed areas, hidden state and whether its panel is built at once. Finding a dock, syncing the
 * toggle actions and loading or saving fold states all walk docks_, so a dock must go through
 * add_dock to take part. A repeating timer looks after the active view's ants_row, and exec_qv_cmd
 * turns a triggered action into a command.
 */
#include "ui/mainwindow/fesk_base.h"

#include "seams/app/app_commands.h"
#include "seams/app/app_seam.h"
#include "document/picture.h"
#include "foundation/tool_ids.h"
#include "seams/tools/tool_seam.h"
#include "view/canvas_view.h"
#include "foundation/interface_language.h"
#include "ui/mainwindow/dock_frame.h"

#include <QAction>
#include <QCoreApplication>
#include <QTimer>

namespace {

// Where the user may drop a dock. "every" needs no call, since a QDockWidget allows all areas by
// default; "none" leaves the dock able to float only.
enum class c_allowed { left_right, every, none };

struct c_dock_entry {
    // Becomes the dock's object name, the name its panel is created by and the prefix of its fold
    // keys in the settings. Renaming an entry therefore loses the stored fold state and must be
    // matched where panels are created.
    const char* name;
    Qt::DockWidgetArea area;
    const char* japanese;
    const char* english;
    // The English title passes through the translation of the FeskBase context.
    bool translated;
    // Hidden at construction; the toggle action can still show the dock later.
    bool hidden;
    c_allowed allowed;
    // The panel is built while the window is made.
    bool at_once;
};

constexpr Qt::DockWidgetArea L = Qt::LeftDockWidgetArea;
constexpr Qt::DockWidgetArea R = Qt::RightDockWidgetArea;
constexpr c_allowed LR = c_allowed::left_right;

// Every dock of a main window, in creation order.
// clang-format off
const c_dock_entry k_docks[] = {
    {"color_panel",           L, "色",                 "color",           true,  true,  LR, false},
    {"back_color_panel",      L, "背景色",             "back color",      true,  true,  LR, false},
    {"rgb_slider_panel",      L, "RGBスライダー",      "rgb slider",      false, true,  LR, false},
    {"hsv_slider_panel",      L, "HSVスライダー",      "hsv slider",      false, true,  LR, false},
    {"swatch_panel",          L, "パレット",           "swatches",        true,  true,  LR, false},
    {"color_list_panel",      R, "カラーリスト",       "color list",      false, false, LR, false},
    {"brush_panel",           L, "ブラシ",             "brush",           true,  false, LR, false},
    {"brush_rot_panel",       L, "ブラシ 回転",        "brush rotate",    true,  true,  LR, false},
    {"brush_mix_panel",       L, "ブラシ 混色",        "brush mix",       true,  true,  LR, false},
    {"brush_set_panel",       L, "ブラシセット",       "brush set",       true,  false, LR, false},
    {"brush_prs_panel",       L, "ブラシ 筆圧",        "brush prs",       true,  true,  LR, false},
    {"brush_prs_curve_panel", L, "ブラシ 筆圧曲線",    "brush prs curve", true,  true,  LR, false},
    {"brush_ex_panel",        L, "ブラシ ex",          "brush ex",        true,  true,  LR, false},
    {"brush_bitmap",          L, "ブラシビットマップ", "brush bitmap",    true,  true,  LR, false},
    {"texture_bitmap",        L, "テクスチャ",         "texture bitmap",  false, true,  LR, false},
    {"sample_brush_panel",    R, "サンプルブラシ",     "sample brush",    true,  false, LR, false},
    {"navi_panel",            R, "ナビゲーター",       "navigator",       true,  false, LR, false},
    {"navi_panel2",           R, "ナビゲーター2",      "navigator2",      true,  true,  LR, false},
    {"layer_view_panel",      R, "レイヤービュー",     "layer view",      false, false, LR, false},
    {"layer_panel",           R, "レイヤー",           "layer",           true,  false, LR, true},
    {"tool_box_panel",        L, "ツールボックス",     "tool box",        true,  false, LR, false},
    {"tool_option_panel",     L, "ツールオプション",   "tool option",     true,  false, LR, false},
    {"ruler_panel",           R, "定規",               "ruler",           false, true,  LR, false},
    {"channel_panel",         R, "チャンネル",         "channel",         false, true,  LR, true},
    {"key1_panel",            R, "key1",               "key1",            false, true,  LR, true},
    {"vec_prs_panel",         R, "vec prs",            "vec prs",         false, true,  c_allowed::every, true},
    {"html1_panel",           L, "html1",              "html1",           false, true,  c_allowed::every, false},
    {"html2_panel",           L, "html2",              "html2",           false, true,  c_allowed::every, false},
    {"html3_panel",           L, "html3",              "html3",           false, true,  c_allowed::every, false},
    {"html4_panel",           L, "html4",              "html4",           false, true,  c_allowed::every, false},
    {"html_edit_panel",       L, "html edit",          "html edit",       false, true,  c_allowed::none,  false},
    {"layer_mask_panel",      L, "レイヤーマスク",     "layer mask",      true,  true,  LR, false},
};
// clang-format on

struct c_toolbar_entry {
    // NToolBar::fill picks the buttons by this name; one it does not know gives an empty toolbar.
    const char* name;
    const char* japanese;
    const char* english;
};

// The order matters: the constructor takes the first entry as main_bar and the second as
// tool_box_bar.
const c_toolbar_entry k_toolbars[] = {
    {"main_bar", "メイン", "main"},
    {"tool_box_bar", "ツールボックス", "tool box"},
};

QString title_of(const char* japanese, const char* english, bool translated)
{
    // The Japanese title is used as written and never goes through translation. The choice is made
    // once, as the window is built, so a later language change does not retitle its docks.
    if (paint::interface_is_japanese())
        return QString::fromUtf8(japanese);
    return translated ? QCoreApplication::translate("FeskBase", english) : QString::fromUtf8(english);
}

} // namespace

FeskBase::FeskBase(QWidget* parent, Qt::WindowFlags flags) : CLayoutWindow(parent, flags)
{
    for (const c_toolbar_entry& t : k_toolbars)
        add_toolbar(t.name, title_of(t.japanese, t.english, true), Qt::TopToolBarArea);
    // Valid only because the loop above has already added both toolbars in table order.
    main_bar = toolbars_[0];
    tool_box_bar = toolbars_[1];

    for (const c_dock_entry& d : k_docks) {
        // The dock is added to its area before its row's limits are applied, so even one that
        // allows no area starts out placed in the window.
        NDockWidget* dock = add_dock(d.name, title_of(d.japanese, d.english, d.translated), d.area);
        if (d.allowed == c_allowed::left_right)
            allow_left_right(dock);
        if (d.hidden)
            dock->setVisible(false);
        if (d.allowed == c_allowed::none)
            dock->setAllowedAreas(Qt::NoDockWidgetArea);
        // Comparing with a QLatin1String compares the characters; two plain char pointers would
        // compare addresses.
        if (d.name == QLatin1String("tool_box_panel"))
            dock->setGeometry(0, 0, 200, 40);
        // Calls the slot directly, so the panel is built even for a hidden dock such as
        // "channel_panel". The window is not shown yet, so no room is made for it, and later
        // visibility changes find the panel present and return.
        if (d.at_once)
            dock->visibility_changed(true);
    }

    // Owned by the window, so it stops when the window is destroyed; it fires five times a second.
    ants_timer = new QTimer(this);
    connect(ants_timer, &QTimer::timeout, this, &FeskBase::ant_timeout);
    ants_timer->start(200);
}

void FeskBase::ant_timeout()
{
    paint::Pic* pic = current_picture();
    paint::CanvasView* view = get_active_canvas_view2();
    // Nothing is touched without a picture, a view and a selection, or while the view is being
    // moved.
    if (!pic || !view || !pic->has_selection || view->moving)
        return;
    if (paint::is_selection_tool(::get_effective_tool()))
        return;
    // Keeps the row below the view's height: with a height of 600, row 599 stays and row 600 goes
    // back to 0.
    if (view->ants_row >= view->height)
        view->ants_row = 0;
}

FeskBase::~FeskBase()
{
    // Only the pointers are dropped. The docks and toolbars became children of the window when
    // they were added, and Qt's base class deletes them after this body.
    docks_.clear();
    toolbars_.clear();
}

paint::Pic* FeskBase::current_picture()
{
    // The application's active picture, so with several main windows each of them gets the same
    // one.
    return get_active_pic();
}

NDockWidget* FeskBase::add_dock(const QString& panel_name, const QString& title, Qt::DockWidgetArea area)
{
    auto* dock = new NDockWidget(this, panel_name, title);
    // The dock is made without a parent; this call makes the window its parent and owner, so
    // callers must not delete the returned pointer.
    addDockWidget(area, dock);
    docks_.push_back(dock);
    return dock;
}

NToolBar* FeskBase::add_toolbar(const QString& name, const QString& title, Qt::ToolBarArea area)
{
    auto* bar = new NToolBar(name, title);
    // Ownership passes to the window here, as it does for docks.
    addToolBar(area, bar);
    toolbars_.push_back(bar);
    return bar;
}

void FeskBase::allow_left_right(NDockWidget* dock)
{
    dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
}

void FeskBase::sync_dock_actions()
{
    // setChecked does not emit triggered, the signal show_hide listens to, so syncing the marks
    // cannot toggle a dock. A docked panel also counts as not visible while the window itself is
    // hidden.
    for (NDockWidget* dock : docks_)
        dock->toggle_action->setChecked(dock->isVisible());
}

NDockWidget* FeskBase::find_dock(const QString& panel_name) const
{
    // The match is exact, including case. An unknown name gives null, which callers have to check.
    for (NDockWidget* dock : docks_)
        if (dock->panel_name == panel_name)
            return dock;
    return nullptr;
}

void FeskBase::load_folds(QSettings& settings, int n)
{
    // The number keeps the windows' entries apart: for n = 1 the layer dock reads
    // "layer_panel[1].fold". Loading only sets the dock's fields; it does not resize or fold the
    // dock.
    for (NDockWidget* dock : docks_)
        dock->load_fold(settings, n);
}

void FeskBase::save_folds(QSettings& settings, int n)
{
    for (NDockWidget* dock : docks_)
        dock->save_fold(settings, n);
}

void FeskBase::exec_qv_cmd()
{
    // sender() is set only while a signal is being delivered, so a direct call does nothing. The
    // action must carry its command id in its data; data that is not a number would run command 0.
    if (auto* action = qobject_cast<QAction*>(sender()))
        exec_command(action->data().toInt());
}
