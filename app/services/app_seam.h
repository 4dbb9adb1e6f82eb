// Every interface through which the lower subsystems reach the application, one for each kind
// of client, each in a slot of the seam table (app/services/seams.h).  A file that needs only
// one of them includes that header alone.
#pragma once

#include "app/services/app_clients.h"
#include "app/services/app_commands.h"
#include "app/services/document_host.h"
#include "app/services/file_menu_host.h"
#include "app/services/layer_panel_host.h"
#include "app/services/main_window_host.h"
#include "app/services/program_seam.h"
#include "app/services/recorder_link.h"
#include "app/services/registries.h"
#include "app/services/stroke_replay.h"
#include "app/services/tile_pools.h"
#include "app/services/tool_host.h"
#include "app/services/view_host.h"
