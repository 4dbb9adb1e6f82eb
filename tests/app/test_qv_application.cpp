/*
 * Drives the application layer through real Qt widgets and events: the key filter, opening files
 * from arguments and drops, focus handling of the main window, startup and shutdown, and the
 * recorder notification. The filter is checked first as a plain predicate and then installed on
 * the QApplication, where it must act before a focused widget does. File opening is observed
 * through a subclass that notes paths instead of loading, and message boxes through a handler that
 * must be taken off again. The Program fixture supplies a QApplication and a program folder, while
 * the Recorder test stands alone and needs only the QApplication.
 */
#include "app/app_object.h"
#include "app/qv_application.h"
#include "platform/winuser.h"
#include "tests/app/app_test_util.h"
#include "tests/foundation/file_test_helpers.h"
#include "ui/mainwindow/main_form.h"
#include "ui/mainwindow/ui_mgr.h"

#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QSpinBox>
#include <QUrl>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The event carries no text, so a key that reaches a line edit can be recorded there but types
// nothing.
QKeyEvent key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    return QKeyEvent(QEvent::KeyPress, k, mods);
}

class Program : public ::testing::Test {
protected:
    void SetUp() override { qvtest::ensure_qapp(); }
    qvtest::AppTestSeams seams;
    qvtest::ProgramDir dir{false};
};

// Alt+Space is consumed whatever the receiver, but Tab only where no dialog is involved: the form
// and its dock lose it, a dialog's field keeps it. A null receiver counts as not consumed.
TEST_F(Program, TheFilterSwallowsAltSpaceAndTabOfMainWindowsAndDocks)
{
    TQuorvelForm form(0);
    auto* dock = new QDockWidget(&form);
    QDialog dialog;
    auto* field = new QLineEdit(&dialog);
    const QKeyEvent alt_space = key(Qt::Key_Space, Qt::AltModifier);
    const QKeyEvent space = key(Qt::Key_Space);
    const QKeyEvent alt = key(Qt::Key_Alt, Qt::AltModifier);
    const QKeyEvent tab = key(Qt::Key_Tab);
    // Same key as tab but a release, so the event type is shown to matter as well as the key.
    const QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier);

    EXPECT_TRUE(qv_filter_consumes(&alt_space, &form));
    EXPECT_TRUE(qv_filter_consumes(&alt_space, field));
    EXPECT_FALSE(qv_filter_consumes(&space, &form));
    EXPECT_FALSE(qv_filter_consumes(&alt, &form));
    EXPECT_TRUE(qv_filter_consumes(&tab, &form));
    EXPECT_TRUE(qv_filter_consumes(&tab, dock));
    EXPECT_FALSE(qv_filter_consumes(&tab, field));
    EXPECT_FALSE(qv_filter_consumes(&tab, nullptr));
    EXPECT_FALSE(qv_filter_consumes(&release, &form));
}

// A line edit that records the keys that reach it.
struct KeyField : QLineEdit {
    using QLineEdit::QLineEdit;
    // Records before the base class acts, so a key missing from the list was stopped before it got
    // here.
    void keyPressEvent(QKeyEvent* e) override
    {
        keys.push_back(e->key());
        QLineEdit::keyPressEvent(e);
    }
    std::vector<int> keys;
};

