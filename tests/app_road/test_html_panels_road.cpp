// The HTML panels in the running program on a real X11 screen, shown from the list of docks the
// toolbar's right click offers (the window menu lists none).  HtmlPanelsRoad: two pages written
// into the panel folder show as two tabs titled after them, with the program's live sliders
// embedded; the page's links run panel commands (a new layer, two zoom steps) and script (a new
// title); the embedded red slider sets the RGB slider dock's red; the paste panel pastes a red
// box typed as HTML into the picture as a layer of its own, saved and undone.
// HtmlSamplePanelsRoad: the shipped pages fill the four panels, and the sample's link adds a
// layer.
#include "tests/app_road/road_program.h"

#include "scripting/html_view.h"
#include "ui/widgets/controls/slider.h"

#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace roadtest;

const char* const html_picture = QV_GRAY ? "gray8/pt_gray0.psd" : "rgb8/basic/pt_1layer.psd";

// Two pages of the html1 panel: every link and control at a place of its own.
void put_html_pages(const std::string& dir)
{
    const std::string a = "position:absolute;left:0;width:140px;height:24px;display:block;background:#d0d0d0";
    write_file(dir, "ui/panel1_1.html",
               "<html><head><title>Page one</title></head><body style=\"margin:0\">\n"
               "<a href=\"@new_layer\" style=\"" + a + ";top:0\">new layer</a>\n"
               "<a href=\"js@document.title='clicked'\" style=\"" + a + ";top:30px\">retitle</a>\n"
               "<object type=\"application/x-qt-plugin\" classid=\"RSlider\" width=\"150\" height=\"20\" "
               "style=\"position:absolute;left:0;top:60px\"></object>\n"
               "<object type=\"application/x-qt-plugin\" classid=\"BrushControl\" width=\"150\" height=\"20\" "
               "style=\"position:absolute;left:0;top:90px\"><param name=\"kind\" value=\"size\"></object>\n"
               "</body></html>\n");
    write_file(dir, "ui/panel1_2.html",
               "<html><head><title>Page two</title></head><body style=\"margin:0\">\n"
               "<a href=\"@zoomin@zoomin\" style=\"" + a + ";top:0\">zoom in twice</a>\n</body></html>\n");
}

// Pixels darker than half in the rectangle of a grab.
int dark_pixels(const QImage& image, const QRect& r)
{
    int n = 0;
    const QRect area = r.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += qGray(image.pixel(x, y)) < 128;
    return n;
}

class HtmlWalk : public RoadWalk {
protected:
    // The dock's entry chosen from the list of docks the toolbar's right click opens (its entry
    // toggles the dock).
    void toggle_from_toolbar_menu(const char* entry)
    {
        bool chosen = false, opened = false;
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [poll, entry, &chosen, &opened] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible() || !menu->windowHandle() || !menu->windowHandle()->isExposed())
                return;
            poll->stop();
            poll->deleteLater();
            opened = true;
            for (QAction* a : menu->actions())
                if (a->text() == QString::fromUtf8(entry) && a->isVisible()) {
                    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(a).center());
                    chosen = true;
                    return;
                }
            menu->close();
        });
        poll->start(10);
        QToolBar* bar = road.form->main_bar;
        ASSERT_NE(bar, nullptr);
        QTest::mouseClick(road.form->windowHandle(), Qt::RightButton, Qt::NoModifier,
                          bar->mapTo(road.form, QPoint(bar->width() - 4, bar->height() / 2)));
        wait_until([&] { return opened; }, 5000);
        if (!opened) {
            poll->stop();
            poll->deleteLater();
        }
        ASSERT_TRUE(opened) << "the toolbar's right click opened no menu";
        ASSERT_TRUE(chosen) << "the toolbar's menu has no entry " << entry;
        road.settle();
    }
    // The dock of the panel shown from the toolbar's list.
    void show_from_toolbar_menu(const char* entry, const char* panel)
    {
        QDockWidget* d = road.dock(panel);
        ASSERT_NE(d, nullptr) << panel;
        if (!d->isVisible())
            toggle_from_toolbar_menu(entry);
        ASSERT_TRUE(eventually([&] { return d->isVisible(); })) << panel << " did not show";
    }
    // The panel's page view showing a page of that title, whole on the screen, once it does.
    HtmlView* page_view(const char* panel, const char* title)
    {
        HtmlView* view = road.in_dock<HtmlView>(panel, [&](HtmlView* v) {
            return v->title() == QString::fromUtf8(title) && v->visibleRegion().boundingRect().height() == v->height() &&
                   v->height() > 20;
        });
        std::string seen;
        if (QDockWidget* d = road.dock(panel))
            for (HtmlView* v : d->findChildren<HtmlView*>())
                seen += " '" + v->title().toStdString() + "' " + std::to_string(v->height()) + " high, " +
                        std::to_string(v->visibleRegion().boundingRect().height()) + " shown;";
        EXPECT_NE(view, nullptr) << "the " << panel << " dock shows no whole page titled " << title << ":" << seen;
        return view;
    }
    // Room for the HTML panels in the left column: its other docks closed.
    void make_room()
    {
        road.form->resize(1000, 940);
        for (const char* panel : {"brush_panel", "brush_set_panel", "tool_box_panel", "tool_option_panel"})
            road.show_dock(panel, false);
    }
    int rows() const { return static_cast<int>(road.panel_names().size()); }
};

