#include "tools/hosei_lanes.h"

#include "tools/weak_chain.h"
#include "platform/processor_features.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <vector>

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#define QV_HOSEI_LANES 1
// GCC 12's AVX-512 headers start some intrinsics from an undefined register and warn about it
// where they are inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include "tools/hosei_lane_widths.h"
#else
#define QV_HOSEI_LANES 0
#endif

namespace paint {
namespace hosei_steps {

namespace {
std::atomic<int> widest_allowed{static_cast<int>(lane_form::avx512)};

lane_form processor_lanes()
{
#if QV_HOSEI_LANES
    return platform::processor_has(platform::CPU_AVX512F) ? lane_form::avx512
           : platform::processor_has(platform::CPU_AVX2)  ? lane_form::avx2
                                                          : lane_form::none;
#else
    return lane_form::none;
#endif
}
} // namespace

lane_form lanes_here()
{
    return processor_lanes();
}

lane_form lanes_in_use_form()
{
    return std::min(processor_lanes(), static_cast<lane_form>(widest_allowed.load(std::memory_order_relaxed)));
}

bool lanes_in_use()
{
    return lanes_in_use_form() != lane_form::none;
}

void allow_lanes(bool allowed)
{
    allow_lanes(allowed ? lane_form::avx512 : lane_form::none);
}

void allow_lanes(lane_form widest)
{
    widest_allowed.store(static_cast<int>(widest), std::memory_order_relaxed);
}

#if QV_HOSEI_LANES

namespace {

constexpr int MOST_LANES = 8;

// The cut of a chain into pieces, one a lane: piece j owns the steps [own[j], own[j + 1]) and
// starts at first[j] (lead-in steps before them, the first piece at 0); every lane runs `rows`
// rows, a lane past its piece's end idles.
struct lane_cut {
    int pieces = 0;
    int rows = 0;
    int own[MOST_LANES + 1] = {};
    int first[MOST_LANES] = {};
};

// The most pieces (fewest rows), up to `lanes`, a chain of `steps` takes, as run_pieces of
// tools/weak_chain.h shares them out; no pieces when a chain run in pieces would take no fewer
// rows than steps.
lane_cut cut_chain(int steps, int lead_in, int lanes)
{
    lane_cut c;
    if (lead_in <= 0)
        return c;
    for (int p = std::min(lanes, MOST_LANES); p >= 2; --p) {
        const int share = (steps + (p - 1) * lead_in + p - 1) / p;
        if (share <= lead_in || share + (p - 2) * (share - lead_in) >= steps || share >= steps)
            continue;
        c.pieces = p;
        c.rows = share;
        c.own[0] = 0;
        for (int j = 1; j < p; ++j)
            c.own[j] = share + (j - 1) * (share - lead_in);
        c.own[p] = steps;
        for (int j = 0; j < p; ++j)
            c.first[j] = j == 0 ? 0 : c.own[j] - lead_in;
        return c;
    }
    return c;
}

} // namespace

// The lane chain once for each instruction set, each in a namespace of its own.
namespace in_avx512 {
namespace {
using namespace lane_widths;
#define QV_LANES_FN QV_AVX512_FN
#include "tools/hosei_lane_chain.h"
#undef QV_LANES_FN
} // namespace
} // namespace in_avx512

namespace in_avx2 {
namespace {
using namespace lane_widths;
#define QV_LANES_FN QV_AVX2_FN
#include "tools/hosei_lane_chain.h"
#undef QV_LANES_FN
} // namespace
} // namespace in_avx2

// AVX2 processors run four lanes in one vector: eight lanes in two vectors, their operations
// paired or each row's two halves one after the other, ran the correction bench's strokes
// slower on the AVX2 processor measured (fewer rows a chain, but twice the work a row and
// more lead-in steps).
bool arc_chain_lanes(const arc_chain& ch, xy* out)
{
    switch (lanes_in_use_form()) {
    case lane_form::avx512:
        return in_avx512::arc_chain_in<lane_widths::w512>(ch, out);
    case lane_form::avx2:
        return in_avx2::arc_chain_in<lane_widths::w256>(ch, out);
    case lane_form::none:
        break;
    }
    return false;
}

#else

bool arc_chain_lanes(const arc_chain&, xy*)
{
    return false;
}

#endif

} // namespace hosei_steps
} // namespace paint
