// The program-wide parameter variables and their registration, both generated from the list
// in params_table.h.
#include "foundation/params.h"

#include "foundation/config.h"

#include "platform/features.h"
#include "platform/screen_metrics.h"

namespace paint {
namespace prm {
// Int rows cannot be initialised with their default here, because some defaults name sw and sh,
// which exist only inside register_params. Until registration these variables are 0, the bools
// false and the strings empty.
#define QV_PARAM_DEFINE_I(id, variable, name, min, max, def, flags) int variable;
#define QV_PARAM_DEFINE_D(id, variable, name, min, max, def) double variable = def;
#define QV_PARAM_DEFINE_B(id, variable, name, def) bool variable;
#define QV_PARAM_DEFINE_S(id, variable, name, def) std::string variable;
QV_PARAMS(QV_PARAM_DEFINE_I, QV_PARAM_DEFINE_D, QV_PARAM_DEFINE_B, QV_PARAM_DEFINE_S)
#undef QV_PARAM_DEFINE_I
#undef QV_PARAM_DEFINE_D
#undef QV_PARAM_DEFINE_B
#undef QV_PARAM_DEFINE_S
} // namespace prm

// These two starting values repeat the defaults of undo_count and max_brush_size in
// params_table.h, so a change there has to be made here too.
int undo_count_in_force = 20;
double max_brush_size_in_force = 400.0;

void settings_screen_size(int& width, int& height)
{
    // The primary screen, as the toolkit's screen object reports it too.
    width = GetSystemMetrics(SM_CXSCREEN);
    height = GetSystemMetrics(SM_CYSCREEN);
}

void c_config::register_params()
{
    using namespace prm;
    // Three rows of the table use sw and sh by name as defaults, so the names must stay and the
    // values must be filled in before the table is expanded.
    int sw = 0, sh = 0;
    settings_screen_size(sw, sh);

// The braces give each row its own p, since all rows expand into this one function. The flags are
// separate bits: bucket_opacity, with range 0 to 256, gets display_max 100, and undo_count gets
// clamp_on_load.
#define QV_PARAM_ADD_I(id, variable, name, min, max, def, flags)                               \
    {                                                                                          \
        c_i_param* p = add_int_param(id, name, min, max, def, variable);                     \
        if ((flags) & PARAM_DISPLAY_100)                                                     \
            p->display_max = 100;                                                            \
        p->clamp_on_load = ((flags) & PARAM_CLAMP_ON_LOAD) != 0;                             \
    }
#define QV_PARAM_ADD_D(id, variable, name, min, max, def) \
    add_double_param(id, name, min, max, def, variable);
#define QV_PARAM_ADD_B(id, variable, name, def) add_bool_param(id, name, def, variable);
#define QV_PARAM_ADD_S(id, variable, name, def) add_string_param(id, name, def, variable);
    // Rows register in table order, and their bare variable names resolve through the using
    // directive above.
    QV_PARAMS(QV_PARAM_ADD_I, QV_PARAM_ADD_D, QV_PARAM_ADD_B, QV_PARAM_ADD_S)
#undef QV_PARAM_ADD_I
#undef QV_PARAM_ADD_D
#undef QV_PARAM_ADD_B
#undef QV_PARAM_ADD_S
}
} // namespace paint
