// Ties toolkit controls to registered parameters: binding stores the parameter id in the
// control and copies the parameter's name, range and value into it once.  A user change goes
// back through the control's own change hook; a change made elsewhere reaches the control
// through the idle hooks of the parameter-bound controls (param_controls.h).
#pragma once

class TControl;
class TQVSlider;
class TQVCheckBox;
class TMenuList;

// An int parameter makes the slider whole-numbered with the parameter's caption, range,
// display maximum and value; a double parameter the same, the step left as it was.  Without
// settings, or for an id of neither kind, only the id is stored.
void bind_slider_param(TQVSlider* slider, int param_id);
// A bool parameter gives its name as caption and its value as the mark.
void bind_check_box_param(TQVCheckBox* box, int param_id);
// A string parameter selects the list's item of that text.
void bind_menu_list_param(TMenuList* list, int param_id);
// Paints the control at once when it has its window; nothing otherwise.
void paint_control_now(TControl* control);
