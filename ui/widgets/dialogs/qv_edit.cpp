/*
 * Builds a text with drop-down choices set into its lines, each choice bound to an int of the
 * caller. Text and choices are appended to one list of pieces, in which a null stands for a line
 * break, and the whole list is placed again after each addition. Choices stay in the boxes until
 * apply copies them to the bound variables, which must still exist then.
 */
#include "ui/widgets/dialogs/qv_edit.h"

#include <QLabel>

#include <algorithm>

namespace qv {

EditSelectInt::EditSelectInt()
{
    setFocusPolicy(Qt::NoFocus);
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &EditSelectInt::current_index_changed);
}

// Needs the items to be there already. If none matches, the value stays that of the variable: a 7
// bound to the choices 0 and 1 is written back as 7 unless the index changes. If several match,
// the last one is shown.
void EditSelectInt::bind(int* v)
{
    variable = v;
    value = v ? *v : 0;
    const int wanted = value;
    for (int i = 0; i < count(); ++i)
        if (itemData(i, Qt::UserRole).toInt() == wanted)
            setCurrentIndex(i);
}

void EditSelectInt::apply_value()
{
    if (variable)
        *variable = value;
}

void EditSelectInt::current_index_changed(int index)
{
    // Index -1 means that no item is current; the last value is kept.
    if (index == -1)
        return;
    value = itemData(index, Qt::UserRole).toInt();
}

QVEdit::QVEdit() = default;

// Goes on in the current line, so text can follow a choice. "a\nb" adds a label, a break and a
// label; a trailing newline adds only the break.
void QVEdit::add_text(const QString& text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            pieces_.push_back(nullptr);
        if (!lines[i].isEmpty()) {
            auto* label = new QLabel(lines[i], this);
            // place_pieces takes each piece's size as it is, so the label must have its own by
            // then.
            label->adjustSize();
            pieces_.push_back(label);
        }
    }
    place_pieces();
}

EditSelectInt* QVEdit::add_select_int(const QString& text1, int value1, const QString& text2, int value2, int* variable)
{
    auto* select = new EditSelectInt;
    selects.push_back(select);
    select->setGeometry(0, 0, 200, 20);
    select->addItem(text1, value1);
    select->addItem(text2, value2);
    // Comes after the items, because the first item added becomes current and overwrites value
    // through the signal.
    select->bind(variable);
    select->setParent(this);
    pieces_.push_back(select);
    place_pieces();
    return select;
}

void QVEdit::apply()
{
    for (EditSelectInt* select : selects)
        select->apply_value();
}

void QVEdit::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place_pieces();
}

// Lines do not wrap at the widget's width.
void QVEdit::place_pieces()
{
    // Pieces of a line stand side by side on a common top; a line is as high as its highest
    // piece.
    int x = 0, y = 0, line_height = 0;
    for (QWidget* piece : pieces_) {
        if (!piece) {
            // The font's height is the least a line takes, so an empty line still leaves a gap.
            y += std::max(line_height, fontMetrics().height());
            x = 0;
            line_height = 0;
            continue;
        }
        piece->move(x, y);
        // A child added to a widget already on screen stays hidden until it is shown.
        piece->show();
        x += piece->width();
        line_height = std::max(line_height, piece->height());
    }
}

} // namespace qv
