// A script host over a program folder of its own, with the debug output, the message boxes
// and a `report(string)` function of the script captured.
#pragma once

#include "platform/debug_output.h"
#include "scripting/script_host.h"
#include "tests/support/app_fixture.h"
#include "tests/support/gui_app.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qvtest {

// What scripts hand to report(string), in order.
inline std::vector<std::string>& script_reports()
{
    static std::vector<std::string> reports;
    return reports;
}

inline void script_report(const std::string& text)
{
    script_reports().push_back(text);
}

class ScriptRig {
public:
    ScriptRig()
    {
        gui_app();
        seams.app_dir_override = dir.path().toStdString();
        seams.on_message = [this](const std::string&, const std::string& text, int) {
            boxes.push_back(text);
            return 1;
        };
        platform::set_debug_output_hook([this](const std::string& text) {
            std::string line = text;
            while (!line.empty() && line.back() == '\n')
                line.pop_back();
            debug.push_back(line);
        });
        script_reports().clear();
        QDir(dir.path()).mkpath("script/menu");
    }
    ~ScriptRig()
    {
        host.reset();
        platform::set_debug_output_hook({});
    }
    ScriptRig(const ScriptRig&) = delete;
    ScriptRig& operator=(const ScriptRig&) = delete;

    // Writes a file under the program folder ("script/menu/a.qas").
    void write(const std::string& relative, const std::string& text)
    {
        const QString path = dir.path() + "/" + QString::fromStdString(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), static_cast<qint64>(text.size()));
    }

    // Makes the host (report(string) registered after it) and answers it.
    paint::qas::n_angel_script& start()
    {
        host.reset();
        host.reset(new paint::qas::n_angel_script);
        host->engine()->RegisterGlobalFunction("void report(string)", AngelScript::asFUNCTION(script_report),
                                               AngelScript::asCALL_CDECL);
        return *host;
    }

    // Compiles the text as the only section of a new module and runs its function.
    void run(const std::string& text, const std::string& declaration = "void main()")
    {
        const std::string name = "snippet" + std::to_string(++snippets_);
        paint::qas::c_angel_script::c_module* m = host->get_module(name, true);
        m->add_section(name + ".qas", text);
        host->run_function(name, declaration);
    }

    // Debug lines that contain the text.
    int debug_count(const std::string& text) const
    {
        int n = 0;
        for (const std::string& line : debug)
            n += line.find(text) != std::string::npos;
        return n;
    }
    // The first debug line that contains the text, or "".
    std::string debug_line(const std::string& text) const
    {
        for (const std::string& line : debug)
            if (line.find(text) != std::string::npos)
                return line;
        return std::string();
    }

    AppSeams seams;
    QTemporaryDir dir;
    std::vector<std::string> debug;
    std::vector<std::string> boxes;
    std::unique_ptr<paint::qas::n_angel_script> host;

private:
    int snippets_ = 0;
};

} // namespace qvtest
