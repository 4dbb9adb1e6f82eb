#include "app/registered_commands.h"

#include "app/app_object.h"
#include "app/color_commands.h"
#include "app/fill_command.h"
#include "app/services/document_host.h"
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

// Each command class answers with one enable test and runs one body.
#define QV_COMMAND(Class, text, enabled, body)                   \
    class Class : public Command {                               \
    public:                                                      \
        std::string name() override { return text; }             \
        void execute() override { body(); }                      \
        bool is_enabled() override { return enabled(); }         \
    };

QV_COMMAND(NewCmd, "new", idle_only, new_cmd)
QV_COMMAND(New2Cmd, "new2", idle_only, new2_cmd)
QV_COMMAND(OpenCmd, "open", idle_only, open_cmd)
QV_COMMAND(SaveCmd, "save", idle_with_view, save_cmd)
QV_COMMAND(SaveAsCmd, "save as", idle_with_view, save_as_cmd)
QV_COMMAND(CloseCmd, "close", idle_with_view, close_cmd)
QV_COMMAND(UndoCmd, "undo", undo_enabled, undo_cmd)
QV_COMMAND(RedoCmd, "redo", redo_enabled, redo_cmd)
QV_COMMAND(NewLayerCmd, "new layer", idle_with_picture, new_layer_cmd)
QV_COMMAND(NewGroupCmd, "new group", idle_with_picture, new_group_cmd)
QV_COMMAND(SelectAllCmd, "select all", idle_with_picture, select_all_cmd)
QV_COMMAND(DeselectCmd, "deselect", idle_with_selection, deselect_cmd)
QV_COMMAND(SelectInverseCmd, "select inverse", idle_with_selection, select_inverse_cmd)
QV_COMMAND(SelectModifyExpand1pxCmd, "select expand 1px", idle_with_selection, expand_1px_cmd)
QV_COMMAND(SelectModifyContract1pxCmd, "select contract 1px", idle_with_selection, contract_1px_cmd)
QV_COMMAND(SelectShowCmd, "show select", idle_only, select_show_cmd)
#undef QV_COMMAND

void register_commands(std::map<int, Command*>& registry)
{
    registry[33281] = new NewCmd;
    registry[33285] = new New2Cmd;
    registry[33282] = new OpenCmd;
    registry[33283] = new SaveCmd;
    registry[33284] = new SaveAsCmd;
    registry[33288] = new CloseCmd;
    registry[33537] = new UndoCmd;
    registry[33538] = new RedoCmd;
    registry[34049] = new NewLayerCmd;
    registry[34105] = new NewGroupCmd;
    registry[34305] = new SelectAllCmd;
    registry[34306] = new DeselectCmd;
    registry[34307] = new SelectInverseCmd;
    registry[34352] = new SelectModifyExpand1pxCmd;
    registry[34353] = new SelectModifyContract1pxCmd;
    registry[34323] = new SelectShowCmd;
    register_color_commands(registry);
    register_fill_commands(registry);
}

void set_select_show(bool show)
{
    prm::show_selection_outline = show;
    // The canvas views redraw their selection outline here once they exist.
}

} // namespace paint
