// The controls a page embeds: the class ids, their parameters and sizes, the brush parameter
// names and the control of each brush parameter; and a page that shows them.
#include "tests/scripting/html_test.h"

#include "scripting/console.h"
#include "scripting/html_view.h"
#include "scripting/web_page.h"
#include "ui/panels/layer_cmd_ctrls.h"
#include "ui/panels/layer_ctrls.h"
#include "ui/panels/layer_prop_ctrls.h"
#include "ui/widgets/controls/bitmap_ctrls.h"
#include "ui/widgets/controls/brush_control_factory.h"
#include "ui/widgets/controls/brush_controls.h"
#include "ui/widgets/controls/brush_set_panel.h"
#include "ui/widgets/controls/color_sliders.h"
#include "ui/widgets/controls/fb_color_ctrl.h"
#include "ui/widgets/controls/hsv_ctrl.h"
#include "ui/widgets/controls/swatch_control.h"

#include <QApplication>
#include <QPushButton>
#include <QWebView>

#include <functional>
#include <map>
#include <set>
#include <vector>
#include <memory>

using namespace paint;
using namespace qvtest;

namespace {

// The factory as the web engine calls it.
class OpenPage : public WebPage {
public:
    using WebPage::createPlugin;
    // Names and values pair up by position. The result is null when the factory builds nothing.
    // Tests may hold the widget in a unique_ptr although it has a parent: a deleted QWidget takes
    // itself off its parent's list of children.
    QWidget* make(const QString& class_id, const QStringList& names = {}, const QStringList& values = {})
    {
        return qobject_cast<QWidget*>(createPlugin(class_id, QUrl(), names, values));
    }
};

// Also true for a class derived from T, and false for a null pointer, so a control that was not
// built fails the check without a crash.
template <typename T>
bool is(QWidget* w)
{
    return dynamic_cast<T*>(w) != nullptr;
}

class EmbeddedControls : public HtmlPanelTest {
protected:
    // The page hands this view to the controls as their parent, which the tests check.
    EmbeddedControls() { page.setView(&view); }
    // Declared before the page, so it is destroyed after the page that points to it.
    QWebView view;
    OpenPage page;
};

TEST_F(EmbeddedControls, EachClassIdBuildsItsControlAndAnyOtherAnEmptyButton)
{
    struct Case {
        const char* class_id;
        // A function instead of a plain type, because some ids share a class and differ only in a
        // number it carries.
        std::function<bool(QWidget*)> built;
    };
    // LayerLockAlpha and LayerGroupPrev build the same class and are told apart by kind 5 and kind
    // 3. BrushControl is asked for without a kind parameter here and falls back to parameter 1.
    const Case cases[] = {
        {"FBColorCtrl", is<CFBColorCtrl>},
        {"HsvCtrl", is<FHsvCtrl>},
        {"RSlider", is<CRSlider>},
        {"GSlider", is<CGSlider>},
        {"BSlider", is<CBSlider>},
        {"HSlider", is<CHSlider>},
        {"SSlider", is<CSSlider>},
        {"VSlider", is<CVSlider>},
        {"SwatchControl", is<QTSwatchControl>},
        {"BrushControl", [](QWidget* w) { return is<CBrushSlider>(w) && static_cast<CBrushSlider*>(w)->param_id == 1; }},
        {"LayerControl", is<LayerCtrls>},
        {"LayerBlendModeControl", is<LayerBlendModeCtrl>},
        {"LayerOpacitySlider", is<LayerOpacitySlider>},
        {"LayerLockAlpha", [](QWidget* w) { return is<LayerPropCheck>(w) && static_cast<LayerPropCheck*>(w)->kind == 5; }},
        {"LayerGroupPrev", [](QWidget* w) { return is<LayerPropCheck>(w) && static_cast<LayerPropCheck*>(w)->kind == 3; }},
        {"LayerCmd", is<CLayerCmdCtrl>},
        {"BrushSet", is<QBrushSetPanel>},
        {"Console", is<Console>},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QWidget> w(page.make(c.class_id));
        EXPECT_TRUE(w && c.built(w.get())) << c.class_id;
        // Rules out the button that stands in for an unknown id.
        EXPECT_FALSE(is<QPushButton>(w.get()) && w->parent() == &view) << c.class_id;
    }
    // Ids must match exactly: another case, an empty text, a part of a name or a trailing space
    // all lead to the button.
    for (const char* other : {"hsvctrl", "", "Slider", "RSlider "}) {
        std::unique_ptr<QWidget> w(page.make(other));
        auto* button = qobject_cast<QPushButton*>(w.get());
        // Stops the test here, as the next lines go through the pointer.
        ASSERT_NE(button, nullptr) << other;
        EXPECT_EQ(button->text(), "");
        EXPECT_EQ(button->parent(), &view);
    }
}

TEST_F(EmbeddedControls, SizeParametersSetTheMinimumSize)
{
    // "size" sets the height: 150 for it and 200 for the width give a minimum of 200 by 150.
    std::unique_ptr<QWidget> hsv(page.make("HsvCtrl", {"size", "width"}, {"150", "200"}));
    EXPECT_EQ(hsv->minimumSize(), QSize(200, 150));
    EXPECT_EQ(hsv->parent(), &view);
    // -1 (or no parameter) keeps what the control set itself; the first of two names counts.
    const QSize own = std::unique_ptr<QWidget>(new CRSlider)->minimumSize();
    // The width of -1 leaves the slider's own minimum, and of the two heights 33 is used and 44
    // ignored.
    std::unique_ptr<QWidget> slider(page.make("RSlider", {"width", "height", "height"}, {"-1", "33", "44"}));
    EXPECT_EQ(slider->minimumSize(), QSize(own.width(), 33));
    // A width that is no number reads as 0.
    std::unique_ptr<QWidget> zero(page.make("GSlider", {"width"}, {"wide"}));
    EXPECT_EQ(zero->minimumWidth(), 0);
}

TEST_F(EmbeddedControls, BrushControlsFollowTheirKind)
{
    // Without size parameters the brush control keeps the 100 by 20 that its factory gives it.
    std::unique_ptr<QWidget> eraser(page.make("BrushControl", {"kind"}, {"syoukyo"}));
    ASSERT_TRUE(is<CBrushSlider>(eraser.get()));
    EXPECT_EQ(static_cast<CBrushSlider*>(eraser.get())->param_id, 51);
    EXPECT_EQ(eraser->minimumSize(), QSize(100, 20));
    // The curve is a different class with a larger minimum, and -1 must not shrink it.
    std::unique_ptr<QWidget> curve(page.make("BrushControl", {"kind", "width"}, {"prs_curve_erase", "-1"}));
    ASSERT_TRUE(is<CBrushSplineCtrl>(curve.get()));
    EXPECT_EQ(static_cast<CBrushSplineCtrl*>(curve.get())->param_id, 205);
    EXPECT_GE(curve->minimumWidth(), 100);
    EXPECT_GE(curve->minimumHeight(), 100);
    // These names are known, with ids 10, 20, 44, 46 and 47, but their parameters have no control.
    // A width is passed as well, so applying sizes has to cope with a null widget.
    for (const char* none : {"prs_mode", "rotate", "hosei_quality", "alpha_jitter", "alpha_opacity"})
        EXPECT_EQ(page.make("BrushControl", {"kind", "width"}, {none, "80"}), nullptr) << none;
    // Case matters: "Size" is not a known name and gets the slider of parameter 1, unlike the
    // names above, which get nothing.
    std::unique_ptr<QWidget> unknown(page.make("BrushControl", {"kind"}, {"Size"}));
    ASSERT_TRUE(is<CBrushSlider>(unknown.get()));
    EXPECT_EQ(static_cast<CBrushSlider*>(unknown.get())->param_id, 1);
}

TEST(BrushParamNames, EveryNameGivesItsIdAndAnyOtherTextTheSize)
{
    struct Case {
        const char* name;
        // The numbers have gaps: 17 and 19, for example, belong to no name.
        int id;
    };
    // clang-format off
    const Case cases[] = {
        {"size", 1}, {"opacity", 2}, {"spacing", 3}, {"mix", 4}, {"supplement", 5}, {"texture", 6},
        {"texture_bitmap", 7}, {"blend_mode", 8}, {"bitmap", 9}, {"prs_mode", 10}, {"anti_alias", 11},
        {"interpolate_bezier", 12}, {"mix_s", 13}, {"supplement_s", 14}, {"mix_mode", 15}, {"correct", 16},
        {"blur_canvas", 18}, {"rotate", 20}, {"texture_effect", 21}, {"type", 22}, {"airbrush", 23},
        {"jitter", 24}, {"rot_mode", 25}, {"random_size", 26}, {"random_rot", 27}, {"min_size", 28},
        {"min_opacity", 29}, {"reverse_texture", 30}, {"const_rot", 31}, {"point_rot", 32},
        {"brush_circle", 33}, {"hosei_type", 34}, {"lattice", 35}, {"lattice_kyutyaku", 36},
        {"water_border_width", 37}, {"water_border_opacity", 38}, {"prs_jitter", 39}, {"prs_lattice", 40},
        {"prs_supplement", 41}, {"prs_spacing", 42}, {"prs_border_width", 43}, {"hosei_quality", 44},
        {"hosei_strength", 45}, {"alpha_jitter", 46}, {"alpha_opacity", 47}, {"ps_opacity", 48},
        {"alpha_mix1", 49}, {"alpha_mix2", 50}, {"syoukyo", 51}, {"mix_layer", 52}, {"jitter_h", 53},
        {"jitter_s", 54}, {"jitter_v", 55}, {"prs_opacity", 98}, {"prs_size", 99}, {"prs_curve_size", 201},
        {"prs_curve_opacity", 202}, {"prs_curve_supplement", 203}, {"prs_curve_supplement_back", 204},
        {"prs_curve_erase", 205},
    };
    // clang-format on
    ASSERT_EQ(sizeof cases / sizeof cases[0], 60u);
    for (const Case& c : cases)
        EXPECT_EQ(brush_param_id(c.name), c.id) << c.name;
    // A wrong case, a trailing space and the mere beginning of a longer name do not match. Since 1
    // is also the id of "size", a caller cannot tell an unknown name from that one.
    for (const char* other : {"", "Size", "size ", "prs_curve", "bt1"})
        EXPECT_EQ(brush_param_id(other), 1) << other;
}

using BrushControlTable = HtmlPanelTest;

// Walks every id from -1 to 300 and expects a control for the listed ones and null for the rest,
// so a new parameter control needs an entry here too.
TEST_F(BrushControlTable, EveryBrushParameterGetsItsControlOrNone)
{
    // 60 and 61 have sliders although no name in the name table leads to them.
    const std::set<int> sliders = {1, 2, 3, 4, 5, 6, 13, 14, 16, 18, 24, 26, 27, 28, 29, 31, 32, 35, 36, 37, 38,
                                   45, 48, 49, 50, 51, 52, 53, 54, 55, 60, 61};
    const std::set<int> checks = {11, 12, 23, 30, 33, 34, 39, 40, 41, 42, 43, 98, 99};
    // Only the class is checked for these, as each one serves a single parameter.
    const std::map<int, std::function<bool(QWidget*)>> others = {
        {7, is<CTextureBitmapCtrl>},     {8, is<CBrushBlendModeCtrl>}, {9, is<CBrushBitmapCtrl>},
        {15, is<CBrushMixModeCtrl>},     {21, is<CBrushTextureEffectCtrl>}, {22, is<CBrushTypeList>},
        {25, is<CBrushRotModeCtrl>},
    };
    for (int id = -1; id <= 300; ++id) {
        std::unique_ptr<QWidget> w(create_brush_control(id));
        if (sliders.count(id)) {
            ASSERT_TRUE(is<CBrushSlider>(w.get())) << id;
            EXPECT_EQ(static_cast<CBrushSlider*>(w.get())->param_id, id);
        } else if (checks.count(id)) {
            ASSERT_TRUE(is<CBrushCheckBox>(w.get())) << id;
            EXPECT_EQ(static_cast<CBrushCheckBox*>(w.get())->param_id, id);
        } else if (others.count(id)) {
            EXPECT_TRUE(others.at(id)(w.get())) << id;
        } else if (id >= 201 && id <= 205) {
            // The five curve ids are 100 by 100, so they skip the 100 by 20 check that closes the
            // loop.
            ASSERT_TRUE(is<CBrushSplineCtrl>(w.get())) << id;
            EXPECT_EQ(static_cast<CBrushSplineCtrl*>(w.get())->param_id, id);
            EXPECT_EQ(w->minimumSize(), QSize(100, 100));
            continue;
        } else {
            // There is no widget to measure, so the loop has to go on before the size check.
            EXPECT_EQ(w, nullptr) << id;
            continue;
        }
        EXPECT_EQ(w->minimumSize(), QSize(100, 20)) << id;
    }
}

// The controls appear in a page as soon as it is shown: the panel view switches the plug-in
// objects on itself.
using PanelPage = HtmlPanelTest;

TEST_F(PanelPage, ShowsItsControlsWithTheirSizes)
{
    // The brush control gets its kind from a nested param element, while the sizes come from the
    // object's own attributes. The third object has an unknown class id and should appear as the
    // empty button.
    write_page("controls.html", "controls",
               "<object type=\"application/x-qt-plugin\" classid=\"RSlider\" width=\"150\" height=\"20\"></object>"
               "<object type=\"application/x-qt-plugin\" classid=\"BrushControl\" width=\"120\" height=\"20\">"
               "<param name=\"kind\" value=\"opacity\"></object>"
               "<object type=\"application/x-qt-plugin\" classid=\"NoSuchControl\" width=\"30\" height=\"20\"></object>");
    HtmlView view(ui_folder() + "/controls.html", nullptr);
    view.resize(300, 200);
    view.show();
    Loads loads(&view);
    ASSERT_TRUE(loads.wait());
    // The controls are waited for separately, since the end of loading alone does not prove that
    // they have been built.
    ASSERT_TRUE(wait_until([&] { return view.findChildren<CRSlider*>().size() == 1; }));
    CRSlider* red = view.findChildren<CRSlider*>().front();
    EXPECT_EQ(red->minimumWidth(), 150);
    const auto brushes = view.findChildren<CBrushSlider*>();
    ASSERT_EQ(brushes.size(), 1);
    // "opacity" is parameter 2; an id of 1 would mean that the kind did not arrive.
    EXPECT_EQ(brushes.front()->param_id, 2);
    EXPECT_EQ(brushes.front()->minimumWidth(), 120);
    // Exactly one button: the unknown object became one, and neither of the other two did.
    EXPECT_EQ(view.findChildren<QPushButton*>().size(), 1);
}

// A view that goes while one of its page's controls has the focus: taking the page down hides
// the control, and the focus must not pass to the view, whose page is half destroyed by then.
TEST_F(PanelPage, AViewClosedWhileAControlHasTheFocusGivesItNoFocus)
{
    write_page("button.html", "button",
               "<object type=\"application/x-qt-plugin\" classid=\"NoSuchControl\" width=\"30\" height=\"20\"></object>");
    // On the heap, because the test deletes it partway through.
    auto* view = new HtmlView(ui_folder() + "/button.html", nullptr);
    view->show();
    Loads loads(view);
    ASSERT_TRUE(loads.wait());
    ASSERT_TRUE(wait_until([&] { return view->findChildren<QPushButton*>().size() == 1; }));
    // A widget gets the keyboard focus only while its window is active.
    QApplication::setActiveWindow(view);
    QPushButton* button = view->findChildren<QPushButton*>().front();
    button->setFocus();
    // The case depends on this: without a focused control, the deletion would have no focus to
    // pass on and the test would pass for nothing.
    ASSERT_TRUE(wait_until([&] { return button->hasFocus(); }));

    // As a filter on the application it sees each event before its receiver does, whichever object
    // that is. It compares addresses only and never goes through the view pointer, so it can run
    // while the view is being destroyed.
    struct FocusWatch : QObject {
        QObject* view = nullptr;
        int focus_in = 0;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            focus_in += o == view && e->type() == QEvent::FocusIn;
            // False lets the event go on, so watching does not change how the focus moves.
            return false;
        }
    } watch;
    watch.view = view;
    // Installed after the button has the focus, so that only focus events caused by the deletion
    // are counted.
    qApp->installEventFilter(&watch);
    delete view;
    qApp->removeEventFilter(&watch);
    EXPECT_EQ(watch.focus_in, 0);
}

} // namespace
