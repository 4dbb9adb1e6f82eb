// The first-generation alpha channel list on the own toolkit: one row per alpha channel of a
// picture, the newest at the top.  A row has a load button, which turns its channel into the
// selection (command 34329 on the channel chosen for loading), and a title with the channel's
// name that marks the picture's current channel, makes its channel current on a click and opens
// the channel's name dialog on a double click.
#pragma once

#include "foundation/ptrvector.h"
#include "toolkit/sgui/control.h"
#include "toolkit/sgui/scroll_box.h"
#include "toolkit/sgui/simple_controls.h"

#include <string>

namespace paint {
class AlphaChannel;
class Pic;
} // namespace paint

class TChannelCtrl;
class TChannelCtrls;

class TChannelTitle : public sgui::TGraphicControl2 {
public:
    // Asks for double clicks.
    explicit TChannelTitle(void* owner = nullptr);
    ~TChannelTitle() override;

    // Blue-grey for the picture's current channel, white otherwise, and the channel's name;
    // nothing when the row shows no channel of the list's picture.
    void paint() override;
    // The row's channel (null when it shows none) becomes the picture's current channel; the
    // titles of the new and the old current channel are repainted.
    void on_left_down(int x, int y, int keys) override;
    // The channel's name dialog; not a press.
    void on_left_double_click(int x, int y, int keys) override;

    // The row's list's picture while the application still keeps it; null otherwise.
    paint::Pic* picture() const;

    TChannelCtrl* row = nullptr;
};

// The load button of a row: a raised button that reports a click (a release over it) to its row.
class TChannelLoadButton : public TSpeedButton {
public:
    void paint() override;
    void on_left_down(int x, int y, int keys) override;
    void on_left_up(int x, int y, int keys) override;

    TChannelCtrl* row = nullptr;
    bool pressed = false;
};

class TChannelCtrl : public sgui::TWinControl2 {
public:
    explicit TChannelCtrl(TChannelCtrls* owner);
    // Takes the button and the title out and deletes them.
    ~TChannelCtrl() override;

    // A sunken edge around the row.
    void paint() override;
    // The button h - 2 square at (1, 1), the title beside it to the right edge.
    void layout();
    // From this row's own button: the channel chosen for loading becomes this row's channel and
    // command 34329 loads it into the selection.  Any other sender: nothing.
    void load_clicked(void* sender);

    TChannelLoadButton* load_button;
    TChannelTitle* title;
    TChannelCtrls* owner;
    paint::AlphaChannel* channel = nullptr;
};

class TChannelCtrls : public TQVScrollBox {
public:
    TChannelCtrls();
    // Deletes the rows.
    ~TChannelCtrls() override;

    // Lists the picture's channels (null: none), making rows as needed and hiding the surplus.
    void set_picture(paint::Pic* picture);
    // Row i shows the i-th channel from the newest, at (0, 20 i), the list's width, 20 high.
    void layout_rows();
    // Rebuilds the rows from the picture's channels.
    void refresh();
    // Invalidates the rows of the two channels.
    void repaint_channels(paint::AlphaChannel* a, paint::AlphaChannel* b);

    paint::Pic* picture = nullptr;
    ptrvector<TChannelCtrl> rows;
};
