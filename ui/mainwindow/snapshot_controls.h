// The controls part of the debug snapshot (QV_DEBUG_SNAPSHOT): where the sliders of the docks
// and the menus are, so that a program test can point at them.
#pragma once

#include <string>

class QWidget;

// One line per item, every rectangle in the window's coordinates (x y width height):
//   "slider <dock> <name> x y w h <value> <minimum> <maximum> <caption>" for every dock slider
//     shown whole (a dock that squeezes a slider leaves it out), its value as stored;
//   "menu x y w h <title>" for every menu-bar title shown, without its "&" marks;
//   "menuitem x y w h <text>" for every entry of the open pop-up menu, when there is one.
std::string snapshot_control_lines(QWidget* window);