TEST_F(Program, TheApplicationFilterSeesKeysBeforeAnyWidget)
{
    c_app_event_filter filter;
    // A filter on the application object sees an event before the receiver does, so sending
    // straight to a widget still passes through it.
    qApp->installEventFilter(&filter);
    QDialog dialog;
    auto* first = new KeyField(&dialog);
    auto* second = new QLineEdit(&dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(first);
    layout->addWidget(second);
    dialog.show();
    // Qt reports a focus widget only within the active window, so the dialog is made active before
    // the focus is set.
    QApplication::setActiveWindow(&dialog);
    first->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), first);

    QKeyEvent alt_space = key(Qt::Key_Space, Qt::AltModifier);
    QKeyEvent space = key(Qt::Key_Space);
    QKeyEvent alt = key(Qt::Key_Alt, Qt::AltModifier);
    QApplication::sendEvent(first, &alt_space);
    QApplication::sendEvent(first, &space);
    QApplication::sendEvent(first, &alt);
    // Three keys were sent and two arrived: the Key_Space here is the plain one, Alt+Space having
    // been swallowed.
    EXPECT_EQ(first->keys, (std::vector<int>{Qt::Key_Space, Qt::Key_Alt}));
    // Tab in a dialog's text field moves on to the next field.
    QKeyEvent tab = key(Qt::Key_Tab);
    QApplication::sendEvent(first, &tab);
    EXPECT_EQ(QApplication::focusWidget(), second);
    // Taken off so that the tests that follow run without it.
    qApp->removeEventFilter(&filter);
}

// The application with its files recorded instead of opened.
class RecordingApp : public paint::c_paint_app {
public:
    using c_paint_app::c_paint_app;
    paint::CPicture* open_file(const std::string& path) override
    {
        // Noted before the throw below, so a file that fails still appears in the list.
        opened.push_back(path);
        if (path.find("bad") != std::string::npos)
            throw "load error";
        return nullptr;
    }
    std::vector<std::string> opened;
};

TEST_F(Program, ArgumentsAndDropsOpenOneByOneInOrder)
{
    qvtest::RecordingParts parts(dir.program());
    RecordingApp app(parts);
    std::vector<std::string> boxes;
    // Each box becomes one string, caption|text|type, so a single comparison covers all three.
    platform::set_message_box_handler([&](const std::string& text, const std::string& caption, UINT type) {
        boxes.push_back(caption + "|" + text + "|" + std::to_string(type));
        return IDOK;
    });
    char a0[] = "quorvel", a1[] = "/tmp/one.psd", a2[] = "/tmp/bad.png", a3[] = "rel/two.jpg";
    char* argv[] = {a0, a1, a2, a3, nullptr};
    const std::vector<std::string> files = command_line_files(4, argv);
    // The program name in argv[0] is left out, slashes become backslashes, and a relative path
    // stays relative.
    EXPECT_EQ(files, (std::vector<std::string>{"\\tmp\\one.psd", "\\tmp\\bad.png", "rel\\two.jpg"}));
    app.open_files(files);
    // The file that fails is reported and the next one follows.
    EXPECT_EQ(app.opened, files);
    ASSERT_EQ(boxes.size(), 1u);
    // The user sees a general text, not the "load error" string that was thrown.
    EXPECT_EQ(boxes[0], std::string(QV_GRAY ? "Ashquor" : "Quorvel") + "|Unknown Error|16");

    // A drop: the local files of its URLs, in program form and in order.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tmp/d 1.psd"), QUrl("http://example.com/x.png"), QUrl::fromLocalFile("/tmp/d2.bmp")});
    // Three URLs give two paths: the http one is not a local file and is skipped.
    EXPECT_EQ(dropped_file_paths(&data), (std::vector<std::string>{"\\tmp\\d 1.psd", "\\tmp\\d2.bmp"}));
    TQuorvelForm* form = app.ui_mgr()->create_form(-1);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    app.opened.clear();
    // Straight to the window (QApplication delivers drops only after a drag entered).
    static_cast<QObject*>(form)->event(&drop);
    EXPECT_EQ(app.opened, (std::vector<std::string>{"\\tmp\\d 1.psd", "\\tmp\\d2.bmp"}));
    // The handler holds a reference to the local boxes, so it must be gone before that vector is.
    platform::set_message_box_handler({});
}

