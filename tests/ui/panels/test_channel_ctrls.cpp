// The channel panel: rows newest first, following channels added and removed and the active
// picture, the current channel's grey title and a click that moves it, the load button, the
// name dialog, rows cut off and kept through resizes, and the six buttons.
#include "panel_test_util.h"

#include "document/alpha_channel.h"
#include "document/pic_listener.h"
#include "seams/app/command_ids.h"
#include "ui/panels/channel_ctrls.h"
#include "foundation/interface_language.h"
#include "ui/widgets/base/cmd_button.h"

#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using paint::AlphaChannel;
using paneltest::Doc;

// A list of 200 by 300 pixels over the picture.
struct List : QChannelCtrls {
    explicit List(paint::CPicture* picture, int w = 200, int h = 300)
    {
        resize(w, h);
        show();
        attach(picture);
    }
    // The channel names of the shown rows, top first.
    std::string shown()
    {
        std::string out;
        for (QChannelCtrl* row : rows())
            if (row->isVisibleTo(this))
                out += (out.empty() ? "" : " ") + (row->channel ? row->channel->name : std::string("?"));
        return out;
    }
};

// A channel of the picture named so, made current.
AlphaChannel* add_channel(Doc& doc, const std::string& name)
{
    doc.pic.new_alpha_channel();
    AlphaChannel* channel = doc.pic.current_alpha_channel;
    channel->name = name;
    return channel;
}

QRgb title_colour(QChannelCtrl* row)
{
    return row->title->grab().toImage().pixel(row->title->width() - 2, 2) & 0xFFFFFF;
}

// Counts the channel notifications it hears.
struct Counter : paint::PicListener {
    Counter() : paint::PicListener("counter") {}
    void on_channel_added(AlphaChannel*) override { ++added; }
    void on_channel_removed(AlphaChannel*) override { ++removed; }
    int added = 0;
    int removed = 0;
};

TEST(ChannelCtrls, RowsShowTheChannelsNewestOnTopAndFollowAddsAndRemoves)
{
    Doc doc;
    List list(&doc.pic);
    Counter after;
    doc.pic.add_listener(&after);
    // Each channel goes after the current one: A, B, C in the picture's order.
    add_channel(doc, "A");
    AlphaChannel* b = add_channel(doc, "B");
    add_channel(doc, "C");
    EXPECT_EQ(list.shown(), "C B A");
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(list.rows()[k]->geometry(), QRect(0, 20 * k, list.width(), 20)) << k;
        EXPECT_EQ(list.rows()[k]->load_button->geometry(), QRect(1, 1, 18, 18));
        EXPECT_EQ(list.rows()[k]->title->geometry(), QRect(19, 1, list.width() - 19, 18));
    }
    doc.pic.delete_alpha_channel(b);
    EXPECT_EQ(list.shown(), "C A");
    EXPECT_FALSE(list.rows()[2]->isVisibleTo(&list));
    EXPECT_EQ(list.rows()[2]->channel, nullptr);
    // The list rebuilt itself inside the picture's notification: the listener after it heard
    // each change once, and the list is still listed once.
    EXPECT_EQ(after.added, 3);
    EXPECT_EQ(after.removed, 1);
    EXPECT_EQ(doc.pic.listeners.index_of(&list), 0);
    EXPECT_EQ(doc.pic.listeners.size(), 2);
    doc.pic.undo();
    EXPECT_EQ(list.shown(), "C B A");
    doc.pic.remove_listener(&after);
}

TEST(ChannelCtrls, AnotherPictureOrNoneHidesTheRowsAndTheListLeavesTheClosedPicture)
{
    Doc doc;
    List list(&doc.pic);
    add_channel(doc, "A");
    add_channel(doc, "B");
    {
        paint::Pic other(&doc.app.tiles, 64, 64);
        list.on_active_picture_changed(&other);
        EXPECT_EQ(list.shown(), "");
        EXPECT_EQ(list.picture(), &other);
        EXPECT_LT(doc.pic.listeners.index_of(&list), 0);
        list.on_active_picture_changed(&doc.pic);
        EXPECT_EQ(list.shown(), "B A");
        EXPECT_LT(other.listeners.index_of(&list), 0);
    }
    // The last picture closes: no picture, every row hidden and without channel.
    auto last = std::make_unique<paint::Pic>(&doc.app.tiles, 64, 64);
    list.on_active_picture_changed(last.get());
    last->new_alpha_channel();
    EXPECT_EQ(list.rows().size(), 2u);
    list.on_active_picture_changed(nullptr);
    EXPECT_EQ(list.picture(), nullptr);
    EXPECT_EQ(list.shown(), "");
    for (QChannelCtrl* row : list.rows())
        EXPECT_EQ(row->channel, nullptr);
    EXPECT_LT(last->listeners.index_of(&list), 0);
    last.reset();
    // Repainting now reads no freed channel.
    list.rows()[0]->title->grab();
}

