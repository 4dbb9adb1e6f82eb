/*
 * Builds the side panels from fixed tables of groups and control ids, and makes or releases
 * widgets to match the visibility flags of panel, group and control. refresh_controls applies
 * those flags and then calls layout_controls, which stacks the widgets from the top in two passes.
 * load fills the flags from the configuration before refreshing, and save writes them out. The tab
 * strip button changes the panel's flag and refreshes, while a fold header needs only a new layout
 * because folding keeps the widgets. During a layout, laying_out_ stops the resizes it causes from
 * starting another.
 */
#include "ui/mainwindow/side_panels.h"

#include "brush/brush_vocabulary.h"
#include "foundation/config.h"
#include "foundation/config_file.h"
#include "ui/mainwindow/pages.h"
#include "ui/mainwindow/ui_mgr.h"
#include "ui/widgets/base/painter.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

namespace {

constexpr int kPanelWidth = 150;
constexpr int kHeaderHeight = 18;
constexpr int kControlHeight = 20;

// ---- The groups -------------------------------------------------------------------------------

// P(n): the control of brush parameter n.
constexpr int P(int n)
{
    // P(48) is 2096; create_side_panel_control and ctrl_title subtract the same base to get the
    // parameter back.
    return ctrl_brush_param_base + n;
}

// The initial state of one control; the single margin is applied to all four sides by
// c_ctrl_list::add.
struct c_entry_def {
    int id;
    bool visible;
    int margin;
};

// The list is a pointer to member, so one shared table serves every panel while each panel fills
// its own group objects through it.
struct c_group_def {
    c_ctrl_list TQVPanel::*list;
    const char* ja;
    const char* en;
    int id;
    std::vector<c_entry_def> entries;
};

// In display order; the fold header 7681 comes first in every group.
// clang-format off
const std::vector<c_group_def>& group_defs()
{
    // The row order is the display order, whatever the group ids are. The ids must stay unique,
    // because find_group takes the first match and the configuration keys contain them. A control
    // id may occur in two groups, as 3841 does in 40 and 41, since its key includes the group.
    static const std::vector<c_group_def> defs = {
        {&TQVPanel::panel1_color, "パネル1 色", "panel1 color", 50, {{7683, true, 0}}},
        {&TQVPanel::panel1_brush, "パネル1 ブラシ", "panel1 brush", 51, {{7684, true, 0}}},
        {&TQVPanel::color, "カラー", "color", 40, {{3841, true, 0}, {3843, false, 0}, {3844, false, 0}, {3842, false, 0}}},
        {&TQVPanel::brush, "ブラシ", "brush", 0,
         {{2575, true, 0}, {2571, true, 0}, {P(1), true, 0}, {P(2), true, 0}, {P(48), true, 0}, {P(3), true, 0},
          {P(49), true, 0}, {P(50), true, 0}, {P(51), true, 0}}},
        {&TQVPanel::brush_texture, "ブラシ テクスチャ", "brush texture", 6, {{2577, true, 0}, {2576, true, 0}, {2570, true, 0}}},
        {&TQVPanel::brush2, "ブラシ 2", "brush 2", 7, {{2561, true, 0}, {2562, true, 0}, {2573, true, 0}, {2574, true, 0}}},
        {&TQVPanel::brush_mix, "ブラシ 混色", "brush mix", 2,
         {{P(15), true, 4}, {P(4), true, 0}, {P(5), true, 0}, {P(13), true, 0}, {P(14), true, 0}, {P(18), true, 0},
          {P(52), true, 0}, {P(53), true, 0}, {P(54), true, 0}, {P(55), true, 0}}},
        {&TQVPanel::brush_prs, "ブラシ 筆圧", "brush prs", 5, {{P(10), true, 4}, {P(28), true, 0}, {P(29), true, 0}}},
        {&TQVPanel::brush_sample, "ブラシ サンプル", "brush sample", 9, {{2580, true, 0}}},
        {&TQVPanel::brush_rotate, "ブラシ 回転 ジッター", "brush rotate", 3,
         {{P(25), true, 4}, {P(31), true, 0}, {P(32), true, 0}, {P(27), true, 0}, {P(26), true, 0}, {P(24), true, 0}}},
        {&TQVPanel::brush_border, "ブラシ 境界 格子", "brush border lattice", 4,
         {{P(37), true, 0}, {P(38), true, 0}, {P(35), true, 0}, {P(36), true, 0}, {P(60), true, 0}, {P(61), true, 0}}},
        {&TQVPanel::brush_prs_curve, "ブラシ 筆圧曲線", "brush prs curve", 1,
         {{P(201), true, 0}, {P(202), true, 0}, {P(203), true, 0}, {P(204), true, 0}, {P(205), true, 0}}},
        {&TQVPanel::brush_set, "ブラシセット", "brush set", 8, {{7682, true, 0}}},
        {&TQVPanel::navigator, "ナビゲータ", "navigator", 30, {{4353, true, 0}, {4354, true, 0}, {4355, true, 0}}},
        {&TQVPanel::tool, "ツール", "tool", 60, {{7685, true, 0}, {7686, true, 0}}},
        {&TQVPanel::layer, "レイヤー", "layer", 20, {{4098, true, 0}, {4097, true, 0}, {4099, true, 0}}},
        {&TQVPanel::color2, "カラー", "color", 41, {{3841, false, 0}, {3843, false, 0}, {3844, false, 0}, {3842, true, 0}}},
    };
    return defs;
}

struct c_title_def {
    int id;
    const char* ja;
    const char* en;
};

const c_title_def k_titles[] = {
    {7681, "折りたたみ", "fold"},          {7682, "ブラシセット", "brush set"},
    {7683, "色", "color"},                 {7684, "ブラシ", "brush"},
    {7685, "ツールボックス", "tool box"},  {7686, "ツールオプション", "tool option"},
    {2561, "補正1", "correct1"},           {2562, "補正2", "correct2"},
    {2570, "テクスチャ1", "texture1"},     {2571, "合成モード・種類", "blend mode/type"},
    {2572, "最小サイズ・最小濃度", "min size/min opacity"},
    {2573, "aa 曲線補間", "aa / interpolate"}, {2574, "スプレー ブラシ円", "spray / brush circle"},
    {2575, "ブラシビットマップ", "brush bitmap"}, {2576, "テクスチャ", "texture"},
    {2577, "テクスチャ効果", "texture effect"}, {2580, "ブラシサンプル", "brush sample"},
    {3841, "HSVコントロール", "HSV control"}, {3842, "カラーリスト", "color list"},
    {3843, "HSV スライダー", "HSV slider"}, {3844, "RGB スライダー", "RGB slider"},
    {3845, "パレット", "swatch"},          {4097, "レイヤーリスト", "layer list"},
    {4098, "レイヤーコントロール 1", "layer controls 1"}, {4099, "レイヤーコントロール 2", "layer controls 2"},
    {4353, "ナビゲータ", "navigator"},     {4354, "ズーム", "zoom"},
    {4355, "回転", "rotate"},
};

struct c_default_groups {
    int panel_id;
    std::vector<int> groups;
};

const std::vector<c_default_groups>& default_groups_table()
{
    // The order inside a row does not matter, because these ids only set flags and the display
    // follows group_defs. Panel 0 therefore shows its groups as 40, 0, 7, 2, 5, 3, 4.
    static const std::vector<c_default_groups> table = {
        {0, {40, 0, 7, 2, 3, 4, 5}}, {1, {30, 20}}, {2, {1, 41}},  {3, {9}},      {10, {20}},
        {11, {0, 7, 2, 3, 4, 5}},    {12, {8}},     {13, {50, 51}}, {15, {50}}, {20, {60}},
    };
    return table;
}
// clang-format on

const char* text_of(const char* ja, const char* en)
{
    // The language is read at each call. Group titles are fetched once in the panel's constructor,
    // so a later change of language does not alter them, while ctrl_title follows it.
    return ui_english_names ? en : ja;
}

std::string panel_prefix(int window, int panel_id)
{
    // Window 0 and panel 10 give "panel[0,10]". Saved files are read back by these exact strings,
    // so changing the format loses the stored values.
    return "panel[" + std::to_string(window) + "," + std::to_string(panel_id) + "]";
}

std::string group_prefix(int window, int panel_id, const c_ctrl_list* group)
{
    // Group 20 of that panel gives "panel[0,10][20]".
    return panel_prefix(window, panel_id) + "[" + std::to_string(group->group_id) + "]";
}

std::string ctrl_key(const std::string& group_prefix, const c_ctrl_info* info)
{
    // Control 4097 in that group gives "panel[0,10][20].ctrl[4097].visible".
    return group_prefix + ".ctrl[" + std::to_string(info->id) + "].visible";
}

// Folding hides every control of a folded group but its header.
bool hidden_by_folding(const c_ctrl_info* info)
{
    // An entry without a group counts as not folded. The header is exempt because it must stay
    // clickable to unfold the group.
    return info->group && info->group->folded && info->id != ctrl_fold_header;
}

} // namespace

