// What the brush library tests share: a program folder in a temporary folder, small tip and
// texture pictures written into it, and a brush widget that logs what it hears.
#pragma once

#include "brush/brush_mgr.h"
#include "foundation/cx_image.h"
#include "foundation/dib.h"
#include "foundation/params.h"
#include "tests/support/app_fixture.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace qvtest {

// One line per notification: "switch" with the new and old brush, or "param" with the id.
struct BrushEvent {
    std::string what;
    paint::c_brush* brush;
    paint::c_brush* old;
    int id;
    int listener;
};

class BrushLog : public paint::c_brush_ui {
public:
    BrushLog(std::vector<BrushEvent>* log, int number = 0) : log_(log), number_(number) {}
    void on_brush_switched(paint::c_brush* brush, paint::c_brush* old) override
    {
        log_->push_back({"switch", brush, old, 0, number_});
    }
    void on_param_changed(paint::c_brush* brush, int id) override
    {
        log_->push_back({"param", brush, nullptr, id, number_});
    }

private:
    std::vector<BrushEvent>* log_;
    int number_;
};

// The ids of the parameter notifications in the log.
inline std::vector<int> param_ids(const std::vector<BrushEvent>& log)
{
    std::vector<int> ids;
    for (const BrushEvent& e : log)
        if (e.what == "param")
            ids.push_back(e.id);
    return ids;
}

// The program folder is a fresh temporary folder; the maximum brush size in force is 400.
class BrushFolder {
public:
    BrushFolder() : saved_max_(paint::max_brush_size_in_force), saved_prm_(paint::prm::max_brush_size)
    {
        paint::max_brush_size_in_force = 400;
        paint::prm::max_brush_size = 400;
        app.app_dir_override = dir.program_path();
    }
    ~BrushFolder()
    {
        paint::max_brush_size_in_force = saved_max_;
        paint::prm::max_brush_size = saved_prm_;
    }
    // A path under the program folder, '/' separated, for the test's own file access.
    std::string system_path(const std::string& relative) const { return dir.path() + "/" + relative; }
    // Writes an 8 x 8 grey picture (by extension) at the relative path, making its folders.
    void write_picture(const std::string& relative, int grey = 0) const
    {
        const std::filesystem::path path = system_path(relative);
        std::filesystem::create_directories(path.parent_path());
        paint::c_dib24 dib;
        ASSERT_TRUE(dib.create(8, 8));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                unsigned char* p = dib.pixel(x, y);
                p[0] = p[1] = p[2] = static_cast<unsigned char>(grey);
            }
        std::string program = dir.program_path() + "\\" + relative;
        for (char& c : program)
            if (c == '/')
                c = '\\';
        ASSERT_TRUE(save_dib24_image(program, &dib)) << relative;
    }

    TempDir dir;
    AppSeams app;

private:
    double saved_max_;
    double saved_prm_;
};

} // namespace qvtest
