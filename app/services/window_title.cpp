/*
 * Forwards titles and label lookups through two independent function pointers, tested at every
 * call, so installing or removing one takes effect with the next request and callers need no check
 * of their own.
 */
#include "app/services/window_title.h"

namespace paint {
namespace {
window_title_setter g_title_setter = nullptr;
command_label_source g_label_source = nullptr;
} // namespace

void set_window_title_setter(window_title_setter setter)
{
    g_title_setter = setter;
}

void set_command_label_source(command_label_source source)
{
    g_label_source = source;
}

std::string command_label_text(int id)
{
    if (g_label_source)
        return g_label_source(id);
    return id == 0 ? std::string() : std::to_string(id);
}
} // namespace paint

void set_main_window_title(std::string text)
{
    if (paint::g_title_setter)
        paint::g_title_setter(text);
}
