/*
 * Puts the layer properties and the layer commands into two strips of child controls, with no copy
 * of the layer's state kept between calls. Data flows both ways: the idle pass copies the current
 * layer's values into the controls, and a change handler looks the active picture up again and
 * writes the control's value through `Paint::set_layer_*` inside a `c_pic_set_cmd`. Controls that
 * poll add themselves to the application's idle list in their constructor and must leave it in
 * their destructor. The strips create, place and delete their children, and the command buttons
 * carry just a command id.
 */
#include "ui/legacy/layer_panels.h"

#include "brush/brush_vocabulary.h"
#include "document/layer_ops.h"
#include "document/pic_command.h"
#include "document/picture.h"
#include "formats/blend/blend_names.h"
#include "foundation/interface_language.h"
#include "raster/blend.h"
#include "raster/blend_func_data.h"
#include "raster/layer.h"
#include "seams/app/app_commands.h"
#include "seams/app/command_ids.h"
#include "seams/app/document_host.h"
#include "toolkit/sgui/idle_controls.h"
#include "toolkit/sgui/menu.h"
#include "toolkit/sgui/menu_item.h"

#include <cmath>

namespace paint {

namespace {

const char* const PASS_THROUGH_JA = "通過";

// Follows `ui_english_names`, whereas `menu_caption` below asks `interface_is_japanese()`; the two
// switches are read separately, so a strip's own texts and its menu captions need not change
// together.
const char* text_of(const char* japanese, const char* english)
{
    return ui_english_names ? english : japanese;
}

// Accepts a null picture, so callers can pass `get_active_pic()` straight in and test just the
// layer. The result is fetched anew on every call and not stored, since the picture or its current
// layer may be another one by the next idle pass.
Layer* current_layer(Pic* pic)
{
    return pic ? pic->get_current_layer() : nullptr;
}

// The first names of the built-in modes a registered function may not list a second time.
bool is_plain_mode_name(const std::string& name)
{
    // Compares Japanese names even when the list is shown in English, because registered functions
    // are added under their own name, untranslated. A function named "乗算" is skipped although the
    // list may show that mode as "multi".
    return name == "通常" || name == "乗算" || name == "スクリーン" || name == "加算";
}

// The layer menu's caption of a command, in the interface language.
std::string menu_caption(int id)
{
    const command_row* row = find_command_row(id);
    if (!row)
        return std::string();
    // A row may lack a text for the language; the null test below matters because building a
    // `std::string` from a null pointer is undefined.
    const char* text = interface_is_japanese() ? row->menu_japanese : row->menu_english;
    return text ? text : "";
}

} // namespace

// ---- Blend mode list ---------------------------------------------------------------------------

TLayerBlendModeList::TLayerBlendModeList()
{
    caption = text_of("通常", "normal");
    set_height(18);
    static const char* const modes[][2] = {{"通過", "pass"},         {"通常", "normal"}, {"乗算", "multi"},
                                           {"スクリーン", "screen"}, {"加算", "add"},    {"カラー", "color"}};
    for (const auto& mode : modes)
        add_mode(text_of(mode[0], mode[1]));
    // Read once, here: a function registered after the list was built gets no item from this loop.
    // Null entries are skipped before their name is read.
    ptrvector<c_blend_func_data>& funcs = app_blend_funcs();
    for (int i = 0; i < funcs.size(); ++i)
        if (funcs.at(i) && !is_plain_mode_name(funcs.at(i)->name))
            add_mode(funcs.at(i)->name);
    app_add_idle_control(static_cast<sgui::TWinControl2*>(this));
}

TLayerBlendModeList::~TLayerBlendModeList()
{
    // Has to name the same base as the registration did, and has to happen before the object goes,
    // or the idle pass would call a destroyed control.
    app_remove_idle_control(static_cast<sgui::TWinControl2*>(this));
}

void TLayerBlendModeList::add_mode(const std::string& text)
{
    // `pass_item` is a second pointer to an item the list already holds, kept so that
    // `before_popup` need not search for it. It stays null until a matching text is added, and a
    // later match replaces an earlier one.
    TMenuItem* item = add_item(text, 0);
    if (text == "通過" || text == "pass")
        pass_item = item;
}

void TLayerBlendModeList::on_idle()
{
    Layer* layer = current_layer(get_active_pic());
    // The idle pass also runs while the user is pressing the control, so the text is left alone
    // then; otherwise the layer's old mode would overwrite the choice being made. The cases below
    // go by precedence: pass-through hides any other mode, a registered function comes before the
    // key, and the key is named only when neither applies.
    if (layer && !left_button_down) {
        std::string text;
        if (layer->pass_through)
            text = PASS_THROUGH_JA;
        else if (layer->blend_func)
            text = layer->blend_func->name;
        else
            text = blend_mode_display_name(layer->blend_key, ui_english_names);
        select_text(text);
    }
    const bool on = layer != nullptr;
    // Runs at every idle pass, so the state is set just when it differs.
    if (on != is_enabled())
        set_enabled(on);
}

void TLayerBlendModeList::on_changed()
{
    Pic* pic = get_active_pic();
    if (!pic)
        return;
    {
        c_pic_set_cmd bracket(pic, CMD_LAYER_BLEND_MODE);
        // The caption is the picked item's text and is looked up both ways, as a registered
        // function and as a built-in key; both results go to the setter together. `func` is null
        // when no registered function has that name.
        const c_blend_func_data* func = find_blend_func_by_name(caption);
        const std::uint32_t key = parse_blend_mode_name(caption);
        Paint::set_layer_blend_mode(get_pic_handle(pic), pic->get_current_layer(), key, func);
    }
    // Runs after the inner block, so the undo step's object is already destroyed when the check
    // marks are updated.
    for (int i = 0; i < items.size(); ++i)
        items.at(i)->set_checked(items.at(i)->caption == caption);
}

void TLayerBlendModeList::before_popup()
{
    Layer* layer = current_layer(get_active_pic());
    // Without a layer the item keeps the visibility it had last.
    if (layer && pass_item)
        pass_item->set_visible(layer->is_folder());
}

// ---- Opacity slider ----------------------------------------------------------------------------

TLayerOpacitySlider::TLayerOpacitySlider()
{
    caption = text_of("不透明度", "opacity");
    set_int_range(0, 255);
    set_value(255);
    app_add_idle_graphic(this);
}

TLayerOpacitySlider::~TLayerOpacitySlider()
{
    app_remove_idle_graphic(this);
}

void TLayerOpacitySlider::on_idle()
{
    Pic* pic = get_active_pic();
    Layer* layer = current_layer(pic);
    // Polling holds off during a press or drag and while the slider is in its entry mode, so that
    // a half-made change is not reset to the layer's stored opacity.
    if (layer && !pressed && !left_button_down && mode != MODE_ENTRY)
        set_value(layer->opacity);
    const bool on = pic != nullptr;
    if (on != is_enabled())
        set_enabled(on);
}

void TLayerOpacitySlider::after_change()
{
    Pic* pic = get_active_pic();
    Layer* layer = current_layer(pic);
    if (!layer)
        return;
    c_pic_set_cmd bracket(pic, CMD_LAYER_OPACITY);
    // The slider's value can have a fraction, which is cut off and not rounded: 127.9 is written
    // as 127.
    Paint::set_layer_opacity(get_pic_handle(pic), layer, static_cast<int>(std::trunc(value)));
}

// ---- Check boxes -------------------------------------------------------------------------------

namespace {

// Shows the flag of the current layer, enabled exactly while a picture is active.
void follow_flag(TQVCheckBox& box, bool (*flag)(const Layer*))
{
    // Shared by both check boxes; the flag comes as a plain function pointer, so the lambdas
    // passed in cannot capture anything. Without a layer the box keeps its last mark, and its
    // enabled state depends on the picture alone.
    Pic* pic = get_active_pic();
    Layer* layer = current_layer(pic);
    if (layer && !box.left_button_down && box.is_checked() != flag(layer))
        box.show_checked(flag(layer));
    const bool on = pic != nullptr;
    if (on != box.is_enabled())
        box.set_enabled(on);
}

} // namespace

TPreserveTransparencyCheckBox::TPreserveTransparencyCheckBox()
{
    set_caption(text_of("透明保護", "lock alpha"));
    app_add_idle_graphic(this);
}

TPreserveTransparencyCheckBox::~TPreserveTransparencyCheckBox()
{
    app_remove_idle_graphic(this);
}

void TPreserveTransparencyCheckBox::on_idle()
{
    follow_flag(*this, [](const Layer* l) { return l->preserve_transparency != 0; });
}

void TPreserveTransparencyCheckBox::on_changed()
{
    Pic* pic = get_active_pic();
    // The layer is tested before the undo step is opened, so a click without a layer records
    // nothing. The block closes the step before the base class handler runs.
    if (Layer* layer = current_layer(pic)) {
        c_pic_set_cmd bracket(pic, CMD_LAYER_LOCK_ALPHA);
        Paint::set_layer_lock_alpha(get_pic_handle(pic), layer, is_checked());
    }
    TQVCheckBox::on_changed();
}

TGroupPrevCheckBox::TGroupPrevCheckBox()
{
    set_caption(text_of("ｸﾞﾙｰﾌﾟ化", "group"));
    app_add_idle_graphic(this);
}

TGroupPrevCheckBox::~TGroupPrevCheckBox()
{
    app_remove_idle_graphic(this);
}

void TGroupPrevCheckBox::on_idle()
{
    follow_flag(*this, [](const Layer* l) { return l->group_prev != 0; });
}

void TGroupPrevCheckBox::on_changed()
{
    Pic* pic = get_active_pic();
    if (Layer* layer = current_layer(pic)) {
        c_pic_set_cmd bracket(pic, CMD_LAYER_CLIPPING);
        Paint::set_layer_group_prev(get_pic_handle(pic), layer, is_checked());
    }
    TQVCheckBox::on_changed();
}

// ---- Popup button ------------------------------------------------------------------------------

const int TLayerPopupButton::SLOT_COMMANDS[SLOT_COUNT] = {
    CMD_NEW_LAYER,       CMD_NEW_VECTOR_EDIT_LAYER, CMD_DUPLICATE_LAYER, CMD_DUPLICATE_FOLDER,
    CMD_DUPLICATE_FOLDER_VISIBLE, CMD_DELETE_LAYER, CMD_MERGE_DOWN};

namespace {
// Indexes into both `slot_items` and `SLOT_COMMANDS`, so the order must match that table:
// `SLOT_DELETE_LAYER` is 5, and entry 5 there is `CMD_DELETE_LAYER`. A new slot needs an entry in
// both and a larger `SLOT_COUNT`.
enum { SLOT_NEW_LAYER, SLOT_NEW_VECTOR_LAYER, SLOT_DUPLICATE_LAYER, SLOT_DUPLICATE_FOLDER,
       SLOT_DUPLICATE_FOLDER_VISIBLE, SLOT_DELETE_LAYER, SLOT_MERGE_DOWN };
}

TLayerPopupButton::TLayerPopupButton()
{
    // The slots hold the layer commands' items; the menu itself stays empty, so the button opens
    // an empty menu.
    popup_menu = new TPopupMenu(this);
    for (int i = 0; i < SLOT_COUNT; ++i) {
        auto* item = new TMenuItem;
        item->caption = menu_caption(SLOT_COMMANDS[i]);
        // The handler is a static function, so the button travels along as the event's data
        // pointer and comes back as the first argument of `item_clicked`.
        item->on_click = TEvent(&TLayerPopupButton::item_clicked, this);
        slot_items[i] = item;
    }
    app_add_idle_control(static_cast<sgui::TWinControl2*>(this));
}

TLayerPopupButton::~TLayerPopupButton()
{
    app_remove_idle_control(static_cast<sgui::TWinControl2*>(this));
    // The items are not in `popup_menu`, so deleting the menu would not free them; the button owns
    // them itself.
    for (TMenuItem*& item : slot_items) {
        delete item;
        item = nullptr;
    }
    delete popup_menu;
    popup_menu = nullptr;
}

void TLayerPopupButton::on_left_down(int x, int y, int keys)
{
    // The far edges are exclusive: on a 16 x 16 button 0 to 15 counts as inside and 16 does not.
    if (x < 0 || y < 0 || x >= width() || y >= height())
        return;
    update_items();
    // Comes after `update_items`, since the base class opens the menu from this call.
    TPopupButton::on_left_down(x, y, keys);
}

void TLayerPopupButton::on_idle()
{
    const bool on = get_active_pic() != nullptr;
    if (on != is_enabled())
        set_enabled(on);
}

void TLayerPopupButton::run_item_command(TMenuItem* item)
{
    if (!item)
        return;
    for (int i = 0; i < SLOT_COUNT; ++i)
        if (slot_items[i] == item) {
            // Nothing of the button is touched once the command has run.
            exec_command(SLOT_COMMANDS[i]);
            return;
        }
}

void TLayerPopupButton::update_items()
{
    Pic* pic = get_active_pic();
    // `handle` stays null without a picture, and the `&&` tests below then disable delete and
    // merge without asking the picture.
    PicHandle* handle = pic ? get_pic_handle(pic) : nullptr;
    Layer* layer = current_layer(pic);
    auto set = [this](int slot, bool on) {
        if (slot_items[slot])
            slot_items[slot]->set_enabled(on);
    };
    set(SLOT_NEW_LAYER, pic != nullptr);
    set(SLOT_DUPLICATE_LAYER, pic != nullptr);
    set(SLOT_DELETE_LAYER, handle && Paint::can_delete_layer(handle, layer));
    set(SLOT_MERGE_DOWN, handle && Paint::can_merge_down(handle, layer));
}

int TLayerPopupButton::item_clicked(void* button, void* item)
{
    // A `void*` must be cast back to the very class it was made from; the constructor passed
    // `this` as a `TLayerPopupButton`.
    static_cast<TLayerPopupButton*>(button)->run_item_command(static_cast<TMenuItem*>(item));
    return 0;
}

// ---- Panels ------------------------------------------------------------------------------------

TLayerPanel1::TLayerPanel1()
    : blend_list(new TLayerBlendModeList), opacity_slider(new TLayerOpacitySlider),
      lock_alpha_box(new TPreserveTransparencyCheckBox), clipping_box(new TGroupPrevCheckBox),
      popup_button(new TLayerPopupButton)
{
    focus_on_click = false;
    // The casts give the list one element type, which the differing child classes would not allow
    // to be deduced.
    for (TControl* child : {static_cast<TControl*>(blend_list), static_cast<TControl*>(opacity_slider),
                            static_cast<TControl*>(lock_alpha_box), static_cast<TControl*>(clipping_box),
                            static_cast<TControl*>(popup_button)})
        child->set_parent(this);
    // `set_width` reads this height to stack the rows, so it is set before any layout.
    opacity_slider->set_height(20);
    set_height(20);
}

TLayerPanel1::~TLayerPanel1()
{
    for (TControl* child : {static_cast<TControl*>(popup_button), static_cast<TControl*>(clipping_box),
                            static_cast<TControl*>(lock_alpha_box), static_cast<TControl*>(opacity_slider),
                            static_cast<TControl*>(blend_list)}) {
        // Each child is taken out before it is deleted, so the strip never holds a pointer to a
        // deleted control.
        remove_child(child);
        delete child;
    }
}

void TLayerPanel1::set_width(int w)
{
    // Stacks three rows, each starting 2 pixels below the last. With the list 18 high and the
    // slider 20, the slider lies at 3 + 18 + 2 = 23, the check boxes at 23 + 20 + 2 = 45, and the
    // strip becomes 45 + 18 + 2 = 65 high. The heights are read from the children, so a taller
    // list moves everything below it down.
    const int half = (w - 4) / 2;
    blend_list->set_bounds(2, 3, w - 24, blend_list->height());
    popup_button->set_bounds(w - 20, 4, 16, 16);
    int y = 3 + blend_list->height() + 2;
    opacity_slider->set_bounds(2, y, w - 4, opacity_slider->height());
    y += opacity_slider->height() + 2;
    lock_alpha_box->set_bounds(4, y, half, 18);
    clipping_box->set_bounds(half + 2, y, half, 18);
    set_height(y + 18 + 2);
    // The base version is named outright, because a plain `set_width` here would call this
    // override again without end.
    TControl::set_width(w);
}

TLayerPanel2::TLayerPanel2()
    : new_folder_button(new TCommandButton), new_layer_button(new TCommandButton),
      delete_layer_button(new TCommandButton)
{
    focus_on_click = false;
    const struct {
        TCommandButton* button;
        int command;
        const char* icon;
    } buttons[] = {{new_folder_button, CMD_NEW_GROUP, "new_folder.bmp"},
                   {new_layer_button, CMD_NEW_LAYER, "new_layer.bmp"},
                   {delete_layer_button, CMD_DELETE_LAYER, "del_layer.bmp"}};
    // Sets the command id and icon before the button joins the strip; a further button needs a row
    // in the table above, a place in `set_width` and a deletion in the destructor.
    for (const auto& b : buttons) {
        b.button->command_id = b.command;
        b.button->load_icon(b.icon);
        b.button->set_parent(this);
    }
    set_height(22);
}

TLayerPanel2::~TLayerPanel2()
{
    for (TControl* child : {static_cast<TControl*>(delete_layer_button), static_cast<TControl*>(new_layer_button),
                            static_cast<TControl*>(new_folder_button)}) {
        remove_child(child);
        delete child;
    }
}

void TLayerPanel2::set_width(int w)
{
    // Measured from the right edge: at a width of 200 the buttons start at 130, 158 and 178, which
    // leaves 10 pixels after the folder button and 2 between the other two.
    new_folder_button->set_bounds(w - 70, 2, 18, 18);
    new_layer_button->set_bounds(w - 42, 2, 18, 18);
    delete_layer_button->set_bounds(w - 22, 2, 18, 18);
    set_height(22);
    TControl::set_width(w);
}

bool rgb_equal(const Rgb& a, const Rgb& b)
{
    // Exact, with no tolerance: a difference of 1 in one channel makes the colours unequal.
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

} // namespace paint
