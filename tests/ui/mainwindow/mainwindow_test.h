// What the main window tests share: the Qt application and application seams that record the
// commands run and answer the file menu's questions from plain fields.
#pragma once

#include "foundation/string_list.h"
#include "tests/support/app_pools.h"

#include <QApplication>
#include <QCoreApplication>

#include <functional>
#include <string>
#include <vector>

namespace qvtest {

inline QApplication& mainwindow_app()
{
    // Qt allows one application object per process, so an existing one is reused. The cast yields
    // null both when there is none and when the instance is a plain QCoreApplication.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *app;
    // QApplication keeps references to argc and argv for its whole life, so they are static rather
    // than locals that would die on return.
    static int argc = 1;
    static char name[] = "test_mainwindow";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

class MenuSeams : public AppFixture {
public:
    MenuSeams() { mainwindow_app(); }

    // Asks the virtual is_command_enabled at the moment of the run, so an id lands in exactly one
    // of the two lists.
    void exec_command(int id) override
    {
        if (is_command_enabled(id))
            executed.push_back(id);
        else
            refused.push_back(id);
    }
    // With no predicate set each id counts as enabled; calling an empty std::function would throw.
    bool is_command_enabled(int id) override { return enabled ? enabled(id) : true; }
    const TStringList* recent_files_list() override { return &files; }
    const TStringList* recent_folders_list() override { return &folders; }
    void new_picture_sized(int width, int height, double resolution) override
    {
        // The resolution is cut to a whole number, so 72.9 is recorded as 72.
        new_pictures.push_back({width, height, static_cast<int>(resolution)});
    }
    void open_recent_file(const std::string& path) override { opened.push_back(path); }
    void save_to_folder(const std::string& folder) override { saved_to.push_back(folder); }
    bool script_menu_titles(std::vector<std::string>& titles) override
    {
        // Without a script host `titles` is left as the caller passed it.
        if (!script_host)
            return false;
        titles = scripts;
        return true;
    }

    std::function<bool(int)> enabled;
    std::vector<int> executed;
    std::vector<int> refused;
    TStringList files;
    TStringList folders;
    std::vector<std::vector<int>> new_pictures;
    std::vector<std::string> opened;
    std::vector<std::string> saved_to;
    bool script_host = false;
    std::vector<std::string> scripts;
};

} // namespace qvtest
