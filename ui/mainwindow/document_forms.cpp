/*
 * Runs the small dialogs that ask for picture sizes, canvas margins, a selection amount and names.
 * Each constructor builds fields and a default geometry; a run then fills or keeps the fields,
 * restores the stored geometry, blocks in exec and copies the fields to public result members only
 * on OK. The dialogs change no picture, layer or channel themselves: the caller reads the results
 * after a return of 1. The web form also keeps width, height and scale in proportion while the
 * user types.
 */
#include "ui/mainwindow/document_forms.h"

#include "document/alpha_channel.h"
#include "document/picture.h"
#include "raster/layer.h"
#include "ui/mainwindow/fesk_menu.h"
#include "ui/widgets/dialogs/widget_geometry.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {
// The whole part of a product, as the fields show it.
int whole(double value)
{
    // The cast cuts toward zero and does not round: 266.67 becomes 266.
    return static_cast<int>(value);
}

// The typed side against the picture's; a picture side of 0 gives 0 rather than a division
// by it.
double factor(const QLineEdit* field, int side)
{
    // The cast forces a floating-point division: 400 typed against a side of 800 gives 0.5, where
    // integers would give 0.
    return side ? line_edit_value(field) / static_cast<double>(side) : 0.0;
}

QString scale_text(double percent)
{
    // Six significant digits without trailing zeros: a third shows as "33.3333", a half as "50".
    return QString::number(percent, 'g', 6);
}
} // namespace

// ---- New picture ------------------------------------------------------------------------------

c_new_image_dialog::c_new_image_dialog(int width, int height, int resolution)
    : width_field(new CNumEdit(width)), height_field(new CNumEdit(height)), resolution_field(new CNumEdit(resolution))
{
    add_ok_cancel();
    add_labeled(ui_text("幅:", "width:"), width_field);
    add_labeled(ui_text("高さ:", "height:"), height_field);
    add_labeled(ui_text("解像度:", "resolution:"), resolution_field);
    // The default must come before the restore, which would otherwise be overwritten by it.
    setGeometry(200, 200, 300, 200);
    restore_widget_geometry("new_image_dialog", this);
}

c_new_image_dialog::~c_new_image_dialog()
{
    save_widget_geometry("new_image_dialog", this);
}

// ---- Canvas size ------------------------------------------------------------------------------

c_canvas_size_form::c_canvas_size_form()
    : left_field(make_num_edit(this, 0)), top_field(make_num_edit(this, 0)), right_field(make_num_edit(this, 0)),
      bottom_field(make_num_edit(this, 0)), left_label(make_label(this, ui_text("左に追加", "left"))),
      top_label(make_label(this, ui_text("上に追加", "top"))), right_label(make_label(this, ui_text("右に追加", "right"))),
      bottom_label(make_label(this, ui_text("下に追加", "bottom")))
{
    add_ok_cancel();
    setGeometry(100, 100, 500, 180);
}

void c_canvas_size_form::on_resize(int w, int h)
{
    // The base layout runs first so that the placement below has the last word on the captions and
    // fields.
    QVDialog::on_resize(w, h);
    // At the default 500 by 180, c is 75 and a is 135: the left field lands at (20, 95), the right
    // one at (250, 95), the top one at (135, 40) and the bottom one at (135, 150).
    const int c = (h - 30) / 2;
    const int a = (w - 230) / 2;
    auto pair = [](QWidget* label, QWidget* field, int x, int label_y, int field_y) {
        label->setGeometry(x, label_y, 100, 20);
        field->setGeometry(x, field_y, 100, 20);
    };
    pair(left_label, left_field, 20, c, c + 20);
    pair(right_label, right_field, w - 250, c, c + 20);
    pair(top_label, top_field, a, 20, 40);
    pair(bottom_label, bottom_field, a, h - 50, h - 30);
}

int c_canvas_size_form::run()
{
    restore_widget_geometry("canvas_size_form", this);
    // Cancel leaves before anything is copied, so the results still hold the values of the last
    // accepted run and the moved window is not stored.
    if (exec() != QDialog::Accepted)
        return 2;
    left = line_edit_value(left_field);
    top = line_edit_value(top_field);
    right = line_edit_value(right_field);
    bottom = line_edit_value(bottom_field);
    save_widget_geometry("canvas_size_form", this);
    return 1;
}

// ---- Selection amount -------------------------------------------------------------------------

c_select_expand_form::c_select_expand_form() : amount_field(make_num_edit(this, 0)), amount_label(make_label(this, QString()))
{
    add_ok_cancel();
    // The caption starts empty; a caller can set it through the public amount_label to say what
    // the amount means.
    add_label_row(amount_label, amount_field);
    setGeometry(100, 100, 300, 100);
}

