// One entry for the script fuzzing: a source is compiled as a module of its own and its
// `void run()` runs under a short time limit; then a known script must run.  The seeded test
// (test_script_fuzz.cpp) and the libFuzzer target (tests/scripting_fuzz/) share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qvtest {

class ScriptRig;

class ScriptFuzzer {
public:
    // limit_ms bounds each fuzzed run (the context's line callback aborts it).
    explicit ScriptFuzzer(int limit_ms = 200);
    ~ScriptFuzzer();
    ScriptFuzzer(const ScriptFuzzer&) = delete;
    ScriptFuzzer& operator=(const ScriptFuzzer&) = delete;

    // Compiles and runs the bytes; true when a known script ran normally afterwards.
    bool one(const std::uint8_t* data, std::size_t size);

    // The sources the mutations start from: a small valid corpus and the hostile cases.
    static std::vector<std::string> corpus();
    // A mutation of the source drawn from the seed's generator state.
    static std::string mutate(const std::string& source, std::uint64_t& state);

private:
    std::unique_ptr<ScriptRig> rig_;
    int limit_ms_;
    int runs_ = 0;
};

} // namespace qvtest
