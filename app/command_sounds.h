// The short sounds of commands: the sound column of the command table
// (seams/app/command_ids.h), played from the sound folder (setting 30440, "wav dir") under the
// program folder while that setting is not empty.  The dispatcher asks for the sound of every
// command it runs, before its handler.
#pragma once

#include <string>

namespace paint {

struct command_sound_entry {
    int id;
    const char* name;
};
// The commands with a sound, in the table's order; several ids share one sound.
extern const command_sound_entry* const command_sounds;
extern const int command_sound_count;

// The sound name of a command id, or null for an id without a sound.
const char* command_sound_name(int id);

// Plays the sound of the id, if the table has one.
void command_sound(int id);
// Plays "<program folder>/<sound folder>/<name>.wav" and returns at once; nothing while the
// sound folder is empty.  The file is not looked for: a missing one plays nothing.
void play_command_sound(const std::string& name);

} // namespace paint
