// The editing widget's input and painting: keys, caret moves, mouse, wheel, the input method
// and the paint event.
#include "scripting/qvedit/edit.h"

#include "scripting/qvedit/items.h"
#include "scripting/qvedit/undo.h"
#include "ui/widgets/base/painter.h"

#include <QBrush>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QRect>
#include <QTextFormat>
#include <QVariant>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace qvedit {

namespace {

// The keys the editor answers with Ctrl held.
bool is_ctrl_command(int key)
{
    // The same four keys are the cases of the Ctrl switch in keyPressEvent; event() uses this test
    // to claim them before a window shortcut does, so a key added to one place belongs in the
    // other too.
    return key == Qt::Key_Z || key == Qt::Key_C || key == Qt::Key_V || key == Qt::Key_X;
}

// Text a key may type: not made only of control characters (Escape, Ctrl+letters).
bool is_typed_text(const QString& text)
{
    // One character that passes is enough for the whole text, and an empty text gives false, so
    // keys that carry no text insert nothing.
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c.category() != QChar::Other_Control || c == QLatin1Char('\t') || c == QLatin1Char('\r')
            || c == QLatin1Char('\n');
    });
}

} // namespace

// --- Caret moves -----------------------------------------------------------------------------

void CEdit::end_caret_move(bool extend)
{
    // With extend the anchor stays where it was, and the selection grows or shrinks between it and
    // the moved caret.
    if (!extend)
        anchor_ = caret_;
    ensure_caret_visible();
    redraw();
}

void CEdit::move_left(bool extend)
{
    if (caret_ > 0)
        --caret_;
    remember_caret_x();
    end_caret_move(extend);
}

void CEdit::move_right(bool extend)
{
    if (caret_ < total_length())
        ++caret_;
    remember_caret_x();
    end_caret_move(extend);
}

// Leaves caret_x_ untouched, so passing through a short line does not lose the column. On the
// first line it returns before end_caret_move, so an existing selection stays as it is.
void CEdit::move_up(bool extend)
{
    layout();
    // The end of the previous line, then back to its rightmost item not right of the x.
    int i = iterator_at(caret_) - 1;
    while (i >= 0 && !items_[i]->is_line_end())
        --i;
    if (i < 0)
        return;
    while (i > 0 && caret_x_ < items_[i]->x)
        --i;
    // index_at turns the x into an offset by proportion. For an item at x 40, 30 wide and 3 long,
    // a caret x of 65 gives 25 * 3 / 30 = 2, so the caret lands two places into the item.
    caret_ = items_[i]->index_at(paint::Pos2d(caret_x_, items_[i]->y));
    end_caret_move(extend);
}

void CEdit::move_down(bool extend)
{
    layout();
    // The end of the caret's line; the end of the next line; back to the x.
    int i = iterator_at(caret_);
    // This loop has no bound of its own: it relies on the list ending with the end-of-file item
    // and on that item counting as a line end.
    while (!items_[i]->is_line_end())
        ++i;
    if (items_[i]->is_eof())
        return;
    // Lower bound for the walk back, so that it cannot leave the target line for the one above.
    const int line_start = i + 1;
    i = line_start;
    while (!items_[i]->is_line_end())
        ++i;
    while (i > line_start && caret_x_ < items_[i]->x)
        --i;
    caret_ = items_[i]->index_at(paint::Pos2d(caret_x_, items_[i]->y));
    end_caret_move(extend);
}

void CEdit::move_home(bool extend)
{
    int i = iterator_at(caret_);
    while (i > 0 && !items_[i - 1]->is_line_end())
        --i;
    // The item found is the first in the list or follows a line end, so its start is the start of
    // the line.
    caret_ = start_of(i);
    remember_caret_x();
    end_caret_move(extend);
}

void CEdit::move_end(bool extend)
{
    int i = iterator_at(caret_);
    while (!items_[i]->is_line_end())
        ++i;
    // The start of the line-end item puts the caret before the break, still on the same line.
    caret_ = start_of(i);
    remember_caret_x();
    end_caret_move(extend);
}

