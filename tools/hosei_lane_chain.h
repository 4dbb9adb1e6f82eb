// The arc sweep's chain run in lanes, written once over the vector operations of a width W of
// tools/hosei_lane_widths.h.  tools/hosei_lanes.cpp includes this file once for each
// instruction set, inside a namespace of its own and with QV_LANES_FN giving the functions
// that instruction set's target, so that each width's code is built for the processors that
// run it (the AVX2 form must not take AVX-512 encodings).  No include guard, by design.
//
// Needs, before it: tools/hosei_lane_widths.h, tools/weak_chain.h, <algorithm>, <cstddef>,
// <vector>, and lane_cut with cut_chain from tools/hosei_lanes.cpp.

template <class W>
struct lanes_xy {
    typename W::vd x;
    typename W::vd y;
};

// p (1 - s) + pull, as pulled_back.
template <class W>
QV_LANES_FN inline lanes_xy<W> pulled(const lanes_xy<W>& p, const lanes_xy<W>& pull, typename W::vd one_minus_s)
{
    return lanes_xy<W>{W::add(W::mul(p.x, one_minus_s), pull.x), W::add(W::mul(p.y, one_minus_s), pull.y)};
}

// angle_beyond on legs u and v from the vertex: the lanes where it is true for certain, and
// the lanes whose answer the plain test must give (the measured angle).
template <class W>
struct angle_answer {
    typename W::mask yes;
    typename W::mask unsure;
};

template <class W>
QV_LANES_FN inline angle_answer<W> beyond(typename W::vd ux, typename W::vd uy, typename W::vd vx,
                                          typename W::vd vy, double lo, double hi)
{
    using vd = typename W::vd;
    using mask = typename W::mask;
    constexpr double margin = 1e-6;
    const vd zero = W::zero();
    const vd uu = W::add(W::mul(ux, ux), W::mul(uy, uy));
    const vd vv = W::add(W::mul(vx, vx), W::mul(vy, vy));
    const mask leg0 = W::template cmp<_CMP_EQ_OQ>(uu, zero) | W::template cmp<_CMP_EQ_OQ>(vv, zero);
    const mask ranged = W::template cmp<_CMP_GT_OQ>(uu, W::all(1e-100)) & W::template cmp<_CMP_LT_OQ>(uu, W::all(1e100)) &
                        W::template cmp<_CMP_GT_OQ>(vv, W::all(1e-100)) & W::template cmp<_CMP_LT_OQ>(vv, W::all(1e100));
    const vd uv = W::mul(uu, vv);
    const vd dot = W::add(W::mul(ux, vx), W::mul(uy, vy));
    const vd dd = W::mul(dot, dot);
    const vd lo_uv = W::mul(W::all(lo * lo), uv);
    const vd hi_uv = W::mul(W::all(hi * hi), uv);
    const mask negative = W::template cmp<_CMP_LT_OQ>(dot, zero);
    const mask t1 = lo < 0 ? mask(negative & W::template cmp<_CMP_GT_OQ>(dd, lo_uv))
                           : mask(negative | W::template cmp<_CMP_LT_OQ>(dd, lo_uv));
    const mask t2 = hi < 0 ? mask(W::template cmp<_CMP_GE_OQ>(dot, zero) | W::template cmp<_CMP_LT_OQ>(dd, hi_uv))
                           : mask(W::template cmp<_CMP_GT_OQ>(dot, zero) & W::template cmp<_CMP_GT_OQ>(dd, hi_uv));
    angle_answer<W> a;
    a.yes = ranged & t1;
    mask unsure = mask(~leg0 & ~ranged) | mask(ranged & ~t1 & ~t2);
    // Legs in opposite halves: the sine of the angle between them decides.
    const mask y_below = W::template cmp<_CMP_LT_OQ>(uy, zero);
    const mask opposite = ranged & ~t1 & t2 & (y_below ^ W::template cmp<_CMP_LT_OQ>(vy, zero));
    if (W::any(opposite)) {
        const vd norm = W::sqrt(uv);
        const vd below = W::sub(W::mul(uy, vx), W::mul(ux, vy));
        const vd above = W::sub(W::mul(ux, vy), W::mul(uy, vx));
        const vd sine = W::blend(y_below, above, below);
        const mask no = W::template cmp<_CMP_GT_OQ>(sine, W::mul(W::all(margin), norm));
        const mask yes = W::template cmp<_CMP_LT_OQ>(sine, W::mul(W::all(-margin), norm));
        a.yes = a.yes | mask(opposite & yes);
        unsure = unsure | mask(opposite & ~yes & ~no);
    }
    a.unsure = unsure;
    return a;
}

