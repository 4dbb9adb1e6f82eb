// What the HTML panel tests share: the Qt application, a program folder of the test's own with
// its "ui" folder and a brush manager whose current brush the panel commands change, and waits
// on the web engine, which loads pages from the event loop.
#pragma once

#include "brush/brush.h"
#include "brush/brush_mgr.h"
#include "tests/brush/brush_test_util.h"
#include "tests/ui/widgets/base/widget_test.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QDir>
#include <QString>
#include <QWebElement>
#include <QWebFrame>
#include <QWebView>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qvtest {

// Runs the event loop until the condition holds; false after `ms` milliseconds.
inline bool wait_until(const std::function<bool()>& done, int ms = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Runs the event loop for `ms` milliseconds.
inline void run_events(int ms)
{
    wait_until([] { return false; }, ms);
}

// A test's program folder (the seams' program folder) with a "ui" folder, and a brush manager
// with one brush current.
class HtmlPanelTest : public ::testing::Test {
protected:
    HtmlPanelTest()
    {
        widget_app();
        QDir().mkpath(ui_folder());
        mgr.set_current_brush(&brush, false);
        folder.app.on_message = [this](const std::string&, const std::string& text, int) {
            messages.push_back(text);
            return 1;
        };
    }

    QString ui_folder() const { return QString::fromStdString(folder.dir.path()) + "/ui"; }
    // Writes a file of the "ui" folder (or, with a path beginning with "/", that file).
    QString write(const QString& name, const QString& text) const
    {
        const QString path = name.startsWith('/') ? name : ui_folder() + "/" + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(text.toUtf8());
        return path;
    }
    // A page with a title and a body.
    QString write_page(const QString& name, const QString& title, const QString& body = QString()) const
    {
        return write(name, "<html><head><title>" + title + "</title></head><body style=\"margin:0\">" + body +
                               "</body></html>");
    }
    double brush_param(int id) { return mgr.get_param(&brush, id); }

    BrushFolder folder;
    paint::c_brush_mgr mgr;
    paint::c_brush brush;
    // The message boxes shown.
    std::vector<std::string> messages;
};

// Counts the loads of a view that finish (made before the event loop runs again after the
// view started loading).
class Loads {
public:
    explicit Loads(QWebView* view)
    {
        QObject::connect(view, &QWebView::loadFinished, &context_, [this](bool) { ++count; });
    }
    // Until `n` loads have finished since the counter was made.
    bool wait(int n = 1) { return wait_until([this, n] { return count >= n; }); }

    int count = 0;

private:
    QObject context_;
};

// The centre of the page element in the view's coordinates.
inline QPoint element_centre(QWebView* view, const QString& selector)
{
    const QWebElement e = view->page()->mainFrame()->findFirstElement(selector);
    return e.geometry().center() - view->page()->mainFrame()->scrollPosition();
}

} // namespace qvtest
