#include "app/command_sounds.h"

#include "seams/app/command_ids.h"
#include "seams/app/program_seam.h"
#include "foundation/params.h"
#include "platform/mmsystem.h"

namespace paint {

namespace {

// The rows of the command table with a sound, in the table's order.
constexpr int count_sounds()
{
    int count = 0;
    for (const command_row& row : COMMAND_ROWS)
        count += row.sound ? 1 : 0;
    return count;
}

struct sound_list {
    command_sound_entry entries[count_sounds()];
};

constexpr sound_list collect_sounds()
{
    sound_list list{};
    int k = 0;
    for (const command_row& row : COMMAND_ROWS)
        if (row.sound)
            list.entries[k++] = command_sound_entry{row.id, row.sound};
    return list;
}

constexpr sound_list k_sounds = collect_sounds();

} // namespace

const command_sound_entry* const command_sounds = k_sounds.entries;
const int command_sound_count = count_sounds();

const char* command_sound_name(int id)
{
    const command_row* row = find_command_row(id);
    return row ? row->sound : nullptr;
}

void play_command_sound(const std::string& name)
{
    if (prm::wav_dir.empty())
        return;
    // Forward slashes after a folder written with backslashes; the platform takes both.
    const std::string path = get_app_dir() + "/" + prm::wav_dir + "/" + name + ".wav";
    PlaySoundA(path.c_str(), nullptr, SND_FILENAME | SND_ASYNC);
}

void command_sound(int id)
{
    if (const char* name = command_sound_name(id))
        play_command_sound(name);
}

} // namespace paint
