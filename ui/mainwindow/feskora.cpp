/*
 * Builds a main window's menu bar and keeps the changing parts of it up to date. The constructor
 * makes the menus in one pass; afterwards the recent files and save folders are reordered around
 * an anchor, which is the topmost entry of its group, and script entries are nested into submenus
 * found by their path key. Actions with a command id go through the menu wrappers or the window's
 * own command slot, while the size, file and folder entries are separate objects that the window
 * owns and deletes. Slots tied to a menu's opening refresh what depends on the current state.
 */
#include "ui/mainwindow/feskora.h"

#include "seams/app/app_seam.h"
#include "seams/app/command_ids.h"
#include "seams/app/show_message.h"
#include "seams/scripting/property_editor.h"
#include "foundation/config.h"
#include "foundation/files.h"
#include "foundation/interface_language.h"
#include "foundation/params.h"
#include "foundation/string_list.h"
#include "geometry/effect_runners.h"
#include "ui/mainwindow/cmd_mgr.h"
#include "ui/mainwindow/menu_actions.h"
#include "ui/mainwindow/settings_forms.h"
#include "ui/panels/layer_prop_ctrls.h"
#include "ui/widgets/controls/brush_set_forms.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

#include <vector>

namespace {

// The window-level command actions, in the order they are made.
const int k_window_actions[] = {
    paint::CMD_ZOOM_IN_AT_CURSOR, paint::CMD_ZOOM_OUT_AT_CURSOR, paint::CMD_BRUSH_DENSITY_10, paint::CMD_BRUSH_DENSITY_20,
    paint::CMD_BRUSH_DENSITY_30,  paint::CMD_BRUSH_DENSITY_40,   paint::CMD_BRUSH_DENSITY_50, paint::CMD_BRUSH_DENSITY_60,
    paint::CMD_BRUSH_DENSITY_70,  paint::CMD_BRUSH_DENSITY_80,   paint::CMD_BRUSH_DENSITY_90, paint::CMD_BRUSH_DENSITY_100,
    paint::CMD_TRANSPARENT_COLOR, paint::CMD_DEFAULT_COLORS,     paint::CMD_SWAP_COLORS,      paint::CMD_TOGGLE_TOOL_DOCKS};


double default_resolution()
{
#if QV_GRAY
    return paint::prm::new_picture_resolution_gray;
#else
    return paint::prm::new_picture_resolution;
#endif
}

} // namespace

Feskora::Feskora(int number, QWidget* parent, Qt::WindowFlags flags) : FeskBase(parent, flags), number_(number)
{
    create_menus();
}

Feskora::~Feskora()
{
    // The file menu's own entries have no Qt parent; deleting one takes it out of the menu.
    delete_all(recent_actions_);
    delete_all(save_to_actions_);
    delete_all(new_pic_actions_);
    // A record's wrapper takes the actions it made with it; the QMenu it served belongs to its
    // parent menu.
    delete_all(script_menus_);
}

void Feskora::create_menus()
{
    create_window_actions();
    // Each builder appends to the bar, so the order of these calls is the order of the menus.
    build_main_menus();
    build_edit_menu();
    build_image_menu();
    build_layer_menu();
    build_select_menu();
    build_view_menu();
    build_window_menu();
    build_script_menu();
    if (number_ == 0) {
        build_color_menu();
        build_brush_menu();
        build_config_menu();
        build_help_menu();
        build_alpha_menu();
    }
    build_test_menu();
}

QAction* make_window_action(FeskBase* window, int id)
{
    auto* action = new QAction(cmd_name(id), window);
    action->setData(id);
    QList<QKeySequence> keys;
    cmd_shortcuts(keys, id);
    action->setShortcuts(keys);
    // The slot finds the command through the sending action's data, so the id has to be set on the
    // action.
    QObject::connect(action, &QAction::triggered, window, &FeskBase::exec_qv_cmd);
    return action;
}

void Feskora::create_window_actions()
{
    for (int id : k_window_actions)
        make_window_action(this, id);
}

