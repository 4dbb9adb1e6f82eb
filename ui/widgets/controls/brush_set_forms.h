// The dialogs of the brush sets, each a self-laid-out QVDialog answering 1 for OK and 2 for
// Cancel:
//   c_brush_set_form         a set's name and default tool ("brush_set_form");
//   c_custom_brush_form      a stored brush's name, tool, layer and colour ("custom_brush_form");
//   c_config_brush_set_form  the number of brushes a set shows (setting 30540), built for one run.
// The first two restore their quoted geometry key before every run and save it after OK only;
// every run fills all their fields again.  Names are UTF-8 byte strings, converted at the
// fields.  Captions are Japanese or English by the interface language at construction.
//
// The tool of a set or a stored brush is kept as the Japanese tool name, whatever the interface
// language: the tool list shows the caption and carries that name as its items' data.
#pragma once

#include "ui/widgets/dialogs/dialog.h"

#include <string>

class CSlider;
class QComboBox;

namespace paint {
class c_brush_set;
class c_custom_brush;
} // namespace paint

// The tools a brush set or a stored brush can name are "なし", then brush, erase, selection
// brush and erase, lasso, lasso fill and bucket by their Japanese names in the tool table.
// The command that selects the named tool; 0 for "なし" and any name that is not one of them.
int brush_set_tool_command(const std::string& name);

// A new tool list: the eight tools captioned in the interface language, each carrying its stored
// name as its data (Qt::UserRole).
QComboBox* make_brush_set_tool_list();
// Selects the item whose data is exactly the name; none (index -1) when no item has it.
void select_brush_set_tool(QComboBox* list, const std::string& name);

class c_brush_set_form : public QVDialog {
    Q_OBJECT
public:
    c_brush_set_form();
    // Shows the set's name and tool; on OK the set takes the name and, when an item is
    // selected, its tool.  2 without a set.
    int run(paint::c_brush_set* set);

    QLineEdit* name_field;
    QComboBox* tool_list;
};

class c_custom_brush_form : public QVDialog {
    Q_OBJECT
public:
    c_custom_brush_form();
    // The name field shows `proposed`; the tool list the brush's tool; the layer box offers
    // the active picture's layers from the top (folders by name, no folder ends) and shows the
    // brush's layer name; the colour box offers the active colour as "r,g,b" and shows the
    // brush's colour text.  On OK the brush takes the name, layer and colour texts and, when
    // an item is selected, the tool.  2 without a brush.
    int run(paint::c_custom_brush* brush, const std::string& proposed);

    QLineEdit* name_field;
    QComboBox* tool_list;
    QComboBox* layer_box;
    QComboBox* color_box;
};

// The slider "ブラシ数(要再起動)" over 10 .. 30 in whole numbers; on OK setting 30540 takes its
// value, which acts from the next start (the sets loaded and the slots shown).  300 by 100 at
// Qt's default place.
class c_config_brush_set_form : public QVDialog {
    Q_OBJECT
public:
    c_config_brush_set_form();
    // Shows the setting as it is (also outside the slider's range).
    int run() override;

    CSlider* slider;
};
