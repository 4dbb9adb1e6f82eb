/*
 * Keeps one process-wide table of panel builders by name, plus a single tool-button maker. Setters
 * and lookups share it through registry(), which lets the guard copy the whole state and later
 * write it back.
 */
#include "ui/mainwindow/services/panel_registry.h"

#include <QHash>

namespace paint {

namespace {

struct c_registry {
    QHash<QString, panel_builder> panels;
    tool_button_maker tool_button;
};

c_registry& registry()
{
    static c_registry r;
    return r;
}

} // namespace

struct c_panel_registry_guard::saved {
    c_registry copy;
};

void set_panel_builder(const QString& name, panel_builder build)
{
    if (build)
        registry().panels.insert(name, std::move(build));
    else
        registry().panels.remove(name);
}

const panel_builder* find_panel_builder(const QString& name)
{
    // The result points into the hash itself, so use it before the registry changes again.
    auto it = registry().panels.constFind(name);
    return it == registry().panels.constEnd() ? nullptr : &it.value();
}

void set_tool_button_maker(tool_button_maker make)
{
    registry().tool_button = std::move(make);
}

QWidget* make_tool_button(int tool)
{
    return registry().tool_button ? registry().tool_button(tool) : nullptr;
}

c_panel_registry_guard::c_panel_registry_guard() : saved_(new saved{registry()}) {}

c_panel_registry_guard::~c_panel_registry_guard()
{
    registry() = saved_->copy;
    delete saved_;
}

} // namespace paint