void CEdit::page_up(bool extend)
{
    const double y0 = pos_of_index(caret_).y;
    move_up(extend);
    while (y0 - pos_of_index(caret_).y < height() / 2) {
        const int before = caret_;
        move_up(extend);
        // An unmoved caret means there is no line further up; without this check the distance
        // would never be reached and the loop would not end.
        if (caret_ == before)
            break;
    }
}

void CEdit::page_down(bool extend)
{
    const double y0 = pos_of_index(caret_).y;
    move_down(extend);
    while (pos_of_index(caret_).y - y0 < height() / 2) {
        const int before = caret_;
        move_down(extend);
        if (caret_ == before)
            break;
    }
}

// --- Mouse and wheel -------------------------------------------------------------------------

void CEdit::click(const paint::Pos2d& p, bool extend)
{
    layout();
    CItem* hit = nullptr;
    for (int i = 0; i < items_.size() && !hit; ++i) {
        CItem* item = items_[i];
        // The right and bottom edges are excluded, so a point on the border of two adjoining items
        // belongs to the later one only.
        if (item->x <= p.x && p.x < item->x + item->w && item->y <= p.y && p.y < item->y + item->h)
            hit = item;
    }
    if (!hit) {
        // The item of the row nearest by its nearer vertical edge.
        int best = INT_MAX;
        for (int i = 0; i < items_.size(); ++i) {
            CItem* item = items_[i];
            // Only items whose height spans the point compete, so a click above or below all of
            // them finds nothing and leaves caret and selection alone.
            if (!(item->y <= p.y && p.y < item->y + item->h))
                continue;
            // For a click at x 200 beside items spanning 0 to 50 and 50 to 80, the distances are
            // 150 and 120, and the second item wins. On a tie the earlier item is kept.
            const int d = static_cast<int>(std::min(std::fabs(p.x - item->x), std::fabs(p.x - (item->x + item->w))));
            if (d < best) {
                best = d;
                hit = item;
            }
        }
    }
    if (!hit)
        return;
    // Keeps the clicked x rather than the caret's resulting x, so later vertical moves aim at the
    // column of the pointer.
    caret_x_ = std::max(0, static_cast<int>(p.x));
    caret_ = hit->index_at(p);
    if (!extend)
        anchor_ = caret_;
    ensure_caret_visible();
    redraw();
}

void CEdit::left_down(int x, int y)
{
    // Mouse positions are relative to the widget while items are placed in document coordinates,
    // hence the added scroll offset.
    click(paint::Pos2d(x + scroll_x_, y + scroll_y_), shift_held);
}

void CEdit::left_drag(int x, int y)
{
    click(paint::Pos2d(x + scroll_x_, y + scroll_y_), true);
}

void CEdit::wheelEvent(QWheelEvent* event)
{
    // Each notch moves the caret line by line until the view has scrolled or the text ends.
    for (int notches = event->angleDelta().y() / 120; notches != 0;) {
        // An angle delta of -240 makes -2 notches, which is two rounds of moving down.
        const bool down = notches < 0;
        const int start_y = scroll_y_;
        for (;;) {
            const int before = caret_;
            if (down)
                move_down(false);
            else
                move_up(false);
            // The view scrolls only as a result of keeping the caret visible, so several lines may
            // pass before the offset changes; an unmoved caret means the text has ended.
            if (scroll_y_ != start_y || caret_ == before)
                break;
        }
        notches += down ? 1 : -1;
    }
    event->accept();
}

// --- Keys ------------------------------------------------------------------------------------

