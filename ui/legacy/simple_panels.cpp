/*
 * Assembles a narrow panel from up to three stacked sections: colour pages, a fixed block of brush
 * controls and tabbed brush pages. The base constructor builds the last two, and the derived panel
 * adds the colour pages and lays everything out again. Controls belong to their section or page,
 * while the slider, list and check box arrays only refer to them for the first refresh from the
 * current brush. The indent member is shared state: begin_group() sets it, place() adds it and
 * end_group() clears it. The section commands reach the panel through one global pointer that the
 * constructor sets.
 */
#include "ui/legacy/simple_panels.h"

#include "brush/brush_mgr.h"
#include "brush/brush_params.h"
#include "foundation/config_file.h"
#include "seams/app/command_ids.h"
#include "toolkit/sgui/canvas.h"
#include "ui/legacy/brush_mode_lists.h"
#include "ui/legacy/color_sliders.h"
#include "ui/legacy/hsv_host.h"
#include "ui/legacy/simple_brush_widgets.h"

#include <string>

namespace paint {

namespace {

// The panel the section commands act on: the most recently built one that still lives.
TSimplePanel1B* g_registered_panel = nullptr;

constexpr int PANEL_WIDTH = 142;
// The lowest control of the block ends at 153 + 15 = 168, which leaves 6 below it.
constexpr int BRUSH_BLOCK_HEIGHT = 174;
constexpr int COLOR_PAGES_HEIGHT = 170;
constexpr int BRUSH_PAGES_HEIGHT = 230;
// set_width() gives the brush pages this height, where layout() uses BRUSH_PAGES_HEIGHT.
constexpr int SIZED_PAGES_HEIGHT = 170;
constexpr int TOP_MARGIN = 3;
constexpr int GROUP_INDENT = 3;
constexpr int CONTROL_HEIGHT = 15;
constexpr int LIST_HEIGHT = 18;
constexpr int PAGE_SLIDER_WIDTH = 135;
constexpr int SLIDER_STEP = 20;

// A control of the brush block at a fixed place: a mode list, a slider or a check box.
enum class kind { list, slider, check };
struct block_place {
    kind k;
    int id, x, y, w, h;
};
// Places are relative to the block. Where two controls share a row, the widths and the gap of 5
// add up to the panel width: 77 + 5 + 60 = 142 and 67 + 5 + 70 = 142.
constexpr block_place BRUSH_BLOCK[] = {
    {kind::list, BP_BLEND, 0, 3, 75, LIST_HEIGHT},
    {kind::list, BP_BRUSH_TYPE, 80, 3, 60, LIST_HEIGHT},
    {kind::slider, BP_SIZE, 0, 25, 142, CONTROL_HEIGHT},
    {kind::slider, BP_OPACITY, 0, 46, 142, CONTROL_HEIGHT},
    {kind::slider, BP_STROKE_OPACITY, 0, 67, 142, CONTROL_HEIGHT},
    {kind::slider, BP_SPACING, 0, 88, 142, CONTROL_HEIGHT},
    {kind::slider, BP_TEXTURE_AMOUNT, 0, 109, 77, CONTROL_HEIGHT},
    {kind::check, BP_TEXTURE_INVERT, 82, 111, 60, CONTROL_HEIGHT},
    {kind::slider, BP_CORRECTION, 0, 130, 67, CONTROL_HEIGHT},
    {kind::check, BP_CORRECTION_STYLE, 72, 132, 70, CONTROL_HEIGHT},
    {kind::slider, BP_CORRECTION_STRENGTH, 0, 153, 142, CONTROL_HEIGHT},
};

// The brush pages with their tab widths.
struct page_tab {
    const char* caption;
    int tab_width;
};
// The order must match the pages array that build_pages() fills, because captions and pages are
// paired by index. The tab widths add up to 141, just inside the panel width of 142.
constexpr page_tab BRUSH_PAGES[5] = {{"混色", 30}, {"回転", 30}, {"筆圧", 30}, {"ﾗﾝﾀﾞﾑ", 35}, {"他", 16}};

// The keys are paired by index with the section commands, counted up from
// CMD_SIMPLE_PANEL_COLOR_SECTION. Those ids must therefore be consecutive in the order colour
// pages, brush block, brush pages.
const char* const VISIBLE_KEYS[3] = {"panel1_color_visible", "panel1_brush1_visible", "panel1_brush2_visible"};

// Removes and deletes every child of the control (their own children go with them).
void delete_children(TControl& control)
{
    // The loop works on a copy because remove_child() changes the control's own list.
    const std::vector<TControl*> children = control.children();
    for (TControl* child : children) {
        control.remove_child(child);
        delete child;
    }
}

} // namespace

// ---- Sections and groups ---------------------------------------------------------------------

TPanel2::TPanel2(void* owner)
{
    this->owner = owner;
}

TPanel2::~TPanel2()
{
    delete_children(*this);
}

s_group::s_group(void* owner)
{
    this->owner = owner;
}

void s_group::paint()
{
    c_canvas scope(canvas);
    TCanvas& c = *canvas;
    c.font().color = 0x1E1E1E;
    c.brush().set_color(fill_color);
    c.fill_rect(RECT{0, 0, width(), height()});
    c.brush().set_color(0x5A5A5A);
    // The frame is drawn after the fill, which covers the same rectangle and would otherwise wipe
    // it out.
    c.frame_rect(RECT{0, 0, width(), height()});
    SetTextColor(c.handle(), 0x1E1E1E);
    c.text_out_transparent(2, 6, group_caption);
}

// ---- The colour pages ------------------------------------------------------------------------

s_page_ctrl_col::s_page_ctrl_col(void* owner) : s_page_ctrl(owner)
{
    hsv = new THSVControl();
    hsv->set_size(120);
    hsv_sliders = new THSVSliders();
    rgb = new TRGBControl();
    s_tab* first = add_page("hsv", hsv, 25);
    add_page("hsv s", hsv_sliders, 30);
    add_page("rgb", rgb, 25);
    select_page(first);
}

s_page_ctrl_col::~s_page_ctrl_col()
{
    // Each page leaves the control before it is deleted, so the control is not left holding a
    // dangling child.
    for (TControl* page : {static_cast<TControl*>(hsv), static_cast<TControl*>(hsv_sliders), static_cast<TControl*>(rgb)}) {
        remove_child(page);
        delete page;
    }
}

// Only the width is taken from the caller; the height is fixed, and the tabs are laid out again
// for the new width.
void s_page_ctrl_col::set_width(int w)
{
    set_bounds(left(), top(), w, COLOR_PAGES_HEIGHT);
    layout_tabs();
}

// ---- The simple panel ------------------------------------------------------------------------

TSimplePanel1B::TSimplePanel1B(void* owner)
{
    this->owner = owner;
    focus_on_click = false;
    // The block and the pages come first because they fill the control arrays and the pages that
    // the tabs need. layout() uses brush_page_ctrl without a null check, so it can run only after
    // that is made.
    build_brush_block();
    build_pages();
    brush_page_ctrl = new s_page_ctrl();
    brush_page_ctrl->set_parent(this);
    for (int i = 0; i < 5; ++i)
        brush_page_ctrl->add_page(BRUSH_PAGES[i].caption, pages[i], BRUSH_PAGES[i].tab_width);
    layout();
    c_brush* brush = current_brush();
    if (brush) {
        // Sliders do not read their value in set_param(), so each control is brought up to date
        // here. Without a current brush they keep their initial state until the listener reports
        // one.
        for (int i = 0; i < sliders.size(); ++i)
            sliders.at(i)->param_changed(brush, sliders.at(i)->brush_param_id);
        for (int i = 0; i < menu_lists.size(); ++i)
            menu_lists.at(i)->param_changed(brush, menu_lists.at(i)->brush_param_id);
        for (int i = 0; i < check_boxes.size(); ++i)
            check_boxes.at(i)->param_changed(brush, check_boxes.at(i)->brush_param_id);
    }
    if (!brush_page_ctrl->tabs.empty())
        brush_page_ctrl->select_page(brush_page_ctrl->tabs.at(0));
    g_registered_panel = this;
}

TSimplePanel1B::~TSimplePanel1B()
{
    // The test keeps an older panel from clearing the registration of a newer one when it is
    // destroyed.
    if (g_registered_panel == this)
        g_registered_panel = nullptr;
    // The lists only refer to the controls, which go with their sections.
    sliders.resize(0);
    check_boxes.resize(0);
    menu_lists.resize(0);
    // The pages are taken out and deleted while brush_page_ctrl still exists; delete_children()
    // below deletes that control too. Deleting a page also deletes its controls, and the brush
    // widgets among them unregister their listeners.
    for (TPanel2*& page : pages) {
        brush_page_ctrl->remove_child(page);
        delete page;
        page = nullptr;
    }
    delete_children(*this);
}

void TSimplePanel1B::place(TControl* control, int x, int y, int w, int h)
{
    // The indent shifts x but does not shrink the width: in a group, a page slider of 135 runs
    // from 3 to 138, inside the group's 142.
    control->set_bounds(indent + x, y, w, h);
}

s_brush_menu_list* TSimplePanel1B::create_mode_list(int id, TControl* parent)
{
    s_brush_menu_list* list;
    // The id only picks the class and is not passed on to the list. An id without a class throws
    // before anything is allocated.
    switch (id) {
    case BP_BLEND: list = new s_brush_blend_mode_list(); break;
    case BP_PRESSURE_MODE: list = new s_brush_prs_mode_list(); break;
    case BP_MIX_MODE: list = new s_brush_mix_mode_list(); break;
    case BP_BRUSH_TYPE: list = new s_brush_type_list(); break;
    case BP_ROTATION_MODE: list = new s_brush_rot_mode_list(); break;
    default: throw "error";
    }
    list->set_parent(parent);
    menu_lists.push_back(list);
    return list;
}

s_brush_slider* TSimplePanel1B::create_slider(int id, TControl* parent)
{
    auto* slider = new s_brush_slider();
    slider->set_parent(parent);
    // A slider gets its range, caption and colour here but no value; being in the sliders array is
    // what gets it refreshed at the end of the constructor.
    slider->set_param(id);
    sliders.push_back(slider);
    return slider;
}

s_brush_check_box* TSimplePanel1B::create_check_box(int id, TControl* parent)
{
    auto* box = new s_brush_check_box();
    box->set_parent(parent);
    box->set_param(id);
    check_boxes.push_back(box);
    return box;
}

s_group* TSimplePanel1B::create_group(TControl* parent, const std::string& caption)
{
    auto* group = new s_group();
    group->group_caption = caption;
    // The group is a sibling of the controls it surrounds, not their parent, so hiding it does not
    // hide them.
    group->set_visible(false);
    group->set_parent(parent);
    return group;
}

// Starts a group at y and moves y 5 down for the inner margin. The height stays open until
// end_group(), which needs the y reached by the controls placed in between, so the two calls must
// come in pairs.
void TSimplePanel1B::begin_group(s_group* group, int& y)
{
    group->set_left(0);
    group->set_top(y);
    group->set_width(PANEL_WIDTH);
    y += 5;
    indent = GROUP_INDENT;
}

void TSimplePanel1B::end_group(s_group* group, int& y)
{
    // For the rotation page the group starts at 0, the list stands at 5 and the sliders at 27, 47
    // and 67. That leaves y = 87, which becomes the height, and the next group would start at 91.
    group->set_height(y - group->top());
    y += 4;
    indent = 0;
}

void TSimplePanel1B::build_brush_block()
{
    brush_block = new TPanel2();
    brush_block->set_parent(this);
    // The places in BRUSH_BLOCK are complete, so no indent may be left over when place() adds it.
    indent = 0;
    for (const block_place& p : BRUSH_BLOCK) {
        TControl* c = p.k == kind::list     ? static_cast<TControl*>(create_mode_list(p.id, brush_block))
                      : p.k == kind::slider ? static_cast<TControl*>(create_slider(p.id, brush_block))
                                            : static_cast<TControl*>(create_check_box(p.id, brush_block));
        place(c, p.x, p.y, p.w, p.h);
    }
    brush_block->set_bounds(0, 0, PANEL_WIDTH, BRUSH_BLOCK_HEIGHT);
}

void TSimplePanel1B::build_pages()
{
    for (TPanel2*& page : pages)
        page = new TPanel2();
    // y is passed by reference and ends one step below the last slider, ready for the next
    // control. With a step of 20 and a height of 15, there are 5 free between sliders.
    auto sliders_from = [&](TPanel2* page, std::initializer_list<int> ids, int& y) {
        for (int id : ids) {
            place(create_slider(id, page), 0, y, PAGE_SLIDER_WIDTH, CONTROL_HEIGHT);
            y += SLIDER_STEP;
        }
    };

    // "混色": the mix mode list, four sliders, a gap of 2, five more, all in a group.
    {
        TPanel2* page = pages[0];
        s_group* group = create_group(page, "");
        // The list stands at 5, the first four sliders at 27 to 87 and the other five at 109 to
        // 189, so the group closes with a height of 209.
        int y = 0;
        begin_group(group, y);
        place(create_mode_list(BP_MIX_MODE, page), 0, y, 80, LIST_HEIGHT);
        y += 22;
        sliders_from(page, {BP_MIX, BP_SUPPLEMENT, BP_MIX_S, BP_SUPPLEMENT_S}, y);
        y += 2;
        sliders_from(page, {BP_BLUR, BP_MIX_ALPHA_PICKUP, BP_MIX_ALPHA_STRENGTH, BP_ERASE, BP_MIX_LAYER}, y);
        end_group(group, y);
    }
    // "回転": the rotation mode list and three sliders in a group.
    {
        TPanel2* page = pages[1];
        s_group* group = create_group(page, "");
        int y = 0;
        begin_group(group, y);
        place(create_mode_list(BP_ROTATION_MODE, page), 0, y, 77, LIST_HEIGHT);
        y += 22;
        sliders_from(page, {BP_ANGLE, BP_ROTATION_STEP, BP_RANDOM_ANGLE}, y);
        end_group(group, y);
    }
    // "筆圧": the pressure mode list and the two minimum sliders.
    {
        TPanel2* page = pages[2];
        // This page has no group and uses fixed places, so the indent is cleared rather than taken
        // over from the page before.
        indent = 0;
        place(create_mode_list(BP_PRESSURE_MODE, page), 0, 2, 80, LIST_HEIGHT);
        place(create_slider(BP_MIN_SIZE, page), 0, 24, 87, CONTROL_HEIGHT);
        place(create_slider(BP_MIN_OPACITY, page), 0, 44, 87, CONTROL_HEIGHT);
    }
    // "ﾗﾝﾀﾞﾑ": five sliders from y = 2.
    {
        int y = 2;
        indent = 0;
        sliders_from(pages[3], {BP_RANDOM_SIZE, BP_JITTER, BP_HUE_JITTER, BP_SATURATION_JITTER, BP_VALUE_JITTER}, y);
    }
    // "他": two groups of two sliders, then two rows of two check boxes.
    {
        TPanel2* page = pages[4];
        s_group* first = create_group(page, "");
        s_group* second = create_group(page, "");
        // The first group covers 0 to 45 and the second 49 to 94. y is then 98, which puts the
        // check box rows at 100 and 120.
        int y = 0;
        begin_group(first, y);
        sliders_from(page, {BP_LATTICE, BP_LATTICE_SNAP}, y);
        end_group(first, y);
        begin_group(second, y);
        sliders_from(page, {BP_BORDER_WIDTH, BP_BORDER_DENSITY}, y);
        end_group(second, y);
        place(create_check_box(BP_ANTIALIAS, page), 0, y + 2, 75, CONTROL_HEIGHT);
        place(create_check_box(BP_SPRAY, page), 80, y + 2, 70, CONTROL_HEIGHT);
        y += 20;
        place(create_check_box(BP_CURVE_INTERPOLATION, page), 0, y + 2, 75, CONTROL_HEIGHT);
        place(create_check_box(BP_BRUSH_CIRCLE, page), 80, y + 2, 70, CONTROL_HEIGHT);
    }
}

// Stacks the visible sections from the top, and a hidden one takes no space. With all three shown,
// the block starts at 3 + 170 = 173 and the brush pages at 173 + 174 = 347; without colour pages
// they start at 3 and 177. The null test on color_page_ctrl is needed because the base constructor
// calls this before a derived panel has made it.
void TSimplePanel1B::layout()
{
    indent = 0;
    int y = TOP_MARGIN;
    if (color_page_ctrl && color_page_ctrl->is_visible()) {
        color_page_ctrl->set_bounds(0, TOP_MARGIN, PANEL_WIDTH, COLOR_PAGES_HEIGHT);
        color_page_ctrl->layout_tabs();
        y = TOP_MARGIN + COLOR_PAGES_HEIGHT;
    }
    if (brush_block->is_visible()) {
        brush_block->set_top(y);
        y += brush_block->height();
    }
    if (brush_page_ctrl->is_visible()) {
        brush_page_ctrl->set_bounds(0, y, PANEL_WIDTH, BRUSH_PAGES_HEIGHT);
        brush_page_ctrl->layout_tabs();
    }
}

void TSimplePanel1B::set_width(int w)
{
    indent = 0;
    int y = TOP_MARGIN;
    if (color_page_ctrl && color_page_ctrl->is_visible()) {
        color_page_ctrl->set_bounds(0, TOP_MARGIN, w, COLOR_PAGES_HEIGHT);
        color_page_ctrl->layout_tabs();
        y = TOP_MARGIN + COLOR_PAGES_HEIGHT;
    }
    if (brush_block->is_visible()) {
        // The block only moves; its width stays at PANEL_WIDTH whatever w is.
        brush_block->set_top(y);
        y += brush_block->height();
    }
    if (brush_page_ctrl->is_visible()) {
        brush_page_ctrl->set_bounds(0, y, w, SIZED_PAGES_HEIGHT);
        brush_page_ctrl->layout_tabs();
        y += SIZED_PAGES_HEIGHT;
    }
    // The panel becomes as high as its visible sections: 347 + 170 = 517 with all three, or just
    // the top margin of 3 with none.
    set_height(y);
    // The call is qualified because a plain set_width(w) would call this method again without end.
    TControl::set_width(w);
}

// The result is null for an unknown command and also for the colour section of a panel without
// colour pages, so callers must test it.
TControl* TSimplePanel1B::section(int command) const
{
    switch (command) {
    case CMD_SIMPLE_PANEL_COLOR_SECTION: return color_page_ctrl;
    case CMD_SIMPLE_PANEL_BRUSH_BLOCK: return brush_block;
    case CMD_SIMPLE_PANEL_BRUSH_PAGES: return brush_page_ctrl;
    default: return nullptr;
    }
}

void TSimplePanel1B::load_visibility(c_config_file& file)
{
    for (int i = 0; i < 3; ++i)
        if (TControl* s = section(CMD_SIMPLE_PANEL_COLOR_SECTION + i))
            s->set_visible(file.get_int_or(VISIBLE_KEYS[i], 1) != 0);
    // The sections close up over the hidden ones only when they are laid out again.
    layout();
}

void TSimplePanel1B::save_visibility(c_config_file& file) const
{
    for (int i = 0; i < 3; ++i)
        if (TControl* s = section(CMD_SIMPLE_PANEL_COLOR_SECTION + i))
            file.set_int(VISIBLE_KEYS[i], s->is_visible() ? 1 : 0);
}

TSimplePanel1::TSimplePanel1(void* owner) : TSimplePanel1B(owner)
{
    auto* colors = new s_page_ctrl_col();
    colors->set_parent(this);
    color_page_ctrl = colors;
    // The base constructor has already laid out the panel without colour pages, so the brush
    // sections must now move down to make room.
    layout();
    // The colour page control selected its first page when it was made.
}

TSimplePanel1::~TSimplePanel1()
{
    // The base destructor deletes whatever children are left. The colour pages must be off the
    // child list by then, or they would be deleted twice.
    remove_child(color_page_ctrl);
    delete color_page_ctrl;
    color_page_ctrl = nullptr;
}

// ---- The section commands --------------------------------------------------------------------

TSimplePanel1B* registered_simple_panel()
{
    return g_registered_panel;
}

bool is_simple_panel_section_visible(int command)
{
    // No registered panel, an unknown command and an absent section all read as not visible.
    TControl* s = g_registered_panel ? g_registered_panel->section(command) : nullptr;
    return s && s->is_visible();
}

void set_simple_panel_section_visible(int command, bool visible)
{
    // Only the visibility changes here; the sections take their new places at the next layout() or
    // set_width().
    if (TControl* s = g_registered_panel ? g_registered_panel->section(command) : nullptr)
        s->set_visible(visible);
}

} // namespace paint
