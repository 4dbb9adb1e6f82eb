// Seeded fuzzing of the script host: mutated sources compile and run under a short time limit;
// the program must survive each and the next script must run.  QV_SCRIPT_FUZZ_ROUNDS sets the
// number of rounds, QV_SCRIPT_FUZZ_SEED the seed.
#include "tests/scripting/script_fuzz.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::uint64_t env_number(const char* name, std::uint64_t fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

TEST(ScriptFuzz, MutatedSourcesNeitherCrashNorStopTheNextScript)
{
    const std::uint64_t rounds = env_number("QV_SCRIPT_FUZZ_ROUNDS", 300);
    std::uint64_t state = env_number("QV_SCRIPT_FUZZ_SEED", 20240305);
    qvtest::ScriptFuzzer fuzzer(100);
    const std::vector<std::string> corpus = qvtest::ScriptFuzzer::corpus();
    for (std::uint64_t round = 0; round < rounds; ++round) {
        const std::string source = round < corpus.size() ? corpus[round]
                                                         : qvtest::ScriptFuzzer::mutate(corpus[round % corpus.size()], state);
        const bool alive = fuzzer.one(reinterpret_cast<const std::uint8_t*>(source.data()), source.size());
        ASSERT_TRUE(alive) << "round " << round << ": " << source.substr(0, 300);
    }
}

} // namespace
