// The script host: the one engine of the program with the script interface registered, the
// start-up module "qv" compiled from "qv.qas" of the script folder, the script menu, and the
// console.  The application object makes it as the last step of its construction and deletes
// it during shutdown; every entry point below does nothing while no host exists.
//
// A run that the user started from the script menu reports its failure in one message box:
// the first error line of the build, or the line of the script exception.  An exception thrown
// by a host function goes on to the command dispatcher instead (its line on the debug output
// only), so one failure never shows two boxes.  The start-up module reports to the debug
// output only.
#pragma once

#include "foundation/ptrvector.h"
#include "scripting/angel_script.h"
#include "scripting/script_menu.h"

#include <string>
#include <vector>

namespace paint {
namespace qas {

class TScriptForm;

class n_angel_script : public c_angel_script {
public:
    // Reads the script menu, registers the script interface, creates the context and builds
    // the start-up module.  Throws "error" when the engine refuses a registration.
    n_angel_script();
    ~n_angel_script() override;

    // The console: made on first use, then shown and raised; console_print appends a line.
    void show_console();
    void console_print(const std::string& line);
    TScriptForm* console() const { return console_; }

    // The script folder: the program folder + "\\script\\".
    std::string script_dir() const;

    // The script menu.
    void load_script_menu();
    void parse_menu_line(const std::string& line);
    void add_menu_entry(const std::string& file, const std::string& function, const std::string& title);
    // Runs entry index: throws "error" for an index outside the list.  Nothing starts while a
    // script runs or waits.
    void run_menu_entry(int index);
    // Resumes the script that waits for input; nothing when none waits.
    void resume_waiting_script();

    ptrvector<c_menu_script> menu;

protected:
    void on_message_line(const std::string& line, bool error) override;
    // A drawing bracket the run left open is ended (scripting/canvas_functions.h).
    void on_run_end() override;

private:
    TScriptForm* console_ = nullptr;
    // While a run of the user's reports: the first error line.
    bool capturing_ = false;
    std::string first_failure_;
};

// The host, null while there is none.
n_angel_script* script_host();

// The command dispatcher's entry for ids 0x9100 to 0x91FE: runs entry id - 0x9100.
void exec_menu_cmd(int id);
// The titles of the menu entries; false without a host.
bool script_menu_titles(std::vector<std::string>& titles);

} // namespace qas
} // namespace paint
