/*
 * Shows a picture's layers as a scrolling list of rows, each with a title, an eye button, and a
 * thumbnail or a folder button. Notifications from the application and the observed picture lead
 * to refresh, which goes through set_picture and update_rows to give the pooled rows their layers
 * and places. Clicks on the parts change the picture rather than the rows, and the list follows
 * through its listeners. A picture can be destroyed while rows still point into it, so the parts
 * get their layer through live_layer, which tests the picture first. Dragging a title to reorder
 * layers uses one state shared by all titles.
 */
#include "ui/legacy/layer_ctrls.h"

#include "document/layer_ops.h"
#include "document/layer_selection.h"
#include "document/pic_command.h"
#include "document/picture.h"
#include "foundation/config.h"
#include "foundation/config_file.h"
#include "foundation/config_files.h"
#include "foundation/dib.h"
#include "foundation/gdi_helpers.h"
#include "foundation/params.h"
#include "platform/keyboard.h"
#include "raster/layer.h"
#include "raster/layer_name.h"
#include "seams/app/command_ids.h"
#include "seams/app/document_host.h"
#include "seams/app/layer_panel_host.h"
#include "seams/app/pic_registry.h"
#include "seams/app/registries.h"
#include "toolkit/sgui/canvas.h"
#include "toolkit/sgui/idle_controls.h"

#include <QImage>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int ROW_MIN_HEIGHT = 20;
constexpr int DEPTH_INDENT = 10;
constexpr int DRAG_THRESHOLD = 5;
// Colours carry blue in the high byte and red in the low one, as a Win32 COLORREF does.
constexpr int32_t WHITE = 0xFFFFFF;
constexpr int32_t GREY = 0x808080;
constexpr int32_t CURRENT_TITLE = 0xBE8282;  // red 130, green 130, blue 190
constexpr int32_t REFERENCE_FRAME = 0xFF0000; // pure blue
// The button face: a pen record that is neither black nor red leaves the edge pens alone.
constexpr int32_t FACE = static_cast<int32_t>(0x8000000F);

bool key_held(int vk)
{
    // GetKeyState sets the top bit of its 16-bit result while the key is down, which makes the
    // value negative.
    return GetKeyState(vk) < 0;
}

// The picture is still one the application keeps (every picture counts while the application
// keeps no registry).
bool picture_alive(paint::CPicture* picture)
{
    if (!picture)
        return false;
    return !paint::registries().pic_registry() || app_is_live_pic(picture);
}

bool layer_in(paint::CPicture* picture, const paint::Layer* layer)
{
    // The order matters: the picture must be known to be alive before it is asked for the layer's
    // index.
    return layer && picture_alive(picture) && picture->index_of_layer(layer) >= 0;
}

// The folder header directly around the layer; null at the top level.  Depths are those of the
// last tree rebuild.
paint::Layer* enclosing_folder(paint::CPicture* picture, const paint::Layer* layer)
{
    const int at = picture->index_of_layer(layer);
    if (at < 0 || layer->depth <= 0)
        return nullptr;
    // A folder's header has a higher index than its contents. With layers 0 and 1 at depth 1 and a
    // folder at index 2 with depth 0, the search from layer 0 passes layer 1 and returns the
    // folder.
    for (int i = at + 1; i < picture->layer_count(); ++i) {
        paint::Layer* l = picture->layer_at(i);
        if (l->is_folder() && l->depth == layer->depth - 1)
            return l;
    }
    return nullptr;
}

