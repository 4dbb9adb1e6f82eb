// Editing as a person meets it on a real X11 screen, in the program built as its entry point
// builds it: the tab's "*" follows whether the picture differs from its file (a stroke, a save,
// undo back past the save and redo), the window's title follows Save As, the path tool and the
// Bezier-point mode show each segment as it is placed, opening the colour dock leaves the
// foreground colour exactly as it was set, and clearing the undo history keeps the picture
// modified, so that closing the window asks.  Runs under xvfb-run with the X11 platform.
#include "app/document_dialogs.h"
#include "color/color_mgr.h"
#include "document/picture.h"
#include "seams/app/show_message.h"
#include "tests/app_road/road.h"
#include "tests/support/dialog_support.h"
#include "tools/tool_data.h"
#include "ui/widgets/controls/fb_color_ctrl.h"

#include <QDockWidget>
#include <QFileInfo>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

using namespace roadtest;

// Host pixels of that colour in `now` that were of another in `before`.
int turned_to(const QImage& before, const QImage& now, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < std::min(before.height(), now.height()); ++y)
        for (int x = 0; x < std::min(before.width(), now.width()); ++x)
            n += (now.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF) && before.pixel(x, y) != now.pixel(x, y);
    return n;
}

// The save dialog, while the object lives, answers with the path (a file system path).
class SaveAsAnswer : public paint::c_document_dialogs {
public:
    explicit SaveAsAnswer(std::string path) : path_(std::move(path)), before_(paint::set_document_dialogs(this)) {}
    ~SaveAsAnswer() override { paint::set_document_dialogs(before_); }
    std::string save_file_name(const std::string&, const std::string&, const std::string&) override
    {
        ++asked;
        return path_;
    }
    int asked = 0;

private:
    std::string path_;
    paint::c_document_dialogs* before_;
};

bool marked(const TQVTab* tab)
{
    return tab->title.size() > 2 && tab->title.compare(tab->title.size() - 2, 2, " *") == 0;
}

