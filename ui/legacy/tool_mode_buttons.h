// The icon buttons of the tool option controls that choose a tool's stroke mode: one button a
// mode number, down exactly while the mode it stands for is the tool state's.  A click sets the
// mode through the tool state (which tells the application); a mode changed elsewhere (a key
// binding, the Qt tool option panel, a script) moves the buttons at the next idle pass.
#pragma once

#include "ui/legacy/speed_button.h"

#include <string>

class TControl;

namespace paint {

// A speed button that stands for one mode number; registered with the idle pass while it lives.
class TQVToolModeButton : public TQVSpeedButton {
public:
    TQVToolModeButton();
    ~TQVToolModeButton() override;

    // Stores the down state and repaints when it differs from what the button shows.
    void show_down(bool on);

    int mode = 0;
};

// The brush stroke mode of the brush-like tools.  Without a tool state the button keeps its
// down state.
class TBrushModeButton : public TQVToolModeButton {
public:
    ~TBrushModeButton() override = default;
    void on_idle() override;
    void on_click() override;
};

// The lasso, shape and gradation modes: read from the tool state, or without one from the
// stored mode of the main settings file, so that the buttons follow in any case.
class TLassoModeButton : public TQVToolModeButton {
public:
    ~TLassoModeButton() override = default;
    void on_idle() override;
    void on_click() override;
};

class TShapeModeButton : public TQVToolModeButton {
public:
    ~TShapeModeButton() override = default;
    void on_idle() override;
    void on_click() override;
};

class TGradModeButton : public TQVToolModeButton {
public:
    ~TGradModeButton() override = default;
    void on_idle() override;
    void on_click() override;
};

// Each makes the button of its kind for the mode, puts it into the parent and loads the icon
// file under the program's icon folder (a missing file leaves it without a picture).
TBrushModeButton* create_brush_mode_button(TControl* parent, int mode, const std::string& icon);
TLassoModeButton* create_lasso_mode_button(TControl* parent, int mode, const std::string& icon);
TShapeModeButton* create_shape_mode_button(TControl* parent, int mode, const std::string& icon);
TGradModeButton* create_grad_mode_button(TControl* parent, int mode, const std::string& icon);

} // namespace paint
