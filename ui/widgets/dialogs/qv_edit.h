// A small settings form written like a text: captions and two-choice combo boxes follow one
// another on a line, a line break starts the next line.  Each combo box is bound to an integer
// setting, shows the choice equal to its present value, and writes the chosen value back only
// when `apply` is called (the hosting dialog calls it on OK).
#pragma once

#include <QComboBox>
#include <QWidget>

#include <vector>

class QLabel;

namespace qv {

// A combo box of (text, integer) choices, the integer kept as the entry's user data.
class EditSelectInt : public QComboBox {
    Q_OBJECT
public:
    EditSelectInt();

    // Remembers the variable and shows the entry equal to its value (the last such entry).
    void bind(int* variable);
    // Stores the chosen value into the variable; nothing when unbound.
    void apply_value();

    int value = 0;
    int* variable = nullptr;

private slots:
    void current_index_changed(int index);
};

class QVEdit : public QWidget {
public:
    QVEdit();

    // Appends the text; every "\n" in it starts a new line.
    void add_text(const QString& text);
    // Appends a 200 by 20 combo box offering text1 (value1) then text2 (value2), bound to the
    // variable.
    EditSelectInt* add_select_int(const QString& text1, int value1, const QString& text2, int value2, int* variable);
    // Every combo box, in order, writes its value to its variable.
    void apply();

    // The combo boxes in the order added (children of the form).
    std::vector<EditSelectInt*> selects;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // One piece of the text: a caption or a combo box, or a line break (null widget).
    std::vector<QWidget*> pieces_;
    void place_pieces();
};

} // namespace qv
