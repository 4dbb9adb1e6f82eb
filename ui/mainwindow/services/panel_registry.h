// The widgets of the dock panels, as the widget libraries give them to the panel factory.
//
// The panel factory of the main window knows every panel by name, but the widgets that fill the
// panels live in libraries above it.  Each of those libraries registers, at start-up, one
// builder per panel name whose widgets it owns; a builder adds the panel's widgets in order
// with `FeskPanel::add` (and `set_corner_widget`), each created without a parent.  A name
// without a builder gives an empty panel.  The same way the library of the tool box registers
// the maker of the tool buttons that the tool-box toolbar shows.
//
// The registry is one per process, filled on the GUI thread before the first main window is
// built; tests that change it hold a `c_panel_registry_guard`.
#pragma once

#include <QString>

#include <functional>

class FeskPanel;
class QWidget;

namespace paint {

using panel_builder = std::function<void(FeskPanel* panel)>;
// A new button (no parent) that selects the tool.
using tool_button_maker = std::function<QWidget*(int tool)>;

// Sets the builder of the panel named `name`, replacing one set before; an empty builder
// removes the entry.
void set_panel_builder(const QString& name, panel_builder build);
// The builder of the name, null when there is none.
const panel_builder* find_panel_builder(const QString& name);

void set_tool_button_maker(tool_button_maker make);
// A button for the tool; null while no maker is set.
QWidget* make_tool_button(int tool);

// Keeps the registry and puts it back when it goes.
class c_panel_registry_guard {
public:
    c_panel_registry_guard();
    ~c_panel_registry_guard();
    c_panel_registry_guard(const c_panel_registry_guard&) = delete;
    c_panel_registry_guard& operator=(const c_panel_registry_guard&) = delete;

private:
    struct saved;
    saved* saved_;
};

} // namespace paint
