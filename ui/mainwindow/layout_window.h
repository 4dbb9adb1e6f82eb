// The main-window base: a QMainWindow with the program's dock options (nested and tabbed docks,
// tabs on the side, no animation) and the layout record, whose two slots hand the sender of a
// signal to `on_sender`.
#pragma once

#include "ui/widgets/base/widget.h"

#include <QMainWindow>

class CLayoutWindow : public QMainWindow, public CLayout {
    Q_OBJECT
public:
    explicit CLayoutWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // The button or action that sent btn_clicked() or action_triggerd(); nothing here.
    virtual void on_sender(QObject* sender) {}

public slots:
    void btn_clicked();
    void action_triggerd();
};
