// The contents of the docks built from these controls: the brush panels, the tip chooser and
// the colour panels, each a list of new widgets without parent, in the order they stack from
// the top.
#pragma once

#include <QString>

#include <vector>

class QWidget;

// The widgets of the panel of that name, created now; empty for a name this library does not
// fill.  The caller takes ownership.
std::vector<QWidget*> create_control_panel_items(const QString& panel_name);

// The panel names create_control_panel_items fills.
const std::vector<const char*>& control_panel_names();

// Gives the panel factory a builder for each of those names, which stacks the items from the
// top.  Start-up calls it before the first main window is built.
void register_control_panels();
