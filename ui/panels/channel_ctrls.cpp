/*
 * Shows the alpha channels of a picture as rows with a load button and a title, and lays out a
 * small panel of channel command buttons. The list is a listener of the picture it shows: a
 * channel added or removed lays the rows out again, while a rename or a new current channel only
 * repaints the rows concerned. Rows are reused and hidden rather than deleted, and each holds a
 * bare channel pointer. The title therefore checks that the picture still has the channel before
 * it draws or acts on it.
 */
#include "ui/panels/channel_ctrls.h"

#include "seams/app/app_seam.h"
#include "seams/app/command_ids.h"
#include "document/alpha_channel.h"
#include "document/picture.h"
#include "ui/panels/panel_text.h"
#include "ui/widgets/base/cmd_button.h"
#include "ui/widgets/base/painter.h"

#include <QPainter>
#include <QPushButton>
#include <QVariant>

namespace {

constexpr int ROW_HEIGHT = 20;

// The property the program's debug snapshot lists.
const char* const k_snapshot_text = "snapshot_text";

const paint::Rgb k_white(255, 255, 255);
const paint::Rgb k_current(130, 130, 130);
const QColor k_frame_dark(20, 20, 20);
const QColor k_frame_light(240, 240, 240);

// Position and size are in pixels inside the button panel. The tips are used only when
// text_japanese is set.
struct channel_button_row {
    int x, y, w, h;
    int command;
    // Null for the buttons that show their command's icon and name.
    const char* text_japanese;
    const char* text_english;
    const char* tip_japanese;
    const char* tip_english;
};

// clang-format off
constexpr channel_button_row channel_button_rows[6] = {
    {2, 2, 48, 18, paint::CMD_CHANNEL_TO_SELECTION, "α→S", "AtoS", "チャンネルから選択範囲にコピー", "channel to select"},
    {50, 2, 48, 18, paint::CMD_ADD_CHANNEL_TO_SELECTION, "α→S+", "AtoS+", "チャンネルから選択範囲に追加", "channel to select"},
    {2, 20, 48, 18, paint::CMD_SELECTION_TO_CHANNEL, "S→α", "StoA", "選択範囲からチャンネルにコピー", "select to channel"},
    {50, 20, 48, 18, paint::CMD_ADD_SELECTION_TO_CHANNEL, "S→α+", "StoA+", "選択範囲からチャンネルに追加", "select to channel"},
    {2, 40, 18, 18, paint::CMD_NEW_ALPHA_CHANNEL, nullptr, nullptr, nullptr, nullptr},
    {20, 40, 18, 18, paint::CMD_DELETE_ALPHA_CHANNEL, nullptr, nullptr, nullptr, nullptr},
};
// clang-format on

bool has_channel(paint::CPicture* picture, const paint::AlphaChannel* channel)
{
    // Membership is tested before a title uses its channel, since a row's pointer is not owned and
    // may be null. The cast only fits the pointer to the parameter of index_of.
    return picture && channel && picture->alpha_channels.index_of(const_cast<paint::AlphaChannel*>(channel)) >= 0;
}

} // namespace

// ---- QChannelTitle ----------------------------------------------------------------------------

QChannelTitle::QChannelTitle(QChannelCtrl* r) : CWidget(r), row(r)
{
    // How the program's debug snapshot finds the titles on the screen.
    setObjectName(QStringLiteral("channel_title"));
}

paint::Pic* QChannelTitle::picture() const
{
    // Null without a row, an owner or a picture, and also when the picture is not a Pic; callers
    // test for it.
    if (!row || !row->owner)
        return nullptr;
    return dynamic_cast<paint::Pic*>(row->owner->picture());
}

void QChannelTitle::left_down(int, int)
{
    paint::Pic* pic = picture();
    if (pic && has_channel(pic, row->channel))
        pic->set_current_alpha_channel(row->channel);
}

void QChannelTitle::left_double_click(int, int)
{
    paint::Pic* pic = picture();
    if (!paint::client_registry().app_object_exists() || !pic || !has_channel(pic, row->channel))
        return;
    app_open_channel_option_form(pic, row->channel);
}

void QChannelTitle::paintEvent(QPaintEvent*)
{
    paint::Pic* pic = picture();
    const paint::AlphaChannel* channel = row->channel;
    if (!has_channel(pic, channel)) {
        // Emptied so that the snapshot does not go on listing the name of a channel that is no
        // longer shown.
        setProperty(k_snapshot_text, QString());
        return;
    }
    CPainter painter(this);
    const int w = width();
    const int h = height();
    const bool current = pic->current_alpha_channel == channel;
    fill_rect_rgb(painter, 0, 0, w, h, current ? k_current : k_white);
    const int font_height = painter.fontMetrics().height();
    const QString name = QString::fromLocal8Bit(channel->name.data(), static_cast<int>(channel->name.size()));
    painter.setPen(Qt::black);
    // Qt takes y as the baseline, not the top of the text: in a title 18 high with a font height
    // of 12 it is 3 + 12 = 15.
    painter.drawText(3, (h - font_height) / 2 + font_height, name);
    // What the program's debug snapshot lists: the current mark and the name drawn.
    setProperty(k_snapshot_text, QString::number(current) + " " + name);
}

// ---- QChannelCtrl -----------------------------------------------------------------------------

QChannelCtrl::QChannelCtrl(QChannelCtrls* o, QWidget* parent)
    : CWidget(parent), load_button(new QPushButton(this)), title(new QChannelTitle(this)), owner(o)
{
    // A click on the button leaves the keyboard focus where it was.
    load_button->setFocusPolicy(Qt::NoFocus);
    load_button->setObjectName(QStringLiteral("channel_load"));
    load_button->setProperty(k_snapshot_text, QStringLiteral("load"));
    connect(load_button, &QPushButton::clicked, this, &QChannelCtrl::load_btn_click);
}

