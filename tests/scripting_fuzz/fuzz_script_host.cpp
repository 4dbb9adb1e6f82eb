// libFuzzer target over the script fuzzing entry (built with clang only): each input is a
// script source, compiled and run under a short time limit.
#include "tests/scripting/script_fuzz.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static qvtest::ScriptFuzzer* fuzzer = new qvtest::ScriptFuzzer(100);
    if (!fuzzer->one(data, size))
        std::abort();
    return 0;
}
