// Every interface through which the lower subsystems reach the application, one for each kind
// of client, each in a slot of the seam table (seams/app/seams.h).  A file that needs only
// one of them includes that header alone.
#pragma once

#include "seams/app/app_clients.h"
#include "seams/app/app_commands.h"
#include "seams/app/brush_set_host.h"
#include "seams/app/document_host.h"
#include "seams/app/file_menu_host.h"
#include "seams/app/layer_panel_host.h"
#include "seams/app/main_window_host.h"
#include "seams/app/program_seam.h"
#include "seams/app/recorder_link.h"
#include "seams/app/registries.h"
#include "seams/app/stroke_replay.h"
#include "seams/app/tile_pools.h"
#include "seams/app/tool_host.h"
#include "seams/app/view_host.h"