void Feskora::build_main_menus()
{
    QMenu* menu = menuBar()->addMenu(paint::interface_is_japanese() ? QString::fromUtf8("ファイル(&F)") : tr("&file"));
    // The wrapper's refresh covers the command items alone: the entries added straight to the menu
    // below are not in its list.
    file_menu_.attach(menu);
    add_file_menu_commands();

    const int width = paint::prm::new_picture_width;
    const int height = paint::prm::new_picture_height;
    // The cast drops a fraction: 72.5 becomes 72.
    const int resolution = static_cast<int>(default_resolution());
    auto add_new_pic = [&](const QString& text, int w, int h, int dpi) {
        auto* entry = new NewPicAction(text, w, h, dpi);
        new_pic_actions_.push_back(entry);
        menu->addAction(entry);
    };
    add_new_pic(QStringLiteral("%1 x %2").arg(width).arg(height), width, height, resolution);

    const std::string presets = preset_sizes_path(get_app_dir());
    if (file_exists(presets)) {
        c_string_list lines;
        lines.load(presets);
        for (int i = 0; i < lines.size(); ++i) {
            // Each line starts again from the default values, so nothing parsed from one line
            // carries over to the next.
            int w = width, h = height, dpi = resolution;
            const std::string line = lines.get(i);
            if (parse_preset_size(line, w, h, dpi))
                add_new_pic(QString::fromLocal8Bit(line.c_str()), w, h, dpi);
        }
    }

    if (const TStringList* files = paint::file_menu_host().recent_files_list()) {
        // Walked from the end, so the last path of the list stands on top: for A, B, C the menu
        // reads C, B, A and C becomes the anchor.
        for (int i = files->size() - 1; i >= 0; --i) {
            const std::string path = files->get(i);
            if (path.empty())
                continue;
            auto* entry = new OpenRecentAction(path);
            menu->addAction(entry);
            recent_actions_.push_back(entry);
            if (!recent_anchor_)
                recent_anchor_ = entry;
        }
    }
    if (const TStringList* folders = paint::file_menu_host().recent_folders_list()) {
        if (folders->size() > 0)
            menu->addSeparator();
        for (int i = folders->size() - 1; i >= 0; --i) {
            const std::string folder = folders->get(i);
            if (folder.empty())
                continue;
            auto* entry = new SaveToFolderAction(folder);
            menu->addAction(entry);
            save_to_actions_.push_back(entry);
            if (!save_to_anchor_)
                save_to_anchor_ = entry;
        }
    }
    menu->addSeparator();
    menu->addSeparator();
    // Connected after the wrapper's attach, so file_menu_show runs after the wrapper's own
    // refresh.
    connect(menu, &QMenu::aboutToShow, this, &Feskora::file_menu_show);
    connect(menu, &QMenu::aboutToHide, this, &Feskora::file_menu_hide);
}

void Feskora::insert_before_anchor(QAction* entry, QAction* anchor)
{
    QMenu* menu = file_menu_.menu();
    if (anchor)
        menu->insertAction(anchor, entry);
    else
        menu->addAction(entry);
}

// The comparison is exact, so two spellings of the same path count as two entries.
OpenRecentAction* Feskora::find_recent_action(const std::string& path) const
{
    for (int i = 0; i < recent_actions_.size(); ++i) {
        if (recent_actions_[i]->path == path)
            return recent_actions_[i];
    }
    return nullptr;
}

void Feskora::add_recent_file_action(const std::string& path)
{
    OpenRecentAction* entry = find_recent_action(path);
    // The entry is on top already. Going on would remove it and then use it as its own anchor, and
    // insertAction appends when the anchor is not in the menu, so it would land at the end.
    if (entry && entry == recent_anchor_)
        return;
    if (entry) {
        // Taken out only to be put back higher; the object and its place in recent_actions_ stay.
        // With C, B, A and anchor C, adding A gives A, C, B and anchor A.
        file_menu_.menu()->removeAction(entry);
    } else {
        entry = new OpenRecentAction(path);
        recent_actions_.push_back(entry);
    }
    insert_before_anchor(entry, recent_anchor_);
    recent_anchor_ = entry;
}

SaveToFolderAction* Feskora::find_save_folder_action(const std::string& folder) const
{
    for (int i = 0; i < save_to_actions_.size(); ++i) {
        if (save_to_actions_[i]->folder == folder)
            return save_to_actions_[i];
    }
    return nullptr;
}

// Works like add_recent_file_action, on its own group and anchor. A new entry keeps its initial
// enabled state until file_menu_show runs at the next opening.
void Feskora::add_save_folder_action(const std::string& folder)
{
    SaveToFolderAction* entry = find_save_folder_action(folder);
    if (entry && entry == save_to_anchor_)
        return;
    if (entry) {
        file_menu_.menu()->removeAction(entry);
    } else {
        entry = new SaveToFolderAction(folder);
        save_to_actions_.push_back(entry);
    }
    insert_before_anchor(entry, save_to_anchor_);
    save_to_anchor_ = entry;
}

