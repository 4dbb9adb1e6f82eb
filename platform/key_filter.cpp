#include "platform/key_filter.h"

#include "platform/key_event.h"
#include "platform/keyboard.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

class key_filter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        return platform::key_filter_event(receiver, event);
    }
};

key_filter* g_filter = nullptr;

int vk_of_button(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return VK_LBUTTON;
    case Qt::RightButton: return VK_RBUTTON;
    case Qt::MiddleButton: return VK_MBUTTON;
    default: return 0;
    }
}

// While a mouse button is held, every pointer move reaches the widgets.  Qt merges the moves
// that queue up while the program is busy into the last of them; a drag that lost its middle
// moves would cut the corners of a lasso's outline or a stroke, or skip a dot a drag sets.
// Moves without a button may still be merged.
void keep_every_move(bool keep)
{
    static bool kept = false;
    static bool merged_before = true;
    if (keep == kept)
        return;
    if (keep) {
        merged_before = QCoreApplication::testAttribute(Qt::AA_CompressHighFrequencyEvents);
        QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    } else {
        QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, merged_before);
    }
    kept = keep;
}

void take_modifiers()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
    platform::set_key_down(VK_SHIFT, m & Qt::ShiftModifier);
    platform::set_key_down(VK_CONTROL, m & Qt::ControlModifier);
    platform::set_key_down(VK_MENU, m & Qt::AltModifier);
}

} // namespace

namespace platform {

void install_key_filter()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (g_filter || !app)
        return;
    g_filter = new key_filter(app);
    app->installEventFilter(g_filter);
}

bool key_filter_event(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // Every widget the event is propagated to passes through here: a key is recorded once,
        // by the first (the key-state table does not mind doing it twice).
        auto* key = static_cast<QKeyEvent*>(event);
        const bool press = event->type() == QEvent::KeyPress;
        if (!press && key->isAutoRepeat())
            return true;
        take_modifiers();
        // The modifier key of the event itself counts before Qt's modifier state has it.
        if (const int vk = vk_from_key_event(*key))
            set_key_down(vk, press);
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        take_modifiers();
        if (const int vk = vk_of_button(mouse->button()))
            set_key_down(vk, event->type() != QEvent::MouseButtonRelease);
        keep_every_move(mouse->buttons() != Qt::NoButton);
        return false;
    }
    case QEvent::MouseMove:
        // A move without a button also ends a drag whose release went elsewhere.
        keep_every_move(static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton);
        return false;
    case QEvent::ApplicationDeactivate:
        set_key_down(VK_SPACE, false);
        set_key_down(VK_CONVERT, false);
        set_key_down(VK_NONCONVERT, false);
        return false;
    default:
        return false;
    }
}

} // namespace platform
