/*
 * Polls the tool in effect at idle time and repaints the button when its down state flips;
 * constructor and destructor pair the idle registration.
 */
#include "ui/legacy/tool_button.h"

#include "toolkit/sgui/idle_controls.h"
#include "tools/tool_data.h"

namespace paint {

TQVToolButton::TQVToolButton()
{
    act_on_press = 1;
    app_add_idle_graphic(this);
}

TQVToolButton::~TQVToolButton()
{
    app_remove_idle_graphic(this);
}

void TQVToolButton::on_idle()
{
    const uint8_t now = get_effective_tool() == tool_id ? 1 : 0;
    if (now == down)
        return;
    down = now;
    invalidate();
}

} // namespace paint
