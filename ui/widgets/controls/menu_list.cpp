/*
 * Connects a combo box's index changes to integer values kept in its own model. Entries are heap
 * items that add_item appends and the model's destructor frees. Both select_value and a user's
 * pick arrive at current_index_changed, which looks the row up in list_model.
 */
#include "ui/widgets/controls/menu_list.h"

#include "ui/widgets/base/ui_metrics.h"

CMenuListModel::~CMenuListModel()
{
    delete_all(items);
}

int CMenuListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : items.size();
}

QVariant CMenuListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= items.size())
        return QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    return items[index.row()]->text;
}

CMenuList::CMenuList() : QComboBox(nullptr)
{
    setFocusPolicy(Qt::NoFocus);
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CMenuList::current_index_changed);
    setGeometry(0, 0, 100, ui_metrics.combo_height);
}

void CMenuList::add_item(const QString& text, int value)
{
    list_model.items.push_back(new CMenuListModel::Item{text, value});
}

void CMenuList::set_model(QAbstractItemModel* model)
{
    setModel(model);
    // Set only after setModel, whose own jump to row 0 would otherwise reach the hook.
    value_mode_ = true;
}

void CMenuList::select_value(int value)
{
    for (int i = 0; i < list_model.items.size(); ++i)
        if (list_model.items[i]->value == value) {
            // Qt emits nothing if this row is already current, so value_selected is not called
            // again.
            setCurrentIndex(i);
            return;
        }
}

void CMenuList::current_index_changed(int index)
{
    if (value_mode_ && index >= 0 && index < list_model.items.size())
        value_selected(list_model.items[index]->value);
}