// The application's eye bitmaps ("layer_visible0.bmp" hidden, "layer_visible1.bmp" visible),
// copied from its layer pictures when they change; null when the application has none.
const paint::c_dib24* eye_bitmap(bool visible)
{
    static const QPixmap* copied_from[2] = {nullptr, nullptr};
    static qint64 copied_key[2] = {0, 0};
    static paint::c_dib24 copies[2];
    const int i = visible ? 1 : 0;
    const QPixmap* pixmap = app_layer_pixmap(i);
    if (!pixmap || pixmap->isNull())
        return nullptr;
    // The address alone is not enough, since the same pixmap object may be given new contents; its
    // cacheKey then differs.
    if (pixmap != copied_from[i] || pixmap->cacheKey() != copied_key[i]) {
        const QImage image = pixmap->toImage().convertToFormat(QImage::Format_RGB32);
        if (!copies[i].create(image.width(), image.height()))
            return nullptr;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                unsigned char* d = copies[i].pixel(x, y);
                d[0] = static_cast<unsigned char>(qBlue(p));
                d[1] = static_cast<unsigned char>(qGreen(p));
                d[2] = static_cast<unsigned char>(qRed(p));
            }
        // Recorded only after the copy is complete, so a failed create is tried again at the next
        // call.
        copied_from[i] = pixmap;
        copied_key[i] = pixmap->cacheKey();
    }
    return &copies[i];
}

void fill(TCanvas* c, int left, int top, int right, int bottom, int32_t colour)
{
    c->brush().set_color(colour);
    c->fill_rect(RECT{left, top, right, bottom});
}

} // namespace

layer_title_drag& title_drag_state()
{
    // One drag serves all titles of all lists; a title knows the drag is its own by comparing
    // drag.title with itself.
    static layer_title_drag state;
    return state;
}

// ---- TLayerPart --------------------------------------------------------------------------------

TLayerPart::TLayerPart(TLayerCtrl* r) : row(r)
{
    focus_on_click = false;
    erase_background = false;
}

void TLayerPart::paint()
{
    if (!row)
        return;
    c_canvas scope(canvas);
    // The part draws the whole row, shifted so that its own corner lands at (0, 0): a part at left
    // 17 draws the row at -17. This is how the row's background and edge show within a part.
    row->draw_on(canvas, -left(), -top());
}

paint::Layer* TLayerPart::get_layer() const
{
    return row ? row->live_layer() : nullptr;
}

paint::Pic* TLayerPart::get_picture() const
{
    paint::Layer* layer = get_layer();
    // Null also when the layer's picture is not a Pic, so callers test the layer and the picture
    // separately.
    return layer ? dynamic_cast<paint::Pic*>(layer->picture()) : nullptr;
}

// ---- TLayerTitle -------------------------------------------------------------------------------

TLayerTitle::TLayerTitle(TLayerCtrl* r) : TLayerPart(r)
{
    wants_double_clicks = true;
    font_size = ui_config_int("layer_name_font_size", 9);
    font_name = ui_config_string("layer_name_font_name", "MSゴシック");
}

TLayerTitle::~TLayerTitle()
{
    // The shared state outlives this title and must not keep a pointer to it if it is destroyed in
    // the middle of a drag.
    layer_title_drag& drag = title_drag_state();
    if (drag.title == this)
        drag = layer_title_drag();
}

std::string TLayerTitle::title_text(const paint::Layer* layer)
{
    // The tests are independent and each prefix goes in front of the earlier ones: a vector layer
    // "ink" with a mask becomes "v: ink [LM]".
    std::string text = paint::get_layer_name(layer);
    if (paint::is_1bit_layer(layer))
        text = "1: " + text;
    if (paint::is_8bit_layer(layer))
        text = "8: " + text;
    if (layer && layer->is_vector())
        text = "v: " + text;
    if (layer && layer->has_mask())
        text += " [LM]";
    return text;
}

