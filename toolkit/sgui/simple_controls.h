// The simple toolkit controls: a label, a panel and a speed button.
#pragma once

#include "toolkit/sgui/control.h"

#include <string>

// A windowed control that draws its text at its top-left corner.
class TLabel : public TWinControl {
public:
    void paint() override;

    std::string label_text;
};

// A windowed container; its background is erased.
class TPanel : public TWinControl {
public:
    TPanel() { erase_background = true; }
};

// A windowless control; the kind of button is not kept.
class TSpeedButton : public TGraphicControl {
public:
    void set_kind(int) {}
};
