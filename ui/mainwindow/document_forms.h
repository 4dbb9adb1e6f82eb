// The dialogs of the document commands, each a self-laid-out QVDialog answering 1 for OK and
// 2 for Cancel:
//   c_new_image_dialog    width, height and resolution of a new picture ("new_image_dialog");
//   c_canvas_size_form    the amounts added at the four sides of the canvas ("canvas_size_form");
//   c_select_expand_form  the amount a selection grows or shrinks by ("select_expand_form");
//   c_layer_option_form   a layer's name ("layer_option_form");
//   c_channel_option_form an alpha channel's name ("channel_option_form");
//   c_save_web_form       the output size of a picture saved for the web ("save_web_form").
// The quoted keys keep their geometry in the layout settings: the new-picture dialog restores
// it when made and saves it when it goes (also after Cancel); the others restore it before
// every run and save it after OK.  Number fields read as the whole number of their text (0 for
// text that is not one); names go in and out as UTF-8.  Captions are Japanese or English by the
// interface language at construction.
#pragma once

#include "ui/widgets/dialogs/dialog.h"

#include <string>

class QComboBox;
class QLabel;

namespace paint {
class AlphaChannel;
class Layer;
class Pic;
} // namespace paint

class c_new_image_dialog : public QVDialog {
    Q_OBJECT
public:
    c_new_image_dialog(int width, int height, int resolution);
    ~c_new_image_dialog() override;

    int width_value() const { return line_edit_value(width_field); }
    int height_value() const { return line_edit_value(height_field); }
    int resolution_value() const { return line_edit_value(resolution_field); }

    CNumEdit* width_field;
    CNumEdit* height_field;
    CNumEdit* resolution_field;
};

// The fields keep their values from run to run.
class c_canvas_size_form : public QVDialog {
    Q_OBJECT
public:
    c_canvas_size_form();

    // After the automatic layout, with c = (h - 30) / 2 and a = (w - 230) / 2: left caption and
    // field at (20, c) and (20, c + 20), right at (w - 250, c) and (w - 250, c + 20), top at
    // (a, 20) and (a, 40), bottom at (a, h - 50) and (a, h - 30), each 100 by 20.
    void on_resize(int width, int height) override;
    // On OK the four fields' values go to the results.
    int run() override;

    CNumEdit* left_field;
    CNumEdit* top_field;
    CNumEdit* right_field;
    CNumEdit* bottom_field;
    QLabel* left_label;
    QLabel* top_label;
    QLabel* right_label;
    QLabel* bottom_label;
    int left = 0;
    int top = 0;
    int bottom = 0;
    int right = 0;
};

// The amount as typed (any whole number); the field keeps it from run to run.
class c_select_expand_form : public QVDialog {
    Q_OBJECT
public:
    c_select_expand_form();
    int run() override;

    CNumEdit* amount_field;
    QLabel* amount_label;
    int amount = 0;
};

// A name dialog: run(name) shows the name, and on OK `name` holds the field's text.
class c_name_form : public QVDialog {
    Q_OBJECT
public:
    explicit c_name_form(std::string geometry_key);
    int run_with(const std::string& shown);

    QLineEdit* name_field;
    std::string name;

private:
    std::string key_;
};

class c_layer_option_form : public c_name_form {
    Q_OBJECT
public:
    c_layer_option_form();
    // Shows the layer's name; on OK `name` is the new one.
    int run(paint::Layer* layer);
};

class c_channel_option_form : public c_name_form {
    Q_OBJECT
public:
    c_channel_option_form();
    int run(paint::AlphaChannel* channel);
};

// Width, height and scale of the output in step: typing a width sets the height and the scale
// in proportion, typing a height the width and the scale, choosing or typing a scale both
// sides.  The fields set by one of these take no part in another.
class c_save_web_form : public QVDialog {
    Q_OBJECT
public:
    c_save_web_form();
    // Starts from the picture's size at 100 percent; on OK `width` and `height` are the
    // chosen size.
    int run(paint::Pic* picture);
    // The same for a picture of that size.
    int run_sized(int picture_width, int picture_height);

    QComboBox* scale_box;
    QLineEdit* width_field;
    QLineEdit* height_field;
    int width = 0;
    int height = 0;

private slots:
    void width_changed(const QString& text);
    void height_changed(const QString& text);
    void scale_changed(const QString& text);

private:
    int picture_width_ = 0;
    int picture_height_ = 0;
};
