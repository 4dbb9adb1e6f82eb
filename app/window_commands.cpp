#include "app/window_commands.h"

#include "app/app_object.h"
#include "seams/app/command_ids.h"
#include "seams/app/program_seam.h"
#include "foundation/config_file.h"
#include "foundation/files.h"
#include "foundation/save_report.h"
#include "ui/mainwindow/main_form.h"
#include "ui/mainwindow/ui_mgr.h"

#include <QByteArray>

namespace paint {

namespace {

constexpr int SAVE_SLOT_BASE = 36144;
constexpr int LOAD_SLOT_BASE = 36160;
constexpr int SLOTS = 4;
constexpr int SPECIAL_PAGE = 36218;
// The key the slot files keep the layout under, as the window's own settings group does.
const char k_layout_key[] = "windowState";

// The ids enabled without an action of this block, as ranges.
struct id_range {
    int first;
    int last;
};
const id_range k_always[] = {
    {36096, 36105}, {36122, 36124}, {36128, 36129}, {36144, 36148},
    {36160, 36160}, {36192, 36194}, {36208, 36210},
};

int save_slot_of(int id)
{
    return id > SAVE_SLOT_BASE && id <= SAVE_SLOT_BASE + SLOTS ? id - SAVE_SLOT_BASE : 0;
}

int load_slot_of(int id)
{
    return id > LOAD_SLOT_BASE && id <= LOAD_SLOT_BASE + SLOTS ? id - LOAD_SLOT_BASE : 0;
}

TQuorvelForm* current_main_window()
{
    c_ui_mgr* mgr = get_ui_mgr();
    return mgr ? mgr->current() : nullptr;
}

} // namespace

std::string layout_slot_file(int slot)
{
    return get_app_dir() + "\\config\\layout" + std::to_string(slot) + ".cfg";
}

// ---- Layout slots -------------------------------------------------------------------------------------

void c_app0::save_layout_slot(int slot)
{
    TQuorvelForm* form = current_main_window();
    if (!form || slot < 1 || slot > SLOTS)
        return;
    c_config_file file(0);
    file.set_string(k_layout_key, form->dock_layout().toBase64().toStdString());
    const std::string path = layout_slot_file(slot);
    write_or_report(path, [&] { file.save(path); });
}

void c_app0::load_layout_slot(int slot)
{
    TQuorvelForm* form = current_main_window();
    if (!form || slot < 1 || slot > SLOTS)
        return;
    c_config_file file(0);
    if (!file.load(layout_slot_file(slot)))
        return;
    const std::string text = file.get_string(k_layout_key, "");
    // A layout the window cannot read leaves the window as it is.
    form->set_dock_layout(QByteArray::fromBase64(QByteArray::fromStdString(text)));
}

// ---- The block ----------------------------------------------------------------------------------------

void exec_window_command(int id)
{
    c_app0* app = get_app();
    if (id == CMD_TOGGLE_TOOL_DOCKS) {
        app_toggle_docks();
    } else if (id == CMD_KEY_SETTINGS) {
        if (app)
            app->show_key_form();
    } else if (const int slot = save_slot_of(id)) {
        if (app)
            app->save_layout_slot(slot);
    } else if (const int slot = load_slot_of(id)) {
        if (app)
            app->load_layout_slot(slot);
    } else if (id == SPECIAL_PAGE || id == CMD_START_PAGE || id == CMD_LAYOUT_PAGE) {
        current_form_open_special_page(id);
    }
}

bool is_window_command_enabled(int id)
{
    for (const id_range& r : k_always)
        if (id >= r.first && id <= r.last)
            return true;
    if (const int slot = load_slot_of(id))
        return file_exists(layout_slot_file(slot));
    switch (id) {
    case SPECIAL_PAGE:
        return has_current_form();
    case CMD_START_PAGE:
    case CMD_LAYOUT_PAGE:
        return has_current_form() && !current_form_has_special_page(id);
    default:
        // Also the shortcut table's slots 5 and 6 and custom dock toggles (36113 to 36116,
        // 36149, 36150, 36165, 36166).
        return false;
    }
}

} // namespace paint

void app_toggle_docks()
{
    paint::c_app0* app = paint::get_app();
    if (!app || !has_current_form())
        return;
    if (app->docks_hidden())
        app->show_docks();
    else
        app->hide_docks();
}