bool CEdit::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        // Tab types a tab here instead of moving the focus.
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // Handled here and answered with true, so the base class never sees the key and cannot
            // use it to change the focus.
            keyPressEvent(key);
            return true;
        }
    } else if (event->type() == QEvent::ShortcutOverride) {
        // The editor's own keys come to it before the window's shortcuts.
        auto* key = static_cast<QKeyEvent*>(event);
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        // Accepting the override makes Qt deliver the key as an ordinary key press instead of
        // triggering a shortcut. Other combinations are left to the window.
        if ((ctrl && is_ctrl_command(key->key())) || (!ctrl && !(key->modifiers() & Qt::AltModifier) && is_typed_text(key->text())))
            event->accept();
    } else if (event->type() == QEvent::FontChange) {
        // Text widths were measured in the old font.
        for (int i = 0; i < items_.size(); ++i)
            if (auto* text = dynamic_cast<CTextItem*>(items_[i]))
                text->set_text(text->text());
        layout_needed_ = true;
    }
    return CWidget::event(event);
}

void CEdit::keyPressEvent(QKeyEvent* event)
{
    // Any key press ends the composition: its item stays in the document as ordinary text, and the
    // next pre-edit text starts a new item.
    composition_ = nullptr;
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    if (event->modifiers() & Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_Z:
            if (extend)
                redo();
            else
                undo();
            break;
        case Qt::Key_C: copy(); break;
        case Qt::Key_V: paste(); break;
        case Qt::Key_X: cut(); break;
        default: break;
        }
        // Ctrl combinations stop here, handled or not, so they neither type text nor move the
        // caret.
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return: insert_line_break(caret_, anchor_); break;
    case Qt::Key_Left: move_left(extend); break;
    case Qt::Key_Right: move_right(extend); break;
    case Qt::Key_Up: move_up(extend); break;
    case Qt::Key_Down: move_down(extend); break;
    case Qt::Key_Home: move_home(extend); break;
    case Qt::Key_End: move_end(extend); break;
    case Qt::Key_PageUp: page_up(extend); break;
    case Qt::Key_PageDown: page_down(extend); break;
    case Qt::Key_Tab: insert_tab(caret_, anchor_); break;
    // Inserting an empty text over a range deletes it. Without a selection the range is the one
    // index after the caret, and at the end of the document nothing happens.
    case Qt::Key_Delete:
        if (caret_ != anchor_)
            insert_text(caret_, anchor_, QString());
        else if (caret_ < total_length())
            insert_text(caret_, caret_ + 1, QString());
        break;
    case Qt::Key_Backspace:
        if (caret_ != anchor_)
            insert_text(caret_, anchor_, QString());
        else if (caret_ > 0)
            insert_text(caret_ - 1, caret_, QString());
        break;
    default:
        if (is_typed_text(event->text()))
            insert_text(caret_, anchor_, event->text());
        break;
    }
}

// QWidget's own handler ignores the event, which passes it on to the parent; the empty body does
// not.
void CEdit::keyReleaseEvent(QKeyEvent*) {}

// --- Painting --------------------------------------------------------------------------------

void CEdit::paintEvent(QPaintEvent*)
{
    layout();
    CPainter painter(this);
    CItemPainter items_painter(&painter, scroll_x_, scroll_y_);
    for (int i = 0; i < items_.size(); ++i)
        if (is_item_visible(items_[i]))
            items_[i]->draw(items_painter);
    int offset = 0;
    if (CItem* item = find_item(caret_, &offset))
        item->draw_caret(items_painter, offset, true);
    // Stored here because inputMethodQuery is const and cannot run the layout that pos_of_index
    // needs.
    caret_point_ = pos_of_index(caret_);
}

// --- Input method ----------------------------------------------------------------------------

QVariant CEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImCursorRectangle:
        // Converts from document to widget coordinates: a caret at y 340 with the view scrolled by
        // 300 is reported at y 40.
        return QRect(static_cast<int>(caret_point_.x - scroll_x_), static_cast<int>(caret_point_.y - scroll_y_), 100, 20);
    case Qt::ImFont: return font();
    default: return QVariant();
    }
}

