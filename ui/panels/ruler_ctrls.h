// The controls of the ruler dock: the check box that shows and hides the rulers of the active
// picture, the list of ruler kinds that sets the current one, and the two sliders of the
// perspective grids' division counts.
//
// The rulers' visibility belongs to each picture: the check box follows the active picture at
// every idle pass, and a change of the box toggles the picture's rulers only when they differ
// from it, so that following a picture never toggles it.  The current ruler kind (setting
// 30501) is one for the whole program; the list shows it as it was when the list was made.
#pragma once

#include "seams/app/app_clients.h"
#include "ui/panels/param_widgets.h"
#include "ui/widgets/base/check_box.h"
#include "ui/widgets/controls/menu_list.h"

class QRulerCheck : public CCheckBox, public paint::c_idle_handler {
    Q_OBJECT
public:
    // "定規" / "ruler"; registers as an idle handler of kind 3.
    QRulerCheck();
    ~QRulerCheck() override;

    // With an active picture whose rulers differ from the box, toggles them; else nothing.
    void check_changed() override;
    // With an active picture whose rulers differ from the box, the box takes their state.
    void idle(int budget, bool* done) override;
};

// The ruler kinds in display order: 1 line, 3 concentrated lines, 2 parallel lines, 5 curve,
// 4 circle, 9 concentric circles, 6 ellipse, 7 and 8 the perspective grids.
class QRulerType : public CMenuList {
    Q_OBJECT
public:
    // The entry of the current kind is current; a kind no entry has leaves the first one
    // current and stores nothing.
    QRulerType();

    // The picked kind becomes the current one (app_set_current_ruler).
    void value_selected(int value) override;
};

// Division counts of the perspective grids: setting 30502 ("分割1") and 30503 ("分割2"),
// written at every change.
class QRulerHDiv : public QQVSlider {
    Q_OBJECT
public:
    QRulerHDiv();
};

class QRulerVDiv : public QQVSlider {
    Q_OBJECT
public:
    QRulerVDiv();
};
