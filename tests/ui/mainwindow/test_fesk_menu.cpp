#include "ui/widgets/base/cmd_icons.h"
#include "ui/mainwindow/fesk_menu.h"

#include "tests/ui/mainwindow/mainwindow_test.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

// Picture commands (new layer, undo) are disabled while no picture is open; new and open are not.
bool picture_open = false;
bool enabled_now(int id)
{
    return picture_open || id == 33281 || id == 33282;
}

TEST(MenuSlots, AnOpenMenuGreysThePictureCommandsAndAClosedOneEnablesThemAgain)
{
    qvtest::MenuSeams app;
    picture_open = false;
    app.enabled = enabled_now;
    QMenu menu;
    FeskMenu wrapper;
    wrapper.attach(&menu);
    QAction* new_picture = wrapper.add_item("新規", "new", 33281);
    QAction* new_layer = wrapper.add_command(34049);
    QAction* mirror = wrapper.add_item("左右反転", "mirror", 35616);
    ASSERT_EQ(menu.actions().size(), 3);
    EXPECT_EQ(new_picture->data().toInt(), 33281);
    EXPECT_TRUE(mirror->isCheckable());
    EXPECT_FALSE(new_layer->isCheckable());

    menu.popup(QPoint(0, 0));
    EXPECT_TRUE(new_picture->isEnabled());
    EXPECT_FALSE(new_layer->isEnabled());
    EXPECT_FALSE(mirror->isEnabled());
    EXPECT_FALSE(mirror->isChecked());
    menu.hide();
    EXPECT_TRUE(new_layer->isEnabled());
    EXPECT_TRUE(mirror->isEnabled());

    // Triggered while closed (as by its shortcut), the command reaches the dispatcher, which
    // refuses it.
    new_layer->trigger();
    EXPECT_EQ(app.refused, std::vector<int>{34049});
    picture_open = true;
    new_layer->trigger();
    EXPECT_EQ(app.executed, std::vector<int>{34049});

    menu.popup(QPoint(0, 0));
    EXPECT_TRUE(new_layer->isEnabled());
    menu.hide();
}

TEST(MenuSlots, ASlotCalledWithoutAnActionAsSenderDoesNothing)
{
    qvtest::MenuSeams app;
    FeskMenu wrapper;
    wrapper.exec_qv_cmd();
    QObject other;
    QObject::connect(&other, &QObject::objectNameChanged, &wrapper, &FeskMenu::exec_qv_cmd);
    other.setObjectName("x");
    EXPECT_TRUE(app.executed.empty());
    EXPECT_TRUE(app.refused.empty());
}

TEST(MenuSlots, ASubmenuIsTitledByTheInterfaceLanguageAndItsWrapperServesIt)
{
    qvtest::MenuSeams app;
    QMenu menu;
    FeskMenu wrapper;
    wrapper.attach(&menu);
    QMenu* sub = wrapper.add_submenu("自動保存", "auto save");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->title(), QString::fromUtf8("自動保存"));
    wrapper.add_separator();
    QMenu* plain = add_plain_submenu(&menu, "tools");
    ASSERT_EQ(menu.actions().size(), 3);
    EXPECT_TRUE(menu.actions()[1]->isSeparator());
    EXPECT_EQ(menu.actions()[2]->menu(), plain);
}

TEST(CommandIcons, TableNamesTheFilesAndAMissingFileGivesANullPixmap)
{
    qvtest::mainwindow_app();
    EXPECT_EQ(cmd_icon_table(33537), "cmd/undo.png");
    EXPECT_EQ(cmd_icon_table(34326), "new_layer.bmp");
    EXPECT_EQ(cmd_icon_table(35641), "rotate_ccw.bmp");
    EXPECT_EQ(cmd_icon_table(33281), "");
    // Nothing puts an undo icon beside the test program.
    EXPECT_TRUE(cmd_icon_pixmap(33537).isNull());
    // An id without an icon names the folder itself, which loads nothing.
    const QString folder = QCoreApplication::applicationDirPath() + "/icon/cmd";
    QDir().mkpath(folder);
    EXPECT_TRUE(cmd_icon_pixmap(33281).isNull());
    // A file that is there is loaded, its format guessed from the file.
    const QString target = folder + "/hreverse.png";
    if (!QFile::exists(target))
        QFile::copy(QStringLiteral(QV_SOURCE_DIR "/resources/icon/cmd/hreverse.png"), target);
    QPixmap icon = cmd_icon(35616);
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.size(), QSize(16, 16));
}

} // namespace
