// The instruction sets the processor offers, asked of it once for the whole program: the vector
// forms of the kernels each ask for the features they were compiled for.
#pragma once

namespace platform {

enum processor_feature : unsigned {
    CPU_SSSE3 = 1u << 0,
    CPU_POPCNT = 1u << 1,
    CPU_AVX2 = 1u << 2,
    CPU_FMA = 1u << 3,
    CPU_AVX512F = 1u << 4,
    CPU_AVX512BW = 1u << 5,
    CPU_AVX512VL = 1u << 6,
    CPU_AVX512DQ = 1u << 7,
    CPU_AVX512VBMI = 1u << 8,
    CPU_AVX512VNNI = 1u << 9,
};

// The CPU_* bits of the processor, asked at the first call; none off x86.
inline unsigned processor_features()
{
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
    static const unsigned found = [] {
        const struct {
            bool has;
            unsigned bit;
        } features[] = {
            {__builtin_cpu_supports("ssse3") != 0, CPU_SSSE3},
            {__builtin_cpu_supports("popcnt") != 0, CPU_POPCNT},
            {__builtin_cpu_supports("avx2") != 0, CPU_AVX2},
            {__builtin_cpu_supports("fma") != 0, CPU_FMA},
            {__builtin_cpu_supports("avx512f") != 0, CPU_AVX512F},
            {__builtin_cpu_supports("avx512bw") != 0, CPU_AVX512BW},
            {__builtin_cpu_supports("avx512vl") != 0, CPU_AVX512VL},
            {__builtin_cpu_supports("avx512dq") != 0, CPU_AVX512DQ},
            {__builtin_cpu_supports("avx512vbmi") != 0, CPU_AVX512VBMI},
            {__builtin_cpu_supports("avx512vnni") != 0, CPU_AVX512VNNI},
        };
        unsigned bits = 0;
        for (const auto& f : features)
            bits |= f.has ? f.bit : 0u;
        return bits;
    }();
    return found;
#else
    return 0;
#endif
}

// Whether the processor has every feature of the set (CPU_* bits).
inline bool processor_has(unsigned features)
{
    return (processor_features() & features) == features;
}

} // namespace platform
