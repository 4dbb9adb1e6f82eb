// The text editor's editing widget.
//
// CEdit owns the item list of its document (always ending with one end-of-file item), lays it
// out, paints it with the selection and the caret, and turns keys, mouse, wheel, clipboard and
// input-method events into edits.  Every edit replaces the range between two document indices
// by a list of items and is one undo step (a whole input-method composition included).  The
// widget scrolls by its own offset; the code around it follows through CEditListener.
//
// Indices are document indices, 0 .. total_length(); the selection is the range between the
// caret and the anchor.
#pragma once

#include "foundation/points.h"
#include "foundation/ptrvector.h"
#include "foundation/rgb.h"
#include "ui/widgets/base/widget.h"

#include <QString>

class QInputMethodEvent;
class QKeyEvent;
class QPaintEvent;
class QWheelEvent;

namespace qvedit {

class CEditListener;
class CItem;
class CTextItem;
class CUndo;
class CUndoReplace;

class CEdit : public CWidget {
public:
    CEdit();
    // Deletes every item, the undo and redo records and the items they hold.
    ~CEdit() override;

    // --- Queries -----------------------------------------------------------------------
    int total_length() const;
    // The item whose range holds the index, and the offset into it; the end-of-file item with
    // offset 0 at or beyond the end.
    CItem* find_item(int index, int* offset = nullptr) const;
    // The list position of the first item of non-zero length that reaches past the index; the
    // last item when none does.
    int iterator_at(int index) const;
    // The list position of the first item (the last one aside) starting at or after the index;
    // the last item when none does.
    int item_starting_at(int index) const;
    // Where the caret stands before the index (laid out first).
    paint::Pos2d pos_of_index(int index);
    // Whether a rectangle of the document reaches the visible area (touching edges count).
    bool is_rect_visible(int x, int y, int w, int h) const;
    bool is_item_visible(const CItem* item) const;
    // The text between two indices, in either order: line breaks "\n", tabs "\t", widgets and
    // pictures "?".
    QString get_text(int a, int b) const;

    const ptrvector<CItem>& items() const { return items_; }
    int caret() const { return caret_; }
    int anchor() const { return anchor_; }
    int caret_x() const { return caret_x_; }
    int scroll_x() const { return scroll_x_; }
    int scroll_y() const { return scroll_y_; }
    paint::Pos2d scroll_pos() const { return paint::Pos2d(scroll_x_, scroll_y_); }
    int content_width() const { return content_width_; }
    int content_height() const { return content_height_; }
    // The caret's document position as last painted, for the input method.
    paint::Pos2d caret_point() const { return caret_point_; }
    const paint::Rgb& selection_color() const { return selection_color_; }
    int undo_count() const { return undo_list_.size(); }
    int redo_count() const { return redo_list_.size(); }
    // The text item showing the input method's pre-edit text, or null.
    CTextItem* composition() const { return composition_; }

    // --- Listeners (not owned) -----------------------------------------------------------
    void add_listener(CEditListener* listener);
    void remove_listener(CEditListener* listener);
    void notify_changed();
    // Embedded widgets move first, then the listeners hear it.
    void notify_scrolled();

    // --- Layout ------------------------------------------------------------------------
    // Places every item and measures the content, when something changed since the last pass.
    void layout();
    // Marks the layout stale (an item changed its text).
    void invalidate_layout() { layout_needed_ = true; }

    // --- Editing (each leaves caret and anchor at the end of what was inserted) ------------
    // Replaces the range by the items, which then belong to the document; the removed items
    // are hidden and go into the answered record, the reverse edit.
    CUndoReplace* replace(int a, int b, const ptrvector<CItem>& items);
    // replace, recorded as one undo step.
    void replace_with_undo(int a, int b, const ptrvector<CItem>& items);
    // One item (null deletes the range).
    void insert_item(int a, int b, CItem* item);
    void insert_line_break(int a, int b);
    void insert_tab(int a, int b);
    // Text with tabs and line breaks (CR LF, CR or LF) made into their items.
    void insert_text(int a, int b, const QString& text);
    // Sets caret and anchor (each bounded to the document), as a click would.
    void set_selection(int caret, int anchor);

    void copy();
    void cut();
    void paste();
    void undo();
    void redo();
    // Keeps at most undo_limit + 1 records and empties the redo list; null is ignored.
    void push_undo(CUndo* record);

    // --- Caret and scrolling ---------------------------------------------------------------
    void move_left(bool extend);
    void move_right(bool extend);
    void move_up(bool extend);
    void move_down(bool extend);
    void move_home(bool extend);
    void move_end(bool extend);
    // Whole lines until the caret has moved half the widget's height, or the text ends.
    void page_up(bool extend);
    void page_down(bool extend);
    // The x to which vertical moves return := the caret's x.
    void remember_caret_x();
    // The caret at a document point, as a click puts it.
    void click(const paint::Pos2d& point, bool extend);
    void ensure_caret_visible();
    void set_scroll(const paint::Pos2d& offset);

    // The caret's rectangle (at the caret as last painted, 100 x 20) and the font; nothing else.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    static constexpr int undo_limit = 1000;

protected:
    void left_down(int x, int y) override;
    void left_drag(int x, int y) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // Splits the item holding the index before it (nothing on a boundary or past the end).
    void split_at(int index);
    // The start of the item at a list position.
    int start_of(int position) const;
    void end_caret_move(bool extend);
    // A cancelled composition takes its text out again.
    void cancel_composition();

    CTextItem* composition_ = nullptr;
    // The record of the latest edit; a composition extends it while it lasts.
    CUndoReplace* current_record_ = nullptr;
    ptrvector<CItem> items_;
    int caret_ = 0;
    int anchor_ = 0;
    int caret_x_ = 0;
    int scroll_x_ = 0;
    int scroll_y_ = 0;
    int content_width_ = 0;
    int content_height_ = 0;
    paint::Pos2d caret_point_;
    paint::Rgb selection_color_{210, 210, 240};
    bool layout_needed_ = true;
    ptrvector<CUndo> undo_list_;
    ptrvector<CUndo> redo_list_;
    ptrvector<CEditListener> listeners_;
};

} // namespace qvedit
