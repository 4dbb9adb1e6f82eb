#include "ui/mainwindow/main_form.h"

#include "app/services/show_message.h"
#include "platform/cursor.h"
#include "platform/key_event.h"
#include "platform/path_map.h"
#include "ui/mainwindow/ui_mgr.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>

TQuorvelForm::TQuorvelForm(int number)
    : number_(number), idle_timer_(new QTimer(this)), ui_timer_(new QTimer(this))
{
    setWindowTitle(QString::fromUtf8(paint::product_title()));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    resize(1024, 720);
    setAcceptDrops(true);
    QObject::connect(idle_timer_, &QTimer::timeout, this, [this] { timeout(); });
    QObject::connect(ui_timer_, &QTimer::timeout, this, [this] { timeout2(); });
    idle_timer_->start(16);
    ui_timer_->start(400);
    // Window 0 loads the 3D-mouse driver here once the plug-in loader exists; without it the
    // driver's entry points stay null.
}

TQuorvelForm::~TQuorvelForm()
{
    idle_timer_->stop();
    ui_timer_->stop();
}

bool is_text_entry_widget(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
            qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w))
            return true;
        if (const auto* combo = qobject_cast<const QComboBox*>(w))
            if (combo->isEditable())
                return true;
        if (w->isWindow())
            break;
    }
    return false;
}

void TQuorvelForm::timeout()
{
    // The window keeps the keyboard for the program's keys, except while the user types into
    // a text field of its own (a layer name, a number field): taking the focus from there
    // every pass would make typing impossible.
    QWidget* focus = QApplication::focusWidget();
    if (focus != this && isActiveWindow() && !(focus && focus->window() == this && is_text_entry_widget(focus)))
        setFocus();
    try {
        bool done = true;
        app_on_idle(&done);
        const int interval = paint::gamepad_moving() || paint::mouse_3d_moving() ? 16 : 100;
        if (idle_timer_->interval() != interval)
            idle_timer_->setInterval(interval);
    } catch (...) {
        // A failed pass is dropped; the next one runs normally.
    }
}

void TQuorvelForm::timeout2()
{
    try {
        app_timer_tick();
    } catch (...) {
    }
}

void TQuorvelForm::set_cursor(int kind)
{
    HCURSOR cursor = app_get_cursor(kind);
    setCursor(platform::to_qcursor(cursor));
}

void TQuorvelForm::keyPressEvent(QKeyEvent* event)
{
    QMainWindow::keyPressEvent(event);
    key_down_hook(event);
}

void TQuorvelForm::keyReleaseEvent(QKeyEvent* event)
{
    QMainWindow::keyReleaseEvent(event);
    key_up_hook(event);
}

void TQuorvelForm::key_down_hook(QKeyEvent* event)
{
    // The canvas view of the active document view hears the key too, once canvas views exist.
    // A key without a virtual-key code (0) is not a key of the program.
    const int vk = vk_from_key_event(*event);
    if (!vk)
        return;
    try {
        app_key_down(vk, 0);
    } catch (...) {
    }
}

void TQuorvelForm::key_up_hook(QKeyEvent* event)
{
    const int vk = vk_from_key_event(*event);
    if (event->isAutoRepeat() || !vk)
        return;
    try {
        app_key_up(vk, 0);
    } catch (...) {
    }
}

void TQuorvelForm::closeEvent(QCloseEvent* event)
{
    // Unsaved documents are asked about here once documents open in pages.
    event->accept();
    if (paint::c_ui_mgr* mgr = paint::get_ui_mgr())
        mgr->form_closed(this);
}

std::vector<std::string> dropped_file_paths(const QMimeData* data)
{
    std::vector<std::string> paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        paths.push_back(platform::to_program_path(url.toLocalFile().toLocal8Bit().toStdString()));
    }
    return paths;
}

void TQuorvelForm::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TQuorvelForm::dropEvent(QDropEvent* event)
{
    const std::vector<std::string> paths = dropped_file_paths(event->mimeData());
    event->acceptProposedAction();
    for (const std::string& path : paths)
        app_open_dropped_file(path);
}
