/*
 * Modal dialogs that edit a brush set, a stored brush and the number of brushes a set shows, plus
 * the tool list that the first two share. Each run fills the fields from the stored values,
 * executes the dialog and writes back only after acceptance, so Cancel leaves those values
 * untouched. A tool travels as the name in the list's item data, and brush_set_tool_command turns
 * such a name into a command through the same array that fills the list.
 */
#include "ui/widgets/controls/brush_set_forms.h"

#include "brush/brush_set.h"
#include "color/color_mgr.h"
#include "document/picture.h"
#include "foundation/params.h"
#include "raster/layer.h"
#include "seams/app/document_host.h"
#include "seams/app/tool_table.h"
#include "ui/widgets/base/panel_text.h"
#include "ui/widgets/controls/slider.h"
#include "ui/widgets/dialogs/widget_geometry.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

QString from_bytes(const std::string& text)
{
    return QString::fromUtf8(text.c_str());
}

std::string to_bytes(const QString& text)
{
    return text.toUtf8().toStdString();
}

// The selected item's stored name; false while none is selected.
bool selected_tool(const QComboBox* list, std::string& name)
{
    // A stored name that matches no item leaves the list at index -1. The caller's string then
    // keeps its old tool text instead of being overwritten with an empty one.
    if (list->currentIndex() < 0)
        return false;
    name = to_bytes(list->currentData().toString());
    return true;
}

// The tools after "なし".
constexpr int k_brush_set_tools[] = {paint::TOOL_BRUSH,         paint::TOOL_ERASER, paint::TOOL_SELECT_BRUSH,
                                     paint::TOOL_SELECT_ERASER, paint::TOOL_LASSO,  paint::TOOL_LASSO_FILL,
                                     paint::TOOL_BUCKET};

} // namespace

int brush_set_tool_command(const std::string& name)
{
    // The tool table may hold more tools than a set can name, so a hit counts only if its id is
    // also in k_brush_set_tools.
    const paint::tool_row* row = paint::find_tool_by_japanese(name.c_str());
    if (!row)
        return 0;
    for (int tool : k_brush_set_tools)
        if (tool == row->id)
            return row->command;
    return 0;
}

QComboBox* make_brush_set_tool_list()
{
    auto* list = new QComboBox;
    list->addItem(panel_text("なし", "none"), QStringLiteral("なし"));
    for (int tool : k_brush_set_tools) {
        // The row is used without a test, so an id added to k_brush_set_tools must have a row in
        // the tool table.
        const paint::tool_row* row = paint::find_tool_row(tool);
        list->addItem(panel_text(row->japanese, row->english), QString::fromUtf8(row->japanese));
    }
    return list;
}

void select_brush_set_tool(QComboBox* list, const std::string& name)
{
    // findData answers -1 for an unknown name and setCurrentIndex(-1) clears the selection, so
    // such a name shows as a blank list and not as "なし".
    list->setCurrentIndex(list->findData(from_bytes(name), Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// ---- A set --------------------------------------------------------------------------------------

c_brush_set_form::c_brush_set_form() : name_field(new QLineEdit), tool_list(make_brush_set_tool_list())
{
    add_ok_cancel();
    add_labeled(panel_text("名前", "name"), name_field);
    add_labeled(panel_text("ツール", "tool"), tool_list);
    setGeometry(100, 100, 300, 100);
}

int c_brush_set_form::run(paint::c_brush_set* set)
{
    if (!set)
        return 2;
    name_field->setText(from_bytes(set->name));
    select_brush_set_tool(tool_list, set->tool_text);
    restore_widget_geometry("brush_set_form", this);
    if (exec() != QDialog::Accepted)
        return 2;
    save_widget_geometry("brush_set_form", this);
    set->name = to_bytes(name_field->text());
    selected_tool(tool_list, set->tool_text);
    return 1;
}

// ---- A stored brush -------------------------------------------------------------------------

c_custom_brush_form::c_custom_brush_form()
    : name_field(new QLineEdit), tool_list(make_brush_set_tool_list()), layer_box(new QComboBox),
      color_box(new QComboBox)
{
    // Editable, because a stored layer name or colour need not be among the few entries that run
    // offers.
    layer_box->setEditable(true);
    color_box->setEditable(true);
    add_ok_cancel();
    add_labeled(panel_text("名前", "name"), name_field);
    add_labeled(panel_text("ツール", "tool"), tool_list);
    add_labeled(panel_text("レイヤー", "layer"), layer_box);
    add_labeled(panel_text("色", "color"), color_box);
    setGeometry(100, 100, 300, 150);
}

int c_custom_brush_form::run(paint::c_custom_brush* brush, const std::string& proposed)
{
    if (!brush)
        return 2;
    name_field->setText(from_bytes(proposed));
    select_brush_set_tool(tool_list, brush->tool_text);
    layer_box->clear();
    if (paint::Pic* picture = get_active_pic())
        for (int i = picture->layer_count() - 1; i >= 0; --i) {
            const paint::Layer* layer = picture->layer_at(i);
            if (!layer->is_folder_end())
                layer_box->addItem(from_bytes(layer->name));
        }
    color_box->clear();
    const paint::Rgb color = paint::get_color();
    color_box->addItem(QStringLiteral("%1,%2,%3").arg(color.r).arg(color.g).arg(color.b));
    // Adding the first item to an empty combo box makes it current and puts its text in the edit
    // field. The brush's own texts are therefore set after both lists are filled, or they would be
    // replaced.
    layer_box->setEditText(from_bytes(brush->layer_text));
    color_box->setEditText(from_bytes(brush->color_text));
    restore_widget_geometry("custom_brush_form", this);
    if (exec() != QDialog::Accepted)
        return 2;
    save_widget_geometry("custom_brush_form", this);
    // An emptied name field stores an empty name, which the brush-set panel reads as a free slot.
    brush->name = to_bytes(name_field->text());
    brush->layer_text = to_bytes(layer_box->currentText());
    brush->color_text = to_bytes(color_box->currentText());
    selected_tool(tool_list, brush->tool_text);
    return 1;
}

// ---- Brushes a set shows ------------------------------------------------------------------------

c_config_brush_set_form::c_config_brush_set_form() : slider(new CSlider)
{
    slider->set_range(10, 30);
    slider->scale = 30;
    slider->decimals = 0;
    add_ok_cancel();
    add_labeled(panel_text("ブラシ数(要再起動)", "num brush(require restart)"), slider);
    // Room for the slider and Cancel: Qt's default size for a dialog without a layout shows
    // neither.  The place stays Qt's.
    resize(300, 100);
}

int c_config_brush_set_form::run()
{
    slider->set_value(paint::prm::brushes_per_set);
    if (exec() != QDialog::Accepted)
        return 2;
    // brush_set_slot_count reads and clamps this when a panel is built, so a panel already open
    // keeps its number of slots.
    paint::prm::brushes_per_set = static_cast<int>(slider->value());
    return 1;
}
