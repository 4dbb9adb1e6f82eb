/*
 * Supplies the enable tests and bodies of the document, undo, layer and selection commands and
 * ties them to command ids in one table. The table is expanded twice: first into a class per row,
 * then into the statements that create one object per row in the registry. The functions keep no
 * state between calls; they look up the active picture or the application anew, so the same
 * objects serve whichever document is active. Since execute() runs its body without asking
 * is_enabled(), many bodies test for a missing picture, layer or application themselves.
 */
#include "app/registered_commands.h"

#include "app/app_object.h"
#include "app/clipboard_exchange.h"
#include "app/fill_command.h"
#include "app/layer_commands.h"
#include "seams/app/command_ids.h"
#include "seams/app/document_host.h"
#include "brush/brush_engine.h"
#include "brush/brush_type.h"
#include "document/command_handler.h"
#include "document/layer_ops.h"
#include "document/picture.h"
#include "foundation/params.h"
#include "raster/layer.h"
#include "view/c_view.h"
#include "view/canvas_view.h"

namespace paint {

namespace {

// A missing picture counts as having no selection, so callers can pass get_active_pic() unchecked.
bool has_selection(Pic* picture)
{
    return picture && picture->has_selection;
}

// Null for a missing picture as well as a missing layer, so a body that finds the result non-null
// may use both the picture and its layer.
Layer* current_layer(Pic* picture)
{
    return picture ? picture->get_current_layer() : nullptr;
}

bool idle_only()
{
    return canvas_idle();
}
bool idle_with_view()
{
    return canvas_idle() && get_active_canvas_view2();
}
bool idle_with_picture()
{
    return canvas_idle() && get_active_pic();
}
bool idle_with_selection()
{
    return canvas_idle() && has_selection(get_active_pic());
}
bool idle_with_selection_on_visible_layer()
{
    return idle_with_selection() && is_current_layer_visible(get_active_pic());
}
bool idle_with_visible_layer()
{
    return canvas_idle() && is_current_layer_visible(get_active_pic());
}
bool idle_with_folder()
{
    return canvas_idle() && is_folder_layer(current_layer(get_active_pic()));
}
bool can_delete()
{
    Pic* p = get_active_pic();
    // The test of p must stand before the call, because p is dereferenced to build the call's
    // arguments.
    return canvas_idle() && p && Paint::can_delete_layer(get_pic_handle(p), p->get_current_layer());
}
bool can_merge_down()
{
    Pic* p = get_active_pic();
    return canvas_idle() && p && Paint::can_merge_down(get_pic_handle(p), p->get_current_layer());
}
// Mirroring needs neither an idle canvas nor more than the layer.
bool can_flip()
{
    return Layer::can_flip(current_layer(get_active_pic()));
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
    // The enable test asks for an active canvas view, not for a picture, so the picture is tested
    // here before it is handed on.
    if (app && get_active_pic())
        app->save(get_active_pic());
}
void save_as_cmd()
{
    c_app0* app = get_app();
    if (app && get_active_pic())
        app->save_as_dialog(get_active_pic(), "");
}
void save_web_as_cmd()
{
    c_app0* app = get_app();
    if (app && get_active_pic())
        app->save_web_dialog(get_active_pic());
}
// Work a tool keeps pending on the picture (a curve being placed) takes the undo for itself, a
// step at a time, and redo waits until it is finished: neither reaches the history past it.
bool work_pending(const Pic* p)
{
    return p->command_handler != nullptr;
}
void undo_cmd()
{
    // Counted before any test, so an undo that finds no picture, or that pending work takes back,
    // raises the counter too.
    ++prm::undo_performed;
    Pic* p = get_active_pic();
    // True from take_back() ends the command here; false lets it go on to the picture's own undo.
    // The handler is asked only when one exists.
    if (!p || (work_pending(p) && p->command_handler->take_back()))
        return;
    p->undo();
}
bool undo_enabled()
{
    Pic* p = get_active_pic();
    // Pending work enables undo even with an empty history: with a handler set and can_undo()
    // false the answer is still true, provided the canvas is idle.
    return canvas_idle() && p && (work_pending(p) || p->can_undo());
}
void redo_cmd()
{
    Pic* p = get_active_pic();
    // Repeats the pending-work test of redo_enabled, so redo stays blocked even when the command
    // is run without asking whether it is enabled.
    if (p && !work_pending(p))
        p->redo();
}
bool redo_enabled()
{
    Pic* p = get_active_pic();
    return canvas_idle() && p && !work_pending(p) && p->can_redo();
}
void erase_cmd()
{
    Pic* p = get_active_pic();
    if (current_layer(p))
        p->erase_selection();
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
void clear_layer_cmd()
{
    Pic* p = get_active_pic();
    Layer* layer = current_layer(p);
    if (!layer)
        return;
    // The layer is cleared first and the brush type told afterwards. Either the engine or its
    // brush type may be absent, and the clearing stands without them.
    p->clear_layer(layer);
    // A brush type that keeps what it painted on the layer forgets it.
    if (BrushEngine* engine = get_app_brush_engine())
        if (c_brush_type* type = engine->brush_type())
            type->layer_cleared(layer);
}
void duplicate_layer_cmd()
{
    Pic* p = get_active_pic();
    if (current_layer(p))
        Paint::duplicate_layer(get_pic_handle(p), p->get_current_layer());
}
void duplicate_folder(bool visible_only)
{
    Pic* p = get_active_pic();
    // Without a picture the layer passed is null too; p is used next, so this relies on
    // is_folder_layer answering false for null.
    if (is_folder_layer(current_layer(p)))
        Paint::duplicate_folder(get_pic_handle(p), p->get_current_layer(), visible_only);
}
void duplicate_folder_cmd()
{
    duplicate_folder(false);
}
void duplicate_folder_visible_cmd()
{
    duplicate_folder(true);
}
void delete_layer_cmd()
{
    Pic* p = get_active_pic();
    if (current_layer(p))
        Paint::delete_layer(get_pic_handle(p), p->get_current_layer());
}
void merge_down_cmd()
{
    Pic* p = get_active_pic();
    if (current_layer(p))
        Paint::merge_down(get_pic_handle(p), p->get_current_layer());
}
void dry_layer_cmd()
{
    // Shares can_merge_down as its enable test in the table, so drying is offered under the same
    // conditions as merging down.
    dry_current_layer(get_active_pic());
}
void extract_line_cmd()
{
    Pic* p = get_active_pic();
    // The enable test asks only for an idle canvas and a picture, so whether there is a current
    // layer is decided here.
    if (current_layer(p))
        p->extract_line(p->get_current_layer());
}
void flip_v_cmd()
{
    Pic* p = get_active_pic();
    if (current_layer(p))
        p->flip_layer_vertical(p->get_current_layer());
}
void flip_h_cmd()
{
    Pic* p = get_active_pic();
    if (current_layer(p))
        p->flip_layer_horizontal(p->get_current_layer());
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
void select_expand_cmd()
{
    if (c_app0* app = get_app())
        app->expand_selection_dialog();
}
void select_contract_cmd()
{
    if (c_app0* app = get_app())
        app->contract_selection_dialog();
}
void select_show_cmd()
{
    // Toggles: with the outline shown, true becomes false, and set_select_show stores that and has
    // the canvas views redrawn.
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
    X(SaveWebAsCmd, CMD_SAVE_WEB_AS, idle_with_view, save_web_as_cmd)          \
    X(UndoCmd, CMD_UNDO, undo_enabled, undo_cmd)                               \
    X(RedoCmd, CMD_REDO, redo_enabled, redo_cmd)                               \
    X(EraseCmd, CMD_ERASE, idle_with_selection_on_visible_layer, erase_cmd)   \
    X(NewLayerCmd, CMD_NEW_LAYER, idle_with_picture, new_layer_cmd)            \
    X(NewGroupCmd, CMD_NEW_GROUP, idle_with_picture, new_group_cmd)            \
    X(ClearLayerCmd, CMD_CLEAR_LAYER, idle_with_visible_layer, clear_layer_cmd) \
    X(DuplicateLayerCmd, CMD_DUPLICATE_LAYER, idle_with_picture, duplicate_layer_cmd) \
    X(DuplicateFolderCmd, CMD_DUPLICATE_FOLDER, idle_with_folder, duplicate_folder_cmd) \
    X(DuplicateFolderVisibleOnlyCmd, CMD_DUPLICATE_FOLDER_VISIBLE, idle_with_folder, duplicate_folder_visible_cmd) \
    X(DeleteLayerCmd, CMD_DELETE_LAYER, can_delete, delete_layer_cmd)          \
    X(MergeDownLayerCmd, CMD_MERGE_DOWN, can_merge_down, merge_down_cmd)       \
    X(DryLayerCmd, CMD_DRY_LAYER, can_merge_down, dry_layer_cmd)               \
    X(ExtractLineCmd, CMD_EXTRACT_LINE, idle_with_picture, extract_line_cmd)   \
    X(VReverseLayerCmd, CMD_FLIP_LAYER_V, can_flip, flip_v_cmd)                \
    X(HReverseLayerCmd, CMD_FLIP_LAYER_H, can_flip, flip_h_cmd)                \
    X(SelectAllCmd, CMD_SELECT_ALL, idle_with_picture, select_all_cmd)         \
    X(DeselectCmd, CMD_DESELECT, idle_with_selection, deselect_cmd)            \
    X(SelectInverseCmd, CMD_SELECT_INVERSE, idle_with_selection, select_inverse_cmd) \
    X(SelectModifyExpandCmd, CMD_SELECT_EXPAND, idle_with_selection, select_expand_cmd) \
    X(SelectModifyContractCmd, CMD_SELECT_CONTRACT, idle_with_selection, select_contract_cmd) \
    X(SelectModifyExpand1pxCmd, CMD_SELECT_EXPAND_1PX, idle_with_selection, expand_1px_cmd) \
    X(SelectModifyContract1pxCmd, CMD_SELECT_CONTRACT_1PX, idle_with_selection, contract_1px_cmd) \
    X(SelectShowCmd, CMD_SHOW_SELECTION, idle_only, select_show_cmd)

// Defines the classes, so it must follow the functions the rows name and precede
// register_commands, which creates the objects. The first row, for example, gives NewCmd, whose
// execute() calls new_cmd(), whose is_enabled() returns idle_only() and whose name() looks up
// CMD_NEW.
QV_REGISTERED_COMMANDS(QV_COMMAND_OBJECT_CLASS)

std::string command_object_name(int id)
{
    // Both an unknown id and a row without an object name give an empty string. The second test
    // matters because a std::string must not be built from a null pointer.
    const command_row* row = find_command_row(id);
    return row && row->object ? row->object : std::string();
}

void register_commands(std::map<int, Command*>& registry)
{
    // Each row becomes registry[id] = new Class. Assigning to an id already present would replace
    // the pointer without deleting the old object, so the registry has to start empty and be
    // filled once.
    QV_REGISTERED_COMMANDS(QV_REGISTER_COMMAND_OBJECT)
    register_fill_commands(registry);
    register_clipboard_commands(registry);
}

void set_select_show(bool show)
{
    // Stored before the early return, so the setting changes even when there is no application
    // object and hence no view to redraw.
    prm::show_selection_outline = show;
    // Hidden: every canvas view draws itself again without the outline.  Shown: the outline
    // comes back with the next band the view presents.
    c_app0* app = get_app();
    if (show || !app)
        return;
    // The application's views need not all have a canvas view; those without one are skipped.
    for (c_view* view : app->views())
        if (CanvasView* canvas = get_view_canvas_view(view)) {
            // Tiles are marked before the view is invalidated, so a repaint that follows finds
            // them already dirty.
            canvas->mark_all_tiles_dirty();
            canvas->invalidate_all();
        }
}

} // namespace paint
