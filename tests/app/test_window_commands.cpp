// The window block through the dispatcher with a real application object and its main windows:
// the enable table, the layout slots with the docks shown and stashed, the dock toggle and the
// special pages of the current window.
#include "app/app_install.h"
#include "app/command_blocks.h"
#include "app/commands.h"
#include "app/window_commands.h"
#include "seams/app/command_ids.h"
#include "foundation/config_file.h"
#include "tests/app/app_test_util.h"
#include "ui/mainwindow/dock_frame.h"
#include "ui/mainwindow/main_form.h"
#include "ui/mainwindow/pages.h"
#include "ui/mainwindow/ui_mgr.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

using namespace paint;

namespace {

using qvtest::ProgramDir;
using qvtest::RecordingParts;

// The application in a program folder of its own (the main windows' settings files too), with
// the block handlers installed; the handler found before is put back at the end.
class WindowBlock : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvtest::ensure_qapp();
        install_app_seams();
        NSettings::set_folder(QString::fromStdString(dir.system_path));
        saved = command_block(CMD_BLOCK_WINDOW);
        install_command_blocks();
        app.reset(new c_paint_app(parts));
    }
    void TearDown() override
    {
        app.reset();
        set_command_block(CMD_BLOCK_WINDOW, saved);
        NSettings::set_folder(QString());
    }
    TQuorvelForm* open_form()
    {
        TQuorvelForm* form = app->ui_mgr()->create_form(-1);
        for (NDockWidget* dock : form->docks())
            dock->show();
        QApplication::processEvents();
        return form;
    }

    qvtest::AppTestSeams seams;
    ProgramDir dir{false};
    RecordingParts parts{dir.program()};
    std::unique_ptr<c_paint_app> app;
    c_command_block* saved = nullptr;
};

TEST_F(WindowBlock, EnableTableWithAndWithoutAMainWindow)
{
    struct row {
        int id;
        bool without_window;
        bool with_window;
    };
    const row rows[] = {
        {36095, false, false}, {36096, true, true},   {36102, true, true},   {36105, true, true},
        {36106, false, false}, {36113, false, false}, {36116, false, false}, {36121, false, false},
        {36122, true, true},   {36124, true, true},   {36125, false, false}, {36128, true, true},
        {36129, true, true}, {36144, true, true},   {36148, true, true},   {36149, false, false},
        {36150, false, false}, {36160, true, true},
        // No slot file yet.
        {36161, false, false}, {36164, false, false}, {36165, false, false}, {36192, true, true},
        {36194, true, true},   {36195, false, false}, {36208, true, true},   {36210, true, true},
        {36211, false, false}, {36218, false, true},  {36224, false, true},  {36225, false, true},
        {36226, false, false},
    };
    for (const row& r : rows)
        EXPECT_EQ(command_enabled(r.id), r.without_window) << r.id;
    open_form();
    for (const row& r : rows)
        EXPECT_EQ(command_enabled(r.id), r.with_window) << r.id;
}

TEST_F(WindowBlock, ASlotKeepsTheLayoutAndLoadingItBringsAMovedDockBack)
{
    TQuorvelForm* form = open_form();
    NDockWidget* dock = form->docks().front();
    const QByteArray stored = form->saveState(0);

    EXPECT_FALSE(command_enabled(36162));
    dispatch_command(36146);
    ASSERT_TRUE(std::filesystem::exists(dir.file("config/layout2.cfg")));
    EXPECT_TRUE(command_enabled(36162));
    EXPECT_FALSE(command_enabled(36161));
    // The slot holds what the window writes to its own settings group at exit.
    c_config_file file(0);
    ASSERT_TRUE(file.load(layout_slot_file(2)));
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(file.get_string("windowState", ""))), stored);

    form->addDockWidget(Qt::RightDockWidgetArea, dock);
    dock->setFloating(true);
    QApplication::processEvents();
    ASSERT_NE(form->saveState(0), stored);
    dispatch_command(36162);
    EXPECT_EQ(form->saveState(0), stored);
    EXPECT_FALSE(dock->isFloating());

    // A slot file the window cannot read changes nothing.
    const QByteArray before = form->saveState(0);
    std::ofstream(dir.file("config/layout3.cfg")) << "windowState=bm90IGEgbGF5b3V0\n";
    EXPECT_TRUE(command_enabled(36163));
    dispatch_command(36163);
    EXPECT_EQ(form->saveState(0), before);
}

TEST_F(WindowBlock, TheToggleStashesTheDocksAndASlotLoadedMeanwhileShowsWhenTheyComeBack)
{
    TQuorvelForm* form = open_form();
    NDockWidget* dock = form->docks().front();
    dispatch_command(36145);
    const QByteArray stored = form->saveState(0);

    dispatch_command(36102);
    EXPECT_TRUE(app->docks_hidden());
    EXPECT_TRUE(form->is_stashed());
    EXPECT_FALSE(dock->isVisible());
    // Saved while stashed: the layout the docks come back to, not the empty screen.
    dispatch_command(36146);
    c_config_file file(0);
    ASSERT_TRUE(file.load(layout_slot_file(2)));
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(file.get_string("windowState", ""))), stored);

    dispatch_command(36102);
    EXPECT_FALSE(app->docks_hidden());
    EXPECT_TRUE(dock->isVisible());
    dock->hide();
    QApplication::processEvents();

    // Loaded while stashed: the docks stay hidden and come back as the slot has them.
    dispatch_command(36102);
    dispatch_command(36161);
    EXPECT_TRUE(form->is_stashed());
    EXPECT_FALSE(dock->isVisible());
    dispatch_command(36102);
    EXPECT_TRUE(dock->isVisible());
    EXPECT_EQ(form->saveState(0), stored);
}

TEST_F(WindowBlock, AStartPageCountsOnlyInTheCurrentWindow)
{
    TQuorvelForm* first = open_form();
    first->pages()->add_special_page("start", new QWidget, CMD_START_PAGE);
    EXPECT_FALSE(command_enabled(CMD_START_PAGE));
    EXPECT_TRUE(command_enabled(CMD_LAYOUT_PAGE));
    TQuorvelForm* second = open_form();
    app->ui_mgr()->set_current_form(second);
    EXPECT_TRUE(command_enabled(CMD_START_PAGE));
    app->ui_mgr()->set_current_form(first);
    EXPECT_FALSE(command_enabled(CMD_START_PAGE));
}

} // namespace
