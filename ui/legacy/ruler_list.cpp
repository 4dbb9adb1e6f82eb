/*
 * Shows the rulers of one picture as rows and keeps them in step with that picture's ruler set.
 * Changes travel one way: a button alters the set, the set reports through the listener, and only
 * then does the list add or pool a row and lay itself out again. A row borrows its ruler pointer,
 * which is cleared when the row is pooled. A change of picture moves the listener from the old set
 * to the new one, while a closing set is simply let go.
 */
#include "ui/legacy/ruler_list.h"

#include "document/picture.h"
#include "foundation/interface_language.h"
#include "foundation/params.h"
#include "seams/app/document_host.h"
#include "toolkit/sgui/canvas.h"
#include "ui/legacy/bevel.h"
#include "ui/legacy/list_rows.h"
#include "view/ruler_text.h"

#include <algorithm>

namespace paint {

namespace {

constexpr COLORREF DISABLED_TEXT = 0x808080;

void delete_owned_child(TControl* parent, TControl* child)
{
    parent->remove_child(child);
    delete child;
}

} // namespace

bool ruler_kind_is_storable(int kind)
{
    return kind == RULER_PARALLEL || kind == RULER_CONCENTRATED || kind == RULER_CONCENTRIC;
}

// ---- Rows -------------------------------------------------------------------------------------

void TRulerListTitle::paint()
{
    if (!row || !row->ruler)
        return;
    c_canvas scope(canvas);
    canvas->text_out_centered(RECT{0, 0, width(), height()}, row->ruler->name);
}

void TRulerListTitle::on_left_down(int, int, int)
{
    if (!row || !row->ruler)
        return;
    if (CanvasView* view = get_active_canvas_view2())
        ruler_from_string(view, row->ruler->value);
}

TRulerListRemoveButton::TRulerListRemoveButton(TRulerListItem* row) : row(row)
{
    caption = "x";
}

void TRulerListRemoveButton::on_click()
{
    if (!row || !row->list || !row->list->ruler_set() || !row->ruler)
        return;
    // Removing the ruler pools this row, and pool_row() clears row->ruler. Without this copy the
    // delete below would get null and the ruler would leak.
    RulerData* ruler = row->ruler;
    // The set tells the list, which pools this row.
    row->list->ruler_set()->remove(ruler);
    delete ruler;
}

// Both children are made in the initialiser list, before set_height(), because on_resize() uses
// them without a null check.
TRulerListItem::TRulerListItem() : remove_button(new TRulerListRemoveButton(this)), title(new TRulerListTitle(this))
{
    focus_on_click = false;
    set_height(ROW_HEIGHT);
    title->set_parent(this);
    remove_button->set_parent(this);
}

TRulerListItem::~TRulerListItem()
{
    delete_owned_child(this, title);
    delete_owned_child(this, remove_button);
}

void TRulerListItem::on_resize()
{
    // At 142 x 20 the title is 122 wide and the button covers x 125 to 139 and y 3 to 17, which
    // leaves 3 free above, below and to its right.
    const int w = width();
    const int h = height();
    title->set_bounds(0, 0, w - 20, h);
    remove_button->set_bounds(w - 17, 3, 14, h - 6);
}

// ---- List -------------------------------------------------------------------------------------

TRulerList::TRulerList()
{
    vertical_only = true;
    focus_on_click = false;
    app_add_listener(&listener);
    set_picture(get_active_pic());
}

TRulerList::~TRulerList()
{
    // A set that closed earlier has already left rulers_ null, so it is not called again here.
    if (rulers_)
        rulers_->remove_listener(&listener);
    app_remove_listener(&listener);
    for (TRulerListItem* row : rows())
        delete_owned_child(body, row);
    items.clear();
    // Pooled rows have no parent, so they are deleted without remove_child().
    for (int i = 0; i < pool.size(); ++i)
        delete pool.at(i);
    pool.resize(0);
}

std::vector<TRulerListItem*> TRulerList::rows() const
{
    std::vector<TRulerListItem*> out;
    for (sgui::TWinControl2* item : items)
        out.push_back(static_cast<TRulerListItem*>(item));
    return out;
}

void TRulerList::pool_row(TRulerListItem* row)
{
    row->ruler = nullptr;
    row->set_parent(nullptr);
    // The row must be in items: a failed find() returns the end iterator, and erasing that is
    // undefined.
    items.erase(std::find(items.begin(), items.end(), row));
    pool.push_back(row);
}

void TRulerList::relayout()
{
    layout_rows();
    layout_children();
    update_extent();
}

void TRulerList::set_picture(CPicture* picture)
{
    if (picture == picture_)
        return;
    if (rulers_) {
        rulers_->remove_listener(&listener);
        rulers_ = nullptr;
    }
    if (picture_) {
        const std::vector<TRulerListItem*> shown = rows();
        // Pooling runs backwards because add_item() takes from the back: rows A, B, C are pooled
        // as C, B, A and come out again as A, B, C.
        for (auto it = shown.rbegin(); it != shown.rend(); ++it)
            pool_row(*it);
    }
    picture_ = picture;
    // Only documents keep rulers.
    if (Pic* document = dynamic_cast<Pic*>(picture_))
        rulers_ = &document->rulers;
    if (rulers_) {
        rulers_->add_listener(&listener);
        for (int i = 0; i < rulers_->count(); ++i)
            add_item(rulers_->get_ruler(i));
    }
    relayout();
}

void TRulerList::on_ruler_set_closing(RulerSet* set)
{
    if (!rulers_ || rulers_ != set)
        return;
    // The set forgets its listeners itself.
    const std::vector<TRulerListItem*> shown = rows();
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
        pool_row(*it);
    // Clearing picture_ as well keeps the early return in set_picture() from matching a later
    // picture that happens to have the same address.
    picture_ = nullptr;
    rulers_ = nullptr;
    relayout();
}

TRulerListItem* TRulerList::add_item(RulerData* ruler)
{
    TRulerListItem* row;
    if (pool.size() > 0) {
        row = pool.back();
        pool.pop_back();
    } else {
        row = new TRulerListItem;
    }
    row->ruler = ruler;
    row->list = this;
    // This place is provisional; layout_rows() gives the row its final position and width once the
    // caller runs relayout().
    place_list_item(this, row, 0, 0, width() - 20, TRulerListItem::ROW_HEIGHT);
    row->set_visible(true);
    row->set_parent(body);
    items.push_back(row);
    row->title->invalidate();
    return row;
}

void TRulerList::on_ruler_added(RulerData* ruler)
{
    add_item(ruler);
    relayout();
}

void TRulerList::on_ruler_removed(RulerData* ruler)
{
    TRulerListItem* row = find_item(ruler);
    if (!row)
        return;
    pool_row(row);
    relayout();
}

TRulerListItem* TRulerList::find_item(RulerData* ruler) const
{
    for (sgui::TWinControl2* item : items)
        if (static_cast<TRulerListItem*>(item)->ruler == ruler)
            return static_cast<TRulerListItem*>(item);
    return nullptr;
}

void TRulerList::layout_rows()
{
    // Rows follow each other without a gap, so the third one gets y = 40. Only the virtual fields
    // are set here; relayout() goes on to place the rows and update the extent.
    int y = 0;
    for (sgui::TWinControl2* item : items) {
        item->virtual_x = 0;
        item->virtual_y = y;
        item->virtual_width = body->width();
        item->virtual_height = TRulerListItem::ROW_HEIGHT;
        y += TRulerListItem::ROW_HEIGHT;
    }
}

void TRulerList::add_ruler(RulerData* ruler)
{
    if (rulers_)
        rulers_->add(ruler);
}

// ---- Add button -------------------------------------------------------------------------------

TRulerListAddButton::TRulerListAddButton()
{
    caption = interface_is_japanese() ? "追加" : "add";
    app_add_listener(&listener);
    // The listener reports only later changes of kind, so the first state is taken from the
    // current one.
    update_enabled(prm::ruler_kind);
}

TRulerListAddButton::~TRulerListAddButton()
{
    app_remove_listener(&listener);
}

void TRulerListAddButton::paint()
{
    c_canvas scope(canvas);
    draw_button_bevel(*canvas, width(), height(), pressed != 0);
    SetTextColor(canvas->handle(), is_enabled() ? 0 : DISABLED_TEXT);
    canvas->text_out_centered(RECT{0, 0, width(), height()}, caption);
}

void TRulerListAddButton::on_click()
{
    // The set is checked before a ruler is allocated, because add_ruler() neither stores nor
    // deletes it when there is no set.
    if (!is_enabled() || !list || !list->ruler_set())
        return;
    const std::string text = ruler_to_string(get_active_canvas_view2());
    if (text.empty())
        return;
    const std::string name = list->ruler_set()->unique_name(ruler_type_name(prm::ruler_kind));
    list->add_ruler(new RulerData(name, text));
}

void TRulerListAddButton::update_enabled(int kind)
{
    set_enabled_flag(ruler_kind_is_storable(kind));
    invalidate();
}

} // namespace paint
