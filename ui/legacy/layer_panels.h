// The first-generation layer strips on the own toolkit: the properties strip (blend mode list,
// opacity slider, lock-alpha and clipping check boxes, layer command popup button) and the
// command strip (new folder, new layer, delete layer), with the command button that later
// strips reuse.
//
// Every control follows the active picture's current layer by polling it at each idle pass
// (never while the left button is held on it); a change the user makes is written at once, as
// one undo step under its own command (34098 clipping, 34099 lock alpha, 34100 opacity, 34101
// blend mode).  Without an active picture every control is disabled.  Texts are Japanese
// unless the English-names flag is set.
#pragma once

#include "foundation/rgb.h"
#include "toolkit/sgui/popup_button.h"
#include "toolkit/sgui/slider.h"
#include "ui/legacy/check_box.h"
#include "ui/legacy/menu_list.h"
#include "ui/legacy/speed_button.h"

#include <string>

class TMenuItem;

namespace paint {

class TLayerBlendModeList : public TMenuList {
public:
    // "通過", "通常", "乗算", "スクリーン", "加算", "カラー" (or their English names), then every
    // registered blend function but those named like the four plain modes; 18 high.
    TLayerBlendModeList();
    ~TLayerBlendModeList() override;

    // Shows the current layer's mode ("通過" for a pass-through folder, in Japanese whatever
    // the flag says); enabled exactly while there is a current layer.
    void on_idle() override;
    // Sets the picked mode on the current layer (34101) and checks its item alone.
    void on_changed() override;
    // The pass-through item is offered only for a folder.
    void before_popup() override;

    // Appends an item; "通過" or "pass" is remembered as the pass-through item.
    void add_mode(const std::string& text);

    TMenuItem* pass_item = nullptr;
};

class TLayerOpacitySlider : public TQVSlider {
public:
    // "不透明度" / "opacity", 0 to 255, at 255.
    TLayerOpacitySlider();
    ~TLayerOpacitySlider() override;
    // Shows the current layer's opacity; enabled exactly while a picture is active.
    void on_idle() override;
    // Writes the value to the current layer (34100).
    void after_change() override;
};

class TPreserveTransparencyCheckBox : public TQVCheckBox {
public:
    // "透明保護" / "lock alpha".
    TPreserveTransparencyCheckBox();
    ~TPreserveTransparencyCheckBox() override;
    void on_idle() override;
    // Writes the mark to the current layer (34099).
    void on_changed() override;
};

class TGroupPrevCheckBox : public TQVCheckBox {
public:
    // "ｸﾞﾙｰﾌﾟ化" / "group".
    TGroupPrevCheckBox();
    ~TGroupPrevCheckBox() override;
    void on_idle() override;
    // Writes the mark as the current layer's clipping (34098).
    void on_changed() override;
};

// The button that opens the layer commands: new layer, new vector layer, duplicate layer,
// duplicate folder, duplicate folder (visible layers only), delete layer, merge down, captioned
// as the layer menu captions them.  The items' states are brought up to date just before the
// menu opens; the chosen item's command runs.
class TLayerPopupButton : public TPopupButton {
public:
    enum { SLOT_COUNT = 7 };

    TLayerPopupButton();
    // Deletes the items, then the menu.
    ~TLayerPopupButton() override;

    // update_items, then the menu as any popup button opens it.
    void on_left_down(int x, int y, int keys) override;
    // Enabled exactly while a picture is active.
    void on_idle() override;

    // Runs the command of the slot holding the item (the first such slot); nothing for an item
    // in no slot.
    void run_item_command(TMenuItem* item);
    // New layer and duplicate layer: a picture is active; delete layer and merge down: the
    // picture allows it for its current layer; the other items keep their state.
    void update_items();
    static int item_clicked(void* button, void* item);

    TMenuItem* slot_items[SLOT_COUNT] = {};
    // The command of each slot.
    static const int SLOT_COMMANDS[SLOT_COUNT];
};

// A speed button running a command; the strips' buttons.
class TCommandButton : public TQVSpeedButton {
public:
    TCommandButton() = default;
    ~TCommandButton() override = default;
};

class TLayerPanel1 : public sgui::TWinControl2 {
public:
    TLayerPanel1();
    ~TLayerPanel1() override;
    void on_resize() override {}
    // Lays the children out for the width and takes the height they need (65 as standard).
    void set_width(int w) override;

    TLayerBlendModeList* blend_list;
    TLayerOpacitySlider* opacity_slider;
    TPreserveTransparencyCheckBox* lock_alpha_box;
    TGroupPrevCheckBox* clipping_box;
    TLayerPopupButton* popup_button;
};

class TLayerPanel2 : public sgui::TWinControl2 {
public:
    TLayerPanel2();
    ~TLayerPanel2() override;
    // Three 18 x 18 buttons at the right end; 22 high.
    void set_width(int w) override;

    TCommandButton* new_folder_button;
    TCommandButton* new_layer_button;
    TCommandButton* delete_layer_button;
};

// Equal red, green and blue.
bool rgb_equal(const Rgb& a, const Rgb& b);

} // namespace paint
