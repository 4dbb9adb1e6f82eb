// The text editor as other code places it: a scroll area whose viewport holds the editing
// widget at the viewport's full size.
//
// The editing widget scrolls by itself (it keeps its own offset and draws everything shifted by
// it); the scroll area keeps its two bars in step with that offset and with the size of the
// laid-out text, and hands bar moves back.  A bar set to the value it already has emits
// nothing, and the editing widget ignores an offset it already has, so the two never loop.
//
// The vertical bar lets the text scroll until its bottom edge stands at the middle of the view
// (range 0 .. content height - view height / 2, page step half the view); the horizontal bar
// covers the content width (page step half the view); both step 16 pixels a line.
#pragma once

#include "scripting/qvedit/edit_listener.h"

#include <QAbstractScrollArea>
#include <QWidget>

class QScrollBar;
class QString;

namespace qvedit {

class CEdit;
class Edit;

// The scroll area's viewport: the editing widget's Qt parent, which it keeps at its own size.
class EditViewport : public QWidget {
public:
    explicit EditViewport(Edit* owner);

    CEdit* edit() const { return edit_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CEdit* edit_;
    Edit* owner_;
};

class Edit : public QAbstractScrollArea, public CEditListener {
    Q_OBJECT
public:
    Edit();
    ~Edit() override;

    // Replaces the whole document by the text (tabs and line breaks become their items), as
    // one undo step; the end-of-file item stays.
    virtual void set_text(const QString& text);

    CEdit* edit() const { return edit_; }
    EditViewport* edit_viewport() const { return viewport_; }

    // CEditListener: the bars follow the editing widget's offset and its text.
    void scrolled() override;
    void changed() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void vbar_moved(int value);
    void hbar_moved(int value);

private:
    // The bars' ranges from the editing widget's content size and height.
    void update_ranges();
    // The editing widget at the viewport's full size.
    void fit_edit();

    QScrollBar* vbar_;
    QScrollBar* hbar_;
    CEdit* edit_;
    EditViewport* viewport_;
    // Set while the bars take the editor's offset, whose value changes are not moves.
    bool syncing_ = false;
};

} // namespace qvedit
