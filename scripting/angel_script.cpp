#include "scripting/angel_script.h"

#include "foundation/strings.h"
#include "scripting/source_limits.h"

#include <angelscript/scriptarray.h>
#include <angelscript/scriptmath.h>
#include <angelscript/scriptstdstring.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <utility>

namespace paint {
namespace qas {

namespace {

// Set from a signal handler: lock-free, so the store is safe there.
std::atomic<bool> g_abort{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the abort flag is set from a signal handler");

// The context's line callback: every statement and every turn of a loop passes here.
void on_script_line(asIScriptContext* context, void*)
{
    if (g_abort.load(std::memory_order_relaxed))
        context->Abort();
}

void on_engine_message(const asSMessageInfo* message, void* self)
{
    static_cast<c_angel_script*>(self)->message_callback(*message);
}

bool listed(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The message line of a stopped run: the section and row of the script code where it stopped
// (for an exception raised inside a registered function, such as an array's constructor, the
// script function that called it).
std::string failure_line(asIScriptContext* context, const std::string& text)
{
    const asIScriptFunction* function = context->GetExceptionFunction();
    int row = context->GetExceptionLineNumber();
    const char* section = function ? function->GetScriptSectionName() : nullptr;
    for (asUINT level = 0; !section && level < context->GetCallstackSize(); ++level) {
        function = context->GetFunction(level);
        section = function ? function->GetScriptSectionName() : nullptr;
        row = context->GetLineNumber(level);
    }
    return message_line_text(asMSGTYPE_ERROR, section ? section : "", row, text);
}

} // namespace

std::string message_line_text(int type, const std::string& section, int row, const std::string& text)
{
    const char* level = type == asMSGTYPE_ERROR ? "エラー " : type == asMSGTYPE_WARNING ? "警告 " : "INFO";
    return std::string("[") + level + "] " + section + "(" + std::to_string(row) + "): " + text;
}

// ---- Modules ------------------------------------------------------------------------------------

c_angel_script::c_module::~c_module()
{
    delete_all(sources);
}

void c_angel_script::c_module::add_section(const std::string& section, const std::string& text)
{
    if (!find_source(section))
        sources.push_back(new c_source(section, text));
    // A refused section counts as handed: the next build is of it, and compiles nothing of it.
    const c_source_refusal refusal = check_source(text);
    if (refusal.refused) {
        owner_->message_line(message_line_text(asMSGTYPE_ERROR, section, refusal.row, refusal.text), true);
        handed_.push_back({section, std::string(), true});
        return;
    }
    handed_.push_back({section, text, false});
}

const c_angel_script::c_source* c_angel_script::c_module::find_source(const std::string& section) const
{
    for (int i = 0; i < sources.size(); ++i)
        if (sources[i]->name == section)
            return sources[i];
    return nullptr;
}

bool c_angel_script::c_module::last_built(const std::string& section) const
{
    return listed(last_build_, section);
}

// ---- The engine ---------------------------------------------------------------------------------

c_angel_script::c_angel_script()
{
    engine_ = asCreateScriptEngine(ANGELSCRIPT_VERSION);
    if (!engine_)
        throw "error";
    // Byte strings pass through literals and comments unchanged.
    engine_->SetEngineProperty(asEP_SCRIPT_SCANNER, 0);
    // Recursion ends in a script exception, long before the native stack is at risk.
    engine_->SetEngineProperty(asEP_MAX_CALL_STACK_SIZE, max_call_stack_frames);
    engine_->SetEngineProperty(asEP_MAX_STACK_SIZE, max_context_stack_bytes);
    // Global initialisers run in the host's context (build), where a run is refused while
    // another script is active.
    engine_->SetEngineProperty(asEP_INIT_GLOBAL_VARS_AFTER_BUILD, 0);
    engine_->SetMessageCallback(asFUNCTION(on_engine_message), this, asCALL_CDECL);
    engine_->SetTranslateAppExceptionCallback(asFUNCTION(translate_exception), this, asCALL_CDECL);
    try {
        RegisterStdString(engine_);
        RegisterScriptArray(engine_, true);
        RegisterScriptMath(engine_);
    } catch (...) {
        engine_->ShutDownAndRelease();
        engine_ = nullptr;
        throw "error";
    }
}

c_angel_script::~c_angel_script()
{
    if (context_)
        context_->Release();
    context_ = nullptr;
    delete_all(modules);
    if (engine_)
        engine_->ShutDownAndRelease();
    engine_ = nullptr;
}

c_angel_script::c_module* c_angel_script::get_module(const std::string& name, bool create)
{
    for (int i = 0; i < modules.size(); ++i)
        if (modules[i]->name == name)
            return modules[i];
    if (!create)
        return nullptr;
    auto* m = new c_module(this, name, engine_->GetModule(name.c_str(), asGM_ALWAYS_CREATE));
    modules.push_back(m);
    return m;
}

void c_angel_script::build(c_module* m)
{
    ++builds_;
    std::vector<c_module::c_handed> handed;
    handed.swap(m->handed_);
    m->last_build_.clear();
    // The finished context lets go of the functions of the module it ran last.
    if (context_ && !script_active())
        context_->Unprepare();
    m->module = engine_->GetModule(m->name.c_str(), asGM_ALWAYS_CREATE);
    if (!m->module)
        return;
    bool code = false;
    for (const c_module::c_handed& h : handed) {
        m->last_build_.push_back(h.name);
        if (!h.refused && !h.text.empty()) {
            m->module->AddScriptSection(h.name.c_str(), h.text.data(), h.text.size(), 0);
            code = true;
        }
    }
    // Without any text (a missing file) the module stays empty, and nothing is said.
    if (!code || m->module->Build() < 0)
        return;
    host_exception_ = nullptr;
    const bool was_initialising = initialising_;
    initialising_ = true;
    m->module->ResetGlobalVars(context_);
    initialising_ = was_initialising;
    on_run_end();
    if (host_exception_) {
        host_exception_ = nullptr;
        debug_print_line("a host function failed while the globals of module " + m->name + " were set");
    }
}

bool c_angel_script::may_suspend() const
{
    return context_ && executing_ > 0 && !initialising_ && asGetActiveContext() == context_ &&
           context_->GetState() == asEXECUTION_ACTIVE;
}

bool c_angel_script::script_active() const
{
    if (!context_)
        return false;
    const asEContextState state = context_->GetState();
    return state == asEXECUTION_ACTIVE || state == asEXECUTION_SUSPENDED;
}

void c_angel_script::run_function(const std::string& module, const std::string& declaration)
{
    // A script that runs (it reached this through a command) or waits for input keeps the
    // context; building a module under it would pull its code away.
    if (script_active()) {
        debug_print_line("script refused: another script is running or waiting: " + declaration);
        return;
    }
    c_module* m = get_module(module, true);
    if (!m->built) {
        m->built = true;
        build(m);
    }
    asIScriptFunction* function = m->module ? m->module->GetFunctionByDecl(declaration.c_str()) : nullptr;
    if (!function || !context_)
        return;
    if (context_->Prepare(function) < 0) {
        debug_print_line("script refused: the context cannot prepare " + declaration);
        return;
    }
    execute();
}

void c_angel_script::register_function(const std::string& declaration, const asSFuncPtr& function)
{
    if (engine_->RegisterGlobalFunction(declaration.c_str(), function, asCALL_CDECL) < 0)
        throw "error";
}

void c_angel_script::register_function_stdcall(const std::string& declaration, const asSFuncPtr& function)
{
    // There is no stdcall on this platform: the C convention is the same call.
    register_function(declaration, function);
}

void c_angel_script::create_context()
{
    if (context_)
        return;
    context_ = engine_->CreateContext();
    if (context_)
        context_->SetLineCallback(asFUNCTION(on_script_line), nullptr, asCALL_CDECL);
}

void abort_scripts(bool on) noexcept
{
    g_abort.store(on, std::memory_order_relaxed);
}

bool scripts_aborted() noexcept
{
    return g_abort.load(std::memory_order_relaxed);
}

int c_angel_script::execute()
{
    if (!context_)
        return asERROR;
    host_exception_ = nullptr;
    ++executing_;
    const int result = context_->Execute();
    --executing_;
    if (result != asEXECUTION_SUSPENDED)
        on_run_end();
    if (result == asEXECUTION_EXCEPTION) {
        const std::string line = failure_line(context_, context_->GetExceptionString());
        if (std::exception_ptr host = std::exchange(host_exception_, nullptr)) {
            // The caller reports it (the command dispatcher's "Unknown Error").
            debug_print_line(line);
            std::rethrow_exception(host);
        }
        message_line(line, true);
    } else if (result == asEXECUTION_ABORTED) {
        message_line(failure_line(context_, "script stopped"), true);
    }
    return result;
}

void c_angel_script::suspend()
{
    if (context_)
        context_->Suspend();
}

void c_angel_script::message_callback(const asSMessageInfo& message)
{
    message_line(message_line_text(message.type, message.section ? message.section : "", message.row,
                                   message.message ? message.message : ""),
                 message.type == asMSGTYPE_ERROR);
}

void c_angel_script::message_line(const std::string& line, bool error)
{
    debug_print_line(line);
    on_message_line(line, error);
}

void c_angel_script::translate_exception(asIScriptContext* context, void* self)
{
    auto* host = static_cast<c_angel_script*>(self);
    host->host_exception_ = std::current_exception();
    try {
        throw;
    } catch (const char* text) {
        context->SetException(text);
    } catch (const std::exception& e) {
        context->SetException(e.what());
    } catch (...) {
        context->SetException("exception in a host function");
    }
}

} // namespace qas
} // namespace paint
