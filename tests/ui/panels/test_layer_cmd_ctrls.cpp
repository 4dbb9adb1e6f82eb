// The layer panels' command controls: where their buttons sit, which commands they run and
// what they are labelled.
#include "seams/app/command_ids.h"
#include "tests/ui/widgets/base/widget_test.h"
#include "ui/panels/layer_cmd_ctrls.h"
#include "ui/widgets/base/cmd_button.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

TEST(CLayerCmdCtrl, ButtonsRightAlignedAtEveryWidth)
{
    qvtest::widget_app();
    CLayerCmdCtrl row;
    EXPECT_EQ(row.size(), QSize(100, 20));
    EXPECT_EQ(row.new_layer->command_id(), 34049);
    EXPECT_EQ(row.new_folder->command_id(), 34105);
    EXPECT_EQ(row.delete_layer->command_id(), 34051);
    for (int w : {100, 240, 74}) {
        SCOPED_TRACE(w);
        row.resize(w, 20);
        row.show();
        EXPECT_EQ(row.delete_layer->pos(), QPoint(w - 23, 0));
        EXPECT_EQ(row.new_layer->pos(), QPoint(w - 46, 0));
        EXPECT_EQ(row.new_folder->pos(), QPoint(w - 74, 0));
    }
}

TEST(LayerPopupButton, SevenCommandsInOrder)
{
    qvtest::widget_app();
    LayerPopupButton popup;
    const std::pair<const char*, int> expected[] = {
        {"新規レイヤー", 34049},   {"新規ベクタレイヤー", 34055},
        {"レイヤーを複製", 34050}, {"フォルダを複製", 34071},
        {"フォルダを複製(表示レイヤーのみ)", 34072},
        {"レイヤーを削除", 34051}, {"下のレイヤーと結合", 34052},
    };
    ASSERT_EQ(popup.actions.size(), 7);
    ASSERT_EQ(popup.menu->actions().size(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(popup.menu->actions()[i]->text(), QString::fromUtf8(expected[i].first));
        EXPECT_EQ(popup.menu->actions()[i]->data().toInt(), expected[i].second);
    }
}

// Wide enough for the table's three columns, the buttons stand at the table's places; in the
// 100 pixels the control is made with, the two directions stand in two columns of three, all
// inside the control.
TEST(LayerMaskButtons, SixButtonsAtTheirPlaces)
{
    qvtest::widget_app();
    LayerMaskButtons mask;
    EXPECT_EQ(mask.geometry(), QRect(0, 0, 100, 60));
    mask.show();
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(mask.buttons[i]->geometry(), QRect(2 + 48 * (i / 3), 2 + 18 * (i % 3), 48, 18)) << i;
        EXPECT_TRUE(mask.rect().contains(mask.buttons[i]->geometry())) << i;
    }
    mask.resize(150, 60);
    struct Row {
        QPoint at;
        int command;
        const char* text;
        const char* tip;
    };
    const Row rows[] = {
        {{2, 2}, 34161, "LM→S", "レイヤーマスクを選択範囲にコピー"},
        {{50, 2}, 34163, "LM→S+", "レイヤーマスクを選択範囲に追加"},
        {{102, 2}, 34164, "LM→S-", "レイヤーマスクを選択範囲から削除"},
        {{2, 20}, 34162, "S→LM", "選択範囲をレイヤーマスクにコピー"},
        {{50, 20}, 34165, "S→LM+", "選択範囲をレイヤーマスクに追加"},
        {{102, 20}, 34166, "S→LM-", "選択範囲をレイヤーマスクから削除"},
    };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(mask.buttons[i]->geometry(), QRect(rows[i].at, QSize(48, 18)));
        EXPECT_EQ(mask.buttons[i]->command_id(), rows[i].command);
        EXPECT_EQ(mask.buttons[i]->text(), QString::fromUtf8(rows[i].text));
        EXPECT_EQ(mask.buttons[i]->toolTip(), QString::fromUtf8(rows[i].tip));
    }
    mask.resize(300, 80);
    EXPECT_EQ(mask.buttons[5]->geometry(), QRect(102, 20, 48, 18));
}

} // namespace