// ---- Groups -----------------------------------------------------------------------------------

c_ctrl_list::~c_ctrl_list()
{
    // Deletes the entry records only; the widgets they point to belong to the panel or to the
    // deletion list.
    for (c_ctrl_info* info : entries)
        delete info;
    entries.clear();
}

c_ctrl_info* c_ctrl_list::add(int id, bool shown, int margin)
{
    // The list owns the record and stores a pointer to it, so the returned pointer stays valid
    // when further entries are added.
    auto* info = new c_ctrl_info;
    info->id = id;
    info->visible = shown;
    info->margin_left = info->margin_top = info->margin_right = info->margin_bottom = margin;
    info->group = this;
    entries.push_back(info);
    return info;
}

c_ctrl_info* c_ctrl_list::find(int id) const
{
    for (c_ctrl_info* info : entries)
        if (info->id == id)
            return info;
    return nullptr;
}

std::string ctrl_title(int id)
{
    for (const c_title_def& title : k_titles)
        if (title.id == id)
            return text_of(title.ja, title.en);
    if (id >= ctrl_brush_param_base && id <= ctrl_brush_param_base + 254)
        return paint::brush_param_name(id - ctrl_brush_param_base);
    // Ids outside both the table and the parameter range end here: 2303 becomes "@2303", while
    // 2302 is still parameter 254.
    return "@" + std::to_string(id);
}

