// The settings block (0x90), whose handler also takes every id of no block (app/commands.h):
// small commands that switch a setting, set one from a menu of choices, or act on the current
// brush, the colours and the eyedropper.
//
// Settings: the switches and choice groups of foundation/setting_choices.h; 36883 flips the
// style of the HSV controls.  Run-time values (0 at every start, brush/brush_options.h): 36995
// turns the brush stamp over, 36961 to 36964 set the canvas division mode 0 to 3, which 36960
// crops the picture by (one undo step, inside the command bracket).
// Current brush (nothing without one): 36881 / 36882 step its size through the brush-size list
// and flash the size on the active canvas view, 36913 to 36921 set its opacity to k x 255 / 10,
// 36928 to 255, 36977 / 36981 / 36986 its correction quality to 1 / 5 / 10, 37024 to 37027 and
// 37040 turn its pressure switches over; 37011 / 37010 copy it to and paste it from the
// clipboard as brush text (app/brush_text.h).
// Colours: 36897 swaps, 36899 resets, 36944 switches the transparent colour, 36945 the linked
// colours, 36946 to 36948 the hue, saturation and value links; 36888, 36889, 36898 and 36905 pick
// at the mouse cursor (view/color_pick.h).
// The picture: 36968 exports its dress-up pages, 36997 clears the active canvas view's panel
// guides, 37100 replays its painting recording.  36993 chooses the temporary folder.
// 36938 opens the remote-control port (scripting/remote_server.h), once a run.
// 36902, 36903, 37008, 37009 are enabled and act on nothing.
#pragma once

namespace paint {

void exec_setting_command(int id);
bool is_setting_command_enabled(int id);

// The columns (left and right) and rows (top and bottom) that 36960 cuts off a picture of
// w x h in a division mode; 0 and 0 in mode 0 or any other.
struct division_margins {
    int columns;
    int rows;
};
division_margins division_crop_margins(int mode, int w, int h);

} // namespace paint
