// The two combo boxes that pick the current brush's tip bitmap (9) and texture (7) from the
// brush library by name and folder.
//
// The tip box follows every brush notification, whatever its id; the texture box, once built,
// follows only the everything-changed id 999 (which every brush switch brings).  A brush
// without tip or texture, or one the library does not hold, shows no row.
#pragma once

#include "brush/library_pictures.h"
#include "foundation/ptrvector.h"
#include "ui/widgets/controls/brush_controls.h"

#include <QAbstractListModel>
#include <QComboBox>

#include <string>

// The library's entries (tips or textures), copied as pointers when the model is made.
template <class Entry>
class LibraryListModel : public QAbstractListModel {
public:
    explicit LibraryListModel(const ptrvector<Entry>* entries)
    {
        if (entries)
            list.insert_all(0, *entries);
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : list.size();
    }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override
    {
        if (!index.isValid() || index.row() < 0 || index.row() >= list.size())
            return QVariant();
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return QVariant();
        return QString::fromStdString(list[index.row()]->name);
    }
    // The first row of that name and folder (an empty folder standing for "/"), -1 for none.
    int find_row(const std::string& name, const std::string& folder) const
    {
        const std::string want = folder.empty() ? std::string("/") : folder;
        for (int i = 0; i < list.size(); ++i)
            if (list[i]->name == name && list[i]->folder == want)
                return i;
        return -1;
    }

    ptrvector<Entry> list;
};

class BrushBitmapModel : public LibraryListModel<paint::BrushBitmapSource> {
public:
    BrushBitmapModel();
};

class TextureBitmapModel : public LibraryListModel<paint::c_texture_bitmap> {
public:
    TextureBitmapModel();
};

class CBrushBitmapCtrl : public QComboBox, public q_brush_ui {
    Q_OBJECT
public:
    CBrushBitmapCtrl();

    void on_brush_switched(paint::c_brush* brush, paint::c_brush* old) override;
    void on_param_changed(paint::c_brush* brush, int id) override;

    BrushBitmapModel bitmap_model;

public slots:
    void current_index_changed(int index);
};

class CTextureBitmapCtrl : public QComboBox, public q_brush_ui {
    Q_OBJECT
public:
    CTextureBitmapCtrl();

    void on_brush_switched(paint::c_brush* brush, paint::c_brush* old) override;
    void on_param_changed(paint::c_brush* brush, int id) override;

    TextureBitmapModel texture_model;

public slots:
    void current_index_changed(int index);

private:
    void show_texture(paint::c_brush* brush);
};