class HtmlPanelsRoad : public HtmlWalk {
public:
    static void SetUpTestSuite() { start_program(put_html_pages); }
};

TEST_F(HtmlPanelsRoad, PagesShowTheirTabsAndSlidersAndTheirLinksRunCommands)
{
    open(corpus(html_picture), "html_panels.psd");
    make_room();
    show_from_toolbar_menu("html1", "html1_panel");
    HtmlView* one = page_view("html1_panel", "Page one");
    ASSERT_NE(one, nullptr);
    road.form->resizeDocks({road.dock("html1_panel")}, {one->width() + 220}, Qt::Horizontal);
    ASSERT_TRUE(eventually([&] { return one->width() > 250; })) << "the page is " << one->width() << " pixels wide";

    auto* tabs = qobject_cast<QTabWidget*>(one->owner);
    ASSERT_NE(tabs, nullptr) << "the pages are not in tabs";
    QTabBar* bar = tabs->tabBar();
    EXPECT_TRUE(eventually([&] {
        return bar->count() == 2 && bar->tabText(0) == QStringLiteral("Page one") &&
               bar->tabText(1) == QStringLiteral("Page two") && bar->currentIndex() == 0;
    })) << bar->count() << " tabs, " << bar->tabText(0).toStdString() << " current " << bar->currentIndex();
    CSlider* size = road.in_dock<CSlider>("html1_panel", [](CSlider* s) { return s->objectName() == "brush_param_1"; });
    CSlider* red = road.in_dock<CSlider>("html1_panel", [](CSlider* s) { return s->objectName() == "color_r"; });
    ASSERT_TRUE(size && red) << "the embedded sliders do not show";
    EXPECT_GE(red->width(), 140);
    // The tab's title and the red slider drawn: dark pixels in each.
    EXPECT_TRUE(eventually([&] { return dark_pixels(screen_of(red), red->rect()) > 10; })) << "the embedded red slider is blank";
    EXPECT_TRUE(eventually([&] { return dark_pixels(screen_of(bar), bar->tabRect(0)) > 10; })) << "the tab 'Page one' is blank";

    // "@new_layer" adds a row.
    const int before = rows();
    road.click(one, QPoint(70, 12));
    EXPECT_TRUE(eventually([&] { return rows() == before + 1; })) << rows() << " rows after @new_layer";

    // The embedded red slider sets the RGB slider dock's red.
    road.show_dock("rgb_slider_panel");
    CSlider* dock_red = road.in_dock<CSlider>("rgb_slider_panel", [](CSlider* s) { return s->objectName() == "color_r"; });
    ASSERT_NE(dock_red, nullptr);
    const double was = dock_red->value();
    Road::drag(red, red->rect().center(), QPoint(was < 128 ? red->width() * 3 / 4 : 2, red->height() / 2));
    EXPECT_TRUE(eventually([&] { return dock_red->value() != was && dock_red->value() == red->value(); }))
        << "the RGB dock's red is " << dock_red->value() << " (was " << was << "), the embedded slider " << red->value();

    // The js@ link retitles the page.
    road.click(one, QPoint(70, 42));
    EXPECT_TRUE(eventually([&] { return one->title() == QStringLiteral("clicked"); })) << one->title().toStdString();

    // Page two's "@zoomin@zoomin": two steps of the zoom list.
    const double z0 = road.canvas->get_zoom();
    double want = 0;
    int steps = 0;
    for (double z : {0.0625, 0.125, 0.25, 0.3333, 0.5, 0.75, 1.0, 2.0, 4.0, 8.0, 16.0})
        if (z > z0 + 0.0001 && steps < 2) {
            want = z;
            ++steps;
        }
    road.click(bar, bar->tabRect(1).center());
    HtmlView* two = page_view("html1_panel", "Page two");
    ASSERT_NE(two, nullptr);
    road.click(two, QPoint(70, 12));
    EXPECT_TRUE(eventually([&] { return std::fabs(road.canvas->get_zoom() - want) < 0.0001; }))
        << "the zoom is " << road.canvas->get_zoom() << ", not " << want << " (was " << z0 << ")";

    // The empty layer undone.
    road.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(eventually([&] { return rows() == before; })) << rows() << " rows after Ctrl+Z";
}