// Each call of timeout() may pull the focus to the form. It must leave a line edit, a spin box and
// an editable combo box alone, but take it from a combo box that cannot be typed in.
TEST_F(Program, TheMainWindowTakesTheFocusButNotFromItsTextFields)
{
    qvtest::RecordingParts parts(dir.program());
    paint::c_paint_app app(parts);
    TQuorvelForm* form = app.ui_mgr()->create_form(-1);
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    auto* name = new QLineEdit;
    auto* spin = new QSpinBox;
    auto* combo = new QComboBox;
    combo->setEditable(true);
    auto* plain = new QComboBox;
    layout->addWidget(name);
    layout->addWidget(spin);
    layout->addWidget(combo);
    layout->addWidget(plain);
    auto* dock = new QDockWidget(form);
    dock->setWidget(panel);
    form->addDockWidget(Qt::LeftDockWidgetArea, dock);
    form->activateWindow();
    // activateWindow() only asks the window system; this makes Qt itself treat the form as active.
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(form->isActiveWindow());

    for (QWidget* field : std::vector<QWidget*>{name, spin, combo}) {
        field->setFocus();
        // A widget with a focus proxy hands the focus on, so the proxy is the one to expect.
        ASSERT_EQ(QApplication::focusWidget(), field->focusProxy() ? field->focusProxy() : field);
        form->timeout();
        EXPECT_NE(QApplication::focusWidget(), form) << field->metaObject()->className();
    }
    plain->setFocus();
    form->timeout();
    EXPECT_EQ(QApplication::focusWidget(), form);
    EXPECT_TRUE(is_text_entry_widget(name));
    EXPECT_FALSE(is_text_entry_widget(plain));
}

TEST_F(Program, StartsWithOneMainWindowAndQuitsWhenItCloses)
{
    qvtest::RecordingParts parts(dir.program());
    {
        // Lives in its own block so that the checks after it see the state once the application
        // has gone; parts stays outside because it must outlive it.
        qv7_qt top(&parts);
        paint::c_ui_mgr* mgr = top.app()->ui_mgr();
        ASSERT_EQ(mgr->forms().size(), 1u);
        TQuorvelForm* form = mgr->current();
        EXPECT_EQ(form->number(), 0);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->windowTitle().toStdString(), QV_GRAY ? "Ashquor" : "Quorvel");
        // The event loop ends with 0 when the last main window closes.
        QTimer::singleShot(0, form, [form] { form->close(); });
        // The zero timer can fire only once the loop runs, so the close happens inside exec() and
        // not before it.
        EXPECT_EQ(QApplication::exec(), 0);
        // Window 0 stays (hidden) while the first window stays; its deletion is the manager's.
        EXPECT_FALSE(form->isVisible());
    }
    EXPECT_EQ(paint::get_app(), nullptr);
    EXPECT_TRUE(qvtest::exists(dir.file("config/qv.cfg")));
}

} // namespace

#include "app/recorder.h"

namespace {
struct RecorderWindow : QWidget {
    bool event(QEvent* e) override
    {
        // Counted and then still passed to the base class, so the window otherwise behaves as
        // usual.
        if (e->type() == QEvent::User + k_recorder_message)
            ++messages;
        return QWidget::event(e);
    }
    int messages = 0;
};

// The title must match as a whole: "Recorder" alone is not enough. Looking up the window does not
// depend on the recorder being enabled, as the lookup after disabling shows.
TEST(Recorder, FindsItsWindowAmongTheProgramsOwnAndNotifiesIt)
{
    qvtest::ensure_qapp();
    EXPECT_FALSE(recorder_enabled());
    recorder_notify();
    EXPECT_EQ(recorder_window(), nullptr);
    {
        RecorderWindow other, window;
        other.setWindowTitle("Recorder");
        window.setWindowTitle("QuorvelRecorder");
        recorder_enable();
        EXPECT_TRUE(recorder_enabled());
        ASSERT_EQ(recorder_window(), &window);
        recorder_notify();
        // No event loop has run since the notification, so it must be delivered before
        // recorder_notify() returns.
        EXPECT_EQ(window.messages, 1);
        EXPECT_EQ(other.messages, 0);
        recorder_disable();
        EXPECT_EQ(recorder_window(), &window);
    }
    // A window that went is forgotten.
    EXPECT_EQ(recorder_window(), nullptr);
    // With neither window left, a notification must simply do nothing.
    recorder_notify();
}
} // namespace
