// What the tool option tests share: an application that tells its listeners of tool selections
// and mode changes as the application object does, and loaded settings of a fresh folder whose
// "qv.cfg" may hold stored values.
#pragma once

#include "foundation/config.h"
#include "tests/support/app_fixture.h"
#include "tests/support/test_support.h"
#include "tests/ui/widgets/base/widget_test.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace optiontest {

struct OptionsApp : qvtest::AppSeams {
    OptionsApp()
    {
        qvtest::widget_app();
        app_object = true;
        selected = 2;
    }
    void set_tool(int tool) override
    {
        AppSeams::set_tool(tool);
        selected = tool;
        for (paint::AppListener* l : std::vector<paint::AppListener*>(app_listeners))
            l->on_tool_changed(tool);
    }
    void notify_tool_mode(int tool, int what) override
    {
        AppSeams::notify_tool_mode(tool, what);
        for (paint::AppListener* l : std::vector<paint::AppListener*>(app_listeners))
            l->on_tool_mode_changed(tool, what);
    }
};

// The program's settings, loaded from a folder whose "config/qv.cfg" holds the lines given
// ("key=value", CR LF between them), installed while the object lives.
class Settings {
public:
    explicit Settings(const std::string& qv_cfg = std::string()) : saved_(paint::g_config)
    {
        if (!qv_cfg.empty()) {
            QDir().mkpath(QString::fromStdString(dir.path() + "/config"));
            QFile file(QString::fromStdString(dir.path() + "/config/qv.cfg"));
            if (file.open(QIODevice::WriteOnly))
                file.write(qv_cfg.c_str());
        }
        config = std::make_unique<paint::c_config>(dir.program_path());
        config->load();
        paint::g_config = config.get();
    }
    ~Settings() { paint::g_config = saved_; }
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    qvtest::TempDir dir;
    std::unique_ptr<paint::c_config> config;

private:
    paint::c_config* saved_;
};

} // namespace optiontest
