#include "app/color_commands.h"

#include "color/color_mgr.h"

namespace paint {

namespace {

// Switches the transparent colour on or off; enabled while the colour model exists.
class TransparentColorCmd : public Command {
public:
    std::string name() override { return command_object_name(CMD_TRANSPARENT_COLOR); }
    void execute() override
    {
        if (ColorMgr* mgr = get_color_mgr())
            mgr->set_transparent(!mgr->transparent());
    }
    bool is_enabled() override { return get_color_mgr() != nullptr; }
    bool is_checked() override
    {
        ColorMgr* mgr = get_color_mgr();
        return mgr && mgr->transparent();
    }
};

} // namespace

void register_color_commands(std::map<int, Command*>& registry)
{
    registry[CMD_TRANSPARENT_COLOR] = new TransparentColorCmd;
}

} // namespace paint
