// A window's placement in the layout settings ("\config\layout.cfg"): the keys ".left",
// ".top", ".width" and ".height" after the window's own key.
#pragma once

#include <string>

class QWidget;

// Places the widget from the stored values, each defaulting to the widget's own; an entry that
// is not a whole number counts as absent (with a debug line).  The position is kept on the
// virtual desktop (left L, top T, right R, bottom B): x below L becomes L, x beyond R - 32
// becomes R - 64, and the same for y; a stored size no window can have (0 or less, or above
// 100000) keeps the widget's own size.  Nothing without the settings or the widget.
void restore_widget_geometry(const std::string& key, QWidget* widget);
// Stores the widget's placement; nothing without the settings or the widget.
void save_widget_geometry(const std::string& key, const QWidget* widget);

// The same under four keys of the window's own.
struct c_geometry_keys {
    std::string left;
    std::string top;
    std::string width;
    std::string height;
};
void restore_widget_geometry(const c_geometry_keys& keys, QWidget* widget);
void save_widget_geometry(const c_geometry_keys& keys, const QWidget* widget);
