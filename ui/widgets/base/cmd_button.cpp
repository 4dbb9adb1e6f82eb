/*
 * Ties a push button to one command id: the constructor takes the icon and tool tip from it once,
 * while every tick and click passes the same id to the command functions again.
 */
#include "ui/widgets/base/cmd_button.h"

#include "seams/app/app_commands.h"
#include "ui/widgets/base/cmd_icons.h"

#include <QIcon>

CCmdButton::CCmdButton(int command_id) : QPushButton(nullptr), id_(command_id)
{
    setFocusPolicy(Qt::NoFocus);
    resize(18, 18);
    setIcon(QIcon(cmd_icon(command_id)));
    setToolTip(cmd_display_name(command_id));
    connect(this, &QPushButton::clicked, this, &CCmdButton::clicked_);
}

// The tick list is left by the c_timer_ui base.
CCmdButton::~CCmdButton() = default;

void CCmdButton::tick()
{
    setEnabled(is_command_enabled(id_));
}

void CCmdButton::clicked_()
{
    exec_command(id_);
}