// Needs a composition in progress and its record in current_record_, since both are used without a
// null check.
void CEdit::cancel_composition()
{
    CTextItem* item = composition_;
    CUndoReplace* record = current_record_;
    composition_ = nullptr;
    const int at = items_.index_of(item);
    if (at >= 0) {
        // The item leaves the list before it is deleted, so the list never holds a dangling
        // pointer.
        items_.erase_range(at, at + 1);
        item->hide();
        delete item;
    }
    // The range that undo would replace is now empty, so undoing a kept record puts the old
    // selection back without removing other text.
    record->end = record->start;
    caret_ = anchor_ = record->start;
    // A composition that replaced nothing leaves no undo step; one that replaced a selection
    // keeps the record that brings the selection back.
    if (record->items.empty() && !undo_list_.empty() && undo_list_.back() == record) {
        undo_list_.pop_back();
        delete record;
        // The record is gone, so the pointer to the latest edit must not outlive it.
        current_record_ = nullptr;
    }
    layout_needed_ = true;
    remember_caret_x();
    ensure_caret_visible();
    redraw();
    notify_changed();
}

void CEdit::inputMethodEvent(QInputMethodEvent* event)
{
    const QString preedit = event->preeditString();
    const QString commit = event->commitString();
    int cursor = preedit.size();
    bool highlighted = false;
    int seg_start = 0;
    int seg_length = 0;
    for (const QInputMethodEvent::Attribute& a : event->attributes()) {
        if (a.type == QInputMethodEvent::Cursor) {
            cursor = std::clamp(a.start, 0, preedit.size());
        } else if (a.type == QInputMethodEvent::TextFormat) {
            const QTextFormat format = a.value.value<QTextFormat>();
            // A solid background marks a segment of the pre-edit text, which is shown below as the
            // selection. If several segments have one, the last counts.
            if (format.background().style() == Qt::SolidPattern) {
                highlighted = true;
                seg_start = std::clamp(a.start, 0, preedit.size());
                seg_length = std::clamp(a.length, 0, preedit.size() - seg_start);
            }
        }
    }
    // A composition item that some edit took out of the list is no longer composing.
    if (composition_ && items_.index_of(composition_) < 0)
        composition_ = nullptr;

    // The commit is handled before the pre-edit text, because one event may finish a composition
    // and begin the next.
    if (!commit.isEmpty()) {
        if (composition_) {
            composition_->set_text(commit);
            // The record's range must follow the text's length: with start 5 and three committed
            // characters it ends at 8, and undo takes out exactly those. Composition and commit
            // thus stay one undo step.
            current_record_->end = current_record_->start + commit.size();
            layout_needed_ = true;
            caret_ = anchor_ = current_record_->end;
            remember_caret_x();
            redraw();
            // Pre-edit text in the same event then gets an item of its own instead of overwriting
            // the committed text.
            composition_ = nullptr;
        } else {
            insert_text(caret_, anchor_, commit);
        }
        notify_changed();
    }
    if (!preedit.isEmpty()) {
        if (composition_) {
            composition_->set_text(preedit);
            current_record_->end = current_record_->start + preedit.size();
            layout_needed_ = true;
            if (!highlighted) {
                caret_ = anchor_ = current_record_->start + cursor;
            } else {
                // With the record starting at 10 and a segment at 2 of length 3, the caret goes to
                // 12 and the anchor to 15.
                caret_ = current_record_->start + seg_start;
                anchor_ = caret_ + seg_length;
            }
            remember_caret_x();
            redraw();
        } else {
            auto* item = new CTextItem(this, preedit);
            // Replaces the selection and records the edit; later events of this composition adjust
            // that record rather than add new ones.
            insert_item(caret_, anchor_, item);
            composition_ = item;
        }
        notify_changed();
    } else if (commit.isEmpty() && composition_) {
        // Neither text is present while an item is still composing, so the input method has
        // withdrawn it.
        cancel_composition();
    }
    event->accept();
}

} // namespace qvedit
