// The kept overlay pixels of whole-window renders (see overlay_cache.h).
#include "view/overlay_cache.h"

#include "foundation/path_records.h"
#include "view/blit_kernels.h"
#include "view/pic_view.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace paint {

namespace {

// Writes a list's key over the kept one word by word, noting whether every word was already
// there: the kept key is then the new one either way.
class overlay_key_check {
public:
    explicit overlay_key_check(std::vector<uint64_t>& kept) : kept(kept) {}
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

void add_overlay_sub_path_key(overlay_key_check& key, const SubPath* sub_path)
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
bool same_overlay_key(std::vector<uint64_t>& kept, const c_view_transform& t, const c_pixels32& window,
              const c_overlay_source& source, int band_rows, int bands)
{
    overlay_key_check key(kept);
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
    key.add(uint64_t(window.stride));
    if (source.sub_path) {
        key.add(uint64_t(1));
        add_overlay_sub_path_key(key, source.sub_path);
    } else if (source.path) {
        const int n = source.path->sub_paths.size();
        key.add(uint64_t(2) << 32 | uint32_t(n));
        for (int i = 0; i < n; ++i)
            add_overlay_sub_path_key(key, source.path->sub_paths.at(i));
    } else {
        key.add(uint64_t(3));
    }
    return key.finish();
}

bool same_piece_clip(const TRect& a, const TRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

void write_kept_offsets(const c_pixels32& window, const std::vector<int32_t>& offsets, uint32_t value)
{
    for (int32_t o : offsets)
        std::memcpy(window.row0 + o, &value, 4);
}

// The pixels' offsets from row 0 fit 32 bits.
bool overlay_offsets_fit(const c_pixels32& window)
{
    const int64_t rows = std::max<int64_t>(std::abs(int64_t(window.clip_top)), std::abs(int64_t(window.clip_bottom)));
    const int64_t columns = std::max<int64_t>(std::abs(int64_t(window.clip_left)), std::abs(int64_t(window.clip_right)));
    return std::abs(int64_t(window.stride)) * (rows + 1) + 4 * (columns + 1) < (int64_t(1) << 31);
}

} // namespace

void c_overlay_cache::prepare(const c_view_transform& t, const c_pixels32& window, const c_overlay_source* sources,
                              int band_rows, int bands, int pieces)
{
    reused = 0;
    const bool keep = overlay_offsets_fit(window);
    for (int i = 0; i < LISTS; ++i) {
        list& l = lists[i];
        l.value = uint32_t(sources[i].colour.b) | uint32_t(sources[i].colour.g) << 8 |
                  uint32_t(sources[i].colour.r) << 16 | uint32_t(window.fourth) << 24;
        l.fresh = !same_overlay_key(l.key, t, window, sources[i], band_rows, bands) || !keep;
        if (!l.fresh) {
            ++reused;
            continue;
        }
        if (!keep)
            l.key.clear();
        l.curves.clear();
        collect_overlay_source(t, sources[i], l.curves);
        l.curves.index_bands(band_rows, bands);
        l.plotted.resize(static_cast<size_t>(pieces));
        for (piece& p : l.plotted) {
            p.band = -1;
            p.offsets.clear();
        }
    }
}

void c_overlay_cache::draw_piece(const c_pixels32& window, int index, int band, const TRect& clip)
{
    for (list& l : lists) {
        if (l.fresh) {
            if (l.curves.empty())
                continue;
            piece& p = l.plotted[static_cast<size_t>(index)];
            p.band = band;
            p.clip = clip;
            l.curves.plot_band(window, band, clip, p.offsets);
            continue;
        }
        // The render is most often cut into the pieces of the one that kept the pixels.
        if (static_cast<size_t>(index) < l.kept.size() && l.kept[static_cast<size_t>(index)].band == band &&
            same_piece_clip(l.kept[static_cast<size_t>(index)].clip, clip))
            write_kept_offsets(window, l.kept[static_cast<size_t>(index)].offsets, l.value);
        else
            write_band(l, window, band, clip);
    }
}

void c_overlay_cache::write_band(const list& l, const c_pixels32& window, int band, const TRect& clip)
{
    // The window's stride is part of the key: an offset gives its pixel back.
    const std::ptrdiff_t stride = window.stride;
    for (const piece& p : l.kept) {
        if (p.band != band || p.clip.right <= clip.left || p.clip.left >= clip.right || p.clip.bottom <= clip.top ||
            p.clip.top >= clip.bottom)
            continue;
        for (int32_t o : p.offsets) {
            // Row 0 lies at offset 0; a pixel's row is its offset over the stride, rounded down
            // (towards minus infinity for a window kept bottom up, whose stride is negative).
            std::ptrdiff_t y = o / stride;
            std::ptrdiff_t rest = o - y * stride;
            if (rest < 0) {
                y += stride > 0 ? -1 : 1;
                rest = o - y * stride;
            }
            const std::ptrdiff_t x = rest / 4;
            if (x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom)
                std::memcpy(window.row0 + o, &l.value, 4);
        }
    }
}

void c_overlay_cache::finish()
{
    // A piece not drawn lies wholly off the window's clip and set nothing.
    for (list& l : lists) {
        if (!l.fresh)
            continue;
        l.fresh = false;
        l.kept.swap(l.plotted);
        if (l.curves.empty())
            l.kept.clear();
        l.curves.clear();
    }
}

void c_overlay_cache::clear()
{
    for (list& l : lists) {
        l.key.clear();
        l.fresh = false;
        l.curves.clear();
        l.kept.clear();
        l.plotted.clear();
    }
    reused = 0;
}

} // namespace paint
