/*
 * Lets the user press a key, with or without a modifier, and edit what that key does. A press
 * looks up the key's record in the application's tables and keeps a pointer to it in the window;
 * the colour, brush, layer and tool rows reach the record through that pointer. Check boxes switch
 * single parts of the record on and off, while the row buttons copy the application's present
 * state into it. Edits go straight into the live tables, and writing them to the key file is left
 * to the application.
 */
#include "app/key_form.h"

#include "app/app_object.h"
#include "app/brush_text.h"
#include "document/picture.h"
#include "document/stroke_source.h"
#include "foundation/interface_language.h"
#include "platform/key_event.h"
#include "platform/keyboard.h"
#include "raster/layer.h"
#include "tools/tool_data.h"
#include "ui/widgets/base/painter.h"
#include "ui/widgets/dialogs/widget_geometry.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPaintEvent>

namespace {

// The language is looked up at the call, so a label set in a constructor keeps the language of
// that moment.
QString ui_text(const char* japanese, const char* english)
{
    return QString::fromUtf8(paint::interface_is_japanese() ? japanese : english);
}

const c_geometry_keys k_geometry_keys{"key_form.left2", "key_form.top2", "key_form.width2", "key_form.height2"};

// The keys that do not choose a record: the modifiers and Space.
bool is_modifier_or_space(int vk)
{
    return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU || vk == VK_SPACE;
}

struct key_name_row {
    int vk;
    const char* name;
};

// clang-format off
const key_name_row k_key_names[] = {
    {9, "Tab;"}, {8, "Backspace"}, {13, "Enter"},
    {33, "PageUp"}, {34, "PageDown"}, {35, "End"}, {36, "Home"}, {45, "Insert"}, {46, "Delete"},
    {37, "←"}, {38, "↑"}, {39, "→"}, {40, "↓"},
    {106, "*"}, {107, "+"}, {109, "-"}, {110, "."}, {111, "/"},
    {186, ":"}, {187, ";"}, {188, ","}, {189, "-"}, {190, "."}, {191, "/"}, {192, "@"},
    {219, "["}, {220, "\\"}, {221, "]"}, {222, "^"}, {226, "\\"},
};
// clang-format on

} // namespace

std::string key_display_name(int vk)
{
    // Code 97 gives "num1".
    if (vk >= 96 && vk <= 105)
        return "num" + std::to_string(vk - 96);
    // Code 112 gives "F1" and code 123 gives "F12".
    if (vk >= 112 && vk <= 123)
        return "F" + std::to_string(vk - 111);
    // The table has to come before the character fallback: 37 is the left arrow here but would
    // turn into "%" below.
    for (const key_name_row& row : k_key_names)
        if (row.vk == vk)
            return row.name;
    // A lone byte of 0x80 or more is no UTF-8 text: the code's low byte as a Latin-1 character.
    const int low = vk & 0xFF;
    // A low byte of 0, as in code 0 or 256, has no character to show.
    if (low == 0)
        return std::string();
    // Code 65 becomes "A"; a code from 128 up becomes a two-byte UTF-8 sequence.
    return QString(QChar(low)).toStdString();
}

// ---- Rows ---------------------------------------------------------------------------------------

QKeyWidget::CheckBox::CheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent)
{
    // Without focus of its own, a clicked box leaves the keyboard with the window, so the next key
    // still chooses a record and Space does not toggle the box.
    setFocusPolicy(Qt::NoFocus);
}

QKeyWidget::Button::Button(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    setFocusPolicy(Qt::NoFocus);
}

QKeyWidget::QKeyWidget(QKeyForm* owner, const char* check_ja, const char* check_en, const char* button_ja,
                       const char* button_en)
    : CWidget(owner), form(owner), check(new CheckBox(ui_text(check_ja, check_en), this)),
      button(new Button(ui_text(button_ja, button_en), this))
{
    // The button is placed in on_resize, since its position depends on the row's width.
    check->setGeometry(4, 2, 100, 20);
}

paint::c_key_cmd2* QKeyWidget::current_record() const
{
    // Null until a key has chosen a record, so callers test the result before using it.
    return form ? form->record : nullptr;
}