// The paste panel, at zoom 1: the red box typed into its source shows in its page; "paste" adds
// a layer row, the canvas shows the box at the picture's top-left corner (red; black in the grey
// edition, whose grey is the blue byte), Ctrl+S writes a layer whose opaque pixels are exactly
// those 50 x 30, and Ctrl+Z takes the layer away again.
TEST_F(HtmlPanelsRoad, ThePastePanelPastesTypedHtmlAsALayer)
{
    const std::string file = open(corpus(html_picture), "html_edit.psd");
    make_room();
    road.key(Qt::Key_1, Qt::KeypadModifier);
    ASSERT_TRUE(eventually([&] { return road.canvas->get_zoom() == 1.0; })) << "the zoom is " << road.canvas->get_zoom();
    show_from_toolbar_menu("html edit", "html_edit_panel");
    auto* source = road.in_dock<QTextEdit>("html_edit_panel", [](QTextEdit* e) { return e->objectName() == "html_edit_source"; });
    QWidget* page = road.in_dock<QWidget>("html_edit_panel", [](QWidget* w) { return w->objectName() == "html_edit_page"; });
    QWidget* paste = road.in_dock<QWidget>("html_edit_panel", [](QWidget* w) { return w->objectName() == "html_edit_paste"; });
    ASSERT_TRUE(source && page && paste);
    road.click(source, QPoint(30, 20));
    QTest::keyClick(source, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(source, QStringLiteral("<body style=\"margin:0\"><div style=\"background:#ff0000;width:50px;height:30px\"></div></body>"));
    QRgb shown = 0;
    EXPECT_TRUE(eventually([&] { return (shown = screen_of(page).pixel(25, 15) & 0xFFFFFF) == 0xFF0000; }))
        << std::hex << "the paste panel's page shows " << shown << " where the red box goes";

    const int before = rows();
    road.click(paste, paste->rect().center());
    EXPECT_TRUE(eventually([&] { return rows() == before + 1; })) << rows() << " rows after paste";
    const QRgb want = QV_GRAY ? 0x000000 : 0xFF0000;
    const QImage canvas = road.canvas_until([&](const QImage& c) { return (c.pixel(road.on_host(1, 1)) & 0xFFFFFF) == want; });
    auto at = [&](int x, int y) { return canvas.pixel(road.on_host(x, y)) & 0xFFFFFF; };
    EXPECT_TRUE(at(1, 1) == want && at(48, 28) == want && at(52, 10) != want && at(10, 32) != want)
        << std::hex << "the canvas shows " << at(1, 1) << " " << at(48, 28) << " " << at(52, 10) << " " << at(10, 32)
        << " at picture (1, 1), (48, 28), (52, 10), (10, 32), not a 50 x 30 box of " << want;

    // Saved: the program's reader counts the layers; ImageMagick reads the new layer's pixels
    // (its image 0 is the composite, then the layers from the bottom).
    ASSERT_TRUE(road.save(file));
    const std::unique_ptr<paint::Pic> saved = saved_picture(file);
    ASSERT_NE(saved, nullptr) << "the PSD reader cannot read the saved file";
    EXPECT_EQ(saved->layer_count(), rows());
    const QImage layer = magick_image(file, before + 1, program().dir() + "/pasted.png");
    ASSERT_FALSE(layer.isNull()) << "ImageMagick cannot read the saved layer";
    ASSERT_TRUE(layer.valid(50, 30)) << layer.width() << " x " << layer.height();
    EXPECT_EQ(qAlpha(layer.pixel(0, 0)), 255);
    EXPECT_EQ(qRed(layer.pixel(0, 0)), QV_GRAY ? 0 : 255);
    EXPECT_EQ(qAlpha(layer.pixel(49, 29)), 255);
    EXPECT_EQ(qAlpha(layer.pixel(50, 29)), 0);
    EXPECT_EQ(qAlpha(layer.pixel(49, 30)), 0);

    road.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(eventually([&] { return rows() == before; })) << rows() << " rows after Ctrl+Z";
}

// The shipped "ui" folder: each of the four panels shows its sample page, whose "new layer" link
// adds a layer.
class HtmlSamplePanelsRoad : public HtmlWalk {};

TEST_F(HtmlSamplePanelsRoad, TheShippedPagesFillTheFourPanels)
{
    open(corpus(html_picture), "html_samples.psd");
    make_room();
    // A dock shown under html1 gets a few pixels of the column: the four get a share each, as a
    // person drags the docks' edges.
    QList<QDockWidget*> docks;
    for (int i = 1; i <= 4; ++i) {
        const std::string entry = "html" + std::to_string(i), panel = entry + "_panel";
        show_from_toolbar_menu(entry.c_str(), panel.c_str());
        docks.append(road.dock(panel.c_str()));
    }
    road.form->resizeDocks(docks, {180, 180, 180, 180}, Qt::Vertical);
    HtmlView* first = nullptr;
    for (int i = 1; i <= 4; ++i) {
        const std::string panel = "html" + std::to_string(i) + "_panel", title = "panel" + std::to_string(i);
        HtmlView* view = page_view(panel.c_str(), title.c_str());
        if (i == 1)
            first = view;
    }
    ASSERT_NE(first, nullptr);
    const int before = rows();
    road.click(first, QPoint(30, 12));
    EXPECT_TRUE(eventually([&] { return rows() == before + 1; })) << rows() << " rows after the sample's new layer";
}

} // namespace
