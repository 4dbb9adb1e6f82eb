/*
 * Keeps a check box and the application's layer-mask flag equal in both directions, each side
 * acting only on a difference.
 */
#include "ui/panels/layer_mask_check.h"

#include "seams/app/app_commands.h"
#include "seams/app/command_ids.h"
#include "seams/app/document_host.h"
#include "ui/panels/panel_text.h"

PaintLayerMaskCheck::PaintLayerMaskCheck()
{
    setText(panel_text("編集 レイヤーマスク", "edit layer mask"));
    app_add_idle_handler(this, 3);
}

PaintLayerMaskCheck::~PaintLayerMaskCheck()
{
    app_remove_idle_handler(this);
}

void PaintLayerMaskCheck::check_changed()
{
    // The command toggles, so a tick that idle() has just copied from the flag must not run it.
    if (isChecked() != layer_mask_editing())
        exec_command(paint::CMD_EDIT_LAYER_MASK);
}

void PaintLayerMaskCheck::idle(int, bool*)
{
    if (get_active_pic() && layer_mask_editing() != isChecked())
        setChecked(layer_mask_editing());
}
