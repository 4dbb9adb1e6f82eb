// The key settings window: the user presses a key, alone or with Ctrl, Shift or Alt, and the
// window edits that key's record of the application's key-binding tables (app/key_cmd.h) in
// place.  Every click changes the live record at once; the key handling uses it from the next
// press, and the tables reach "key2.dat" when the program ends.
//
// Layout: "有効" (enabled) and "一時的に変更" (temporary) at the top, then four rows of 200 x 25
// pixels: the colour, brush, layer and tool rows, each with its check box, its "更新" button that
// copies the current colour (brush, layer, tool) into the record, and a preview.  The window
// floats above the main windows; closing it only hides it.  Its placement is kept in
// "layout.cfg" under "key_form.left2" .. "key_form.height2" and comes back on the desktop.
#pragma once

#include "foundation/rgb.h"
#include "ui/widgets/base/widget.h"

#include <QCheckBox>
#include <QMainWindow>
#include <QPushButton>

#include <string>

namespace paint {
class c_app0;
class c_key_cmd2;
}

class QKeyForm;

// One row of the window: an outlined strip whose check box, button and preview its subclass
// places on every resize.
class QKeyWidget : public CWidget {
    Q_OBJECT
public:
    // Controls that never take the focus, so that every key reaches the window.
    class CheckBox : public QCheckBox {
    public:
        CheckBox(const QString& text, QWidget* parent);
    };
    class Button : public QPushButton {
    public:
        Button(const QString& text, QWidget* parent);
    };

    QKeyWidget(QKeyForm* owner, const char* check_ja, const char* check_en, const char* button_ja,
               const char* button_en);

    // The form's record; null until the first plain key.
    paint::c_key_cmd2* current_record() const;
    // The check box and preview from the record; nothing without one.
    virtual void refresh() = 0;

    void on_resize(int width, int height) override;

    QKeyForm* form;
    CheckBox* check;
    Button* button;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The preview and its place for the row width (none for the brush row).
    virtual QWidget* preview() { return nullptr; }
    virtual QRect preview_rect(int width) const { return QRect(); }
    // The record's flag (when there is a record) = the check box's state.
    void store_check(unsigned char paint::c_key_cmd2::*flag);
    // Ticks "有効" and the row's check box, the record's flags already set.
    void mark_enabled();
};

class QKeyFormColor : public QKeyWidget {
    Q_OBJECT
public:
    // A swatch of the record's colour, black at first.
    class ColorPreview : public CWidget {
    public:
        explicit ColorPreview(QWidget* parent) : CWidget(parent) {}
        paint::Rgb color;

    protected:
        void paintEvent(QPaintEvent* event) override;
    };

    explicit QKeyFormColor(QKeyForm* owner);
    void refresh() override;

    ColorPreview* color_preview;

public slots:
    void on_click_color_chk();
    // The active colour and the transparent switch into the record.
    void set_color_btnClick();

protected:
    QWidget* preview() override { return color_preview; }
    QRect preview_rect(int width) const override { return QRect(width - 65, 0, 25, 25); }
};

class QKeyFormBrush : public QKeyWidget {
    Q_OBJECT
public:
    explicit QKeyFormBrush(QKeyForm* owner);
    void refresh() override;

public slots:
    void on_click_brush_chk();
    // The current brush as a brush text into the record.
    void set_brush_btnClick();
};

// A text drawn right-aligned, ending 2 pixels from the right edge.
class QKeyTextPreview : public CWidget {
public:
    explicit QKeyTextPreview(QWidget* parent) : CWidget(parent) {}
    std::string text;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class QKeyFormLayer : public QKeyWidget {
    Q_OBJECT
public:
    using LayerPreview = QKeyTextPreview;

    explicit QKeyFormLayer(QKeyForm* owner);
    void refresh() override;

    LayerPreview* layer_preview;

public slots:
    void on_click_layer_chk();
    // The active picture's current layer name into the record; nothing without one.
    void set_layer_btnClick();

protected:
    QWidget* preview() override { return layer_preview; }
    QRect preview_rect(int width) const override { return QRect(width - 140, 2, 100, 20); }
};

class QKeyFormTool : public QKeyWidget {
    Q_OBJECT
public:
    using ToolPreview = QKeyTextPreview;

    explicit QKeyFormTool(QKeyForm* owner);
    void refresh() override;

    ToolPreview* tool_preview;

public slots:
    void on_click_tool_chk();
    // The effective tool into the record.
    void set_tool_btnClick();

protected:
    QWidget* preview() override { return tool_preview; }
    QRect preview_rect(int width) const override { return QRect(width - 140, 2, 100, 20); }
};

class QKeyForm : public QMainWindow {
    Q_OBJECT
public:
    using CheckBox = QKeyWidget::CheckBox;

    // A window over the application's key-binding tables, placed from "layout.cfg".
    explicit QKeyForm(paint::c_app0* app);
    ~QKeyForm() override;

    // A key going down or up, by virtual-key code.
    void key_down(int vk);
    void key_up(int vk);
    // "ctrl + ", "shift + " or "alt + " after the modifiers of the last plain key, then its name.
    void update_title();

    // The modifiers held, as this window saw them (and took from the key-state table when it
    // became active).
    bool alt_down = false;
    bool shift_down = false;
    bool ctrl_down = false;
    // The modifiers of the last plain key, and its code.
    bool key_alt = false;
    bool key_shift = false;
    bool key_ctrl = false;
    int key_code = 0;
    // The record edited (owned by the application's tables); null until the first plain key
    // and for a code outside 0..255.
    paint::c_key_cmd2* record = nullptr;

    CheckBox* effective_check;
    CheckBox* temp_check;
    QKeyFormColor* color_page;
    QKeyFormBrush* brush_page;
    QKeyFormLayer* layer_page;
    QKeyFormTool* tool_page;

public slots:
    void on_click_active();
    void on_click_temp_chk();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    paint::c_app0* app_;
};

// The name the title shows for a virtual-key code: "num0" .. "num9", "F1" .. "F12", the names
// of the editing and arrow keys, the signs of the keypad and OEM keys, else the Latin-1
// character of the code's low byte.
std::string key_display_name(int vk);
