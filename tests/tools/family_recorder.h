// Tool families that write down the phases they receive, installed in place of families of the
// registry while they live: one recorder with a list of its own, or a log of several families'
// phases in the order they came.
#pragma once

#include "tools/tool_family.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace qvtest {

class family_recorder final : public paint::c_tool_family {
public:
    // Records into a list of its own ("down 50 40").
    explicit family_recorder(paint::tool_family_id id) : family_recorder(id, nullptr) {}
    // Records into `log`, each line led by the family's name ("line down 50 40").
    family_recorder(paint::tool_family_id id, std::vector<std::string>* log)
        : id_(id), log_(log ? log : &calls_), prefix_(log ? std::string(paint::tool_family_name(id)) + " " : ""),
          before_(paint::install_tool_family(id, this))
    {
    }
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
    void move(paint::c_ctools&, const paint::c_tool_event& e) override { point("move", e); }
    void hover(paint::c_ctools&, const paint::c_tool_event& e) override { point("hover", e); }
    void right_down(paint::c_ctools&, const paint::c_tool_event& e) override { point("right_down", e); }
    void key(paint::c_ctools&, const paint::c_tool_event& e) override { key_event("key", e); }
    void key_up(paint::c_ctools&, const paint::c_tool_event& e) override { key_event("key_up", e); }
    void finish(paint::c_ctools&, const paint::c_tool_event&) override { log_->push_back(prefix_ + "finish"); }

private:
    void point(const char* phase, const paint::c_tool_event& e)
    {
        std::string s = prefix_ + phase + " " + std::to_string(e.x) + " " + std::to_string(e.y);
        if (e.mode >= 0)
            s += " mode " + std::to_string(e.mode);
        log_->push_back(s);
    }
    void key_event(const char* phase, const paint::c_tool_event& e)
    {
        log_->push_back(prefix_ + phase + " " + std::to_string(e.key));
    }

    paint::tool_family_id id_;
    std::vector<std::string> calls_;
    std::vector<std::string>* log_;
    std::string prefix_;
    paint::c_tool_family* before_;
};

// Recorders in place of every family but the ones kept, all writing into one list.
class family_log {
public:
    explicit family_log(std::initializer_list<paint::tool_family_id> kept = {})
    {
        for (int i = 0; i < static_cast<int>(paint::tool_family_id::count); ++i) {
            const auto id = static_cast<paint::tool_family_id>(i);
            bool keep = false;
            for (paint::tool_family_id k : kept)
                keep = keep || k == id;
            if (!keep)
                recorders_.push_back(std::make_unique<family_recorder>(id, &lines_));
        }
    }
    ~family_log()
    {
        // Each recorder puts back what it found, so they go in the reverse order.
        while (!recorders_.empty())
            recorders_.pop_back();
    }
    family_log(const family_log&) = delete;
    family_log& operator=(const family_log&) = delete;

    // The lines so far; the list starts again empty.
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(lines_);
        return out;
    }

private:
    std::vector<std::string> lines_;
    std::vector<std::unique_ptr<family_recorder>> recorders_;
};

} // namespace qvtest
