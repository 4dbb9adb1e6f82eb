#include "app/command_sounds.h"

#include "seams/app/program_seam.h"
#include "foundation/params.h"
#include "platform/mmsystem.h"

namespace paint {

const command_sound_entry command_sounds[] = {
    {33281, "new_image"},
    {33285, "new_image2"},
    {33282, "open_image"},
    {33283, "save_image"},
    {33284, "save_image_as"},
    {33288, "close"},
    {33537, "undo"},
    {33538, "redo"},
    {33553, "copy"},
    {33574, "copy"},
    {33554, "cut"},
    {33555, "paste"},
    {33573, "paste"},
    {33556, "erase"},
    {33546, "fill"},
    {33793, "canvas_size"},
    {33794, "tone_curve"},
    {33795, "tone_curve_hsv"},
    {34049, "new_layer"},
    {34067, "new_1bit_layer"},
    {34068, "new_8bit_layer"},
    {34051, "delete_layer"},
    {34050, "duplicate_layer"},
    {34071, "duplicate_folder"},
    {34072, "duplicate_folder"},
    {34105, "new_folder"},
    {34052, "merge_down_layer"},
    {34130, "dry_layer"},
    {34064, "extract_line"},
    {34104, "display_current_layer"},
    {34305, "select_all"},
    {34306, "deselect"},
    {34320, "select_modify_expand"},
    {34321, "select_modify_contract"},
    {35585, "new_view"},
    {35587, "new_tab"},
    {35602, "zoomin"},
    {35603, "zoomout"},
    {35616, "hreverse"},
    {35617, "vreverse"},
    {35624, "hreverse"},
    {35625, "vreverse"},
    {35841, "brush_tool"},
    {35842, "erase_tool"},
    {35843, "sel_brush_tool"},
    {35844, "sel_erase_tool"},
    {35856, "spuit_tool"},
    {35872, "bucket_tool"},
    {35874, "lasso_tool"},
    {35876, "gradation_tool"},
    {35877, "lasso_fill_tool"},
    {35888, "hand_tool"},
    {35889, "zoom_tool"},
    {35890, "rotate_tool"},
    {35904, "move_tool"},
    {36368, "version"},
    {36898, "spuit_screen"},
};

const int command_sound_count = sizeof command_sounds / sizeof command_sounds[0];

const char* command_sound_name(int id)
{
    for (int i = 0; i < command_sound_count; ++i)
        if (command_sounds[i].id == id)
            return command_sounds[i].name;
    return nullptr;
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
