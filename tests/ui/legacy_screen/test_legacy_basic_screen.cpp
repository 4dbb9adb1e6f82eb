// The basic controls of the first-generation panels as a person uses them, beside the running
// program on a real X11 screen: a list bound to a string setting, a slider and a check box bound
// to settings, a speed button running "new layer" with its icon and one on Undo, a push button,
// a popup button and a page control with three pages.  xdotool clicks and drags; every look is
// checked on a grab of the screen.  Runs under xvfb with the X11 platform.
#include "tests/ui/legacy_screen/legacy_host.h"

#include "foundation/config.h"
#include "tests/ui/legacy/legacy_drawing.h"
#include "toolkit/sgui/canvas.h"
#include "toolkit/sgui/menu.h"
#include "toolkit/sgui/popup_button.h"
#include "toolkit/sgui/simple_controls.h"
#include "ui/legacy/check_box.h"
#include "ui/legacy/param_binding.h"
#include "ui/legacy/param_controls.h"
#include "ui/legacy/qv_button.h"
#include "ui/legacy/page_ctrl.h"
#include "ui/legacy/speed_button.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>

namespace {

using namespace legacytest;
using legacyhost::LegacyHost;
using qvtest::wait_until;

constexpr int WAV_DIR = 30440;         // a string setting
constexpr int BUCKET_OPACITY = 10205;  // 0 to 256, shown 0 to 100
constexpr int WAND_CONTIGUOUS = 10107; // a bool setting
constexpr int NEW_LAYER = 34049;
constexpr int UNDO = 33537;

// A list that keeps its text in a string setting, as the option lists do: a pick writes it,
// the idle pass shows a change made elsewhere.
struct string_setting_list : paint::TParamMenuList {
    std::string* variable() const
    {
        paint::c_s_param* p = paint::g_config ? paint::g_config->find_string_param(param_id) : nullptr;
        return p ? p->variable : nullptr;
    }
    void on_changed() override
    {
        if (std::string* v = variable())
            *v = caption;
    }
    void on_idle() override
    {
        if (std::string* v = variable())
            select_text(*v);
    }
};

// A page of one colour.
struct coloured_page : TPanel {
    explicit coloured_page(int32_t c) : colour(c) {}
    void paint() override
    {
        canvas->brush().set_color(colour);
        canvas->fill_rect(RECT{0, 0, width(), height()});
    }
    int32_t colour;
};

int text_height_of(TControl& c)
{
    c_canvas scope(c.get_canvas());
    return c.get_canvas()->text_height(c.caption);
}

// The icon's pixels as the normal image shows them: the key colour (its top-left) as the face.
QImage icon_as_shown(const QImage& icon)
{
    QImage out = icon.convertToFormat(QImage::Format_RGB32);
    const QRgb key = out.pixel(0, 0) & 0xFFFFFF;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            if ((out.pixel(x, y) & 0xFFFFFF) == key)
                out.setPixel(x, y, button_face());
    return out;
}

bool grab_differs(const QImage& a, const QImage& b, const QRect& box)
{
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return true;
    return false;
}

} // namespace

