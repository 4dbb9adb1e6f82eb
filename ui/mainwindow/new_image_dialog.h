// The new-picture dialog: width, height and resolution fields with OK and Cancel.  The caller
// runs it with QDialog::exec and reads the three fields; each reads as the whole number of its
// text (text that is not a number reads as 0).  The geometry is kept under "new_image_dialog"
// in the layout settings: restored when the dialog is made, saved when it goes.
#pragma once

#include <QDialog>

class QLineEdit;

class c_new_image_dialog : public QDialog {
public:
    // Captions in English when `english`, else in Japanese.
    c_new_image_dialog(int width, int height, int resolution, bool english = false);
    ~c_new_image_dialog() override;

    int width_value() const;
    int height_value() const;
    int resolution_value() const;

    QLineEdit* width_field;
    QLineEdit* height_field;
    QLineEdit* resolution_field;
};

// The whole-number value of a field's text; 0 for text that is not a number.
int field_number(const QLineEdit* field);
