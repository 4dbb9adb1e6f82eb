// The kept overlay pixels of whole-window renders (see overlay_cache.h).
#include "view/overlay_cache.h"

#include "foundation/path_records.h"
#include "view/blit_kernels.h"
#include "view/pic_view.h"

#include <cstring>

namespace paint {

namespace {

// Writes a list's key over the kept one word by word, noting whether every word was already
// there: the kept key is then the new one either way.
class key_check {
public:
    explicit key_check(std::vector<uint64_t>& kept) : kept(kept) {}
    void add(uint64_t word)
    {
        if (at < kept.size()) {
            if (kept[at] != word) {
                kept[at] = word;
                same = false;
            }
        } else {
            kept.push_back(word);
            same = false;
        }
        ++at;
    }
    void add(double v)
    {
        uint64_t word;
        std::memcpy(&word, &v, sizeof word);
        add(word);
    }
    void add(c_dpoint p)
    {
        add(p.x);
        add(p.y);
    }
    // True when the new key equals the kept one.
    bool finish()
    {
        if (at != kept.size()) {
            kept.resize(at);
            same = false;
        }
        return same;
    }

private:
    std::vector<uint64_t>& kept;
    size_t at = 0;
    bool same = true;
};

void add_sub_path(key_check& key, const SubPath* sub_path)
{
    if (!sub_path) {
        key.add(uint64_t(0));
        return;
    }
    const int n = sub_path->items.size();
    key.add(uint64_t(1) << 32 | uint32_t(n));
    constexpr int AHEAD = 8;
    for (int i = 0; i < n; ++i) {
        if (i + AHEAD < n)
            __builtin_prefetch(sub_path->items.at(i + AHEAD));
        const c_path_item* item = sub_path->items.at(i);
        key.add(item->anchor);
        key.add(item->in);
        key.add(item->out);
    }
}

// Everything a list's pixels depend on.
bool same_key(std::vector<uint64_t>& kept, const c_view_transform& t, const c_pixels32& window,
              const c_overlay_source& source, int band_rows, int bands)
{
    key_check key(kept);
    key.add(uint64_t(uint32_t(t.width)) << 32 | uint32_t(t.height));
    key.add(t.zoom);
    key.add(uint64_t(t.hflip) << 8 | t.vflip);
    for (double v : {t.cos_angle, t.sin_angle, t.cos_neg_angle, t.sin_neg_angle, t.center_x, t.center_y})
        key.add(v);
    key.add(uint64_t(uint32_t(window.clip_left)) << 32 | uint32_t(window.clip_top));
    key.add(uint64_t(uint32_t(window.clip_right)) << 32 | uint32_t(window.clip_bottom));
    key.add(uint64_t(window.fourth) << 24 | uint64_t(source.colour.r) << 16 | uint64_t(source.colour.g) << 8 |
            source.colour.b);
    key.add(uint64_t(uint32_t(band_rows)) << 32 | uint32_t(bands));
    if (source.sub_path) {
        key.add(uint64_t(1));
        add_sub_path(key, source.sub_path);
    } else if (source.path) {
        const int n = source.path->sub_paths.size();
        key.add(uint64_t(2) << 32 | uint32_t(n));
        for (int i = 0; i < n; ++i)
            add_sub_path(key, source.path->sub_paths.at(i));
    } else {
        key.add(uint64_t(3));
    }
    return key.finish();
}

bool in_rect(const c_overlay_pixel& p, const TRect& r)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

} // namespace

void c_overlay_cache::prepare(const c_view_transform& t, const c_pixels32& window, const c_overlay_source* sources,
                              int band_rows, int bands, int pieces)
{
    reused = 0;
    piece_band.assign(static_cast<size_t>(pieces), -1);
    for (int i = 0; i < LISTS; ++i) {
        list& l = lists[i];
        l.fresh = !same_key(l.key, t, window, sources[i], band_rows, bands);
        if (!l.fresh) {
            ++reused;
            continue;
        }
        l.curves.clear();
        collect_overlay_source(t, sources[i], l.curves);
        l.curves.index_bands(band_rows, bands);
        l.pieces.resize(static_cast<size_t>(pieces));
        for (auto& p : l.pieces)
            p.clear();
        l.bands.resize(static_cast<size_t>(bands));
        for (auto& b : l.bands)
            b.clear();
    }
}

void c_overlay_cache::draw_piece(const c_pixels32& window, int piece, int band, const TRect& clip)
{
    piece_band[static_cast<size_t>(piece)] = band;
    for (list& l : lists) {
        if (l.fresh) {
            if (!l.curves.empty())
                l.curves.plot_band(window, band, clip, l.pieces[static_cast<size_t>(piece)]);
            continue;
        }
        for (const c_overlay_pixel& p : l.bands[static_cast<size_t>(band)])
            if (in_rect(p, clip))
                std::memcpy(window.row0 + window.stride * p.y + std::ptrdiff_t(p.x) * 4, &p.value, 4);
    }
}

void c_overlay_cache::finish()
{
    // Every piece lies within one band and no two pieces share a pixel: a band's pixels are its
    // pieces' pixels in any order of the pieces.  The pieces of a later render may cut the bands
    // otherwise: each writes the kept pixels of its band that lie in its clip.
    for (list& l : lists) {
        if (!l.fresh)
            continue;
        l.fresh = false;
        for (size_t u = 0; u < l.pieces.size(); ++u) {
            // A piece not drawn lies wholly off the window's clip and set nothing.
            const int band = piece_band[u];
            if (band < 0 || static_cast<size_t>(band) >= l.bands.size())
                continue;
            auto& kept = l.bands[static_cast<size_t>(band)];
            kept.insert(kept.end(), l.pieces[u].begin(), l.pieces[u].end());
        }
        l.curves.clear();
    }
}

void c_overlay_cache::clear()
{
    for (list& l : lists) {
        l.key.clear();
        l.fresh = false;
        l.curves.clear();
        l.bands.clear();
        l.pieces.clear();
    }
    piece_band.clear();
    reused = 0;
}

} // namespace paint
