// Controls bound to a registered parameter that follow changes made elsewhere (a key binding,
// a script, the Qt panels): at every idle pass they compare the parameter with what they show,
// except while the left button is held on them.
#pragma once

#include "foundation/config.h"
#include "toolkit/sgui/slider.h"
#include "ui/legacy/check_box.h"
#include "ui/legacy/menu_list.h"

namespace paint {

class TParamSlider : public TQVSlider {
public:
    // Registered with the idle pass while it lives.
    explicit TParamSlider(void* owner = nullptr);
    ~TParamSlider() override;
    void on_idle() override;

    c_d_param* d_param = nullptr;
    c_i_param* i_param = nullptr;
};

// The same on the linear slider, for the size sliders of the bucket and wand options.
class TParamSlider2 : public TQVSlider {
public:
    explicit TParamSlider2(void* owner = nullptr);
    ~TParamSlider2() override;
    void on_idle() override;

    c_d_param* d_param = nullptr;
    c_i_param* i_param = nullptr;
};

class TParamCheckBox : public TQVCheckBox {
public:
    explicit TParamCheckBox(void* owner = nullptr);
    ~TParamCheckBox() override;
    void on_idle() override;

    c_b_param* b_param = nullptr;
};

// The base of the pattern and target lists, which give it their idle and change hooks.
class TParamMenuList : public TMenuList {
public:
    explicit TParamMenuList(void* owner = nullptr);
    ~TParamMenuList() override;
};

// Each makes the control, binds it to the parameter and puts it into the parent.
TParamSlider* create_param_slider(TControl* parent, int param_id);
TParamSlider2* create_param_slider2(TControl* parent, int param_id);
TParamCheckBox* create_param_check_box(TControl* parent, int param_id);

} // namespace paint