void TLayerTitle::draw_on(TCanvas* c, int x, int y)
{
    paint::Layer* layer = get_layer();
    paint::Pic* pic = get_picture();
    if (!layer || !pic)
        return;
    const int w = width(), h = height();
    RECT inner{x, y, x + w, y + h};
    // The frame is what remains of a full fill after the inner rectangle, two pixels smaller on
    // each side, is painted over it.
    if (pic->get_reference_clayer() == layer) {
        fill(c, x, y, x + w, y + h, REFERENCE_FRAME);
        inner = RECT{x + 2, y + 2, x + w - 2, y + h - 2};
    }
    fill(c, inner.left, inner.top, inner.right, inner.bottom,
         pic->get_current_clayer() == layer ? CURRENT_TITLE : WHITE);
    // The row's parts draw on the same canvas, so the font is set at each drawing rather than
    // taken as it was left.
    c->font().size = font_size;
    c->font().name = font_name;
    c->font().color = 0;
    const std::string text = title_text(layer);
    c->text_out_transparent(x + 3, y + (h - c->text_height(text)) / 2, text);
}

void TLayerTitle::on_left_down(int x, int y, int)
{
    paint::Layer* layer = get_layer();
    paint::Pic* pic = get_picture();
    if (!layer || !pic)
        return;
    // Ctrl with Shift, or Alt with or without other keys, opens the options instead; the return
    // comes before the layer is made current or a drag is armed.
    if ((key_held(VK_CONTROL) && key_held(VK_SHIFT)) || key_held(VK_MENU)) {
        app_open_layer_option_form(layer);
        return;
    }
    // This can come back through on_current_layer_changed and refill the rows, so the drag below
    // stores the layer read before the call.
    pic->set_current_clayer(layer);
    // Every press arms a drag of its own: a later press never inherits an earlier drag's
    // threshold or target.
    drag_permission = 1;
    layer_title_drag& drag = title_drag_state();
    drag = layer_title_drag();
    drag.source = layer;
    drag.title = this;
    drag.press_x = x;
    drag.press_y = y;
}

void TLayerTitle::on_left_drag(int x, int y, int)
{
    layer_title_drag& drag = title_drag_state();
    if (drag.title != this || !drag.source || !row || !row->owner)
        return;
    // A move of 5 pixels is still a click, 6 in either direction starts the drag. Once active it
    // stays so, even if the pointer returns to where it was pressed.
    if (!drag.active && (std::abs(x - drag.press_x) > DRAG_THRESHOLD || std::abs(y - drag.press_y) > DRAG_THRESHOLD))
        drag.active = true;
    // The pointer's position is relative to the title; adding the title's and the row's offsets
    // gives the coordinates row_at compares. Away from the rows the target becomes null, and a
    // release there moves nothing.
    if (drag.active)
        drag.target = row->owner->row_at(x + left() + row->left(), y + top() + row->top());
}

void TLayerTitle::on_left_up(int, int y, int)
{
    layer_title_drag& drag = title_drag_state();
    if (drag.title == this && drag.active && drag.target && row && row->owner) {
        paint::Layer* moved = drag.source;
        // Taken at release, because rows are reused: after a refill the target row may show
        // another layer than when the pointer reached it.
        paint::Layer* onto = drag.target->layer;
        // The idle pass may have run deferred work (a remote request, a closed tab) during the
        // drag: both layers must still be layers of the picture the list shows.
        paint::CPicture* shown = row->owner->picture;
        // Only layers directly in the same folder may be reordered. Two layers at the top level
        // both have a null folder, so they match as well.
        if (layer_in(shown, moved) && layer_in(shown, onto) && moved != onto &&
            enclosing_folder(shown, moved) == enclosing_folder(shown, onto)) {
            paint::c_pic_set_cmd bracket(shown, paint::CMD_MOVE_LAYER);
            // y is measured from the title that was pressed, not from the target, so it tells
            // whether the pointer went up or down from the middle of the source row.
            if (y < height() / 2)
                paint::move_layer_after(moved, onto);
            else
                paint::move_layer_before(moved, onto);
        }
    }
    // A release on a title that does not own the drag leaves the shared state alone.
    if (drag.title == this)
        drag = layer_title_drag();
    drag_permission = 0;
}

