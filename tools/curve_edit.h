// What the tools that collect points into the picture's pending curve share: the pending curve
// itself, announcing its segments to the picture's listeners and showing a copy of it as the
// view's overlay.  The curve is the picture's current tool sub-path; c_curve_command
// (tools/ctools.h) draws and discards it.
#pragma once

#include "seams/app/command_ids.h"

struct c_dpoint;

namespace paint {

class c_ctools;
class SubPath;

constexpr int SEGMENT_DRAW = 2;
constexpr int SEGMENT_ERASE = -2;

// The picture's pending curve, begun empty when there is none; null without a picture.
SubPath* pending_curve(c_ctools& tools);
// The picture's pending curve as it is (null when none).
SubPath* current_curve(const c_ctools& tools);
// Opens the command (the curve command unless given) on the picture with the controller's
// curve command as its handler; the curve is drawn when it ends (the curve ruler's press keeps
// it as a guide instead, setting the flag again after this).
void open_curve_command(c_ctools& tools, int command = CMD_BRUSH_CURVE);
// Announces segment i (items i and i + 1, when both exist) drawn (2) or erased (-2).
void announce_segment(c_ctools& tools, SubPath* sub_path, int i, int mode);
// Announces segments first .. last.
void announce_segments(c_ctools& tools, SubPath* sub_path, int first, int last, int mode);
// The pressure of a point the user adds: the shape pressure setting as a fraction (50 % gives
// 0.5).
double curve_point_pressure();
// Which overlay of the view shows a curve being edited.
enum class curve_overlay { ui, ruler };
// The overlay cleared and given a copy of the sub-path (none for null), then repainted.
void show_curve(c_ctools& tools, const SubPath* sub_path, curve_overlay overlay);
// update_last_segment for the curve ruler: shown on the ruler overlay.
void update_last_ruler_segment(c_ctools& tools, SubPath* sub_path, int x, int y, bool erase_first);
// The automatic handles of segment i (items i and i + 1) from the anchors around it, when item
// i + 1 is smooth (false, nothing changed, otherwise or for a segment that does not exist);
// past_end stands for the anchor past the last item.  Nothing is announced.
bool fit_segment_handles(SubPath* sub_path, int i, const c_dpoint& past_end);
// Moves the three points of the item to the canvas point and makes it smooth.
void move_curve_item(SubPath* sub_path, int i, double x, double y);

} // namespace paint
