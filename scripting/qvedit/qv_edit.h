// The property editor: a small form built inside the text editor.  The caller writes its
// captions as text and drops in combo boxes, each offering two (text, integer) choices and
// bound to an integer setting; the combos sit in the text as widget items and move with it.
// Labels and combos follow one another on a line, a line break starts a new line, and a combo
// raises its line to 20 pixels.  Every addition is an ordinary edit, so it enters the undo list
// too.  Nothing is written to the settings until `apply`.
#pragma once

#include "foundation/ptrvector.h"
#include "scripting/qvedit/edit_area.h"
#include "seams/scripting/property_editor.h"

#include <QComboBox>

namespace qv {

// A combo box of (text, integer) choices, each integer kept as its entry's user data.  Its
// value follows the user's choice at once; the bound variable changes only in apply_value.  It
// never takes the keyboard focus.
class EditSelectInt : public QComboBox {
    Q_OBJECT
public:
    EditSelectInt();

    // Remembers the variable, takes its content as the value and makes current every entry
    // whose data equals it (so the last match shows; none matching leaves the entry shown).
    void bind(int* variable);
    // Stores the value into the variable; nothing while unbound.
    void apply_value();

    int value = 0;
    int* variable = nullptr;

private slots:
    void current_index_changed(int index);
};

class QVEdit : public qvedit::Edit, public PropertyEditor {
public:
    QVEdit();

    QWidget* widget() override { return this; }
    // insert_text at the caret over the selection.
    void add_text(const QString& text) override;
    // The combo box, in the combo list and wrapped in a widget item at the caret (the editing
    // widget becomes its Qt parent).
    EditSelectInt* add_select_int(const QString& text1, int value1, const QString& text2, int value2,
                                  int* variable) override;
    void apply() override;

    // The combo boxes added so far, in order (not owned).
    ptrvector<EditSelectInt> selects;
};

} // namespace qv