void TLayerTitle::on_left_double_click(int, int, int)
{
    paint::Layer* layer = get_layer();
    if (layer && get_picture() && paint::prm::legacy_layer_panel_option)
        app_open_layer_option_form(layer);
}

void TLayerTitle::on_right_down(int, int, int)
{
    // Tested before the layer, so the setting can be switched from a row that has none. With a
    // configuration object the change goes through it; otherwise the variable is set directly.
    if (key_held(VK_CONTROL)) {
        const bool on = !paint::prm::legacy_layer_panel_option;
        if (paint::g_config)
            paint::g_config->set_bool_param(paint::prm_id::legacy_layer_panel_option, on);
        else
            paint::prm::legacy_layer_panel_option = on;
        return;
    }
    paint::Layer* layer = get_layer();
    paint::Pic* pic = get_picture();
    if (!layer || !pic)
        return;
    // A right click on the layer that is already the reference clears it.
    pic->set_reference_clayer(pic->get_reference_clayer() == layer ? nullptr : layer);
}

// ---- TLayerThumbnail ---------------------------------------------------------------------------

TLayerThumbnail::TLayerThumbnail(TLayerCtrl* r) : TLayerPart(r) {}

TLayerThumbnail::~TLayerThumbnail() = default;

void TLayerThumbnail::draw_on(TCanvas* c, int x, int y)
{
    const int w = width(), h = height();
    paint::Layer* layer = get_layer();
    // The bitmap belongs to the layer and is only borrowed for the drawing; without one the part
    // is a plain grey box.
    const paint::c_dib24* bitmap = layer && get_picture() ? layer->thumbnail : nullptr;
    if (!bitmap || !bitmap->bits || bitmap->width <= 0 || bitmap->height <= 0) {
        fill(c, x, y, x + w, y + h, GREY);
        return;
    }
    c->brush().set_color(GREY);
    c->frame_rect(RECT{x, y, x + w, y + h});
    // The frame takes one pixel on each side, so at 2 by 2 no inside is left to create a bitmap
    // for.
    if (w <= 2 || h <= 2)
        return;
    // Stretched into a bitmap of the inside first: a window's context takes blits, not
    // stretches.
    paint::c_dib24 inside;
    if (!inside.create(w - 2, h - 2))
        return;
    {
        // A bitmap is selected into one context at a time: this one goes before the blit.
        c_dib_dc scratch(c->handle(), inside);
        stretch_dib(scratch.dc, 0, 0, w - 2, h - 2, 0, 0, bitmap->width, bitmap->height, bitmap);
    }
    c->draw_dib(&inside, x + 1, y + 1);
}

void TLayerThumbnail::on_left_down(int, int, int)
{
    paint::Layer* layer = get_layer();
    paint::Pic* pic = get_picture();
    if (!layer || !pic)
        return;
    const bool alt = key_held(VK_MENU), ctrl = key_held(VK_CONTROL), shift = key_held(VK_SHIFT);
    // A plain click, or one with Shift alone, leaves before the command bracket is opened.
    if (!alt && !ctrl)
        return;
    paint::c_pic_set_cmd bracket(pic, paint::CMD_SELECT_LAYER_ALPHA);
    // Alt and Ctrl together add to the selection. Either one alone calls selection_from_clayer,
    // with the state of Shift as its flag.
    if (alt && ctrl)
        paint::selection_add_clayer(pic, layer);
    else
        pic->selection_from_clayer(layer, shift);
}

// ---- TVisibleButton ----------------------------------------------------------------------------

TVisibleButton::TVisibleButton(TLayerCtrl* r) : TLayerPart(r)
{
    const int side = ui_config_int("layer_visible_button_size", 16);
    // Only the size counts here: update_layout reads the side back from the button's height and
    // sets the position.
    set_bounds(left(), top(), side, side);
}

TVisibleButton::~TVisibleButton() = default;

