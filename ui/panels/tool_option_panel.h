// The tool option panel, content of the dock "tool_option_panel": it shows the option control of
// the current tool and swaps controls when the application announces another tool.
//
// Each of the eight controls is made the first time one of its tools is shown and kept, hidden,
// for the life of the panel, so it keeps its widgets' states; the brush, eraser, selection brush
// and selection eraser share one control, which stays on screen when they switch.  The panel
// takes the height of the shown control's rows, so that its dock asks for no more room than
// the tool's options need.  The panel
// starts with the effective tool (a temporary tool held by a modifier binding included) and then
// follows only the application's tool selections: a temporary tool raises none.
#pragma once

#include "ui/widgets/base/listeners.h"
#include "ui/widgets/base/widget.h"

class QToolOptionCtrl;
class QLassoOptionCtrl;
class QLassoFillOptionCtrl;
class QGradOptionCtrl;
class QShapeOptionCtrl;
class QMagicWandOptionCtrl;
class QBucketOptionCtrl;
class QBrushOptionCtrl;
class QSpuitOptionCtrl;

class QToolOptionPanel : public CLayoutWidget, public QAppListener {
    Q_OBJECT
public:
    // Shows the options of the effective tool.
    QToolOptionPanel();

    // The control of the tool, made with the panel as parent at the first request; null for a
    // tool without options.
    QToolOptionCtrl* get_option_ctrl(int tool);
    // The control shown; null when the tool has no options.
    QToolOptionCtrl* current_ctrl() const { return current_; }

    // paint::AppListener
    void on_tool_changed(int tool) override;
    // Gives the current control the whole panel.
    void on_resize(int width, int height) override;

private:
    void show_options(int tool);

    QLassoOptionCtrl* lasso_ = nullptr;
    QLassoFillOptionCtrl* lasso_fill_ = nullptr;
    QGradOptionCtrl* grad_ = nullptr;
    QShapeOptionCtrl* shape_ = nullptr;
    QMagicWandOptionCtrl* magic_wand_ = nullptr;
    QBucketOptionCtrl* bucket_ = nullptr;
    QBrushOptionCtrl* brush_ = nullptr;
    QSpuitOptionCtrl* spuit_ = nullptr;
    QToolOptionCtrl* current_ = nullptr;
};
