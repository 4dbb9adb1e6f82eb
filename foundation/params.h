// The program-wide variables bound to the numbered parameters (listed in params_table.h).  The settings register each
// once at start-up (which writes its default), restore it from the main settings file, and
// store it back at shutdown; the tools, views and panels read the variables directly.
#pragma once

#include "foundation/params_table.h"

#include <string>

namespace paint {
namespace prm {
#define QV_PARAM_DECLARE_I(id, variable, name, min, max, def, flags) extern int variable;
#define QV_PARAM_DECLARE_D(id, variable, name, min, max, def) extern double variable;
#define QV_PARAM_DECLARE_B(id, variable, name, def) extern bool variable;
#define QV_PARAM_DECLARE_S(id, variable, name, def) extern std::string variable;
QV_PARAMS(QV_PARAM_DECLARE_I, QV_PARAM_DECLARE_D, QV_PARAM_DECLARE_B, QV_PARAM_DECLARE_S)
#undef QV_PARAM_DECLARE_I
#undef QV_PARAM_DECLARE_D
#undef QV_PARAM_DECLARE_B
#undef QV_PARAM_DECLARE_S
} // namespace prm

// The undo count in force: prm::undo_count as it was restored at start-up.  The picture's undo
// limit reads this, so a change of the setting during a run acts from the next start.
extern int undo_count_in_force;
// The maximum brush size in force: prm::max_brush_size as it was restored at start-up, within
// its range 400 to 800.  The dab buffers, the tip cache and every brush size are bounded by this
// value, so a change of the setting during a run acts from the next start.
extern double max_brush_size_in_force;
} // namespace paint
