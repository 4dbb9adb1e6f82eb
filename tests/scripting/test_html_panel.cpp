// The HTML panels with real pages: which pages a panel shows, the tab titles, and what a click
// on a link does (commands, JavaScript, pages, brush files).
#include "tests/scripting/html_test.h"

#include "scripting/console.h"
#include "scripting/html_panel.h"
#include "scripting/html_view.h"
#include "seams/app/command_ids.h"
#include "tests/support/special_files.h"

#include <QTabWidget>
#include <QTest>

#include <memory>
#include <vector>

using namespace paint;
using namespace qvtest;

namespace {

using HtmlPanel = HtmlPanelTest;

TEST_F(HtmlPanel, NumberedPagesBecomeTabsUpToTheFirstMissingNumberAndTakeTheirTitles)
{
    write_page("panel1_1.html", "first");
    write_page("panel1_2.html", "second");
    write_page("panel1_4.html", "fourth");
    // A single page and the sample are not looked at once the series exists.
    write_page("panel1.html", "single");
    std::unique_ptr<QWidget> panel(create_html_panel("panel1"));
    auto* tabs = qobject_cast<QTabWidget*>(panel.get());
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 2);
    std::vector<std::unique_ptr<Loads>> loads;
    for (int i = 0; i < 2; ++i) {
        auto* view = qobject_cast<HtmlView*>(tabs->widget(i));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->owner, tabs);
        EXPECT_EQ(tabs->tabText(i), "") << "labels start empty";
        loads.emplace_back(new Loads(view));
    }
    ASSERT_TRUE(loads[0]->wait() && loads[1]->wait());
    EXPECT_EQ(tabs->tabText(0), "first");
    EXPECT_EQ(tabs->tabText(1), "second");
    EXPECT_EQ(static_cast<HtmlView*>(tabs->widget(1))->url(), QUrl::fromLocalFile(ui_folder() + "/panel1_2.html"));
}

TEST_F(HtmlPanel, WithoutNumberedPagesOneViewShowsTheSinglePageOrTheSample)
{
    struct Case {
        std::vector<const char*> files;
        const char* shown;
    };
    const Case cases[] = {
        {{"panel2_sample.html"}, "panel2_sample.html"},
        {{"panel2.html", "panel2_sample.html"}, "panel2.html"},
        // A lone second page starts no series.
        {{"panel2_2.html", "panel2_sample.html"}, "panel2_sample.html"},
        // Nothing at all: the sample's address still loads, and nothing is reported.
        {{}, "panel2_sample.html"},
    };
    for (const Case& c : cases) {
        QDir(ui_folder()).removeRecursively();
        QDir().mkpath(ui_folder());
        for (const char* f : c.files)
            write_page(f, f);
        messages.clear();
        std::unique_ptr<QWidget> panel(create_html_panel("panel2"));
        auto* view = qobject_cast<HtmlView*>(panel.get());
        ASSERT_NE(view, nullptr) << c.shown;
        EXPECT_EQ(view->owner, nullptr);
        Loads loads(view);
        ASSERT_TRUE(loads.wait()) << c.shown;
        EXPECT_EQ(view->url(), QUrl::fromLocalFile(ui_folder() + "/" + c.shown)) << c.shown;
        EXPECT_TRUE(messages.empty()) << c.shown;
    }
}

// One page of links, each a block of its own, in a shown view.
class PanelLinks : public HtmlPanelTest {
protected:
    void SetUp() override
    {
        QString body;
        const char* links[] = {"@undo@zoomin", "abc@undo", "@@undo", "plain", "@load_layout4", "@load_layotu4",
                               "@select_layer_alphs", "@new_layer extra words", "js@document.title='x'",
                               "other.html", "@brush pen.cfg", "@brush " , "@nothing_of_that_name",
                               "@brush pipe.cfg", "@brush folder.cfg", "@brush device.cfg", "@brush socket.cfg"};
        for (int i = 0; i < static_cast<int>(sizeof links / sizeof links[0]); ++i)
            body += QString("<a id=\"l%1\" href=\"%2\" style=\"display:block;height:16px\">link %1</a>").arg(i).arg(links[i]);
        write_page("links.html", "links", body);
        write_page("other.html", "other");
        view.reset(new HtmlView(ui_folder() + "/links.html", nullptr));
        view->resize(300, 400);
        view->show();
        Loads loads(view.get());
        ASSERT_TRUE(loads.wait());
    }
    void click(int link)
    {
        QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, element_centre(view.get(), QString("#l%1").arg(link)));
        QCoreApplication::processEvents();
    }

    std::unique_ptr<HtmlView> view;
};

