// The sample brush list, the dock "sample_brush_panel": the 67 built-in presets of table A
// (brush/brush_presets.h) by their Japanese names, whatever the interface language.  Making a
// row current applies its brush text to the current brush (apply_brush_params_text), which the
// brush widgets hear as 999; the row already current applies nothing again.  No row is current
// at first.
#pragma once

#include "foundation/ptrvector.h"

#include <QAbstractListModel>
#include <QListView>

#include <string>

// One sample: its name and its brush text.
class CSampleBrush {
public:
    CSampleBrush(const QString& sample_name, const std::string& text) : name(sample_name), brush_text(text) {}
    virtual ~CSampleBrush() = default;

    QString name;
    std::string brush_text;
};

// The samples in list order; owns them.  Appending announces nothing: the list fills before the
// model is installed.
class SampleBrushModel : public QAbstractListModel {
    Q_OBJECT
public:
    SampleBrushModel() = default;
    ~SampleBrushModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // The name for the display and edit roles of a row inside the list.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    ptrvector<CSampleBrush> samples;
};

class CBrushSampleList : public QListView {
    Q_OBJECT
public:
    CBrushSampleList();

    // Appends a sample at the end; only before the model is installed.
    void add_sample(const char* name, const char* text);

    SampleBrushModel model;

public slots:
    void current_changed(const QModelIndex& current, const QModelIndex& previous);
};
