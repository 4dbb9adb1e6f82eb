// The menu bar of a main window, built once by the constructor: window 0 has the fourteen
// menus file, edit, image, layer, select, view, window, script, color, brush, config, help,
// alpha and test, every other window the nine without color, brush, config, help and alpha.
// Each item names a command id and hands it to the dispatcher; the file menu also lists the
// new-picture sizes, the recent files and the save folders, and window 0's script menu is
// filled with the script host's entries the first time it opens.
#pragma once

#include "foundation/ptrvector.h"
#include "ui/mainwindow/fesk_base.h"
#include "ui/mainwindow/fesk_menu.h"

#include <functional>
#include <string>

class NewPicAction;
class OpenRecentAction;
class SaveToFolderAction;

class Feskora : public FeskBase {
    Q_OBJECT
public:
    // One submenu of the script menu: its key is the title parts leading to it, each followed
    // by "/" ("tools/a/" for a submenu a inside a submenu tools).
    struct c_script_menu {
        explicit c_script_menu(const std::string& path_key) : key(path_key) {}
        std::string key;
        FeskMenu menu;
    };

    Feskora(int number, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~Feskora() override;

    int window_number() const { return number_; }

    // Brings the path's entry to the top of the recent files (a new entry when it has none).
    void add_recent_file_action(const std::string& path);
    OpenRecentAction* find_recent_action(const std::string& path) const;
    // The same for the save folders.
    void add_save_folder_action(const std::string& folder);
    SaveToFolderAction* find_save_folder_action(const std::string& folder) const;
    // One script entry; "/" in the title nests it into submenus (made on first use).
    void add_script_item(const std::string& title, int id);
    c_script_menu* find_script_menu(const std::string& key) const;

    FeskMenu& file_wrapper() { return file_menu_; }
    FeskMenu& script_wrapper() { return script_menu_; }
    const ptrvector<OpenRecentAction>& recent_actions() const { return recent_actions_; }
    const ptrvector<SaveToFolderAction>& save_to_actions() const { return save_to_actions_; }
    const ptrvector<NewPicAction>& new_pic_actions() const { return new_pic_actions_; }
    QAction* recent_anchor() const { return recent_anchor_; }
    QAction* save_to_anchor() const { return save_to_anchor_; }
    bool script_menu_built() const { return script_menu_built_; }

public slots:
    // Each builds its settings dialog, runs it once and destroys it.
    void config_brush_set();
    void config_tablet();
    void config_tool_window_fold();
    void config_layer();
    // The save-to entries are enabled exactly while there is an active picture.
    void file_menu_show();
    void file_menu_hide();
    // Window 0 fills its script menu from the script host the first time the host is there.
    void script_menu_show();
    // Every dock toggle gets its check mark from whether the dock is visible.
    void window_menu_show();
    void about_qt();
    void about();
    // Runs the clouds effect on the current layer of the active picture, as one undo step.
    void test();

private:
    void create_menus();
    void create_window_actions();
    void build_main_menus();
    // The file menu's command items (feskora_menus.cpp).
    void add_file_menu_commands();
    void build_edit_menu();
    void build_image_menu();
    void build_layer_menu();
    void build_select_menu();
    void build_view_menu();
    void build_window_menu();
    void build_script_menu();
    void build_color_menu();
    void build_brush_menu();
    void build_config_menu();
    void build_help_menu();
    void build_alpha_menu();
    void build_test_menu();
    // A menu with the title appended to the menu bar and served by the wrapper.
    QMenu* add_menu(FeskMenu& wrapper, const QString& title);
    // The entry placed just before the anchor (at the end of the file menu for a null one).
    void insert_before_anchor(QAction* entry, QAction* anchor);

    int number_;
    bool script_menu_built_ = false;
    FeskMenu file_menu_;
    FeskMenu edit_menu_;
    FeskMenu image_menu_;
    FeskMenu layer_menu_;
    FeskMenu select_menu_;
    FeskMenu view_menu_;
    FeskMenu window_menu_;
    FeskMenu script_menu_;
    FeskMenu color_menu_;
    FeskMenu brush_menu_;
    FeskMenu help_menu_;
    FeskMenu alpha_menu_;
    FeskMenu test_menu_;
    FeskMenu layer_mask_menu_;
    FeskMenu auto_save_menu_;
    FeskMenu correction_menu_;
    FeskMenu temp_tool_menu_;
    QAction* recent_anchor_ = nullptr;
    QAction* save_to_anchor_ = nullptr;
    ptrvector<c_script_menu> script_menus_;
    ptrvector<OpenRecentAction> recent_actions_;
    ptrvector<SaveToFolderAction> save_to_actions_;
    ptrvector<NewPicAction> new_pic_actions_;
};

// The window menu after its first item and separator: the toggle action of each dock in the
// menu's order and groups, a dock the window lacks (no toggle) skipped without a gap.
void add_dock_toggles(QMenu* menu, const std::function<QAction*(const char* panel_name)>& toggle_of);

// The 16 window-level command actions: texts, data and shortcuts of their commands, parented
// to the window and placed in no widget, so Qt never triggers them (the program's own key
// handling runs these commands).
QAction* make_window_action(FeskBase* window, int id);
