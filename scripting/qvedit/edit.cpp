// The editing widget's document: queries, layout, replacement with its undo records, text
// insertion, the clipboard and the listeners.  Input and painting are in edit_input.cpp.
#include "scripting/qvedit/edit.h"

#include "foundation/trect.h"
#include "scripting/qvedit/edit_listener.h"
#include "scripting/qvedit/items.h"
#include "scripting/qvedit/undo.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>

namespace qvedit {

CEdit::CEdit()
{
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    // The document is never empty: replace inserts before the last item and erases at most up to
    // it, so this end item stays behind all others.
    auto* eof = new CEofItem(this);
    items_.push_back(eof);
    eof->show();
}

CEdit::~CEdit()
{
    // Records first: widget items they hold leave their widgets to this widget's children,
    // which Qt deletes after this body.
    delete_all(undo_list_);
    delete_all(redo_list_);
    delete_all(items_);
}

// --- Queries -------------------------------------------------------------------------------

int CEdit::total_length() const
{
    int n = 0;
    for (int i = 0; i < items_.size(); ++i)
        n += items_[i]->length();
    return n;
}

CItem* CEdit::find_item(int index, int* offset) const
{
    int start = 0;
    for (int i = 0; i < items_.size(); ++i) {
        const int n = items_[i]->length();
        if (start <= index && index < start + n) {
            if (offset)
                *offset = index - start;
            return items_[i];
        }
        start += n;
    }
    if (offset)
        *offset = 0;
    // With item lengths 3, 1 and 0, index 3 is offset 0 of the second item, while index 4 lies in
    // no item and falls through to the last one at offset 0.
    return items_.empty() ? nullptr : items_.back();
}

int CEdit::iterator_at(int index) const
{
    int start = 0;
    for (int i = 0; i < items_.size(); ++i) {
        const int n = items_[i]->length();
        if (n > 0 && index < start + n)
            return i;
        start += n;
    }
    return items_.size() - 1;
}

// Gives the first item that starts at or after the index. With lengths 3, 1 and 0, index 3 gives
// position 1 and index 4 gives 2, but index 2, inside the first item, also gives 1, which is why
// replace splits before it asks.
int CEdit::item_starting_at(int index) const
{
    int start = 0;
    for (int i = 0; i + 1 < items_.size(); ++i) {
        if (start >= index)
            return i;
        start += items_[i]->length();
    }
    return items_.size() - 1;
}

int CEdit::start_of(int position) const
{
    int start = 0;
    for (int i = 0; i < position && i < items_.size(); ++i)
        start += items_[i]->length();
    return start;
}

paint::Pos2d CEdit::pos_of_index(int index)
{
    layout();
    int offset = 0;
    CItem* item = find_item(index, &offset);
    return item ? item->pos_of(offset) : paint::Pos2d();
}

bool CEdit::is_rect_visible(int x, int y, int w, int h) const
{
    return TRect(x, y, x + w, y + h).intersects(TRect(scroll_x_, scroll_y_, scroll_x_ + width(), scroll_y_ + height()));
}

bool CEdit::is_item_visible(const CItem* item) const
{
    return is_rect_visible(item->x, item->y, item->w, item->h);
}

QString CEdit::get_text(int a, int b) const
{
    const int s = std::min(a, b);
    const int e = std::max(a, b);
    if (s == e)
        return QString();
    const int first = iterator_at(s);
    const int last = iterator_at(e);
    // Offsets are counted within the first and the last item. For two text items "abc" and "def",
    // the range 1 to 5 gives offsets 1 and 2, and so "bc" plus "de".
    const int s_off = s - start_of(first);
    const int e_off = e - start_of(last);
    if (first == last)
        return items_[first]->text().mid(s_off, e - s);
    QString out = items_[first]->text().mid(s_off);
    for (int i = first + 1; i < last; ++i)
        out += items_[i]->text();
    out += items_[last]->text().left(e_off);
    return out;
}

// --- Listeners -------------------------------------------------------------------------------

void CEdit::add_listener(CEditListener* listener)
{
    // The list does not own the listener, which has to be removed before it is destroyed, or the
    // next notification calls a dead object.
    listeners_.push_back(listener);
}

void CEdit::remove_listener(CEditListener* listener)
{
    listeners_.remove(listener);
}

void CEdit::notify_changed()
{
    for (int i = 0; i < listeners_.size(); ++i)
        listeners_[i]->changed();
}

void CEdit::notify_scrolled()
{
    for (int i = 0; i < items_.size(); ++i)
        items_[i]->reposition();
    for (int i = 0; i < listeners_.size(); ++i)
        listeners_[i]->scrolled();
}

// --- Layout ----------------------------------------------------------------------------------

void CEdit::layout()
{
    if (!layout_needed_)
        return;
    // Cleared before the loop, so that a call coming back into layout() from an item returns at
    // once instead of recursing.
    layout_needed_ = false;
    content_width_ = 0;
    content_height_ = 0;
    LayoutCursor cursor;
    int index = 0;
    for (int i = 0; i < items_.size(); ++i) {
        CItem* item = items_[i];
        item->index = index;
        index += item->length();
        item->layout(cursor);
        content_width_ = std::max(content_width_, item->x + item->w);
        content_height_ = std::max(content_height_, item->y + item->h);
    }
}

// --- Editing ---------------------------------------------------------------------------------

void CEdit::split_at(int index)
{
    int start = 0;
    for (int i = 0; i < items_.size(); ++i) {
        const int n = items_[i]->length();
        if (start <= index && index < start + n) {
            // A null rest means there is nothing to insert; an index at the very end matches no
            // item and leaves the list alone.
            if (CItem* rest = items_[i]->split_at(index - start)) {
                items_.insert(i + 1, rest);
                rest->show();
            }
            return;
        }
        start += n;
    }
}

// The range may come in either order. Removed items are hidden and handed to the returned record,
// which the caller has to keep or delete. Example: replacing 2 to 4 of the text item "abcdef" by
// "X" splits it into "ab", "cd" and "ef", moves "cd" into the record and inserts "X" at position
// 1; the caret lands at 3, and the record spans 2 to 3, the new text and not the removed one.
CUndoReplace* CEdit::replace(int a, int b, const ptrvector<CItem>& items)
{
    // An edit ends a composition in progress: its record is no longer the latest.
    composition_ = nullptr;
    const int total = total_length();
    const int s = std::clamp(std::min(a, b), 0, total);
    const int e = std::clamp(std::max(a, b), 0, total);
    auto* record = new CUndoReplace(this);
    current_record_ = record;
    split_at(s);
    if (s != e) {
        split_at(e);
        // Positions are looked up only after both splits, since a split inserts an item and shifts
        // the ones behind it; character indexes such as e survive a split unchanged.
        const int first = item_starting_at(s);
        const int end = item_starting_at(e);
        for (int i = first; i < end; ++i) {
            items_[i]->hide();
            record->items.push_back(items_[i]);
        }
        items_.erase_range(first, end);
    }
    int at = item_starting_at(s);
    for (int i = 0; i < items.size(); ++i) {
        items_.insert(at++, items[i]);
        items[i]->show();
    }
    caret_ = anchor_ = start_of(at);
    record->start = s;
    record->end = caret_;
    // Has to be set before the caret calls below, which read item positions through layout().
    layout_needed_ = true;
    remember_caret_x();
    ensure_caret_visible();
    redraw();
    // Listeners hear of the edit once items, caret and scroll agree; the record is not on the undo
    // list yet.
    notify_changed();
    return record;
}

void CEdit::replace_with_undo(int a, int b, const ptrvector<CItem>& items)
{
    push_undo(replace(a, b, items));
}

void CEdit::insert_item(int a, int b, CItem* item)
{
    ptrvector<CItem> list;
    if (item)
        list.push_back(item);
    replace_with_undo(a, b, list);
}

void CEdit::insert_line_break(int a, int b)
{
    insert_item(a, b, new CLineItem(this));
}

void CEdit::insert_tab(int a, int b)
{
    insert_item(a, b, new CTabItem(this));
}

void CEdit::insert_text(int a, int b, const QString& text)
{
    const auto is_break = [](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t'); };
    if (text.isEmpty()) {
        insert_item(a, b, nullptr);
        return;
    }
    if (std::none_of(text.begin(), text.end(), is_break)) {
        insert_item(a, b, new CTextItem(this, text));
        return;
    }
    ptrvector<CItem> list;
    int i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == QLatin1Char('\t')) {
            list.push_back(new CTabItem(this));
            ++i;
        } else if (c == QLatin1Char('\r')) {
            list.push_back(new CLineItem(this));
            // A carriage return and the line feed behind it count as one break, so "a\r\nb" gives
            // text, one line item, text.
            i += (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ? 2 : 1;
        } else if (c == QLatin1Char('\n')) {
            list.push_back(new CLineItem(this));
            ++i;
        } else {
            int j = i;
            while (j < text.size() && !is_break(text[j]))
                ++j;
            list.push_back(new CTextItem(this, text.mid(i, j - i)));
            i = j;
        }
    }
    // All pieces go in through one replace, so one undo takes the whole text back.
    replace_with_undo(a, b, list);
}

void CEdit::set_selection(int caret, int anchor)
{
    const int total = total_length();
    caret_ = std::clamp(caret, 0, total);
    anchor_ = std::clamp(anchor, 0, total);
    remember_caret_x();
    ensure_caret_visible();
    redraw();
}

// --- Undo ------------------------------------------------------------------------------------

void CEdit::push_undo(CUndo* record)
{
    if (!record)
        return;
    while (undo_list_.size() > undo_limit) {
        CUndo* oldest = undo_list_.front();
        undo_list_.erase_range(0, 1);
        delete oldest;
    }
    undo_list_.push_back(record);
    // The redo records refer to the document as it was before this edit and no longer fit it.
    delete_all(redo_list_);
}

void CEdit::undo()
{
    while (!undo_list_.empty()) {
        CUndo* record = undo_list_.back();
        undo_list_.pop_back();
        if (record->is_marker()) {
            redo_list_.push_back(record);
            continue;
        }
        if (CUndo* reverse = record->apply())
            redo_list_.push_back(reverse);
        delete record;
        return;
    }
}

void CEdit::redo()
{
    while (!redo_list_.empty()) {
        CUndo* record = redo_list_.back();
        redo_list_.pop_back();
        if (record->is_marker()) {
            undo_list_.push_back(record);
            continue;
        }
        // Not through push_undo, which would delete the redo records still waiting.
        if (CUndo* reverse = record->apply())
            undo_list_.push_back(reverse);
        delete record;
        // Undoing B and then A from the list A, marker, B leaves B, marker, A for redo. Redoing A
        // takes the marker behind it along, so the undo list is A, marker again, as it was before
        // B.
        if (!redo_list_.empty() && redo_list_.back()->is_marker()) {
            undo_list_.push_back(redo_list_.back());
            redo_list_.pop_back();
        }
        return;
    }
}

// --- Clipboard -------------------------------------------------------------------------------

void CEdit::copy()
{
    if (caret_ != anchor_)
        QGuiApplication::clipboard()->setText(get_text(caret_, anchor_));
}

void CEdit::cut()
{
    if (caret_ == anchor_)
        return;
    copy();
    insert_text(caret_, anchor_, QString());
}

void CEdit::paste()
{
    const QString text = QGuiApplication::clipboard()->text();
    // insert_text with empty text would delete the selection, so an empty clipboard has to stop
    // here.
    if (!text.isEmpty())
        insert_text(caret_, anchor_, text);
}

// --- Scrolling -------------------------------------------------------------------------------

void CEdit::remember_caret_x()
{
    caret_x_ = static_cast<int>(pos_of_index(caret_).x);
}

void CEdit::ensure_caret_visible()
{
    const paint::Pos2d p = pos_of_index(caret_);
    const int px = static_cast<int>(p.x);
    const int py = static_cast<int>(p.y);
    const int sx = scroll_x_;
    const int sy = scroll_y_;
    // Example with a height of 200 and no scroll: a caret at y 250 is past 180, so scroll_y_
    // becomes 70 and the caret sits 20 above the lower edge. Sideways the jump leaves 50, more
    // than the 20 that triggers it, so typing on does not scroll at each character.
    if (py < scroll_y_)
        scroll_y_ = std::max(0, py - 20);
    else if (py > scroll_y_ + height() - 20)
        scroll_y_ = py - height() + 20;
    if (px < scroll_x_)
        scroll_x_ = std::max(0, px - 50);
    else if (px > scroll_x_ + width() - 20)
        scroll_x_ = px - width() + 50;
    if (scroll_x_ != sx || scroll_y_ != sy)
        notify_scrolled();
}

void CEdit::set_scroll(const paint::Pos2d& offset)
{
    const int x = static_cast<int>(offset.x);
    const int y = static_cast<int>(offset.y);
    // Also ends the loop that would arise when a listener sets the same offset again from
    // scrolled().
    if (x == scroll_x_ && y == scroll_y_)
        return;
    scroll_x_ = x;
    scroll_y_ = y;
    redraw();
    notify_scrolled();
}

} // namespace qvedit
