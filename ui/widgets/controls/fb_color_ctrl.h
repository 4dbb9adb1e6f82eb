// The foreground and background colour squares, 40 x 40: slot 0 at (4, 4) and slot 1 at
// (18, 18), 20 x 20 each and overlapping, the active slot's square on top; below them the
// transparent-colour toggle, 12 x 12 at (0, 26).  A click on a square makes its slot active
// (and switches transparency off when it is on); a click on the toggle switches transparency.
#pragma once

#include "ui/widgets/base/listeners.h"
#include "ui/widgets/base/widget.h"

class CFBColorCtrl : public CWidget, public QColorListener {
    Q_OBJECT
public:
    // One slot's square, filled with its colour.
    class CColorCtrl : public CWidget {
    public:
        explicit CColorCtrl(int slot) : index(slot) {}
        void left_down(int x, int y) override;
        int index;

    protected:
        void paintEvent(QPaintEvent* event) override;
    };

    // The transparent toggle: a grey and white checker with a red outline while it is on.
    class CTpColorCtrl : public CWidget {
    public:
        void left_down(int x, int y) override;

    protected:
        void paintEvent(QPaintEvent* event) override;
    };

    CFBColorCtrl();

    void on_color_changed(const paint::RgbHsv& color, int index) override;
    void on_select_index(const paint::RgbHsv& color, int index) override;
    void on_state_changed() override;

    CColorCtrl* squares[2];
    CTpColorCtrl* toggle;
};
