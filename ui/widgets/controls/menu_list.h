// The valued combo box: every entry carries an integer value, and the value of the entry that
// becomes current (by the user or by `select_value`) goes to one virtual hook instead of a
// signal.  Subclasses append their entries with `add_item` and install the member model with
// `set_model` once, at the end of their constructor.
#pragma once

#include "foundation/ptrvector.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QString>

// A flat list of (text, value) entries.  Appending announces nothing to attached views, so
// every entry is appended before the model is installed.
class CMenuListModel : public QAbstractListModel {
    Q_OBJECT
public:
    struct Item {
        QString text;
        int value;
    };

    CMenuListModel() = default;
    ~CMenuListModel() override;

    // 0 for a valid parent, else the number of entries.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // The entry's text for the display and edit roles of a row inside the list; else nothing.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    ptrvector<Item> items;
};

class CMenuList : public QComboBox {
    Q_OBJECT
public:
    // No parent, no focus, empty; at (0, 0), 100 wide and the UI metrics' combo box height.
    CMenuList();

    // The value of the entry that became current, once the model is installed.
    virtual void value_selected(int value) {}

    void add_item(const QString& text, int value);
    // Installs the model (Qt makes its first entry current without telling the hook), then
    // lets changes reach the hook.
    void set_model(QAbstractItemModel* model);
    // Makes the first entry holding the value current; nothing when none holds it.
    void select_value(int value);

    CMenuListModel list_model;

public slots:
    void current_index_changed(int index);

private:
    bool value_mode_ = false;
};
