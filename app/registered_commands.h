// The commands that exist as objects: the dispatcher (app/commands.h) asks such an object, not
// its block's handler, whether the command is enabled and runs it without a command bracket.
//
// The objects of the document commands (new, open, save), undo and redo, erase, the layer
// commands (new layer and group, clear, duplicate, delete, merge down, dry, extract line, the
// flips) and the selection commands are here, the fill in app/fill_command.h; the clipboard and
// dialog commands join the registry with their operations.
#pragma once

#include <map>
#include <string>

namespace paint {

class Command {
public:
    virtual ~Command() = default;
    // The command's English name.
    virtual std::string name() = 0;
    virtual void execute() = 0;
    virtual bool is_enabled() = 0;
    virtual bool is_checked() { return false; }
};

// The command object classes of a table of rows X(Class, id, enable test, body): each class
// answers with its enable test and runs its body; its name is its row's in the command table.
// A table defines its classes with QV_COMMAND_OBJECT_CLASS and adds them to a registry named
// `registry` with QV_REGISTER_COMMAND_OBJECT.
#define QV_COMMAND_OBJECT_CLASS(Class, id, enabled, body)                      \
    class Class : public Command {                                             \
    public:                                                                    \
        std::string name() override { return command_object_name(id); }       \
        void execute() override { body(); }                                    \
        bool is_enabled() override { return enabled(); }                       \
    };
#define QV_REGISTER_COMMAND_OBJECT(Class, id, enabled, body) registry[id] = new Class;

// The English name of the command's object: its row's in the command table
// (seams/app/command_ids.h), empty for a command without one.
std::string command_object_name(int id);

// Fills an empty registry with the command objects (created once, never deleted).
void register_commands(std::map<int, Command*>& registry);

// Shows or hides the selection outline (setting 30403); hiding redraws every canvas view.
void set_select_show(bool show);

} // namespace paint
