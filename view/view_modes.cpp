/*
 * Turns pointing on the canvas view into a rotation centre or a mirror axis, then ends the mode.
 * The centre is written straight to the view while the button is down, whereas the axis stays in
 * the mode's own fields.
 */
#include "view/view_modes.h"

#include "view/canvas_view.h"
#include "document/picture.h"
#include "foundation/strings.h"

namespace paint {

c_dpoint c_ui_mode::to_canvas(int x, int y)
{
    // Uses the view unchecked, so the handlers test it before calling.
    return view->screen_to_canvas(x, y);
}

void c_ui_mode::end_mode()
{
    // A mode that has already been replaced must not dismiss its successor.
    if (view && view->active_mode == this)
        view->active_mode = nullptr;
}

// ---- Rotation centre -----------------------------------------------------------------------------

void c_ui_mode_set_rot_center::left_down(int x, int y, int)
{
    if (view)
        view->rotation_center = to_canvas(x, y);
}

void c_ui_mode_set_rot_center::left_drag(int x, int y, int flags)
{
    left_down(x, y, flags);
}

void c_ui_mode_set_rot_center::left_up(int, int, int)
{
    end_mode();
}

void c_ui_mode_set_rot_center::right_up(int, int, int)
{
    if (!view)
        return;
    if (view->pic)
        view->rotation_center = c_dpoint(view->pic->width / 2, view->pic->height / 2);
    end_mode();
}

// ---- Mirror axis ---------------------------------------------------------------------------------

void c_ui_mode_set_mirror::left_down(int x, int y, int)
{
    if (view)
        axis_start = to_canvas(x, y);
}

void c_ui_mode_set_mirror::left_up(int x, int y, int)
{
    if (!view)
        return;
    axis_end = to_canvas(x, y);
    // A click without a drag has no direction: the axis moves to the clicked point and keeps its
    // earlier angle.
    if (axis_end.x != axis_start.x || axis_end.y != axis_start.y)
        axis_angle = vector_angle(axis_end.x - axis_start.x, axis_end.y - axis_start.y);
    end_mode();
}

void c_ui_mode_set_mirror::right_up(int, int, int)
{
    if (!view)
        return;
    // Without a picture the start point stays, but the angle is still reset and the mode ends.
    if (view->pic)
        axis_start = c_dpoint(view->pic->width / 2, 0);
    axis_angle = 0;
    end_mode();
}

std::string c_ui_mode_set_rot_center::hint_text()
{
    return "キャンバスをクリックして回転対称の中心を指定します。右クリックでリセットします。";
}

std::string c_ui_mode_set_mirror::hint_text()
{
    return "キャンパスをドラッグして対称軸を指定します。右クリックでリセットします。";
}

} // namespace paint
