// The heights and font sizes that the painted sliders, check boxes and combo boxes read when
// they are built.  One record for the process, fixed before main runs.
#pragma once

#include <QString>

struct c_ui_metrics {
    int slider_height;
    // Point size of the slider's text; -1 keeps the painter's font.
    int slider_font_size;
    int check_box_height;
    // Style-sheet font size of the check boxes; -1 sets no style sheet.
    int check_box_font_size;
    int combo_height;
    int combo_font_size;
};

extern const c_ui_metrics ui_metrics;

// The style sheet of a font size: "font-size:" followed by the size and "pt" ("font-size:9pt");
// empty for -1.
QString font_size_style(int font_size);