void TVisibleButton::paint()
{
    // Unlike the other parts, the button draws only itself, since its drawing fills its whole area
    // and nothing of the row would show.
    c_canvas scope(canvas);
    draw_on(canvas, 0, 0);
}

void TVisibleButton::draw_on(TCanvas* c, int x, int y)
{
    paint::Layer* layer = get_layer();
    if (!layer)
        return;
    const int w = width(), h = height();
    fill(c, x, y, x + w, y + h, WHITE);
    const bool visible = layer->visible != 0;
    const paint::c_dib24* bitmap = eye_bitmap(visible);
    if (bitmap && bitmap->bits) {
        // Centred: a bitmap 12 wide in a button of 16 starts 2 pixels in. Without a bitmap a text
        // sign is drawn instead.
        c->draw_dib(bitmap, x + (w - bitmap->width) / 2, y + (h - bitmap->height) / 2);
    } else {
        c->font().color = 0;
        c->text_out_transparent(x, y, visible ? "○" : "_");
    }
}

void TVisibleButton::on_left_down(int, int, int)
{
    paint::Layer* layer = get_layer();
    paint::Pic* pic = get_picture();
    if (!layer || !pic)
        return;
    paint::c_pic_set_cmd bracket(pic, paint::CMD_TOGGLE_LAYER_VISIBLE);
    // Nothing is repainted here; the LAYER_CHANGED_VISIBLE case of on_layer_changed repaints the
    // row.
    paint::Paint::set_layer_visible(paint::get_pic_handle(pic), layer, layer->visible == 0);
}

// ---- TLayerFolderButton ------------------------------------------------------------------------

TLayerFolderButton::TLayerFolderButton(TLayerCtrl* r) : TLayerPart(r)
{
    const int side = ui_config_int("layer_folder_button_size", 20);
    set_bounds(left(), top(), side, side);
}

TLayerFolderButton::~TLayerFolderButton() = default;

bool TLayerFolderButton::is_open_folder() const
{
    const paint::Layer* layer = get_layer();
    return layer && layer->is_open_folder();
}

void TLayerFolderButton::draw_on(TCanvas*, int, int)
{
    // Nothing of its own: the row's drawing under the button shows through.
}

void TLayerFolderButton::on_left_down(int, int, int)
{
    paint::Layer* layer = get_layer();
    paint::Pic* pic = get_picture();
    if (!layer || !pic)
        return;
    // Swaps open and closed; a layer of any other section is left as it is.
    if (layer->section == paint::SECTION_CLOSED_FOLDER)
        pic->set_layer_kind(layer, paint::SECTION_OPEN_FOLDER);
    else if (layer->section == paint::SECTION_OPEN_FOLDER)
        pic->set_layer_kind(layer, paint::SECTION_CLOSED_FOLDER);
}

// ---- TLayerCtrl --------------------------------------------------------------------------------

TLayerCtrl::TLayerCtrl(TLayerCtrls* o)
    : title(new TLayerTitle(this)), visible_button(new TVisibleButton(this)), thumbnail(new TLayerThumbnail(this)),
      owner(o), folder_button(new TLayerFolderButton(this))
{
    erase_background = false;
    focus_on_click = false;
    // The row takes no mouse input of its own; presses are handled by its parts.
    mouse_enabled = false;
    for (TControl* part : {static_cast<TControl*>(title), static_cast<TControl*>(visible_button),
                           static_cast<TControl*>(thumbnail), static_cast<TControl*>(folder_button)})
        part->set_parent(this);
    update_layout();
}

TLayerCtrl::~TLayerCtrl()
{
    // The row owns its four parts, so each is detached and then deleted here.
    for (TControl* part : {static_cast<TControl*>(folder_button), static_cast<TControl*>(thumbnail),
                           static_cast<TControl*>(visible_button), static_cast<TControl*>(title)}) {
        remove_child(part);
        delete part;
    }
}

void TLayerCtrl::paint()
{
    c_canvas scope(canvas);
    draw_on(canvas, 0, 0);
}

