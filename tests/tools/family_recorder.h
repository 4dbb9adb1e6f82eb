// A tool family that writes down the phases it receives, installed in place of a family of the
// registry while it lives.
#pragma once

#include "tools/tool_family.h"

#include <string>
#include <vector>

namespace qvtest {

class family_recorder final : public paint::c_tool_family {
public:
    explicit family_recorder(paint::tool_family_id id) : id_(id), before_(paint::install_tool_family(id, this)) {}
    ~family_recorder() override { paint::install_tool_family(id_, before_); }

    // The phases so far ("down 50 40", "key 65", "finish", "down 3 4 mode 1"); the list starts
    // again empty.
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(calls_);
        return out;
    }

    void down(paint::c_ctools&, const paint::c_tool_event& e) override { point("down", e); }
    void drag(paint::c_ctools&, const paint::c_tool_event& e) override { point("drag", e); }
    void up(paint::c_ctools&, const paint::c_tool_event& e) override { point("up", e); }
    void hover(paint::c_ctools&, const paint::c_tool_event& e) override { point("hover", e); }
    void right_down(paint::c_ctools&, const paint::c_tool_event& e) override { point("right_down", e); }
    void key(paint::c_ctools&, const paint::c_tool_event& e) override { key_event("key", e); }
    void key_up(paint::c_ctools&, const paint::c_tool_event& e) override { key_event("key_up", e); }
    void finish(paint::c_ctools&, const paint::c_tool_event&) override { calls_.push_back("finish"); }

private:
    void point(const char* phase, const paint::c_tool_event& e)
    {
        std::string s = std::string(phase) + " " + std::to_string(e.x) + " " + std::to_string(e.y);
        if (e.mode >= 0)
            s += " mode " + std::to_string(e.mode);
        calls_.push_back(s);
    }
    void key_event(const char* phase, const paint::c_tool_event& e)
    {
        calls_.push_back(std::string(phase) + " " + std::to_string(e.key));
    }

    paint::tool_family_id id_;
    paint::c_tool_family* before_;
    std::vector<std::string> calls_;
};

} // namespace qvtest