TEST(LegacyBasicScreen, APersonUsesTheListSliderCheckBoxSpeedButtonsAndPages)
{
    LegacyHost host;
    ASSERT_TRUE(host.ok) << host.failure;
    paint::c_config& config = *paint::g_config;
    std::string& wav_dir = *config.find_string_param(WAV_DIR)->variable;
    int& opacity = *config.find_int_param(BUCKET_OPACITY)->variable;
    bool& contiguous = *config.find_bool_param(WAND_CONTIGUOUS)->variable;
    wav_dir = "wav";
    config.set_param(BUCKET_OPACITY, 128);

    // ---- The column. -------------------------------------------------------------------
    auto list_owned = std::make_unique<string_setting_list>();
    for (const char* text : {"wav", "効果音", "sound"})
        list_owned->add_item(text, static_cast<int>(list_owned->items.size()) + 1);
    bind_menu_list_param(list_owned.get(), WAV_DIR);
    string_setting_list* list = host.add(std::move(list_owned), 150, 20);
    paint::TParamSlider* slider = host.add(std::unique_ptr<paint::TParamSlider>(paint::create_param_slider(nullptr, BUCKET_OPACITY)), 220, 20);
    paint::TParamCheckBox* box =
        host.add(std::unique_ptr<paint::TParamCheckBox>(paint::create_param_check_box(nullptr, WAND_CONTIGUOUS)), 150, 17);
    auto layer_button = std::make_unique<paint::TQVSpeedButton>();
    layer_button->command_id = NEW_LAYER;
    layer_button->load_icon("new_layer.bmp");
    ASSERT_NE(layer_button->image, nullptr);
    paint::TQVSpeedButton* new_layer = host.add(std::move(layer_button), 24, 24);
    auto undo_owned = std::make_unique<paint::TQVSpeedButton>();
    undo_owned->command_id = UNDO;
    paint::TQVSpeedButton* undo = host.add(std::move(undo_owned), 18, 18);
    auto push_owned = std::make_unique<TQVButton>();
    push_owned->caption = "OK";
    TQVButton* push = host.add(std::move(push_owned), 60, 22);
    TPopupButton* popup = host.add(std::make_unique<TPopupButton>(), 16, 20);
    paint::s_page_ctrl* pages = host.add(std::make_unique<paint::s_page_ctrl>(), 200, 80);
    const int32_t page_colours[3] = {0x3050D0, 0x40B040, 0xC06020};  // COLORREF
    std::vector<paint::s_page_ctrl::s_tab*> tabs;
    const char* captions[3] = {"筆", "色", "層"};
    for (int i = 0; i < 3; ++i)
        tabs.push_back(pages->add_page(captions[i], host.keep(std::make_unique<coloured_page>(page_colours[i])),
                                       40 + 10 * i));
    ASSERT_TRUE(host.wait_idle_pass());

    // ---- What binding showed, and the drawing of every control on the screen. ----------
    EXPECT_EQ(list->caption, "wav");
    EXPECT_EQ(slider->value, 128);
    EXPECT_EQ(slider->to_display(slider->maximum), 100);
    EXPECT_EQ(box->caption, config.find_bool_param(WAND_CONTIGUOUS)->name);
    EXPECT_EQ(box->is_checked(), contiguous);
    EXPECT_TRUE(new_layer->is_enabled());
    EXPECT_FALSE(undo->is_enabled()) << "nothing to undo on a fresh picture";
    QImage shot = host.grab_screen();
    host.keep_image(shot, "start");
    auto at = [&](TControl& c) { return view{shot, host.global(c, 0, 0)}; };
    EXPECT_EQ(menu_list_drawing(at(*list), 150, 20, true), Mismatches());
    EXPECT_EQ(check_box_drawing(at(*box), 17, text_height_of(*box), true, box->is_checked()), Mismatches());
    EXPECT_EQ(popup_button_drawing(at(*popup), 16, 20, true), Mismatches());
    {
        Mismatches out;
        bevel(out, at(*push), 60, 22, false);
        bevel(out, at(*undo), 18, 18, false);
        bevel(out, at(*new_layer), 24, 24, false);
        // The icon centred: 16 x 16 at (4, 4), the key colour as the face.
        const QImage icon = icon_as_shown(QImage(QString::fromStdString(host.parts.dir + "/icon/new_layer.bmp")));
        ASSERT_EQ(icon.size(), QSize(16, 16));
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                at(*new_layer).expect(out, 4 + x, 4 + y, icon.pixel(x, y) & 0xFFFFFF, "icon");
        EXPECT_EQ(out, Mismatches());
    }

    // ---- The list: it drops its menu below itself, the current item checked; a pick. ----
    {
        bool seen = false, checked_right = false;
        QPoint menu_at;
        QImage with_menu;
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || seen || !menu->isVisible())
                return;
            seen = true;
            menu_at = menu->geometry().topLeft();
            with_menu = host.grab_screen();
            QAction* pick = nullptr;
            checked_right = true;
            for (QAction* a : menu->actions()) {
                checked_right &= a->isChecked() == (a->text() == "wav");
                if (a->text() == "sound")
                    pick = a;
            }
            if (pick)
                host.xdotool({"mousemove", QString::number(menu->mapToGlobal(menu->actionGeometry(pick).center()).x()),
                              QString::number(menu->mapToGlobal(menu->actionGeometry(pick).center()).y()), "click", "1"});
        });
        poll.start();
        const QImage before = host.grab(*list);
        ASSERT_TRUE(host.click(*list, 30, 10));
        wait_until([&] { return seen && list->caption == "sound"; }, 20000);
        poll.stop();
        ASSERT_TRUE(seen) << "no menu opened";
        host.keep_image(with_menu, "list_menu");
        EXPECT_EQ(menu_at, host.global(*list, 0, 20));
        EXPECT_TRUE(checked_right);
        // The menu shows on the grab under the list.
        EXPECT_TRUE(grab_differs(with_menu, shot, QRect(menu_at + QPoint(5, 5), QSize(20, 10))));
        EXPECT_EQ(list->caption, "sound");
        EXPECT_EQ(wav_dir, "sound");
        EXPECT_TRUE(grab_differs(before, host.grab(*list), QRect(4, 2, 100, 15))) << "the caption did not change";
    }

    // ---- The slider: a drag sets the setting; a held press keeps changes out. ---------
    ASSERT_TRUE(host.press_at(*slider, 20, 10));
    for (int x = 40; x <= 160; x += 20)
        ASSERT_TRUE(host.drag_to(*slider, x, 10));
    ASSERT_TRUE(host.release_at(*slider, 160, 10));
    EXPECT_GT(slider->value, 128);
    EXPECT_EQ(opacity, static_cast<int>(slider->value));
    ASSERT_TRUE(host.press_at(*slider, 60, 10));
    const double held = slider->value;
    EXPECT_EQ(opacity, static_cast<int>(held));
    config.set_param(BUCKET_OPACITY, 200);
    ASSERT_TRUE(host.wait_idle_pass());
    ASSERT_TRUE(host.wait_idle_pass());
    EXPECT_EQ(slider->value, held) << "the setting moved the slider under the held button";
    ASSERT_TRUE(host.release_at(*slider, 60, 10));
    config.set_param(BUCKET_OPACITY, 200);
    ASSERT_TRUE(host.wait_idle_pass());
    EXPECT_EQ(slider->value, 200);

    // ---- The check box: a click writes the setting and draws the mark. ----------------
    const bool was = contiguous;
    ASSERT_TRUE(host.click(*box, 40, 8));
    EXPECT_EQ(contiguous, !was);
    EXPECT_EQ(box->is_checked(), !was);
    shot = host.grab_screen();
    EXPECT_EQ(check_box_drawing(at(*box), 17, text_height_of(*box), true, !was), Mismatches());

    // ---- Undo follows a stroke in the main window within one idle pass. ---------------
    host.road.mouse_stroke(host.road.at(20, 20), host.road.at(120, 90));
    ASSERT_TRUE(host.wait_idle_pass());
    EXPECT_TRUE(undo->is_enabled());
    shot = host.grab_screen();
    {
        Mismatches out;
        bevel(out, at(*undo), 18, 18, false);
        EXPECT_EQ(out, Mismatches());
    }

    // ---- The speed button adds a layer; Ctrl+Z in the main window takes it away. -------
    const int layers = host.road.pic->layer_count();
    const std::size_t rows = host.road.panel_names().size();
    ASSERT_TRUE(host.press_at(*new_layer, 12, 12));
    shot = host.grab_screen();
    {
        Mismatches out;
        bevel(out, at(*new_layer), 24, 24, true);
        EXPECT_EQ(out, Mismatches());
    }
    EXPECT_EQ(host.road.pic->layer_count(), layers) << "ran at the press";
    ASSERT_TRUE(host.release_at(*new_layer, 12, 12));
    EXPECT_EQ(host.road.pic->layer_count(), layers + 1);
    wait_until([&] { return host.road.panel_names().size() == rows + 1; }, 20000);
    EXPECT_EQ(host.road.panel_names().size(), rows + 1);
    host.road.form->activateWindow();
    wait_until([&] { return QApplication::activeWindow() == host.road.form; }, 20000);
    ASSERT_TRUE(host.key("ctrl+z"));
    wait_until([&] { return host.road.pic->layer_count() == layers; }, 20000);
    EXPECT_EQ(host.road.pic->layer_count(), layers);
    wait_until([&] { return host.road.panel_names().size() == rows; }, 20000);
    EXPECT_EQ(host.road.panel_names().size(), rows);

    // ---- The tabs swap the pages. -------------------------------------------------------
    for (int i : {1, 0, 2}) {
        SCOPED_TRACE("tab " + std::to_string(i));
        ASSERT_TRUE(host.click(*tabs[i], 10, 8));
        EXPECT_EQ(pages->current_tab, tabs[i]);
        shot = host.grab_screen();
        const view v = at(*pages);
        EXPECT_EQ(v.at(100, 50), rgb_of(static_cast<uint32_t>(page_colours[i])));
        int x = 0;
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(tab_drawing(v, x, 40 + 10 * k, 16, k == i), Mismatches());
            x += 40 + 10 * k;
        }
        EXPECT_EQ(v.at(190, 5), button_face());
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(tabs[k]->page->is_visible(), k == i);
    }
    host.keep_image(shot, "pages");

    // ---- Settings changed elsewhere (as a key binding or a script writes them) show after
    // one idle pass. --------------------------------------------------------------------
    config.set_param(BUCKET_OPACITY, 33);
    config.set_bool_param(WAND_CONTIGUOUS, was);
    wav_dir = "効果音";
    ASSERT_TRUE(host.wait_idle_pass());
    EXPECT_EQ(slider->value, 33);
    EXPECT_EQ(box->is_checked(), was);
    EXPECT_EQ(list->caption, "効果音");
    EXPECT_EQ(list->value, 2);
    shot = host.grab_screen();
    host.keep_image(shot, "settings");
    EXPECT_EQ(check_box_drawing(at(*box), 17, text_height_of(*box), true, was), Mismatches());
}
