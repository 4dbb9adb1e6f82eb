// The tool button of the first-generation tool panel: a command button that runs its tool's
// command as the left button goes down and is shown down exactly while its tool is in effect
// (a temporary tool held by a modifier key included), checked at every idle pass.
#pragma once

#include "ui/legacy/layer_panels.h"

namespace paint {

class TQVToolButton : public TCommandButton {
public:
    // Acts on the press; registered with the idle pass while it lives.
    TQVToolButton();
    ~TQVToolButton() override;

    // Down exactly while the effective tool is this button's; repaints when that changes.
    // (The command's enabled state is not followed.)
    void on_idle() override;

    int tool_id = 0;
};

} // namespace paint