TEST(ChannelCtrls, TheCurrentChannelsTitleIsGreyAndAClickMovesIt)
{
    Doc doc;
    List list(&doc.pic);
    AlphaChannel* a = add_channel(doc, "A");
    AlphaChannel* b = add_channel(doc, "B");
    ASSERT_EQ(doc.pic.current_alpha_channel, b);
    QChannelCtrl* top = list.rows()[0];
    QChannelCtrl* second = list.rows()[1];
    EXPECT_EQ(title_colour(top), qRgb(130, 130, 130) & 0xFFFFFF);
    EXPECT_EQ(title_colour(second), qRgb(255, 255, 255) & 0xFFFFFF);
    QTest::mouseClick(second->title, Qt::LeftButton);
    EXPECT_EQ(doc.pic.current_alpha_channel, a);
    EXPECT_EQ(title_colour(top), qRgb(255, 255, 255) & 0xFFFFFF);
    EXPECT_EQ(title_colour(second), qRgb(130, 130, 130) & 0xFFFFFF);
    // The name is drawn on the title.
    const QImage named = second->title->grab().toImage();
    int dark = 0;
    for (int y = 0; y < named.height(); ++y)
        for (int x = 0; x < 20; ++x)
            dark += qGray(named.pixel(x, y)) < 80;
    EXPECT_GT(dark, 3);
}

TEST(ChannelCtrls, ALoadButtonChoosesItsRowsChannelAndADoubleClickOpensTheNameDialog)
{
    Doc doc;
    List list(&doc.pic);
    AlphaChannel* a = add_channel(doc, "A");
    add_channel(doc, "B");
    // The second row's channel is not the current one.
    QTest::mouseClick(list.rows()[1]->load_button, Qt::LeftButton);
    EXPECT_EQ(doc.app.load_channel_choice, a);
    ASSERT_FALSE(doc.app.commands_run.empty());
    EXPECT_EQ(doc.app.commands_run.back(), 34329);
    EXPECT_EQ(list.rows()[1]->load_button->focusPolicy(), Qt::NoFocus);
    // The name dialog only while the application object exists.
    QTest::mouseDClick(list.rows()[1]->title, Qt::LeftButton);
    EXPECT_TRUE(doc.app.channel_forms.empty());
    doc.app.app_object = true;
    QTest::mouseDClick(list.rows()[1]->title, Qt::LeftButton);
    ASSERT_EQ(doc.app.channel_forms.size(), 1u);
    EXPECT_EQ(doc.app.channel_forms[0], std::make_pair(&doc.pic, a));
    doc.app.app_object = false;
}

TEST(ChannelCtrls, RowsBeyondTheListAreCutOffAndKeepTheirWidthUntilTheNextLayout)
{
    Doc doc;
    List list(&doc.pic, 150, 50);
    for (const char* name : {"A", "B", "C", "D"})
        add_channel(doc, name);
    EXPECT_EQ(list.shown(), "D C B A");
    EXPECT_EQ(list.verticalScrollBar()->maximum(), 0);
    EXPECT_GE(list.rows()[3]->y(), list.viewport()->height());
    list.resize(260, 50);
    QApplication::processEvents();
    EXPECT_EQ(list.rows()[0]->width(), 150);
    add_channel(doc, "E");
    EXPECT_EQ(list.rows()[0]->width(), 260);
}

TEST(ChannelCtrls, TheSixButtonsSitInTheirPlacesWithTheirTexts)
{
    struct button_case {
        int command;
        QRect geometry;
        const char* text_ja;
        const char* tip_ja;
        const char* text_en;
    };
    const button_case cases[6] = {
        {34324, QRect(2, 2, 48, 18), "α→S", "チャンネルから選択範囲にコピー", "AtoS"},
        {34336, QRect(50, 2, 48, 18), "α→S+", "チャンネルから選択範囲に追加", "AtoS+"},
        {34325, QRect(2, 20, 48, 18), "S→α", "選択範囲からチャンネルにコピー", "StoA"},
        {34337, QRect(50, 20, 48, 18), "S→α+", "選択範囲からチャンネルに追加", "StoA+"},
        {34326, QRect(2, 40, 18, 18), "", nullptr, ""},
        {34327, QRect(20, 40, 18, 18), "", nullptr, ""},
    };
    qvtest::widget_app();
    const unsigned char saved = paint::g_interface_language;
    for (int japanese : {1, 0}) {
        paint::g_interface_language = static_cast<unsigned char>(japanese);
        QChannelButtons buttons;
        EXPECT_EQ(buttons.size(), QSize(100, 60));
        for (int i = 0; i < 6; ++i) {
            const button_case& c = cases[i];
            EXPECT_EQ(buttons.buttons[i]->command_id(), c.command);
            EXPECT_EQ(buttons.buttons[i]->geometry(), c.geometry) << c.command;
            EXPECT_EQ(buttons.buttons[i]->text(), QString::fromUtf8(japanese ? c.text_ja : c.text_en));
            if (japanese && c.tip_ja) {
                EXPECT_EQ(buttons.buttons[i]->toolTip(), QString::fromUtf8(c.tip_ja));
            }
        }
    }
    paint::g_interface_language = saved;
}

} // namespace
