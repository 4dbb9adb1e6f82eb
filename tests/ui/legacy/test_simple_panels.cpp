// The simple panels: the brush block's and the pages' tables of positions, the section layout
// and its width form, the section commands of the registered panel, the visibility keys, the
// factories, the drawing of the page tabs, and the two-pane layout and position setters.
#include "tests/ui/legacy/brush_ctrl_test.h"
#include "tests/ui/legacy/legacy_drawing.h"

#include "color/color_mgr.h"
#include "foundation/config_file.h"
#include "ui/legacy/brush_mode_lists.h"
#include "ui/legacy/color_sliders.h"
#include "ui/legacy/hsv_host.h"
#include "ui/legacy/simple_brush_widgets.h"
#include "ui/legacy/simple_panels.h"
#include "ui/legacy/small_panels.h"

#include <string>
#include <vector>

namespace {

using namespace legacytest;
using namespace paint;

// The control of a section bound to the brush parameter, or null.
TControl* bound_control(TControl* section, int id)
{
    // The children are tried in order and the first match is returned. The three control classes
    // are tested by separate casts because the id is read through the concrete type, not through
    // TControl. An id that no child carries gives null, so callers must check before use.
    for (TControl* c : section->children()) {
        if (auto* s = dynamic_cast<s_brush_slider*>(c); s && s->brush_param_id == id)
            return c;
        if (auto* b = dynamic_cast<s_brush_check_box*>(c); b && b->brush_param_id == id)
            return c;
        if (auto* l = dynamic_cast<s_brush_menu_list*>(c); l && l->brush_param_id == id)
            return c;
    }
    return nullptr;
}

std::string bounds_text(const TControl* c)
{
    // The form is "left,top widthxheight", as in "80,3 60x18". A single string lets one comparison
    // cover four numbers and prints them together when it fails.
    return std::to_string(c->left()) + "," + std::to_string(c->top()) + " " + std::to_string(c->width()) + "x" +
           std::to_string(c->height());
}

std::vector<s_group*> groups_of(TControl* section)
{
    // Looks at direct children and keeps their order, which the expected list of group bounds in
    // the first test depends on.
    std::vector<s_group*> out;
    for (TControl* c : section->children())
        if (auto* g = dynamic_cast<s_group*>(c))
            out.push_back(g);
    return out;
}

class SimplePanels : public BrushCtrls {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, then the brush gets its size and is made current. This
        // has to happen before a test body builds a panel, since the first test expects a fresh
        // panel's size slider to read 23 without any refresh.
        BrushCtrls::SetUp();
        a.size = 23;
        use(&a);
    }
    // As a fixture member it is built before the test body runs and outlives the panels, which are
    // locals of the bodies.
    ColorMgr colors;
};

} // namespace