void QKeyWidget::on_resize(int width, int height)
{
    check->setGeometry(4, 2, 100, 20);
    // The button keeps to the right edge: a row 200 wide puts it at x 160.
    button->setGeometry(width - 40, 0, 40, 25);
    if (QWidget* p = preview()) {
        p->setGeometry(preview_rect(width));
        // The preview lies over the right part of the check box's area.
        p->raise();
    }
    CWidget::on_resize(width, height);
}

void QKeyWidget::paintEvent(QPaintEvent*)
{
    CPainter painter(this);
    painter.set_pen(QColor(180, 180, 170));
    // The outline is drawn one pixel beyond the given size, hence the -1 to keep the right and
    // bottom edges inside the widget.
    painter.drawRect(0, 0, width() - 1, height() - 1);
}

void QKeyWidget::store_check(unsigned char paint::c_key_cmd2::*flag)
{
    // The member pointer lets the four rows share this code. Only the row's own flag changes;
    // unlike the buttons, a check box does not enable the record.
    if (paint::c_key_cmd2* r = current_record())
        r->*flag = check->isChecked();
}

void QKeyWidget::mark_enabled()
{
    // The caller must have checked that a record is chosen. The flag is set directly because
    // setChecked does not emit clicked, so on_click_active does not run for the change below.
    current_record()->enabled = 1;
    form->effective_check->setChecked(true);
    check->setChecked(true);
}

void QKeyFormColor::ColorPreview::paintEvent(QPaintEvent*)
{
    CPainter painter(this);
    fill_rect_rgb(painter, 0, 0, width(), height(), color);
}

void QKeyTextPreview::paintEvent(QPaintEvent*)
{
    CPainter painter(this);
    // Right-aligned with a gap of 2: a text 40 wide in a preview 100 wide starts at 58. A text
    // wider than the preview gets a negative x and loses its beginning, not its end.
    const int x = width() - text_width(painter, QString::fromLocal8Bit(text.c_str())) - 2;
    painter.text_out(x, 0, text);
}

QKeyFormColor::QKeyFormColor(QKeyForm* owner)
    : QKeyWidget(owner, "色", "color", "更新", "color"), color_preview(new ColorPreview(this))
{
    connect(check, &QCheckBox::clicked, this, &QKeyFormColor::on_click_color_chk);
    connect(button, &QPushButton::clicked, this, &QKeyFormColor::set_color_btnClick);
}

void QKeyFormColor::refresh()
{
    paint::c_key_cmd2* r = current_record();
    if (!r)
        return;
    // Copies from the record to the widgets only; setChecked emits no clicked, so nothing is
    // written back.
    check->setChecked(r->set_color != 0);
    color_preview->color = r->color;
    color_preview->update();
}

void QKeyFormColor::on_click_color_chk()
{
    store_check(&paint::c_key_cmd2::set_color);
}

void QKeyFormColor::set_color_btnClick()
{
    paint::c_key_cmd2* r = current_record();
    if (!r)
        return;
    // The colour and the transparent switch are taken together, because a key press applies both
    // under the one set_color flag.
    r->color = get_select_color();
    r->transparent = paint::is_transparent_color();
    r->set_color = 1;
    mark_enabled();
    refresh();
}

QKeyFormBrush::QKeyFormBrush(QKeyForm* owner) : QKeyWidget(owner, "ﾌﾞﾗｼ", "brush,", "更新", "brush")
{
    connect(check, &QCheckBox::clicked, this, &QKeyFormBrush::on_click_brush_chk);
    connect(button, &QPushButton::clicked, this, &QKeyFormBrush::set_brush_btnClick);
}

void QKeyFormBrush::refresh()
{
    if (paint::c_key_cmd2* r = current_record())
        check->setChecked(r->set_brush != 0);
}

void QKeyFormBrush::on_click_brush_chk()
{
    store_check(&paint::c_key_cmd2::set_brush);
}

void QKeyFormBrush::set_brush_btnClick()
{
    paint::c_key_cmd2* r = current_record();
    if (!r)
        return;
    // The text is a snapshot: later changes to the brush do not reach the record until the button
    // is clicked again.
    r->brush_text = paint::brush_params_text();
    r->set_brush = 1;
    mark_enabled();
}

