// The channel panel: the alpha channels of the active picture, newest on top, and the buttons
// that move masks between the selection and the channels.
//
// A row (QChannelCtrl) holds a load button, which loads the row's channel into the selection
// (command 34329 after the row's channel is chosen for loading), and the channel's title
// (QChannelTitle): a press makes the channel current, a double click opens its name dialog.
// The list (QChannelCtrls) follows the active picture (an application listener) and, while
// attached, that picture's channel notifications; every channel added or removed lays the
// rows out again from the picture, a change of the current channel or of a name repaints
// the rows concerned.  Rows are made on demand, never deleted before the list, and have the
// list's width at the last layout: the list neither scrolls nor follows its own resizes, so
// rows beyond its height are cut off.
#pragma once

#include "document/pic_listener.h"
#include "ui/widgets/base/listeners.h"
#include "ui/widgets/base/widget.h"

#include <QAbstractScrollArea>

#include <vector>

class QPushButton;
class CCmdButton;
class QChannelCtrl;
class QChannelCtrls;

namespace paint {
class AlphaChannel;
class CPicture;
class Pic;
} // namespace paint

// The channel's name on white, on grey (130) for the picture's current channel.
class QChannelTitle : public CWidget {
    Q_OBJECT
public:
    explicit QChannelTitle(QChannelCtrl* row);

    // The picture of the list the row belongs to; null without one.
    paint::Pic* picture() const;

    void left_down(int x, int y) override;
    void left_double_click(int x, int y) override;

    QChannelCtrl* row;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class QChannelCtrl : public CWidget {
    Q_OBJECT
public:
    QChannelCtrl(QChannelCtrls* owner, QWidget* parent);

    // The load button square at the left, the title filling the rest, one pixel inside the
    // row's frame.
    void update_layout();

    QPushButton* load_button;
    QChannelTitle* title;
    QChannelCtrls* owner;
    paint::AlphaChannel* channel = nullptr;

private slots:
    void load_btn_click();

protected:
    void paintEvent(QPaintEvent* event) override;
};

class QChannelCtrls : public QAbstractScrollArea, public QAppListener, public paint::PicListener {
    Q_OBJECT
public:
    // Attaches the active picture, when there is one.
    QChannelCtrls();
    ~QChannelCtrls() override;

    // Attaches the picture (null detaches) and lays the rows out for its channels.
    void attach(paint::CPicture* picture);

    paint::CPicture* picture() const { return picture_; }
    const std::vector<QChannelCtrl*>& rows() const { return rows_; }
    CWidget* list_viewport() const { return viewport_; }

    // paint::AppListener
    void on_active_picture_changed(paint::CPicture* picture) override;
    // paint::PicListener
    void on_current_channel_changed(paint::AlphaChannel* new_channel, paint::AlphaChannel* old_channel) override;
    void on_channel_added(paint::AlphaChannel* channel) override;
    void on_channel_removed(paint::AlphaChannel* channel) override;
    void on_channel_renamed(paint::AlphaChannel* channel) override;

private:
    // Rows for the attached picture's channels, the last channel first, the others hidden.
    void layout_rows();
    void repaint_rows_of(const paint::AlphaChannel* a, const paint::AlphaChannel* b);

    paint::CPicture* picture_ = nullptr;
    std::vector<QChannelCtrl*> rows_;
    CWidget* viewport_;
};

// The six channel buttons: the current channel to the selection (copy, add) on the first row,
// the selection to the current channel on the second, new and delete channel on the third.
class QChannelButtons : public CWidget {
    Q_OBJECT
public:
    // 100 by 60, no parent.
    QChannelButtons();

    // In table order: 34324, 34336, 34325, 34337, 34326, 34327.
    CCmdButton* buttons[6];
};
