// The clipboard's command objects: copy, copy with alpha, cut, paste and paste with alpha, on
// the application's clipboard exchange.
#include "app/app_object.h"
#include "app/clipboard_exchange.h"
#include "app/layer_commands.h"
#include "app/registered_commands.h"
#include "document/picture.h"
#include "raster/layer.h"
#include "seams/app/document_host.h"
#include "seams/app/command_ids.h"

namespace paint {

namespace {

// Looked up afresh on each command; null while there is no application object, and the command
// bodies then do nothing.
c_clipboard_exchange* exchange()
{
    c_app0* app = get_app();
    return app ? app->clipboard() : nullptr;
}

// Also the first half of the cut test below, which relies on it having ruled out a null active
// picture.
bool with_selection()
{
    Pic* picture = get_active_pic();
    return canvas_idle() && picture && picture->has_selection;
}
bool with_selection_and_visible_layer()
{
    // The short circuit keeps get_active_pic() from being dereferenced when there is no picture.
    Layer* layer = with_selection() ? get_active_pic()->get_current_layer() : nullptr;
    return layer && layer->visible;
}
// Asks only whether a CF_DIB is on offer, without opening the clipboard, so the test stays cheap.
bool with_offered_bitmap()
{
    return canvas_idle() && get_active_pic() && clipboard_has_dib();
}

// The bodies here do not repeat their enable tests: a null picture goes through to the exchange,
// which returns at once and keeps its clip.
void copy_cmd()
{
    if (c_clipboard_exchange* x = exchange())
        x->copy_to_clipboard(get_active_pic());
}
void copy_with_alpha_cmd()
{
    if (c_clipboard_exchange* x = exchange())
        x->copy_to_clipboard_alpha(get_active_pic());
}
void cut_cmd()
{
    if (c_clipboard_exchange* x = exchange())
        x->cut_to_clipboard(get_active_pic());
}
void paste_cmd()
{
    if (c_clipboard_exchange* x = exchange())
        x->paste_clipboard(get_active_pic(), false);
}
void paste_with_alpha_cmd()
{
    if (c_clipboard_exchange* x = exchange())
        x->paste_clipboard(get_active_pic(), true);
}

// X(class, id, enable test, body).
#define QV_CLIPBOARD_COMMANDS(X)                                                                \
    X(CopyClipboardCmd, CMD_COPY, with_selection, copy_cmd)                                     \
    X(CopyClipboardWithAlphaCmd, CMD_COPY_WITH_ALPHA, with_selection, copy_with_alpha_cmd)      \
    X(CutCmd, CMD_CUT, with_selection_and_visible_layer, cut_cmd)                               \
    X(PasteClipboardCmd, CMD_PASTE, with_offered_bitmap, paste_cmd)                             \
    X(PasteClipboardWithAlphaCmd, CMD_PASTE_WITH_ALPHA, with_offered_bitmap, paste_with_alpha_cmd)

// The list is expanded twice, here for the classes and below for their registration, so a new
// command needs just one row in it.
QV_CLIPBOARD_COMMANDS(QV_COMMAND_OBJECT_CLASS)

} // namespace

void register_clipboard_commands(std::map<int, Command*>& registry)
{
    QV_CLIPBOARD_COMMANDS(QV_REGISTER_COMMAND_OBJECT)
}

} // namespace paint
