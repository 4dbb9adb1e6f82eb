// What the walks of the program on a real X11 screen share: the program folder with the shipped
// resources, screen grabs, the layers' pixels, and `Road`, which drives the open picture's
// canvas with mouse and pen events and the main window with clicks, keys and menus.
#pragma once

#include "app/app_install.h"
#include "app/app_object.h"
#include "app/app_parts.h"
#include "app/qv_application.h"
#include "document/picture.h"
#include "formats/psd_reader.h"
#include "foundation/stream.h"
#include "foundation/edition.h"
#include "foundation/interface_language.h"
#include "platform/path_map.h"
#include "platform/window.h"
#include "raster/layer.h"
#include "raster/tiles.h"
#include "seams/app/tile_pools.h"
#include "tests/support/dialog_support.h"
#include "tests/support/event_wait.h"
#include "tests/support/gui_app.h"
#include "tests/support/screen_wait.h"
#include "ui/mainwindow/dock_frame.h"
#include "ui/mainwindow/main_form.h"
#include "ui/mainwindow/pages.h"
#include "ui/mainwindow/ui_mgr.h"
#include "ui/panels/layer_ctrls.h"
#include "ui/panels/panels.h"
#include "ui/widgets/controls/control_panels.h"
#include "ui/widgets/controls/fb_color_ctrl.h"
#include "ui/widgets/controls/named_color_list.h"
#include "ui/widgets/controls/slider.h"
#include "view/c_view.h"
#include "view/canvas_view.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QPushButton>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QTabletEvent>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace roadtest {

using qvtest::run_for;
using qvtest::wait_until;
using Bytes = std::vector<unsigned char>;

// The program's parts with the program folder of the test: the shipped resources copied into a
// fresh folder under /tmp.
class RoadParts : public paint::c_app_parts {
public:
    RoadParts()
    {
        char pattern[] = "/tmp/qv-road-XXXXXX";
        dir = mkdtemp(pattern);
        const std::string cmd = "cp -r '" QV_SOURCE_DIR "/resources/.' '" + dir + "/'";
        ok = std::system(cmd.c_str()) == 0;
    }
    ~RoadParts() override { std::system(("rm -rf '" + dir + "'").c_str()); }
    std::string program_dir() override { return platform::to_program_path(dir); }

    std::string dir;
    bool ok = false;
};

// What the screen shows over the widget.
inline QImage screen_of(const QWidget* widget)
{
    return qvtest::screen_over(widget);
}

// The colour pixels of a layer over the whole picture, zero where a tile holds no data.
inline Bytes layer_pixels(paint::Pic& pic, const paint::Layer* layer)
{
    const int w = pic.width, h = pic.height;
    Bytes out(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * paint::PIXEL_BYTES, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            paint::c_tile_reader r(layer->raster_tile(x / 64, y / 64));
            if (r.pixels)
                std::copy_n(r.pixel(x % 64, y % 64), paint::PIXEL_BYTES,
                            &out[(static_cast<std::size_t>(y) * w + x) * paint::PIXEL_BYTES]);
        }
    return out;
}

// Every layer's pixels (folders and end markers have none of their own).
inline std::vector<Bytes> picture_pixels(paint::Pic& pic)
{
    std::vector<Bytes> all;
    for (int i = 0; i < pic.layer_count(); ++i) {
        const paint::Layer* layer = pic.layer_at(i);
        all.push_back(layer->is_folder() || layer->is_folder_end() ? Bytes() : layer_pixels(pic, layer));
    }
    return all;
}

