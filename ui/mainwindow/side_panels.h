// The side panels of a page container: columns of titled, foldable control groups at the left
// or right edge of the page area.
//
// A panel holds seventeen groups in a fixed order (colour, brush, brush texture, navigator,
// tool, layer ...); a group is a list of controls named by control id, starting with its fold
// header (7681).  A control has a widget only while its panel, its group and the control itself
// are visible: the widget is made then (create_control) and released to the window manager's
// deletion list when any of the three is hidden, so that a click that hides a control never
// deletes the widget under it.  Folding keeps the widgets and hides all but the header.
//
// The controls stack from the top, each as wide as the panel less 2 and its margins; a control
// of weight 0 keeps its own height, the others share the height left over by their weights.  A
// square button in the tab strip shows or hides the panel.  Panels, groups, folding and control
// visibility are kept in "layout.cfg" (TQVPanel::save and load, under "panel[n,p]").
#pragma once

#include "ui/widgets/base/widget.h"

#include <string>
#include <vector>

class TQVPages;
class TQVPanel;
class c_ctrl_list;

namespace paint {
class c_config_file;
}

// The level of detail every panel shows: controls above it are not shown.
constexpr int ctrl_panel_level = 3;
// The fold header every group starts with.
constexpr int ctrl_fold_header = 7681;
// Brush parameter controls: 2048 + the parameter id.
constexpr int ctrl_brush_param_base = 2048;

// One control of a group.
struct c_ctrl_info {
    int id = 0;
    int level = ctrl_panel_level;
    // 0: the control keeps its own height; above 0: its share of the height left over.
    int weight = 0;
    // Null while the control has no widget.
    QWidget* widget = nullptr;
    bool visible = true;
    int margin_left = 0;
    int margin_top = 0;
    int margin_right = 0;
    int margin_bottom = 0;
    c_ctrl_list* group = nullptr;
};

// A titled group of controls; deletes its entries.
class c_ctrl_list {
public:
    c_ctrl_list() = default;
    virtual ~c_ctrl_list();
    c_ctrl_list(const c_ctrl_list&) = delete;
    c_ctrl_list& operator=(const c_ctrl_list&) = delete;

    // Appends a control of the group.
    c_ctrl_info* add(int id, bool visible = true, int margin = 0);
    // The first entry with the id, null when none.
    c_ctrl_info* find(int id) const;

    std::vector<c_ctrl_info*> entries;
    bool visible = false;
    std::string title;
    TQVPanel* panel = nullptr;
    int group_id = 0;
    bool folded = false;
};

// The title of a control id in the English-names language: the fixed controls by the table,
// 2048 to 2302 the display name of brush parameter id - 2048, any other id "@" and the id.
std::string ctrl_title(int id);

// The ids of the groups a panel of that id shows before its settings are read.
const std::vector<int>& default_visible_groups(int panel_id);

class TQVPanel : public CWidget {
    Q_OBJECT
public:
    TQVPanel();
    ~TQVPanel() override;

    // After the panel was shown or hidden; nothing here.
    virtual void panel_changed() {}
    // A new widget for the control (parent and geometry are the panel's to set), null for a
    // control without one.  The fold header is a TCtrlGroup; the other ids are the program's
    // panel controls (side_panel_controls.cpp).
    virtual QWidget* create_control(c_ctrl_info* info);

    // Gives each control of a visible group of the visible panel its widget, and releases the
    // widgets of the others; then lays the controls out.
    void refresh_controls();
    // The control layout: widths, weights, folding (on every resize and after folding).
    void layout_controls();
    // Every group hidden, then those of default_visible_groups(panel_id) shown.
    void set_default_groups();
    // The group with the id, null when none.
    c_ctrl_list* find_group(int group_id) const;

    // The panel's keys under "panel[" window "," panel_id "]": the panel, each group and each of
    // its controls, booleans as 1 or 0.
    void save(paint::c_config_file* file, int window) const;
    // Reads the panel's two keys and shows or hides it, sets the default groups, reads every
    // group and control key (the current values as defaults) and refreshes the controls when
    // the panel is visible.
    void load(paint::c_config_file* file, int window);

    void on_layout() override;

    c_ctrl_list panel1_color;
    c_ctrl_list panel1_brush;
    c_ctrl_list color;
    c_ctrl_list brush;
    c_ctrl_list brush_texture;
    c_ctrl_list brush2;
    c_ctrl_list brush_mix;
    c_ctrl_list brush_prs;
    c_ctrl_list brush_sample;
    c_ctrl_list brush_rotate;
    c_ctrl_list brush_border;
    c_ctrl_list brush_prs_curve;
    c_ctrl_list brush_set;
    c_ctrl_list navigator;
    c_ctrl_list tool;
    c_ctrl_list layer;
    c_ctrl_list color2;
    // The groups in display order.
    std::vector<c_ctrl_list*> groups;
    int panel_id = 0;
    bool visible = true;
    bool show_always = false;

protected:
    // A control that changes its own height (the tool options for another tool) lays the
    // panel out again.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Hands the control's widget to the window manager's deletion list.
    void release_control(c_ctrl_info* info);
    bool laying_out_ = false;
};

class TQVPanel2 : public TQVPanel {
    Q_OBJECT
public:
    // The square button in the tab strip that shows or hides the panel.
    class TPanelButton : public CWidget {
    public:
        explicit TPanelButton(TQVPanel2* owner);
        void left_down(int x, int y) override;
        TQVPanel2* panel;

    protected:
        void paintEvent(QPaintEvent* event) override;
    };

    TQVPanel2(TQVPages* pages, int id, int side, bool shown);
    ~TQVPanel2() override;

    // The container lays its pages out again.
    void panel_changed() override;
    // Shows or hides the panel: the flag, the widget, its controls, the container's layout and
    // the button.
    void set_panel_visible(bool shown);

    TQVPages* container;
    TPanelButton* button;
    // 1 left, 3 right.
    int side;
};

// The fold header of a group: its title on a bar 18 high; a click folds or unfolds the group.
class TCtrlGroup : public CWidget {
    Q_OBJECT
public:
    TCtrlGroup(c_ctrl_list* group, TQVPanel* panel);
    void left_down(int x, int y) override;

    c_ctrl_list* group;
    TQVPanel* panel;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The control widget of a control id, null for an id without one; the panel calls it through
// create_control.  Defined beside the controls it makes.
QWidget* create_side_panel_control(int id);
