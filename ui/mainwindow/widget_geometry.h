// A window's placement in the layout settings ("\config\layout.cfg"): the keys ".left",
// ".top", ".width" and ".height" after the window's own key.
#pragma once

#include <string>

class QWidget;

// Places the widget from the stored values; a value that is not stored keeps the widget's
// own.  Nothing without the settings or when no value is stored.
void restore_widget_geometry(const std::string& key, QWidget* widget);
// Stores the widget's placement; nothing without the settings.
void save_widget_geometry(const std::string& key, const QWidget* widget);
