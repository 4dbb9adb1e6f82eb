// The application's dialogs of the image and selection commands: canvas size, crop to the
// selection, the two tone curves and the selection amount.
//
// Each dialog runs a modal event loop in which the idle pass goes on; what the dialog acts on
// is compared with the open pictures once it has returned, as the name dialogs do
// (app/app_dialogs.cpp).
#include "app/app_object.h"

#include "app/document_dialogs.h"
#include "document/bitmap_shift.h"
#include "document/filter.h"
#include "document/picture.h"
#include "toolkit/sgui/application.h"
#include "ui/mainwindow/document_forms.h"
#include "ui/mainwindow/file_dialogs.h"

#include <algorithm>
#include <memory>

namespace paint {

namespace {

// The message of a refused canvas resize (the toolkit's box, empty caption).
const char* const RESIZE_REFUSED = "キャンバスサイズ変更失敗";
// The most a selection grows or shrinks by in one run of the amount form.
constexpr int MAX_SELECTION_AMOUNT = 50;

void resize_or_report(Pic* picture, int left, int top, int right, int bottom)
{
    if (!picture->resize_canvas(left, top, right, bottom))
        TApplication::show_message(RESIZE_REFUSED);
}

// The application's filter preview for as long as the object lives.
class filter_preview_scope {
public:
    filter_preview_scope(c_app0& app, Filter* filter) : app_(app) { app_.set_filter_preview(filter); }
    ~filter_preview_scope() { app_.set_filter_preview(nullptr); }
    filter_preview_scope(const filter_preview_scope&) = delete;
    filter_preview_scope& operator=(const filter_preview_scope&) = delete;

private:
    c_app0& app_;
};

} // namespace

void c_app0::canvas_size_dialog(Pic* picture)
{
    if (!picture || !canvas_size_form_)
        return;
    int answer;
    {
        c_modal_topmost modal;
        answer = document_dialogs().canvas_size(*canvas_size_form_);
    }
    const c_canvas_size_form& form = *canvas_size_form_;
    if (answer != 1 || (form.left == 0 && form.top == 0 && form.right == 0 && form.bottom == 0))
        return;
    if (is_open_picture(picture))
        resize_or_report(picture, form.left, form.top, form.right, form.bottom);
}

void c_app0::crop_canvas_to_selection(Pic* picture)
{
    if (!picture || !picture->get_current_layer() || !picture->has_selection)
        return;
    const c_bitmap_shift<unsigned char>* mask = picture->get_selection_mask();
    if (!mask)
        return;
    // The mask runs on to the edge of the tile grid; only the picture's own area counts (select
    // all and invert fill the margin past the right and bottom edges too).
    const int w = picture->width, h = picture->height;
    const c_bitmap_shift<unsigned char> area(mask->bitmap, mask->x_offset, mask->y_offset, std::min(w, mask->width),
                                             std::min(h, mask->height), false);
    const int top = area.first_used_row();
    const int bottom = area.last_used_row();
    const int left = area.first_used_column();
    const int right = area.last_used_column();
    if (top < 0 || left < 0)
        return;
    if (left == 0 && top == 0 && right == w - 1 && bottom == h - 1)
        return;
    resize_or_report(picture, -left, -top, -(w - right - 1), -(h - bottom - 1));
}

void c_app0::tone_curve_dialog(Pic* picture)
{
    run_tone_curve(picture, false);
}

void c_app0::tone_curve_hsv_dialog(Pic* picture)
{
    run_tone_curve(picture, true);
}

// The filter lives until the preview is cleared (the scope below goes first), and the layer
// gets its backup back on every way out but OK.
void c_app0::run_tone_curve(Pic* picture, bool hsv)
{
    Layer* layer = picture ? picture->get_current_layer() : nullptr;
    if (!layer)
        return;
    std::unique_ptr<Filter> filter(hsv ? new c_filter_hsv(layer) : new Filter(layer));
    filter_preview_scope preview(*this, filter.get());
    c_modal_topmost modal;
    int answer = 2;
    try {
        answer = hsv ? document_dialogs().tone_curve_hsv(tone_curve_ui, filter.get())
                     : document_dialogs().tone_curve(tone_curve_ui, filter.get());
    } catch (...) {
        filter->cancel();
        throw;
    }
    if (answer == 1)
        filter->commit();
    else
        filter->cancel();
}

void c_app0::expand_selection_dialog()
{
    run_selection_amount(1);
}

void c_app0::contract_selection_dialog()
{
    run_selection_amount(-1);
}

void c_app0::run_selection_amount(int direction)
{
    Pic* picture = active_pic();
    if (!picture || !select_expand_form_)
        return;
    int answer;
    {
        c_modal_topmost modal;
        answer = document_dialogs().select_amount(*select_expand_form_);
    }
    if (answer != 1 || !is_open_picture(picture))
        return;
    // Clamped before the sign turns, so that no typed whole number overflows.
    const int amount =
        direction * std::max(-MAX_SELECTION_AMOUNT, std::min(select_expand_form_->amount, MAX_SELECTION_AMOUNT));
    if (amount > 0)
        picture->expand_selection(amount);
    else if (amount < 0)
        picture->contract_selection(-amount);
}

} // namespace paint