// The Qt application of the walks, made once; true when it runs on the X11 platform.
inline bool road_app_on_x11()
{
    static int argc = 1;
    static char name[] = "road";
    static char* argv0[] = {name, nullptr};
    // One application object a process: a screen test of the same program may have made it.
    static QQVApplication* qapp = QCoreApplication::instance() ? nullptr : new QQVApplication(argc, argv0);
    (void)qapp;
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// A writable copy of the corpus file in the program folder under the name; its path, empty
// when the copy failed.
inline std::string copy_corpus(const RoadParts& parts, const char* corpus, const std::string& name)
{
    const std::string file = parts.dir + "/" + name;
    if (!QFile::copy(QString::fromUtf8(corpus), QString::fromStdString(file)))
        return std::string();
    QFile::setPermissions(QString::fromStdString(file), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file;
}

// What the program's start-up installs before its application object: the seams (under the
// caller's c_seam_guard), the Japanese interface and the panel builders.
inline void install_program_parts()
{
    paint::g_interface_language = 1;
    paint::install_app_seams();
    register_control_panels();
    register_layer_tool_panels();
}

// The file opened as the program opens its command-line argument.
inline void open_on_command_line(paint::c_paint_app* app, const std::string& file)
{
    char name[] = "road";
    std::vector<char> path(file.begin(), file.end());
    path.push_back(0);
    char* args[] = {name, path.data(), nullptr};
    app->open_files(command_line_files(2, args));
}

// Processes events until `done` holds or `ms` milliseconds have passed; whether it holds.
inline bool eventually(const std::function<bool()>& done, int ms = 20000)
{
    wait_until(done, ms);
    return done();
}

// A file of the shared corpus, as the tests (run from the project root) reach it.
inline std::string corpus(const std::string& relative)
{
    return "../shared/testdata/psd/" + relative;
}

// The picture of a PSD file as the program's reader reads it; null when it cannot.
inline std::unique_ptr<paint::Pic> saved_picture(const std::string& path)
{
    c_read_stream in(new t_file_stream(path, 0x20));
    return std::unique_ptr<paint::Pic>(paint::load_psd(get_tile_mgr(), &in));
}

// Image `index` of a file as ImageMagick decodes it (of a PSD: 0 the merged image, then the
// layers from the bottom), written through the PNG file `png`; null when it cannot.
inline QImage magick_image(const std::string& file, int index, const std::string& png)
{
    const std::string cmd = "convert '" + file + "[" + std::to_string(index) +
                            "]' -colorspace sRGB -type TrueColorAlpha -depth 8 'png32:" + png + "' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0)
        return QImage();
    return QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_ARGB32);
}

// The distinct colours of a grab inside the rectangle.
inline std::size_t distinct_colours(const QImage& image, const QRect& r)
{
    std::set<QRgb> seen;
    const QRect area = r.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            seen.insert(image.pixel(x, y));
    return seen.size();
}

// Whether the screen shows text drawn over the rectangle of the widget (the whole widget by
// default): more colours there than a plain box with its frame.  A caption's characters
// drawn, not blank; the check of the glyphs themselves is the font checks' own.
inline bool shows_text(QWidget* widget, const QRect& r = QRect())
{
    bool drawn = false;
    wait_until([&] { return drawn = distinct_colours(screen_of(widget), r.isNull() ? widget->rect() : r) > 2; },
               5000);
    return drawn;
}

// The dialog's button of that text ("&Ok", "&Cancel"), null when it has none.
inline QPushButton* button_of(QDialog* dialog, const char* text)
{
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == QString::fromUtf8(text))
            return b;
    return nullptr;
}

// Replaces the field's text by typing, as a person does.
inline void retype(QLineEdit* field, const QString& text)
{
    QTest::mouseClick(field, Qt::LeftButton);
    field->selectAll();
    qvtest::type_text(field, text);
}

// What the screen shows over the widget (over the rectangle of it when one is given) once two
// grabs in a row agree; the last grab when they do not within the time.
inline QImage steady_screen(const QWidget* widget, const QRect& r = QRect(), int ms = 20000)
{
    auto grab = [&] { return r.isNull() ? screen_of(widget) : screen_of(widget).copy(r); };
    QImage last = grab(), now;
    wait_until([&] {
        run_for(100);
        now = grab();
        const bool still = now == last;
        last = now;
        return still;
    }, ms);
    return last;
}

