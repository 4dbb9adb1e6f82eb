// The engine wrapper of the script host: the AngelScript engine with its add-ons, the named
// modules with the source sections handed to them, and the one context in which every script
// function runs.
//
// Every message of the engine (compiler errors and warnings, failed global initialisers) and
// every failure of a run becomes one message line "[level] section(row): text", which goes to
// the debug output and to `on_message_line`.  A script exception gives such a line from the
// exception's section, row and text.  An exception thrown by a host function while a script
// runs stops the script and travels on to whatever started it, after `Execute` returns.
//
// A script runs until it ends or suspends itself; only the program's end stops it (below,
// `abort_scripts`), so that a termination signal still ends a program whose script never
// returns.  What keeps a hostile script from taking the program down: the engine's call stack and context stack are
// bounded (deep recursion ends in a script exception), a source whose brackets nest too deep
// or that is too large is refused before the engine sees it (scripting/source_limits.h), and
// a run is refused while another script runs or waits.
#pragma once

#include "foundation/ptrvector.h"

#include "scripting/angelscript_api.h"

#include <exception>
#include <string>
#include <vector>

namespace paint {
namespace qas {

// The engine's bounds on a context: script frames on the call stack, and bytes of the stack.
constexpr int max_call_stack_frames = 10000;
constexpr int max_context_stack_bytes = 4 << 20;

class c_angel_script {
public:
    class c_source {
    public:
        c_source(const std::string& section, const std::string& code) : name(section), text(code) {}
        virtual ~c_source() = default;
        std::string name;
        std::string text;
    };

    class c_module {
    public:
        c_module(c_angel_script* owner, const std::string& module_name, asIScriptModule* engine_module)
            : name(module_name), module(engine_module), owner_(owner)
        {
        }
        virtual ~c_module();
        c_module(const c_module&) = delete;
        c_module& operator=(const c_module&) = delete;

        // Records the section when the module has none of that name (a recorded section keeps
        // its first text) and hands the given text to the module, whose next build compiles
        // it.  A text refused by the source checks is not compiled: a message line names the
        // section and row.
        void add_section(const std::string& section, const std::string& text);
        // The recorded section of that name, or null.
        const c_source* find_source(const std::string& section) const;
        // Whether the engine module's last build compiled a section of that name.
        bool last_built(const std::string& section) const;

        ptrvector<c_source> sources;
        std::string name;
        // Owned by the engine; each build replaces it by a new engine module of the same name.
        asIScriptModule* module = nullptr;
        bool built = false;

    private:
        friend class c_angel_script;
        // A section handed since the last build; a refused one has no text to compile.
        struct c_handed {
            std::string name;
            std::string text;
            bool refused;
        };
        c_angel_script* owner_;
        std::vector<c_handed> handed_;
        std::vector<std::string> last_build_;
    };

    // Creates the engine for this library version and registers the string, array and math
    // add-ons; throws "error" when the engine cannot be made or an add-on is refused.
    c_angel_script();
    virtual ~c_angel_script();
    c_angel_script(const c_angel_script&) = delete;
    c_angel_script& operator=(const c_angel_script&) = delete;

    asIScriptEngine* engine() const { return engine_; }
    asIScriptContext* context() const { return context_; }

    // The module of that name; made (empty, not built) when missing and create is set, else null.
    c_module* get_module(const std::string& name, bool create);
    // Builds the module when it is not built, then runs its function of that declaration (no
    // arguments) to its end or suspension.  Nothing runs for a declaration that names no
    // function, and nothing (one debug line) while another script runs or waits.
    void run_function(const std::string& module, const std::string& declaration);
    // Registers a global function with the C calling convention; throws "error" when the engine
    // refuses it.  The stdcall form is the same call on this platform.
    void register_function(const std::string& declaration, const asSFuncPtr& function);
    void register_function_stdcall(const std::string& declaration, const asSFuncPtr& function);
    void create_context();
    // Runs (or resumes) the prepared context and reports its failure; an exception of a host
    // function is thrown on from here.  Answers the context's result.
    int execute();
    void suspend();
    // The engine's message callback.
    void message_callback(const asSMessageInfo& message);

    // Whether a script runs or waits for input in the context.
    bool script_active() const;
    // Whether the host function being called may suspend its script: it was called from a
    // function that run_function or a resume runs in the context, not while a module's global
    // variables are set.
    bool may_suspend() const;
    // Builds made so far (tests).
    int build_count() const { return builds_; }

    ptrvector<c_module> modules;

protected:
    // Every message line, after it went to the debug output; error is set for errors and
    // failed runs.
    virtual void on_message_line(const std::string& line, bool error) {}
    // A run ended (returned, failed or threw; not suspended), also the global initialisers of a
    // build.  Called before an exception of a host function goes on.
    virtual void on_run_end() {}
    // Sends a message line to the debug output and on_message_line.
    void message_line(const std::string& line, bool error);
    // Builds the sections handed since the last build into a new engine module of the
    // module's name (the engine refuses to rebuild a module whose functions a context still
    // holds), then runs the global initialisers in the context.  The built flag is left as it
    // is.
    void build(c_module* module);

private:
    friend class c_module;
    static void translate_exception(asIScriptContext* context, void* self);

    asIScriptEngine* engine_ = nullptr;
    asIScriptContext* context_ = nullptr;
    // The exception a host function threw during the current run, thrown on after Execute.
    std::exception_ptr host_exception_;
    int builds_ = 0;
    // Depth of execute calls under way, and whether a build's global initialisers run.
    int executing_ = 0;
    bool initialising_ = false;
};

// While on, a running script stops at its next line and every script started stops at its
// first (the run ends as aborted, "script stopped").  The program turns it on when a
// termination signal asks it to end; safe to call from a signal handler.
void abort_scripts(bool on) noexcept;
bool scripts_aborted() noexcept;

// "[" level "] " section "(" row "): " text, level "エラー ", "警告 " or "INFO" (errors,
// warnings, information).
std::string message_line_text(int type, const std::string& section, int row, const std::string& text);

} // namespace qas
} // namespace paint
