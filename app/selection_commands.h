// The selection and alpha-channel block (0x86) and the path block (0x87) of command ids that
// are not command objects.
//
// Selection: 34324 loads the current alpha channel into the selection, 34325 stores the
// selection into it, 34326 makes a new channel, 34327 deletes the current one, 34329 loads the
// channel the channel panel chose for loading, 34336 adds the current channel to the
// selection and 34337 adds the selection to the current channel.  Every one needs the active
// picture and an idle canvas.
// Path: 34561 adds a path named "" to the active picture; 34563 strokes and 34564 fills the
// current path of the active canvas view's picture (tools/path_commands.h), enabled while the
// active picture has a current path.  Deleting it (34562) stays disabled until the picture has
// that operation.
#pragma once

namespace paint {

class AlphaChannel;

void exec_select_command(int id);
bool is_select_command_enabled(int id);
void exec_path_command(int id);
bool is_path_command_enabled(int id);

// The channel the next 34329 loads; the channel panel sets it before it runs the command.
// The choice counts only while the channel is one of the active picture's alpha channels:
// a channel of another picture or one deleted (alone or with its picture) is never read, and
// a channel made later at the same address is another channel.  34327 forgets the choice
// (forget_load_channel).
void set_load_channel(AlphaChannel* channel);
// The chosen channel when it is one of the active picture's channels, else null.
AlphaChannel* load_channel();
// Forgets the choice when it is the channel (any channel for null).
void forget_load_channel(AlphaChannel* channel);

} // namespace paint