// The points of the lanes' steps carried from row to row: a step's b is the row before's a,
// its c the row before's b, and the pull of its c the pull of the a two rows
// before; each row after the first loads only its a and a's pull.
template <class W>
struct arc_rows {
    bool started = false;
    typename W::vi ia, last_ia;
    lanes_xy<W> b, c_in, pull_b, pull_c;
};

template <class W>
QV_LANES_FN inline lanes_xy<W> gather(const xy* p, typename W::vi index)
{
    lanes_xy<W> v;
    W::gather(p, index, v.x, v.y);
    return v;
}

// The arc step in W's lanes; `plain` collects the active lanes the plain step must take.
template <class W>
QV_LANES_FN inline lanes_xy<W> arc_lanes(const arc_chain& ch, arc_rows<W>& rows, typename W::vi t,
                                         const lanes_xy<W>& d, unsigned& plain)
{
    using vd = typename W::vd;
    using vi = typename W::vi;
    using mask = typename W::mask;
    // a's index, a0 - t o with t held at the last step (the last lane may run past it): the first
    // row works it out, the others step it on.
    const vi o = W::idx_all(ch.o);
    bool first_row = false;
    mask at_first{};
    if (!rows.started) {
        const vi tc = W::idx_min(t, W::idx_all(ch.steps - 1));
        rows.ia = W::idx_sub(W::idx_all(ch.a0), W::idx_mul(tc, o));
        rows.last_ia = W::idx_all(ch.a0 - (ch.steps - 1) * ch.o);
        const vi ib = W::idx_add(rows.ia, o);
        const vi ic = W::idx_add(ib, o);
        rows.b = gather<W>(ch.in, ib);
        rows.c_in = gather<W>(ch.in, ic);
        rows.pull_b = gather<W>(ch.pull, ib);
        rows.pull_c = gather<W>(ch.pull, ic);
        // Only the first step takes its c as it is; a lane's step 0 is in the first row or none.
        at_first = W::idx_is_zero(tc);
        first_row = W::any(at_first);
        rows.started = true;
    } else {
        const vi next = W::idx_sub(rows.ia, o);
        rows.ia = ch.o > 0 ? W::idx_max(next, rows.last_ia) : W::idx_min(next, rows.last_ia);
    }
    const vi ia = rows.ia;
    const lanes_xy<W> a = gather<W>(ch.in, ia);
    const lanes_xy<W> b = rows.b;
    const lanes_xy<W> c_in = rows.c_in;
    lanes_xy<W> c = pulled<W>(c_in, rows.pull_c, W::all(ch.one_minus_s));
    rows.c_in = b;
    rows.b = a;
    rows.pull_c = rows.pull_b;
    rows.pull_b = gather<W>(ch.pull, ia);
    if (first_row) {
        c.x = W::blend(at_first, c.x, c_in.x);
        c.y = W::blend(at_first, c.y, c_in.y);
    }

    // angle at c from b to d beyond T / 8, and at b from a to c beyond T.
    const angle_answer<W> first = beyond<W>(W::sub(b.x, c.x), W::sub(b.y, c.y), W::sub(d.x, c.x),
                                            W::sub(d.y, c.y), k_lo_8, k_hi_8);
    const angle_answer<W> second = beyond<W>(W::sub(a.x, b.x), W::sub(a.y, b.y), W::sub(c.x, b.x),
                                             W::sub(c.y, b.y), k_lo, k_hi);
    mask off = first.unsure | mask(first.yes & second.unsure);
    const mask move = first.yes & second.yes & ~off;
    if (!W::any(move)) {
        plain |= W::bits(off);
        return c;
    }
    // The circle through a, b and d: the crossing of the bisectors, on the usual path.
    const vd half = W::all(0.5);
    const vd ls = W::dvd(W::sub(b.y, a.y), W::sub(b.x, a.x));
    const vd ms = W::dvd(W::sub(d.y, b.y), W::sub(d.x, b.x));
    const vd minus_one = W::all(-1.0);
    const vd l_slope = W::dvd(minus_one, ls);
    const vd l_intercept = W::add(W::mul(W::add(a.y, b.y), half), W::dvd(W::mul(W::add(a.x, b.x), half), ls));
    const vd m_slope = W::dvd(minus_one, ms);
    const vd m_intercept = W::add(W::mul(W::add(b.y, d.y), half), W::dvd(W::mul(W::add(b.x, d.x), half), ms));
    const vd zero = W::zero();
    // a, b and d on one line (on_one_line): the plain step moves c toward the line.
    const vd ux = W::sub(b.x, a.x), uy = W::sub(b.y, a.y), vx = W::sub(d.x, b.x), vy = W::sub(d.y, b.y);
    const vd cross = W::sub(W::mul(ux, vy), W::mul(uy, vx));
    const vd legs = W::mul(W::add(W::mul(ux, ux), W::mul(uy, uy)), W::add(W::mul(vx, vx), W::mul(vy, vy)));
    const mask apart = W::template cmp<_CMP_GT_OQ>(W::mul(cross, cross), W::mul(W::all(k_line_sine * k_line_sine), legs));
    const mask usual = W::template cmp<_CMP_NEQ_UQ>(a.x, b.x) & W::template cmp<_CMP_NEQ_UQ>(b.x, d.x) &
                       W::template cmp<_CMP_NEQ_UQ>(ls, zero) & W::template cmp<_CMP_NEQ_UQ>(ms, zero) &
                       W::template cmp<_CMP_NEQ_UQ>(l_slope, m_slope) & apart;
    off = off | mask(move & ~usual);
    plain |= W::bits(off);
    const vd ox = W::dvd(W::neg(W::sub(l_intercept, m_intercept)), W::sub(l_slope, m_slope));
    const vd oy = W::add(W::mul(l_slope, ox), l_intercept);
    const vd ax = W::sub(a.x, ox), ay = W::sub(a.y, oy);
    const vd cx = W::sub(c.x, ox), cy = W::sub(c.y, oy);
    const vd ra = W::sqrt(W::add(W::mul(ax, ax), W::mul(ay, ay)));
    const vd rc = W::sqrt(W::add(W::mul(cx, cx), W::mul(cy, cy)));
    const vd ratio = W::dvd(ra, rc);
    const mask fits = W::template cmp<_CMP_GT_OQ>(rc, zero) & W::template cmp<_CMP_GT_OQ>(ra, zero) &
                      W::template cmp<_CMP_GT_OQ>(ratio, W::all(2.0 / 3.0)) &
                      W::template cmp<_CMP_LT_OQ>(ratio, W::all(1.5));
    const vd tx = W::add(ox, W::dvd(W::mul(cx, ra), rc));
    const vd ty = W::add(oy, W::dvd(W::mul(cy, ra), rc));
    const vd k = W::all(ch.k), one_minus_k = W::all(ch.one_minus_k);
    const mask moved = move & usual & fits;
    c.x = W::blend(moved, c.x, W::add(W::mul(c.x, one_minus_k), W::mul(tx, k)));
    c.y = W::blend(moved, c.y, W::add(W::mul(c.y, one_minus_k), W::mul(ty, k)));
    return c;
}