// Whether the screen shows the widget as it paints itself, once it settles.
inline bool shows_as_painted(QWidget* widget)
{
    auto same = [&] { return screen_of(widget) == widget->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    return eventually(same, 10000);
}

// The first and last rows of column x that differ between two grabs ({-1, -1}: none does).
inline std::pair<int, int> changed_rows_at(const QImage& before, const QImage& after, int x)
{
    int top = -1, bottom = -1;
    for (int y = 0; y < std::min(before.height(), after.height()); ++y)
        if (before.pixel(x, y) != after.pixel(x, y)) {
            if (top < 0)
                top = y;
            bottom = y;
        }
    return {top, bottom};
}

// What the canvas shows and what every layer holds, after one step of the road.
struct road_state {
    QImage canvas;
    std::vector<Bytes> layers;
};

struct Road {
    TQuorvelForm* form = nullptr;
    paint::Pic* pic = nullptr;
    paint::CanvasView* canvas = nullptr;
    QWidget* host = nullptr;    // the page's content, under which the canvas shows
    QWidget* target = nullptr;  // the widget of the canvas control, which takes the pointer
    bool pen_down = false;

    // The application's main window, once it is exposed with its picture drawn.
    bool wait_window(paint::c_paint_app* app)
    {
        form = app->ui_mgr()->current();
        if (!form)
            return false;
        auto ready = [&] {
            TQVTab* page = form->pages()->current_page;
            paint::CanvasView* c = page ? get_view_canvas_view(page->view) : nullptr;
            return form->windowHandle() && form->windowHandle()->isExposed() && c && page->content->isVisible() &&
                   c->is_up_to_date();
        };
        wait_until(ready, 20000);
        return ready();
    }
    // The current page's canvas, the widgets it shows in and the active picture.
    bool attach_page()
    {
        TQVTab* page = form->pages()->current_page;
        if (!page)
            return false;
        canvas = get_view_canvas_view(page->view);
        host = page->content;
        target = platform::window_widget(page->view->host_control()->window_handle);
        pic = get_active_pic();
        return canvas && target && pic;
    }

    // The main window at that size, once the screen shows it so.
    void resize(int width, int height)
    {
        form->resize(width, height);
        wait_until([&] { return form->size() == QSize(width, height); }, 20000);
        qvtest::settled_screen_over(form);
    }
    // Ctrl+S, once the file has been written again and the tab no longer shows the picture
    // modified (so that closing asks nothing).
    void save_with_ctrl_s(const std::string& file)
    {
        const QDateTime before = QFileInfo(QString::fromStdString(file)).lastModified();
        key(Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(wait_until([&] { return QFileInfo(QString::fromStdString(file)).lastModified() != before; }, 20000))
            << "Ctrl+S did not write " << file;
        EXPECT_TRUE(wait_until([&] { return !tab_marked_modified(); }, 20000)) << form->pages()->current_page->title;
    }
    // The current tab's title ends in " *": the picture has changes not saved.
    bool tab_marked_modified() const
    {
        const std::string& title = form->pages()->current_page->title;
        return title.size() >= 2 && title.compare(title.size() - 2, 2, " *") == 0;
    }
    // The canvas has rendered everything and the screen has caught up (without a picture:
    // the window's screen once it holds still).
    void settle()
    {
        if (!canvas) {
            qvtest::settled_screen_over(form);
            return;
        }
        wait_until([&] { return canvas->is_up_to_date(); }, 20000);
        qvtest::settled_screen_over(host);
        wait_until([&] { return canvas->is_up_to_date(); }, 20000);
    }
    road_state state()
    {
        settle();
        return road_state{screen_of(host), picture_pixels(*pic)};
    }
    // The canvas point under picture pixel (x, y)'s centre, in the target's coordinates.
    QPoint at(double x, double y) const
    {
        const c_dpoint p = canvas->canvas_to_screen(x + 0.5, y + 0.5);
        return QPoint(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    QPoint on_host(double x, double y) const { return host->mapFromGlobal(target->mapToGlobal(at(x, y))); }

    // A left-button drag over a widget (QTest's moves carry no buttons, and move the X
    // server's own pointer, whose motion reaches the program later as a move without a button
    // and could end the drag half way on a busy machine: the moves are the program's events).
    static void drag(QWidget* widget, QPoint from, QPoint to)
    {
        QMouseEvent hover(QEvent::MouseMove, from, from, widget->mapToGlobal(from), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &hover);
        QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
        for (int i = 1; i <= 24; ++i) {
            const QPoint p = from + (to - from) * i / 24;
            QMouseEvent m(QEvent::MouseMove, p, p, widget->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
            QCoreApplication::sendEvent(widget, &m);
            run_for(5);
        }
        QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, to);
    }
    // A left-button drag through the points one move each, the moves the program's own (as
    // `drag`), a pause of `ms` milliseconds after each.
    static void drag_through(QWidget* widget, const std::vector<QPoint>& points, int ms = 5)
    {
        QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, points.front());
        for (const QPoint p : points) {
            QMouseEvent m(QEvent::MouseMove, p, p, widget->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
            QCoreApplication::sendEvent(widget, &m);
            run_for(ms);
        }
        QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, points.back());
    }
    void mouse_stroke(QPoint from, QPoint to)
    {
        drag(target, from, to);
        settle();
    }
    // One tablet event and the mouse event Qt synthesises after it.
    void pen(QEvent::Type type, QPoint p, double pressure)
    {
        const QPointF global = target->mapToGlobal(p);
        const bool release = type == QEvent::TabletRelease;
        const Qt::MouseButton button = type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = release || !pen_down ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        const Qt::MouseButtons buttons = type == QEvent::TabletPress ? Qt::MouseButtons(Qt::LeftButton) : held;
        QTabletEvent t(type, p, global, QTabletEvent::Stylus, QTabletEvent::Pen, pressure, 0, 0, 0, 0, 0,
                       Qt::NoModifier, 1, button, buttons);
        QCoreApplication::sendEvent(target, &t);
        QCoreApplication::processEvents();
        const QEvent::Type mouse = type == QEvent::TabletPress     ? QEvent::MouseButtonPress
                                   : type == QEvent::TabletRelease ? QEvent::MouseButtonRelease
                                                                   : QEvent::MouseMove;
        QMouseEvent m(mouse, p, p, global, button, buttons, Qt::NoModifier, Qt::MouseEventSynthesizedByQt);
        QCoreApplication::sendEvent(target, &m);
        QCoreApplication::processEvents();
        pen_down = type == QEvent::TabletPress || (pen_down && !release);
    }
    void pen_stroke(QPoint from, QPoint to)
    {
        pen(QEvent::TabletMove, from - QPoint(4, 0), 0.0);
        pen(QEvent::TabletPress, from, 0.2);
        for (int i = 1; i <= 24; ++i)
            pen(QEvent::TabletMove, from + (to - from) * i / 24, 0.2 + 0.8 * i / 24);
        pen(QEvent::TabletRelease, to, 1.0);
        QTabletEvent leave(QEvent::TabletLeaveProximity, QPointF(), QPointF(), QTabletEvent::Stylus,
                           QTabletEvent::Pen, 0, 0, 0, 0, 0, 0, Qt::NoModifier, 1, Qt::NoButton, Qt::NoButton);
        QCoreApplication::sendEvent(qApp, &leave);
        settle();
    }
    // The canvas on the screen once `test` passes on it and two grabs in a row agree (the
    // program has drawn what it was given); the last grab when `ms` milliseconds pass first.
    QImage canvas_until(const std::function<bool(const QImage&)>& test, int ms = 20000)
    {
        QImage last = screen_of(host), now;
        wait_until([&] {
            run_for(50);
            now = screen_of(host);
            const bool done = now == last && test(now);
            last = now;
            return done;
        }, ms);
        return last;
    }
    // A click on picture pixel (x, y) of the canvas.
    void click_at(double x, double y)
    {
        drag(target, at(x, y), at(x, y));
        settle();
    }
    // The tool box's button of the tool (its object name "tool_<id>") that shows, or null.
    QAbstractButton* tool_button(int tool) const
    {
        for (QAbstractButton* b : form->findChildren<QAbstractButton*>(QStringLiteral("tool_%1").arg(tool)))
            if (b->isVisible())
                return b;
        return nullptr;
    }
    // The tool chosen with a click on its tool box button, as a person does.
    void choose_tool(int tool)
    {
        QAbstractButton* button = tool_button(tool);
        ASSERT_NE(button, nullptr) << "no button of tool " << tool;
        click(button, QPoint(button->width() / 2, button->height() / 2));
        ASSERT_TRUE(eventually([&] { return button->isChecked(); })) << "tool " << tool;
    }
    // The picture's rectangle on the canvas, in the host's coordinates.
    QRect picture_rect() const
    {
        const c_dpoint a = canvas->canvas_to_screen(0, 0), b = canvas->canvas_to_screen(pic->width, pic->height);
        const QPoint from = host->mapFromGlobal(target->mapToGlobal(
            QPoint(static_cast<int>(std::floor(std::min(a.x, b.x) + 0.5)), static_cast<int>(std::floor(std::min(a.y, b.y) + 0.5)))));
        return QRect(from, QSize(static_cast<int>(std::lround(std::fabs(b.x - a.x))),
                                 static_cast<int>(std::lround(std::fabs(b.y - a.y)))));
    }
    // The dock of the panel (the object name of its panel, "layer_panel"), or null.
    QDockWidget* dock(const char* panel) const { return form->find_dock(QString::fromUtf8(panel)); }
    // The first widget of the type in the panel's dock that shows and passes the test, once one
    // does; null when none does within the time.
    template <class T>
    T* in_dock(const char* panel, const std::function<bool(T*)>& test = {}) const
    {
        T* found = nullptr;
        wait_until([&] {
            if (QDockWidget* d = dock(panel))
                for (T* w : d->findChildren<T*>())
                    if (w->isVisible() && (!test || test(w)))
                        return (found = w) != nullptr;
            return false;
        }, 10000);
        return found;
    }
    // The slider of that object name ("brush_param_1", "color_r") in the panel's dock, once it
    // shows; null when none does.
    CSlider* slider(const char* panel, const char* name) const
    {
        return in_dock<CSlider>(panel, [&](CSlider* s) { return s->objectName() == QLatin1String(name); });
    }
    // The panel's dock shown (or hidden) with its entry of the window menu, when it is not so
    // already.
    void show_dock(const char* panel, bool shown = true)
    {
        auto* d = static_cast<NDockWidget*>(dock(panel));
        ASSERT_NE(d, nullptr) << panel;
        if (d->isVisible() != shown)
            run_menu_item(d->toggle_action->text().toUtf8().constData(), "ウィンドウ");
        ASSERT_TRUE(eventually([&] { return d->isVisible() == shown; })) << panel << (shown ? " shown" : " hidden");
    }
    // The colour dock's foreground square, once the screen shows the colour there.
    void expect_foreground(QRgb want)
    {
        CFBColorCtrl* square = in_dock<CFBColorCtrl>("color_panel");
        ASSERT_NE(square, nullptr);
        QRgb shown = 0;
        EXPECT_TRUE(eventually([&] { return (shown = screen_of(square).pixel(14, 14) & 0xFFFFFF) == (want & 0xFFFFFF); }))
            << std::hex << "the foreground square shows " << shown << ", not " << (want & 0xFFFFFF);
    }
    // The combo box's entry chosen from its open list with clicks, as a person does.
    void choose_in_combo(QComboBox* combo, const QString& text)
    {
        const int row = combo->findText(text);
        ASSERT_GE(row, 0) << text.toStdString();
        QAbstractItemView* list = combo->view();
        // An editable box opens its list from its arrow; its field takes the other clicks.
        const QPoint opener = combo->isEditable() ? QPoint(combo->width() - 8, combo->height() / 2) : combo->rect().center();
        for (int attempt = 0; attempt < 3 && !list->isVisible(); ++attempt) {
            QTest::mouseClick(combo, Qt::LeftButton, Qt::NoModifier, opener);
            wait_until([&] { return list->isVisible(); }, 4000);
        }
        ASSERT_TRUE(list->isVisible()) << "the list of " << text.toStdString() << " did not open";
        // The entry scrolled into the list's view; the part of its row that shows (a row may
        // be wider than a narrow list).
        const QModelIndex entry = combo->model()->index(row, combo->modelColumn(), combo->rootModelIndex());
        list->scrollTo(entry);
        run_for(100);
        click(list->viewport(), list->visualRect(entry).intersected(list->viewport()->rect()).center());
        ASSERT_TRUE(eventually([&] { return !list->isVisible() && combo->currentIndex() == row; }))
            << combo->currentText().toStdString();
    }
    // A click on the box of a check box (it takes clicks on its box and its text only).
    void click_box(QAbstractButton* box) { click(box, QPoint(8, box->height() / 2)); }
    // The entry of the open pop-up menu clicked; false when the menu has no shown entry of that text.
    bool click_menu_entry(QMenu* menu, const QString& text)
    {
        for (QAction* a : menu->actions())
            if (a->text() == text && a->isVisible()) {
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(a).center());
                wait_until([&] { return !menu->isVisible(); }, 3000);
                settle();
                return true;
            }
        return false;
    }
    // Ctrl+S, and true once the file has been written again (a safe save replaces it whole).
    bool save(const std::string& file)
    {
        const QFileInfo before(QString::fromStdString(file));
        const QDateTime at = before.lastModified();
        const qint64 size = before.size();
        key(Qt::Key_S, Qt::ControlModifier);
        return eventually([&] {
            QFileInfo now(QString::fromStdString(file));
            now.refresh();
            return now.exists() && (now.lastModified() != at || now.size() != size) && !marked_modified();
        });
    }
    // Whether the current page's tab marks the picture modified (" *").
    bool marked_modified() const
    {
        const std::string& title = form->pages()->current_page->title;
        return title.size() >= 2 && title.compare(title.size() - 2, 2, " *") == 0;
    }
    // A left click on a widget, through its window as the window system delivers it.  A press
    // that starts a drag (a layer title) runs the drag's loop until the release comes.
    void click(QWidget* widget, QPoint p)
    {
        // What the point shows is the innermost child there (a scroll area's viewport covers
        // the area itself, which then shows none of it).
        QWidget* shown = widget->childAt(p);
        if (!shown)
            shown = widget;
        const QPoint in_shown = shown->mapFrom(widget, p);
        EXPECT_TRUE(shown->visibleRegion().contains(in_shown))
            << widget->metaObject()->className() << " does not show the point (" << p.x() << ", " << p.y()
            << ") on the screen: covered, scrolled away or too small (it shows "
            << shown->visibleRegion().boundingRect().width() << " x " << shown->visibleRegion().boundingRect().height()
            << " of " << shown->width() << " x " << shown->height() << ")";
        const QPoint in_window = widget->mapTo(widget->window(), p);
        QWindow* window = widget->window()->windowHandle();
        bool released = false;
        QTimer::singleShot(100, [&] {
            QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, in_window);
            released = true;
        });
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, in_window);
        wait_until([&] { return released; }, 20000);
        qvtest::settle();
    }
    // A modifier key ("ctrl", "shift", "alt") pressed or released on the X server itself:
    // the program asks the server which modifiers are held when a button goes down (the key
    // state of Qt's events alone does not reach it).  True once the server reports it so.
    static bool hold_key(const char* key, bool down)
    {
        const Qt::KeyboardModifier m = QLatin1String(key) == QLatin1String("ctrl")    ? Qt::ControlModifier
                                       : QLatin1String(key) == QLatin1String("shift") ? Qt::ShiftModifier
                                                                                       : Qt::AltModifier;
        if (QProcess::execute(QStringLiteral("xdotool"),
                              {QLatin1String(down ? "keydown" : "keyup"), QLatin1String(key)}) != 0)
            return false;
        return eventually([&] { return bool(QGuiApplication::queryKeyboardModifiers() & m) == down; }, 5000);
    }
    // A left click on the widget with the modifier key held down, as a person holds it.
    void click_holding(const char* held, QWidget* widget, QPoint p)
    {
        ASSERT_TRUE(hold_key(held, true)) << "xdotool keydown " << held;
        click(widget, p);
        ASSERT_TRUE(hold_key(held, false)) << "xdotool keyup " << held;
        settle();
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers)
    {
        QTest::keyClick(form, k, modifiers);
        settle();
    }
    // The menu bar's title whose menu holds the item of that text (as shown, or with its "&"
    // marks), and the item; only in the menus whose titles start with `menu` when it is given.
    std::pair<QAction*, QAction*> menu_item(const char* text, const char* menu = nullptr) const
    {
        const QString wanted = QString::fromUtf8(text);
        for (QAction* title : form->menuBar()->actions())
            if (QMenu* m = title->menu())
                if (!menu || QString(title->text()).remove(QLatin1Char('&')).startsWith(QString::fromUtf8(menu)))
                    for (QAction* item : m->actions())
                        if (item->text() == wanted || QString(item->text()).remove(QLatin1Char('&')) == wanted)
                            return {title, item};
        return {nullptr, nullptr};
    }
    // A click on the title opens its menu, which shows its items' states.  A click that opens
    // no menu (a busy X server may drop one that comes while the last menu is still closing)
    // is said in the output, and a person clicks again once no menu is open.
    QMenu* open_menu(QAction* title)
    {
        QMenuBar* bar = form->menuBar();
        EXPECT_TRUE(bar->rect().contains(bar->actionGeometry(title)))
            << title->text().toStdString() << " lies past the menu bar's end: the window is too narrow";
        QMenu* menu = title->menu();
        QElapsedTimer t;
        t.start();
        for (int attempt = 1; !menu->isVisible() && t.elapsed() < 30000; ++attempt) {
            if (attempt > 1)
                std::printf("road: the click on the menu title %s opened no menu; clicking again\n",
                            title->text().toUtf8().constData());
            wait_until([] { return QApplication::activePopupWidget() == nullptr; }, 5000);
            QTest::mouseClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                              bar->mapTo(form, bar->actionGeometry(title).center()));
            wait_until([&] { return menu->isVisible(); }, 5000);
        }
        qvtest::settle();
        return menu;
    }
    // Whether the open menu shows the item enabled.
    bool menu_shows_enabled(const char* text)
    {
        const auto found = menu_item(text);
        if (!found.first)
            return false;
        QMenu* menu = open_menu(found.first);
        const bool enabled = menu->isVisible() && found.second->isEnabled();
        menu->hide();
        wait_until([&] { return !menu->isVisible(); }, 20000);
        qvtest::settle();
        return enabled;
    }
    // The item chosen from its menu with a click, as a person does (in the menu whose title
    // starts with `menu` when it is given).
    void run_menu_item(const char* text, const char* title = nullptr)
    {
        const auto found = menu_item(text, title);
        ASSERT_NE(found.first, nullptr) << text;
        QMenu* menu = open_menu(found.first);
        ASSERT_TRUE(menu->isVisible()) << text;
        ASSERT_TRUE(found.second->isEnabled()) << text;
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(found.second).center());
        wait_until([&] { return !menu->isVisible(); }, 20000);
        settle();
    }
    // The names of the layer panel's rows from the top, once they equal the expected ones (or
    // after a while).
    std::vector<std::string> panel_names(const std::vector<std::string>& expected = {}) const
    {
        auto names = [&] {
            std::vector<LayerCtrl*> rows;
            for (LayerCtrl* row : form->findChild<LayerCtrls*>()->rows())
                if (row->layer && row->isVisible())
                    rows.push_back(row);
            std::sort(rows.begin(), rows.end(), [](LayerCtrl* a, LayerCtrl* b) { return a->y() < b->y(); });
            std::vector<std::string> out;
            for (LayerCtrl* row : rows)
                out.push_back(row->layer->name);
            return out;
        };
        if (!expected.empty())
            wait_until([&] { return names() == expected; }, 20000);
        return names();
    }
};