const std::vector<int>& default_visible_groups(int panel_id)
{
    // Static, so that the reference returned for a panel id without a row stays valid after the
    // call.
    static const std::vector<int> none;
    for (const c_default_groups& entry : default_groups_table())
        if (entry.panel_id == panel_id)
            return entry.groups;
    return none;
}

// ---- Panel ------------------------------------------------------------------------------------

TQVPanel::TQVPanel()
{
    // Fills the member lists and records their addresses in display order. No widgets are made
    // here; that waits for refresh_controls.
    for (const c_group_def& def : group_defs()) {
        c_ctrl_list& group = this->*def.list;
        group.title = text_of(def.ja, def.en);
        group.group_id = def.id;
        group.panel = this;
        // The header must be added before the other entries, because the layout places a group in
        // entry order.
        group.add(ctrl_fold_header);
        for (const c_entry_def& entry : def.entries)
            group.add(entry.id, entry.visible, entry.margin);
        groups.push_back(&group);
    }
}

// The child widgets live until the base class is destroyed, after the member groups are gone.
// Removing the filters first keeps their last events from passing through this panel.
TQVPanel::~TQVPanel()
{
    // The widgets are children of the panel and go with it; the entries only forget them.
    for (c_ctrl_list* group : groups)
        for (c_ctrl_info* info : group->entries)
            if (info->widget)
                info->widget->removeEventFilter(this);
}

QWidget* TQVPanel::create_control(c_ctrl_info* info)
{
    // The header needs its group and panel to fold them, so it is made here and not by the
    // id-based factory.
    if (info->id == ctrl_fold_header)
        return new TCtrlGroup(info->group, this);
    return create_side_panel_control(info->id);
}

