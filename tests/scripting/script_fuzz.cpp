/*
 * Feeds arbitrary bytes to one script host that lives as long as the fuzzer, and checks after each
 * source that the host can still run an ordinary script. The constructor installs process-wide
 * handlers and a line callback, and the destructor puts the global ones back. Between them, one()
 * sets the shared deadline, builds and runs the bytes, drops the module and runs the known script.
 * The corpus and the mutator need no fuzzer object, and the same starting state gives the same
 * mutations.
 */
#include "tests/scripting/script_fuzz.h"

#include "platform/commdlg.h"
#include "tests/scripting/script_test_util.h"

#include <angelscript/scriptarray.h>

#include <chrono>
#include <cstdlib>

namespace qvtest {

namespace {

using clock_type = std::chrono::steady_clock;
// Shared with the line callback, which is registered without a user pointer. It must be set before
// each run, or the callback compares against an old deadline.
clock_type::time_point g_deadline;

void time_limit(AngelScript::asIScriptContext* context, void*)
{
    if (clock_type::now() > g_deadline)
        context->Abort();
}

// Arrays of the fuzzed scripts stay small: a refused allocation is a script exception.
void* bounded_alloc(std::size_t size)
{
    // Exactly 64 MiB still passes. The corpus array of 0x7fffffff ints would need about 8 GB, so
    // it gets null.
    return size > (std::size_t(64) << 20) ? nullptr : std::malloc(size);
}

std::uint64_t next(std::uint64_t& state)
{
    // A 64-bit linear congruential step. Its low bits repeat quickly, so the top 31 are returned
    // and the small moduli in mutate() draw on better bits.
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return state >> 33;
}

// The last entry, an empty string, is a marker: mutate() inserts a NUL byte for it.
const char* const kTokens[] = {"(", ")", "{", "}", "[", "]", ";", ",", "\"", "'", "/*", "*/", "//", "\n",
                               "@", "null", "0x7fffffff", "-1", "array<int>", "string", "qv_rgb", "qv_point",
                               "return", "if", "while", "for", "class", "int", "double", "run()", "qv_cmd(",
                               "to_s(", "report(", "=", "+", "..", "\xff", ""};

} // namespace

ScriptFuzzer::ScriptFuzzer(int limit_ms) : rig_(new ScriptRig), limit_ms_(limit_ms)
{
    platform::set_file_dialog_handler([](const platform::file_dialog_request&) { return std::string(); });
    // std::free fits because bounded_alloc takes its memory from std::malloc.
    AngelScript::CScriptArray::SetMemoryFunctions(bounded_alloc, std::free);
    rig_->start();
    rig_->host->context()->SetLineCallback(AngelScript::asFUNCTION(time_limit), nullptr, AngelScript::asCALL_CDECL);
}

ScriptFuzzer::~ScriptFuzzer()
{
    // The host goes first, while the handlers its scripts were using are still installed.
    rig_.reset();
    AngelScript::CScriptArray::SetMemoryFunctions(std::malloc, std::free);
    platform::set_file_dialog_handler({});
}

bool ScriptFuzzer::one(const std::uint8_t* data, std::size_t size)
{
    paint::qas::n_angel_script& host = *rig_->host;
    const std::string name = "fuzz" + std::to_string(++runs_);
    auto* m = host.get_module(name, true);
    m->add_section(name + ".qas", std::string(reinterpret_cast<const char*>(data), size));
    g_deadline = clock_type::now() + std::chrono::milliseconds(limit_ms_);
    try {
        host.run_function(name, "void run()");
    } catch (...) {
        // A host function's failure goes on to whoever started the script.
    }
    // Without this, a long session would pile up one module per source. The pointer is cleared so
    // that the wrapper does not keep a discarded module.
    m->module->Discard();
    m->module = nullptr;
    // Stale reports would break the exact comparison below, and the other logs would grow with
    // each source.
    script_reports().clear();
    rig_->boxes.clear();
    rig_->debug.clear();
    rig_->seams.commands_run.clear();
    // The known script only shows that the host still works: its time is not the fuzzed
    // script's limit (on a busy machine compiling it alone can take longer than that).
    g_deadline = clock_type::now() + std::chrono::seconds(20);
    rig_->run("void main() { report(\"alive\"); }");
    return !host.script_active() && script_reports() == std::vector<std::string>{"alive"};
}

std::vector<std::string> ScriptFuzzer::corpus()
{
    return {
        "void run() { int s = 0; for (int i = 0; i < 100; i++) s += i * 3 % 7; report(to_s(s)); }",
        "void run() { qv_rgb c; c.r = 300; qv_rgb d = c; report(to_s(d.r)); qv_point p; p.x = 1.5; }",
        "string g = to_s(12);\nvoid run() { report(g + get_current_time_string1()); qv_cmd(QV_NEW_LAYER); }",
        "class A { int v; A@ next; }\nvoid run() { A a; a.v = 3; array<A@> list; list.insertLast(a); report(to_s(list.length())); }",
        "int f(int n) { return n < 2 ? n : f(n - 1) + f(n - 2); }\nvoid run() { report(to_s(f(15))); }",
        "void run() { array<int> a(3); a[1] = 2; string s = \"x\"; s += 'y'; puts(s); qv_dputs(s); }",
        "int f(int n) { return f(n + 1) + 1; }\nvoid run() { f(0); }",
        "class C { int x; }\nvoid run() { C@ c; c.x = 1; }",
        "void run() { array<int> a(0x7fffffff); }",
        "void run() { int x = " + std::string(300, '(') + "1" + std::string(300, ')') + "; }",
        "void run() { string s = \"\xff\xfe\xc3\"; }",
        "void run() { while (true) {} }",
        "int g = loop();\nint loop() { for (;;) {} return 0; }\nvoid run() {}",
    };
}

std::string ScriptFuzzer::mutate(const std::string& source, std::uint64_t& state)
{
    std::string s = source;
    const int count = 1 + static_cast<int>(next(state) % 4);
    for (int i = 0; i < count; ++i) {
        // The position may equal the size, so an insertion can append. The cases that need an
        // existing byte fold it with a modulo, which turns the size into 0.
        const std::size_t at = s.empty() ? 0 : next(state) % (s.size() + 1);
        switch (next(state) % 5) {
        case 0: // flip a byte
            if (!s.empty())
                s[at % s.size()] = static_cast<char>(next(state) & 0xff);
            break;
        case 1: { // insert a token
            const std::size_t n = sizeof kTokens / sizeof kTokens[0];
            const char* token = kTokens[next(state) % n];
            s.insert(at, *token ? std::string(token) : std::string(1, '\0'));
            break;
        }
        case 2: // delete a run
            // Removes 1 to 16 bytes; erase stops at the end of the string.
            if (!s.empty())
                s.erase(at % s.size(), 1 + next(state) % 16);
            break;
        case 3: { // repeat a run
            if (s.empty())
                break;
            const std::size_t from = at % s.size();
            const std::string piece = s.substr(from, 1 + next(state) % 24);
            s.insert(from, piece);
            break;
        }
        default: // splice with another source
            s.insert(at, corpus()[next(state) % corpus().size()]);
            break;
        }
    }
    return s;
}

} // namespace qvtest