TEST_F(SimplePanels, TheBrushBlockAndThePagesPlaceTheirControlsByTable)
{
    TSimplePanel1B panel;
    struct Place {
        int section;  // -1 the brush block, else the page index
        int id;
        // Written in the form bounds_text gives, so the check is a comparison of text.
        const char* bounds;
    };
    // The rows are a selection. On page 0, slider 4 is at 27 and slider 14 at 87, three steps of
    // 20 further down, and the two sliders between them have no row. The totals after the loop
    // cover the controls not listed here.
    const Place places[] = {
        {-1, 8, "0,3 75x18"},     {-1, 22, "80,3 60x18"},    {-1, 1, "0,25 142x15"},   {-1, 2, "0,46 142x15"},
        {-1, 48, "0,67 142x15"},  {-1, 3, "0,88 142x15"},    {-1, 6, "0,109 77x15"},   {-1, 30, "82,111 60x15"},
        {-1, 16, "0,130 67x15"},  {-1, 34, "72,132 70x15"},  {-1, 45, "0,153 142x15"},
        // "混色": in a group, indented 3; slider 18 sits 22 below 14.
        {0, 15, "3,5 80x18"},     {0, 4, "3,27 135x15"},     {0, 14, "3,87 135x15"},   {0, 18, "3,109 135x15"},
        {0, 52, "3,189 135x15"},
        // "回転"
        {1, 25, "3,5 77x18"},     {1, 31, "3,27 135x15"},    {1, 27, "3,67 135x15"},
        // "筆圧": no group.
        {2, 10, "0,2 80x18"},     {2, 28, "0,24 87x15"},     {2, 29, "0,44 87x15"},
        // "ﾗﾝﾀﾞﾑ"
        {3, 26, "0,2 135x15"},    {3, 24, "0,22 135x15"},    {3, 55, "0,82 135x15"},
        // "他": two groups, then two rows of check boxes.
        {4, 35, "3,5 135x15"},    {4, 36, "3,25 135x15"},    {4, 37, "3,54 135x15"},   {4, 38, "3,74 135x15"},
        {4, 11, "0,100 75x15"},   {4, 23, "80,100 70x15"},   {4, 12, "0,120 75x15"},   {4, 33, "80,120 70x15"},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(std::to_string(p.section) + " id " + std::to_string(p.id));
        TControl* section = p.section < 0 ? static_cast<TControl*>(panel.brush_block) : panel.pages[p.section];
        TControl* c = bound_control(section, p.id);
        // Fatal on purpose: the next line dereferences the control.
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(bounds_text(c), p.bounds);
    }
    // The terms are the brush block followed by pages 0 to 4, 30 sliders in all. The check boxes
    // come from the block and page 4, the menu lists from the block and pages 0, 1 and 2.
    EXPECT_EQ(panel.sliders.size(), 7 + 9 + 3 + 2 + 5 + 4);
    EXPECT_EQ(panel.check_boxes.size(), 2 + 4);
    EXPECT_EQ(panel.menu_lists.size(), 2 + 1 + 1 + 1);
    // The groups' bounds, hidden; the pages' tabs in order.
    std::vector<std::string> groups;
    for (int page : {0, 1, 2, 4})
        for (s_group* g : groups_of(panel.pages[page])) {
            EXPECT_FALSE(g->is_visible());
            // The page index goes in front so that a group on the wrong page fails even if its
            // bounds are right. Page 4 gives two entries, the second starting 4 below the end of
            // the first (45 + 4 = 49).
            groups.push_back(std::to_string(page) + ":" + bounds_text(g));
        }
    EXPECT_EQ(groups, (std::vector<std::string>{"0:0,0 142x209", "1:0,0 142x87", "4:0,0 142x45", "4:0,49 142x45"}));
    ASSERT_EQ(panel.brush_page_ctrl->tabs.size(), 5);
    const char* captions[] = {"混色", "回転", "筆圧", "ﾗﾝﾀﾞﾑ", "他"};
    // Each left edge is the sum of the widths before it: 30 + 30 + 30 = 90, then 90 + 35 = 125.
    // The last tab ends at 141, just inside the 142 wide control.
    const int lefts[] = {0, 30, 60, 90, 125}, widths[] = {30, 30, 30, 35, 16};
    for (int i = 0; i < 5; ++i) {
        const s_page_ctrl::s_tab* t = panel.brush_page_ctrl->tabs.at(i);
        EXPECT_EQ(t->caption, captions[i]);
        EXPECT_EQ(t->left(), lefts[i]);
        EXPECT_EQ(t->width(), widths[i]);
        EXPECT_EQ(t->page, panel.pages[i]);
    }
    EXPECT_EQ(panel.brush_page_ctrl->current_tab, panel.brush_page_ctrl->tabs.at(0));
    EXPECT_TRUE(panel.pages[0]->is_visible());
    EXPECT_FALSE(panel.pages[1]->is_visible());
    // Each control shows the current brush from the start.
    auto* size = dynamic_cast<s_brush_slider*>(bound_control(panel.brush_block, 1));
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->value, 23);
}

