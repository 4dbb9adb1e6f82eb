#include "app/brush_text.h"

#include "brush/brush.h"
#include "brush/brush_mgr.h"
#include "brush/brush_records.h"
#include "foundation/config_file.h"

namespace paint {

std::string brush_params_text()
{
    c_config_file map(377);
    c_custom_brush copy;
    copy.assign_brush(current_brush());
    save_custom_brush(map, "b", copy);
    return map.to_param_string(false);
}

} // namespace paint
