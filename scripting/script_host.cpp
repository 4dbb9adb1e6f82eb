#include "scripting/script_host.h"

#include "foundation/files.h"
#include "foundation/string_list.h"
#include "foundation/strings.h"
#include "scripting/canvas_functions.h"
#include "scripting/script_commands.h"
#include "scripting/script_console.h"
#include "scripting/script_functions.h"
#include "scripting/script_types.h"
#include "seams/app/program_seam.h"
#include "seams/app/command_ids.h"
#include "seams/app/show_message.h"

#include <QApplication>

namespace paint {
namespace qas {

namespace {

n_angel_script* g_host = nullptr;

// The lines of a menu entry's script joined with CR LF; "" for a missing file, an entry without
// a file name (the folder itself) and a file that cannot be read.
std::string read_menu_script(const std::string& path, const std::string& file)
{
    if (file.empty())
        return std::string();
    try {
        c_string_list lines;
        lines.load(path);
        return lines.text();
    } catch (...) {
        debug_print_line("script file cannot be read: " + path);
        return std::string();
    }
}

// Collects the first error line of a run the user started; a nested run keeps the outer one's.
class c_failure_capture {
public:
    c_failure_capture(bool& capturing, std::string& first) : capturing_(capturing), first_(first)
    {
        saved_capturing_ = capturing_;
        saved_first_.swap(first_);
        capturing_ = true;
    }
    ~c_failure_capture()
    {
        capturing_ = saved_capturing_;
        first_.swap(saved_first_);
    }
    // The first error line so far.
    const std::string& first() const { return first_; }

private:
    bool& capturing_;
    std::string& first_;
    bool saved_capturing_;
    std::string saved_first_;
};

} // namespace

n_angel_script* script_host()
{
    return g_host;
}

n_angel_script::n_angel_script()
{
    g_host = this;
    try {
        load_script_menu();
        if (!register_value_types(engine()))
            throw "error";
        register_script_functions(*this);
        if (!register_command_enum(engine()))
            throw "error";
        // The context comes before the start-up module, whose global initialisers run in it.
        create_context();
        c_module* qv = get_module("qv", true);
        const std::string path = script_dir() + "qv.qas";
        if (file_exists(path)) {
            c_string_list lines;
            lines.load(path);
            qv->add_section("test.qas", lines.text());
            build(qv);
        }
    } catch (...) {
        delete console_;
        console_ = nullptr;
        g_host = nullptr;
        throw;
    }
}

n_angel_script::~n_angel_script()
{
    // A script that waits for a click keeps its context suspended to the end; its drawing
    // bracket ends while the pictures still live.
    end_script_drawing();
    delete console_;
    console_ = nullptr;
    if (g_host == this)
        g_host = nullptr;
    delete_all(menu);
}

std::string n_angel_script::script_dir() const
{
    return get_app_dir() + "\\script\\";
}

// ---- Console ------------------------------------------------------------------------------------

void n_angel_script::show_console()
{
    if (!console_ && qobject_cast<QApplication*>(QCoreApplication::instance()))
        console_ = new TScriptForm;
    if (!console_)
        return;
    script_hook_empty2(console_);
    script_hook_empty(console_);
}

void n_angel_script::console_print(const std::string& line)
{
    if (!console_ && qobject_cast<QApplication*>(QCoreApplication::instance()))
        console_ = new TScriptForm;
    if (!console_)
        return;
    script_hook_empty3(console_, line);
    script_hook_empty2(console_);
}

void n_angel_script::on_run_end()
{
    end_script_drawing();
}

void n_angel_script::on_message_line(const std::string& line, bool error)
{
    console_print(line);
    if (error && capturing_ && first_failure_.empty())
        first_failure_ = line;
}

// ---- Script menu --------------------------------------------------------------------------------

void n_angel_script::load_script_menu()
{
    const std::string dir = script_dir() + "menu\\";
    for (const char* list : {"user_list.txt", "list.txt"}) {
        const std::string path = dir + list;
        if (!file_exists(path))
            continue;
        c_string_list lines;
        lines.load(path);
        for (int i = 0; i < lines.size(); ++i)
            parse_menu_line(lines.get(i));
    }
    for (int k = 1; k <= 9; ++k) {
        const std::string file = "test0" + std::to_string(k) + ".qas";
        if (!file_exists(dir + file))
            break;
        add_menu_entry(file, "test", "test" + std::to_string(k));
    }
}

void n_angel_script::parse_menu_line(const std::string& line)
{
    const c_menu_script entry = qas::parse_menu_line(line);
    add_menu_entry(entry.file, entry.function, entry.title);
}

void n_angel_script::add_menu_entry(const std::string& file, const std::string& function, const std::string& title)
{
    menu.push_back(new c_menu_script(file, function, title));
}

void n_angel_script::run_menu_entry(int index)
{
    if (index < 0 || index >= menu.size())
        throw "error";
    if (script_active()) {
        debug_print_line("script menu entry refused: another script is running or waiting");
        return;
    }
    c_failure_capture capture(capturing_, first_failure_);
    const c_menu_script* entry = menu[index];
    const std::string module_name = entry->module.empty() ? "menu" : entry->module;
    c_module* m = get_module(module_name, true);
    if (const c_source* source = m->find_source(entry->file)) {
        // A build of another file replaced this one's code: hand it again and build it.
        if (!m->last_built(entry->file)) {
            const std::string text = source->text;
            m->add_section(entry->file, text);
            m->built = false;
        }
    } else {
        m->add_section(entry->file, read_menu_script(script_dir() + "menu\\" + entry->file, entry->file));
        m->built = false;
    }
    if (!entry->function.empty())
        run_function(module_name, "void " + entry->function + "()");
    else if (!m->built) {
        m->built = true;
        build(m);
    }
    // A run stopped because the program is ending says nothing on the way out.
    if (!capture.first().empty() && !scripts_aborted())
        show_message(capture.first(), 0);
}

void n_angel_script::resume_waiting_script()
{
    asIScriptContext* ctx = context();
    if (!ctx || ctx->GetState() != asEXECUTION_SUSPENDED)
        return;
    try {
        execute();
    } catch (...) {
        // The view that resumes has no one to hand the failure to.
        debug_print_line("a host function failed in a resumed script");
    }
}

// ---- Entry points -------------------------------------------------------------------------------

void exec_menu_cmd(int id)
{
    if (g_host)
        g_host->run_menu_entry(id - CMD_SCRIPT_FIRST);
}

bool script_menu_titles(std::vector<std::string>& titles)
{
    if (!g_host)
        return false;
    titles.clear();
    for (int i = 0; i < g_host->menu.size(); ++i)
        titles.push_back(g_host->menu[i]->title);
    return true;
}

} // namespace qas
} // namespace paint
