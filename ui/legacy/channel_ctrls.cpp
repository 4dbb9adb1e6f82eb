/*
 * Shows a picture's alpha channels as a column of reusable rows and turns clicks into a change of
 * the current channel, a selection load or a name dialog. set_picture makes enough rows, and
 * layout_rows ties each one to a channel and places it. A title finds its picture through its row
 * and the list, so the list's picture pointer is shared by all titles. Nothing here watches the
 * picture's channels, so set_picture or refresh has to run after channels are added or removed.
 */
#include "ui/legacy/channel_ctrls.h"

#include "document/alpha_channel.h"
#include "document/picture.h"
#include "seams/app/app_clients.h"
#include "seams/app/app_commands.h"
#include "seams/app/command_ids.h"
#include "seams/app/layer_panel_host.h"
#include "seams/app/pic_registry.h"
#include "seams/app/registries.h"
#include "toolkit/sgui/canvas.h"
#include "ui/legacy/bevel.h"

namespace {

constexpr int ROW_HEIGHT = 20;
constexpr int32_t CURRENT_TITLE = 0xBE8282; // red 130, green 130, blue 190
constexpr int32_t WHITE = 0xFFFFFF;
constexpr int32_t FACE = static_cast<int32_t>(0x8000000F);

bool picture_alive(paint::Pic* picture)
{
    // Without a picture registry there is nothing to ask, and a pointer that is not null counts as
    // live.
    return picture && (!paint::registries().pic_registry() || app_is_live_pic(picture));
}

} // namespace

// ---- TChannelTitle -----------------------------------------------------------------------------

TChannelTitle::TChannelTitle(void* owner)
{
    this->owner = owner;
    focus_on_click = false;
    wants_double_clicks = true;
}

TChannelTitle::~TChannelTitle() = default;

paint::Pic* TChannelTitle::picture() const
{
    // Looked up afresh at each call, because the picture can go away while the list still holds
    // its pointer.
    paint::Pic* p = row && row->owner ? row->owner->picture : nullptr;
    return picture_alive(p) ? p : nullptr;
}

void TChannelTitle::paint()
{
    paint::Pic* pic = picture();
    paint::AlphaChannel* channel = row ? row->channel : nullptr;
    // The row may still point to a channel that has left the picture, so membership is tested
    // before the name is read.
    if (!pic || !channel || pic->alpha_channels.index_of(channel) < 0)
        return;
    c_canvas scope(canvas);
    canvas->brush().set_color(pic->current_alpha_channel == channel ? CURRENT_TITLE : WHITE);
    canvas->fill_rect(local_rect());
    // Centred: a title 18 high with text 12 high puts the text at (18 - 12) / 2 = 3.
    canvas->text_out_transparent(3, (height() - canvas->text_height(channel->name)) / 2, channel->name);
}

void TChannelTitle::on_left_down(int, int, int)
{
    paint::Pic* pic = picture();
    if (!pic)
        return;
    // Read before the change, since afterwards the picture no longer tells which title has to lose
    // its mark.
    paint::AlphaChannel* old = pic->current_alpha_channel;
    pic->set_current_alpha_channel(row ? row->channel : nullptr);
    // Nothing else tells this list: the titles of both channels show the change.
    if (row && row->owner)
        row->owner->repaint_channels(pic->current_alpha_channel, old);
}

void TChannelTitle::on_left_double_click(int, int, int)
{
    paint::Pic* pic = picture();
    paint::AlphaChannel* channel = row ? row->channel : nullptr;
    if (paint::client_registry().app_object_exists() && pic && channel)
        app_open_channel_option_form(pic, channel);
}

// ---- TChannelLoadButton ------------------------------------------------------------------------

void TChannelLoadButton::paint()
{
    c_canvas scope(canvas);
    canvas->brush().set_color(FACE);
    canvas->fill_rect(local_rect());
    draw_button_bevel(*canvas, width(), height(), pressed);
}

void TChannelLoadButton::on_left_down(int, int, int)
{
    pressed = true;
    invalidate();
}

void TChannelLoadButton::on_left_up(int x, int y, int)
{
    // Only a release that follows a press on this button counts. At a width of 18, x from 0 to 17
    // is inside and 18 is outside.
    const bool click = pressed && x >= 0 && y >= 0 && x < width() && y < height();
    // The result is kept in click, so the button can go back to its raised state before the row
    // runs the command.
    pressed = false;
    invalidate();
    if (click && row)
        row->load_clicked(this);
}

// ---- TChannelCtrl ------------------------------------------------------------------------------

TChannelCtrl::TChannelCtrl(TChannelCtrls* o) : load_button(new TChannelLoadButton), title(new TChannelTitle), owner(o)
{
    focus_on_click = false;
    load_button->row = this;
    title->row = this;
    title->set_parent(this);
    load_button->set_parent(this);
}