c_ctrl_list* TQVPanel::find_group(int group_id) const
{
    for (c_ctrl_list* group : groups)
        if (group->group_id == group_id)
            return group;
    return nullptr;
}

void TQVPanel::set_default_groups()
{
    // Clears the flags first, so groups left visible earlier do not remain. Only flags change;
    // widgets follow at the next refresh_controls.
    for (c_ctrl_list* group : groups)
        group->visible = false;
    for (int id : default_visible_groups(panel_id))
        if (c_ctrl_list* group = find_group(id))
            group->visible = true;
}

// The entry must have a widget, as the caller checks. The widget may be the one handling the
// current click, so it is detached now and deleted later.
void TQVPanel::release_control(c_ctrl_info* info)
{
    QWidget* widget = info->widget;
    // Cleared before the widget is touched, so that a layout started meanwhile skips the entry.
    info->widget = nullptr;
    widget->removeEventFilter(this);
    widget->hide();
    // Without a parent the widget is no longer deleted with the panel, which leaves the deletion
    // list as its one owner.
    widget->setParent(nullptr);
    if (paint::c_ui_mgr* mgr = paint::get_ui_mgr())
        mgr->delete_later(widget);
    else
        widget->deleteLater();
}

void TQVPanel::refresh_controls()
{
    // One pixel stays free on each side: a panel 150 wide gives its controls 148.
    const int inner = width() - 2;
    for (c_ctrl_list* group : groups)
        for (c_ctrl_info* info : group->entries) {
            // Folding is deliberately absent from this test: a folded control keeps its widget and
            // is merely hidden by the layout.
            const bool wanted = visible && group->visible && info->visible;
            if (!wanted) {
                if (info->widget)
                    release_control(info);
                continue;
            }
            // An existing widget is kept with its state, so repeated calls make no duplicates.
            if (info->widget)
                continue;
            QWidget* widget = create_control(info);
            if (!widget)
                continue;
            info->widget = widget;
            // An explicitly hidden child does not appear along with its parent, so it stays unseen
            // until layout_controls has placed it.
            widget->hide();
            widget->setParent(this);
            // Its own height: the size it gave itself, else its height hint, else the default
            // control height; a CWidget then answers for the panel's width.
            if (!widget->testAttribute(Qt::WA_Resized)) {
                const QSize hint = widget->sizeHint();
                widget->resize(widget->width(), hint.isValid() ? hint.height() : kControlHeight);
            }
            // With margins of 4 a panel 150 wide gives 140. The lower bound keeps the width
            // positive when the panel is narrower than its margins.
            const int w = std::max(1, inner - info->margin_left - info->margin_right);
            int h = widget->height();
            if (auto* base = qobject_cast<CWidget*>(widget)) {
                base->set_width(w);
                h = base->height_for_width(w);
            }
            widget->resize(w, std::max(h, widget->minimumHeight()));
            // Installed after the sizing above, so that these first resizes do not start a layout
            // for each new control.
            widget->installEventFilter(this);
        }
    // Runs even when nothing was made, so that the gaps left by released widgets close.
    layout_controls();
}

