/*
 * Draws the label's text without filling the background behind it.
 */
#include "toolkit/sgui/simple_controls.h"

#include "toolkit/sgui/canvas.h"

void TLabel::paint()
{
    canvas->text_out_transparent(0, 0, label_text);
}