TEST_F(SimplePanels, SectionsStackFromTheTopAndFollowTheirVisibility)
{
    {
        // The inner scope matters: the panel has to be destroyed before the checks below that
        // expect no registered panel.
        TSimplePanel1B panel;
        EXPECT_EQ(panel.brush_block->top(), 3);
        // Sections stack without gaps from a top margin of 3, so the block's 3 + 174 gives the
        // page control's top of 177.
        EXPECT_EQ(bounds_text(panel.brush_block), "0,3 142x174");
        EXPECT_EQ(bounds_text(panel.brush_page_ctrl), "0,177 142x230");
        EXPECT_EQ(registered_simple_panel(), &panel);
        // 36208 stands for the colour pages, 36209 for the brush block and 36210 for the brush
        // pages. 36211 names no section and must answer false like an absent one.
        EXPECT_FALSE(is_simple_panel_section_visible(36208)) << "no colour pages";
        EXPECT_TRUE(is_simple_panel_section_visible(36209));
        EXPECT_TRUE(is_simple_panel_section_visible(36210));
        EXPECT_FALSE(is_simple_panel_section_visible(36211));
        // With the block hidden its 174 pixels are given up, and the page control moves from 177
        // to the top margin. The layout is run before the position is read.
        set_simple_panel_section_visible(36209, false);
        panel.layout();
        EXPECT_FALSE(is_simple_panel_section_visible(36209));
        EXPECT_EQ(panel.brush_page_ctrl->top(), 3);
    }
    // No panel: false and nothing.
    EXPECT_EQ(registered_simple_panel(), nullptr);
    // A valid id is used here, so the false answer comes from the missing panel and not from an
    // unknown section.
    EXPECT_FALSE(is_simple_panel_section_visible(36209));
    set_simple_panel_section_visible(36209, false);

    TSimplePanel1 panel;
    // With colour pages on top the stack is 3 + 170 = 173 for the block and 173 + 174 = 347 for
    // the brush pages.
    EXPECT_EQ(bounds_text(panel.color_page_ctrl), "0,3 142x170");
    EXPECT_EQ(panel.brush_block->top(), 173);
    EXPECT_EQ(panel.brush_page_ctrl->top(), 347);
    panel.set_width(200);
    EXPECT_EQ(panel.width(), 200);
    // The panel's height is where the last section ends: 347 + 170.
    EXPECT_EQ(panel.height(), 517);
    EXPECT_EQ(bounds_text(panel.color_page_ctrl), "0,3 200x170");
    // The page control is 170 high after set_width, against 230 in the panel without colour pages.
    // Its tabs take 16 of that, which leaves the page 154.
    EXPECT_EQ(bounds_text(panel.brush_page_ctrl), "0,347 200x170");
    // The current brush page fills the page control under the tabs.
    EXPECT_EQ(bounds_text(panel.pages[0]), "0,16 200x154");
    // Hiding the middle section closes the gap: 347 - 174 = 173.
    set_simple_panel_section_visible(36209, false);
    panel.layout();
    EXPECT_EQ(panel.brush_page_ctrl->top(), 173);
    set_simple_panel_section_visible(36208, false);
    // The width is the same as before, yet the call must still restack the sections and recompute
    // the height. One section is left, so the height is 3 + 170 = 173.
    panel.set_width(200);
    EXPECT_EQ(panel.brush_page_ctrl->top(), 3);
    EXPECT_EQ(panel.height(), 173);
    // The colour pages: "hsv", "hsv s", "rgb", the first shown.
    s_page_ctrl_col* colors = panel.color_pages();
    // The local name colors hides the fixture's colour manager for the rest of this test.
    ASSERT_EQ(colors->tabs.size(), 3);
    EXPECT_EQ(colors->tabs.at(1)->caption, "hsv s");
    EXPECT_EQ(colors->tabs.at(2)->left(), 55);
    EXPECT_EQ(colors->current_tab, colors->tabs.at(0));
    EXPECT_EQ(colors->tabs.at(0)->page, colors->hsv);
    // Widening the page control directly must carry its page along and leave the height at 170.
    colors->set_width(180);
    EXPECT_EQ(colors->width(), 180);
    EXPECT_EQ(colors->height(), 170);
    EXPECT_EQ(colors->hsv->width(), 180);
}

TEST_F(SimplePanels, VisibilityRoundTripsThroughTheThreeKeys)
{
    TSimplePanel1 panel;
    // The new file object holds none of the three keys, so the first load has to fall back on the
    // default for every section.
    c_config_file file(0);
    panel.load_visibility(file);
    for (int id : {36208, 36209, 36210})
        EXPECT_TRUE(panel.section(id)->is_visible()) << "default 1";
    // Hiding just the middle section makes the saved values 1, 0, 1, so a brush block value
    // written under another key would show.
    panel.brush_block->set_visible(false);
    panel.save_visibility(file);
    // The fallback of -1 is neither of the stored values, so a key that was not written cannot
    // pass as 0 or 1.
    EXPECT_EQ(file.get_int("panel1_color_visible", -1), 1);
    EXPECT_EQ(file.get_int("panel1_brush1_visible", -1), 0);
    EXPECT_EQ(file.get_int("panel1_brush2_visible", -1), 1);
    // The exact opposite of what was saved, so all three sections have to change on loading.
    file.set_int("panel1_color_visible", 0);
    file.set_int("panel1_brush1_visible", 1);
    file.set_int("panel1_brush2_visible", 0);
    panel.load_visibility(file);
    EXPECT_FALSE(panel.color_page_ctrl->is_visible());
    EXPECT_TRUE(panel.brush_block->is_visible());
    EXPECT_FALSE(panel.brush_page_ctrl->is_visible());
    // Below visible colour pages the block sits at 173. It reaches 3 only if the layout runs after
    // the new flags are applied.
    EXPECT_EQ(panel.brush_block->top(), 3) << "laid out after loading";
    // A panel without colour pages neither reads nor writes that key.
    TSimplePanel1B plain;
    c_config_file other(0);
    plain.save_visibility(other);
    // The lookup returns null for a key that does not exist, which a stored 0 would not satisfy.
    EXPECT_EQ(other.find("panel1_color_visible"), nullptr);
    EXPECT_NE(other.find("panel1_brush2_visible"), nullptr);
    EXPECT_EQ(registered_simple_panel(), &plain) << "the latest panel";
}