void TQVPanel::layout_controls()
{
    // Setting a visible child's geometry sends its resize event at once, and eventFilter would
    // call this method again from inside itself without the flag.
    laying_out_ = true;
    const int inner = width() - 2;
    // First pass: what the controls of weight 0 and the margins take.
    int fixed = 0;
    int weights = 0;
    for (c_ctrl_list* group : groups) {
        bool added = false;
        for (c_ctrl_info* info : group->entries) {
            QWidget* widget = info->widget;
            // This test must match the one in the second pass; otherwise space would be reserved
            // for hidden controls or missing for shown ones.
            if (!widget || info->level > ctrl_panel_level || hidden_by_folding(info))
                continue;
            fixed += info->margin_top;
            // The width is set before the height is read below, because a control's height may
            // depend on its width.
            const int w = inner - info->margin_left - info->margin_right;
            if (auto* base = qobject_cast<CWidget*>(widget))
                base->set_width(w);
            else
                widget->setGeometry(widget->x(), widget->y(), w, widget->height());
            if (info->weight == 0)
                fixed += widget->height();
            fixed += info->margin_bottom;
            weights += info->weight;
            // One pixel separates controls, and a group with at least one shown control adds two
            // more; the second pass advances y by the same amounts.
            fixed += 1;
            added = true;
        }
        if (added)
            fixed += 2;
    }
    // With a height of 600, 360 fixed and weights adding up to 3, the unit is 80, so a control of
    // weight 2 gets 160. The unit is 0 when nothing has weight, which avoids dividing by zero, or
    // when the fixed part already fills the panel.
    const double unit = weights < 1 ? 0.0 : std::max(0.0, static_cast<double>(height() - fixed) / weights);

    // Second pass: from the top.
    int y = 1;
    // A header 18 high at y 1 puts the next control at 20. If the group is folded, the next group
    // starts at 22 instead.
    for (c_ctrl_list* group : groups) {
        bool placed = false;
        for (c_ctrl_info* info : group->entries) {
            QWidget* widget = info->widget;
            if (!widget)
                continue;
            if (info->level > ctrl_panel_level || hidden_by_folding(info)) {
                widget->hide();
                continue;
            }
            y += info->margin_top;
            // The cast rounds down, so the shares never add up to more than the height left over.
            const int h = info->weight > 0 ? static_cast<int>(info->weight * unit) : widget->height();
            const QRect target(1 + info->margin_left, y, widget->width(), h);
            // An unchanged control is left alone, which spares it needless move and resize events.
            if (widget->geometry() != target)
                widget->setGeometry(target);
            // Reads the height back instead of using h, because Qt limits a widget to its own
            // minimum and maximum size.
            y += widget->height();
            if (widget->parentWidget() != this)
                widget->setParent(this);
            // Needed for new widgets, which start hidden, for unfolded ones, and after setParent,
            // which hides a widget.
            widget->show();
            y += info->margin_bottom + 1;
            placed = true;
        }
        if (placed)
            y += 2;
    }
    laying_out_ = false;
}

void TQVPanel::on_layout()
{
    layout_controls();
}

bool TQVPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Reacts to a control that changes its own height, not to resizes made by the layout itself. A
    // change of width alone does not move the controls below, so it is ignored.
    if (event->type() == QEvent::Resize && !laying_out_ && watched->parent() == this) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        if (resize->oldSize().height() != resize->size().height())
            layout_controls();
    }
    // The event is passed on, so the control still receives its resize unless the base class stops
    // it.
    return CWidget::eventFilter(watched, event);
}

// Writes the flags, not the state of the widgets, so groups and controls are recorded even while
// they have no widget.
void TQVPanel::save(paint::c_config_file* file, int window) const
{
    const std::string prefix = panel_prefix(window, panel_id);
    config_set_bool(file, prefix + ".visible", visible);
    config_set_bool(file, prefix + ".show_always", show_always);
    for (const c_ctrl_list* group : groups) {
        const std::string gp = group_prefix(window, panel_id, group);
        config_set_bool(file, gp + ".visible", group->visible);
        config_set_bool(file, gp + ".fold", group->folded);
        for (const c_ctrl_info* info : group->entries)
            config_set_bool(file, ctrl_key(gp, info), info->visible);
    }
}

// panel_id must be set before this call, because both the keys and the default groups depend on
// it.
void TQVPanel::load(paint::c_config_file* file, int window)
{
    // Without a file each lookup returns its default, so the panel comes up with its default
    // groups.
    const auto get_bool = [file](const std::string& key, bool def) { return file ? file->get_bool_or(key, def) : def; };
    const std::string prefix = panel_prefix(window, panel_id);
    visible = get_bool(prefix + ".visible", visible);
    show_always = get_bool(prefix + ".show_always", show_always);
    setVisible(visible);
    // Must come before the group keys are read: a group without a key then takes the panel's
    // default visibility, not its earlier one. Folding and control flags without keys keep their
    // current values.
    set_default_groups();
    for (c_ctrl_list* group : groups) {
        const std::string gp = group_prefix(window, panel_id, group);
        group->visible = get_bool(gp + ".visible", group->visible);
        group->folded = get_bool(gp + ".fold", group->folded);
        for (c_ctrl_info* info : group->entries)
            info->visible = get_bool(ctrl_key(gp, info), info->visible);
    }
    // A hidden panel makes no widgets here; set_panel_visible makes them when the panel is shown.
    if (visible)
        refresh_controls();
}