void TLayerCtrl::draw_on(TCanvas* c, int x, int y)
{
    const int w = width(), h = height();
    fill(c, x, y, x + w, y + h, WHITE);
    // The grey strip runs from the row's edge to the eye button, which update_layout places at 7
    // for a grouped layer and at 1 otherwise.
    if (paint::is_layer_grouped(live_layer()))
        fill(c, x, y, x + visible_button->left(), y + h, GREY);
    // The canvas may belong to a part that is painting itself through the row, so the pen's colour
    // is put back after the edge.
    const int32_t pen = c->pen().color();
    c->pen().set_color(FACE);
    c->draw_sunken_edge(x, y, x + w, y + h);
    c->pen().set_color(pen);
    // Drawn from back to front: where parts overlap, the title and the eye button cover the two
    // before them.
    for (TControl* part : {static_cast<TControl*>(thumbnail), static_cast<TControl*>(folder_button),
                           static_cast<TControl*>(title), static_cast<TControl*>(visible_button)})
        part->draw_on(c, x + part->left(), y + part->top());
}

void TLayerCtrl::update_layout()
{
    // Works from the size update_rows wants for the row. With a height of 44, a button of 16 and a
    // thumbnail of 42 by 42, an ungrouped row has the button at (1, 14), the thumbnail at (17, 1)
    // and the title from 59 to the right edge.
    const int w = virtual_width, h = virtual_height;
    const int x0 = paint::is_layer_grouped(layer) ? 7 : 1;
    const int side = visible_button->height();
    visible_button->set_bounds(x0, (h - side) / 2, side, side);
    int x = x0 + visible_button->width();
    const bool folder = layer && layer->is_folder();
    TControl* shown = folder ? static_cast<TControl*>(folder_button) : static_cast<TControl*>(thumbnail);
    folder_button->set_visible(folder);
    thumbnail->set_visible(!folder);
    shown->set_bounds(x, (h - shown->height()) / 2, shown->width(), shown->height());
    x += shown->width();
    title->set_bounds(x, 1, w - x, h - 2);
}

paint::Layer* TLayerCtrl::live_layer() const
{
    // The layer pointer is kept across calls, so the owner's picture is checked at each use.
    // Layers that come or go within a living picture reach the rows through refresh instead.
    return layer && owner && picture_alive(owner->picture) ? layer : nullptr;
}

void TLayerCtrl::set_layer(paint::Layer* l)
{
    // Only the pointer changes here; indent and part positions follow when update_layout is
    // called.
    layer = l;
    repaint_row();
}

void TLayerCtrl::repaint_row()
{
    invalidate();
    for (TControl* part : {static_cast<TControl*>(title), static_cast<TControl*>(visible_button),
                           static_cast<TControl*>(thumbnail), static_cast<TControl*>(folder_button)})
        part->invalidate();
}

// ---- TLayerCtrls -------------------------------------------------------------------------------

TLayerCtrls::TLayerCtrls() : pic_listener(this), app_listener(this)
{
    erase_background = false;
    if (paint::client_registry().app_object_exists()) {
        app_add_listener(&app_listener);
        // Remembered so that the destructor removes the listener only if it was added.
        app_registered_ = true;
    }
    app_add_idle_control(static_cast<sgui::TWinControl2*>(this));
}

TLayerCtrls::~TLayerCtrls()
{
    // Must be the same base pointer that the constructor registered.
    app_remove_idle_control(static_cast<sgui::TWinControl2*>(this));
    if (app_registered_)
        app_remove_listener(&app_listener);
    // A picture destroyed before the list must not be called, so the listener is taken off a
    // living one only.
    if (picture_alive(observed))
        observed->remove_listener(&pic_listener);
    observed = nullptr;
    for (int i = 0; i < rows.size(); ++i) {
        body->remove_child(rows.at(i));
        delete rows.at(i);
    }
    // The rows are already deleted, and items holds the same pointers, so both lists are just
    // emptied.
    rows.erase_range(0, rows.size());
    items.clear();
}

