/*
 * A choice travels in steps: each entry's user data carries an integer, the index slot copies the
 * current one into value, and apply stores it through the bound pointer. Entries must be added
 * before bind, which searches those present.
 */
#include "scripting/qvedit/qv_edit.h"

#include "scripting/qvedit/edit.h"
#include "scripting/qvedit/items.h"

namespace qv {

EditSelectInt::EditSelectInt()
{
    setFocusPolicy(Qt::NoFocus);
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &EditSelectInt::current_index_changed);
}

void EditSelectInt::current_index_changed(int index)
{
    if (index == -1)
        return;
    value = itemData(index, Qt::UserRole).toInt();
}

void EditSelectInt::bind(int* v)
{
    // The pointer is kept, so the variable must outlive the last apply_value.
    variable = v;
    if (!v)
        return;
    // Set directly, because no entry may match and an unchanged index emits no signal.
    value = *v;
    const int wanted = *v;
    for (int i = 0; i < count(); ++i)
        if (itemData(i, Qt::UserRole).toInt() == wanted)
            setCurrentIndex(i);
}

void EditSelectInt::apply_value()
{
    if (variable)
        *variable = value;
}

QVEdit::QVEdit() = default;

void QVEdit::add_text(const QString& text)
{
    edit()->insert_text(edit()->caret(), edit()->anchor(), text);
}

EditSelectInt* QVEdit::add_select_int(const QString& text1, int value1, const QString& text2, int value2, int* variable)
{
    auto* select = new EditSelectInt;
    selects.push_back(select);
    select->setGeometry(0, 0, 200, 20);
    // The first entry becomes current at once, setting value to value1 until bind replaces it.
    select->addItem(text1, value1);
    select->addItem(text2, value2);
    select->bind(variable);
    qvedit::CEdit* e = edit();
    e->insert_item(e->caret(), e->anchor(), new qvedit::CWidgetItem(e, select));
    return select;
}

void QVEdit::apply()
{
    for (int i = 0; i < selects.size(); ++i)
        selects[i]->apply_value();
}

} // namespace qv
