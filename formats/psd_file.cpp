/*
 * Supplies the working parts of the PSD records: linking channel entries to their ids, unpacking
 * channel rows, freeing buffers and mending folder nesting. Channel data stays packed until rows
 * are asked for, and row_start lets decoding begin at any row without unpacking those before it.
 */
#include "formats/psd_file.h"

#include "foundation/strings.h"

#include <cstring>

namespace paint {

void psd_layer_record::add_channel(int id, std::uint32_t length)
{
    psd_channel_record c;
    c.id = id;
    c.length = length;
    channels.push_back(std::move(c));
    // An index stays valid when channels grows and moves its elements; a pointer would not.
    int index = static_cast<int>(channels.size()) - 1;
    int* slot = nullptr;
    const char* warning = nullptr;
    switch (id) {
    case PSD_CHANNEL_ALPHA: slot = &slot_alpha; warning = "warning: multi ach"; break;
    case PSD_CHANNEL_RED: slot = &slot_red; warning = "warning: multi rch"; break;
    case PSD_CHANNEL_GREEN: slot = &slot_green; warning = "warning: multi gch"; break;
    case PSD_CHANNEL_BLUE: slot = &slot_blue; warning = "warning: multi bch"; break;
    case PSD_CHANNEL_MASK: slot = &slot_mask; warning = "warning: multi mch"; break;
    default: return;  // other ids are only listed
    }
    // Ids 0, 1, 2, 0 leave slot_red at 3, while entry 0 stays in the list because its data still
    // has to be read in turn.
    if (*slot >= 0)
        debug_print_line(warning);
    *slot = index;
}

// Writes only to out, so bands may run side by side if their output does not overlap. When it
// throws, rows already written stay in out.
void psd_channel_data::decode_rows(int y0, int y1, unsigned char* out, std::size_t stride) const
{
    const long long w = rect.width();
    for (int y = y0; y < y1; ++y, out += stride) {
        if (compression == 0) {
            std::memcpy(out, bytes.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w),
                        static_cast<std::size_t>(w));
            continue;
        }
        const unsigned char* src = bytes.data() + row_start[static_cast<std::size_t>(y)];
        const long long count = static_cast<long long>(row_start[static_cast<std::size_t>(y) + 1]
                                                       - row_start[static_cast<std::size_t>(y)]);
        long long i = 0;
        long long x = 0;
        while (i < count) {
            // The byte is a signed count: 2 copies the next 3 bytes, 0xFE is -2 and repeats the
            // next byte 3 times.
            const int n = static_cast<signed char>(src[i]);
            if (n >= 0) {
                const long long len = n + 1;
                if (i + 1 + len > count || x + len > w)
                    throw "error";
                std::memcpy(out + x, src + i + 1, static_cast<std::size_t>(len));
                x += len;
                i += 1 + len;
            } else if (n != -128) {
                const long long len = 1 - n;
                if (i + 2 > count || x + len > w)
                    throw "error";
                std::memset(out + x, src[i + 1], static_cast<std::size_t>(len));
                x += len;
                i += 2;
            } else {
                i += 1;  // no operation
            }
        }
        if (x != w)
            throw "error";
    }
}

void psd_channel_data::release()
{
    // Swapping with an empty vector gives the memory back, which clear would not have to do.
    std::vector<unsigned char>().swap(bytes);
    std::vector<std::size_t>().swap(row_start);
    compression = -1;
}

void psd_layer_record::release_planes()
{
    for (auto& c : channels) {
        c.plane.release();
        c.data.release();
    }
}

int repair_psd_folders(std::vector<psd_layer_record>& records)
{
    // Bottom up, an end marker opens a folder's contents and the folder record closes them.
    std::vector<std::size_t> open;
    int changed = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        psd_layer_record& r = records[i];
        if (r.section == PSD_SECTION_END) {
            open.push_back(i);
        } else if (r.section == PSD_SECTION_OPEN_FOLDER || r.section == PSD_SECTION_CLOSED_FOLDER) {
            // With the kinds end, layer, open folder, closed folder from the bottom, the second
            // folder finds no marker left and becomes a layer: one change.
            if (open.empty()) {
                r.section = PSD_SECTION_LAYER;
                ++changed;
            } else {
                open.pop_back();
            }
        }
    }
    for (std::size_t i : open) {
        records[i].section = PSD_SECTION_LAYER;
        ++changed;
    }
    return changed;
}

} // namespace paint
