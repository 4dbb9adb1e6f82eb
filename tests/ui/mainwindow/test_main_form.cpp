// The main window's settings file, key hooks and the stashing of its docks, with seams that
// record the keys the application hears.
#include "ui/mainwindow/main_form.h"

#include "tests/support/special_files.h"
#include "tests/support/test_support.h"
#include "tests/ui/mainwindow/mainwindow_test.h"
#include "tests/ui/widgets/base/widget_test.h"
#include "ui/mainwindow/dock_frame.h"
#include "ui/mainwindow/pages.h"

#include <QFile>
#include <QKeyEvent>
#include <QSettings>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Records the virtual key codes that reach the application and drops the second argument. Presses
// and releases go to separate lists, so the order between a press and a release is not kept.
class KeySeams : public qvtest::MenuSeams {
public:
    void key_down(int vk, int) override { downs.push_back(vk); }
    void key_up(int vk, int) override { ups.push_back(vk); }
    std::vector<int> downs;
    std::vector<int> ups;
};

class MainForm : public ::testing::Test {
protected:
    // Runs after dir has been constructed and before a test body creates a window, because a
    // window already takes its geometry from this folder in its constructor. The destructor clears
    // the folder while dir still exists, since members are destroyed after its body.
    MainForm() { NSettings::set_folder(QString::fromStdString(dir.path())); }
    ~MainForm() override { NSettings::set_folder(QString()); }

    QString file(const char* name) const { return QString::fromStdString(dir.path()) + "/" + name; }
    // The window's settings as written, read back.
    std::unique_ptr<QSettings> written() const
    {
        // Needs the window under test to be destroyed first, because a window writes its settings
        // on closing. The caller owns the reader.
        return std::make_unique<QSettings>(file("qqv2.ini"), QSettings::IniFormat);
    }
    // The window must have at least one dock, since front() on an empty list is undefined.
    NDockWidget* first_dock(TQuorvelForm& form) { return form.docks().front(); }

    qvtest::TempDir dir;
    KeySeams app;
};

TEST_F(MainForm, TheFirstStartOpensAtTheDefaultPlaceAndWritesItsGroup)
{
    {
        TQuorvelForm form(0);
        EXPECT_EQ(form.geometry(), QRect(50, 50, 700, 500));
        EXPECT_EQ(form.centralWidget(), form.pages());
        EXPECT_EQ(form.idle_timer()->interval(), 16);
        EXPECT_EQ(form.ui_timer()->interval(), 400);
        EXPECT_TRUE(form.acceptDrops());
        // Checked while the window still lives: the file appears when the form is destroyed at the
        // end of this block.
        EXPECT_FALSE(QFile::exists(file("qqv2.ini")));
    }
    auto settings = written();
    EXPECT_TRUE(settings->childGroups().contains("Quorvel0"));
    EXPECT_TRUE(settings->contains("Quorvel0/geometry"));
    EXPECT_TRUE(settings->contains("Quorvel0/windowState"));
}

TEST_F(MainForm, TheOldFileIsReadUntilTheNewOneExists)
{
    {
        TQuorvelForm form(0);
        form.setGeometry(120, 80, 640, 420);
        QSettings old(file("qqv.ini"), QSettings::IniFormat);
        // Saved from a live window so that the old file holds a geometry Qt can restore. The
        // QSettings object is destroyed before the form and flushes its value then.
        old.setValue("Quorvel0/geometry", form.saveGeometry());
    }
    // Closing the form above also wrote the new file with the same geometry. Unless it is removed,
    // the next check would pass without the old file being read.
    ASSERT_TRUE(QFile::remove(file("qqv2.ini")));
    {
        TQuorvelForm form(0);
        EXPECT_EQ(form.geometry(), QRect(120, 80, 640, 420));
        form.setGeometry(60, 70, 600, 400);
    }
    ASSERT_TRUE(QFile::exists(file("qqv2.ini")));
    // From now on the new file wins over the old one.
    TQuorvelForm form(0);
    // The old file still holds 120, 80, 640, 420, so this rectangle can come only from the new
    // file.
    EXPECT_EQ(form.geometry(), QRect(60, 70, 600, 400));
}

