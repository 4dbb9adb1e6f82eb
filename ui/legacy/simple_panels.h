// The compact all-in-one brush panels of the first panel generation: `paint::TSimplePanel1B`, a
// fixed block of the most used brush controls over a page control with five pages of further
// brush controls; `paint::TSimplePanel1`, the same under a page control of three colour pages;
// and `paint::s_page_ctrl_col`, that colour page control alone.  Every brush control is a
// brush-bound legacy control made by one of the panel's factories, which also keep it in a
// typed list; the positions are the fixed tables of simple_panels.cpp.
//
// The three sections (colour pages, brush block, brush pages) can be shown and hidden, kept in
// a settings file under "panel1_color_visible", "panel1_brush1_visible" and
// "panel1_brush2_visible", and reached through the section commands of the most recently built
// panel (CMD_SIMPLE_PANEL_COLOR_SECTION to CMD_SIMPLE_PANEL_BRUSH_PAGES).
#pragma once

#include "foundation/ptrvector.h"
#include "toolkit/sgui/control.h"
#include "toolkit/sgui/simple_controls.h"
#include "ui/legacy/page_ctrl.h"

#include <string>

class THSVControl;
class THSVSliders;
class TRGBControl;

namespace paint {

class c_config_file;
class s_brush_check_box;
class s_brush_menu_list;
class s_brush_slider;

// The container of one section of a simple panel; the controls in it go with it.
class TPanel2 : public TPanel {
public:
    explicit TPanel2(void* owner = nullptr);
    ~TPanel2() override;
};

// A frame group: its fill colour, a frame of (90, 90, 90) and the caption at (2, 6).  The
// panels make their groups hidden and never show them: only their bounds take part in layout.
class s_group : public sgui::TGraphicControl2 {
public:
    explicit s_group(void* owner = nullptr);
    ~s_group() override = default;
    void paint() override;

    std::string group_caption;
    int32_t fill_color = static_cast<int32_t>(0x8000000F);
};

// The colour page control: pages "hsv" (an HSV colour control sized 120), "hsv s" (HSV
// sliders) and "rgb" (RGB sliders), the first selected.  The pages go with it.
class s_page_ctrl_col : public s_page_ctrl {
public:
    explicit s_page_ctrl_col(void* owner = nullptr);
    ~s_page_ctrl_col() override;
    // w wide and 170 high, the tabs laid out again.
    void set_width(int w) override;

    THSVControl* hsv = nullptr;
    THSVSliders* hsv_sliders = nullptr;
    TRGBControl* rgb = nullptr;
};

class TSimplePanel1B : public sgui::TWinControl2 {
public:
    // The brush block and the five pages, laid out, each control showing the current brush,
    // the first page selected; the panel becomes the one the section commands act on.
    explicit TSimplePanel1B(void* owner = nullptr);
    // Stops being the registered panel; the sections and their controls go with it.
    ~TSimplePanel1B() override;

    // As layout, with the page controls w wide and 170 high; the panel w wide and as high as
    // its visible sections.
    void set_width(int w) override;
    // From y = 3 down: the colour pages (0, 3) 142 x 170 when present and visible, then the
    // brush block, then the brush pages 142 x 230, each only when visible.
    virtual void layout();

    // The factories: each makes the control a child of the parent, binds it to the brush
    // parameter and keeps it in its list.  create_mode_list knows ids 8, 10, 15, 22 and 25
    // and throws "error" for any other.
    s_brush_menu_list* create_mode_list(int id, TControl* parent);
    s_brush_slider* create_slider(int id, TControl* parent);
    s_brush_check_box* create_check_box(int id, TControl* parent);
    s_group* create_group(TControl* parent, const std::string& caption);
    // The group at (0, y), 142 wide; y += 5 and the indent becomes 3.
    void begin_group(s_group* group, int& y);
    // The group's height reaches y; y += 4 and the indent becomes 0.
    void end_group(s_group* group, int& y);

    // The three keys (1 shown, 0 hidden, default 1) applied, then layout; the colour key only
    // when the panel has colour pages.
    void load_visibility(c_config_file& file);
    void save_visibility(c_config_file& file) const;
    // The section of a command id (null for another id or a missing section).
    TControl* section(int command) const;

    s_page_ctrl* color_page_ctrl = nullptr;
    TPanel2* brush_block = nullptr;
    s_page_ctrl* brush_page_ctrl = nullptr;
    // The five pages: "混色", "回転", "筆圧", "ﾗﾝﾀﾞﾑ", "他".
    TPanel2* pages[5] = {};
    int indent = 0;
    ptrvector<s_brush_slider> sliders;
    ptrvector<s_brush_check_box> check_boxes;
    ptrvector<s_brush_menu_list> menu_lists;

private:
    void build_brush_block();
    void build_pages();
    // Sets the bounds of a control made by a factory at the current indent plus x.
    void place(TControl* control, int x, int y, int w, int h);
};

// The simple panel under the colour pages.
class TSimplePanel1 : public TSimplePanel1B {
public:
    explicit TSimplePanel1(void* owner = nullptr);
    ~TSimplePanel1() override;

    s_page_ctrl_col* color_pages() const { return static_cast<s_page_ctrl_col*>(color_page_ctrl); }
};

// Whether the section of the registered panel is shown; false without one or for another id.
bool is_simple_panel_section_visible(int command);
// Shows or hides that section of the registered panel; nothing without one.
void set_simple_panel_section_visible(int command, bool visible);
// The panel the section commands act on, null when none lives.
TSimplePanel1B* registered_simple_panel();

} // namespace paint
