/*
 * Answers system colour queries and message boxes, each through a replaceable function with a
 * built-in fallback. GetSysColor and MessageBoxA copy the installed function under a shared mutex,
 * release it and then call the copy. With none installed, colours come from a fixed table and
 * boxes are shown with Qt, or written to the debug output when there is no widget application.
 */
#include "platform/winuser.h"

#include "platform/debug_output.h"

#include <QApplication>
#include <QGuiApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>
#include <mutex>
#include <utility>

namespace {

// Guards both replaceable functions, and is held only while one is copied or replaced.
std::mutex g_lock;

std::function<COLORREF(int)>& color_source()
{
    // Never deleted, so it is still usable by code that runs while static objects are destroyed at
    // exit. The box handler below is kept the same way.
    static auto* f = new std::function<COLORREF(int)>;
    return *f;
}

platform::message_box_handler& box_handler()
{
    static auto* h = new platform::message_box_handler;
    return *h;
}

COLORREF fixed_color(int index)
{
    switch (index) {
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT: return RGB(0, 120, 215);
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    case COLOR_3DFACE: return RGB(240, 240, 240);
    case COLOR_3DSHADOW: return RGB(160, 160, 160);
    case COLOR_GRAYTEXT: return RGB(109, 109, 109);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_3DHIGHLIGHT: return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW: return RGB(105, 105, 105);
    case COLOR_3DLIGHT: return RGB(227, 227, 227);
    // An index outside the table gets 0, which is black.
    default: return 0;
    }
}

// A text whose lines would make the box taller than half the screen: the box shows its start,
// cut where it fits, and the whole text in its details, which scroll.  Measured at the box's
// narrowest text width (half the screen, at most 500 pixels).
void set_box_text(QMessageBox& box, const QString& text)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        box.setText(text);
        return;
    }
    const QRect area = screen->availableGeometry();
    const QFontMetrics metrics(box.font());
    // A screen 1920 pixels wide gives 500, one of 640 gives 320, and the width never falls below
    // 100. The height allowed is half the available area but at least three lines.
    const int width = std::max(100, std::min(area.width() / 2, 500));
    const int room = std::max(metrics.lineSpacing() * 3, area.height() / 2);
    const QString more(QChar(0x2026));
    const auto fits = [&](const QString& shown) {
        // The rectangle is made extremely tall so that only the width limits the layout and the
        // full wrapped height is measured.
        return metrics.boundingRect(QRect(0, 0, width, 1 << 24), Qt::TextWordWrap | Qt::TextWrapAnywhere, shown)
                   .height() <= room;
    };
    if (fits(text)) {
        box.setText(text);
        return;
    }
    // The longest start that fits with the mark after it.
    int low = 0, high = text.size();
    // Binary search in which low is the longest start known to fit. Rounding mid up is what ends
    // it: with low 4 and high 5, mid is 5, whereas rounding down would test 4 forever. If nothing
    // fits, low stays 0 and only the mark is shown.
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        if (fits(text.left(mid) + more))
            low = mid;
        else
            high = mid - 1;
    }
    // Avoids cutting a surrogate pair in half, which would leave an invalid character before the
    // mark.
    if (low > 0 && text.at(low - 1).isHighSurrogate())
        --low;
    box.setText(text.left(low) + more);
    box.setDetailedText(text);
}

int qt_message_box(const std::string& text, const std::string& caption, UINT type)
{
    // QMessageBox needs a QApplication; a plain core application is not enough. The 0 returned
    // here matches none of the button answers.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        OutputDebugStringA((caption + ": " + text + "\n").c_str());
        return 0;
    }
    QMessageBox box;
    box.setWindowTitle(QString::fromUtf8(caption.c_str()));
    // Keeps Qt from treating text that looks like markup as rich text.
    box.setTextFormat(Qt::PlainText);
    set_box_text(box, QString::fromUtf8(text.c_str()));
    // Bits 4 to 7 choose the icon and the low four bits the buttons; other bits of type are
    // ignored. An unlisted button set gets a single Ok.
    switch (type & 0xF0) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    switch (type & 0xF) {
    case MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MB_YESNOCANCEL: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
    case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return IDCANCEL;
    }
}

} // namespace

COLORREF GetSysColor(int index)
{
    std::function<COLORREF(int)> f;
    {
        std::lock_guard<std::mutex> g(g_lock);
        f = color_source();
    }
    // Called after the lock is released, so a source may itself install another one without
    // deadlocking on the mutex.
    if (f)
        return f(index);
    return fixed_color(index);
}

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type)
{
    platform::message_box_handler h;
    {
        std::lock_guard<std::mutex> g(g_lock);
        h = box_handler();
    }
    // A std::string must not be built from a null pointer, so null text or caption becomes an
    // empty string.
    const std::string t = text ? text : "";
    const std::string c = caption ? caption : "";
    return h ? h(t, c, type) : qt_message_box(t, c, type);
}

namespace platform {

// An empty function brings back the fixed table.
void set_sys_color_source(std::function<COLORREF(int)> source)
{
    std::lock_guard<std::mutex> g(g_lock);
    color_source() = std::move(source);
}

// An empty handler brings back the Qt box. A box already being handled keeps the copy it started
// with.
void set_message_box_handler(message_box_handler handler)
{
    std::lock_guard<std::mutex> g(g_lock);
    box_handler() = std::move(handler);
}

} // namespace platform