TEST_F(PanelLinks, ClickedLinksRunTheirCommandsInOrder)
{
    struct Case {
        int link;
        std::vector<int> commands;
    };
    const Case cases[] = {
        {0, {CMD_UNDO, CMD_ZOOM_IN}},
        // Everything before the first "@" is dropped, and an empty command does nothing.
        {1, {CMD_UNDO}},
        {2, {CMD_UNDO}},
        {3, {}},
        {4, {}},
        {5, {CMD_LOAD_LAYOUT4}},
        {6, {CMD_SELECT_LAYER_ALPHA}},
        // Words after the name are not the command's.
        {7, {CMD_NEW_LAYER}},
        {12, {}},
    };
    for (const Case& c : cases) {
        folder.app.commands_run.clear();
        click(c.link);
        EXPECT_EQ(folder.app.commands_run, c.commands) << "link " << c.link;
    }
    EXPECT_EQ(view->url(), QUrl::fromLocalFile(ui_folder() + "/links.html")) << "no command link navigates";
}

TEST_F(PanelLinks, JavaScriptLinksRunInThePageAndHtmlLinksLoadThePage)
{
    click(8);
    EXPECT_EQ(view->title(), "x");
    EXPECT_TRUE(folder.app.commands_run.empty());
    Loads loads(view.get());
    click(9);
    ASSERT_TRUE(loads.wait());
    EXPECT_EQ(view->url(), QUrl::fromLocalFile(ui_folder() + "/other.html"));
    EXPECT_EQ(view->title(), "other");
    EXPECT_TRUE(folder.app.commands_run.empty());
}

TEST_F(PanelLinks, BrushLinksApplyTheFileBesideThePageAndRefuseAnythingButAFile)
{
    write("pen.cfg", "b.n2=33|b.n3=50");
    click(10);
    EXPECT_EQ(brush_param(2), 33.0);
    EXPECT_EQ(brush_param(3), 50.0);
    // "brush" without a file name changes nothing.
    mgr.set_param(&brush, 2, 200);
    click(11);
    EXPECT_EQ(brush_param(2), 200.0);
    // A pipe, a folder or a socket under the name gets the message of a file that cannot be
    // opened, and the pipe is not waited on; the device, a link to /dev/null, leads out of the
    // page's folder and is not read at all.
    qvtest::SpecialFiles special(ui_folder().toStdString(), ".cfg");
    for (int link = 13; link <= 16; ++link) {
        messages.clear();
        click(link);
        EXPECT_EQ(messages, link == 15 ? std::vector<std::string>{} : std::vector<std::string>{"Unknown Error"})
            << "link " << link;
        EXPECT_EQ(brush_param(2), 200.0) << "link " << link;
    }
    EXPECT_EQ(special.pipe_readers(), 0);
}

TEST_F(HtmlPanel, TheConsoleRunsCommandsAndTakesRelativeBrushFilesFromTheUiFolderWithoutAView)
{
    write("pen.cfg", "b.n2=44");
    Console console;
    console.exec_cmd(static_cast<QWebView*>(nullptr), "brush pen.cfg");
    EXPECT_EQ(brush_param(2), 44.0);
    console.exec_cmd(static_cast<QWebView*>(nullptr), "redo");
    EXPECT_EQ(folder.app.commands_run, std::vector<int>{CMD_REDO});
}

TEST_F(HtmlPanel, APageCallsTheEmbeddedConsoleFromItsScript)
{
    write_page("console.html", "console",
               "<object id=\"c\" type=\"application/x-qt-plugin\" classid=\"Console\" width=\"10\" height=\"10\"></object>"
               "<a id=\"go\" href=\"js@document.getElementById('c').exec_cmd(null, 'zoomout')\""
               " style=\"display:block;height:16px\">go</a>");
    HtmlView view(ui_folder() + "/console.html", nullptr);
    view.resize(200, 200);
    view.show();
    Loads loads(&view);
    ASSERT_TRUE(loads.wait());
    ASSERT_EQ(view.findChildren<Console*>().size(), 1);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, element_centre(&view, "#go"));
    QCoreApplication::processEvents();
    EXPECT_EQ(folder.app.commands_run, std::vector<int>{CMD_ZOOM_OUT});
}

} // namespace
