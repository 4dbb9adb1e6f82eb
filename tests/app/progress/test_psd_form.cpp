// The progress window of PSD reading and writing.
#include "app/progress/psd_form.h"
#include "foundation/config.h"
#include "foundation/config_file.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

void ensure_qt_app()
{
    // QApplication keeps a reference to argc and uses argv for its whole life, so all of these are
    // static. The object is made on the first call, reused by later ones and not deleted.
    static int argc = 1;
    static char name[] = "test_psd_form";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

} // namespace

TEST(PsdForm, OwnerShowsAndRemovesTheWindow)
{
    ensure_qt_app();
    EXPECT_EQ(paint::psd_form_window(), nullptr);
    {
        paint::PsdForm owner;
        CPsdForm* w = paint::psd_form_window();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->size(), QSize(230, 60));
        EXPECT_EQ(w->label()->geometry(), QRect(10, 10, 200, 20));
        EXPECT_EQ(w->bar()->geometry(), QRect(10, 34, 200, 20));

        // The string handed over here does not become a caption: the window title checked at the
        // end is still empty.
        psd_form_discard_string(&owner, "caption");
        psd_form_set_value(&owner, 0);
        psd_form_set_minimum(&owner, 0);
        psd_form_set_maximum(&owner, 3);
        // The literal is split before the 1 because a hex escape takes every hex digit that
        // follows: \xbc1 would be read as one escape.
        psd_form_set_text(&owner, "\xe3\x83\xac\xe3\x82\xa4\xe3\x83\xa4\xe3\x83\xbc" "1");  // レイヤー1
        // Each pass reads the value back and adds one, so it goes 0, 1, 2, 3 and ends at the
        // maximum of 3.
        for (int i = 0; i < 3; ++i) {
            psd_form_refresh(&owner);
            psd_form_set_value(&owner, psd_form_value(&owner) + 1);
            psd_hook_empty(&owner);
        }
        psd_hook_empty2(&owner);
        EXPECT_EQ(psd_form_value(&owner), 3);
        EXPECT_EQ(w->bar()->maximum(), 3);
        EXPECT_EQ(w->label()->text(), QString::fromUtf8("レイヤー1"));
        EXPECT_EQ(psd_default_name(&owner), "");
        EXPECT_EQ(w->windowTitle(), QString());
    }
    EXPECT_EQ(paint::psd_form_window(), nullptr);
    EXPECT_EQ(psd_form_value(nullptr), 0);
}

TEST(PsdForm, StepsWithoutAWindowDoNothing)
{
    ensure_qt_app();
    std::vector<std::string> seen;
    // The observer holds a reference to seen, so it has to be taken out before seen goes out of
    // scope.
    paint::set_psd_form_observer([&](const std::string& what, int, const std::string&) { seen.push_back(what); });
    psd_form_set_value(nullptr, 5);
    psd_form_set_maximum(nullptr, 5);
    psd_form_set_text(nullptr, "x");
    EXPECT_EQ(psd_form_value(nullptr), 0);
    EXPECT_TRUE(seen.empty());

    // With a window the observer sees every step in order.
    {
        paint::PsdForm owner;
        psd_form_set_maximum(&owner, 2);
        psd_form_set_value(&owner, 1);
        psd_form_set_text(&owner, "a");
    }
    paint::set_psd_form_observer(nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"maximum", "value", "text"}));
}

TEST(PsdForm, IsTheFileFormatsProgressOnceInstalled)
{
    ensure_qt_app();
    // Kept so that the last line can put the earlier progress back for the tests that follow.
    paint::psd_progress* before = paint::installed_psd_progress();
    paint::install_psd_form_progress();
    paint::psd_progress* installed = paint::installed_psd_progress();
    ASSERT_NE(dynamic_cast<paint::c_psd_form_progress*>(installed), nullptr);
    std::vector<std::string> seen;
    paint::set_psd_form_observer([&](const std::string& what, int value, const std::string& text) {
        seen.push_back(what + " " + (what == "text" ? text : std::to_string(value)));
    });
    {
        // What a reader does: the window lives as long as its scope and follows every step.
        paint::psd_progress_scope run("psd");
        CPsdForm* w = paint::psd_form_window();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        // Starting a count of 2 makes three steps: value 0, minimum 0 and maximum 2, in that
        // order.
        run.start_count(2);
        run.set_text("a");
        run.step();
        EXPECT_EQ(run.value(), 1);
        EXPECT_EQ(w->bar()->value(), 1);
        EXPECT_EQ(w->bar()->maximum(), 2);
        EXPECT_EQ(w->label()->text(), QString("a"));
    }
    EXPECT_EQ(paint::psd_form_window(), nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"value 0", "minimum 0", "maximum 2", "text a", "value 1"}));
    paint::set_psd_form_observer(nullptr);
    paint::set_psd_progress(before);
}

TEST(PsdForm, KeepsItsPlacementInTheLayoutSettings)
{
    ensure_qt_app();
    // Settings of their own, in a folder of the test's.
    char pattern[] = "/tmp/qv-psd-form-XXXXXX";
    // mkdtemp writes the folder's name over the X's, so the pattern is a writable array and not a
    // literal.
    const std::string dir = mkdtemp(pattern);
    std::string program_dir = dir;
    // The settings take the folder with backslashes; dir keeps the slashes for the rm at the end.
    for (char& c : program_dir)
        if (c == '/')
            c = '\\';
    {
        paint::c_config config(program_dir);
        config.load();
        paint::c_config* saved = paint::g_config;
        // The form is handed no settings, so the global is pointed at the local config while it
        // runs. The saved pointer has to be back before config goes out of scope.
        paint::g_config = &config;
        paint::c_config_file* layout = config.layout_file();
        ASSERT_NE(layout, nullptr);
        // Without stored values the window keeps its own placement.
        {
            paint::PsdForm owner;
            EXPECT_EQ(paint::psd_form_window()->geometry(), QRect(100, 100, 230, 60));
        }
        // By the end of the owner's scope the placement is stored; the fallback of -1 would come
        // back if it were not.
        EXPECT_EQ(layout->get_int("psd_form.left", -1), 100);
        EXPECT_EQ(layout->get_int("psd_form.width", -1), 230);
        layout->set_int("psd_form.left", 300);
        layout->set_int("psd_form.top", 40);
        layout->set_int("psd_form.width", 260);
        layout->set_int("psd_form.height", 70);
        {
            paint::PsdForm owner;
            EXPECT_EQ(paint::psd_form_window()->geometry(), QRect(300, 40, 260, 70));
            // Moved while it is open, so 310 and 50 below show that the last placement is stored
            // and not the one it opened with.
            paint::psd_form_window()->setGeometry(310, 50, 260, 70);
        }
        EXPECT_EQ(layout->get_int("psd_form.left", -1), 310);
        EXPECT_EQ(layout->get_int("psd_form.top", -1), 50);
        paint::g_config = saved;
    }
    std::system(("rm -rf '" + dir + "'").c_str());
}
