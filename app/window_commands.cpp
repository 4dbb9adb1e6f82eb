/*
 * Carries out the window commands and decides which are enabled. Layout commands turn an id into a
 * slot number from 1 to 4, the slot into a file path, and move the current main window's dock
 * layout to or from that file as text. Saving and loading share the path function and the key, so
 * both must change together or stored layouts can no longer be read. Calls that need the
 * application object or a current window do nothing without one.
 */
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

// Layout slot n is saved by SAVE_SLOT_BASE + n and loaded by LOAD_SLOT_BASE + n.
constexpr int SAVE_SLOT_BASE = CMD_SAVE_LAYOUT1 - 1;
constexpr int LOAD_SLOT_BASE = CMD_LOAD_LAYOUT1 - 1;
constexpr int SLOTS = 4;
// The key the slot files keep the layout under, as the window's own settings group does.
const char k_layout_key[] = "windowState";

// The ids enabled without an action of this block, as ranges.
struct id_range {
    int first;
    int last;
};
// Checked before any other test when enabling. Saving is listed with its whole slot range, but
// loading only with its base id, so the real load ids fall through to the test for a stored file.
const id_range k_always[] = {
    {CMD_DOCK_TOGGLES_FIRST, CMD_DOCK_TOGGLES_LAST},
    {CMD_RESERVED_WINDOW_FIRST, CMD_RESERVED_WINDOW_LAST},
    {CMD_RESERVED_KEY_SETTINGS, CMD_KEY_SETTINGS},
    {SAVE_SLOT_BASE, CMD_SAVE_LAYOUT4},
    {LOAD_SLOT_BASE, LOAD_SLOT_BASE},
    {CMD_RESERVED_WINDOW2_FIRST, CMD_RESERVED_WINDOW2_LAST},
    {CMD_SIMPLE_PANEL_COLOR_SECTION, CMD_SIMPLE_PANEL_BRUSH_PAGES},
};

// Gives 0 for an id that saves no slot, which lets the caller test and use the result in one
// condition. The base itself is excluded: base + 3 gives slot 3, base + 0 and base + 5 give 0.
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
    // The layout is binary, and Base64 turns it into plain characters that fit a text setting;
    // loading reverses exactly this step.
    file.set_string(k_layout_key, form->dock_layout().toBase64().toStdString());
    const std::string path = layout_slot_file(slot);
    // The lambda refers to the local file and path, so it must run before this function returns.
    write_or_report(path, [&] { file.save(path); });
}

void c_app0::load_layout_slot(int slot)
{
    TQuorvelForm* form = current_main_window();
    if (!form || slot < 1 || slot > SLOTS)
        return;
    c_config_file file(0);
    // A slot without a loadable file leaves the window untouched.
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
        // The slot is non-zero here, so it is already within 1 to 4; the method checks it again
        // for other callers.
        if (app)
            app->save_layout_slot(slot);
    } else if (const int slot = load_slot_of(id)) {
        if (app)
            app->load_layout_slot(slot);
    } else if (id == CMD_SPECIAL_PAGE || id == CMD_START_PAGE || id == CMD_LAYOUT_PAGE) {
        current_form_open_special_page(id);
    }
}

bool is_window_command_enabled(int id)
{
    for (const id_range& r : k_always)
        if (id >= r.first && id <= r.last)
            return true;
    // The file is looked up at every query, so a slot becomes available as soon as it has been
    // saved.
    if (const int slot = load_slot_of(id))
        return file_exists(layout_slot_file(slot));
    switch (id) {
    case CMD_SPECIAL_PAGE:
        return has_current_form();
    case CMD_START_PAGE:
    case CMD_LAYOUT_PAGE:
        // The window is tested first, so the page is asked about only when there is one.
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
    // The application's one hidden state picks the direction, so repeated calls alternate between
    // hiding and showing.
    if (app->docks_hidden())
        app->show_docks();
    else
        app->hide_docks();
}
