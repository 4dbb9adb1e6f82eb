// The property editor as the settings dialogs use it: a small form written as a text, whose
// captions are text and whose two-choice combo boxes, each bound to an integer setting, sit in
// the text and write their choice to the setting only on `apply`.
//
// The editor is built on the text editor (scripting/qvedit/qv_edit.h), which lies above the
// dialogs; the application installs its maker at start-up (install_app_seams), and the
// dialogs make editors through `make_property_editor`.
#pragma once

class QComboBox;
class QString;
class QWidget;

namespace qv {

class PropertyEditor {
public:
    virtual ~PropertyEditor() = default;

    // The editor as a widget, for the dialog that hosts it (and then owns it).
    virtual QWidget* widget() = 0;
    // Writes the text at the caret; tabs and line breaks in it become tabs and line breaks.
    virtual void add_text(const QString& text) = 0;
    // Puts a 200 x 20 combo box at the caret offering text1 (value1) then text2 (value2),
    // showing the entry equal to the variable's present value.
    virtual QComboBox* add_select_int(const QString& text1, int value1, const QString& text2, int value2,
                                      int* variable) = 0;
    // Every combo box, in the order added, stores its chosen value into its variable.
    virtual void apply() = 0;
};

// Makes a new, empty property editor without a Qt parent, owned by the caller.
using property_editor_maker = PropertyEditor* (*)();

// Replaces the installed maker (null removes it); answers the one it replaces.
property_editor_maker set_property_editor_maker(property_editor_maker make);
// A new property editor; null while no maker is installed.
PropertyEditor* make_property_editor();

} // namespace qv