QKeyFormLayer::QKeyFormLayer(QKeyForm* owner)
    : QKeyWidget(owner, "ﾚｲﾔｰ", "layer", "更新", "layer"), layer_preview(new LayerPreview(this))
{
    connect(check, &QCheckBox::clicked, this, &QKeyFormLayer::on_click_layer_chk);
    connect(button, &QPushButton::clicked, this, &QKeyFormLayer::set_layer_btnClick);
}

void QKeyFormLayer::refresh()
{
    paint::c_key_cmd2* r = current_record();
    if (!r)
        return;
    check->setChecked(r->set_layer != 0);
    layer_preview->text = r->layer_name;
    layer_preview->update();
}

void QKeyFormLayer::on_click_layer_chk()
{
    store_check(&paint::c_key_cmd2::set_layer);
}

void QKeyFormLayer::set_layer_btnClick()
{
    paint::c_key_cmd2* r = current_record();
    if (!r)
        return;
    paint::c_app0* app = paint::get_app();
    paint::CPicture* picture = app ? app->get_active_cpicture() : nullptr;
    // With no application, picture or current layer the record stays as it was.
    if (paint::CLayer* layer = picture ? picture->get_current_clayer() : nullptr) {
        // The layer is kept by name, not by pointer, so the key can find a layer of that name in
        // whichever picture is active when it is pressed.
        r->layer_name = layer->name;
        r->set_layer = 1;
        mark_enabled();
    }
    refresh();
}

QKeyFormTool::QKeyFormTool(QKeyForm* owner)
    : QKeyWidget(owner, "ﾂｰﾙ", "tool", "更新", "update"), tool_preview(new ToolPreview(this))
{
    connect(check, &QCheckBox::clicked, this, &QKeyFormTool::on_click_tool_chk);
    connect(button, &QPushButton::clicked, this, &QKeyFormTool::set_tool_btnClick);
}

void QKeyFormTool::refresh()
{
    paint::c_key_cmd2* r = current_record();
    if (!r)
        return;
    check->setChecked(r->set_tool != 0);
    tool_preview->text = paint::tool_name(r->tool);
    tool_preview->update();
}

void QKeyFormTool::on_click_tool_chk()
{
    store_check(&paint::c_key_cmd2::set_tool);
}

void QKeyFormTool::set_tool_btnClick()
{
    paint::c_key_cmd2* r = current_record();
    if (!r)
        return;
    // The same effective tool that key_cmd_press saves before it switches.
    r->tool = paint::get_effective_tool();
    r->set_tool = 1;
    mark_enabled();
    refresh();
}

// ---- The window -----------------------------------------------------------------------------------

QKeyForm::QKeyForm(paint::c_app0* app) : QMainWindow(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint), app_(app)
{
    // The default placement comes first so that the stored one can replace it.
    setGeometry(10, 40, 250, 180);
    restore_widget_geometry(k_geometry_keys, this);
    setWindowTitle(ui_text("キー設定2 設定するキーを押してください", "press key"));
    // The window itself must be able to hold the focus, as its child boxes and buttons refuse it.
    setFocusPolicy(Qt::StrongFocus);

    effective_check = new CheckBox(ui_text("有効", "effective"), this);
    effective_check->setGeometry(10, 10, 100, 20);
    // This box starts inside the area of the one before, which spans x 10 to 109. Being created
    // later it lies on top and takes the clicks from x 60 on.
    temp_check = new CheckBox(ui_text("一時的に変更", "temp"), this);
    temp_check->setGeometry(60, 10, 100, 20);
    color_page = new QKeyFormColor(this);
    color_page->setGeometry(10, 40, 200, 25);
    brush_page = new QKeyFormBrush(this);
    brush_page->setGeometry(10, 70, 200, 25);
    layer_page = new QKeyFormLayer(this);
    layer_page->setGeometry(10, 100, 200, 25);
    tool_page = new QKeyFormTool(this);
    tool_page->setGeometry(10, 130, 200, 25);
    // Connected to clicked, which only a user's action emits, so loading a record into the boxes
    // does not write to it.
    connect(effective_check, &QCheckBox::clicked, this, &QKeyForm::on_click_active);
    connect(temp_check, &QCheckBox::clicked, this, &QKeyForm::on_click_temp_chk);
}

QKeyForm::~QKeyForm() = default;