// ---- Side panel and its button ----------------------------------------------------------------

TQVPanel2::TPanelButton::TPanelButton(TQVPanel2* owner) : panel(owner) {}

void TQVPanel2::TPanelButton::left_down(int, int)
{
    panel->set_panel_visible(!panel->visible);
}

void TQVPanel2::TPanelButton::paintEvent(QPaintEvent*)
{
    // A raised square; a bar on the panel's side while the panel shows.
    CPainter painter(this);
    painter.fillRect(rect(), QColor(210, 210, 220));
    draw_raised_box(painter, 0, 0, width(), height());
    if (panel->visible) {
        // On a button 20 wide the bar is 5 wide, at x 12 for a right panel and x 3 otherwise.
        const int bar = std::max(2, width() / 4);
        const int x = panel->side == 3 ? width() - 3 - bar : 3;
        painter.fillRect(x, 3, bar, height() - 6, QColor(80, 80, 120));
    }
}

TQVPanel2::TQVPanel2(TQVPages* pages, int id, int s, bool shown) : container(pages), button(nullptr), side(s)
{
    panel_id = id;
    visible = shown;
    resize(kPanelWidth, height());
    // The button is made without a parent, so the panel deletes it in its own destructor.
    button = new TPanelButton(this);
}

TQVPanel2::~TQVPanel2()
{
    // The button lives in the tab strip.
    delete button;
}

void TQVPanel2::panel_changed()
{
    if (container)
        container->layout_pages();
}

void TQVPanel2::set_panel_visible(bool shown)
{
    // The flag comes first because refresh_controls reads it: hiding releases the panel's widgets
    // and showing makes them again. The container is laid out after that, and the button is
    // redrawn from the new flag.
    visible = shown;
    setVisible(shown);
    refresh_controls();
    panel_changed();
    button->redraw();
}

// ---- Fold header ------------------------------------------------------------------------------

TCtrlGroup::TCtrlGroup(c_ctrl_list* g, TQVPanel* p) : group(g), panel(p)
{
    // Setting a size here makes refresh_controls skip the size hint; the panel then adjusts the
    // width to its own.
    resize(kPanelWidth - 2, kHeaderHeight);
}

void TCtrlGroup::left_down(int, int)
{
    // Calls the layout and not refresh_controls, so the group's widgets survive, including this
    // header, which is still handling the click.
    group->folded = !group->folded;
    redraw();
    panel->layout_controls();
}

void TCtrlGroup::paintEvent(QPaintEvent*)
{
    // A shaded bar with a fold mark and the group's title.
    QPainter painter(this);
    for (int y = 0; y < height(); ++y) {
        // The bar darkens downwards: row 0 is (236, 236, 248) and row 17 is (185, 185, 197). The
        // bounds keep the colour values valid for a much taller bar.
        const int v = std::max(0, 236 - y * 3);
        painter.fillRect(0, y, width(), 1, QColor(v, v, std::min(255, v + 12)));
    }
    painter.setPen(QColor(110, 110, 130));
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    const int cy = height() / 2;
    // A folded group gets a triangle pointing right and an open one a triangle pointing down, both
    // centred on cy, which is 9 at the normal height.
    if (group->folded) {
        const QPoint mark[3] = {QPoint(5, cy - 4), QPoint(9, cy), QPoint(5, cy + 4)};
        painter.drawPolygon(mark, 3);
    } else {
        const QPoint mark[3] = {QPoint(3, cy - 2), QPoint(11, cy - 2), QPoint(7, cy + 2)};
        painter.drawPolygon(mark, 3);
    }
    // The text starts at 15 to clear the mark, which reaches x 11, and leaves one pixel free at
    // the right.
    painter.drawText(QRect(15, 0, width() - 16, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     QString::fromStdString(group->title));
}