// One row of lanes' results.
template <int L>
struct alignas(sizeof(double) * L) lane_row {
    double v[L];
};

// Runs the chain cut as `cut` says into out[t * stride]: lane j from ch.guess(first[j] - 1)
// (the first lane from `start`), the lanes the vector step hands back taken by the
// plain step, then every piece's start checked against the piece before it as run_pieces
// does.
template <class W, class Chain, class Lanes>
QV_LANES_FN void run_lanes(const lane_cut& cut, const Chain& ch, Lanes&& lanes, const xy& start, xy* out, int stride,
                           int lead_in)
{
    constexpr int L = W::lanes;
    alignas(64) double x[L], y[L];
    alignas(64) int t0[L];
    for (int j = 0; j < L; ++j) {
        const bool used = j < cut.pieces;
        t0[j] = used ? cut.first[j] : 0;
        const xy g = j == 0 || !used ? start : ch.guess(cut.first[j] - 1);
        x[j] = g.x;
        y[j] = g.y;
    }
    // Every row's results, lane by lane, go to `rows_x` and `rows_y` and only afterwards, piece
    // by piece, to `out`: the rows themselves store two vectors and carry on.
    thread_local std::vector<lane_row<L>> rows_x, rows_y;
    if (rows_x.size() < static_cast<std::size_t>(cut.rows)) {
        rows_x.resize(static_cast<std::size_t>(cut.rows));
        rows_y.resize(static_cast<std::size_t>(cut.rows));
    }
    double* const rx = rows_x.data()->v;
    double* const ry = rows_y.data()->v;
    lanes_xy<W> carried{W::load(x), W::load(y)};
    typename W::vi t = W::idx_load(t0);
    const typename W::vi one = W::idx_all(1);
    const int last_first = cut.first[cut.pieces - 1];
    for (int row = 0; row < cut.rows; ++row) {
        unsigned plain = 0;
        const lanes_xy<W> before = carried;
        carried = lanes(ch, t, before, plain);
        // A lane past its piece's end idles; only the last piece can end before the rows do.
        if (last_first + row >= cut.own[cut.pieces])
            plain &= (1u << (cut.pieces - 1)) - 1;
        plain &= (1u << cut.pieces) - 1;
        if (plain) {
            alignas(64) double bx[L], by[L];
            W::store(bx, before.x);
            W::store(by, before.y);
            W::store(x, carried.x);
            W::store(y, carried.y);
            for (int j = 0; plain; ++j, plain >>= 1) {
                if (!(plain & 1))
                    continue;
                const xy v = ch.step(t0[j] + row, xy{bx[j], by[j]});
                x[j] = v.x;
                y[j] = v.y;
            }
            carried.x = W::load(x);
            carried.y = W::load(y);
        }
        W::store(rx + row * L, carried.x);
        W::store(ry + row * L, carried.y);
        t = W::idx_add(t, one);
    }
    // The first lane has no lead-in; the others keep their results from their own steps on.
    for (int j = 0; j < cut.pieces; ++j) {
        const int from = j == 0 ? 0 : lead_in;
        const int to = std::min(cut.rows, cut.own[j + 1] - t0[j]);
        xy* o = out + static_cast<std::ptrdiff_t>(t0[j] + from) * stride;
        for (int row = from; row < to; ++row, o += stride)
            *o = xy{rx[row * L + j], ry[row * L + j]};
    }
    for (int j = 1; j < cut.pieces; ++j) {
        const xy entry{rx[(lead_in - 1) * L + j], ry[(lead_in - 1) * L + j]};
        rerun_piece(out, stride, cut.own[j], cut.own[j + 1], entry,
                    [&ch](int s, const xy& carried) { return ch.step(s, carried); });
    }
}

// The arc sweep's chain in W's lanes into `out` (results at out[c0 - t o]); false, with nothing
// written, for a chain too short or too strong for pieces.
template <class W>
QV_LANES_FN bool arc_chain_in(const arc_chain& ch, xy* out)
{
    // A row of lanes costs what it costs with or without lead-ins: long lead-ins still gain
    // over the steps in order for a chain far stronger than a plain chain of pieces takes.
    const int lead_in = lead_in_for(ch.k, 0.25, k_style1_miss_bits, 0);
    const lane_cut cut = cut_chain(ch.steps, lead_in, W::lanes);
    if (cut.pieces == 0)
        return false;
    arc_rows<W> rows;
    const auto step = [&rows](const arc_chain& c, typename W::vi t, const lanes_xy<W>& d, unsigned& plain)
                          QV_LANES_FN { return arc_lanes<W>(c, rows, t, d, plain); };
    run_lanes<W>(cut, ch, step, ch.in[ch.c0 + ch.o], &out[ch.c0], -ch.o, lead_in);
    return true;
}
