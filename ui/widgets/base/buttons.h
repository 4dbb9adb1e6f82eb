// Two small buttons that the panels derive from.
//
// QQVButton is a push button without looks of its own: it is pressed from a left press until
// the release, shows released while the pointer is dragged off it, and reports a release over
// it through `clicked`.  Subclasses paint it from `pressed`.
//
// QPopupButton is a 20 x 20 button that opens a menu of program commands at the press point;
// each entry runs its command id through the command dispatcher, and every press first enables
// or greys the entries from the commands' current state.
#pragma once

#include "ui/widgets/base/widget.h"

#include <QList>

class QAction;
class QMenu;

class QQVButton : public CWidget {
public:
    explicit QQVButton(QWidget* parent = nullptr) : CWidget(parent) {}

    // A left release over the button after a press on it.
    virtual void clicked() {}

    void left_down(int x, int y) override;
    void left_drag(int x, int y) override;
    void left_up(int x, int y) override;

    // True while the left button is held over the button.
    bool pressed = false;

private:
    bool inside(int x, int y) const { return x >= 0 && x < width() && y >= 0 && y < height(); }
};

class QPopupButton : public CWidget {
    Q_OBJECT
public:
    // No parent; 20 x 20 at its position, an empty menu.
    QPopupButton();
    // Deletes the menu and the entries.
    ~QPopupButton() override;

    // Appends an entry with the text that runs the command.
    void add_command(const QString& text, int command_id);

    // Enables each entry from its command's state, then pops the menu up at the press point.
    void left_down(int x, int y) override;

    QMenu* menu;
    // The entries in order; each one's data is its command id.
    QList<QAction*> actions;

protected:
    void paintEvent(QPaintEvent* event) override;

private slots:
    void exec_cmd(bool checked);
};
