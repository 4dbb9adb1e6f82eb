// The base of the program's small modal dialogs.
//
// CLayoutDialog turns every resize into `on_resize(width, height)`, which by default calls
// `on_layout()`.  QVDialog lays its rows out by itself on every resize (the first show
// included): a layout cursor starts at x 10, y 10 with the free right edge at width - 10 and a
// gap of 5, and every row, in the order added, places its widgets from the cursor and moves it:
//   caption row (add_labeled, add_label_row): caption (x, y, label_width, 20), field
//     (x + label_width, y, 100, 20); then y moves down 25;
//   full-width row (add_widget): (x, y, right - x, 20); then y moves down 25;
//   OK/Cancel (add_ok_cancel): OK (right - 100, y, 100, 20), Cancel 30 below it; then the
//     free right edge moves 100 to the left and y stays.
// A dialog that adds OK/Cancel first therefore has its buttons in the top right corner and its
// other rows beside them.  Every widget of a row becomes a child of the dialog.  A dialog sets
// no window title of its own; `run` answers 1 for OK and 2 for Cancel (or a closed window).
#pragma once

#include "ui/widgets/base/widget.h"

#include <QDialog>
#include <QLineEdit>

#include <vector>

class QLabel;
class QPushButton;

class CLayoutDialog : public QDialog, public CLayout {
    Q_OBJECT
public:
    explicit CLayoutDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // After every resize, with the new size; the default lays out.
    virtual void on_resize(int width, int height);
    virtual void on_layout() {}

protected:
    void resizeEvent(QResizeEvent* event) override;
};

// The running state of one layout pass.  `bottom` is carried for rows that may want it.
struct QVDLayoutCursor {
    int x = 0;
    int y = 0;
    int right = 0;
    int bottom = 0;
    int gap = 0;
    int label_width = 0;
};

// One row of a QVDialog: places its widgets from the cursor and moves the cursor on.
class QVDialogItem {
public:
    virtual ~QVDialogItem() = default;
    virtual void place(QVDLayoutCursor& cursor) {}
};

class QVDLabelWidget : public QVDialogItem {
public:
    QVDLabelWidget(QWidget* label, QWidget* field) : label(label), field(field) {}
    void place(QVDLayoutCursor& cursor) override;
    QWidget* label;
    QWidget* field;
};

class QVDWidget : public QVDialogItem {
public:
    explicit QVDWidget(QWidget* widget) : widget(widget) {}
    void place(QVDLayoutCursor& cursor) override;
    QWidget* widget;
};

class QVDOkCancelBtn : public QVDialogItem {
public:
    QVDOkCancelBtn(QWidget* ok, QWidget* cancel) : ok(ok), cancel(cancel) {}
    void place(QVDLayoutCursor& cursor) override;
    QWidget* ok;
    QWidget* cancel;
};

class QVDialog : public CLayoutDialog {
    Q_OBJECT
public:
    QVDialog();
    ~QVDialog() override;

    // The automatic layout of the rows.
    void on_resize(int width, int height) override;
    // Shows the dialog modally: 1 when accepted, 2 when rejected.
    virtual int run();

    // A caption showing the text, with the field, as one row.
    QLabel* add_labeled(const QString& text, QWidget* field);
    void add_label_row(QWidget* label, QWidget* field);
    void add_widget(QWidget* widget);
    // The OK and Cancel buttons as one row; OK is kept in ok_button.
    void add_ok_cancel();

    std::vector<QVDialogItem*> items; // owned
    // The caption column's width; set it before the dialog is first shown.
    int label_width = 50;
    QPushButton* ok_button = nullptr;

private:
    void adopt(QWidget* widget);
};

// A line edit for numbers: shows its starting value with at most six significant digits
// (800 as "800", 0 as "0").  It does not validate; readers take the whole number of its text.
class CNumEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CNumEdit(double value, QWidget* parent = nullptr);
};

// "&Ok" accepting the dialog, "&Cancel" rejecting it; both children of the dialog.
QPushButton* make_ok_button(QDialog* dialog);
QPushButton* make_cancel_button(QDialog* dialog);
// A caption, child of the parent, for dialogs that place their widgets themselves.
QLabel* make_label(QWidget* parent, const QString& text);
CNumEdit* make_num_edit(QWidget* parent, int value);
// Shows the decimal form of the value.
void set_line_edit_int(QLineEdit* edit, int value);
// The whole-number value of the edit's text in base 10 (surrounding blanks allowed); 0 for text
// that is not a whole number.
double line_edit_int(const QLineEdit* edit);
// The same as an int.
int line_edit_value(const QLineEdit* edit);