TEST_F(SimplePanels, TheModeListFactoryKnowsFiveIds)
{
    TSimplePanel1B panel;
    // Declared after the panel and therefore destroyed first, taking the created lists with it
    // while the panel still exists.
    TPanel2 parent;
    const int before = panel.menu_lists.size();
    // These five ids are the ones the menu lists carry in the table of the first test. The cast
    // also fails on a null result, so it checks both that a list was made and its class.
    EXPECT_NE(dynamic_cast<s_brush_blend_mode_list*>(panel.create_mode_list(8, &parent)), nullptr);
    EXPECT_NE(dynamic_cast<s_brush_prs_mode_list*>(panel.create_mode_list(10, &parent)), nullptr);
    EXPECT_NE(dynamic_cast<s_brush_mix_mode_list*>(panel.create_mode_list(15, &parent)), nullptr);
    EXPECT_NE(dynamic_cast<s_brush_type_list*>(panel.create_mode_list(22, &parent)), nullptr);
    EXPECT_NE(dynamic_cast<s_brush_rot_mode_list*>(panel.create_mode_list(25, &parent)), nullptr);
    EXPECT_EQ(parent.children().size(), 5u);
    // A created list is recorded twice: as a child of the given parent and in the panel's own
    // list.
    EXPECT_EQ(panel.menu_lists.size(), before + 5);
    // 9 lies between two known ids and 21 just below one, so a range test in place of exact ids
    // would be caught.
    for (int id : {0, 9, 21, 999}) {
        // The factory throws a plain character pointer. Catching it by hand lets the text be
        // compared, and the loop goes on to the next id after a failure.
        try {
            panel.create_mode_list(id, &parent);
            ADD_FAILURE() << id << " made a list";
        } catch (const char* text) {
            EXPECT_STREQ(text, "error");
        }
    }
    // A refused id must not leave a half-made child behind.
    EXPECT_EQ(parent.children().size(), 5u);
    // The parent deletes the lists; the panel's list forgets them first.
    panel.menu_lists.resize(before);
}

TEST_F(SimplePanels, APageTabClickSwapsThePagesOnTheGrab)
{
    TSimplePanel1 panel;
    panel.set_width(200);
    // The hosted height of 517 is what set_width(200) gives with all three sections visible.
    hosted h(panel, 0, 0, 200, 517);
    s_page_ctrl* pages = panel.brush_page_ctrl;
    s_page_ctrl::s_tab* rot = pages->tabs.at(1);
    // The handle belongs to the tab itself, so the point (5, 5) is relative to the tab and not to
    // the panel.
    press(platform::window_widget(rot->window_handle), QPoint(5, 5));
    release(platform::window_widget(rot->window_handle), QPoint(5, 5));
    EXPECT_EQ(pages->current_tab, rot);
    EXPECT_TRUE(panel.pages[1]->is_visible());
    EXPECT_FALSE(panel.pages[0]->is_visible());
    qvtest::settle();
    Mismatches out;
    for (int i = 0; i < 5; ++i) {
        const QImage image =
            platform::window_backing_image(pages->tabs.at(i)->window_handle)->convertToFormat(QImage::Format_RGB32);
        // Each tab is drawn in a window of its own, hence the origin (0, 0) for all of them. Only
        // tab 1, the one clicked, is expected in the current look.
        const Mismatches m = tab_drawing(legacytest::view{image, QPoint(0, 0)}, 0, pages->tabs.at(i)->width(), 16, i == 1);
        out.insert(out.end(), m.begin(), m.end());
    }
    // The streamed part runs only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(out.empty()) << out.front();
}