void QKeyForm::key_down(int vk)
{
    // A modifier alone only updates the held state and leaves the chosen record in place; Space
    // does not even do that.
    if (!is_modifier_or_space(vk)) {
        // The modifiers are copied as they stand at this press, so the title still names the
        // chosen combination after they are released.
        key_alt = alt_down;
        key_shift = shift_down;
        key_ctrl = ctrl_down;
        key_code = vk;
        // Cleared first, so that a code outside 0 to 255 cannot leave later edits going to the
        // previous key's record.
        record = nullptr;
        if (vk >= 0 && vk <= 255 && app_) {
            // Must give the same order of precedence as key_table_for, or the window would edit a
            // different record from the one the key fires. Ctrl + Shift + A is record 65 of table
            // 1.
            const int table = ctrl_down ? 1 : shift_down ? 2 : alt_down ? 4 : 0;
            // The tables own the record; this pointer is good only until delete_key_cmds frees
            // them.
            record = app_->key_cmd(table, vk);
        }
        if (record) {
            effective_check->setChecked(record->enabled != 0);
            temp_check->setChecked(record->temporary != 0);
            brush_page->refresh();
            color_page->refresh();
            layer_page->refresh();
            tool_page->refresh();
        }
    } else if (vk == VK_MENU) {
        alt_down = true;
    } else if (vk == VK_CONTROL) {
        ctrl_down = true;
    } else if (vk == VK_SHIFT) {
        shift_down = true;
    }
    update_title();
}

void QKeyForm::key_up(int vk)
{
    // Releasing the chosen key itself changes nothing, so its record stays open for editing with
    // the mouse.
    if (vk == VK_MENU)
        alt_down = false;
    else if (vk == VK_CONTROL)
        ctrl_down = false;
    else if (vk == VK_SHIFT)
        shift_down = false;
}

void QKeyForm::update_title()
{
    // One prefix at most, in the order of the table choice: Ctrl + Shift + F5 shows as "ctrl +
    // F5", matching the table being edited.
    const char* prefix = key_ctrl ? "ctrl + " : key_shift ? "shift + " : key_alt ? "alt + " : "";
    setWindowTitle(QString::fromUtf8((prefix + key_display_name(key_code)).c_str()));
}

void QKeyForm::on_click_active()
{
    // Takes effect at the key's next press, as find_key_cmd passes over records that are not
    // enabled.
    if (record)
        record->enabled = effective_check->isChecked();
}

void QKeyForm::on_click_temp_chk()
{
    if (record)
        record->temporary = temp_check->isChecked();
}

bool QKeyForm::event(QEvent* event)
{
    // Tab and Backtab are keys to bind here, not focus moves.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Qt reports Shift + Tab as Key_Backtab, so both must be caught. Returning true keeps the
        // base class from moving the focus.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QMainWindow::event(event);
}

void QKeyForm::keyPressEvent(QKeyEvent* event)
{
    // A code of 0 chooses nothing and leaves the record and the title as they are.
    if (const int vk = vk_from_key_event(*event))
        key_down(vk);
    event->accept();
}

void QKeyForm::keyReleaseEvent(QKeyEvent* event)
{
    // Auto-repeat can send releases while the key is still down; taking them would make a held
    // modifier count as up.
    if (event->isAutoRepeat())
        return;
    if (const int vk = vk_from_key_event(*event))
        key_up(vk);
    event->accept();
}

void QKeyForm::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    // Saved under the same keys the constructor restores from.
    save_widget_geometry(k_geometry_keys, this);
}

void QKeyForm::closeEvent(QCloseEvent* event)
{
    // Closing only hides the window: the application creates it once and shows the same object
    // again, so it must outlive the close.
    event->ignore();
    hide();
}

void QKeyForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    // Modifiers pressed or released while another window had the keyboard were never seen
    // here: the key-state table knows them when the window comes back, and none counts as
    // held while it is away.
    const bool active = isActiveWindow();
    // GetKeyState sets the high bit of its short result while a key is down, which makes a held
    // key negative.
    alt_down = active && GetKeyState(VK_MENU) < 0;
    ctrl_down = active && GetKeyState(VK_CONTROL) < 0;
    shift_down = active && GetKeyState(VK_SHIFT) < 0;
}