// A press and release of the left button at picture pixel (x, y), the pointer moved there first.
void click_picture(Road& road, double x, double y)
{
    const QPoint p = road.at(x, y);
    QTest::mouseMove(road.target, p);
    QTest::mousePress(road.target, Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(road.target, Qt::LeftButton, Qt::NoModifier, p);
}

TEST(EditingFaultsRoad, TheModifiedMarkTitlesPathSegmentsAndTheColourDockShowAsTheyShould)
{
    ASSERT_TRUE(road_app_on_x11()) << "run under xvfb-run with QT_QPA_PLATFORM=xcb";

    RoadParts parts;
    ASSERT_TRUE(parts.ok);
    const char* corpus = QV_GRAY ? "../shared/testdata/psd/gray8/pt_gray0.psd"
                                 : "../shared/testdata/psd/rgb8/basic/pt_1layer.psd";
    const std::string file = copy_corpus(parts, corpus, "edit.psd");
    ASSERT_FALSE(file.empty());
    const std::string renamed = parts.dir + "/renamed.psd";

    paint::c_seam_guard guard;
    install_program_parts();
    int result = -1;
    bool asked = false;
    {
        qv7_qt top(&parts);
        paint::c_paint_app* app = top.app();
        open_on_command_line(app, file);

        Road road;
        ASSERT_TRUE(road.wait_window(app));
        TQuorvelForm* form = road.form;
        form->resize(1500, 950);
        run_for(300);
        ASSERT_TRUE(road.attach_page());
        paint::Pic& pic = *road.pic;
        const double w = pic.width, h = pic.height;
        TQVTab* tab = form->pages()->current_page;

        // ---- The tab's "*": it comes with a change, goes with a save, and follows undo and
        // redo across the saved state; the screen shows the tab anew each time. -------------
        road.settle();
        ASSERT_FALSE(marked(tab)) << tab->title;
        QImage clean_tab = screen_of(tab);
        auto expect_mark = [&](bool modified, const char* what) {
            SCOPED_TRACE(what);
            EXPECT_EQ(!paint::Pic::is_unmodified(&pic), modified);
            wait_until([&] { return marked(tab) == modified; }, 3000);
            EXPECT_EQ(marked(tab), modified) << tab->title;
            // The strip shows the title once it is drawn.
            wait_until([&] { return (screen_of(tab) == clean_tab) != modified; }, 3000);
            EXPECT_EQ(screen_of(tab) == clean_tab, !modified);
        };
        road.mouse_stroke(road.at(w * 0.1, h * 0.3), road.at(w * 0.9, h * 0.3));
        expect_mark(true, "a stroke");
        road.key(Qt::Key_S, Qt::ControlModifier);
        expect_mark(false, "saved");
        road.mouse_stroke(road.at(w * 0.1, h * 0.6), road.at(w * 0.9, h * 0.6));
        expect_mark(true, "a second stroke");
        road.key(Qt::Key_Z, Qt::ControlModifier);
        expect_mark(false, "undone to the saved state");
        road.key(Qt::Key_Z, Qt::ControlModifier);
        expect_mark(true, "undone past the saved state to the opened one");
        road.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        expect_mark(false, "redone to the saved state");

        // ---- Save As: the window's title and the tab name the new file. ----------------------
        const std::string product = paint::product_title();
        EXPECT_EQ(form->windowTitle().toStdString(), "edit.psd - " + product);
        // The save dialog answers with the new name.
        SaveAsAnswer answer(renamed);
        road.key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(answer.asked, 1);
        wait_until([&] { return QFileInfo::exists(QString::fromStdString(renamed)); }, 10000);
        ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(renamed)));
        EXPECT_EQ(pic.file_name, "renamed.psd");
        EXPECT_EQ(form->windowTitle().toStdString(), "renamed.psd - " + product);
        wait_until([&] { return tab->title.rfind("renamed.psd ", 0) == 0; }, 3000);
        EXPECT_EQ(tab->title.rfind("renamed.psd ", 0), 0u) << tab->title;
        EXPECT_FALSE(marked(tab)) << tab->title;
        road.settle();
        clean_tab = screen_of(tab);

        // ---- The path tool: each segment shows in blue as its anchor is placed. --------------
        app->set_tool(12);
        QImage before = road.state().canvas;
        click_picture(road, w * 0.2, h * 0.2);
        road.settle();
        const double anchors[][2] = {{0.7, 0.3}, {0.6, 0.8}};
        for (const auto& a : anchors) {
            click_picture(road, w * a[0], h * a[1]);
            wait_until([&] { return turned_to(before, screen_of(road.host), qRgb(0, 0, 255)) > 10; }, 5000);
            const QImage now = road.state().canvas;
            EXPECT_GT(turned_to(before, now, qRgb(0, 0, 255)), 10) << "no segment shows to " << a[0] << "," << a[1];
            before = now;
        }

        // ---- The Bezier-point mode: its pending curve shows in red as it grows. --------------
        app->set_tool(2);
        paint::set_brush_mode(paint::get_tool_data(), 7);
        before = road.state().canvas;
        click_picture(road, w * 0.15, h * 0.85);
        click_picture(road, w * 0.85, h * 0.9);
        wait_until([&] { return turned_to(before, screen_of(road.host), qRgb(255, 0, 0)) > 10; }, 5000);
        EXPECT_GT(turned_to(before, road.state().canvas, qRgb(255, 0, 0)), 10) << "the pending curve does not show";
        // Shift+F, back to freehand, draws the pending curve first.
        road.key(Qt::Key_F, Qt::ShiftModifier);
        EXPECT_EQ(paint::get_tool_data()->brush_mode(), 1);
        expect_mark(true, "the curve drawn");

        // ---- The colour dock opened from the window menu leaves the colour as set. -----------
        const paint::Rgb set(0, 128, 255);
        paint::set_color_rgb(set);
        QDockWidget* color_dock = form->find_dock(QStringLiteral("color_panel"));
        ASSERT_NE(color_dock, nullptr);
        ASSERT_FALSE(color_dock->isVisible());
        road.run_menu_item("色");
        wait_until([&] { return color_dock->isVisible() && color_dock->findChild<CFBColorCtrl*>(); }, 3000);
        CFBColorCtrl* squares = color_dock->findChild<CFBColorCtrl*>();
        ASSERT_NE(squares, nullptr);
        const paint::Rgb now = paint::get_color();
        EXPECT_EQ(now.r, set.r);
        EXPECT_EQ(now.g, set.g);
        EXPECT_EQ(now.b, set.b);
        wait_until([&] { return screen_of(squares->squares[0]).pixel(4, 4) == qRgb(0, 128, 255); }, 3000);
        EXPECT_EQ(screen_of(squares->squares[0]).pixel(4, 4), qRgb(0, 128, 255)) << "the foreground square";

        // ---- Clearing the history keeps the picture modified; closing asks. -----------------
        ASSERT_TRUE(pic.can_undo());
        road.run_menu_item("メモリ開放 Undo");
        EXPECT_FALSE(pic.can_undo());
        EXPECT_FALSE(paint::Pic::is_unmodified(&pic)) << "the edits are still unsaved";
        road.settle();
        EXPECT_TRUE(marked(tab)) << tab->title;
        qvtest::when_modal([&](QDialog* d) {
            auto* box = qobject_cast<QMessageBox*>(d);
            if (!box)
                return;
            asked = true;
            box->button(QMessageBox::No)->click();
        });
        QTimer::singleShot(0, form, [form] { form->close(); });
        result = QApplication::exec();
    }
    EXPECT_TRUE(asked) << "closing a modified picture did not ask";
    EXPECT_EQ(result, 0);
}

} // namespace
