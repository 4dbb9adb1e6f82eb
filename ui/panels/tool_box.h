// The tool box: one checkable icon button per drawing tool.  A click selects the tool for every
// view through the application, and the button of the tool in force is shown pressed: the
// buttons follow the application's tool notifications, not their own clicks.
//
// CToolBox is the dock panel form, which flows its fifteen buttons in rows of 20 by 20 pixels;
// the tool-box toolbar holds the same buttons directly.
#pragma once

#include "ui/widgets/base/listeners.h"
#include "ui/widgets/base/widget.h"

#include <QPushButton>
#include <QString>

#include <vector>

namespace paint {

// The icon file of a tool under the program folder's "icon/normal/"; empty for a tool without
// one.
QString tool_icon_name(int tool);
// The tools of the tool box and its toolbar, in their order.
const std::vector<int>& tool_box_tools();

} // namespace paint

class CToolBoxButton : public QPushButton, public QAppListener {
    Q_OBJECT
public:
    // Checked when the tool is the one in force; the icon comes from the program folder, and a
    // missing file leaves the button without one.
    explicit CToolBoxButton(int tool);

    int tool() const { return tool_; }

    // paint::AppListener
    void on_tool_changed(int tool) override;

public slots:
    void clicked_();

private:
    const int tool_;
};

class CToolBox : public CWidget {
    Q_OBJECT
public:
    CToolBox();

    // Lays the buttons out for the width.
    void on_resize(int width, int height) override;
    // The height the buttons' rows take at that width.
    int height_for_width(int width) override;

    // The height of the buttons' rows for the width, placing them when asked: each button 20 by
    // 20, a row ending as soon as one more button would reach the right edge, and never after
    // its first button.
    int flow(int width, bool place);

    const std::vector<CToolBoxButton*>& buttons() const { return buttons_; }

private:
    std::vector<CToolBoxButton*> buttons_;
};
