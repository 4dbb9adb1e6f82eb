// The Qt-native view of a picture in the running program on a real X11 screen, from its commands
// on keys (they have no menu entries): 新規タブ2 adds a tab whose view shows the picture at the
// classic tab's place (grey 127 around it), and a stroke made in the classic tab shows there once
// it is chosen again; 新規ビュー2 opens a second main window holding the Qt-native view.
#include "tests/app_road/road_program.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using namespace roadtest;

const char* const qt_view_picture = QV_GRAY ? "gray8/pt_gray0.psd" : "rgb8/basic/pt_1layer.psd";
constexpr QRgb grey127 = 0x7F7F7F;

// The screen over a rectangle of global coordinates.
QImage screen_at(const QRect& r)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage().convertToFormat(QImage::Format_RGB32);
}

// Pixels of two grabs that differ by more than two levels in a channel.
int unlike_pixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height() + 1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            n += std::abs(qRed(p) - qRed(q)) > 2 || std::abs(qGreen(p) - qGreen(q)) > 2 || std::abs(qBlue(p) - qBlue(q)) > 2;
        }
    return n;
}

class QtViewRoad : public RoadWalk {
public:
    // 新規タブ2 on Ctrl+F11, 新規ビュー2 on Ctrl+F12.
    static void SetUpTestSuite()
    {
        start_program([](const std::string& dir) {
            write_file(dir, "config/key.txt", "2821 新規タブ2 {Ctrl + F11}\n2820 新規ビュー2 {Ctrl + F12}\n");
        });
    }

protected:
    // The tab chosen with a click in the strip, once it is the current page.
    void choose_tab(TQVTab* tab)
    {
        road.click(tab, QPoint(3, tab->height() / 2));
        ASSERT_TRUE(eventually([&] { return road.form->pages()->current_page == tab; })) << tab->title;
    }
    // Whether the tab shows drawn as the selected one (its face's colour at its middle row).
    static bool drawn_selected(TQVTab* tab) { return screen_of(tab).pixel(1, 9) == qRgb(224, 224, 237); }
    // The picture's rectangle of the classic view, and what the screen shows there once it
    // holds still and passes the test.
    QImage picture_until(const std::function<bool(const QImage&)>& test)
    {
        QImage last = screen_at(shown), now;
        wait_until([&] {
            run_for(50);
            now = screen_at(shown);
            const bool done = now == last && test(now);
            last = now;
            return done;
        }, 20000);
        return last;
    }
    QRgb beside_picture() const
    {
        return screen_at(QRect(shown.left() - 3, shown.center().y(), 1, 1)).pixel(0, 0) & 0xFFFFFF;
    }
    // A stroke across the picture's middle, at the screen offsets given.
    void stroke(QPoint from, QPoint to)
    {
        const QPoint middle = road.at(road.pic->width / 2.0, road.pic->height / 2.0);
        road.mouse_stroke(middle + from, middle + to);
    }

    QRect shown;  // the picture on the screen, global coordinates
};

TEST_F(QtViewRoad, ANewTabAndANewWindowShowThePictureInTheQtNativeView)
{
    const std::string file = open(corpus(qt_view_picture), "qtview.psd");
    // An even canvas puts the picture's pixels on whole screen pixels in both views (with an
    // odd one the picture's edges fall on half pixels, which the views round differently).
    for (int attempt = 0; attempt < 3 && (road.host->width() % 2 || road.host->height() % 2); ++attempt) {
        const QSize was = road.host->size();
        road.form->resize(road.form->width() + was.width() % 2, road.form->height() + was.height() % 2);
        eventually([&] { return road.host->size() != was; }, 3000);
        road.settle();
    }
    ASSERT_TRUE(road.host->width() % 2 == 0 && road.host->height() % 2 == 0)
        << "the canvas stays " << road.host->width() << " x " << road.host->height();
    const QRect r = road.picture_rect();
    shown = QRect(road.host->mapToGlobal(r.topLeft()), r.size());
    const QImage q0 = picture_until([](const QImage&) { return true; });
    stroke(QPoint(-40, -15), QPoint(40, 15));
    const QImage q1 = picture_until([&](const QImage& p) { return p != q0; });
    ASSERT_NE(q1, q0) << "the first stroke did not show";

    // 新規タブ2: a second tab, current and drawn so, showing the picture at the same place.
    TQVPages* pages = road.form->pages();
    TQVTab* classic = pages->current_page;
    road.key(Qt::Key_F11, Qt::ControlModifier);
    ASSERT_TRUE(eventually([&] { return pages->pages.size() == 2 && pages->current_page == pages->pages[1]; }))
        << pages->pages.size() << " tabs";
    TQVTab* qt_tab = pages->pages[1];
    QImage q2 = picture_until([&](const QImage& p) { return unlike_pixels(p, q1) == 0; });
    EXPECT_EQ(unlike_pixels(q2, q1), 0) << "pixels of the new tab's picture differ from the classic tab's";
    EXPECT_TRUE(eventually([&] { return drawn_selected(qt_tab) && !drawn_selected(classic); })) << "the second tab is not drawn selected";
    EXPECT_EQ(beside_picture(), grey127) << std::hex << "beside the picture the new tab shows " << beside_picture();

    // Back in the classic tab, a second stroke; the Qt-native tab shows it.
    choose_tab(classic);
    const QImage q3 = picture_until([&](const QImage& p) { return unlike_pixels(p, q1) == 0; });
    EXPECT_EQ(unlike_pixels(q3, q1), 0) << "the classic tab did not come back";
    stroke(QPoint(-40, 15), QPoint(40, -15));
    const QImage q4 = picture_until([&](const QImage& p) { return p != q3; });
    ASSERT_NE(q4, q3) << "the second stroke did not show";
    choose_tab(qt_tab);
    const QImage q5 = picture_until([&](const QImage& p) { return unlike_pixels(p, q4) == 0; });
    EXPECT_EQ(unlike_pixels(q5, q4), 0) << "the Qt-native tab differs from the classic tab after the second stroke";
    EXPECT_EQ(beside_picture(), grey127) << "the Qt-native tab is not current";

    // Saved from the classic tab; 新規ビュー2 there: a second main window with the Qt-native view.
    choose_tab(classic);
    ASSERT_TRUE(road.save(file));
    road.key(Qt::Key_F12, Qt::ControlModifier);
    QWidget* second = nullptr;
    EXPECT_TRUE(eventually([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != road.form && qobject_cast<TQuorvelForm*>(w) && w->isVisible() && w->windowHandle() &&
                w->windowHandle()->isExposed())
                second = w;
        return second != nullptr;
    })) << "Ctrl+F12 opened no second window";
    if (!second)
        return;
    int grey = 0;
    EXPECT_TRUE(eventually([&] {
        const QImage g = screen_of(second);
        grey = 0;
        for (int y = 0; y < g.height(); ++y)
            for (int x = 0; x < g.width(); ++x)
                grey += (g.pixel(x, y) & 0xFFFFFF) == grey127;
        return grey > 2000;
    })) << "the second window shows " << grey << " pixels of grey 127";
}

} // namespace
