// The colour pick: a colour from the picture's composite, the current layer, its mask or the
// screen into the colour model.  The colour picker tool (11) picks on press and drag, a plain
// right click or drag on the canvas picks too, and four commands pick at the mouse cursor.
//
// What is sampled is the spuit target of the tool state (settings parameter 10401):
//   1 the composite under the point, 2 the current layer's pixel, 3 the screen pixel always,
//   4 the composite unless the screen pixel there differs from it by more than 3 in a channel
//   (an overlay drawn over the canvas), then the screen pixel; any other value picks nothing.
// The grayscale edition takes the screen pixel's grey.  GUI thread only.
#pragma once

#include "foundation/points.h"
#include "foundation/rgb.h"
#include "seams/app/command_ids.h"

class TControl;

namespace paint {

class CanvasView;
class PicView;

// The spuit targets.
constexpr int SPUIT_ALL_LAYERS = 1;
constexpr int SPUIT_ACTIVE_LAYER = 2;
constexpr int SPUIT_SCREEN_ALWAYS = 3;
constexpr int SPUIT_SCREEN = 4;

// The tool's pick at a view point of the view, by spuit target; the screen point is the view
// point plus the host control's screen origin.  Nothing for a null view or one without a
// picture.
void pick_color_at(CanvasView* view, int x, int y);
// The desktop pixel at a screen point becomes the active / the inactive colour (grey in the
// grayscale edition).
void pick_screen_color_fg(int x, int y);
void pick_screen_color_bg(int x, int y);
// The layer-mask pick at a view point: the mask grey becomes the mask value there (0 where the
// layer is transparent), and with the transparent-colour option the colour model switches to
// the transparent colour where that grey is 0.  Needs a current layer with a mask.
void pick_mask_color(PicView* view, int x, int y);
// The screen point of a view point of a host control (its client origin plus the point).
c_dpoint view_point_to_screen(TControl* host, c_dpoint p);
// The "spuit_transparent_color" option of the binary options file (default off): a pick on a
// transparent layer pixel switches to the transparent colour.
bool spuit_transparent_color();

// Runs one of the four pick commands at the mouse cursor: 36898 / 36888 the screen pixel into
// the active / inactive colour, 36905 / 36889 the current layer's pixel under the cursor of the
// active canvas view into the active / inactive colour.  False for any other id.
bool exec_spuit_command(int id);

} // namespace paint