void QChannelCtrl::update_layout()
{
    // For a row 20 high s is 18: the button is a square of 18 at (1, 1), and the title starts at x
    // = 19 and takes the remaining width.
    const int s = height() - 2;
    load_button->setGeometry(1, 1, s, s);
    title->setGeometry(load_button->width() + 1, 1, width() - load_button->width() - 1, s);
}

void QChannelCtrl::load_btn_click()
{
    // exec_command gets nothing but a command number, so the channel must be handed to the
    // application first.
    app_set_load_channel(channel);
    exec_command(paint::CMD_CHOSEN_CHANNEL_TO_SELECTION);
}

void QChannelCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int r = width() - 1;
    const int b = height() - 1;
    // Dark on the top and left, light on the right and bottom. The light lines come second, so the
    // two corners they share with the dark ones end up light.
    painter.setPen(k_frame_dark);
    painter.drawLine(0, 0, r, 0);
    painter.drawLine(0, 0, 0, b);
    painter.setPen(k_frame_light);
    painter.drawLine(r, 0, r, b);
    painter.drawLine(0, b, r, b);
}

// ---- QChannelCtrls ----------------------------------------------------------------------------

QChannelCtrls::QChannelCtrls() : paint::PicListener("channel_ctrls"), viewport_(new CWidget)
{
    setViewport(viewport_);
    // A picture that is already active is taken up here; on_active_picture_changed handles later
    // switches.
    if (paint::Pic* active = get_active_pic())
        attach(active);
}

QChannelCtrls::~QChannelCtrls()
{
    // Otherwise the picture would keep a pointer to a deleted listener.
    paint::pic_remove_listener(picture_, this);
}

void QChannelCtrls::attach(paint::CPicture* picture)
{
    // Leaving comes before joining, so attaching the same picture again does not register this
    // list twice.
    paint::pic_remove_listener(picture_, this);
    picture_ = picture;
    if (!picture_) {
        for (QChannelCtrl* row : rows_) {
            // A hidden row must not keep a pointer into the picture that was left.
            row->channel = nullptr;
            row->hide();
        }
        return;
    }
    paint::pic_add_listener(picture_, this);
    layout_rows();
}

void QChannelCtrls::layout_rows()
{
    // Needs a picture; callers make sure that picture_ is not null.
    const int n = picture_->alpha_channels.size();
    // The rows only grow in number. After 5 channels and then 2, three rows stay hidden until they
    // are needed again.
    while (static_cast<int>(rows_.size()) < n)
        rows_.push_back(new QChannelCtrl(this, viewport_));
    // Cleared in every row first, so the surplus rows hidden at the end hold no old channel.
    for (QChannelCtrl* row : rows_)
        row->channel = nullptr;
    // The newest channel on top.
    for (int k = 0; k < n; ++k) {
        QChannelCtrl* row = rows_[static_cast<std::size_t>(k)];
        // With 3 channels, row 0 shows index 2 and row 2 shows index 0.
        row->channel = picture_->alpha_channels.at(n - 1 - k);
        row->setGeometry(0, ROW_HEIGHT * k, width(), ROW_HEIGHT);
        row->update_layout();
        row->show();
        row->update();
        row->title->update();
    }
    for (std::size_t k = static_cast<std::size_t>(n); k < rows_.size(); ++k)
        rows_[k]->hide();
}

void QChannelCtrls::repaint_rows_of(const paint::AlphaChannel* a, const paint::AlphaChannel* b)
{
    // Either argument may be null: rows without a channel are skipped first, so null matches no
    // row.
    for (QChannelCtrl* row : rows_)
        if (row->channel && (row->channel == a || row->channel == b)) {
            row->update();
            row->title->update();
        }
}

void QChannelCtrls::on_active_picture_changed(paint::CPicture* picture)
{
    attach(picture);
}

void QChannelCtrls::on_current_channel_changed(paint::AlphaChannel* new_channel, paint::AlphaChannel* old_channel)
{
    repaint_rows_of(new_channel, old_channel);
}

// The picture is walking its listener list while it tells of a channel added or removed: the
// rows are laid out again without leaving that list, where leaving and joining again would
// make the picture skip the next listener and call this one twice.
void QChannelCtrls::on_channel_added(paint::AlphaChannel*)
{
    // After attach(nullptr) there is no picture to read channels from, and layout_rows would
    // dereference null.
    if (picture_)
        layout_rows();
}

void QChannelCtrls::on_channel_removed(paint::AlphaChannel*)
{
    if (picture_)
        layout_rows();
}

void QChannelCtrls::on_channel_renamed(paint::AlphaChannel* channel)
{
    repaint_rows_of(channel, nullptr);
}

// ---- QChannelButtons --------------------------------------------------------------------------

QChannelButtons::QChannelButtons()
{
    // The index in buttons is the row number in the table, so reordering the table also changes
    // which button stands at which index.
    for (int i = 0; i < 6; ++i) {
        const channel_button_row& row = channel_button_rows[i];
        buttons[i] = new CCmdButton(row.command);
        buttons[i]->setParent(this);
        if (row.text_japanese) {
            buttons[i]->setText(panel_text(row.text_japanese, row.text_english));
            buttons[i]->setToolTip(panel_text(row.tip_japanese, row.tip_english));
        }
        buttons[i]->setGeometry(row.x, row.y, row.w, row.h);
    }
    // Encloses the table's buttons: the furthest right edge is 50 + 48 = 98 and the lowest bottom
    // edge 40 + 18 = 58. A button placed beyond that needs a larger panel.
    setGeometry(0, 0, 100, 60);
}
