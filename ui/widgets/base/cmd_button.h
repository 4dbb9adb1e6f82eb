// A small push button that runs a command: 18 x 18, the command's icon, its display name as
// the tool tip.  At every 400 ms tick it enables itself exactly when the command can run.
#pragma once

#include "seams/app/app_clients.h"

#include <QPushButton>

class CCmdButton : public QPushButton, public paint::c_timer_ui {
    Q_OBJECT
public:
    explicit CCmdButton(int command_id);
    ~CCmdButton() override;

    void tick() override;
    int command_id() const { return id_; }

public slots:
    void clicked_();

private:
    int id_;
};
