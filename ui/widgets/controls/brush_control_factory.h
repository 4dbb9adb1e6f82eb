// The control of one brush parameter by its id, for the panels that name their controls by
// parameter id: a slider for the numeric parameters, a check box for the flags, the curve
// editor for the pressure curves and the one list control of each fixed id (tip, texture, blend
// mode, mix mode, texture effect, brush type, rotation mode).
#pragma once

class QWidget;

namespace paint {

// A new control (no parent) bound to the parameter, at least 100 by 20 (a curve editor 100 by
// 100); null for an id without a control.
QWidget* create_brush_control(int id);

} // namespace paint
