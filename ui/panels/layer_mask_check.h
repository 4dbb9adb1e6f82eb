// The check box of the layer-mask panel that switches painting between the current layer and
// its layer mask.  It mirrors the application's layer-mask painting flag: ticking it sets the
// flag, and at every idle pass with a picture open it takes up a change of the flag made
// elsewhere (the menu command, a key).
#pragma once

#include "seams/app/app_clients.h"
#include "ui/widgets/base/check_box.h"

class PaintLayerMaskCheck : public CCheckBox, public paint::c_idle_handler {
    Q_OBJECT
public:
    // Registers as an idle handler of kind 3.
    PaintLayerMaskCheck();
    ~PaintLayerMaskCheck() override;

    // The flag becomes the checked state, through the command that toggles it (which also
    // refreshes the tool cursor).
    void check_changed() override;
    // With an active picture, a flag that differs from the box is shown.
    void idle(int budget, bool* done) override;
};
