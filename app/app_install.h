// The application's installation of every seam: the implementations of the interfaces that the
// lower subsystems call (seams/app/seams.h), as far as the application has them.
//
// `install_app_seams` fills every slot of the seam table with the application state
// (app/app_state.h), the command table and the canvas view's services; start-up calls it first
// and refuses to go on while `missing_seams` names a slot.  The application state answers from
// the application object, the tool state, the colour model and the brush library while they
// exist.
#pragma once

#include "app/app_state.h"

namespace paint {

// Fills every slot of the seam table: the application state for the application's slots, the
// tool state, the brush, the colour model and the scripts, the command table and the canvas
// view's services.  Throws "program error" when a slot of the table is still empty afterwards.
void install_app_seams();

// Installs the handler of the view block (0x8B00 to 0x8BFE): exec_view_command and
// is_view_command_enabled with the active canvas view.
void install_view_command_block();

} // namespace paint
