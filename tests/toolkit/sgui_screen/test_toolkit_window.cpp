// A toolkit window as a person meets it on a real X11 screen: a form with a menu bar, a scroll
// box of 40 labelled panels, a linear and an exponential slider bound to parameters and a
// preset button.  xdotool clicks and drags; the screen grabs (kept under "artifacts" beside the
// program) show what moved.  Runs under xvfb with the X11 platform.
#include "tests/toolkit/sgui/toolkit_test.h"

#include "foundation/config.h"
#include "platform/key_filter.h"
#include "platform/menu.h"
#include "tests/support/event_wait.h"
#include "tests/support/screen_wait.h"
#include "toolkit/sgui/form.h"
#include "toolkit/sgui/menu.h"
#include "toolkit/sgui/popup_button.h"
#include "toolkit/sgui/scroll_box.h"
#include "toolkit/sgui/simple_controls.h"
#include "toolkit/sgui/slider.h"

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cstdlib>
#include <memory>

namespace {

using qvtest::wait_until;

constexpr int ITEMS = 40;
constexpr int ITEM_PITCH = 30;
constexpr int PARAM_LINEAR = 90101;
constexpr int PARAM_EXP = 90102;

QRgb item_colour(int i)
{
    return qRgb(40 + 5 * i, 220 - 4 * i, 90 + 3 * i);
}

// A panel of the scroll box: its own colour and a label.
struct panel : sgui::TWinControl2 {
    explicit panel(int i) : index(i)
    {
        virtual_x = 0;
        virtual_y = i * ITEM_PITCH;
        virtual_width = 170;
        virtual_height = ITEM_PITCH - 2;
        label.label_text = "項目 " + std::to_string(i);
        label.set_bounds(4, 4, 60, 18);
        label.set_parent(this);
    }
    void paint() override
    {
        const QRgb c = item_colour(index);
        canvas->brush().set_color(static_cast<int32_t>(RGB(qRed(c), qGreen(c), qBlue(c))));
        canvas->fill_rect(local_rect());
    }
    int index;
    TLabel label;
};

struct list_box : TQVScrollBox {
    list_box()
    {
        vertical_only = true;
        for (int i = 0; i < ITEMS; ++i) {
            panels.push_back(std::make_unique<panel>(i));
            panels.back()->set_parent(body);
            items.push_back(panels.back().get());
        }
    }
    ~list_box() override
    {
        for (auto& p : panels)
            body->remove_child(p.get());
    }
    std::vector<std::unique_ptr<panel>> panels;
};

QImage screen_now()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// The screen once it holds still.
QImage grab_screen()
{
    return qvtest::settled(screen_now);
}

void keep(const QImage& image, const char* name)
{
    const QString folder = QCoreApplication::applicationDirPath() + "/artifacts";
    QDir().mkpath(folder);
    image.save(folder + "/toolkit_window_" + name + (QV_GRAY ? "_gray.png" : "_color.png"));
}

// Runs xdotool and waits for it; the events it makes reach the program afterwards, so the caller
// waits for what they do.
void xdotool(const QStringList& args)
{
    QProcess p;
    p.start("xdotool", args);
    ASSERT_TRUE(p.waitForFinished(20000)) << args.join(' ').toStdString();
    EXPECT_EQ(p.exitCode(), 0) << args.join(' ').toStdString();
}

QPoint global(TControl& c, int x, int y)
{
    POINT p{x, y};
    ClientToScreen(c.window_handle, &p);
    return QPoint(p.x, p.y);
}

QStringList at(QPoint p)
{
    return {"mousemove", QString::number(p.x()), QString::number(p.y())};
}

// The index of the panel whose colour the pixel has, -1 for none.
int panel_at(const QImage& shot, QPoint p)
{
    const QRgb c = shot.pixel(p) & 0xFFFFFF;
    for (int i = 0; i < ITEMS; ++i)
        if ((item_colour(i) & 0xFFFFFF) == c)
            return i;
    return -1;
}

// Pixels of the screen that differ from the control's backing image.
int differences(const QImage& shot, TControl& c)
{
    const QImage& backing = *platform::window_backing_image(c.window_handle);
    const QPoint o = global(c, 0, 0);
    int n = 0;
    for (int y = 0; y < backing.height(); ++y)
        for (int x = 0; x < backing.width(); ++x)
            n += (shot.pixel(o.x() + x, o.y() + y) & 0xFFFFFF) != (backing.pixel(x, y) & 0xFFFFFF);
    return n;
}

// The darkest grey level in a row band of the image.
int darkest(const QImage& image, const QRect& r)
{
    int d = 255;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            d = std::min(d, qGray(image.pixel(x, y)));
    return d;
}

int record(void* log, void* sender)
{
    static_cast<std::vector<std::string>*>(log)->push_back(static_cast<TMenuItem*>(sender)->caption);
    return 1;
}

} // namespace

