// The named colour list: one row a colour of the list file (formats/named_color_list.h), a small
// swatch and the name; choosing a row makes its colour the active paint colour.
#pragma once

#include "foundation/rgb.h"

#include <QAbstractListModel>
#include <QItemDelegate>
#include <QListView>
#include <QString>

#include <string>
#include <vector>

// One entry.
struct CNamedColor {
    paint::Rgb color;
    QString name;
};

// The entries in file order.
class NamedColorModel : public QAbstractListModel {
    Q_OBJECT
public:
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // The name, for the display and edit roles.
    QVariant data(const QModelIndex& index, int role) const override;

    // Appends the entries of the list file (the user hears of a file too large or unreadable),
    // then resets the model, whether the file exists or not.
    void load(const std::string& path);
    // The entry of a row, null outside the rows.
    const CNamedColor* entry(int row) const;

private:
    std::vector<CNamedColor> entries_;
};

// A row: filled with (200, 200, 255) when selected, the swatch 18 pixels wide at its left, the
// name 22 pixels in.  Every row is 200 x 20.
class NamedColorDelegate : public QItemDelegate {
    Q_OBJECT
public:
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    NamedColorModel* model = nullptr;
};

class CNamedColorList : public QListView {
    Q_OBJECT
public:
    CNamedColorList();
    // Lets go of the model and the delegate before they go.
    ~CNamedColorList() override;

    NamedColorModel model;
    NamedColorDelegate delegate;

public slots:
    // A new current row sets the active colour (linked mode applies).
    void current_changed(const QModelIndex& current, const QModelIndex& previous);
};