// Drags the slider from its middle to x (past an end for the end) and waits until its value
// passes the test and holds still; whether it did.
inline bool drag_slider(CSlider* s, int x, const std::function<bool(double)>& test)
{
    Road::drag(s, s->rect().center(), QPoint(x, s->height() / 2));
    double seen = -1;
    return eventually([&] {
        const double now = s->value();
        const bool done = now == seen && test(now);
        seen = now;
        run_for(100);
        return done;
    });
}

// The pixel of the slider's bar whose value is nearest the value (on any of its scales).
inline int slider_x_of(const CSlider* s, double value)
{
    int best = 0;
    for (int x = 1; x < s->width(); ++x)
        if (std::fabs(s->value_at(x, s->width()) - value) < std::fabs(s->value_at(best, s->width()) - value))
            best = x;
    return best;
}

// The part of the named colour's row that the list shows (a row may be wider than a narrow
// list); null when the list has no such colour.
inline QRect named_colour_row(CNamedColorList* list, const char* name)
{
    for (int row = 0; row < list->model.rowCount(); ++row)
        if (list->model.entry(row)->name == QString::fromUtf8(name))
            return list->visualRect(list->model.index(row)).intersected(list->viewport()->rect());
    return QRect();
}

// Canvas pixels that differ between two grabs.
inline int changed_pixels(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// Ctrl+Z gives back the canvas from before the edit exactly, then Ctrl+Shift+Z the canvas after it.
inline void expect_undo_then_redo(Road& road, const QImage& before, const QImage& after)
{
    road.key(Qt::Key_Z, Qt::ControlModifier);
    const QImage undone = road.canvas_until([&](const QImage& c) { return c == before; });
    EXPECT_EQ(changed_pixels(before, undone), 0) << "canvas pixels differ from before the edit after Ctrl+Z";
    road.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    const QImage redone = road.canvas_until([&](const QImage& c) { return c == after; });
    EXPECT_EQ(changed_pixels(after, redone), 0) << "canvas pixels differ from the edit after Ctrl+Shift+Z";
}

} // namespace roadtest