TEST(ToolkitWindow, APersonUsesTheScrollBoxSlidersAndMenus)
{
    if (QGuiApplication::platformName() != "xcb")
        qvtest::gui_app();
    ASSERT_EQ(QGuiApplication::platformName(), QString("xcb")) << "run under xvfb with QT_QPA_PLATFORM=xcb";
    ASSERT_EQ(std::system("command -v xdotool > /dev/null"), 0) << "xdotool is needed";
    sgui_init(nullptr);
    platform::install_key_filter();

    double linear_param = -1, exp_param = -1;
    {
        qvtest::temp_settings settings;
        settings.config->add_double_param(PARAM_LINEAR, "test_linear", 0, 100, 0, linear_param);
        settings.config->add_double_param(PARAM_EXP, "test_exp", 0, 500, 0, exp_param);

        // The menu bar: a file menu with a checked, a greyed and a plain entry, and help.
        std::vector<std::string> ran;
        TMenuItem file, checked, greyed, line, run, help;
        file.caption = "ファイル";
        checked.caption = "チェック";
        greyed.caption = "灰色";
        line.caption = "-";
        run.caption = "実行";
        help.caption = "help";
        for (TMenuItem* i : {&checked, &greyed, &line, &run})
            file.add(i);
        run.on_click = TEvent(&record, &ran);
        help.on_click = TEvent(&record, &ran);
        checked.set_checked(true);
        greyed.set_enabled(false);
        auto* main_menu = new TMainMenu;
        main_menu->root->add(&file);
        main_menu->root->add(&help);

        TForm form;
        form.set_menu(main_menu);
        form.set_bounds(0, 0, 520, 300);
        list_box box;
        box.set_bounds(10, 10, 220, 200);
        box.set_parent(&form);
        TQVSlider linear;
        linear.caption = "濃度";
        linear.param_id = PARAM_LINEAR;
        linear.set_bounds(250, 10, 210, 20);
        linear.set_parent(&form);
        TQVSlider2 size;
        size.caption = "サイズ";
        size.param_id = PARAM_EXP;
        size.set_range(1, 500);
        size.set_bounds(250, 50, 210, 20);
        size.set_parent(&form);
        TSliderPopupButton presets;
        presets.add_item("10", 10);
        presets.add_item("50", 50);
        presets.add_sub_item("25", 25);
        presets.set_bounds(470, 10, 20, 20);
        presets.set_parent(&form);
        int preset_events = 0;
        presets.on_change = TEvent(
            [](void* n, void*) {
                ++*static_cast<int*>(n);
                return 0;
            },
            &preset_events);

        form.show();
        QWidget* top = platform::window_widget(form.window_handle);
        ASSERT_NE(top, nullptr);
        top->activateWindow();
        wait_until([&] { return top->windowHandle() && top->windowHandle()->isExposed(); }, 20000);
        ASSERT_NE(GetMenu(form.window_handle), nullptr);
        const QImage first = grab_screen();
        keep(first, "0_start");

        // The scroll box: three clicks on the forward button move the panels up by 60 pixels.
        const QPoint probe = global(*box.body, 150, 5);
        EXPECT_EQ(panel_at(first, probe), 0);
        TQVScrollButton& forward = *box.vertical_bar->forward_button;
        for (int i = 0; i < 3; ++i)
            xdotool(at(global(forward, 7, 7)) << "click" << "1");
        wait_until([&] { return box.offset_y == 60; }, 20000);
        EXPECT_EQ(box.offset_y, 60);
        const QImage stepped = grab_screen();
        keep(stepped, "1_three_steps");
        EXPECT_EQ(panel_at(stepped, probe), 2);                      // panel 2 starts at 60
        EXPECT_EQ(panel_at(stepped, probe + QPoint(0, 28)), 3);      // and panel 3 at 90
        // Buttons, thumb and bar on the screen are what they painted: arrows and edges.
        EXPECT_EQ(differences(stepped, forward), 0);
        EXPECT_EQ(differences(stepped, *box.vertical_bar->backward_button), 0);
        EXPECT_EQ(differences(stepped, *box.vertical_bar->thumb), 0);
        EXPECT_EQ(qGray(stepped.pixel(global(forward, 7, 6))), 0);  // the arrow's middle

        // Dragging the thumb 40 pixels down scrolls by 40 x range / track.
        TQVScrollThumb& thumb = *box.vertical_bar->thumb;
        const QPoint grip = global(thumb, 7, thumb.height() / 2);
        xdotool(at(grip) << "mousedown" << "1" << "mousemove" << QString::number(grip.x())
                         << QString::number(grip.y() + 20) << "mousemove" << QString::number(grip.x())
                         << QString::number(grip.y() + 40) << "mouseup" << "1");
        const int track = box.vertical_bar->forward_button->top() - box.vertical_bar->backward_button->bottom() - 5;
        const int expected = 60 + 40 * box.content_height / track;
        wait_until([&] { return box.offset_y == expected; }, 20000);
        EXPECT_EQ(box.offset_y, expected);
        const QImage dragged = grab_screen();
        keep(dragged, "2_thumb_dragged");
        // Ten pixels into the first panel that starts inside the body.
        const int next_panel = expected / ITEM_PITCH + 1;
        EXPECT_EQ(panel_at(dragged, global(*box.body, 150, next_panel * ITEM_PITCH + 10 - expected)), next_panel);

        // The linear slider: a plain drag from 50 to 150 (value 70), then a Shift drag of 80
        // pixels that moves as far as a plain drag of 10.
        const QImage before_slide = grab_screen();
        const QPoint s0 = global(linear, 55, 15);
        xdotool(at(s0) << "mousedown" << "1" << "mousemove" << QString::number(s0.x() + 100)
                       << QString::number(s0.y()) << "mouseup" << "1");
        wait_until([&] { return linear.value == linear.value_from_x(155) && linear_param == linear.value; }, 20000);
        EXPECT_DOUBLE_EQ(linear.value, linear.value_from_x(155));
        EXPECT_DOUBLE_EQ(linear_param, linear.value);
        const QImage slid = grab_screen();
        keep(slid, "3_slider_dragged");
        EXPECT_EQ(differences(slid, linear), 0);
        const QRect number_area(global(linear, 150, 0), QSize(60, 10));
        EXPECT_NE(before_slide.copy(number_area), slid.copy(number_area));
        const double plain_value = linear.value;
        xdotool(QStringList{"keydown", "shift"} << at(global(linear, 155, 15)) << "mousedown" << "1" << "mousemove"
                                               << QString::number(s0.x() + 180) << QString::number(s0.y()) << "mouseup"
                                               << "1" << "keyup" << "shift");
        wait_until([&] { return linear.value == linear.value_from_x(165) && linear_param == linear.value; }, 20000);
        EXPECT_DOUBLE_EQ(linear.value, linear.value_from_x(165));
        EXPECT_GT(linear.value, plain_value);
        EXPECT_DOUBLE_EQ(linear_param, linear.value);
        keep(grab_screen(), "4_shift_drag");

        // The exponential slider: its middle stands for a small value.
        xdotool(at(global(size, 105, 15)) << "click" << "1");
        wait_until([&] { return size.value == size.value_from_x(105) && exp_param == size.value; }, 20000);
        EXPECT_DOUBLE_EQ(size.value, size.value_from_x(105));
        EXPECT_LT(size.value, 100);
        EXPECT_DOUBLE_EQ(exp_param, size.value);

        // A right click starts typed entry; the typed keys reach the slider through its key
        // handler.
        xdotool(at(global(linear, 100, 10)) << "click" << "3");
        wait_until([&] { return linear.mode == TQVSlider::MODE_ENTRY; }, 20000);
        EXPECT_EQ(linear.mode, TQVSlider::MODE_ENTRY);
        for (int vk : {int('4'), int('2')})
            linear.entry_key(vk);
        const QImage typing = grab_screen();
        keep(typing, "5_typing");
        EXPECT_EQ(differences(typing, linear), 0);
        linear.entry_key(0x0D);
        EXPECT_DOUBLE_EQ(linear.value, 42);
        EXPECT_DOUBLE_EQ(linear_param, 42);

        // The menu bar's menu: a check mark and a greyed entry; choosing an entry runs its command.
        auto* bar = qobject_cast<QMenuBar*>(platform::menu_widget(main_menu->handle()));
        ASSERT_NE(bar, nullptr);
        QAction* file_title = bar->actions().value(0);
        ASSERT_NE(file_title, nullptr);
        xdotool(at(bar->mapToGlobal(bar->actionGeometry(file_title).center())) << "click" << "1");
        QMenu* open = file_title->menu();
        wait_until([&] { return open->isVisible(); }, 20000);
        ASSERT_TRUE(open->isVisible());
        const QImage menu_shot = grab_screen();
        keep(menu_shot, "6_menu_bar_menu");
        const QList<QAction*> entries = open->actions();
        ASSERT_EQ(entries.size(), 4);
        EXPECT_TRUE(entries[0]->isChecked());
        EXPECT_FALSE(entries[1]->isEnabled());
        EXPECT_TRUE(entries[2]->isSeparator());
        auto row = [&](int i) { return QRect(open->mapToGlobal(open->actionGeometry(entries[i]).topLeft()),
                                             open->actionGeometry(entries[i]).size()); };
        // The check mark sits left of the text, where the plain entry has none.
        const QRect check_column(0, 0, 22, 1000);
        auto left_part = [&](int i) { return row(i) & check_column.translated(row(i).topLeft()); };
        EXPECT_LT(darkest(menu_shot, left_part(0)), darkest(menu_shot, left_part(3)) - 60);
        // The greyed entry's text is lighter than the plain entry's.
        EXPECT_GT(darkest(menu_shot, row(1)), darkest(menu_shot, row(3)) + 40);
        xdotool(at(row(3).center()) << "click" << "1");
        wait_until([&] { return !ran.empty(); }, 20000);
        EXPECT_EQ(ran, (std::vector<std::string>{"実行"}));

        // The preset button's menu opens beside it; the chosen entry becomes its caption.
        QTimer chooser;
        bool chosen = false;
        int shown_ticks = 0;
        QObject::connect(&chooser, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // Chosen once the menu has been on the screen for a few ticks (painted).
            if (!menu || chosen || !menu->isVisible() || ++shown_ticks < 4)
                return;
            chosen = true;
            keep(screen_now(), "7_preset_menu");
            QAction* fifty = menu->actions().value(1);
            const QPoint p = menu->mapToGlobal(menu->actionGeometry(fifty).center());
            QProcess::startDetached("xdotool", at(p) << "click" << "1");
        });
        chooser.start(100);
        xdotool(at(global(presets, 10, 10)) << "click" << "1");
        wait_until([&] { return preset_events > 0; }, 20000);
        chooser.stop();
        EXPECT_TRUE(chosen);
        EXPECT_EQ(presets.caption, "50");
        EXPECT_EQ(preset_events, 1);
        keep(grab_screen(), "8_after_preset");

        DestroyWindow(form.window_handle);
        form.window_handle = nullptr;
    }
    sgui_shutdown();
}
