// The controls of the current layer's properties around the layer list: the opacity slider,
// the blend-mode list and the property check boxes.
//
// Each follows the active picture like the list does (an application listener, and a listener
// of the picture it is attached to, the active one from construction on) and shows the
// picture's current layer.  It shows a value
// through a path that writes nothing (CSlider::set_value, the blend list's updating flag, the
// check box's blocked signals), at a change of the current layer or of the active picture and
// whenever the shown property of the current layer changes elsewhere (the eye button, undo,
// a script).  A user change writes through the undoable layer operations, except the
// lock-alpha flag, which the picture does not record; without a picture or a current layer it
// writes nothing.
#pragma once

#include "document/pic_listener.h"
#include "ui/widgets/base/listeners.h"
#include "ui/widgets/controls/slider.h"

#include <QAbstractListModel>
#include <QCheckBox>
#include <QComboBox>

#include <cstdint>
#include <vector>

namespace paint {
class CPicture;
class Layer;
class PicHandle;
} // namespace paint

// What the three controls share: the attached picture, following it, and showing its current
// layer.
class CurrentLayerFollower : public QAppListener, public paint::PicListener {
public:
    explicit CurrentLayerFollower(const char* listener_name) : paint::PicListener(listener_name) {}
    // Leaves the attached picture's listeners.
    ~CurrentLayerFollower() override;

    // Leaves the old picture, attaches this one (null: none) and shows its current layer.
    void on_active_picture_changed(paint::CPicture* picture) override;
    void on_current_layer_changed(paint::Layer* new_layer, paint::Layer* old_layer) override;
    // A change of the current layer's property that this control shows is shown.
    void on_layer_changed(paint::Layer* layer, int what) override;

    paint::CPicture* picture() const { return picture_; }
    // The attached picture's current layer; null without either.
    paint::Layer* current_layer() const;
    // The attached picture's edit handle; null without a picture.
    paint::PicHandle* handle() const;

protected:
    // Shows the layer's value without writing it back; a null layer leaves the control as it is.
    virtual void show_layer(paint::Layer* layer) = 0;
    // Whether the control shows the property a layer-changed notification names.
    virtual bool shows(int what) const = 0;

private:
    paint::CPicture* picture_ = nullptr;
};

// The current layer's opacity, 0 .. 255, shown as a percentage.
class LayerOpacitySlider : public CSlider, public CurrentLayerFollower {
    Q_OBJECT
public:
    LayerOpacitySlider();

    // Every step of a drag writes; the picture merges the run into one undo step.
    void value_changed() override;

protected:
    // One decimal digit when "layer_opacity_display" is 0, whole numbers otherwise.
    void paintEvent(QPaintEvent* event) override;
    void show_layer(paint::Layer* layer) override;
    bool shows(int what) const override;
};

// One flag of the current layer, by kind: 5 lock alpha, 3 clipped to the layer below,
// 0 visible.  Another kind has no caption, shows unchecked and writes nothing.
class LayerPropCheck : public QCheckBox, public CurrentLayerFollower {
    Q_OBJECT
public:
    enum : int { KIND_VISIBLE = 0, KIND_GROUP_PREV = 3, KIND_LOCK_ALPHA = 5 };

    explicit LayerPropCheck(int kind);

    // The kind's flag of the layer; false for another kind.
    static bool flag_of(const paint::Layer* layer, int kind);

    const int kind;

public slots:
    void state_changed(int state);

protected:
    void show_layer(paint::Layer* layer) override;
    bool shows(int what) const override;
};

// The items of the blend-mode list; the model does not own them.
class LayerBlendModeModel : public QAbstractListModel {
    Q_OBJECT
public:
    struct Item {
        std::uint32_t key;
        QString name;
    };

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Refills the list and resets the views.
    void set_items(std::vector<Item*> list);

    std::vector<Item*> items;
};

// The current layer's blend mode: the 18 modes of the list, preceded by 'pass' while the
// current layer is a folder.  A key outside the list (a script's blend) shows no selection.
class LayerBlendModeCtrl : public QComboBox, public CurrentLayerFollower {
    Q_OBJECT
public:
    LayerBlendModeCtrl();
    ~LayerBlendModeCtrl() override;

    // The key of the item in the row; 0 outside the list.
    std::uint32_t key_at(int row) const;

    LayerBlendModeModel model;

public slots:
    void current_index_changed(int index);

protected:
    void show_layer(paint::Layer* layer) override;
    bool shows(int what) const override;

private:
    std::vector<LayerBlendModeModel::Item*> modes_;
    LayerBlendModeModel::Item* pass_;
    // Set while the list is refilled from the layer: its own index changes write nothing.
    bool updating_ = false;
};
