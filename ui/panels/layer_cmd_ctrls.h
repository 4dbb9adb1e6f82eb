// The command controls of the layer panels: the row of buttons under the layer list, the
// popup button of layer commands in the panel's corner, and the six buttons that move pixels
// between the layer mask and the selection.  They only run commands by id; each button greys
// itself while its command cannot run.
#pragma once

#include "ui/widgets/base/buttons.h"
#include "ui/widgets/base/widget.h"

class CCmdButton;

// New folder, new layer and delete layer, right-aligned.
class CLayerCmdCtrl : public CWidget {
    Q_OBJECT
public:
    // 100 by 20, no parent.
    CLayerCmdCtrl();

    // Delete layer 5 pixels from the right edge, new layer 5 pixels left of it, new folder 10
    // pixels left of that, all on the top edge.
    void on_resize(int width, int height) override;

    CCmdButton* new_layer;
    CCmdButton* new_folder;
    CCmdButton* delete_layer;
};

// The popup of the layer commands: new layer, new vector layer, duplicate layer, the two folder
// duplicates, delete layer, merge down.
class LayerPopupButton : public QPopupButton {
    Q_OBJECT
public:
    LayerPopupButton();
};

// Layer mask to selection (copy, add, subtract) on the first row, selection to layer mask on
// the second, each 48 by 18; narrower than the three columns (150 pixels), the two directions
// stand in two columns of three, so that a 100-pixel dock shows all six.
class LayerMaskButtons : public CWidget {
    Q_OBJECT
public:
    // At (0, 0), 100 by 60, no parent.
    LayerMaskButtons();

    // Every button gets its place and size from the table (or the two columns).
    void on_resize(int width, int height) override;

    // In table order.
    CCmdButton* buttons[6];
};
