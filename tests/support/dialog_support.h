// What the dialog tests share: settings of a fresh folder (with the layout file the dialogs keep
// their geometry in), a virtual desktop of the test's choice, and answering a modal dialog from
// inside its event loop.
#pragma once

#include "foundation/config.h"
#include "foundation/config_file.h"
#include "platform/screen_metrics.h"
#include "tests/support/event_wait.h"
#include "tests/support/test_support.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QTimer>

#include <functional>

namespace qvtest {

// Loaded settings of an empty folder, installed as the program's while the object lives.
class SettingsGuard {
public:
    SettingsGuard() : config(dir.program_path()), saved_(paint::g_config)
    {
        config.load();
        paint::g_config = &config;
    }
    ~SettingsGuard() { paint::g_config = saved_; }
    SettingsGuard(const SettingsGuard&) = delete;
    SettingsGuard& operator=(const SettingsGuard&) = delete;

    paint::c_config_file& layout() { return *config.layout_file(); }

    TempDir dir;
    paint::c_config config;

private:
    paint::c_config* saved_;
};

// The virtual desktop (left, top, width, height) while the object lives.
class VirtualScreen {
public:
    VirtualScreen(int left, int top, int width, int height)
    {
        platform::set_virtual_screen_source([=] { return RECT{left, top, left + width, top + height}; });
    }
    ~VirtualScreen() { platform::set_virtual_screen_source({}); }
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;
};

// Once the next modal dialog is up and shown, hands it to `act` (which ends it with accept,
// reject or a click); a dialog that never comes up leaves `act` unrun.
inline void when_modal(std::function<void(QDialog*)> act)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        act(dialog);
    });
    poll->start(10);
}

// Types the text into the widget one key event a character, each carrying its character (as an
// input method hands over Japanese text; QTest's key clicks know only ASCII).
inline void type_text(QWidget* widget, const QString& text)
{
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}

} // namespace qvtest
