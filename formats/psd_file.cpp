#include "formats/psd_file.h"

#include "foundation/strings.h"

namespace paint {

void psd_layer_record::add_channel(int id, std::uint32_t length)
{
    channels.push_back(psd_channel_record{id, length, {}});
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
    if (*slot >= 0)
        debug_print_line(warning);
    *slot = index;
}

void psd_layer_record::release_planes()
{
    for (auto& c : channels)
        c.plane.release();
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
