// The real application in a program folder of its own, with its script host, every command
// block, the message boxes and the debug output captured, and a `report(string)` function for
// the scripts a test runs.
#pragma once

#include "app/app_install.h"
#include "foundation/rgb.h"
#include "platform/debug_output.h"
#include "platform/winuser.h"
#include "scripting/script_host.h"
#include "scripting/script_types.h"
#include "tests/foundation/file_test_helpers.h"
#include "tests/app/app_test_util.h"
#include "tests/scripting/script_test_util.h"
#include "tests/support/test_support.h"
#include "ui/mainwindow/main_form.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qvtest {

// The number inside a handle, which scripts cannot read: `int h(qv_image)`, `int h(qv_layer)`.
inline int image_handle_number(paint::qas::qv_image image)
{
    return image.handle;
}
inline int layer_handle_number(paint::qas::qv_layer layer)
{
    return layer.handle;
}
inline void register_handle_readers(AngelScript::asIScriptEngine* engine)
{
    engine->RegisterGlobalFunction("int h(qv_image)", AngelScript::asFUNCTION(image_handle_number),
                                   AngelScript::asCALL_CDECL);
    engine->RegisterGlobalFunction("int h(qv_layer)", AngelScript::asFUNCTION(layer_handle_number),
                                   AngelScript::asCALL_CDECL);
}

class ScriptAppRig : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensure_qapp();
        paint::install_app_seams();
        NSettings::set_folder(QString::fromStdString(dir.system_path));
        platform::set_message_box_handler([this](const std::string& text, const std::string&, UINT) {
            boxes.push_back(text);
            return box_answer;
        });
        platform::set_debug_output_hook([this](const std::string& text) { debug.push_back(text); });
        blocks.reset(new installed_blocks);
        app.reset(new paint::c_paint_app(parts));
        host = paint::qas::script_host();
        ASSERT_NE(host, nullptr);
        host->engine()->RegisterGlobalFunction("void report(string)", AngelScript::asFUNCTION(script_report),
                                               AngelScript::asCALL_CDECL);
        register_handle_readers(host->engine());
    }
    void TearDown() override
    {
        app.reset();
        blocks.reset();
        platform::set_debug_output_hook({});
        platform::set_message_box_handler(nullptr);
        NSettings::set_folder(QString());
    }

    // Runs the statements as the body of a function of a new module; the reports it made.
    std::vector<std::string> run(const std::string& body)
    {
        script_reports().clear();
        const std::string name = "t" + std::to_string(++modules_);
        paint::qas::c_angel_script::c_module* m = host->get_module(name, true);
        m->add_section(name + ".qas", "void main() {\n" + body + "\n}\n");
        host->run_function(name, "void main()");
        return script_reports();
    }
    // The first report of the body.
    std::string ask(const std::string& body)
    {
        const std::vector<std::string> r = run(body);
        return r.empty() ? std::string("(no report)") : r.front();
    }

    // A copy of a corpus file (relative to the corpus folder) in the program folder: the
    // program reads a file without sharing it, and other tests read the corpus meanwhile.
    std::string corpus_copy(const std::string& relative)
    {
        const std::string to = dir.file(relative.substr(relative.rfind('/') + 1));
        std::system(("cp '" + testdata_dir() + "/" + relative + "' '" + to + "'").c_str());
        return to;
    }

    int debug_count(const std::string& text) const
    {
        int n = 0;
        for (const std::string& line : debug)
            n += line.find(text) != std::string::npos;
        return n;
    }

    paint::c_seam_guard guard;
    ProgramDir dir;
    RecordingParts parts{dir.program()};
    std::unique_ptr<installed_blocks> blocks;
    std::unique_ptr<paint::c_paint_app> app;
    paint::qas::n_angel_script* host = nullptr;
    std::vector<std::string> boxes;
    std::vector<std::string> debug;
    int box_answer = 1;

private:
    int modules_ = 0;
};

// "r g b", as the scripts' rgb() helper reports a colour.
inline std::string rgb_text(const paint::Rgb& c)
{
    return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
}

} // namespace qvtest