TChannelCtrl::~TChannelCtrl()
{
    // Both parts leave the row before they are deleted, so the row's child list holds no deleted
    // control when the base destructor runs.
    for (TControl* part : {static_cast<TControl*>(load_button), static_cast<TControl*>(title)}) {
        remove_child(part);
        delete part;
    }
}

void TChannelCtrl::paint()
{
    c_canvas scope(canvas);
    const int32_t pen = canvas->pen().color();
    canvas->pen().set_color(FACE);
    canvas->draw_sunken_edge(0, 0, width(), height());
    canvas->pen().set_color(pen);
}

void TChannelCtrl::layout()
{
    const int w = width(), h = height();
    // A row of 200 by 20 gets an 18 square button at (1, 1) and a title from x 19, 181 wide, which
    // ends at 200.
    const int side = h - 2;
    load_button->set_bounds(1, 1, side, side);
    title->set_bounds(side + 1, 1, w - side - 1, h - 2);
}

void TChannelCtrl::load_clicked(void* sender)
{
    if (sender != load_button)
        return;
    // The command takes no channel argument, so the channel has to be chosen before it runs.
    app_set_load_channel(channel);
    exec_command(paint::CMD_CHOSEN_CHANNEL_TO_SELECTION);
}

// ---- TChannelCtrls -----------------------------------------------------------------------------

TChannelCtrls::TChannelCtrls() = default;

TChannelCtrls::~TChannelCtrls()
{
    // rows and items hold the same pointers: the objects are deleted through rows alone, then both
    // containers are emptied.
    for (int i = 0; i < rows.size(); ++i) {
        body->remove_child(rows.at(i));
        delete rows.at(i);
    }
    rows.erase_range(0, rows.size());
    items.clear();
}

void TChannelCtrls::set_picture(paint::Pic* p)
{
    picture = p;
    if (!picture_alive(picture)) {
        // The dead pointer is dropped, while the rows are kept hidden for the next picture.
        picture = nullptr;
        for (int i = 0; i < rows.size(); ++i) {
            rows.at(i)->channel = nullptr;
            rows.at(i)->set_visible(false);
        }
        return;
    }
    const int n = picture->alpha_channels.size();
    // Rows are added but not removed here: going from 5 channels to 3 leaves 5 rows, the last two
    // hidden below.
    while (rows.size() < n) {
        auto* row = new TChannelCtrl(this);
        row->set_parent(body);
        items.push_back(row);
        rows.push_back(row);
    }
    // Clears the links to the former picture's channels before the new ones are set.
    for (int i = 0; i < rows.size(); ++i)
        rows.at(i)->channel = nullptr;
    layout_rows();
    for (int i = n; i < rows.size(); ++i) {
        rows.at(i)->channel = nullptr;
        rows.at(i)->set_visible(false);
    }
    layout_children();
    update_extent();
}

void TChannelCtrls::layout_rows()
{
    if (!picture_alive(picture))
        return;
    const int n = picture->alpha_channels.size();
    const int w = client_width();
    // The second bound matters when channels were added since the last set_picture: they have no
    // row yet.
    for (int i = 0; i < n && i < rows.size(); ++i) {
        TChannelCtrl* row = rows.at(i);
        // With 3 channels, row 0 shows channel 2 and row 2 shows channel 0.
        row->channel = picture->alpha_channels.at(n - 1 - i);
        row->virtual_x = 0;
        row->virtual_y = ROW_HEIGHT * i;
        row->virtual_width = w;
        row->virtual_height = ROW_HEIGHT;
        // The virtual place ignores scrolling, the bounds include it: row 3 has virtual top 60
        // and, scrolled by 25, sits at 35.
        row->set_bounds_if_changed(0, ROW_HEIGHT * i - offset_y, w, ROW_HEIGHT);
        row->layout();
        row->set_visible(true);
        // Asked for even when the bounds are unchanged, as the row may now show another channel.
        row->invalidate();
        row->title->invalidate();
    }
}

void TChannelCtrls::refresh()
{
    paint::Pic* previous = picture;
    // This call overwrites picture, hence the saved pointer. If that picture is no longer live,
    // the list ends up empty.
    set_picture(nullptr);
    set_picture(previous);
}

void TChannelCtrls::repaint_channels(paint::AlphaChannel* a, paint::AlphaChannel* b)
{
    for (int i = 0; i < rows.size(); ++i) {
        TChannelCtrl* row = rows.at(i);
        // Either argument may be null when there was or is no current channel; the first test
        // keeps unused rows from matching it.
        if (row->channel && (row->channel == a || row->channel == b)) {
            row->invalidate();
            row->title->invalidate();
        }
    }
}