void TLayerCtrls::on_idle()
{
    if (picture && !picture_alive(picture)) {
        // Destroyed under the list: nothing of it may be touched, not even its listener list.
        observed = nullptr;
        set_picture(nullptr);
    }
    // After a dead picture is dropped above, the active one can be taken over in the same pass.
    if (!picture && has_window()) {
        if (paint::Pic* active = get_active_pic()) {
            set_picture(active);
            update_extent();
        }
    }
}

void TLayerCtrls::set_picture(paint::CPicture* p)
{
    // refresh passes the picture already shown, to catch up with its layer count; this test keeps
    // the listener from being added twice.
    if (p != observed) {
        if (picture_alive(observed))
            observed->remove_listener(&pic_listener);
        if (p)
            p->add_listener(&pic_listener);
        observed = p;
    }
    picture = p;
    if (!picture) {
        for (int i = 0; i < rows.size(); ++i) {
            rows.at(i)->set_layer(nullptr);
            rows.at(i)->set_visible(false);
        }
        return;
    }
    const int n = picture->layer_count();
    // Rows are added as needed but never deleted before the list itself. Going from 5 layers to 3
    // clears and hides the last two rows, so a drag's pointer to a target row stays valid.
    while (rows.size() < n) {
        auto* row = new TLayerCtrl(this);
        row->set_parent(body);
        items.push_back(row);
        rows.push_back(row);
    }
    for (int i = n; i < rows.size(); ++i) {
        rows.at(i)->set_layer(nullptr);
        rows.at(i)->set_visible(false);
    }
    update_rows();
}

void TLayerCtrls::update_rows()
{
    if (!picture)
        return;
    // Must come first: the depth and listed values read below are those of the rebuilt tree.
    picture->rebuild_layer_tree();
    paint::c_config_file* layout = get_layout_config_file();
    const int t = layout ? layout->get_int_or("layer_thumbnail_size", 40) : 40;
    const double pw = picture->width, ph = picture->height;
    int box_w = t, box_h = t;
    // Fits the picture into a box of t by t. With t = 40, 800 by 400 gives 40 by 20 and a row of
    // 24; 1600 by 100 gives a box only 2 high, and the row takes the minimum of 20.
    if (pw > ph)
        box_h = static_cast<int>(ph * t / pw);
    else
        box_w = static_cast<int>(pw * t / ph);
    row_height = std::max(ROW_MIN_HEIGHT, box_h + 4);
    const int row_w = client_width();
    const int n = std::min(picture->layer_count(), rows.size());
    int i = 0;
    // From the highest index down, so the last layer of the picture comes first in the list.
    for (int k = n - 1; k >= 0; --k) {
        paint::Layer* layer = picture->layer_at(k);
        TLayerCtrl* row = rows.at(i);
        // i advances only past a listed layer, so the row given to an unlisted one is taken by the
        // next. If the middle of three layers lies in a closed folder, row 1 gets it first and
        // then the lowest layer.
        row->set_layer(layer);
        if (layer->listed) {
            row->virtual_x = layer->depth * DEPTH_INDENT;
            row->virtual_y = i * row_height;
            row->virtual_width = row_w;
            row->virtual_height = row_height;
            // Two more than the box each way, for the one-pixel frame the thumbnail draws round
            // its picture.
            row->thumbnail->set_bounds(row->thumbnail->left(), row->thumbnail->top(), box_w + 2, box_h + 2);
            row->update_layout();
            row->set_visible(true);
            row->repaint_row();
            ++i;
        }
        if (i < rows.size())
            rows.at(i)->title->invalidate();
    }
    // Rows left over by unlisted layers are hidden but may still hold a layer, which is why row_at
    // tests visibility as well.
    for (int k = i; k < n; ++k)
        rows.at(k)->set_visible(false);
    layout_children();
    update_extent();
}

