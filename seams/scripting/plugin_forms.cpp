#include "seams/scripting/plugin_forms.h"

#include <vector>

namespace paint {

namespace {
std::vector<std::function<void()>>& hooks()
{
    static std::vector<std::function<void()>> list;
    return list;
}
} // namespace

void add_plugin_form_hook(std::function<void()> hook)
{
    if (hook)
        hooks().push_back(std::move(hook));
}

void clear_plugin_form_hooks()
{
    hooks().clear();
}

void plugins_on_form_create()
{
    // A hook may attach another; the list is walked by index.
    for (std::size_t i = 0; i < hooks().size(); ++i)
        hooks()[i]();
}

} // namespace paint
