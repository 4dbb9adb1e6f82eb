// The first-generation alpha channel list: newest first, rows kept and hidden across pictures,
// the row layout, the current channel by a title click (checked on a grab), the load button's
// sender check and the channel chosen for loading, and the name dialog on a double click.
#include "tests/ui/legacy/legacy_layers.h"

#include "document/alpha_channel.h"
#include "tests/ui/legacy/legacy_drawing.h"
#include "ui/legacy/channel_ctrls.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <array>

namespace {

using namespace legacytest;

using Place = std::array<int, 4>;
Place place(const TControl* c)
{
    return {c->left(), c->top(), c->width(), c->height()};
}

void send(TControl* c, QEvent::Type type, QPoint p)
{
    QWidget* w = platform::window_widget(c->window_handle);
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

class LegacyChannels : public LegacyLayers {
protected:
    paint::AlphaChannel* channel(paint::Pic& p, const char* name)
    {
        auto* c = new paint::AlphaChannel(&p);
        c->name = name;
        p.alpha_channels.push_back(c);
        return c;
    }
    std::vector<paint::AlphaChannel*> shown(const TChannelCtrls& list)
    {
        std::vector<paint::AlphaChannel*> out;
        for (int i = 0; i < list.rows.size(); ++i)
            if (list.rows.at(i)->is_visible())
                out.push_back(list.rows.at(i)->channel);
        return out;
    }
};

TEST_F(LegacyChannels, ChannelsAreListedNewestFirstAndSurplusRowsAreKeptHidden)
{
    paint::Pic& first = make_picture();
    paint::AlphaChannel* a = channel(first, "A");
    paint::AlphaChannel* b = channel(first, "B");
    paint::AlphaChannel* c = channel(first, "C");
    std::unique_ptr<paint::Pic> keep = std::move(pic);
    paint::Pic& second = make_picture();
    paint::AlphaChannel* only = channel(second, "only");

    TChannelCtrls list;
    hosted where(list, 0, 0, 150, 120);
    list.set_picture(&first);
    EXPECT_EQ(shown(list), (std::vector<paint::AlphaChannel*>{c, b, a}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list.rows.at(i)->top(), 20 * i);
    TChannelCtrl* const rows[3] = {list.rows.at(0), list.rows.at(1), list.rows.at(2)};
    list.set_picture(&second);
    EXPECT_EQ(shown(list), (std::vector<paint::AlphaChannel*>{only}));
    EXPECT_EQ(list.rows.size(), 3);
    EXPECT_EQ(list.rows.at(1)->channel, nullptr);
    EXPECT_EQ(list.rows.at(2)->channel, nullptr);
    list.set_picture(keep.get());
    EXPECT_EQ(shown(list), (std::vector<paint::AlphaChannel*>{c, b, a}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list.rows.at(i), rows[i]);
    list.set_picture(nullptr);
    EXPECT_TRUE(shown(list).empty());
    list.set_picture(nullptr);
}

TEST_F(LegacyChannels, ARowPlacesItsButtonAndTitle)
{
    make_picture();
    TChannelCtrls list;
    TChannelCtrl row(&list);
    row.set_bounds(0, 0, 150, 20);
    row.layout();
    EXPECT_EQ(place(row.load_button), (Place{1, 1, 18, 18}));
    EXPECT_EQ(place(row.title), (Place{19, 1, 131, 18}));
}

TEST_F(LegacyChannels, ATitleClickMakesItsChannelCurrentAndOnlyThatTitleBlueGrey)
{
    paint::Pic& p = make_picture();
    paint::AlphaChannel* a = channel(p, "A");
    paint::AlphaChannel* b = channel(p, "B");
    TChannelCtrls list;
    hosted where(list, 0, 0, 150, 120);
    list.set_picture(&p);
    qvtest::settle();
    TChannelCtrl* row_a = list.rows.at(1);
    ASSERT_EQ(row_a->channel, a);
    // B current and shown so first: the click must repaint B's title too.
    p.set_current_alpha_channel(b);
    list.repaint_channels(b, nullptr);
    qvtest::settle();
    send(row_a->title, QEvent::MouseButtonPress, {20, 5});
    send(row_a->title, QEvent::MouseButtonRelease, {20, 5});
    EXPECT_EQ(p.current_alpha_channel, a);
    qvtest::settle();
    const QImage shot = where.host.grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (TChannelCtrl* row : {list.rows.at(0), list.rows.at(1)}) {
        const QPoint at = QPoint(list.body->left() + row->left() + row->title->left(),
                                 list.body->top() + row->top() + row->title->top());
        const view v{shot, at};
        const QRgb want = row->channel == a ? rgb_of(0xBE8282) : WHITE;
        EXPECT_EQ(v.at(0, 0), want) << row->channel->name;
        // The body ends before the title does (the rows are the list's width).
        EXPECT_EQ(v.at(100, row->title->height() - 1), want) << row->channel->name;
    }
    // A double click opens the channel's name dialog and is not a press.
    p.set_current_alpha_channel(b);
    for (QEvent::Type t : {QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
        send(row_a->title, t, {20, 5});
    EXPECT_EQ(seams.channel_forms, (std::vector<std::pair<paint::Pic*, paint::AlphaChannel*>>{{&p, a}}));
    EXPECT_EQ(p.current_alpha_channel, b);
}

TEST_F(LegacyChannels, TheLoadButtonChoosesItsRowsChannelAndRunsTheLoadCommand)
{
    paint::Pic& p = make_picture();
    paint::AlphaChannel* a = channel(p, "A");
    TChannelCtrls list;
    hosted where(list, 0, 0, 150, 120);
    list.set_picture(&p);
    qvtest::settle();
    TChannelCtrl* row = list.rows.at(0);
    send(row->load_button, QEvent::MouseButtonPress, {5, 5});
    send(row->load_button, QEvent::MouseButtonRelease, {5, 5});
    EXPECT_EQ(seams.load_channel_choice, a);
    EXPECT_EQ(seams.commands_run, std::vector<int>({34329}));
    // Another sender: nothing.
    row->load_clicked(row->title);
    EXPECT_EQ(seams.commands_run.size(), 1u);
    // A row without a channel clears the choice (the command then finds nothing to load).
    TChannelCtrl empty(&list);
    empty.load_clicked(empty.load_button);
    EXPECT_EQ(seams.load_channel_choice, nullptr);
}

} // namespace