// The key holds the whole path, so "a/x/" and "b/x/" are different submenus though both are titled
// x.
Feskora::c_script_menu* Feskora::find_script_menu(const std::string& key) const
{
    for (int i = 0; i < script_menus_.size(); ++i) {
        if (script_menus_[i]->key == key)
            return script_menus_[i];
    }
    return nullptr;
}

void Feskora::add_script_item(const std::string& title, int id)
{
    // Titles are UTF-8, where a "/" byte is always the character itself.
    FeskMenu* wrapper = &script_menu_;
    std::string prefix;
    std::string part;
    for (char c : title) {
        if (c != '/') {
            part += c;
            continue;
        }
        // For "fx/blur/soft" the first slash finds or makes "fx/", the second "fx/blur/" inside
        // it, and the loop ends with "soft" as the item's text.
        const std::string key = prefix + part + "/";
        c_script_menu* sub = find_script_menu(key);
        if (!sub) {
            sub = new c_script_menu(key);
            sub->menu.attach(add_plain_submenu(wrapper->menu(), QString::fromLocal8Bit(part.c_str())));
            script_menus_.push_back(sub);
        }
        wrapper = &sub->menu;
        prefix = key;
        part.clear();
    }
    // A script title has one text, which is given for both languages.
    wrapper->add_item(part.c_str(), part.c_str(), id);
}

void Feskora::script_menu_show()
{
    if (number_ != 0 || script_menu_built_)
        return;
    std::vector<std::string> titles;
    // When this returns false the flag stays unset, so the next opening tries again.
    if (!paint::file_menu_host().script_menu_titles(titles))
        return;
    script_menu_built_ = true;
    // The id is the title's position: the third title gets CMD_SCRIPT_FIRST + 2, so the list must
    // not be reordered or filtered before this loop.
    for (std::size_t i = 0; i < titles.size(); ++i)
        add_script_item(titles[i], paint::CMD_SCRIPT_FIRST + static_cast<int>(i));
}

void Feskora::file_menu_show()
{
    // Only the save-to entries depend on a picture here; the new-picture and recent entries keep
    // their state.
    const bool enabled = current_picture() != nullptr;
    for (int i = 0; i < save_to_actions_.size(); ++i)
        save_to_actions_[i]->setEnabled(enabled);
}

void Feskora::file_menu_hide() {}

void Feskora::window_menu_show()
{
    sync_dock_actions();
}

void Feskora::about()
{
    const QString product = QStringLiteral("Quorvel Zephy64");
    QMessageBox::about(this, tr("Quorvel Zephy64"), product + QChar(0x3000) + QStringLiteral("ver1.37"));
}

void Feskora::about_qt()
{
    QApplication::aboutQt();
}

void Feskora::test()
{
    // Nothing may leave a slot: a failure (memory for the surfaces or the tiles) is reported as
    // the command dispatcher reports one; the picture's edit has been closed by then.
    try {
        pdn::run_clouds();
    } catch (...) {
        show_message("Unknown Error", 0);
    }
}

void Feskora::config_brush_set()
{
    c_config_brush_set_form dialog;
    dialog.run();
}

void Feskora::config_layer()
{
    // The layer opacities with one decimal (0) or as whole numbers (1).
    qv::PropertyEditor* form = qv::make_property_editor();
    if (!form)
        return;
    form->add_text(ui_text("レイヤー透明度表示 ", "layer transparency "));
    form->add_select_int(ui_text("小数", "float"), 0, ui_text("整数", "int"), 1, paint::g_layer_opacity_display);
    c_config_edit dialog(form);
    // A result other than 1 ends here, without the repaint.
    if (dialog.run() != 1)
        return;
    // The opacity sliders read the setting as they paint: every window's shows the new form now.
    for (QWidget* w : QApplication::allWidgets())
        if (auto* slider = qobject_cast<LayerOpacitySlider*>(w))
            slider->update();
}

void Feskora::config_tablet()
{
    c_config_tablet_form dialog;
    dialog.run();
}

void Feskora::config_tool_window_fold()
{
    c_config_tool_window_fold dialog(this);
    dialog.run();
}
