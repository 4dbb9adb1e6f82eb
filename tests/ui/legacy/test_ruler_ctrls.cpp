// The ruler angle control and the ruler list over a real picture and canvas view: which ruler
// kinds enable the angle and the add button (and that the change shows), the presets, the
// names of stored rulers, the row pool, following the active picture, a picture that closes
// while shown, and the layouts.
#include "tests/ui/legacy/legacy_test.h"

#include "foundation/interface_language.h"
#include "foundation/params.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "tests/view/canvas/canvas_test_util.h"
#include "toolkit/sgui/popup_button.h"
#include "ui/legacy/check_box.h"
#include "ui/legacy/param_controls.h"
#include "ui/legacy/ruler_angle_ctrl.h"
#include "ui/legacy/ruler_list.h"
#include "view/ruler_text.h"

#include <QAction>
#include <QMenu>

#include <memory>
#include <string>
#include <vector>

using namespace paint;

namespace {

// Runs the ruler controls against a real picture and view, with the canvas seams standing in for
// the application's active ones. A change of ruler kind reaches the controls through
// app_set_current_ruler, and a change to the picture's RulerSet reaches the list through its
// listener. In the other direction, presets, buttons and titles write to the config, the picture
// and the view, where the tests read the results. The fixture sets the active picture and view
// before a control is built, because the list takes its picture on construction.
constexpr int RULER_ANGLE = 30504;
constexpr int RULER_ANGLE_ON = 30505;

struct Rulers : legacytest::Legacy {
    void SetUp() override
    {
        Legacy::SetUp();
        canvas.seams().active = canvas.picture.pic.get();
        canvas.seams().view = canvas.view.get();
        // Records the kind in prm::ruler_kind, where the tests read which ruler a title made
        // current.
        canvas.seams().on_set_current_ruler = [](int kind) { prm::ruler_kind = kind; };
        // The language is global state, and the expected menu entries and ruler names are
        // Japanese. The old value goes back in TearDown so that other tests aren't affected.
        saved_language = g_interface_language;
        g_interface_language = 1;
        // Comes after the hook is in place, so the recorded kind starts from none as well.
        app_set_current_ruler(RULER_NONE);
    }
    void TearDown() override
    {
        prm::ruler_kind = 0;
        g_interface_language = saved_language;
        Legacy::TearDown();
    }
    RulerSet& rulers() { return canvas.picture.pic->rulers; }
    static std::vector<std::string> names(const TRulerList& list)
    {
        std::vector<std::string> out;
        // A row without a ruler shows up as "(none)" in the comparison instead of crashing the
        // test on a null pointer.
        for (TRulerListItem* row : list.rows())
            out.push_back(row->ruler ? row->ruler->name : "(none)");
        return out;
    }
    static std::vector<int> tops(const TRulerList& list)
    {
        std::vector<int> out;
        for (TRulerListItem* row : list.rows())
            out.push_back(row->virtual_y);
        return out;
    }

