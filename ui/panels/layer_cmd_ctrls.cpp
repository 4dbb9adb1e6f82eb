/*
 * Builds groups of buttons that carry command ids; no click is handled here. The popup and the
 * mask buttons are filled from constant tables, while the row under the layer list is placed from
 * its right edge. The two widgets that place their own buttons set a starting size and call
 * on_resize from the constructor, so the buttons have their places before a resize arrives.
 */
#include "ui/panels/layer_cmd_ctrls.h"

#include "seams/app/command_ids.h"
#include "ui/panels/panel_text.h"
#include "ui/widgets/base/cmd_button.h"

namespace {

struct popup_row {
    const char* japanese;
    const char* english;
    int command;
};

constexpr popup_row popup_rows[] = {
    {"新規レイヤー", "new layer", paint::CMD_NEW_LAYER},
    {"新規ベクタレイヤー", "new vector layer", paint::CMD_NEW_VECTOR_EDIT_LAYER},
    {"レイヤーを複製", "duplicate layer", paint::CMD_DUPLICATE_LAYER},
    {"フォルダを複製", "duplicate folder", paint::CMD_DUPLICATE_FOLDER},
    {"フォルダを複製(表示レイヤーのみ)", "duplicate folder(visible layer only", paint::CMD_DUPLICATE_FOLDER_VISIBLE},
    {"レイヤーを削除", "delete layer", paint::CMD_DELETE_LAYER},
    {"下のレイヤーと結合", "merge down", paint::CMD_MERGE_DOWN},
};

// x and y hold the place in the three-column arrangement only. The two-column one is worked out
// from the index, so the order of the entries matters too: the first three must be one direction
// and the last three the other.
struct mask_button_row {
    int x, y;
    int command;
    const char* text_japanese;
    const char* text_english;
    const char* tip_japanese;
    const char* tip_english;
};

// The first two columns touch (2 + 48 = 50); the third starts at 102, four pixels after the second
// ends at 98.
constexpr int MASK_BUTTON_W = 48;
constexpr int MASK_BUTTON_H = 18;
// The width the table's three columns take: the third one's right edge.
constexpr int WIDE_LAYOUT = 102 + MASK_BUTTON_W;

// clang-format off
constexpr mask_button_row mask_button_rows[6] = {
    {2, 2, paint::CMD_LAYER_MASK_TO_SELECTION, "LM→S", "LMtoS",
     "レイヤーマスクを選択範囲にコピー", "layer mask to selection"},
    {50, 2, paint::CMD_ADD_LAYER_MASK_TO_SELECTION, "LM→S+", "LMtoS+",
     "レイヤーマスクを選択範囲に追加", "add layer mask to selection"},
    {102, 2, paint::CMD_SUBTRACT_LAYER_MASK_FROM_SELECTION, "LM→S-", "LMtoS-",
     "レイヤーマスクを選択範囲から削除", "subtract layer mask form selection"},
    {2, 20, paint::CMD_SELECTION_TO_LAYER_MASK, "S→LM", "StoLM",
     "選択範囲をレイヤーマスクにコピー", "selection to layer mask"},
    {50, 20, paint::CMD_ADD_SELECTION_TO_LAYER_MASK, "S→LM+", "StoLM+",
     "選択範囲をレイヤーマスクに追加", "add selection to layer mask"},
    {102, 20, paint::CMD_SUBTRACT_SELECTION_FROM_LAYER_MASK, "S→LM-", "StoLM-",
     "選択範囲をレイヤーマスクから削除", "subtract selection from layer mask"},
};
// clang-format on

CCmdButton* child_button(QWidget* parent, int command)
{
    // Made without a parent and then handed to one, which from then on owns and deletes it.
    auto* button = new CCmdButton(command);
    button->setParent(parent);
    return button;
}

} // namespace

// ---- CLayerCmdCtrl -----------------------------------------------------------------------------

CLayerCmdCtrl::CLayerCmdCtrl()
    : new_layer(child_button(this, paint::CMD_NEW_LAYER)),
      new_folder(child_button(this, paint::CMD_NEW_GROUP)),
      delete_layer(child_button(this, paint::CMD_DELETE_LAYER))
{
    set_widget_size(this, 100, 20);
    on_resize(width(), height());
}

void CLayerCmdCtrl::on_resize(int width, int height)
{
    // Works from the right edge leftwards, each x starting from the one before, so the order of
    // the steps is the order on screen. With buttons 20 wide in a width of 100, delete layer lands
    // at 75, new layer at 50 and new folder at 20.
    int x = width - delete_layer->width() - 5;
    delete_layer->move(x, 0);
    x -= new_layer->width() + 5;
    new_layer->move(x, 0);
    x -= new_folder->width() + 10;
    new_folder->move(x, 0);
}

// ---- LayerPopupButton --------------------------------------------------------------------------

LayerPopupButton::LayerPopupButton()
{
    // The entries are added in table order, which is therefore the order of the popup.
    for (const popup_row& row : popup_rows)
        add_command(panel_text(row.japanese, row.english), row.command);
}

// ---- LayerMaskButtons --------------------------------------------------------------------------

LayerMaskButtons::LayerMaskButtons()
{
    for (int i = 0; i < 6; ++i) {
        const mask_button_row& row = mask_button_rows[i];
        buttons[i] = child_button(this, row.command);
        buttons[i]->setText(panel_text(row.text_japanese, row.text_english));
        buttons[i]->setToolTip(panel_text(row.tip_japanese, row.tip_english));
    }
    setGeometry(0, 0, 100, 60);
    // The two columns: narrower, a dock scrolls to them.
    setMinimumWidth(2 + 2 * MASK_BUTTON_W);
    on_resize(width(), height());
}

void LayerMaskButtons::on_resize(int width, int)
{
    // Narrower than the three columns of the table, the buttons stand in two: each direction
    // in a column of three, copy, add and subtract from the top; the 60-pixel height holds them.
    const bool two_columns = width < WIDE_LAYOUT;
    // At width 149 the last button (i = 5) goes to x = 2 + 1 * 48 = 50 and y = 2 + 2 * 18 = 38,
    // ending at 56; at 150 it takes its table place, 102 and 20.
    for (int i = 0; i < 6; ++i) {
        const int x = two_columns ? 2 + (i / 3) * MASK_BUTTON_W : mask_button_rows[i].x;
        const int y = two_columns ? 2 + (i % 3) * MASK_BUTTON_H : mask_button_rows[i].y;
        buttons[i]->setGeometry(x, y, MASK_BUTTON_W, MASK_BUTTON_H);
    }
}
