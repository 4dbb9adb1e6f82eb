// Toolkit menus and forms: the native menu built from an item tree, item states, popups whose
// chosen entry runs its click event through the command table, and the form's closing, focus
// check and menu bar.
#include "tests/toolkit/sgui/toolkit_test.h"

#include "platform/menu.h"
#include "tests/support/menu_text.h"
#include "toolkit/sgui/form.h"
#include "toolkit/sgui/menu.h"
#include "toolkit/sgui/simple_controls.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

#include <cstring>
#include <memory>

namespace {

class ToolkitMenus : public qvtest::Toolkit {
protected:
    void TearDown() override
    {
        platform::set_popup_menu_runner(nullptr);
        set_toolkit_popup_owner(nullptr);
        qvtest::Toolkit::TearDown();
    }
};

// Items made for a test, with captions.
struct item_set {
    TMenuItem* make(const char* caption)
    {
        items.push_back(std::make_unique<TMenuItem>());
        items.back()->caption = caption;
        return items.back().get();
    }
    std::vector<std::unique_ptr<TMenuItem>> items;
};

int record_sender(void* log, void* sender)
{
    static_cast<std::vector<TMenuItem*>*>(log)->push_back(static_cast<TMenuItem*>(sender));
    return 1;
}

// Runs the application's loop until it is told to quit, or 300 ms: true when something else
// than the timer quit it.  (QCoreApplication::exec, unlike a local loop, forgets the quit when
// it returns, so later loops of the program still run.)
bool quit_was_asked()
{
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    timer.start(300);
    return QCoreApplication::exec() != 7;
}

} // namespace

TEST_F(ToolkitMenus, AnItemTreeBecomesTheNativeMenu)
{
    item_set s;
    TPopupMenu menu;
    TMenuItem* open = s.make("開く");
    TMenuItem* line = s.make("-");
    TMenuItem* recent = s.make("recent");
    TMenuItem* a = s.make("a.psd");
    TMenuItem* b = s.make("b.psd");
    TMenuItem* quit = s.make("quit");
    menu.root->add(open);
    menu.root->add(recent);
    menu.root->insert(1, line);
    menu.root->add(quit);
    recent->add(a);
    recent->add(b);
    // States set before the menu exists show in it.
    open->set_checked(true);
    b->set_enabled(false);
    EXPECT_EQ(menu.root->index_of(recent), 2);
    EXPECT_EQ(menu.root->index_of(a), -1);

    HMENU h = menu.handle();
    EXPECT_EQ(menu.handle(), h);  // built once
    EXPECT_EQ(qvtest::menu_text(platform::menu_widget(h)), "開く[x] | recent>{a.psd b.psd(-)} quit");
    // The separator carries its item's command id.
    EXPECT_EQ(EnableMenuItem(h, static_cast<UINT>(line->command_id), MF_GRAYED), MF_ENABLED);
    // States follow into the built menu; items added now are not inserted.
    quit->set_enabled(false);
    a->set_checked(true);
    open->set_checked(false);
    menu.root->add(s.make("late"));
    s.make("x")->append_to(h);
    EXPECT_EQ(qvtest::menu_text(platform::menu_widget(h)), "開く | recent>{a.psd[x] b.psd(-)} quit(-) x");
    // Captions are stored only.
    quit->set_caption("end");
    EXPECT_EQ(quit->caption, "end");
    EXPECT_EQ(GetMenuItemCount(h), 5);
}

TEST_F(ToolkitMenus, AnItemWithoutParentOnlyStoresItsStates)
{
    TMenuItem lone;
    lone.set_enabled(false);
    lone.set_checked(true);
    lone.set_visible(false);
    EXPECT_FALSE(lone.item_enabled);
    EXPECT_TRUE(lone.checked);
    EXPECT_FALSE(lone.item_visible);
    EXPECT_EQ(lone.menu_handle, nullptr);
    EXPECT_GE(lone.command_id, TApplication::FIRST_COMMAND_ID);
}