TEST_F(MainForm, ASettingsFileThatIsNoFileIsNeitherReadNorWaitedOn)
{
    // The name leads to a pipe, a folder, a device or a socket: the window opens at its
    // default place, and on closing it is told that its settings could not be written.
    qvtest::SpecialFiles special(dir.path(), ".target");
    std::vector<std::string> messages;
    // The handler holds messages by reference, so the windows have to close inside the loop, while
    // the vector is alive.
    app.on_message = [&](const std::string&, const std::string& text, int) {
        messages.push_back(text);
        return 1;
    };
    for (const std::string& target : special.paths()) {
        // QFile::link does not replace an existing name, so the link of the previous round must go
        // first. In the first round there may be nothing to remove, and the result is ignored.
        QFile::remove(file("qqv2.ini"));
        ASSERT_TRUE(QFile::link(QString::fromStdString(target), file("qqv2.ini")));
        messages.clear();
        {
            TQuorvelForm form(0);
            EXPECT_EQ(form.geometry(), QRect(50, 50, 700, 500)) << target;
            // Moves the window off the default place. If this geometry were stored and read back,
            // the default check of the next round would fail.
            form.setGeometry(120, 80, 640, 420);
        }
        ASSERT_EQ(messages.size(), 1u) << target;
        EXPECT_NE(messages[0].find(file("qqv2.ini").toStdString()), std::string::npos) << messages[0];
    }
    // Checked after the loop, so it covers opening and closing a window on each of the targets.
    EXPECT_EQ(special.pipe_readers(), 0);
}

TEST_F(MainForm, TwoWindowsWriteTheirOwnGroupsAndFoldKeys)
{
    {
        // Both windows are open together and close in reverse order, second before first. The
        // later write must therefore keep the group and fold keys the earlier one put into the
        // same file.
        TQuorvelForm first(0);
        TQuorvelForm second(1);
        first_dock(first)->fold_width = 123;
        first_dock(second)->fold_width = 321;
    }
    auto settings = written();
    EXPECT_TRUE(settings->childGroups().contains("Quorvel0"));
    EXPECT_TRUE(settings->childGroups().contains("Quorvel1"));
    // A third window, numbered 0 again, supplies the key names through its first dock and shows
    // that 123 is loaded back. The different widths, 123 and 321, would expose keys shared between
    // windows.
    TQuorvelForm probe(0);
    NDockWidget* dock = first_dock(probe);
    EXPECT_EQ(settings->value(dock->fold_key(0, "fold_width")).toInt(), 123);
    EXPECT_EQ(settings->value(dock->fold_key(1, "fold_width")).toInt(), 321);
    EXPECT_EQ(dock->fold_width, 123);
}

TEST_F(MainForm, RepeatedPressesGoOnAndRepeatedReleasesReachNobody)
{
    TQuorvelForm form(0);
    const int vk_a = 'A';
    // The native virtual key is the fifth argument, after a scan code of 0; the trailing true
    // marks an auto-repeat. The four events give two entries in downs and one in ups, because the
    // repeated release is dropped.
    QKeyEvent first(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 0, vk_a, 0, "a");
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 0, vk_a, 0, "a", true);
    QKeyEvent repeat_up(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, 0, vk_a, 0, "a", true);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, 0, vk_a, 0, "a");
    form.key_down_hook(&first);
    form.key_down_hook(&repeat);
    form.key_up_hook(&repeat_up);
    form.key_up_hook(&up);
    EXPECT_EQ(app.downs, (std::vector<int>{vk_a, vk_a}));
    EXPECT_EQ(app.ups, (std::vector<int>{vk_a}));
}

TEST_F(MainForm, StashingHidesTheDocksAndRestoringBringsThemBack)
{
    // Declared outside the block because it is compared with the file after the form has closed.
    QByteArray normal;
    {
        TQuorvelForm form(0);
        form.show();
        NDockWidget* dock = first_dock(form);
        dock->show();
        // Lets pending show and layout events run first, so that the saved state is the settled
        // one the later comparisons rely on.
        qvtest::settle_events();
        normal = form.saveState(0);
        // Restoring without a stash changes nothing.
        form.restore_docks();
        EXPECT_EQ(form.saveState(0), normal);
        EXPECT_TRUE(dock->isVisible());

        form.stash_docks();
        EXPECT_TRUE(form.is_stashed());
        EXPECT_FALSE(dock->isVisible());
        // The dock is hidden by now, so its earlier visibility has to be kept in this flag for
        // restoring.
        EXPECT_TRUE(dock->stashed_visible);
        EXPECT_FALSE(form.pages()->docks_shown);
        form.restore_docks();
        EXPECT_FALSE(form.is_stashed());
        EXPECT_TRUE(dock->isVisible());
        EXPECT_TRUE(form.pages()->docks_shown);

        // Closed while stashed: the normal layout is what is written.
        form.stash_docks();
    }
    EXPECT_EQ(written()->value("Quorvel0/windowState").toByteArray(), normal);
}

} // namespace
