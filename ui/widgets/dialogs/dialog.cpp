/*
 * Lays out modal dialogs as rows and supplies the small fields and buttons they use. Each resize
 * event goes through the virtual on_resize; in QVDialog that starts a fresh cursor and passes it
 * to the rows in the order they were added, so each row's place depends on those before it. Rows
 * only point at their widgets: the dialog deletes the rows itself, while Qt deletes the widgets as
 * its children.
 */
#include "ui/widgets/dialogs/dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

// ---- CLayoutDialog ----------------------------------------------------------------------------

CLayoutDialog::CLayoutDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

// QVDialog replaces this without calling on_layout, so a dialog derived from it has to override
// on_resize to place more widgets.
void CLayoutDialog::on_resize(int, int)
{
    on_layout();
}

void CLayoutDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    on_resize(event->size().width(), event->size().height());
}

// ---- Rows -------------------------------------------------------------------------------------

namespace {
constexpr int ROW_HEIGHT = 20;
constexpr int FIELD_WIDTH = 100;
constexpr int BUTTON_WIDTH = 100;
// Measured from the top of OK, which leaves 10 pixels between the two buttons.
constexpr int CANCEL_BELOW_OK = 30;
} // namespace

// The field keeps its fixed width whatever the free right edge is. With the starting cursor and a
// caption width of 50, the caption covers x 10 to 60, the field 60 to 160, and y goes from 10 to
// 35.
void QVDLabelWidget::place(QVDLayoutCursor& c)
{
    label->setGeometry(c.x, c.y, c.label_width, ROW_HEIGHT);
    field->setGeometry(c.x + c.label_width, c.y, FIELD_WIDTH, ROW_HEIGHT);
    c.y += c.gap + ROW_HEIGHT;
}

// Fills what is left of the row: in a dialog 300 wide that is 280 pixels, or 180 once the
// OK/Cancel row has taken its 100 from the right.
void QVDWidget::place(QVDLayoutCursor& c)
{
    widget->setGeometry(c.x, c.y, c.right - c.x, ROW_HEIGHT);
    c.y += c.gap + ROW_HEIGHT;
}

// Leaves y alone so that the rows added later stand beside the buttons; rows added earlier keep
// the full width.
void QVDOkCancelBtn::place(QVDLayoutCursor& c)
{
    ok->setGeometry(c.right - BUTTON_WIDTH, c.y, BUTTON_WIDTH, ROW_HEIGHT);
    cancel->setGeometry(c.right - BUTTON_WIDTH, c.y + CANCEL_BELOW_OK, BUTTON_WIDTH, ROW_HEIGHT);
    c.right -= BUTTON_WIDTH;
}

// ---- QVDialog ---------------------------------------------------------------------------------

QVDialog::QVDialog() = default;

QVDialog::~QVDialog()
{
    for (QVDialogItem* item : items)
        delete item;
}

void QVDialog::on_resize(int width, int height)
{
    // A new cursor for each pass keeps the rows from drifting when the dialog is resized again. A
    // row added later gets its place at the next resize.
    QVDLayoutCursor c;
    c.x = 10;
    c.y = 10;
    c.right = width - 10;
    c.bottom = height - 10;
    c.gap = 5;
    c.label_width = label_width;
    for (QVDialogItem* item : items)
        item->place(c);
}

int QVDialog::run()
{
    return exec() == QDialog::Accepted ? 1 : 2;
}

// Makes the dialog the owner, so a caller must not delete the widget while a row still points at
// it.
void QVDialog::adopt(QWidget* widget)
{
    if (widget && widget->parentWidget() != this)
        widget->setParent(this);
}

QLabel* QVDialog::add_labeled(const QString& text, QWidget* field)
{
    auto* label = new QLabel(text, this);
    add_label_row(label, field);
    return label;
}

// Both widgets must exist: adopt lets a null through, but the row's place uses the pointers
// untested.
void QVDialog::add_label_row(QWidget* label, QWidget* field)
{
    adopt(label);
    adopt(field);
    items.push_back(new QVDLabelWidget(label, field));
}

void QVDialog::add_widget(QWidget* widget)
{
    adopt(widget);
    items.push_back(new QVDWidget(widget));
}

void QVDialog::add_ok_cancel()
{
    ok_button = make_ok_button(this);
    items.push_back(new QVDOkCancelBtn(ok_button, make_cancel_button(this)));
}

// ---- Fields and buttons -----------------------------------------------------------------------

CNumEdit::CNumEdit(double value, QWidget* parent) : QLineEdit(QString::number(value, 'g', 6), parent) {}

QPushButton* make_ok_button(QDialog* dialog)
{
    // The text is looked up in QVDialog's translation context, since a free function has none of
    // its own.
    auto* button = new QPushButton(QVDialog::tr("&Ok"), dialog);
    QObject::connect(button, &QPushButton::clicked, dialog, &QDialog::accept);
    return button;
}

QPushButton* make_cancel_button(QDialog* dialog)
{
    auto* button = new QPushButton(QVDialog::tr("&Cancel"), dialog);
    QObject::connect(button, &QPushButton::clicked, dialog, &QDialog::reject);
    return button;
}

QLabel* make_label(QWidget* parent, const QString& text)
{
    return new QLabel(text, parent);
}

CNumEdit* make_num_edit(QWidget* parent, int value)
{
    return new CNumEdit(value, parent);
}

// Writes all digits, whereas the starting text of a CNumEdit is limited to six significant ones.
void set_line_edit_int(QLineEdit* edit, int value)
{
    edit->setText(QString::number(value));
}

double line_edit_int(const QLineEdit* edit)
{
    return line_edit_value(edit);
}

// " 42 " gives 42; an empty text, "4.5" and "3000000000", which does not fit an int, all give 0. A
// caller cannot tell these from a typed 0.
int line_edit_value(const QLineEdit* edit)
{
    bool ok = false;
    const int value = edit->text().trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}
