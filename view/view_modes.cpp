#include "view/view_modes.h"

#include "tools/ctools.h"

namespace paint {

// Pointing out the centre and the axis comes with the symmetry settings of the views; until
// then each handler reports itself.
#define QV_UNBUILT_MODE_HANDLER(cls, name)                                                         \
    void cls::name(int, int, int)                                                                  \
    {                                                                                              \
        report_unbuilt_handler(#cls "::" #name);                                                   \
    }

QV_UNBUILT_MODE_HANDLER(c_ui_mode_set_rot_center, left_down)
QV_UNBUILT_MODE_HANDLER(c_ui_mode_set_rot_center, left_drag)
QV_UNBUILT_MODE_HANDLER(c_ui_mode_set_rot_center, left_up)
QV_UNBUILT_MODE_HANDLER(c_ui_mode_set_rot_center, right_down)
QV_UNBUILT_MODE_HANDLER(c_ui_mode_set_rot_center, right_drag)
QV_UNBUILT_MODE_HANDLER(c_ui_mode_set_rot_center, right_up)
QV_UNBUILT_MODE_HANDLER(c_ui_mode_set_mirror, left_down)
QV_UNBUILT_MODE_HANDLER(c_ui_mode_set_mirror, left_drag)
QV_UNBUILT_MODE_HANDLER(c_ui_mode_set_mirror, left_up)
QV_UNBUILT_MODE_HANDLER(c_ui_mode_set_mirror, right_down)
QV_UNBUILT_MODE_HANDLER(c_ui_mode_set_mirror, right_drag)
QV_UNBUILT_MODE_HANDLER(c_ui_mode_set_mirror, right_up)

#undef QV_UNBUILT_MODE_HANDLER

std::string c_ui_mode_set_rot_center::hint_text()
{
    return "キャンバスをクリックして回転対称の中心を指定します。右クリックでリセットします。";
}

std::string c_ui_mode_set_mirror::hint_text()
{
    return "キャンパスをドラッグして対称軸を指定します。右クリックでリセットします。";
}

} // namespace paint
