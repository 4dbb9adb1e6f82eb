// The raised or sunken bevel of the first-generation buttons.
#pragma once

class TCanvas;

// Over (0, 0, w, h), in the toolkit's light and dark edge pens.  The canvas draws edges with
// its black or red stock pen instead while its pen record holds black or red; the record is
// set aside for the bevel and put back after.
void draw_button_bevel(TCanvas& canvas, int w, int h, bool sunken);
