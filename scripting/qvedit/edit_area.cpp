#include "scripting/qvedit/edit_area.h"

#include "scripting/qvedit/edit.h"

#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

namespace qvedit {

EditViewport::EditViewport(Edit* owner) : edit_(new CEdit), owner_(owner)
{
    edit_->setParent(this);
    edit_->setGeometry(0, 0, width(), height());
}

void EditViewport::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    edit_->setGeometry(0, 0, width(), height());
}

Edit::Edit() : viewport_(new EditViewport(this))
{
    edit_ = viewport_->edit();
    edit_->add_listener(this);
    // The area is exactly the view: its size is the editing widget's while no bar shows.
    setFrameShape(QFrame::NoFrame);
    setViewport(viewport_);
    // Keys given to the area go to the editor, not to the bars.
    setFocusProxy(edit_);
    vbar_ = verticalScrollBar();
    hbar_ = horizontalScrollBar();
    vbar_->setSingleStep(16);
    hbar_->setSingleStep(16);
    connect(hbar_, &QScrollBar::valueChanged, this, &Edit::hbar_moved);
    connect(vbar_, &QScrollBar::valueChanged, this, &Edit::vbar_moved);
    fit_edit();
    update_ranges();
}

Edit::~Edit()
{
    edit_->remove_listener(this);
}

void Edit::set_text(const QString& text)
{
    edit_->insert_text(0, edit_->total_length(), text);
}

void Edit::hbar_moved(int value)
{
    if (syncing_)
        return;
    paint::Pos2d offset = edit_->scroll_pos();
    offset.x = value;
    edit_->set_scroll(offset);
}

void Edit::vbar_moved(int value)
{
    if (syncing_)
        return;
    paint::Pos2d offset = edit_->scroll_pos();
    offset.y = value;
    edit_->set_scroll(offset);
}

void Edit::scrolled()
{
    // The bars show the editor's offset.  The ranges come first: an edit scrolls before it
    // reports the longer text, and a bar held to its old range would pull the view back.
    // Values the bars take here are the editor's own, not moves to hand back.
    syncing_ = true;
    update_ranges();
    vbar_->setValue(edit_->scroll_y());
    hbar_->setValue(edit_->scroll_x());
    syncing_ = false;
}

void Edit::changed()
{
    update_ranges();
}

void Edit::update_ranges()
{
    edit_->layout();
    vbar_->setRange(0, std::max(0, edit_->content_height() - edit_->height() / 2));
    hbar_->setRange(0, edit_->content_width());
}

void Edit::fit_edit()
{
    edit_->setGeometry(0, 0, viewport_->width(), viewport_->height());
}

void Edit::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The viewport's own resize handling does not run under the scroll area (which takes the
    // viewport's events), so the editing widget is fitted here before it is measured.
    fit_edit();
    edit_->layout();
    const int h = edit_->height();
    const int w = edit_->width();
    update_ranges();
    vbar_->setPageStep(h / 2);
    vbar_->setSingleStep(16);
    hbar_->setPageStep(w / 2);
    hbar_->setSingleStep(16);
    fit_edit();
}

} // namespace qvedit
