/*
 * Sends both kinds of message box through one replaceable handler; they differ only in where the
 * caption comes from.
 */
#include "app/services/show_message.h"

#include "platform/debug_output.h"

#include <utility>

namespace {

bool debug_output_message(const std::string& caption, const std::string& text, int)
{
    OutputDebugStringA((caption + ": " + text + "\n").c_str());
    return true;
}

paint::message_handler& handler()
{
    // Built on first use, so it already holds the default when another file's static initializer
    // shows a message.
    static paint::message_handler h = debug_output_message;
    return h;
}

} // namespace

namespace paint {

const char* product_title()
{
    return QV_GRAY ? "Ashquor" : "Quorvel";
}

message_handler set_message_handler(message_handler h)
{
    message_handler old = std::move(handler());
    // An empty std::function would throw when called, so the default takes its place.
    handler() = h ? std::move(h) : message_handler(debug_output_message);
    return old;
}

} // namespace paint

bool show_message(const std::string& text, int flags)
{
    // A copy, so that a handler may replace itself while it runs.
    paint::message_handler h = handler();
    return h(paint::product_title(), text, flags);
}

bool show_toolkit_message(const std::string& text, const std::string& caption, int flags)
{
    paint::message_handler h = handler();
    return h(caption, text, flags);
}
