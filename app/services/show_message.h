// The application's message box: the one box that carries the product title as caption.
//
// The box itself is a replaceable handler.  Until the application installs its dialog, and in
// tests, the message goes to the debug output as one line and counts as answered with OK.
#pragma once

#include <functional>
#include <string>

namespace paint {
// "Quorvel", or "Ashquor" in the grayscale edition.
const char* product_title();

// Shows (caption, text, message-box style flags) and returns true when the box was answered.
using message_handler = std::function<bool(const std::string& caption, const std::string& text, int flags)>;

// Installs the handler and returns the one it replaces; an empty handler restores the default.
message_handler set_message_handler(message_handler handler);
}

// Shows the text with the product title as caption; style 0 is a plain OK box.  True when the
// box was shown and answered.
bool show_message(const std::string& text, int flags);

// The own toolkit's message box, which carries the caption it is given (empty or a caption of
// its own) instead of the product title; it goes through the same handler.
bool show_toolkit_message(const std::string& text, const std::string& caption, int flags);