void TLayerCtrls::refresh()
{
    set_picture(picture);
    update_extent();
    body->invalidate();
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i)->is_visible())
            rows.at(i)->repaint_row();
    // UpdateWindow paints at once instead of waiting for the next paint message; it needs a window
    // handle, hence the test.
    if (body->has_window())
        UpdateWindow(body->window_handle);
}

TLayerCtrl* TLayerCtrls::find_row(const paint::Layer* layer) const
{
    // A null layer would match an empty row, so callers test for null first.
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i)->layer == layer)
            return rows.at(i);
    return nullptr;
}

TLayerCtrl* TLayerCtrls::row_at(int x, int y) const
{
    for (int i = 0; i < rows.size(); ++i) {
        TLayerCtrl* row = rows.at(i);
        // The right and bottom edges are excluded, so a point on the border of two rows belongs to
        // one of them only.
        if (row->is_visible() && row->layer && x >= row->left() && x < row->right() && y >= row->top() &&
            y < row->bottom())
            return row;
    }
    return nullptr;
}

void TLayerCtrls::current_layer_changed(paint::Layer* layer)
{
    // Refilling comes first: the row must have its layer and place before it can be found and
    // scrolled to.
    refresh();
    if (TLayerCtrl* row = layer ? find_row(layer) : nullptr)
        scroll_into_view(row);
}

// ---- Listeners ---------------------------------------------------------------------------------

void TLayerCtrls::c_layer_app_ui::on_active_picture_changed(paint::CPicture* p)
{
    // The picture must be set first, because current_layer_changed refreshes from the one the list
    // holds.
    list->set_picture(p);
    list->current_layer_changed(p ? dynamic_cast<paint::Layer*>(p->get_current_clayer()) : nullptr);
}

void TLayerCtrls::c_layer_pic_ui::on_current_layer_changed(paint::Layer* new_layer, paint::Layer*)
{
    list->current_layer_changed(new_layer);
}

void TLayerCtrls::c_layer_pic_ui::on_reference_layer_changed(paint::Layer*, paint::Layer*)
{
    list->refresh();
}

void TLayerCtrls::c_layer_pic_ui::on_layer_kind_changed(paint::Layer*)
{
    // Opening or closing a folder changes which layers are listed, so all rows are filled again,
    // not only this one.
    list->refresh();
}

void TLayerCtrls::c_layer_pic_ui::on_layer_added(paint::Layer*)
{
    list->refresh();
}

void TLayerCtrls::c_layer_pic_ui::on_layer_removed(paint::Layer*)
{
    list->refresh();
}

void TLayerCtrls::c_layer_pic_ui::on_layer_moved(paint::Layer*)
{
    list->refresh();
}

void TLayerCtrls::c_layer_pic_ui::on_layer_changed(paint::Layer* layer, int what)
{
    TLayerCtrl* row = layer ? list->find_row(layer) : nullptr;
    switch (what) {
    case paint::LAYER_CHANGED_CLIPPING:
        if (row) {
            // The eye button's left edge depends on whether the layer is grouped, so the parts are
            // placed again before the repaint.
            row->update_layout();
            row->repaint_row();
        }
        list->body->invalidate();
        break;
    case paint::LAYER_CHANGED_NAME:
        if (row)
            row->repaint_row();
        list->body->invalidate();
        break;
    case paint::LAYER_CHANGED_VISIBLE:
        if (row)
            row->repaint_row();
        break;
    default:
        break;
    }
}

void TLayerCtrls::c_layer_pic_ui::on_layer_thumbnail_changed(paint::Layer* layer)
{
    if (TLayerCtrl* row = layer ? list->find_row(layer) : nullptr) {
        // The row draws the thumbnail in its own painting too, so both are invalidated.
        row->thumbnail->invalidate();
        row->invalidate();
    }
}