    // Declared before the canvas, so the settings are built first and destroyed last.
    legacytest::temp_settings settings;
    qvtest::canvas_fixture canvas;
    unsigned char saved_language = 0;
};

RECT bounds(const TControl* c)
{
    return c->bounds_rect();
}

// RECT is a plain struct with no comparison of its own. The checks wrap this in EXPECT_TRUE, so a
// failure doesn't print the edges.
bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

TEST_F(Rulers, TheAngleFollowsTheRulerKindAndTheChangeShows)
{
    RulerAngleCtrl ctrl;
    legacytest::hosted h(ctrl, 0, 0, 200, 24);
    // The order switches the state on, off, on and off again, so both directions are covered. The
    // preset button stays enabled throughout.
    const struct {
        int kind;
        bool enabled;
    } cases[] = {{RULER_LINE, true}, {RULER_CIRCLE, false}, {RULER_PARALLEL, true},
                 {RULER_CONCENTRIC, false}, {RULER_CONCENTRATED, false}, {RULER_NONE, false}};
    for (const auto& c : cases) {
        app_set_current_ruler(c.kind);
        EXPECT_EQ(ctrl.slider->is_enabled(), c.enabled) << c.kind;
        EXPECT_EQ(ctrl.check_box->is_enabled(), c.enabled) << c.kind;
        EXPECT_TRUE(ctrl.preset_button->is_enabled()) << c.kind;
    }

    // The slider and the box repaint when their state changes.
    const auto shown = [](TControl* c) {
        qvtest::settle();
        const QImage* backing = platform::window_backing_image(c->window_handle);
        return backing ? backing->copy() : QImage();
    };
    app_set_current_ruler(RULER_LINE);
    const QImage slider_on = shown(ctrl.slider), box_on = shown(ctrl.check_box);
    // A null image would differ from any drawn one and let the comparison below pass without
    // proving a repaint.
    ASSERT_FALSE(slider_on.isNull());
    app_set_current_ruler(RULER_CIRCLE);
    EXPECT_NE(shown(ctrl.slider), slider_on);
    EXPECT_NE(shown(ctrl.check_box), box_on);
}

TEST_F(Rulers, ThePresetsSetTheAngleFixItAndShowTheRulers)
{
    RulerAngleCtrl ctrl;
    ctrl.set_bounds(0, 0, 200, 24);
    // At width 200 the box takes 15 pixels at the left, the preset button 14 at the right (186 to
    // 200), and the slider the 171 between them. The button is 16 high and sits at the bottom,
    // from 8 to 24.
    EXPECT_TRUE(bounds(ctrl.check_box) == (RECT{0, 0, 15, 23}));
    EXPECT_TRUE(bounds(ctrl.slider) == (RECT{15, 0, 186, 24}));
    EXPECT_TRUE(bounds(ctrl.preset_button) == (RECT{186, 8, 200, 24}));

    *g_config->find_bool_param(RULER_ANGLE_ON)->variable = false;
    canvas.picture.pic->rulers_shown = false;
    std::string entries;
    // Takes the place of the interactive menu: it notes the entries, a submenu as its number of
    // actions in brackets, and returns the action to be treated as chosen. Null means that nothing
    // was chosen.
    platform::set_popup_menu_runner([&](QMenu& m, const QPoint&) -> QAction* {
        for (QAction* a : m.actions())
            entries += (a->menu() ? "[" + std::to_string(a->menu()->actions().size()) + "]" : a->text().toStdString()) + " ";
        for (QAction* a : m.actions())
            if (a->text() == QString::fromUtf8("90(垂直)"))
                return a;
        return nullptr;
    });
    legacytest::hosted h(ctrl, 0, 0, 200, 24);
    ctrl.preset_button->on_left_down(3, 3, 1);
    qvtest::settle();

    EXPECT_EQ(entries, "0(水平) 90(垂直) [12] ");
    // One pick has to reach the slider, the config values, the check box and the picture, so each
    // is checked separately.
    EXPECT_EQ(ctrl.slider->value, 90);
    EXPECT_EQ(*g_config->find_double_param(RULER_ANGLE)->variable, 90);
    EXPECT_TRUE(ctrl.check_box->is_checked());
    EXPECT_TRUE(*g_config->find_bool_param(RULER_ANGLE_ON)->variable);
    EXPECT_TRUE(canvas.picture.pic->rulers_shown);
}

TEST_F(Rulers, TheAddButtonStoresTheCurrentRulerUnderTheKindsNextName)
{
    // Of the kinds 0 to 9 only 2, 3 and 9 can be stored.
    for (int kind = 0; kind <= 9; ++kind)
        EXPECT_EQ(ruler_kind_is_storable(kind), kind == 2 || kind == 3 || kind == 9) << kind;

    TRulerList list;
    TRulerListAddButton add;
    add.list = &list;
    app_set_current_ruler(RULER_LINE);
    EXPECT_FALSE(add.is_enabled());
    // A disabled button stores nothing.
    add.on_click();
    EXPECT_EQ(rulers().count(), 0);

    app_set_current_ruler(RULER_CONCENTRIC);
    EXPECT_TRUE(add.is_enabled());
    // The same ruler is stored twice on purpose: equal values are not merged, and the number in
    // the name goes up from 1 to 2.
    add.on_click();
    add.on_click();
    EXPECT_EQ(names(list), (std::vector<std::string>{"同心円1", "同心円2"}));
    EXPECT_EQ(rulers().get_ruler(0)->value, ruler_to_string(canvas.view.get()));
    EXPECT_EQ(tops(list), (std::vector<int>{0, 20}));

    // Without a list or picture nothing happens.
    TRulerListAddButton loose;
    // The current kind is still a storable one, so it is the missing list, and then the missing
    // picture, that stops the click.
    loose.on_click();
    list.set_picture(nullptr);
    add.on_click();
    EXPECT_EQ(rulers().count(), 2);
}

TEST_F(Rulers, RemovedRowsArePooledAndReusedAndATitleAppliesItsRuler)
{
    // Added before the list exists, unlike the next two, so both the first reading and the later
    // notifications are covered.
    rulers().add(new RulerData("a", "9,1000,500"));
    TRulerList list;
    rulers().add(new RulerData("b", "3,200,300"));
    rulers().add(new RulerData("c", "9,10,20"));
    ASSERT_EQ(names(list), (std::vector<std::string>{"a", "b", "c"}));

    TRulerListItem* middle = list.rows()[1];
    // The row leaves rows() but is not deleted, so this pointer stays valid. It loses its ruler,
    // and the row below moves up from 40 to 20.
    middle->remove_button->on_click();
    EXPECT_EQ(names(list), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(tops(list), (std::vector<int>{0, 20}));
    EXPECT_EQ(rulers().count(), 2);
    ASSERT_EQ(list.pool.size(), 1);
    EXPECT_EQ(middle->ruler, nullptr);

    rulers().add(new RulerData("d", "3,1,2"));
    // The very same object comes back, now at the end, since rows follow the order of the rulers
    // and not their old places.
    EXPECT_EQ(list.rows().back(), middle);
    EXPECT_EQ(list.pool.size(), 0);
    EXPECT_EQ(names(list), (std::vector<std::string>{"a", "c", "d"}));
    EXPECT_EQ(tops(list), (std::vector<int>{0, 20, 40}));

    // A press on a title makes its ruler current on the active view.
    app_set_current_ruler(RULER_LINE);
    list.rows()[0]->title->on_left_down(5, 5, 1);
    EXPECT_EQ(prm::ruler_kind, RULER_CONCENTRIC);
    EXPECT_EQ(ruler_to_string(canvas.view.get()), "9,1000,500");
    // Without an active view nothing changes.
    canvas.seams().view = nullptr;
    list.rows()[1]->title->on_left_down(5, 5, 1);
    EXPECT_EQ(prm::ruler_kind, RULER_CONCENTRIC);

    // The row layout.
    TRulerListItem* row = list.rows()[0];
    // The title gets the width less 20. The button is 14 by 14 with a margin of 3 in the square
    // that is left: 150 - 17 = 133 to 147.
    row->set_bounds(0, 0, 150, 20);
    EXPECT_TRUE(bounds(row->title) == (RECT{0, 0, 130, 20}));
    EXPECT_TRUE(bounds(row->remove_button) == (RECT{133, 3, 147, 17}));
}

TEST_F(Rulers, TheListFollowsTheActivePictureAndLetsAClosingPictureGo)
{
    rulers().add(new RulerData("a", "9,1,1"));
    rulers().add(new RulerData("b", "9,2,2"));
    TRulerList list;
    ASSERT_EQ(names(list), (std::vector<std::string>{"a", "b"}));

    auto other = std::make_unique<Pic>(&canvas.seams().tiles, 64, 64);
    other->rulers.add(new RulerData("x", "3,5,5"));
    // Two rows were shown and the new picture needs one, so one is reused and the other goes to
    // the pool.
    list.listener.on_active_picture_changed(other.get());
    EXPECT_EQ(names(list), (std::vector<std::string>{"x"}));
    EXPECT_EQ(list.pool.size(), 1);
    // The first picture's set no longer reaches the list.
    EXPECT_EQ(rulers().listeners.size(), 0);
    rulers().add(new RulerData("c", "9,3,3"));
    EXPECT_EQ(names(list), (std::vector<std::string>{"x"}));

    // The shown picture closes: its rows go to the pool, and nothing reaches it afterwards.
    other.reset();
    EXPECT_EQ(list.picture(), nullptr);
    EXPECT_TRUE(list.rows().empty());
    EXPECT_EQ(list.pool.size(), 2);
    TRulerListAddButton add;
    add.list = &list;
    // A storable kind, so the button isn't held back by being disabled and the click really meets
    // a list without a picture.
    app_set_current_ruler(RULER_CONCENTRIC);
    add.on_click();
    EXPECT_TRUE(list.rows().empty());

    // The set is read afresh, so "c", added while the list showed another picture, appears now.
    list.set_picture(canvas.picture.pic.get());
    EXPECT_EQ(names(list), (std::vector<std::string>{"a", "b", "c"}));
}
