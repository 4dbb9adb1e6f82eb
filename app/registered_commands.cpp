#include "app/registered_commands.h"

#include "app/app_object.h"
#include "app/color_commands.h"
#include "app/fill_command.h"
#include "seams/app/command_ids.h"
#include "seams/app/document_host.h"
#include "document/picture.h"
#include "foundation/params.h"
#include "raster/layer.h"
#include "ui/mainwindow/ui_mgr.h"

namespace paint {

namespace {

// The canvas is idle unless the active canvas view has its button down (a stroke or a drag in
// progress).  Only canvas views drag, and the document views hold none yet.
bool idle()
{
    return true;
}

// The index where a new layer goes: above the current layer, or inside it when it is an open
// folder (at its own index, below the folder header); 0 without a current layer.
int insertion_index(Pic* picture)
{
    Layer* current = picture->get_current_layer();
    if (!current)
        return 0;
    const int index = picture->index_of_layer(current);
    return current->is_open_folder() ? index : index + 1;
}

bool has_selection(Pic* picture)
{
    return picture && picture->has_selection;
}

bool idle_only()
{
    return idle();
}
bool idle_with_view()
{
    // A document view stands for its canvas view until canvas views exist.
    return idle() && (get_active_canvas_view2() || get_active_view());
}
bool idle_with_picture()
{
    return idle() && get_active_pic();
}
bool idle_with_selection()
{
    return idle() && has_selection(get_active_pic());
}

void new_cmd()
{
    if (c_app0* app = get_app())
        app->new_picture_dialog();
}
void new2_cmd()
{
    if (c_app0* app = get_app())
        app->new_picture_preset();
}
void open_cmd()
{
    if (c_app0* app = get_app())
        app->open_dialog();
}
void save_cmd()
{
    c_app0* app = get_app();
    if (app && get_active_pic())
        app->save(get_active_pic());
}
void save_as_cmd()
{
    c_app0* app = get_app();
    if (app && get_active_pic())
        app->save_as_dialog(get_active_pic(), "");
}
void close_cmd()
{
    close_current_view();
}
void undo_cmd()
{
    ++prm::undo_performed;
    if (Pic* p = get_active_pic())
        p->undo();
}
bool undo_enabled()
{
    Pic* p = get_active_pic();
    return idle() && p && p->can_undo();
}
void redo_cmd()
{
    if (Pic* p = get_active_pic())
        p->redo();
}
bool redo_enabled()
{
    Pic* p = get_active_pic();
    return idle() && p && p->can_redo();
}
void new_layer_cmd()
{
    if (Pic* p = get_active_pic())
        p->set_current_layer(p->new_layer(insertion_index(p)));
}
void new_group_cmd()
{
    if (Pic* p = get_active_pic())
        p->set_current_layer(p->new_folder(insertion_index(p)));
}
void select_all_cmd()
{
    if (Pic* p = get_active_pic())
        p->select_all();
}
void deselect_cmd()
{
    if (Pic* p = get_active_pic())
        p->deselect();
}
void select_inverse_cmd()
{
    if (Pic* p = get_active_pic())
        p->invert_selection();
}
void expand_1px_cmd()
{
    if (Pic* p = get_active_pic())
        p->expand_selection(1);
}
void contract_1px_cmd()
{
    if (Pic* p = get_active_pic())
        p->contract_selection(1);
}
void select_show_cmd()
{
    set_select_show(!prm::show_selection_outline);
}

} // namespace

// The command objects of this file, one row each: X(class, id, enable test, body).  A command's
// object name is its row's in the command table.
#define QV_REGISTERED_COMMANDS(X)                                              \
    X(NewCmd, CMD_NEW, idle_only, new_cmd)                                     \
    X(New2Cmd, CMD_NEW_PRESET, idle_only, new2_cmd)                            \
    X(OpenCmd, CMD_OPEN, idle_only, open_cmd)                                  \
    X(SaveCmd, CMD_SAVE, idle_with_view, save_cmd)                             \
    X(SaveAsCmd, CMD_SAVE_AS, idle_with_view, save_as_cmd)                     \
    X(CloseCmd, CMD_CLOSE, idle_with_view, close_cmd)                          \
    X(UndoCmd, CMD_UNDO, undo_enabled, undo_cmd)                               \
    X(RedoCmd, CMD_REDO, redo_enabled, redo_cmd)                               \
    X(NewLayerCmd, CMD_NEW_LAYER, idle_with_picture, new_layer_cmd)            \
    X(NewGroupCmd, CMD_NEW_GROUP, idle_with_picture, new_group_cmd)            \
    X(SelectAllCmd, CMD_SELECT_ALL, idle_with_picture, select_all_cmd)         \
    X(DeselectCmd, CMD_DESELECT, idle_with_selection, deselect_cmd)            \
    X(SelectInverseCmd, CMD_SELECT_INVERSE, idle_with_selection, select_inverse_cmd) \
    X(SelectModifyExpand1pxCmd, CMD_SELECT_EXPAND_1PX, idle_with_selection, expand_1px_cmd) \
    X(SelectModifyContract1pxCmd, CMD_SELECT_CONTRACT_1PX, idle_with_selection, contract_1px_cmd) \
    X(SelectShowCmd, CMD_SHOW_SELECTION, idle_only, select_show_cmd)

// Each command class answers with one enable test and runs one body.
#define QV_COMMAND_CLASS(Class, id, enabled, body)                             \
    class Class : public Command {                                             \
    public:                                                                    \
        std::string name() override { return command_object_name(id); }       \
        void execute() override { body(); }                                    \
        bool is_enabled() override { return enabled(); }                       \
    };
QV_REGISTERED_COMMANDS(QV_COMMAND_CLASS)
#undef QV_COMMAND_CLASS

std::string command_object_name(int id)
{
    const command_row* row = find_command_row(id);
    return row && row->object ? row->object : std::string();
}

void register_commands(std::map<int, Command*>& registry)
{
#define QV_REGISTER_COMMAND(Class, id, enabled, body) registry[id] = new Class;
    QV_REGISTERED_COMMANDS(QV_REGISTER_COMMAND)
#undef QV_REGISTER_COMMAND
    register_color_commands(registry);
    register_fill_commands(registry);
}

void set_select_show(bool show)
{
    prm::show_selection_outline = show;
    // The canvas views redraw their selection outline here once they exist.
}

} // namespace paint