TEST_F(SimplePanels, HiddenPagesStayHiddenWhenTheirHostShowsLater)
{
    TSimplePanel1 panel;
    panel.set_width(200);
    // The windows are made under a host that is not shown yet, as a dock makes them.
    QWidget host;
    host.resize(220, 540);
    // The order is the point of the test: windows first, show second. Showing a Qt parent also
    // shows its children, except those hidden explicitly, so the hidden state has to reach the
    // widgets and not just the controls' flags.
    panel.create_handle_under(platform::window_of_widget(&host));
    host.show();
    qvtest::settle();
    // Asks the widget rather than the control. Qt reports a widget as visible only when its
    // ancestors are visible too, so this is meaningful after the host is shown.
    const auto shown = [](TControl* c) { return platform::window_widget(c->window_handle)->isVisible(); };
    EXPECT_TRUE(shown(panel.pages[0]));
    for (int i = 1; i < 5; ++i)
        EXPECT_FALSE(shown(panel.pages[i])) << i;
    EXPECT_TRUE(shown(panel.color_pages()->hsv));
    EXPECT_FALSE(shown(panel.color_pages()->hsv_sliders));
    EXPECT_FALSE(shown(panel.color_pages()->rgb));
    // These groups lie on a page that is showing, so their parent does not hide them; they need
    // their own hidden state.
    for (s_group* g : groups_of(panel.pages[0]))
        EXPECT_FALSE(shown(g));
    // Chosen later, a page shows.
    panel.brush_page_ctrl->select_page(panel.brush_page_ctrl->tabs.at(2));
    EXPECT_TRUE(shown(panel.pages[2]));
    EXPECT_FALSE(shown(panel.pages[0]));
    // The host is declared after the panel and is destroyed before it. The panel's window is taken
    // down while the host still exists, and the handle is cleared so that no later code finds a
    // destroyed window in it.
    DestroyWindow(panel.window_handle);
    panel.window_handle = nullptr;
}

TEST(SimplePanelLayout, TwoPanesShareTheWidthByTheRatio)
{
    struct Case {
        bool left, right;
        int left_h, right_h;
        const char* left_bounds;
        const char* right_bounds;
        // The container's height: the larger of the two sides, each being top margin + pane +
        // bottom margin. In the first case the left needs 3 + 40 + 2 = 45 and the right 5 + 30 + 4
        // = 39, so the right pane is stretched to 45 - 5 - 4 = 36. Margins count without panes
        // too, which gives 9 in the last case.
        int h;
    };
    // w 204, ratio 0.5: split 100; margins: left top 3, right top 5, left bottom 2, right bottom 4.
    const Case cases[] = {
        {true, true, 40, 30, "2,3 96x40", "102,5 100x36", 45},
        {true, true, 10, 50, "2,3 96x54", "102,5 100x50", 59},
        {false, true, 0, 50, "", "102,5 100x50", 59},
        {true, false, 40, 0, "2,3 96x40", "", 45},
        {false, false, 0, 0, "", "", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.h);
        TControl container, left, right;
        // Only the height is an input. The position and the width of 10 are placeholders the
        // layout must replace.
        left.set_bounds(0, 0, 10, c.left_h);
        right.set_bounds(0, 0, 10, c.right_h);
        // An absent pane is passed as null. The remaining one keeps its own half: the right pane
        // alone still starts at 102 and is 100 wide.
        layout_two_panes(&container, c.left ? &left : nullptr, c.right ? &right : nullptr, 0.5, 3, 5, 2, 4, 204);
        if (c.left) {
            EXPECT_EQ(bounds_text(&left), c.left_bounds);
        }
        if (c.right) {
            EXPECT_EQ(bounds_text(&right), c.right_bounds);
        }
        EXPECT_EQ(container.width(), 204);
        EXPECT_EQ(container.height(), c.h);
    }
    // The split truncates: (104 - 4) x 0.333 = 33.3.
    TControl box, l, r;
    layout_two_panes(&box, &l, &r, 0.333, 0, 0, 0, 0, 104);
    // With the split at 33, the left pane is 33 - 4 = 29 wide and the right one starts at 33 + 2 =
    // 35.
    EXPECT_EQ(l.width(), 29);
    EXPECT_EQ(r.left(), 35);
    EXPECT_EQ(r.width(), 104 - 33 - 4);
}

TEST(SimplePanelLayout, TopAndLeftSettersKeepTheRest)
{
    TControl c;
    // Four different numbers, so a setter that touches the wrong one shows up in the text.
    c.set_bounds(4, 5, 60, 70);
    c.set_top(9);
    EXPECT_EQ(bounds_text(&c), "4,9 60x70");
    // A negative position is kept as given, and the top of 9 from the previous call must survive.
    c.set_left(-2);
    EXPECT_EQ(bounds_text(&c), "-2,9 60x70");
}