int c_select_expand_form::run()
{
    restore_widget_geometry("select_expand_form", this);
    if (exec() != QDialog::Accepted)
        return 2;
    amount = line_edit_value(amount_field);
    save_widget_geometry("select_expand_form", this);
    return 1;
}

// ---- Names ------------------------------------------------------------------------------------

c_name_form::c_name_form(std::string geometry_key) : name_field(new QLineEdit), key_(std::move(geometry_key))
{
    add_ok_cancel();
    add_labeled(ui_text("名前", "name"), name_field);
    setGeometry(100, 100, 300, 100);
}

int c_name_form::run_with(const std::string& shown)
{
    // Passing c_str() ends the shown text at the first zero byte of the name.
    name_field->setText(QString::fromUtf8(shown.c_str()));
    restore_widget_geometry(key_, this);
    if (exec() != QDialog::Accepted)
        return 2;
    save_widget_geometry(key_, this);
    // Assigned only after OK; after Cancel, name still holds what an earlier run left there.
    name = name_field->text().toUtf8().toStdString();
    return 1;
}

c_layer_option_form::c_layer_option_form() : c_name_form("layer_option_form") {}

int c_layer_option_form::run(paint::Layer* layer)
{
    // A null layer shows an empty field. The layer is only read, so the caller has to store the
    // new name in it.
    return run_with(layer ? layer->name : std::string());
}

c_channel_option_form::c_channel_option_form() : c_name_form("channel_option_form") {}

int c_channel_option_form::run(paint::AlphaChannel* channel)
{
    return run_with(channel ? channel->name : std::string());
}

// ---- Save for the web -------------------------------------------------------------------------

c_save_web_form::c_save_web_form() : scale_box(new QComboBox), width_field(new QLineEdit), height_field(new QLineEdit)
{
    // Has to precede the connection to lineEdit() below, since a combo box that is not editable
    // has no line edit and returns null.
    scale_box->setEditable(true);
    scale_box->addItems({"12.5", "25", "33.3", "50", "100"});
    add_ok_cancel();
    add_labeled(ui_text("倍率%", "scale"), scale_box);
    add_labeled(ui_text("幅", "width"), width_field);
    add_labeled(ui_text("高さ", "height"), height_field);
    setGeometry(100, 100, 300, 150);
    // textEdited fires for the user's typing but not for setText, so the slots can fill one
    // another's fields without calling each other in a circle.
    connect(width_field, &QLineEdit::textEdited, this, &c_save_web_form::width_changed);
    connect(height_field, &QLineEdit::textEdited, this, &c_save_web_form::height_changed);
    connect(scale_box->lineEdit(), &QLineEdit::textEdited, this, &c_save_web_form::scale_changed);
    // Covers a choice from the list, which is not typing. Connected after addItems, because
    // filling an empty box selects its first entry and would call the slot too early.
    connect(scale_box, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int) { scale_changed(scale_box->currentText()); });
}

int c_save_web_form::run(paint::Pic* picture)
{
    return run_sized(picture ? picture->width : 0, picture ? picture->height : 0);
}

int c_save_web_form::run_sized(int picture_width, int picture_height)
{
    // The underscored pair stays at the picture's size as the base of every proportion, while
    // width and height are results that OK replaces with the typed size.
    picture_width_ = width = picture_width;
    picture_height_ = height = picture_height;
    set_line_edit_int(width_field, width);
    set_line_edit_int(height_field, height);
    scale_box->setEditText(QStringLiteral("100"));
    restore_widget_geometry("save_web_form", this);
    if (exec() != QDialog::Accepted)
        return 2;
    save_widget_geometry("save_web_form", this);
    width = line_edit_value(width_field);
    height = line_edit_value(height_field);
    return 1;
}

void c_save_web_form::width_changed(const QString&)
{
    // For an 800 by 600 picture, typing 400 gives 0.5, hence a height of 300 and a scale of "50".
    const double f = factor(width_field, picture_width_);
    set_line_edit_int(height_field, whole(picture_height_ * f));
    scale_box->setEditText(scale_text(f * 100));
}

void c_save_web_form::height_changed(const QString&)
{
    // For the same picture, typing 200 gives one third, hence a width of 266 and a scale of
    // "33.3333".
    const double f = factor(height_field, picture_height_);
    set_line_edit_int(width_field, whole(picture_width_ * f));
    scale_box->setEditText(scale_text(f * 100));
}

void c_save_web_form::scale_changed(const QString&)
{
    // Text that is no number reads as 0 and sets both sides to 0. Both are computed from the
    // picture's size, not from the fields, so cuts do not add up: 33.3 on 800 by 600 gives 266 and
    // 199.
    const double s = scale_box->currentText().trimmed().toDouble();
    set_line_edit_int(width_field, whole(picture_width_ * s / 100));
    set_line_edit_int(height_field, whole(picture_height_ * s / 100));
}