TEST_F(ToolkitMenus, AChosenPopupEntryRunsItsClickEventThroughTheOpenersWindow)
{
    qvtest::probe top;
    qvtest::probe child;
    child.set_parent(&top);
    qvtest::hosted h(top, 0, 0, 80, 60);
    item_set s;
    TPopupMenu menu;
    TMenuItem* first = s.make("first");
    TMenuItem* second = s.make("second");
    menu.root->add(first);
    menu.root->add(second);
    std::vector<TMenuItem*> clicked;
    second->on_click = TEvent(&record_sender, &clicked);
    QPoint at;
    int runs = 0;
    platform::set_popup_menu_runner([&](QMenu& m, const QPoint& p) {
        ++runs;
        at = p;
        return m.actions().value(1);
    });

    // Nothing sets the process-wide owner: a plain popup does not open.
    menu.popup(10, 20);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(clicked.empty());

    // Opened for a control, the menu belongs to its top-level window.
    menu.popup_for(&child, 30, 40);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(at, QPoint(30, 40));
    EXPECT_EQ(toolkit_popup_owner(), top.window_handle);
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0], second);
}

TEST_F(ToolkitMenus, ClosingAsksTheFormAndQuitsOnlyForTheMainWindow)
{
    struct form : TForm {
        bool allow = true;
        int asked = 0;
        void on_close_query(void* sender, bool* can) override
        {
            ++asked;
            EXPECT_EQ(sender, this);
            *can = allow;
        }
    } f;
    f.main_window = true;
    f.allow = false;
    EXPECT_FALSE(f.close());
    EXPECT_EQ(f.asked, 1);
    EXPECT_FALSE(quit_was_asked());
    f.allow = true;
    EXPECT_TRUE(f.can_close());
    EXPECT_FALSE(f.close());
    EXPECT_TRUE(quit_was_asked());
    f.main_window = false;
    EXPECT_FALSE(f.close());
    EXPECT_FALSE(quit_was_asked());
}

TEST_F(ToolkitMenus, TheFocusCheckPassesOnANewForm)
{
    TForm f;
    EXPECT_NO_THROW(f.check_focus());
    f.focus_check_passes = false;
    try {
        f.check_focus();
        ADD_FAILURE() << "no throw";
    } catch (const char* text) {
        EXPECT_STREQ(text, "cannot focus");
    }
    TPanel parent;
    f.set_parent(&parent);
    EXPECT_NO_THROW(f.check_focus());
    f.set_parent(nullptr);
    EXPECT_TRUE(f.is_form());
}

TEST_F(ToolkitMenus, AFormShowsItsMainMenuAsTheBarOfItsWindow)
{
    struct form : TForm {
        std::vector<int> client_heights;
        void on_resize() override { client_heights.push_back(client_height()); }
    } f;
    item_set s;
    auto* main = new TMainMenu;
    TMenuItem* file = s.make("file");
    file->add(s.make("open"));
    main->root->add(file);
    main->root->add(s.make("help"));
    f.set_menu(main);
    EXPECT_EQ(main->owner_form, &f);
    f.set_bounds(20, 20, 240, 160);
    f.show();
    qvtest::settle();
    ASSERT_TRUE(f.has_window());
    EXPECT_EQ(GetMenu(f.window_handle), main->handle());
    EXPECT_EQ(qvtest::menu_text(platform::menu_widget(main->handle())), "file>{open} help");
    const int bar = platform::menu_widget(main->handle())->height();
    EXPECT_EQ(f.client_height(), 160 - bar);
    ASSERT_FALSE(f.client_heights.empty());
    EXPECT_EQ(f.client_heights.back(), 160 - bar);

    // Another menu replaces the bar; the old one belongs to the caller again.
    auto other = std::make_unique<TMainMenu>();
    other->root->add(s.make("only"));
    TMainMenu* old = f.menu;
    f.set_menu(other.get());
    EXPECT_EQ(old->owner_form, nullptr);
    EXPECT_EQ(GetMenu(f.window_handle), other->handle());
    EXPECT_EQ(qvtest::menu_text(platform::menu_widget(other->handle())), "only");
    f.set_menu(nullptr);
    delete old;
    DestroyWindow(f.window_handle);
    f.window_handle = nullptr;
}

TEST_F(ToolkitMenus, ALabelDrawsItsText)
{
    TLabel label;
    label.label_text = "ラベル";
    qvtest::hosted h(label, 0, 0, 80, 20);
    qvtest::settle();
    const QImage& image = *platform::window_backing_image(label.window_handle);
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 96;
    EXPECT_GT(dark, 10);
    TSpeedButton button;
    button.set_kind(3);
    EXPECT_TRUE(TPanel().erase_background);
}
