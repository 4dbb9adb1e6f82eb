// The controls part of the debug snapshot (QV_DEBUG_SNAPSHOT): where the sliders and other
// controls of the docks and the menus are, so that a program test can point at them.
#pragma once

#include <string>

class QWidget;

// One line per item, every rectangle in the window's coordinates (x y width height):
//   "slider <dock> <name> x y w h <value> <minimum> <maximum> <caption>" for every dock slider
//     shown whole (a dock that squeezes a slider leaves it out), its value as stored;
//   "dock_combo <dock> x y w h <current index> <current text>", "dock_check <dock> x y w h
//     <0|1> <text>", "dock_button <dock> x y w h <command id> <0|1 enabled>" (command buttons)
//     "dock_popup <dock> x y w h" (popup buttons), "dock_mode <dock> x y w h <0|1 checked>
//     mode_<kind>_<mode>" (the stroke mode buttons of the tool options) and "dock_view <dock> x y w h [frame x0 y0
//     x1 y1 x2 y2 x3 y3]" (hosted toolkit controls: the navigator and the layer view, with
//     the navigator's frame in the control's coordinates), "dock_curve <dock> x y w h <name>
//     <0|1 enabled> <points>" (curve editors, the current curve's points as x and y times 4096),
//     "dock_hsv <dock> x y w h" (colour wheels), "dock_fb <dock> x y w h" (the foreground and
//     background squares) and "dock_swatch_tab <dock> x y w h <palette>" for those of the docks
//     shown whole;
//   "dock_brush_set <dock> x y w h <index> <0|1 selected> <name>" for the rows of a brush-set
//     list, "dock_brush_slot <dock> x y w h <index> <0|1 current> <name>" for its slots and
//     "dock_push <dock> x y w h <0|1 enabled> <text>" for its buttons, those shown whole;
//   "dock_tab <dock> x y w h <index> <0|1 current> <text>" for every tab of a tab bar in a dock
//     shown whole (the HTML panels' pages);
//   "dock_swatch <dock> x y w h <columns> <rows> <palette>" for a swatch panel's cells while
//     their first row shows;
//   "dock_color_item <dock> x y w h <name>" for every row of a named colour list whose height
//     shows whole (the rectangle is the part shown, at least 40 pixels wide);
//   "dock_library_item <dock> x y w h <0|1 current> <folder> <name>" for every cell of a tip or
//     texture chooser shown whole (framed as the current brush's: 1);
//   "dock_list_item <dock> x y w h <0|1 current> <text>" for every row of another list view in
//     a dock whose height shows whole (as for the named colours);
//   "dock_item <dock> x y w h <object name> <text>" for every other dock control that carries
//     the dynamic property "snapshot_text" (the channel panel's rows, the vector-pressure
//     panel, the HTML panels' page views with their titles), with that text, while its whole
//     height shows (the rectangle is the part shown);
//   "menu x y w h <title>" for every menu-bar title shown, without its "&" marks;
//   "menuitem x y w h <text>" for every entry of the open pop-up menu, when there is one;
//   "comboitem x y w h <text>" for every item shown in the open list of a combo box of the
//     window or of the open modal dialog (its shown part);
//   "dialog x y w h" for the open modal dialog, when there is one, then a line for each of its
//     shown widgets: "dialog_label ... <text>", "dialog_field ... <text>" (line edits),
//     "dialog_combo ... <current text>", "dialog_check ... <0|1> <text>" and
//     "dialog_button ... <text>", without mnemonic marks;
//   "tool_checked tool_<id>" for the tool box's checked button, when one shows.
std::string snapshot_control_lines(QWidget* window);
