// A random run of layer edits over nested and pass-through folders, then undo of everything
// and redo of everything, the picture compared after every step with its state when that
// step was first made.
#include "layer_ops_util.h"

#include <map>
#include <random>

using namespace paint;
using namespace qvtest;

namespace {

// One generator makes all the choices, so the seed determines the run. The document is held by
// reference and must outlive the runner.
struct Runner {
    LayerDoc& d;
    std::mt19937 rng;
    std::vector<std::string> done;

    // Gives 0 to n - 1; n must be positive, since zero would divide by zero.
    int below(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
    Layer* any() { return d.pic.layer_at(below(d.pic.layer_count())); }
    // A layer that is neither a folder header nor an end marker, or null.
    Layer* plain()
    {
        // Draws at random instead of searching, so null means that 20 draws missed, not that no
        // such layer exists. Callers treat it as an edit that cannot be made this time.
        for (int tries = 0; tries < 20; ++tries) {
            Layer* l = any();
            if (!l->is_folder() && !l->is_folder_end())
                return l;
        }
        return nullptr;
    }
    Layer* folder()
    {
        for (int tries = 0; tries < 20; ++tries) {
            Layer* l = any();
            if (l->is_folder())
                return l;
        }
        return nullptr;
    }

    // One random edit; false when the chosen edit had nothing to work on.
    bool step()
    {
        PicHandle* h = d.h();
        Pic& pic = d.pic;
        // Draws 0 to 16: the numbered cases take 0 to 15, and 16 reaches the default, which moves
        // a folder.
        const int op = below(17);
        // Recorded before the edit is tried, so the trail in a failure message also holds
        // operations that found nothing to work on.
        done.push_back(std::to_string(op));
        switch (op) {
        case 0:
            Paint::set_layer_opacity(h, any(), below(256));
            return true;
        case 1: {
            static const std::uint32_t keys[] = {BLEND_NORM, BLEND_MUL, BLEND_SCRN, BLEND_OVER};
            Layer* l = any();
            // Pass-through is offered to folders only, in about half of the draws; other layers go
            // straight to the four ordinary modes.
            Paint::set_layer_blend_mode(h, l, l->is_folder() && below(2) ? BLEND_PASS : keys[below(4)], nullptr);
            return true;
        }
        case 2: {
            Layer* l = any();
            Paint::set_layer_visible(h, l, !l->visible);
            return true;
        }
        case 3: {
            Layer* l = any();
            Paint::set_layer_group_prev(h, l, !l->group_prev);
            return true;
        }
        case 4:
            Paint::rename_layer(h, any(), "n" + std::to_string(below(1000)));
            return true;
        case 5: {
            Layer* l = plain();
            if (!l)
                return false;
            // The target runs from -1 to the layer count, so with 5 layers it is -1 to 5, taking
            // in one position beyond either end of the list.
            Paint::move_layer(h, l, below(pic.layer_count() + 2) - 1);
            return true;
        }
        case 6: {
            Layer* l = any();
            if (!Paint::can_delete_layer(h, l))
                return false;
            Paint::delete_layer(h, l);
            return true;
        }
        case 7: {
            Layer* l = plain();
            if (!l)
                return false;
            Paint::duplicate_layer(h, l);
            return true;
        }
        case 8: {
            Layer* f = folder();
            if (!f)
                return false;
            Paint::duplicate_folder(h, f, below(2) == 0);
            return true;
        }
        case 9:
            // The count itself is a possible index here, which puts the new layer after the last
            // one.
            pic.new_layer(below(pic.layer_count() + 1));
            return true;
        case 10:
            pic.new_folder(below(pic.layer_count() + 1));
            return true;
        case 11: {
            Layer* l = plain();
            if (!l)
                return false;
            pic.clear_layer(l);
            return true;
        }
        case 12: {
            // On the current layer, as the command does: making a layer current is no step.
            Layer* l = pic.get_current_layer();
            // The current layer can be a folder or an end marker after earlier edits; the edit is
            // then skipped rather than moved to another layer.
            if (!l || l->is_folder() || l->is_folder_end())
                return false;
            pic.extract_line(l);
            return true;
        }
        case 13:
        case 14: {
            Layer* l = plain();
            if (!l)
                return false;
            if (op == 13) {
                pic.flip_layer_horizontal(l);
            } else {
                pic.flip_layer_vertical(l);
            }
            return true;
        }
        case 15: {
            Layer* l = any();
            // Any layer may be drawn, so the merge is asked for only where the check allows it.
            if (!Paint::can_merge_down(h, l))
                return false;
            Paint::merge_down(h, l);
            return true;
        }
        default: {
            Layer* f = folder();
            if (!f)
                return false;
            Paint::move_layer(h, f, below(pic.layer_count()));
            return true;
        }
        }
    }
};

} // namespace

TEST(LayerRandom, UndoAndRedoOfEverythingRetraceEveryStep)
{
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        LayerDoc d(150, 100);
        build_nested(d);
        // The runner edits d directly, so the snapshots taken from d.pic below see each of its
        // edits.
        Runner run{d, std::mt19937(seed), {}};
        std::map<int, PicState> states; // by undo stack size
        // The state before the first edit is kept too, so undoing everything is checked down to
        // the start.
        states[d.undo_size()] = snapshot(d.pic);
        for (int i = 0; i < 40; ++i) {
            // The result is ignored: an edit that did nothing leaves the undo size as it was, and
            // the snapshot below is stored again under the same key.
            run.step();
            const int n = d.undo_size();
            // Drops states kept for sizes above the current one, as they belong to steps no longer
            // on the stack. At size 7, entries for 8 and up go and 7 is overwritten below.
            for (auto it = states.upper_bound(n); it != states.end();)
                it = states.erase(it);
            states[n] = snapshot(d.pic);
        }
        const int top = d.undo_size();
        std::string trail;
        for (const std::string& s : run.done)
            trail += s + " ";
        while (d.pic.can_undo()) {
            // Besides reporting the failure, the assertion leaves the test, so an undo that
            // returns 0 while can_undo() stays true cannot loop forever.
            ASSERT_NE(d.pic.undo(), 0) << trail;
            auto it = states.find(d.undo_size());
            // A size without a snapshot is passed over: if one edit took the stack from 5 to 7,
            // nothing was recorded for 6.
            if (it != states.end()) {
                ASSERT_EQ(snapshot(d.pic).diff(it->second), "") << "undo to " << d.undo_size() << ": " << trail;
            }
        }
        // Starts with everything undone and climbs through the same sizes, so each recorded state
        // met on the way down is compared again on the way up.
        while (d.pic.can_redo()) {
            ASSERT_NE(d.pic.redo(), 0) << trail;
            auto it = states.find(d.undo_size());
            if (it != states.end()) {
                ASSERT_EQ(snapshot(d.pic).diff(it->second), "") << "redo to " << d.undo_size() << ": " << trail;
            }
        }
        // Redo must end at the size the run reached, with no step lost or added.
        EXPECT_EQ(d.undo_size(), top);
    }
}
