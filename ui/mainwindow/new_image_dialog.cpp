/*
 * Builds the new-picture dialog around three text fields and turns their text into numbers when
 * the caller asks. The fields are created without a parent; placing them in the dialog's layout
 * makes them its children, so they go with the dialog.
 */
#include "ui/mainwindow/new_image_dialog.h"

#include "ui/mainwindow/widget_geometry.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

c_new_image_dialog::c_new_image_dialog(int width, int height, int resolution, bool english)
    : width_field(new QLineEdit(QString::number(width))),
      height_field(new QLineEdit(QString::number(height))),
      resolution_field(new QLineEdit(QString::number(resolution)))
{
    auto caption = [english](const char* japanese, const char* in_english) {
        return QString::fromUtf8(english ? in_english : japanese);
    };
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    auto* form = new QFormLayout;
    form->addRow(caption("幅:", "width:"), width_field);
    form->addRow(caption("高さ:", "height:"), height_field);
    form->addRow(caption("解像度:", "resolution:"), resolution_field);
    layout->addLayout(form);
    // The default rectangle comes first so that a restored geometry can replace it.
    setGeometry(200, 200, 300, 200);
    restore_widget_geometry("new_image_dialog", this);
}

c_new_image_dialog::~c_new_image_dialog()
{
    save_widget_geometry("new_image_dialog", this);
}

// Surrounding blanks are ignored, so " 12 " reads as 12, while "12.5", an empty field and a number
// too large for an int read as 0. A negative number is returned as it is; there is no range check
// here.
int field_number(const QLineEdit* field)
{
    bool ok = false;
    const int value = field->text().trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

int c_new_image_dialog::width_value() const
{
    return field_number(width_field);
}

int c_new_image_dialog::height_value() const
{
    return field_number(height_field);
}

int c_new_image_dialog::resolution_value() const
{
    return field_number(resolution_field);
}
